#pragma once
// The wx side of the headless raster canvas: pictures in and out of wxImage
// and wxBitmap, so pages are drawn without the toolkit and only converted
// where a window shows them.

#include "platform/raster/AggCanvas.h"

class wxBitmap;
class wxImage;
class wxRect;

namespace screens {

using zarn::raster::AggCanvas;
using zarn::raster::AggTextRenderer;

// A 32-bit copy of the image's pixels; without alpha they are opaque, and a
// mask makes its pixels transparent. Invalid images give an empty canvas.
AggCanvas canvasFromImage(const wxImage& image);
// Invalid for an empty canvas; a 24-bit canvas gives an image without alpha.
wxImage toImage(const AggCanvas& canvas);
// 32 bits with alpha, or 24 bits from a 24-bit canvas.
wxBitmap toBitmap(const AggCanvas& canvas);
// A new 32-bit bitmap of the source's size and scale factor with the source
// drawn into it; without a mask every pixel of the copy is opaque.
wxBitmap opaqueCopy(const wxBitmap& source);
AggCanvas::Rect rasterRect(const wxRect& rect);

} // namespace screens
