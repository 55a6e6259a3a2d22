#pragma once
// A surface for drawn pictures: rectangle fills and outlines that overwrite
// pixels, anti-aliased shapes and text blended over them. It owns its pixels,
// rows top-down, or borrows rows that another owner lends it (either row
// order), in one of two layouts: 32-bit straight alpha in the order red,
// green, blue, alpha (the icons' layout, which wxGTK takes raw), or 24-bit
// blue, green, red without alpha (a display page, always opaque). The wx
// conversions live with the screens' pages; this side knows no toolkit.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/raster/AggTextRenderer.h"

namespace zarn::raster {

class AggCanvas {
public:
    enum class Format : uint8_t {
        // Four bytes: red, green, blue, alpha.
        Rgba32,
        // Three bytes: blue, green, red; every pixel opaque.
        Bgr24,
    };

    // x, y, width, height; a negative width or height extends to the left or upwards.
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // A point of anti-aliased geometry, in pixels; pixel (x, y) spans x .. x + 1.
    struct PointD {
        double x = 0;
        double y = 0;
    };

    // Far beyond any icon or page; refused before anything is allocated.
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;
    // Of the 32-bit layout.
    static constexpr int kBytesPerPixel = 4;

    // An empty surface: every drawing call does nothing.
    AggCanvas();
    // Negative sizes, or more than kMaxPixels pixels, throw zarn::Exception.
    AggCanvas(int width, int height, const Rgba& fill = Rgba{0, 0, 0, 0}, Format format = Format::Rgba32);
    ~AggCanvas();
    AggCanvas(AggCanvas&&) noexcept;
    AggCanvas& operator=(AggCanvas&&) noexcept;

    // Borrows rows of pixels that the owner keeps alive until detach: the
    // first stored row and the distance between rows in bytes. A negative
    // stride means the rows are stored bottom-up: row 0 is then the last
    // stored row. Own pixels are dropped. Throws zarn::Exception for null
    // rows, a size out of range or rows shorter than the width.
    void attach(uint8_t* rows, int width, int height, int stride, Format format = Format::Bgr24);
    // Forgets the pixels, owned or borrowed: an empty surface again.
    void detach() noexcept;
    bool isBorrowed() const noexcept { return borrowed_; }
    bool isEmpty() const noexcept { return width_ == 0 || height_ == 0; }

    Format format() const noexcept { return format_; }
    int bytesPerPixel() const noexcept { return format_ == Format::Bgr24 ? 3 : kBytesPerPixel; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // Signed: negative for rows stored bottom-up.
    int stride() const noexcept { return stride_; }
    // The first stored row (row 0 unless the stride is negative); null when empty.
    uint8_t* pixels() noexcept { return buffer_; }
    const uint8_t* pixels() const noexcept { return buffer_; }
    // Row y, which must lie inside.
    uint8_t* row(int y) noexcept { return rowStart_ + std::ptrdiff_t(y) * stride_; }
    const uint8_t* row(int y) const noexcept { return rowStart_ + std::ptrdiff_t(y) * stride_; }
    // The pixel at (x, y), which must lie inside; alpha 255 in the 24-bit layout.
    Rgba pixel(int x, int y) const noexcept;

    void clear(const Rgba& colour);
    // Clipped to the surface; no blending.
    void fillRect(const Rect& rect, const Rgba& colour);
    // Corner-point form: corners in any order, the upper bounds exclusive.
    void fillRect(int x1, int y1, int x2, int y2, const Rgba& colour);
    // Blends the colour over every pixel of column x, channel by channel,
    // each result saturated to 0..255; false (nothing written) for a column
    // outside the surface.
    bool blendColumn(int x, const Rgba& colour);
    // A one-pixel outline through both corners, given in either order; an
    // edge outside the surface is left out. No blending.
    void outlineRect(int x1, int y1, int x2, int y2, const Rgba& colour);
    // Sets the alpha byte of every pixel of the rectangle (cut to the
    // surface); the 24-bit layout has none and is left alone.
    void setAlpha(const Rect& rect, uint8_t alpha);

    // Anti-aliased shapes, blended by colour alpha and coverage, cut to the
    // surface and the clip. Fills use the non-zero rule; strokes AGG's
    // defaults: butt caps, miter joins with limit 4, inner miter limit 1.01,
    // approximation scale 1. Nothing is drawn on an empty surface.
    void fillPolygon(std::span<const PointD> points, const Rgba& colour);
    void strokePolygon(std::span<const PointD> points, bool closed, double width, const Rgba& colour);
    // The segment count follows from the radii (AGG's own choice).
    void fillEllipse(double cx, double cy, double rx, double ry, const Rgba& colour);
    void strokeEllipse(double cx, double cy, double rx, double ry, double width, const Rgba& colour);
    // Corners (x1, y1) and (x2, y2), corner radius r.
    void fillRoundedRect(double x1, double y1, double x2, double y2, double r, const Rgba& colour);
    void strokeRoundedRect(double x1, double y1, double x2, double y2, double r, double width,
                           const Rgba& colour);
    // An arc of radius r from angle a1 to a2 (radians, 0 to the right,
    // growing towards +y when counterClockwise is set), stroked.
    void strokeArc(double cx, double cy, double r, double a1, double a2, bool counterClockwise, double width,
                   const Rgba& colour);

    // Cuts the anti-aliased shapes to the rectangle pixel by pixel: what they
    // paint inside it is what they paint without it. None: the surface only.
    // Attaching and detaching keep it.
    void setClip(const std::optional<Rect>& clip) noexcept { clip_ = clip; }
    const std::optional<Rect>& clip() const noexcept { return clip_; }
    // The box of the pixels that the anti-aliased shapes may have touched
    // since the last reset (inside the surface and the clip); empty when
    // none. Attaching and detaching keep it.
    Rect inkBox() const noexcept { return ink_; }
    void resetInk() noexcept { ink_ = {}; }

    // The box the text would fill; empty when the font cannot be made. A
    // wrap width of 0 or more wraps lines when the font asks for it.
    std::optional<AggTextRenderer::Extent> measureText(const String& text, const AggTextRenderer::FontSpec& font,
                                                       int wrapWidth = -1);
    // Draws the text with the top left of its measured box at (x, y);
    // false (nothing drawn) when the font cannot be made.
    [[nodiscard]] bool drawText(const String& text, int x, int y, const AggTextRenderer::FontSpec& font,
                                const Rgba& colour, int wrapWidth = -1);
    // Made when text is first measured or drawn.
    AggTextRenderer& textRenderer();

private:
    void put(uint8_t* p, const Rgba& c) const noexcept;
    // Normalised and cut to the surface; empty when nothing is left.
    Rect cutToSurface(const Rect& rect) const noexcept;
    void useRows(uint8_t* rows, int stride) noexcept;
    // An anti-aliased shape, cut to the clip; its box grows the ink box.
    template <class Source>
    void fillShape(Source& source, const Rgba& colour);
    template <class Source>
    void strokeShape(Source& source, double width, const Rgba& colour);

    Format format_ = Format::Rgba32;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    bool borrowed_ = false;
    uint8_t* buffer_ = nullptr;
    uint8_t* rowStart_ = nullptr;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<AggTextRenderer> text_;
    std::optional<Rect> clip_;
    Rect ink_;
};

} // namespace zarn::raster
