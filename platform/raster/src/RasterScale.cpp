/*
 * Resamples a canvas to a given height, keeping its proportions, by averaging for each target
 * pixel the block of source pixels it covers.
 */
#include "platform/raster/RasterScale.h"

#include <algorithm>
#include <cstdint>

namespace zarn::raster {

AggCanvas scaledToHeight(const AggCanvas& source, int height)
{
    if (source.width() == 0 || source.height() == 0 || height < 1)
        return AggCanvas();
    // Rounds to nearest by adding half the divisor: 100 by 30 scaled to height 20 gives 2015 / 30
    // = 67. The product is 64-bit because it can pass int.
    const int64_t scaledWidth = (int64_t(source.width()) * height + source.height() / 2) / source.height();
    const int width = int(std::clamp<int64_t>(scaledWidth, 1, AggCanvas::kMaxPixels / height));
    AggCanvas target(width, height);
    uint8_t* out = target.pixels();
    for (int y = 0; y < height; ++y) {
        // Source rows [top, bottom) cover this row; at least one.
        const int top = int(int64_t(y) * source.height() / height);
        const int bottom = std::max(top + 1, int(int64_t(y + 1) * source.height() / height));
        for (int x = 0; x < width; ++x, out += AggCanvas::kBytesPerPixel) {
            const int left = int(int64_t(x) * source.width() / width);
            // When enlarging, the range can be empty: from width 2 to 5, x = 1 gives left 0 and
            // right 0, raised to 1.
            const int right = std::max(left + 1, int(int64_t(x + 1) * source.width() / width));
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx) {
                    const Rgba p = source.pixel(sx, sy);
                    sum[0] += p.red;
                    sum[1] += p.green;
                    sum[2] += p.blue;
                    sum[3] += p.alpha;
                }
            const uint32_t count = uint32_t(bottom - top) * uint32_t(right - left);
            // Adding half the count rounds the mean.
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t((sum[c] + count / 2) / count);
        }
    }
    return target;
}

} // namespace zarn::raster
