#include "zarn/gui/wx/icons/IconSourceBackground.h"

#include <algorithm>

#include <wx/dcmemory.h>

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

IconSourceBackground::IconSourceBackground(IconSourcePtr source, const SmartColour& background,
                                           const SmartColour& border, int borderWidth)
    : source_(std::move(source)), background_(background), border_(border), borderWidth_(borderWidth)
{
}

IconSourceBackground::~IconSourceBackground()
{
    // The cache goes first, then the colours, then the inner source.
    cached_ = wxBitmap();
    background_ = SmartColour();
    border_ = SmartColour();
    source_.reset();
}

wxBitmap IconSourceBackground::bitmap(int scale) const
{
    if (cachedScale_ == scale && cached_.IsOk())
        return cached_;
    const wxBitmap picture = source_->bitmap(scale);
    if (!picture.IsOk())
        return picture;
    wxBitmap result(picture.GetWidth(), picture.GetHeight(), 24);
    {
        wxMemoryDC dc(result);
        dc.SetBackground(wxBrush(background_.colour()));
        dc.Clear();
        dc.DrawBitmap(picture, 0, 0, true);
        if (borderWidth_ > 0) {
            // Filled bands, not a pen: the border covers whole pixels.
            const int width = std::max(1, borderWidth_ * scale / 100);
            const int w = picture.GetWidth(), h = picture.GetHeight();
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(border_.colour()));
            dc.DrawRectangle(0, 0, w, width);
            dc.DrawRectangle(0, h - width, w, width);
            dc.DrawRectangle(0, 0, width, h);
            dc.DrawRectangle(w - width, 0, width, h);
        }
    }
    cached_ = result;
    cachedScale_ = scale;
    return cached_;
}

wxBitmap IconSourceBackground::scaledInside(const wxSize&) const
{
    throw InternalException(String(u"IconSourceBackground::scaledInside not implemented"));
}

bool IconSourceBackground::isEqual(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceBackground*>(&other);
    return o != nullptr && o->borderWidth_ == borderWidth_ && o->background_ == background_ &&
           o->border_ == border_ && o->source_->isEqual(*source_);
}

} // namespace zarn::gui::wx
