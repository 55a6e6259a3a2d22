// Reads arbitrary bytes as a cache-data file of the screen library: either
// it is refused with a zarn::Exception or its display size is usable.

#include <cstdint>
#include <cstdlib>

#include "screens/library/ScreenLibraryCacheData.h"
#include "zarn/base/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto read = readScreenLibraryCacheDataFromBytes(data, size);
        if (!read || read->screen_size.width == 0 || read->screen_size.height == 0)
            std::abort();
    } catch (const zarn::Exception&) {
    }
    return 0;
}
