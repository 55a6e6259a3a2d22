// Decodes arbitrary bytes as a GIF file. A damaged or oversized file throws
// zarn::Exception; a decoded image must hold exactly its pixels and stay
// within the image limits.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/image/ImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::attempt<zarn::Exception>([&] {
        const zarn::image::RgbaImage image = zarn::image::readGif({data, size});
        if (!image.isValid() || image.bytes().size() != size_t(image.width()) * size_t(image.height()) * 4 ||
            int64_t(image.width()) * image.height() > zarn::image::kMaxImagePixels)
            fuzz::fail("gif reader returned an image that does not hold its pixels");
    });
    return 0;
}
