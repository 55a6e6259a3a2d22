#pragma once
// Thumbnails of stored graphics for lists and pickers: scaled down with the
// toolkit's high-quality resampling and kept in the process-wide cache
// context under the graphic's hash and size.

#include "zarn/image/RgbaImage.h"

#include <wx/bitmap.h>
#include <wx/image.h>

class Graphic;

// The pixels as a toolkit image, with an alpha channel when they have one.
wxImage graphicImageToWx(const zarn::image::RgbaImage& image);

// A bitmap that fits requestedWidth x requestedHeight; never enlarged. An
// invalid bitmap for a graphic without pixels.
wxBitmap graphicThumbnail(const Graphic& graphic, int requestedWidth, int requestedHeight);
