/*
 * Serves one bitmap of a known scale at other scales by resampling it. The original is returned as
 * is for its own scale, and the last resampled copy is cached. Equality uses a digest over scale
 * and pixels, computed once on demand.
 */
#include "zarn/gui/wx/icons/IconSourceScaled.h"

#include <algorithm>

namespace zarn::gui::wx {

Icon IconSourceScaled::create(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return {};
    return Icon(std::make_shared<IconSourceScaled>(bitmap, 100));
}

// Unlike create, this wraps an invalid bitmap too instead of returning an empty icon.
Icon IconSourceScaled::refFromBitmap(const wxBitmap& bitmap)
{
    return Icon(std::make_shared<IconSourceScaled>(bitmap, 100), String());
}

wxBitmap IconSourceScaled::bitmap(int scale) const
{
    if (scale == scale_)
        return bitmap_;
    if (scale != cachedScale_) {
        cached_ = rescaleBitmap(bitmap_, scale_, scale);
        cachedScale_ = scale;
    }
    return cached_;
}

wxBitmap IconSourceScaled::scaledInside(const wxSize& size) const
{
    if (!bitmap_.IsOk())
        return wxBitmap();
    const int w = bitmap_.GetWidth();
    const int h = bitmap_.GetHeight();
    const int longest = std::max(w, h);
    int fitted = longest;
    if (w != 0 && h != 0)
        fitted = int(std::min(double(size.x) / w, double(size.y) / h) * longest);
    // The longest side serves as the scale: 32x16 into 16x16 gives fitted = 0.5 * 32 = 16, and
    // rescaling from 32 to 16 yields 16x8. A size with no room gives 0, for which rescaleBitmap
    // returns an invalid bitmap.
    return rescaleBitmap(bitmap_, longest, fitted);
}

const std::string& IconSourceScaled::digest() const
{
    if (digest_.empty()) {
        const int32_t scale = scale_;
        // With the scale as prefix, the same pixels at scales 100 and 200 do not compare equal.
        digest_ = bitmapDigest(bitmap_, &scale, sizeof scale);
    }
    return digest_;
}

bool IconSourceScaled::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceScaled*>(&other);
    return o != nullptr && (o == this || o->digest() == digest());
}

} // namespace zarn::gui::wx
