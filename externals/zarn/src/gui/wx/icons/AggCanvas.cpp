/*
 * Holds an image in memory as rows of four bytes per pixel (red, green, blue, alpha), top row
 * first, and draws on it without any window or device context. Images come in through a
 * constructor, are changed by fills, a blended column, outlines and text, and leave through
 * toImage or toBitmap. The drawing methods clip to the surface, so coordinates may lie outside it.
 * An empty canvas is valid and converts to an invalid image or bitmap.
 */
#include "zarn/gui/wx/icons/AggCanvas.h"

#include <algorithm>
#include <cstring>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

namespace {

// Called before members are set or memory is taken. The 64-bit parameters keep the product exact:
// 65536 x 65536 would wrap in 32 bits and pass the test. Zero is accepted for either side.
void checkSize(int64_t width, int64_t height)
{
    if (width < 0 || height < 0 || width * height > AggCanvas::kMaxPixels)
        throw Exception(String(u"AggCanvas: a surface of ") + fromUtf8(std::to_string(width)) + u" x " +
                        fromUtf8(std::to_string(height)) + u" pixels is not possible");
}

inline void put(uint8_t* p, const Rgba& c) noexcept
{
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
    p[3] = c.alpha;
}

} // namespace

AggCanvas::AggCanvas() = default;

AggCanvas::AggCanvas(int width, int height, const Rgba& fill)
{
    checkSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.resize(size_t(width) * size_t(height) * kBytesPerPixel);
    clear(fill);
}

// An invalid image gives an empty canvas instead of an exception.
AggCanvas::AggCanvas(const wxImage& image)
{
    if (!image.IsOk())
        return;
    checkSize(image.GetWidth(), image.GetHeight());
    wxImage source = image;
    if (!source.HasAlpha()) {
        // A mask becomes alpha 0 on its pixels; otherwise all opaque.
        source = image.Copy();
        // Works on the copy because it adds an alpha channel, and the caller's image has to stay
        // without one.
        source.InitAlpha();
    }
    width_ = source.GetWidth();
    height_ = source.GetHeight();
    const size_t count = size_t(width_) * size_t(height_);
    pixels_.resize(count * kBytesPerPixel);
    const unsigned char* rgb = source.GetData();
    const unsigned char* alpha = source.GetAlpha();
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = pixels_.data() + i * kBytesPerPixel;
        p[0] = rgb[3 * i];
        p[1] = rgb[3 * i + 1];
        p[2] = rgb[3 * i + 2];
        p[3] = alpha[i];
    }
}

AggCanvas::~AggCanvas() = default;
AggCanvas::AggCanvas(AggCanvas&&) noexcept = default;
AggCanvas& AggCanvas::operator=(AggCanvas&&) noexcept = default;

// Requires x and y inside the surface, as the offset is computed without clipping.
Rgba AggCanvas::pixel(int x, int y) const noexcept
{
    const uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * kBytesPerPixel;
    return Rgba{p[0], p[1], p[2], p[3]};
}

void AggCanvas::clear(const Rgba& colour)
{
    for (size_t i = 0; i < pixels_.size(); i += kBytesPerPixel)
        put(pixels_.data() + i, colour);
}

// Negative sizes extend to the left or upwards: x = 10 with width -4 fills columns 6 to 9. Pixels
// are replaced, alpha included, not blended.
void AggCanvas::fillRect(const wxRect& rect, const Rgba& colour)
{
    // 64-bit: a rectangle near the int limits must not wrap while normalised.
    int64_t left = rect.x, top = rect.y;
    int64_t right = left + rect.width, bottom = top + rect.height;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    left = std::clamp<int64_t>(left, 0, width_);
    right = std::clamp<int64_t>(right, 0, width_);
    top = std::clamp<int64_t>(top, 0, height_);
    bottom = std::clamp<int64_t>(bottom, 0, height_);
    if (left >= right)
        return;
    for (int64_t y = top; y < bottom; ++y) {
        uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(left)) * kBytesPerPixel;
        for (int64_t x = left; x < right; ++x, p += kBytesPerPixel)
            put(p, colour);
    }
}

// The larger coordinates are exclusive and the corners may come in any order: (2, 1) and (5, 3)
// fill columns 2 to 4 and rows 1 to 2.
void AggCanvas::fillRect(int x1, int y1, int x2, int y2, const Rgba& colour)
{
    const int left = std::clamp(std::min(x1, x2), 0, width_);
    const int right = std::clamp(std::max(x1, x2), 0, width_);
    const int top = std::clamp(std::min(y1, y2), 0, height_);
    const int bottom = std::clamp(std::max(y1, y2), 0, height_);
    if (left >= right)
        return;
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(left)) * kBytesPerPixel;
        for (int x = left; x < right; ++x, p += kBytesPerPixel)
            put(p, colour);
    }
}

