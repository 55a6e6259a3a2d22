#pragma once
// Pictures of the drawn kinds checked pixel for pixel against the stored ones
// in gauges/data/golden/<name>.png. VANTIC_REWRITE_FIXTURES=1 writes them
// again from what the renderer draws now.

#include "platform/raster/AggCanvas.h"

#include <wx/image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace goldenpicture {

inline ::testing::AssertionResult matchesGolden(const zarn::raster::AggCanvas& canvas, const std::string& name)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    const wxString path = wxString::FromUTF8(VANTIC_GOLDEN_PNG_DIR) + wxS("/") + wxString::FromUTF8(name) + wxS(".png");
    wxImage drawn(canvas.width(), canvas.height());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const zarn::Rgba c = canvas.pixel(x, y);
            drawn.SetRGB(x, y, c.red, c.green, c.blue);
        }
    if (const char* rewrite = std::getenv("VANTIC_REWRITE_FIXTURES"); rewrite != nullptr && *rewrite == '1')
        drawn.SaveFile(path, wxBITMAP_TYPE_PNG);
    wxImage golden;
    if (!golden.LoadFile(path, wxBITMAP_TYPE_PNG))
        return ::testing::AssertionFailure() << "no golden picture " << path.utf8_string();
    if (golden.GetWidth() != drawn.GetWidth() || golden.GetHeight() != drawn.GetHeight())
        return ::testing::AssertionFailure() << name << ": " << drawn.GetWidth() << " x " << drawn.GetHeight()
                                             << " drawn, " << golden.GetWidth() << " x " << golden.GetHeight()
                                             << " stored";
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < drawn.GetHeight(); ++y)
        for (int x = 0; x < drawn.GetWidth(); ++x)
            if (drawn.GetRed(x, y) != golden.GetRed(x, y) || drawn.GetGreen(x, y) != golden.GetGreen(x, y) ||
                drawn.GetBlue(x, y) != golden.GetBlue(x, y)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    if (differing != 0)
        return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at " << firstX
                                             << ", " << firstY;
    return ::testing::AssertionSuccess();
}

} // namespace goldenpicture
