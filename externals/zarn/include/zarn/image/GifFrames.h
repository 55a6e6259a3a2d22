#pragma once
// The frames of a GIF animation through giflib, read one at a time from the
// file's records, so that a file of many frames holds one frame's pixels at
// a time. Every buffer is bounded by the logical screen, whose size is
// checked against the image limits before anything is allocated: a frame
// reaching past the screen is cut to it.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zarn::image {

// What the frame leaves behind for the next one (the graphic control block's codes).
enum class GifDisposal : uint8_t { None = 0, Keep = 1, Background = 2, Previous = 3 };

struct GifColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const GifColour&) const = default;
};

struct GifFrame {
    // On the logical screen, already cut to it; may be empty.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Hundredths of a second.
    uint16_t delay = 0;
    GifDisposal disposal = GifDisposal::None;
    // -1 when the frame has no transparent colour.
    int transparentIndex = -1;
    // The frame's own table, else the screen's.
    std::vector<GifColour> colours;
    // Colour indices row by row, width x height; empty when only the frame's
    // description was asked for.
    std::vector<uint8_t> indices;
};

class GifFrameReader {
public:
    // Reads the screen description; throws zarn::Exception "GIF image could
    // not be read: %0" when it is damaged or beyond the image limits. The
    // bytes must outlive the reader.
    explicit GifFrameReader(std::span<const uint8_t> bytes);
    ~GifFrameReader();
    GifFrameReader(const GifFrameReader&) = delete;
    GifFrameReader& operator=(const GifFrameReader&) = delete;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // The screen's background colour index.
    int backgroundIndex() const noexcept { return backgroundIndex_; }

    // The next frame, false after the last; with pixels false the image data
    // is stepped over without being decompressed. Throws as the constructor.
    bool next(GifFrame& frame, bool pixels = true);

private:
    struct File;
    std::unique_ptr<File> file_;
    int width_ = 0;
    int height_ = 0;
    int backgroundIndex_ = 0;
};

// Frame count and delays without decoding any pixels; throws as the reader.
struct GifTimeline {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> delays;
};
GifTimeline readGifTimeline(std::span<const uint8_t> bytes);

} // namespace zarn::image