// Returns false only for a column outside the surface. A fully transparent colour is a success
// that changes nothing.
bool AggCanvas::blendColumn(int x, const Rgba& colour)
{
    if (x < 0 || x >= width_)
        return false;
    if (colour.alpha == 0)
        return true;
    // u * v / 255 to the nearest integer.
    auto mul = [](int u, int v) {
        const int t = u * v + 128;
        return (t + (t >> 8)) >> 8;
    };
    const int a = colour.alpha;
    const int aa = mul(a, a);
    // Wide arithmetic, then saturated: a channel may not pass 255.
    auto over = [&](uint8_t p, int add) { return uint8_t(std::clamp(p + add - mul(p, aa), 0, 255)); };
    uint8_t* p = pixels_.data() + size_t(x) * kBytesPerPixel;
    for (int y = 0; y < height_; ++y, p += stride()) {
        // The formula below gives the same result for an opaque colour, so this is only a
        // shortcut.
        if (a == 255) {
            put(p, colour);
            continue;
        }
        p[0] = over(p[0], mul(colour.red, a));
        p[1] = over(p[1], mul(colour.green, a));
        p[2] = over(p[2], mul(colour.blue, a));
        p[3] = over(p[3], aa);
    }
    return true;
}

// Unlike fillRect, both corners are part of the outline, so equal corners set a single pixel.
void AggCanvas::outlineRect(int x1, int y1, int x2, int y2, const Rgba& colour)
{
    // On an empty surface the upper limits below would be -1, and std::clamp is undefined when the
    // upper limit is less than the lower.
    if (width_ == 0 || height_ == 0)
        return;
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int cl = std::clamp(left, 0, width_ - 1), cr = std::clamp(right, 0, width_ - 1);
    const int ct = std::clamp(top, 0, height_ - 1), cb = std::clamp(bottom, 0, height_ - 1);
    auto row = [&](int y) {
        if (y < 0 || y >= height_)
            return;
        for (int x = cl; x <= cr; ++x)
            put(pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * kBytesPerPixel, colour);
    };
    // A side that lies off the surface is left out, not pulled to the border: on a canvas 10 wide,
    // an outline from x = -5 to 4 has no left side, and its rows cover columns 0 to 4.
    auto column = [&](int x) {
        if (x < 0 || x >= width_)
            return;
        for (int y = ct; y <= cb; ++y)
            put(pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * kBytesPerPixel, colour);
    };
    row(top);
    row(bottom);
    column(left);
    column(right);
}

// Created on first use and then kept, so canvases that never handle text do not pay for a
// renderer.
AggTextRenderer& AggCanvas::textRenderer()
{
    if (!text_)
        text_ = std::make_unique<AggTextRenderer>();
    return *text_;
}

std::optional<wxSize> AggCanvas::measureText(const String& text, const AggTextRenderer::FontSpec& font,
                                             int wrapWidth)
{
    AggTextRenderer& renderer = textRenderer();
    if (!renderer.setFont(font))
        return std::nullopt;
    const AggTextRenderer::Extent extent = renderer.measure(text, wrapWidth);
    return wxSize(extent.width, extent.height);
}

bool AggCanvas::drawText(const String& text, int x, int y, const AggTextRenderer::FontSpec& font,
                         const Rgba& colour, int wrapWidth)
{
    AggTextRenderer& renderer = textRenderer();
    if (!renderer.setFont(font))
        return false;
    // Line metrics come from the font the renderer reports after setFont, not from the request.
    const AggTextRenderer::FontSpec& made = renderer.font();
    AggTextRenderer::Pen pen;
    pen.lineStartX = x;
    pen.x = x;
    // The measured box starts one line height above the first base line.
    pen.y = y + made.height - made.descent;
    pen.wrapWidth = wrapWidth;
    // Wrapping needs both the font's flag and a width that is not negative, so a negative
    // wrapWidth switches it off.
    pen.wrap = made.wrap && wrapWidth >= 0;
    renderer.draw(text, *this, pen, colour);
    return true;
}

wxImage AggCanvas::toImage() const
{
    if (width_ == 0 || height_ == 0)
        return wxImage();
    // The false skips zeroing the new image, since the loop writes every pixel.
    wxImage image(width_, height_, false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const size_t count = size_t(width_) * size_t(height_);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels_.data() + i * kBytesPerPixel;
        rgb[3 * i] = p[0];
        rgb[3 * i + 1] = p[1];
        rgb[3 * i + 2] = p[2];
        alpha[i] = p[3];
    }
    return image;
}

wxBitmap AggCanvas::toBitmap() const
{
    const wxImage image = toImage();
    // The depth of 32 keeps the alpha channel in the bitmap.
    return image.IsOk() ? wxBitmap(image, 32) : wxBitmap();
}

} // namespace zarn::gui::wx
