/*
 * Paints tabs and the bar's own buttons in two looks, a gradient one and a flat one, and the
 * shadow strips beside a tab. Both looks take the same path: clip, fill the tab rectangle, let
 * paintIcon draw the icon and shrink the content rectangle, then draw the label clipped to what is
 * left. Colours are computed once in the constructors, with the darker button shades five slots
 * above the colours they come from. A bar button is painted as a tab whose selected state is its
 * pressed state.
 */
#include "zarn/gui/wx/tabs/TabPainters.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>

#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/tabs/TabBar.h"

namespace zarn::gui::wx {

namespace {

const wxColour kBlack(0, 0, 0);

struct Content {
    wxRect rect;
    bool clipped;
};

// The icon step of both looks; answers the content rectangle and whether the
// caller's clip is still set.
Content paintIcon(wxDC& dc, const TabItem& item, const TabBar& bar, const wxRect& r, const Icon& icon)
{
    // With a scale of one and a tab of 100 by 24 at the origin, the content starts as x 4, y 2, 92
    // by 20. A 16-pixel icon on the left moves it to x 24 and leaves a width of 72; an icon on the
    // right is drawn at x 79 and the content keeps x 4, also 72 wide.
    wxRect content = r;
    const int dx = scaleByDpi(&bar, 4), dy = scaleByDpi(&bar, 2);
    content.x += dx;
    content.width -= 2 * dx;
    content.y += dy;
    content.height -= 2 * dy;
    const wxBitmap bitmap = icon.isEmpty() ? wxBitmap() : IconSource::bitmapForWindow(*icon.source(), &bar);
    if (!bitmap.IsOk())
        return {content, true};
    const int w = bitmap.GetLogicalWidth(), h = bitmap.GetLogicalHeight();
    int x = r.x + 2;
    if (item.info.iconAtRight)
        x = r.x + r.width - w - 5;
    else
        content.x += w + 4;
    // The room is taken even when showIcon is false, so the label does not jump as the icon comes
    // and goes. On a narrow tab the width can drop below zero, which is why the callers test it
    // before drawing text.
    content.width -= w + 4;
    if (item.showIcon)
        dc.DrawBitmap(bitmap, x, r.y + (r.height - h) / 2, false);
    // The caller's clip ends here, and the false flag tells it not to destroy the region a second
    // time.
    dc.DestroyClippingRegion();
    return {content, false};
}

} // namespace

GradientTabColours::GradientTabColours()
{
    colours_[0] = wxColour(204, 204, 204);
    colours_[1] = wxColour(221, 221, 221);
    colours_[2] = wxColour(221, 221, 221);
    colours_[3] = wxColour(238, 238, 238);
    colours_[4] = wxColour(255, 255, 255);
    // Slots 5 to 9 are slots 0 to 4 mixed with black, so slot 9 is the darkened white of slot 4.
    for (size_t i = 5; i < 10; ++i)
        colours_[i] = blendColour(colours_[i - 5], kBlack, 0.2);
}

// The pair is ordered bottom, then top, as paintTab unpacks it. A selected item gets the same
// colour twice, a plain fill that ignores hover; otherwise hover moves slots 0 and 1 towards 2 and
// 3, or for a button 5 and 6 towards 7 and 8.
std::array<wxColour, 2> GradientTabColours::gradient(bool button, bool selected, float hover) const
{
    if (selected)
        return {colours_[button ? 9 : 4], colours_[button ? 9 : 4]};
    if (button)
        return {blendColour(colours_[5], colours_[7], hover), blendColour(colours_[6], colours_[8], hover)};
    return {blendColour(colours_[0], colours_[2], hover), blendColour(colours_[1], colours_[3], hover)};
}

void GradientTabColours::paintTab(wxDC& dc, const TabItem& item, const TabBar& bar, bool selected,
                                  const wxRect& clip) const
{
    const wxRect r = bar.tabRect(item);
    dc.SetClippingRegion(clip);
    const auto [bottom, top] = gradient(item.isButton, selected, item.hoverProgress);
    // The text has to be readable over the whole gradient, so its contrast is taken from the
    // midpoint.
    dc.SetTextForeground(item.enabled ? contrastingTextColour(blendColour(bottom, top, 0.5))
                                      : systemColour(SystemColour::GreyText));
    // The top corners stay one pixel open.
    dc.GradientFillLinear(wxRect(r.x + 1, r.y, r.width - 2, r.height), bottom, top, wxNORTH);
    dc.GradientFillLinear(wxRect(r.x, r.y + 1, 1, r.height - 1), bottom, top, wxNORTH);
    dc.GradientFillLinear(wxRect(r.x + r.width - 1, r.y + 1, 1, r.height - 1), bottom, top, wxNORTH);
    const Content content = paintIcon(dc, item, bar, r, item.info.icon);
    if (content.clipped)
        dc.DestroyClippingRegion();
    if (content.rect.width > 0) {
        wxDCClipper clipper(dc, content.rect.Intersect(clip));
        dc.DrawText(toWx(bar.tabLabel(item)), content.rect.GetTopLeft());
    }
}

void GradientTabColours::paintBarButton(wxDC& dc, const TabItem& button, const TabBar& bar) const
{
    paintTab(dc, button, bar, button.pressed, wxRect(bar.GetClientSize()));
}

FlatTabColours::FlatTabColours(const wxColour& background, const wxColour& highlight, const wxColour& highlightText)
{
    colours_[0] = background;
    colours_[2] = highlight;
    // Order matters: slot 1 is mixed from slots 0 and 2, and slot 6 below is mixed from slot 1.
    colours_[1] = blendColour(colours_[0], colours_[2], 0.5);
    colours_[3] = highlightText;
    colours_[5] = blendColour(colours_[0], kBlack, 0.2);
    colours_[6] = blendColour(colours_[1], kBlack, 0.2);
    colours_[7] = blendColour(colours_[2], kBlack, 0.2);
}

// The bar's background and the system colours are read once, here; a later change of theme needs a
// new object.
FlatTabColours::FlatTabColours(const TabBar& bar)
    : FlatTabColours(bar.GetBackgroundColour(), systemColour(SystemColour::Highlight),
                     systemColour(SystemColour::HighlightText))
{
}

wxColour FlatTabColours::fill(bool button, bool selected, float hover, bool enabled) const
{
    wxColour colour;
    if (selected)
        colour = colours_[button ? 7 : 2];
    else if (button)
        colour = blendColour(colours_[5], colours_[6], hover);
    else
        colour = blendColour(colours_[0], colours_[1], hover);
    // A disabled item is faded halfway to the bar's background.
    return enabled ? colour : blendColour(colour, colours_[0], 0.5);
}

void FlatTabColours::paintTab(wxDC& dc, const TabItem& item, const TabBar& bar, bool selected,
                              const wxRect& clip) const
{
    const wxRect r = bar.tabRect(item);
    dc.SetClippingRegion(clip);
    // The base is the fill of an enabled item, so the contrast is judged on the undimmed colour;
    // the brush below uses the dimmed one.
    const wxColour base = fill(item.isButton, selected, item.hoverProgress, true);
    wxColour text = selected && !item.isButton ? colours_[3] : contrastingTextColour(base);
    if (!item.enabled)
        text = systemColour(SystemColour::GreyText);
    dc.SetTextForeground(text);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill(item.isButton, selected, item.hoverProgress, item.enabled)));
    dc.DrawRectangle(r);
    const Content content = paintIcon(dc, item, bar, r, item.enabled ? item.info.icon : item.info.icon.disabled());
    if (content.clipped)
        dc.DestroyClippingRegion();
    if (content.rect.width > 0) {
        const wxString label = toWx(bar.tabLabel(item));
        const int height = dc.GetTextExtent(label).y;
        wxDCClipper clipper(dc, content.rect.Intersect(clip));
        // The label sits on the bottom edge, one pixel up: content at y 2 with height 20 and text
        // 15 high gives y 6.
        dc.DrawText(label, content.rect.x, content.rect.y + content.rect.height - height - 1);
    }
}

void FlatTabColours::paintBarButton(wxDC& dc, const TabItem& button, const TabBar& bar) const
{
    paintTab(dc, button, bar, button.pressed, wxRect(bar.GetClientSize()));
}

void paintTabShadow(wxDC& dc, const TabItem& tab, const TabBar& bar, TabShadowStrips& strips)
{
    const int h = bar.GetClientSize().y;
    const wxRect r = bar.tabRect(tab);
    // The caller owns the strips and keeps them between paints; they are remade only when they no
    // longer fit the bar's height.
    if (!strips.fits(h))
        strips = TabBar::makeShadowStrips(h, r.height);
    if (!strips.strips[0].IsOk())
        return;
    dc.DrawBitmap(strips.strips[0], r.x - 5, 0, false);
    // Mirrors the left strip, which starts 5 pixels before the tab. For a tab at x 50, 100 wide, a
    // 10-pixel strip is drawn at 145 and ends at 154, 5 pixels past the tab's last column.
    dc.DrawBitmap(strips.strips[1], r.x + r.width - 1 - strips.strips[1].GetWidth() + 6, 0, false);
}

} // namespace zarn::gui::wx
