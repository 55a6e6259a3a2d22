#pragma once
// The LED and shift-light layout of a display model: its LEDs, the colours an
// LED may take, which LEDs take rules, sit in the grid, act as shift lights or
// triggers, what the user may change, and for CAN-driven LEDs the signals
// that drive them.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zarn/base/String.h"

// One LED of the bar, or a command entry beside the LEDs.
struct DisplayLED {
    // Position in the layout's LED list.
    uint16_t index = 0;
    // Short label ("S1", "1 - Green") shown in the LED column.
    zarn::String label;
    // The LED's automatic channel, which the layout fixes as its drive channel.
    std::string alarmChannelName;
    // Reference id of the drive channel on the LED gauge item; 0 means index + 1.
    uint16_t driveReference = 0;
    // Long name ("Shift LED 1"), the LED column's tooltip.
    zarn::String name;
    bool fixedColour = false;
    // The LED's own colour, meaningful while fixedColour is set.
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    uint16_t fixedColourIndex = 0;
    // Bit 0: a flash channel may be assigned (a CAN-driven shift LED);
    // 2: a command entry, not a physical LED.
    uint32_t flags = 0;

    // The drive channel's reference id on the LED gauge item.
    uint16_t driveReferenceId() const noexcept { return driveReference != 0 ? driveReference : uint16_t(index + 1); }
    bool takesFlashChannel() const noexcept { return (flags & 1u) != 0; }
};

struct LedColour {
    uint32_t index = 0;
    zarn::String name;
    // Red, green, blue, alpha from the least significant byte up.
    uint32_t colour = 0;
};

struct LedCanSignal {
    uint32_t canId = 0;
    uint16_t startBit = 0;
    uint8_t length = 0;

    friend bool operator==(const LedCanSignal&, const LedCanSignal&) = default;
};

struct LEDLayout {
    std::string layoutName;
    // Gauge kind of the LED gauge item, and of the LED rules' item (0: none).
    uint16_t ledGaugeType = 32;
    uint16_t rulesGaugeType = 0;
    std::set<uint16_t> removedGaugeTypes;
    // Shift lights only: the grid shows the LED and Limit columns.
    bool monochrome = false;
    bool hasBrightness = false;
    double minBrightness = 1.0;
    double maxBrightness = 7.0;
    // The VID under which an LED's colour value is stored.
    uint16_t colourVid = 1034; // VID_FILL_COLOUR
    uint32_t reserved = 0;
    // The colour an LED has before one is chosen; shift lights of this
    // colour are coloured by their position.
    int32_t offColour = 0;
    // The positions of the channel-driven colours in the colour list.
    uint32_t channelColourPosition = 0;
    bool hasChannelColour = false;
    uint32_t secondChannelColourPosition = 0;
    bool hasSecondChannelColour = false;
    bool supportsLedRules = false;
    // The display has the left and right alarm LEDs that logic channels switch.
    bool hasAlarmLeds = false;
    bool hasCanDrive = false;
    uint16_t defaultColourIndex = 0;
    // Non-zero: the LEDs' drive and flash channels cannot be edited.
    uint16_t locked = 0;
    // Non-zero: the LEDs' colours cannot be edited.
    uint16_t coloursLocked = 0;
    // The VID of the LED flash rate on the LED gauge item (0: none), and its default.
    uint16_t flashRateVid = 0;
    uint16_t flashRateDefault = 500;
    // Non-zero: LED i's flash channel is reference flashReferenceBase + i.
    uint16_t flashReferenceBase = 0;
    std::vector<DisplayLED> leds;
    std::vector<uint8_t> ruleLeds;
    // The LEDs of the grid, in order.
    std::vector<uint8_t> gridLeds;
    std::vector<uint8_t> shiftLights;
    std::vector<uint8_t> triggerItems;
    std::vector<LedColour> colours;
    std::map<uint16_t, LedCanSignal> driveSignals;
    std::map<uint16_t, LedCanSignal> flashSignals;
    LedCanSignal brightnessSignal;
    bool hasCanBrightness = false;
};

// The names the layout had before the LED models named it.
using LedDescription = LEDLayout;
using LedItem = DisplayLED;
