#pragma once
// Aliased drawing with the pixel rules of the desktop GDI that the display
// pictures were first drawn with: lines leave out their end pixel, shapes
// cover exactly their box, polygons fill by the even-odd rule, nothing is
// blended (a colour's alpha is ignored) and an exclusive-or raster operation
// lets a gauge paint and unpaint the same pixels. Draws on a borrowed
// AggCanvas of either layout; the alpha byte of the 32-bit layout is set
// opaque by what it paints.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/raster/AggCanvas.h"

namespace zarn::raster {

class GdiSurface {
public:
    enum class RasterOp : uint8_t {
        // The tool's colour replaces the pixel.
        Copy,
        // The tool's colour is combined with the pixel by exclusive or.
        Xor,
    };

    // Where a linear gradient runs from its first colour to its second.
    enum class GradientDirection : uint8_t { Right, Left, Up, Down };

    // Width 0 or not visible: lines and outlines paint nothing.
    struct Pen {
        Rgba colour{0, 0, 0, 255};
        int width = 1;
        bool visible = false;
    };

    // Not visible: shapes are not filled.
    struct Brush {
        Rgba colour{0, 0, 0, 255};
        bool visible = false;
    };

    struct Point {
        int x = 0;
        int y = 0;
    };

    // Draws on nothing until attached.
    GdiSurface() = default;
    // Borrows the canvas (null: none) and drops the clip rectangle. A canvas
    // whose size changes must be attached again.
    void attach(AggCanvas* canvas) noexcept;
    AggCanvas* canvas() const noexcept { return canvas_; }

    // Drawing is cut to the rectangle as well as to the surface.
    void setClip(const AggCanvas::Rect& clip) noexcept;
    void resetClip() noexcept;
    // The pixels that drawing may touch: surface and clip rectangle.
    const AggCanvas::Rect& clipBox() const noexcept { return box_; }

    // The box of the pixels painted since the last reset (inside the clip
    // box); empty when none. Attaching and clipping keep it.
    const AggCanvas::Rect& inkBox() const noexcept { return ink_; }
    void resetInk() noexcept { ink_ = {}; }

    void setPen(const Pen& pen) noexcept { pen_ = pen; }
    void setBrush(const Brush& brush) noexcept { brush_ = brush; }
    const Pen& pen() const noexcept { return pen_; }
    const Brush& brush() const noexcept { return brush_; }
    void setRasterOp(RasterOp op) noexcept { op_ = op; }
    RasterOp rasterOp() const noexcept { return op_; }

    // Fills the clip box with the colour; the raster operation does not apply.
    void clear(const Rgba& colour);
    // One pixel in the colour; the raster operation does not apply.
    void setPixel(int x, int y, const Rgba& colour);
    // From (x1, y1) towards (x2, y2), the end pixel left out, in the pen.
    void line(int x1, int y1, int x2, int y2);
    // The box x .. x + width - 1, y .. y + height - 1: the pen's outline
    // along its edge, the brush inside (the whole box without a pen).
    void rectangle(int x, int y, int width, int height);
    // As rectangle, with corners rounded to the radius.
    void roundedRectangle(int x, int y, int width, int height, double radius);
    // The ellipse touching the box's edges.
    void ellipse(int x, int y, int width, int height);
    // Closed polygon, moved by (dx, dy): filled by the even-odd rule with
    // the brush, then outlined with the pen.
    void polygon(std::span<const Point> points, int dx = 0, int dy = 0);
    // The rectangle shaded from the first colour to the second in the
    // direction; the raster operation does not apply.
    void gradientFill(const AggCanvas::Rect& rect, const Rgba& first, const Rgba& second,
                      GradientDirection direction);
    // Copies the source with its top left at (x, y); the raster operation
    // does not apply. A 32-bit source is masked by its alpha: pixels of alpha
    // 0 are left out, the others copied opaque; a 24-bit source is copied
    // whole. The source is another canvas than the surface's.
    void drawBitmap(const AggCanvas& source, int x, int y);

private:
    // Horizontal run of pixels x1 .. x2 on row y, in the colour, under the
    // raster operation; cut to the clip box.
    void span(int y, int x1, int x2, const Rgba& colour);
    void plot(int x, int y, const Rgba& colour);
    // Grows the ink box to the pixels left .. right, top .. bottom.
    void addInk(int left, int top, int right, int bottom) noexcept;
    void updateBox() noexcept;
    // Rows top .. bottom of a shape: the outer span of each row, and the
    // span inside its outline.
    template <class Outer, class Inner>
    void shape(int top, int bottom, Outer outer, Inner inner);

    AggCanvas* canvas_ = nullptr;
    std::optional<AggCanvas::Rect> clip_;
    // Surface and clip, kept up to date by attach and the clip calls.
    AggCanvas::Rect box_;
    AggCanvas::Rect ink_;
    Pen pen_;
    Brush brush_;
    RasterOp op_ = RasterOp::Copy;
};

} // namespace zarn::raster
