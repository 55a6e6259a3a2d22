// Takes arbitrary bytes as the text of the host's DeviceInfo message: the
// JSON is read, the layout is taken from it with its defaults, and every
// button's value is worked out for each of its positions. Only a
// breakpoint that is no whole unsigned 32-bit number may refuse it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "simulator/device/SimLayout.h"
#include "zarn/base/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarn::JsonObject description;
    if (!zarn::JsonValue::parseObject(std::string_view(reinterpret_cast<const char*>(data), size), description).ok())
        return 0;
    simulator::SimLayout layout;
    try {
        simulator::readSimLayout(description, layout);
    } catch (const zarn::narrow_cast_error&) {
        return 0;
    }
    for (simulator::SimLayoutButton& button : layout.buttons) {
        for (int press = 0; press < 4 && press <= button.stateCount; ++press) {
            static_cast<void>(simulator::buttonValue(button));
            simulator::applyButtonPress(button, true);
            simulator::applyButtonPress(button, false);
            if (button.isRotary() && button.state >= button.stateCount)
                fuzz::fail("a rotary switch stepped past its positions");
        }
    }
    return 0;
}
