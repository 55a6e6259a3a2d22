// Feeds arbitrary bytes to the os-release parser. Every value read must come
// from a line of the input, so none can be longer than the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zarn/os/SystemInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, value] : zarn::parseOsRelease(text))
        if (name.empty() || name.size() + value.size() >= size + 1)
            std::abort();
    return 0;
}
