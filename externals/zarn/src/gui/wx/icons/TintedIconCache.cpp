/*
 * Keeps one tinted bitmap of an icon, for the last scale asked for. A new source or a different
 * colour empties the cache, and the next request fills it again.
 */
#include "zarn/gui/wx/icons/TintedIconCache.h"

namespace zarn::gui::wx {

namespace {

bool sameColour(const wxColour& a, const wxColour& b)
{
    if (a.IsOk() != b.IsOk())
        return false;
    return !a.IsOk() ||
           (a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() && a.Alpha() == b.Alpha());
}

} // namespace

void TintedIconCache::setIconSource(IconSourcePtr source)
{
    source_ = std::move(source);
    bitmap_ = wxNullBitmap;
    // Scale 0 marks the cache as empty, so a request at any other scale draws anew.
    scale_ = 0;
}

void TintedIconCache::setColour(const wxColour& colour)
{
    if (sameColour(colour, colour_))
        return;
    colour_ = colour;
    bitmap_ = wxNullBitmap;
    scale_ = 0;
}

wxBitmap TintedIconCache::bitmap(const wxWindow* window) { return bitmapAtScale(scaleForWindow(window)); }

wxBitmap TintedIconCache::bitmapAtScale(int scale)
{
    if (scale != scale_) {
        bitmap_ = source_ ? tintBitmap(source_->bitmap(scale), colour_) : wxNullBitmap;
        scale_ = scale;
    }
    return bitmap_;
}

} // namespace zarn::gui::wx
