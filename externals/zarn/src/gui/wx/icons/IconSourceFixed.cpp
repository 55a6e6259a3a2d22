/*
 * Wraps a single bitmap and compares it with others by a pixel digest, which is computed on first
 * need and then reused for later comparisons.
 */
#include "zarn/gui/wx/icons/IconSourceFixed.h"

namespace zarn::gui::wx {

std::shared_ptr<IconSourceFixed> IconSourceFixed::create(const wxBitmap& bitmap)
{
    return std::make_shared<IconSourceFixed>(bitmap);
}

const std::string& IconSourceFixed::digest() const
{
    if (digest_.empty())
        digest_ = bitmapDigest(bitmap_);
    return digest_;
}

bool IconSourceFixed::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceFixed*>(&other);
    return o != nullptr && (o == this || o->digest() == digest());
}

} // namespace zarn::gui::wx
