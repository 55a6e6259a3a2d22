#include <screens/gauges/GaugeRenderer.h>

#include <algorithm>

GaugeRenderer::GaugeRenderer(int32_t width, int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3, 0), clip_(0, 0, width_, height_)
{
}

zarn::Rgba GaugeRenderer::pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    return {pixels_[at + 2], pixels_[at + 1], pixels_[at], 255};
}

void GaugeRenderer::setClip(const GaugeRect& clip)
{
    const int32_t left = std::clamp(clip.x, 0, width_);
    const int32_t top = std::clamp(clip.y, 0, height_);
    const int32_t right = std::clamp(clip.x + std::max(clip.width, 0), left, width_);
    const int32_t bottom = std::clamp(clip.y + std::max(clip.height, 0), top, height_);
    clip_ = {left, top, right - left, bottom - top};
}

void GaugeRenderer::resetClip()
{
    clip_ = {0, 0, width_, height_};
}

void GaugeRenderer::setOutline(zarn::Rgba colour, int32_t lineWidth)
{
    outline_ = colour;
    lineWidth_ = std::max(lineWidth, 0);
}

void GaugeRenderer::clear(zarn::Rgba colour)
{
    for (size_t at = 0; at < pixels_.size(); at += 3) {
        pixels_[at] = colour.blue;
        pixels_[at + 1] = colour.green;
        pixels_[at + 2] = colour.red;
    }
}

void GaugeRenderer::drawRectangle(const GaugeRect& rect)
{
    if (rect.isEmpty() || lineWidth_ == 0 || outline_.alpha == 0)
        return;
    const GaugeRect r(rect.x + origin_.x, rect.y + origin_.y, rect.width, rect.height);
    const int32_t line = std::min({lineWidth_, (r.width + 1) / 2, (r.height + 1) / 2});
    paint({r.x, r.y, r.width, line}, outline_);
    paint({r.x, r.bottom() - line, r.width, line}, outline_);
    paint({r.x, r.y + line, line, r.height - 2 * line}, outline_);
    paint({r.right() - line, r.y + line, line, r.height - 2 * line}, outline_);
}

void GaugeRenderer::fillRectangle(const GaugeRect& rect)
{
    if (rect.isEmpty() || fill_.alpha == 0)
        return;
    paint({rect.x + origin_.x, rect.y + origin_.y, rect.width, rect.height}, fill_);
}

void GaugeRenderer::paint(const GaugeRect& pictureRect, zarn::Rgba colour)
{
    // 64-bit edges: a gauge far outside the picture must not wrap into it.
    const int64_t left = std::max<int64_t>(pictureRect.x, clip_.x);
    const int64_t top = std::max<int64_t>(pictureRect.y, clip_.y);
    const int64_t right = std::min<int64_t>(int64_t{pictureRect.x} + pictureRect.width, clip_.right());
    const int64_t bottom = std::min<int64_t>(int64_t{pictureRect.y} + pictureRect.height, clip_.bottom());
    const unsigned alpha = colour.alpha;
    for (int64_t y = top; y < bottom; ++y) {
        for (int64_t x = left; x < right; ++x) {
            uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
            if (alpha == 255) {
                p[0] = colour.blue;
                p[1] = colour.green;
                p[2] = colour.red;
            } else {
                p[0] = static_cast<uint8_t>((colour.blue * alpha + p[0] * (255 - alpha)) / 255);
                p[1] = static_cast<uint8_t>((colour.green * alpha + p[1] * (255 - alpha)) / 255);
                p[2] = static_cast<uint8_t>((colour.red * alpha + p[2] * (255 - alpha)) / 255);
            }
        }
    }
}
