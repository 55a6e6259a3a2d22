/*
 * Plays a GIF held in memory. Loading reads just the sizes and delays; frames are decoded when
 * frameBitmap asks for them, one after another onto a shared blue-green-red canvas. A frame builds
 * on those before it, so going forward continues from the current canvas and going back starts
 * again from the first frame. frameAt turns a time into the frame number to ask for.
 */
#include <screens/pictures/GifAnimation.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

using zarn::image::GifDisposal;
using zarn::image::GifFrame;

GifAnimation::GifAnimation() = default;
GifAnimation::~GifAnimation() = default;

// Takes the bytes over and leaves the caller's vector empty. On empty or unreadable data the
// object ends up cleared and the result is false.
bool GifAnimation::load(std::vector<uint8_t>&& bytes)
{
    clear();
    data_ = std::move(bytes);
    bytes.clear();
    if (data_.empty())
        return false;
    try {
        const zarn::image::GifTimeline timeline = zarn::image::readGifTimeline(data_);
        width_ = timeline.width;
        height_ = timeline.height;
        uint64_t sum = 0;
        for (uint16_t delay : timeline.delays) {
            // Delays come in hundredths of a second. The list holds running end times in
            // milliseconds: delays 10, 5, 20 give 100, 150, 350. The sum is held at the 32-bit
            // maximum instead of wrapping, which keeps the list sorted.
            sum += uint64_t(delay) * 10;
            frameEndTimes_.push_back(uint32_t(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max())));
        }
    } catch (const zarn::Exception&) {
        clear();
        return false;
    }
    loaded_ = true;
    return true;
}

void GifAnimation::clear()
{
    data_.clear();
    loaded_ = false;
    width_ = height_ = 0;
    frameEndTimes_.clear();
    decodedFrame_ = 0;
    framesDecoded_ = 0;
    reader_.reset();
    canvas_ = {};
    saved_ = {};
}

int GifAnimation::frameAt(uint32_t milliseconds) const noexcept
{
    // A total of zero would make the modulo below divide by zero, so such a file stays on frame 0.
    if (frameEndTimes_.empty() || frameEndTimes_.back() == 0)
        return 0;
    const uint32_t t = milliseconds % frameEndTimes_.back();
    // An end time belongs to the following frame. With ends 100, 150, 350, time 99 gives frame 0,
    // 100 gives 1, and 350 wraps to 0. The modulo keeps t below the last end, so the result is
    // always a valid index.
    const auto it = std::upper_bound(frameEndTimes_.begin(), frameEndTimes_.end(), t);
    return int(it - frameEndTimes_.begin());
}

void GifAnimation::restart()
{
    reader_ = std::make_unique<zarn::image::GifFrameReader>(data_);
    canvas_.assign(rowBytes() * size_t(height_), 0);
    saved_.clear();
    pendingDisposal_ = GifDisposal::None;
    // Means that no frame is on the canvas yet; the first decodeNext raises it to 0.
    decodedFrame_ = -1;
}

bool GifAnimation::decodeNext()
{
    GifFrame frame;
    if (!reader_->next(frame))
        return false;
    ++framesDecoded_;
    const size_t stride = rowBytes();
    const auto& r = pendingRect_;
    // The previous frame's disposal is carried out now, before the new one is drawn, because it
    // had to stay visible until this point.
    if (pendingDisposal_ == GifDisposal::Background) {
        for (int y = r.y; y < r.y + r.height; ++y)
            std::memset(canvas_.data() + size_t(y) * stride + size_t(r.x) * 3, 0, size_t(r.width) * 3);
    } else if (pendingDisposal_ == GifDisposal::Previous && !saved_.empty()) {
        canvas_ = saved_;
    }
    // Saved before this frame is drawn, so that the next call can put the canvas back.
    if (frame.disposal == GifDisposal::Previous)
        saved_ = canvas_;
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* index = frame.indices.data() + size_t(y) * size_t(frame.width);
        uint8_t* out = canvas_.data() + size_t(frame.top + y) * stride + size_t(frame.left) * 3;
        for (int x = 0; x < frame.width; ++x, ++index, out += 3) {
            // A transparent index, or one beyond the palette, leaves the pixel below as it is.
            if (*index == frame.transparentIndex || *index >= frame.colours.size())
                continue;
            const zarn::image::GifColour& c = frame.colours[*index];
            out[0] = c.blue;
            out[1] = c.green;
            out[2] = c.red;
        }
    }
    pendingDisposal_ = frame.disposal;
    pendingRect_ = {frame.left, frame.top, frame.width, frame.height};
    ++decodedFrame_;
    return true;
}

zarn::raster::AggCanvas GifAnimation::frameBitmap(int n)
{
    if (!loaded_ || n < 0 || n >= frameCount())
        return {};
    try {
        // From frame 5 to 7 two frames are decoded; from 7 back to 3 the reader restarts and
        // decodes four. Asking again for the current frame, other than 0, just copies the canvas.
        if (n == 0 || !reader_ || n < decodedFrame_)
            restart();
        bool decoded = true;
        while (decoded && decodedFrame_ < n)
            decoded = decodeNext();
        // Data that ends before frame n is handled like a decoding error, through the same catch.
        if (!decoded)
            throw zarn::Exception(u"");
    } catch (const zarn::Exception&) {
        // The reader's place is lost with the frame: the next call starts over.
        reader_.reset();
        decodedFrame_ = n;
        return {};
    }
    // Black is the canvas's zeroed storage, so every byte is written once.
    zarn::raster::AggCanvas bitmap(width_, height_, zarn::Rgba{0, 0, 0, 255},
                                   zarn::raster::AggCanvas::Format::Bgr24);
    const size_t stride = rowBytes();
    // Copied row by row, as the bitmap's rows may lie further apart than the canvas's.
    for (int y = 0; y < height_; ++y)
        std::memcpy(bitmap.row(y), canvas_.data() + size_t(y) * stride, stride);
    return bitmap;
}
