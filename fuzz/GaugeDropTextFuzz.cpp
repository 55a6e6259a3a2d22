// Reads arbitrary text as a gauge kind dropped on a page: no input may crash
// the reader, and a kind it answers must come from a type of digits only.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <screens/pages/GaugeDropText.h>

#include "zarn/base/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zarn::String text = zarn::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto kind = GaugeDropText::gaugeKind(text);
    if (kind && !GaugeDropText::isGaugeDragText(text) && text.find(u"vs:create_gauge") == zarn::String::npos)
        __builtin_trap();
    return 0;
}
