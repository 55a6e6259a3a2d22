/*
 * Paints a colour map as a left-to-right gradient across the whole panel. The colours are computed
 * into a strip one pixel high, which each paint stretches to the full height. A new map discards
 * the strip, and a change of width makes the next paint rebuild it.
 */
#include <screens/colours/ColourMapPreviewPanel.h>

#include <wx/dcmemory.h>
#include <wx/image.h>

ColourMapPreviewPanel::ColourMapPreviewPanel(wxWindow* parent, long style) : Panel(parent, style)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    canvas_.attach(this, [this](wxDC& dc) { paintGradient(dc); });
}

void ColourMapPreviewPanel::setColourMap(const ColourMap& map)
{
    map_ = map;
    strip_ = wxBitmap();
    canvas_.invalidateAll();
    Refresh();
}

wxBitmap ColourMapPreviewPanel::buildStrip(const ColourMap& map, int width)
{
    if (width <= 0)
        return wxBitmap();
    wxImage image(width, 1, false);
    for (int i = 0; i < width; ++i) {
        // Dividing by width - 1 puts both ends of the map on screen: width 5 samples 0, 0.25, 0.5,
        // 0.75 and 1. Width 1 would divide by zero, so it takes the first breakpoint's colour
        // instead.
        const double position = width > 1 ? double(i) / double(width - 1) : 0.0;
        const zarn::Rgba colour = width > 1 ? map.colourAt(position)
                                  : map.breakpoints.empty() ? map.colourAt(0.0)
                                                            : map.breakpoints.front().colour;
        image.SetRGB(i, 0, colour.red, colour.green, colour.blue);
    }
    return wxBitmap(image, 24);
}

void ColourMapPreviewPanel::paintGradient(wxDC& dc)
{
    const wxSize size = canvas_.sceneBuffer().IsOk() ? canvas_.sceneBuffer().GetSize() : GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    if (!strip_.IsOk() || strip_.GetWidth() != size.x) {
        strip_ = buildStrip(map_, size.x);
        ++stripBuilds_;
    }
    if (!strip_.IsOk())
        return;
    wxMemoryDC source;
    source.SelectObjectAsSource(strip_);
    dc.StretchBlit(0, 0, size.x, size.y, &source, 0, 0, strip_.GetWidth(), 1, wxCOPY, false);
}
