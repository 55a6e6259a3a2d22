#include "platform/raster/AggCanvas.h"

#include <algorithm>
#include <cstring>

#include "zarn/base/Exception.h"

namespace zarn::raster {

namespace {

void checkCanvasSize(int64_t width, int64_t height)
{
    if (width < 0 || height < 0 || width * height > AggCanvas::kMaxPixels)
        throw Exception(String(u"AggCanvas: a surface of ") + fromUtf8(std::to_string(width)) + u" x " +
                        fromUtf8(std::to_string(height)) + u" pixels is not possible");
}

} // namespace

AggCanvas::AggCanvas() = default;

AggCanvas::AggCanvas(int width, int height, const Rgba& fill, Format format) : format_(format)
{
    checkCanvasSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.resize(size_t(width) * size_t(height) * size_t(bytesPerPixel()));
    clear(fill);
}

AggCanvas::~AggCanvas() = default;
AggCanvas::AggCanvas(AggCanvas&&) noexcept = default;
AggCanvas& AggCanvas::operator=(AggCanvas&&) noexcept = default;

inline void AggCanvas::put(uint8_t* p, const Rgba& c) const noexcept
{
    if (format_ == Format::Bgr24) {
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
        return;
    }
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
    p[3] = c.alpha;
}

Rgba AggCanvas::pixel(int x, int y) const noexcept
{
    const uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * size_t(bytesPerPixel());
    if (format_ == Format::Bgr24)
        return Rgba{p[2], p[1], p[0], 255};
    return Rgba{p[0], p[1], p[2], p[3]};
}

void AggCanvas::clear(const Rgba& colour)
{
    const size_t step = size_t(bytesPerPixel());
    for (size_t i = 0; i < pixels_.size(); i += step)
        put(pixels_.data() + i, colour);
}

void AggCanvas::fillRect(const Rect& rect, const Rgba& colour)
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
    const int step = bytesPerPixel();
    for (int64_t y = top; y < bottom; ++y) {
        uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(left)) * size_t(step);
        for (int64_t x = left; x < right; ++x, p += step)
            put(p, colour);
    }
}

void AggCanvas::fillRect(int x1, int y1, int x2, int y2, const Rgba& colour)
{
    const int left = std::clamp(std::min(x1, x2), 0, width_);
    const int right = std::clamp(std::max(x1, x2), 0, width_);
    const int top = std::clamp(std::min(y1, y2), 0, height_);
    const int bottom = std::clamp(std::max(y1, y2), 0, height_);
    if (left >= right)
        return;
    const int step = bytesPerPixel();
    for (int y = top; y < bottom; ++y) {
        uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(left)) * size_t(step);
        for (int x = left; x < right; ++x, p += step)
            put(p, colour);
    }
}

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
    // An opaque page mixes plainly: the colour over what is there.
    auto mix = [&](uint8_t p, int c) { return uint8_t(p + mul(c - p, a)); };
    uint8_t* p = pixels_.data() + size_t(x) * size_t(bytesPerPixel());
    for (int y = 0; y < height_; ++y, p += stride()) {
        if (a == 255) {
            put(p, colour);
            continue;
        }
        if (format_ == Format::Bgr24) {
            p[0] = mix(p[0], colour.blue);
            p[1] = mix(p[1], colour.green);
            p[2] = mix(p[2], colour.red);
            continue;
        }
        p[0] = over(p[0], mul(colour.red, a));
        p[1] = over(p[1], mul(colour.green, a));
        p[2] = over(p[2], mul(colour.blue, a));
        p[3] = over(p[3], aa);
    }
    return true;
}

void AggCanvas::outlineRect(int x1, int y1, int x2, int y2, const Rgba& colour)
{
    if (width_ == 0 || height_ == 0)
        return;
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    const int cl = std::clamp(left, 0, width_ - 1), cr = std::clamp(right, 0, width_ - 1);
    const int ct = std::clamp(top, 0, height_ - 1), cb = std::clamp(bottom, 0, height_ - 1);
    const size_t step = size_t(bytesPerPixel());
    auto row = [&](int y) {
        if (y < 0 || y >= height_)
            return;
        for (int x = cl; x <= cr; ++x)
            put(pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * step, colour);
    };
    auto column = [&](int x) {
        if (x < 0 || x >= width_)
            return;
        for (int y = ct; y <= cb; ++y)
            put(pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * step, colour);
    };
    row(top);
    row(bottom);
    column(left);
    column(right);
}

AggTextRenderer& AggCanvas::textRenderer()
{
    if (!text_)
        text_ = std::make_unique<AggTextRenderer>();
    return *text_;
}

std::optional<AggTextRenderer::Extent> AggCanvas::measureText(const String& text,
                                                              const AggTextRenderer::FontSpec& font, int wrapWidth)
{
    AggTextRenderer& renderer = textRenderer();
    if (!renderer.setFont(font))
        return std::nullopt;
    return renderer.measure(text, wrapWidth);
}

bool AggCanvas::drawText(const String& text, int x, int y, const AggTextRenderer::FontSpec& font,
                         const Rgba& colour, int wrapWidth)
{
    AggTextRenderer& renderer = textRenderer();
    if (!renderer.setFont(font))
        return false;
    const AggTextRenderer::FontSpec& made = renderer.font();
    AggTextRenderer::Pen pen;
    pen.lineStartX = x;
    pen.x = x;
    // The measured box starts one line height above the first base line.
    pen.y = y + made.height - made.descent;
    pen.wrapWidth = wrapWidth;
    pen.wrap = made.wrap && wrapWidth >= 0;
    renderer.draw(text, *this, pen, colour);
    return true;
}

} // namespace zarn::raster
