#pragma once
// A surface for drawn pictures: rectangle fills and outlines that overwrite
// pixels, and anti-aliased text blended over them. It owns its pixels, rows
// top-down, in one of two layouts: 32-bit straight alpha in the order red,
// green, blue, alpha (the icons' layout, which wxGTK takes raw), or 24-bit
// blue, green, red without alpha (a display page, always opaque). The wx
// conversions live with the icons; this side knows no toolkit.

#include <cstdint>
#include <memory>
#include <optional>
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

    Format format() const noexcept { return format_; }
    int bytesPerPixel() const noexcept { return format_ == Format::Bgr24 ? 3 : kBytesPerPixel; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    int stride() const noexcept { return width_ * bytesPerPixel(); }
    uint8_t* pixels() noexcept { return pixels_.data(); }
    const uint8_t* pixels() const noexcept { return pixels_.data(); }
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

    Format format_ = Format::Rgba32;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<AggTextRenderer> text_;
};

} // namespace zarn::raster
