#pragma once
// A GIF animation as the animation gauge plays it: the file's bytes, the
// time each frame ends, and frames composed one after another on a canvas of
// the logical screen's size, as each frame's disposal asks. Frames build on
// their predecessors, so an earlier frame than the last one decoded starts
// over from frame 0. Every buffer is bounded by the screen size, which the
// reader checks before anything is allocated.

#include "platform/raster/AggCanvas.h"
#include "zarn/image/GifFrames.h"

#include <cstdint>
#include <memory>
#include <vector>

class GifAnimation {
public:
    GifAnimation();
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // Takes the bytes (the caller's vector is left empty) and reads the
    // frame table. False, and nothing kept, for data that is not a GIF.
    bool load(std::vector<uint8_t>&& bytes);
    void clear();

    bool isLoaded() const noexcept { return loaded_; }
    const std::vector<uint8_t>& data() const noexcept { return data_; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    int frameCount() const noexcept { return int(frameEndTimes_.size()); }
    // Per frame, the running sum of the delays in milliseconds.
    const std::vector<uint32_t>& frameEndTimes() const noexcept { return frameEndTimes_; }

    // The frame shown at a millisecond count, looping: the first whose end
    // time is past the count modulo the total. Frame 0 when every delay is 0.
    int frameAt(uint32_t milliseconds) const noexcept;

    // Frame n composed, 24 bits (transparent pixels black); an empty canvas
    // when a frame up to n fails to decode or n is out of range.
    zarn::raster::AggCanvas frameBitmap(int n);
    int decodedFrame() const noexcept { return decodedFrame_; }
    // Frames decoded since loading, so that tests can see restarts.
    int framesDecoded() const noexcept { return framesDecoded_; }

private:
    bool decodeNext();
    void restart();
    size_t rowBytes() const noexcept { return size_t(width_) * 3; }

    std::vector<uint8_t> data_;
    bool loaded_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> frameEndTimes_;
    int decodedFrame_ = -1;
    int framesDecoded_ = 0;

    // Positioned after decodedFrame_ while its canvas is valid.
    std::unique_ptr<zarn::image::GifFrameReader> reader_;
    // The screen as composed so far, in the frames' own layout: rows of
    // blue, green, red without padding, so that a frame is one copy.
    std::vector<uint8_t> canvas_;
    // What the last frame asks to be done before the next is drawn.
    zarn::image::GifDisposal pendingDisposal_ = zarn::image::GifDisposal::None;
    zarn::raster::AggCanvas::Rect pendingRect_;
    // The screen before a frame that restores it; empty when none.
    std::vector<uint8_t> saved_;
};
