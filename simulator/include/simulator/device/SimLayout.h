#pragma once
// The simulated display's inputs as the host's device description gives
// them: its buttons (push buttons and rotary switches), analog inputs and
// beacons, and the value a button reports in each of its positions.

#include <cstdint>
#include <string>
#include <vector>

#include "zarn/markup/JsonValue.h"

namespace simulator {

inline constexpr uint16_t kNoAnalogId = 65535;
// Input codes of message 9.
inline constexpr uint32_t kButtonInputCode = 20001;
inline constexpr uint32_t kAnalogInputCodeBase = 9000;
inline constexpr uint16_t kAnalogIdLimit = 499;

struct SimLayoutButton {
    std::string name; // UTF-8
    uint32_t x = 0, y = 0, w = 0, h = 0;
    uint16_t analogId = kNoAnalogId;
    // 2 or fewer: a push button; 3 or more: a rotary switch.
    uint16_t stateCount = 2;
    uint16_t state = 0;
    std::vector<double> breakpoints;

    bool isRotary() const noexcept { return stateCount >= 3; }
    // Analog identifiers 1000 to 1999 are also sent as their own input code.
    bool sendsAnalogCode() const noexcept { return analogId >= 1000 && analogId <= 1999; }
};

struct SimAnalogInput {
    std::string name;
    uint16_t id = kNoAnalogId;
};

struct SimBeacon {
    std::string name;
    uint32_t messageId = kNoAnalogId;
};

struct SimLayout {
    std::vector<SimLayoutButton> buttons;
    std::vector<SimAnalogInput> analogs;
    std::vector<SimBeacon> beacons;

    bool hasAnalogId(uint16_t id) const;
};

// Appends what the description's "layout" member gives, with the defaults
// for what it leaves out. A rotary breakpoint that is no whole unsigned
// 32-bit number throws zarn::narrow_cast_error.
void readSimLayout(const zarn::JsonObject& description, SimLayout& layout);

// A press or release: push buttons follow the button; a rotary switch steps
// on a press, wrapping at its state count, and ignores the release.
void applyButtonPress(SimLayoutButton& button, bool pressed);
// What the button reports now: its state, or for a rotary switch with
// breakpoints the breakpoint rule's value, truncated to 16 bits.
uint16_t buttonValue(const SimLayoutButton& button);

} // namespace simulator
