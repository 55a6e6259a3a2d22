// Walks arbitrary bytes as a GIF animation, frame by frame, and plays them as
// the animation gauge does from its stored data. A damaged file throws
// zarn::Exception from the reader or gives the player no frames; every frame
// must stay on the logical screen and hold exactly its indices, and every
// composed frame must have the screen's size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <screens/pictures/GifAnimation.h>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/image/GifFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::attempt<zarn::Exception>([&] {
        zarn::image::GifFrameReader reader({data, size});
        zarn::image::GifFrame frame;
        for (int count = 0; reader.next(frame) && count < 64; ++count) {
            if (frame.left < 0 || frame.top < 0 || frame.left + frame.width > reader.width() ||
                frame.top + frame.height > reader.height() ||
                frame.indices.size() != size_t(frame.width) * size_t(frame.height))
                fuzz::fail("gif frame reader returned a frame off the screen or not holding its indices");
        }
    });
    GifAnimation animation;
    if (!animation.load(std::vector<uint8_t>(data, data + size)))
        return 0;
    const int frames = std::min(animation.frameCount(), 16);
    for (int n : {frames - 1, 0, frames / 2}) {
        if (n < 0)
            continue;
        const auto bitmap = animation.frameBitmap(n);
        if (!bitmap.isEmpty() && (bitmap.width() != animation.width() || bitmap.height() != animation.height()))
            fuzz::fail("gif animation composed a frame of another size than its screen");
    }
    if (animation.frameAt(uint32_t(size) * 37) >= std::max(animation.frameCount(), 1))
        fuzz::fail("gif animation chose a frame it does not have");
    return 0;
}
