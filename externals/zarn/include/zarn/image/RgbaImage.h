#pragma once
// A decoded picture: 8-bit red, green, blue, alpha per pixel, straight alpha,
// rows top-down without padding. Every reader of image files fills one; sizes
// come from outside, so they are checked before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zarn::image {

// Far beyond any display or graphic the program shows (256 MB of pixels).
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 26;
// Larger sides are refused even when the other side is tiny; stored graphic
// sizes are 16-bit.
inline constexpr int64_t kMaxImageSide = 65535;

// Throws zarn::Exception "Image of %0 x %1 pixels is too large" (or "has no
// pixels" for an empty side) unless the size is within the limits above.
void checkImageSize(int64_t width, int64_t height);

class RgbaImage {
public:
    static constexpr int kBytesPerPixel = 4;

    // An invalid image: no pixels.
    RgbaImage() = default;
    // Every pixel transparent black; the size is checked (checkImageSize).
    RgbaImage(int width, int height, bool hasAlpha);

    bool isValid() const noexcept { return width_ > 0 && height_ > 0; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // Whether the alpha bytes mean anything; without it every pixel is shown opaque.
    bool hasAlpha() const noexcept { return hasAlpha_; }
    void setHasAlpha(bool hasAlpha) noexcept { hasAlpha_ = hasAlpha; }

    size_t stride() const noexcept { return size_t(width_) * kBytesPerPixel; }
    uint8_t* row(int y) noexcept { return pixels_.data() + size_t(y) * stride(); }
    const uint8_t* row(int y) const noexcept { return pixels_.data() + size_t(y) * stride(); }
    uint8_t* pixel(int x, int y) noexcept { return row(y) + size_t(x) * kBytesPerPixel; }
    const uint8_t* pixel(int x, int y) const noexcept { return row(y) + size_t(x) * kBytesPerPixel; }
    std::span<uint8_t> bytes() noexcept { return pixels_; }
    std::span<const uint8_t> bytes() const noexcept { return pixels_; }

    void fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    void setPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) noexcept;
    // The same pixels with every alpha 255 and no alpha channel; colours of
    // transparent pixels stay as they are.
    RgbaImage opaqueCopy() const;

    bool operator==(const RgbaImage& other) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    std::vector<uint8_t> pixels_;
};

} // namespace zarn::image
