// The address bar's painting: crumbs, chevrons and the drop button with their
// hover and open highlights.

#include "zarn/gui/wx/files/FileAddressBar.h"

#include <wx/dcclient.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BufferedPaintDC.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/files/FileAddressBarPrivate.h"

namespace zarn::gui::wx {

namespace {

// Colours of one highlighted part at full strength. Each pair runs from the bottom of its half to
// the top, as the fills go wxNORTH. The outer pairs show as a thin rim around the inner ones.
struct HighlightColours {
    wxColour frame;
    wxColour outerLower[2];
    wxColour outerUpper[2];
    wxColour innerLower[2];
    wxColour innerUpper[2];
};

// The dark theme uses one fill for all pairs, which makes its gradients flat.
HighlightColours highlightColours(bool dark)
{
    if (dark) {
        const wxColour fill(51, 51, 52);
        return {wxColour(105, 105, 114), {fill, fill}, {fill, fill}, {fill, fill}, {fill, fill}};
    }
    return {wxColour(60, 127, 177),
            {wxColour(232, 245, 252), wxColour(238, 249, 254)},
            {wxColour(245, 251, 254), wxColour(250, 253, 254)},
            {wxColour(166, 217, 244), wxColour(189, 230, 253)},
            {wxColour(215, 239, 252), wxColour(234, 246, 253)}};
}

// From the background towards the colour by the level.
wxColour mix(const wxColour& background, const wxColour& colour, double level)
{
    // The fraction is cut off: from 255 to 60 at level 0.5 gives 157.5, stored as 157. Level 0
    // gives the background and level 1 the colour itself.
    auto channel = [level](int from, int to) {
        return static_cast<unsigned char>(static_cast<int>(from + (to - from) * level));
    };
    return wxColour(channel(background.Red(), colour.Red()), channel(background.Green(), colour.Green()),
                    channel(background.Blue(), colour.Blue()));
}

// Paints over the full height of r and has to run before the text and arrows of that part. It
// blends against the DC's background brush, so that must be set beforehand.
void highlight(wxDC& dc, const wxRect& r, double hover, double open)
{
    if (hover == 0.0 && open == 0.0)
        return;
    // An open part keeps its open level whether or not the mouse is over it.
    const double level = open != 0.0 ? open : hover;
    const HighlightColours colours = highlightColours(isDarkTheme());
    const wxColour background = dc.GetBackground().GetColour();
    auto at = [&](const wxColour& colour) { return mix(background, colour, level); };

    dc.SetPen(wxPen(at(colours.frame), 1));
    dc.DrawLine(r.x, 0, r.x, r.height + 1);
    dc.DrawLine(r.x + r.width - 1, 0, r.x + r.width - 1, r.height + 1);

    wxRect inside = r;
    // Leaves the two side lines uncovered; only the x and width of this rectangle are used.
    inside.Deflate(1, 1);
    wxRect upper(inside.x, r.y, inside.width, r.height / 2);
    // The lower half takes the odd pixel: a height of 23 splits into 11 and 12.
    wxRect lower(inside.x, r.y + r.height / 2, inside.width, r.height - r.height / 2);
    dc.GradientFillLinear(lower, at(colours.outerLower[0]), at(colours.outerLower[1]), wxNORTH);
    dc.GradientFillLinear(upper, at(colours.outerUpper[0]), at(colours.outerUpper[1]), wxNORTH);
    // The inner fills lie over the outer ones, one pixel in at the sides, at the top of the upper
    // half and at the bottom of the lower, so the rim stays visible.
    upper.Deflate(1, 0);
    lower.Deflate(1, 0);
    upper.y += 1;
    upper.height -= 1;
    lower.height -= 1;
    dc.GradientFillLinear(lower, at(colours.innerLower[0]), at(colours.innerLower[1]), wxNORTH);
    dc.GradientFillLinear(upper, at(colours.innerUpper[0]), at(colours.innerUpper[1]), wxNORTH);
}

// One buffer for every bar of the process.
wxBitmap& paintBuffer()
{
    static wxBitmap buffer;
    return buffer;
}

} // namespace

// Lays out and draws the bar in one go, so the positions that hitTest reads match what was last
// painted.
void FileAddressBar::onPaint(wxPaintEvent&)
{
    BufferedPaintDC dc(paintBuffer(), this);
    FileAddressBarLayout& layout = d_->layout;
    const wxSize client = GetClientSize();
    const int w = client.x;
    const int h = client.y;
    // Must come before measure, whose callback takes text widths from this DC with its current
    // font.
    dc.SetFont(GetFont());
    layout.measure(w, [&dc](const String& text) { return dc.GetTextExtent(toWx(text)).x; });

    const wxColour background = systemColour(SystemColour::Window);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetTextForeground(systemColour(SystemColour::WindowText));
    // The height of one digit stands in for the line height, so names with and without descenders
    // share a baseline.
    const int textY = (h - dc.GetTextExtent(wxS("0")).y) / 2;

    if (layout.icon.IsOk())
        dc.DrawBitmap(layout.icon, 1, (h - layout.icon.GetLogicalHeight()) / 2, true);
    // Has to precede the highlights, which read the levels it sets.
    layout.updateHoverLevels();

    highlight(dc, wxRect(w - FileAddressBarLayout::kDropButtonWidth, 0, FileAddressBarLayout::kDropButtonWidth, h),
              layout.dropButtonHover, layout.dropButtonOpen);
    if (layout.dropArrow.IsOk())
        dc.DrawBitmap(layout.dropArrow, w - 11, (h - 4) / 2, true);

    highlight(dc, wxRect(FileAddressBarLayout::kIconWidth, 0, FileAddressBarLayout::kRootChevronWidth, h),
              layout.rootChevronHover, layout.rootChevronOpen);
    if (layout.chevron.IsOk())
        dc.DrawBitmap(layout.chevron, 23, (h - 7) / 2, true);

    for (const FileAddressBarCrumb& crumb : layout.crumbs) {
        if (!crumb.visible)
            continue;
        highlight(dc, wxRect(crumb.x, 0, crumb.textWidth + 8, h), crumb.hoverLevel, crumb.openLevel);
        // Starts one pixel inside the name's rectangle so that both share a side line: with a text
        // width of 40 the name covers offsets 0 to 47 and the chevron 47 to 59.
        highlight(dc, wxRect(crumb.x + crumb.textWidth + 7, 0, 13, h), crumb.chevronHoverLevel,
                  crumb.chevronOpenLevel);
        dc.DrawText(toWx(crumb.name), crumb.x + 4, textY);
        if (layout.chevron.IsOk())
            dc.DrawBitmap(layout.chevron, crumb.x + crumb.textWidth + 12, (h - 7) / 2, true);
    }
}

} // namespace zarn::gui::wx
