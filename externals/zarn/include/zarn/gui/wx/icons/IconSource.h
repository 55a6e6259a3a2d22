#pragma once
// Icon sources: pictures that can be had at any display scale. Buttons,
// menus and grids keep a source and ask it for a bitmap at their window's scale.

#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dpi.h"

class wxImage;
class wxWindow;

namespace zarn {
class Sha1;
}

namespace zarn::gui::wx {

// The display scales, in per cent, that the program's pictures are made for.
inline constexpr int kDisplayScales[] = {100, 125, 150, 200, 300};

class IconSource {
public:
    virtual ~IconSource();

    // The picture at the display scale, in per cent.
    virtual wxBitmap bitmap(int scale) const = 0;
    // The resource the source draws; empty for other sources.
    virtual String name() const { return {}; }
    // The picture fitted inside the size.
    virtual wxBitmap scaledInside(const wxSize& size) const = 0;
    // The largest scale at which the source holds pixels of its own.
    virtual int maxScale() const { return 100; }
    // Same kind, same picture.
    virtual bool equals(const IconSource& other) const = 0;

    // The bitmap at the window's scale (the top window's when none is given).
    static wxBitmap bitmapForWindow(const IconSource& source, const wxWindow* window = nullptr);
};

using IconSourcePtr = std::shared_ptr<IconSource>;

// Both empty, the same object, or both present and equal.
bool sameSource(const IconSourcePtr& a, const IconSourcePtr& b);

// The display scale of the window in per cent: DPI x 100 / 96, the top
// window's when none is given.
int scaleForWindow(const wxWindow* window);
// The bitmap with every pixel's colour replaced by the tint, its coverage
// kept (the tint's alpha multiplies it).
wxBitmap tintBitmap(const wxBitmap& bitmap, const wxColour& colour);
// The bitmap resized to fit inside size, proportions kept; at least 1 x 1.
wxBitmap scaleBitmapInside(const wxBitmap& bitmap, const wxSize& size);
// The bitmap with fn applied to each pixel's red, green and blue bytes; alpha
// (a mask becomes alpha) and the scale factor kept.
wxBitmap mapPixelColours(const wxBitmap& bitmap, void (*fn)(unsigned char* rgb, void* context),
                         void* context = nullptr);
// The bitmap resized by toScale / fromScale (each side truncated, at least one
// pixel), high quality, with the scale factor toScale / 100.
wxBitmap rescaleBitmap(const wxBitmap& bitmap, int fromScale, int toScale);
// SHA-1 of the pixels, row by row (RGB, then alpha when there is one): 40
// lower-case hexadecimal digits. prefix is hashed first.
std::string bitmapDigest(const wxBitmap& bitmap, const void* prefix = nullptr, size_t prefixSize = 0);
// The pixels as bitmapDigest hashes them.
void hashBitmapPixels(Sha1& hash, const wxBitmap& bitmap);
// The finished digest as 40 lower-case hexadecimal digits.
std::string finishDigest(Sha1& hash);
// A transparent 32-bit bitmap.
wxBitmap transparentBitmap(int width, int height);
// A picture to draw on pixel by pixel: every pixel black with alpha 0.
wxImage transparentImage(int width, int height);
// Every pixel of the rectangle, cut to the image, set to the colour and its
// alpha (no blending); the image has alpha.
void fillImageRect(wxImage& image, const wxRect& rect, const wxColour& colour);
// A one-pixel outline along the rectangle's edges, set like fillImageRect;
// an edge outside the image is left out.
void outlineImageRect(wxImage& image, const wxRect& rect, const wxColour& colour);

} // namespace zarn::gui::wx
