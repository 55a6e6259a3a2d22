// Reads arbitrary dragged texts as the page does when a drag ends on it; a
// kind read back must write the same text again.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screens/gauges/GaugeDropText.h"
#include "zarn/base/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zarn::String text = zarn::fromUtf8(bytes);
    if (const auto code = GaugeDropText::typeCode(text)) {
        if (GaugeDropText::typeCode(GaugeDropText::forKind(*code)) != code)
            std::abort();
    }
    return 0;
}
