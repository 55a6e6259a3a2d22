#pragma once
// The LED and shift-light layout of a display model: its LEDs, the colours an
// LED may take, which LEDs take rules, sit in the grid, act as shift lights or
// triggers, and for CAN-driven LEDs the signals that drive them.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zarn/base/String.h"

struct LedItem {
    uint16_t index = 0;
    zarn::String name;
    // Channel that drives the LED when the layout fixes it.
    std::string driveChannel;
    // 1-based in the layouts that number their LEDs, else 0.
    uint16_t number = 0;
    zarn::String description;
    bool fixedColour = false;
    uint8_t fixedRed = 0;
    uint8_t fixedGreen = 0;
    uint8_t fixedBlue = 0;
    uint8_t reserved8 = 255;
    uint16_t fixedColourIndex = 0;
    // 2: a command entry, not a physical LED; 1: a CAN-driven shift LED.
    uint32_t flags = 0;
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

struct LedDescription {
    std::string layoutName;
    uint16_t primaryLedGaugeType = 32;
    uint16_t secondaryLedGaugeType = 0;
    std::set<uint16_t> removedGaugeTypes;
    bool monochrome = false;
    bool hasBrightness = false;
    double minBrightness = 1.0;
    double maxBrightness = 7.0;
    uint16_t colourValueId = 1034; // VID_FILL_COLOUR
    uint32_t reserved = 0;
    uint32_t directDriveColour = 0;
    bool hasDirectDriveColour = false;
    uint32_t rgbDriveColour = 0;
    bool hasRgbDriveColour = false;
    bool supportsLedRules = false;
    // The display has the left and right alarm LEDs that logic channels switch.
    bool hasAlarmLeds = false;
    bool hasCanDrive = false;
    uint16_t defaultColourIndex = 0;
    uint16_t extraSettingId = 0;
    uint16_t extraSettingDefault = 500;
    uint16_t flashReferenceBase = 0;
    std::vector<LedItem> items;
    std::vector<uint8_t> ruleEditable;
    std::vector<uint8_t> gridEditable;
    std::vector<uint8_t> shiftLights;
    std::vector<uint8_t> triggerItems;
    std::vector<LedColour> colours;
    std::map<uint16_t, LedCanSignal> driveSignals;
    std::map<uint16_t, LedCanSignal> flashSignals;
    LedCanSignal brightnessSignal;
    bool hasCanBrightness = false;
};
