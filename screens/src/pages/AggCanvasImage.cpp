/*
 * Converts pictures between wxImage or wxBitmap and AggCanvas. canvasFromImage() yields RGBA
 * pixels, while toImage() reads a Bgr24 canvas as opaque BGR and other canvases as RGBA, and
 * toBitmap() builds on it. opaqueCopy() works on bitmaps alone and flattens a picture onto black.
 */
#include "screens/pages/AggCanvasImage.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>

namespace screens {

AggCanvas canvasFromImage(const wxImage& image)
{
    if (!image.IsOk())
        return AggCanvas();
    // wxImage shares its pixels by reference count, so an image with alpha is not duplicated here.
    // One without alpha is deep-copied below, which keeps the added channel out of the caller's
    // image.
    wxImage source = image;
    if (!source.HasAlpha()) {
        // A mask becomes alpha 0 on its pixels; otherwise all opaque.
        source = image.Copy();
        source.InitAlpha();
    }
    AggCanvas canvas(source.GetWidth(), source.GetHeight());
    const size_t count = size_t(canvas.width()) * size_t(canvas.height());
    const unsigned char* rgb = source.GetData();
    const unsigned char* alpha = source.GetAlpha();
    uint8_t* pixels = canvas.pixels();
    for (size_t i = 0; i < count; ++i) {
        // The canvas was made just above, so its pixels are addressed as one packed block, unlike
        // the row-wise reading in toImage().
        uint8_t* p = pixels + i * AggCanvas::kBytesPerPixel;
        p[0] = rgb[3 * i];
        p[1] = rgb[3 * i + 1];
        p[2] = rgb[3 * i + 2];
        p[3] = alpha[i];
    }
    return canvas;
}

wxImage toImage(const AggCanvas& canvas)
{
    if (canvas.width() == 0 || canvas.height() == 0)
        return wxImage();
    const bool page = canvas.format() == AggCanvas::Format::Bgr24;
    // The image is created uncleared because the loop writes each pixel.
    wxImage image(canvas.width(), canvas.height(), false);
    if (!page)
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = page ? nullptr : image.GetAlpha();
    const size_t width = size_t(canvas.width());
    const size_t count = width * size_t(canvas.height());
    const size_t step = size_t(canvas.bytesPerPixel());
    for (size_t i = 0; i < count; ++i) {
        // By rows: a borrowed canvas may pad them or store them bottom-up.
        const uint8_t* p = canvas.row(int(i / width)) + (i % width) * step;
        if (page) {
            rgb[3 * i] = p[2];
            rgb[3 * i + 1] = p[1];
            rgb[3 * i + 2] = p[0];
            continue;
        }
        rgb[3 * i] = p[0];
        rgb[3 * i + 1] = p[1];
        rgb[3 * i + 2] = p[2];
        alpha[i] = p[3];
    }
    return image;
}

wxBitmap toBitmap(const AggCanvas& canvas)
{
    const wxImage image = toImage(canvas);
    if (!image.IsOk())
        return wxBitmap();
    // The depth follows toImage(): 24 bits without alpha, 32 with it.
    return wxBitmap(image, canvas.format() == AggCanvas::Format::Bgr24 ? 24 : 32);
}

wxBitmap opaqueCopy(const wxBitmap& source)
{
    if (!source.IsOk())
        return wxBitmap();
    wxBitmap copy;
    copy.CreateWithDIPSize(source.GetDIPSize(), source.GetScaleFactor(), 32);
    {
        // The block ends the DC's life before the copy is read or returned, since a bitmap should
        // not be used elsewhere while selected into a memory DC.
        wxMemoryDC dc(copy);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.DrawBitmap(source, 0, 0, true);
    }
    // A masked source left its masked pixels undrawn, so the copy goes back as drawn, without the
    // forced alpha below.
    if (source.GetMask() != nullptr)
        return copy;
    // Without a mask the copy is opaque, whatever alpha the source had.
    wxImage image = copy.ConvertToImage();
    if (!image.HasAlpha())
        image.InitAlpha();
    std::fill_n(image.GetAlpha(), size_t(image.GetWidth()) * size_t(image.GetHeight()), uint8_t(255));
    wxBitmap opaque(image, 32);
    // A bitmap made from an image starts at scale factor 1, so the source's factor is put back to
    // keep the same DIP size.
    opaque.SetScaleFactor(source.GetScaleFactor());
    return opaque;
}

AggCanvas::Rect rasterRect(const wxRect& rect)
{
    return AggCanvas::Rect{rect.x, rect.y, rect.width, rect.height};
}

} // namespace screens
