// Takes arbitrary bytes as a medium's run list: it is read whole or refused
// with zarn::Exception, never read past its end.

#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "devices/drivers/LogRunList.h"
#include "zarn/base/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::attempt<zarn::Exception>([&] {
        const auto runs = Display::decodeLogRunList(std::span<const uint8_t>(data, size));
        if (2 + runs.size() * Display::kLogRunSize > size)
            fuzz::fail("more runs than the bytes hold");
    });
    return 0;
}
