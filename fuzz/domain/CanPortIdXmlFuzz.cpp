// Takes arbitrary bytes as a CAN port identifier's XML text, as automation
// clients hand it in: it reads as a port or as the cleared identifier and
// never throws, and its own description reads again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "zarn/domain/CanPortID.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zarn::CanPortID port =
        zarn::CanPortID::fromXmlText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (port.type < -1 || port.type > 14)
        fuzz::fail("a port type outside the table");
    const zarn::CanPortID written(port.name, port.type, port.dev);
    const zarn::CanPortID back = zarn::CanPortID::fromXmlText(written.description);
    if (back.type != port.type || back.dev != port.dev)
        fuzz::fail("a port's kind or number does not read back from its own description");
    return 0;
}
