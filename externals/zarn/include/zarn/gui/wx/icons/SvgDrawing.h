#pragma once
// A vector picture ready to render at any size: a whole SVG document, or SVG
// path strings each filled with one colour (small symbols built in code). It
// is held as AGG paths and rasterised anti-aliased into bitmaps, scaled
// uniformly and centred in the target rectangle.

#include <memory>
#include <string>

#include "zarn/text/ColourText.h"

class wxBitmap;
class wxRect;

namespace zarn::gui::wx {

class SvgDrawing {
public:
    using Holder = std::unique_ptr<SvgDrawing>;

    struct Bounds {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    static Holder create();
    // Replaces the held drawing by a new empty one.
    static void reset(Holder& holder);
    // Hands the held drawing over; the holder is left empty.
    static Holder release(Holder& holder);

    ~SvgDrawing();
    SvgDrawing(const SvgDrawing&) = delete;
    SvgDrawing& operator=(const SvgDrawing&) = delete;

    // The SVG text loaded last.
    const std::string& source() const noexcept;
    // Reads the document's shapes into the drawing, takes its view box as the
    // bounds and keeps the text. A document the reader refuses throws
    // SvgParseException (a zarn::Exception) with the reader's message; what
    // was read before the fault stays in the drawing.
    void load(const std::string& svgText);

    void setBounds(double x, double y, double width, double height);
    // The bounds set or loaded when both sizes are non-zero, else the
    // rectangle around all paths; without paths the empty box x 1, y 1,
    // width -1, height -1.
    Bounds bounds() const;

    // A path from SVG path data, filled with the colour; throws
    // SvgParseException for path data it cannot read.
    void addPath(const std::string& pathData, const Rgba& colour);

    // Draws into the bitmap, scaled uniformly to fit the target and centred
    // in it, every path's opacity multiplied by opacity. A bitmap with alpha
    // is drawn as RGBA and marked as using alpha, others as RGB. Nothing is
    // drawn without bounds or into an empty target; a drawing whose shapes
    // would reach far beyond the raster at this size throws zarn::Exception.
    void render(wxBitmap& bitmap, const wxRect& target, double opacity) const;

private:
    SvgDrawing();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zarn::gui::wx
