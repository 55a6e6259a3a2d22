/*
 * Finds the height at which a picture fits the requested box in proportion, without enlarging it:
 * 800 by 480 in 200 by 200 gives 120.
 */
#include <screens/library/ScreenLibraryThumbnails.h>

#include <algorithm>
#include <cstdint>

int fitThumbnailHeight(int requestedWidth, int requestedHeight, int pictureWidth, int pictureHeight)
{
    int r = requestedHeight;
    if (requestedWidth >= 0 && pictureWidth > 0) {
        const int64_t a = int64_t(requestedWidth) * pictureHeight / pictureWidth;
        if (!(requestedHeight >= 0 && requestedHeight < a))
            r = int(a);
    }
    // Without a usable request, such as 0 by 0, the picture keeps its full height.
    if (r <= 0)
        r = pictureHeight;
    return std::min(r, pictureHeight);
}
