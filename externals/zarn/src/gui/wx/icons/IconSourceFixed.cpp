#include "zarn/gui/wx/icons/IconSourceFixed.h"

namespace zarn::gui::wx {

std::shared_ptr<IconSourceFixed> IconSourceFixed::create(const wxBitmap& bitmap)
{
    return std::make_shared<IconSourceFixed>(bitmap);
}

IconSourceFixed::~IconSourceFixed()
{
    key_.clear();
    bitmap_ = wxBitmap();
}

bool IconSourceFixed::isEqual(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceFixed*>(&other);
    if (o == nullptr || o->key_ != key_)
        return false;
    return !key_.empty() || o->bitmap_.IsSameAs(bitmap_);
}

} // namespace zarn::gui::wx
