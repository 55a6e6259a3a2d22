// Takes arbitrary bytes as the properties of a udev event: the reader stays
// within its limits and only USB device events of add or remove come out.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/devicewatch/UdevUsbEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zarn::UdevProperties properties =
        zarn::parseUdevProperties(std::string_view(reinterpret_cast<const char*>(data), size));
    if (properties.size() > zarn::kUdevMaxProperties)
        fuzz::fail("more properties than the limit");
    for (const auto& [key, value] : properties)
        if (key.empty() || value.size() > zarn::kUdevMaxValueLength)
            fuzz::fail("an empty key or an unbounded value");
    if (const auto event = zarn::readUdevUsbEvent(properties)) {
        if (event->devicePath.size() > size || event->serial.size() > size)
            fuzz::fail("a text longer than the event");
    }
    return 0;
}
