#pragma once
// A 32-bit surface with straight alpha for drawn pictures (text icons, icons
// on a coloured background): rectangle fills and outlines that overwrite
// pixels, and anti-aliased text blended over them. It owns its pixels, four
// bytes each in the order red, green, blue, alpha (wxGTK's raw alpha layout),
// rows top-down, and hands them out as a wxImage or a 32-bit wxBitmap.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zarn/gui/wx/icons/AggTextRenderer.h"

class wxBitmap;
class wxImage;
class wxRect;
class wxSize;

namespace zarn::gui::wx {

class AggCanvas {
public:
    // Far beyond any icon or page; refused before anything is allocated.
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;
    static constexpr int kBytesPerPixel = 4;

    // An empty surface: every drawing call does nothing.
    AggCanvas();
    // Negative sizes, or more than kMaxPixels pixels, throw zarn::Exception.
    AggCanvas(int width, int height, const Rgba& fill = Rgba{0, 0, 0, 0});
    // A copy of the image's pixels; without alpha they are opaque, and a
    // mask makes its pixels transparent.
    explicit AggCanvas(const wxImage& image);
    ~AggCanvas();
    AggCanvas(AggCanvas&&) noexcept;
    AggCanvas& operator=(AggCanvas&&) noexcept;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    int stride() const noexcept { return width_ * kBytesPerPixel; }
    uint8_t* pixels() noexcept { return pixels_.data(); }
    const uint8_t* pixels() const noexcept { return pixels_.data(); }
    // The pixel at (x, y), which must lie inside.
    Rgba pixel(int x, int y) const noexcept;

    void clear(const Rgba& colour);
    // rect: x, y, width, height; a negative width or height extends to the
    // left or upwards. Clipped to the surface; no blending.
    void fillRect(const wxRect& rect, const Rgba& colour);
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
    std::optional<wxSize> measureText(const String& text, const AggTextRenderer::FontSpec& font,
                                      int wrapWidth = -1);
    // Draws the text with the top left of its measured box at (x, y);
    // false (nothing drawn) when the font cannot be made.
    [[nodiscard]] bool drawText(const String& text, int x, int y, const AggTextRenderer::FontSpec& font,
                                const Rgba& colour, int wrapWidth = -1);
    // Made when text is first measured or drawn.
    AggTextRenderer& textRenderer();

    // Invalid for an empty surface.
    wxImage toImage() const;
    wxBitmap toBitmap() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<AggTextRenderer> text_;
};

} // namespace zarn::gui::wx
