#pragma once
// Icon sources: pictures that can be had at any display scale. Buttons,
// menus and grids keep a source and ask it for a bitmap at their window's scale.

#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "zarn/gui/wx/core/Dpi.h"

class wxWindow;

namespace zarn::gui::wx {

// The display scales, in per cent, that the program's pictures are made for.
inline constexpr int kDisplayScales[] = {100, 125, 150, 200, 300};

class IconSource {
public:
    virtual ~IconSource();

    // The picture at the display scale, in per cent.
    virtual wxBitmap bitmap(int scale) const = 0;
    // The embedded resource the source draws, empty for other sources.
    virtual std::string resourceName() const { return {}; }
    // The picture scaled to fit inside the size, keeping its proportions.
    virtual wxBitmap scaledInside(const wxSize& size) const = 0;
    // The scale at which the picture is drawn one to one.
    virtual int baseScale() const = 0;
    virtual bool isEqual(const IconSource& other) const = 0;

    // The bitmap at the window's scale (the top window's when none is given).
    static wxBitmap bitmapForWindow(const IconSource& source, const wxWindow* window = nullptr);
};

using IconSourcePtr = std::shared_ptr<IconSource>;

// The display scale of the window in per cent: DPI x 100 / 96, the top
// window's when none is given.
int scaleForWindow(const wxWindow* window);
// The bitmap with every pixel's colour replaced by the tint, its coverage
// kept (the tint's alpha multiplies it).
wxBitmap tintBitmap(const wxBitmap& bitmap, const wxColour& colour);
// The bitmap resized to fit inside size, proportions kept; at least 1 x 1.
wxBitmap scaleBitmapInside(const wxBitmap& bitmap, const wxSize& size);
// The bitmap with fn applied to each pixel's red, green and blue bytes; alpha kept.
wxBitmap mapPixelColours(const wxBitmap& bitmap, void (*fn)(unsigned char* rgb));
// The bitmap resized by scale / fromScale.
wxBitmap rescaleBitmap(const wxBitmap& bitmap, int scale, int fromScale);

} // namespace zarn::gui::wx
