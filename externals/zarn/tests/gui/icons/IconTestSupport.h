#pragma once
// Pictures and pixel reads the icon tests share.

#include <string>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/mstream.h>

namespace zarn::test {

// A w x h bitmap of one colour, with an opaque alpha channel unless told otherwise.
inline wxBitmap solidBitmap(int w, int h, const wxColour& colour, bool alpha = true)
{
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    if (alpha)
        image.InitAlpha();
    return wxBitmap(image);
}

// Red, green, blue and alpha (255 without an alpha channel) of one pixel.
inline wxColour pixelAt(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
                    image.HasAlpha() ? image.GetAlpha(x, y) : 255);
}

inline std::string pngBytesOf(const wxBitmap& bitmap)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    EXPECT_TRUE(bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace zarn::test
