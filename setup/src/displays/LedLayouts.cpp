// The LED and shift-light layouts of the display models.
#include "setup/displays/DisplayTypeInfo.h"

#include <string>

#include "zarn/base/Format.h"

namespace {

zarn::String translated(const std::string& text)
{
    return zarn::translate(text.c_str()).str();
}

uint32_t opaqueRgb(uint8_t red, uint8_t green, uint8_t blue)
{
    // Red sits in the lowest byte and the top byte is always 255. Orange, 255, 127, 0, becomes
    // 0xFF007FFF.
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | 0xFF000000u;
}

// Colours 0-8 of every list; the partner list names colour 0 "Off".
void setColours(LEDLayout& leds, const char* offName, int count)
{
    struct Entry {
        const char* name;
        uint32_t colour;
    };
    // The position in this table becomes the stored colour index, so the order is fixed: setFixed
    // callers pass 1 for red, 3 for blue and 6 for yellow, and the channel colour positions 9 and
    // 10 name the last two rows. A count of 9 stops at White, 10 adds Channel and 11 is the most
    // the table holds.
    const Entry entries[] = {{offName, opaqueRgb(0, 0, 0)},         {"Red", opaqueRgb(255, 0, 0)},
                             {"Green", opaqueRgb(0, 255, 0)},       {"Blue", opaqueRgb(0, 0, 255)},
                             {"Orange", opaqueRgb(255, 127, 0)},    {"Magenta", opaqueRgb(255, 0, 255)},
                             {"Yellow", opaqueRgb(255, 255, 0)},    {"Cyan", opaqueRgb(0, 255, 255)},
                             {"White", opaqueRgb(255, 255, 255)},   {"Channel", opaqueRgb(0, 0, 0)},
                             {"Channel RGB111", opaqueRgb(0, 0, 0)}};
    // Lets a layout set its colours again, as setLedsTwb700E does, without doubling them.
    leds.colours.clear();
    for (int i = 0; i < count; ++i)
        leds.colours.push_back({uint32_t(i), translated(entries[i].name), entries[i].colour});
}

DisplayLED& addItem(LEDLayout& leds, const std::string& name, const std::string& description, uint16_t number = 0)
{
    DisplayLED item;
    // Taken before the item is added, so the index equals the position, which validateLeds insists
    // on.
    item.index = uint16_t(leds.leds.size());
    item.label = translated(name);
    item.driveReference = number;
    // An empty description gives an empty name without a translation lookup.
    item.name = description.empty() ? zarn::String() : translated(description);
    leds.leds.push_back(std::move(item));
    // Callers use this reference within the same statement, before another item can grow the list.
    return leds.leds.back();
}

// The colour is stored twice, as RGB and as an index into the colour list, and nothing here
// compares them. The caller must pass a matching pair, such as 255, 255, 0 with 6.
void setFixed(DisplayLED& item, uint8_t red, uint8_t green, uint8_t blue, uint16_t colourIndex)
{
    item.fixedColour = true;
    item.red = red;
    item.green = green;
    item.blue = blue;
    item.fixedColourIndex = colourIndex;
}

void addShiftLeds(LEDLayout& leds, int count, uint32_t flags = 0)
{
    // Labels count from 1 but item indexes from 0: in an empty layout S1 is item 0.
    for (int i = 1; i <= count; ++i)
        addItem(leds, "S" + std::to_string(i), "Shift LED " + std::to_string(i)).flags = flags;
}

// Both ends are included, so range(2, 10) gives nine entries. The counter is wider than the
// entries, so a last value of 255 still ends the loop.
std::vector<uint8_t> range(uint8_t first, uint8_t last)
{
    std::vector<uint8_t> list;
    for (unsigned i = first; i <= last; ++i)
        list.push_back(uint8_t(i));
    return list;
}

void addCommandItems(LEDLayout& leds)
{
    addItem(leds, "Flash All", "Flash All").flags = 2;
    addItem(leds, "All ON", "All On").flags = 2;
}

// Common start for several layouts: settings and colours, but no items yet. Each call makes a new
// object, so a caller may change it without touching the others.
std::shared_ptr<LEDLayout> vx35LedGauge()
{
    auto leds = std::make_shared<LEDLayout>();
    leds->layoutName = "VX35_LED_GAUGE";
    leds->ledGaugeType = 32;
    leds->rulesGaugeType = 41;
    leds->hasBrightness = true;
    leds->channelColourPosition = 9;
    leds->hasChannelColour = true;
    leds->secondChannelColourPosition = 10;
    leds->hasSecondChannelColour = true;
    leds->supportsLedRules = true;
    leds->flashRateVid = 1067; // VID_MILLISECS
    leds->flashRateDefault = 500;
    leds->flashReferenceBase = 1000;
    setColours(*leds, "OFF", 11);
    return leds;
}

} // namespace

void DisplayTypeInfo::setLedsTwb510()
{
    auto layout = std::make_shared<LEDLayout>();
    // With 0 here, setSupportedGaugeTypes adds only the rules gauge of this layout.
    layout->ledGaugeType = 0;
    layout->rulesGaugeType = 41;
    layout->hasBrightness = true;
    layout->channelColourPosition = 9;
    layout->hasChannelColour = true;
    layout->supportsLedRules = true;
    setColours(*layout, "OFF", 10);
    addShiftLeds(*layout, 15);
    // Left and right alternate behind the 15 shift LEDs: M1L is item 15, M1R 16 and M3R 20, the
    // last one in ruleLeds.
    for (int i = 1; i <= 3; ++i) {
        addItem(*layout, "M" + std::to_string(i) + "L", "Marshalling LED " + std::to_string(i) + " Left");
        addItem(*layout, "M" + std::to_string(i) + "R", "Marshalling LED " + std::to_string(i) + " Right");
    }
    layout->ruleLeds = range(0, 20);
    // The member is set only once the layout is complete.
    leds = std::move(layout);
}

void DisplayTypeInfo::setLedsVx643()
{
    auto layout = vx35LedGauge();
    addShiftLeds(*layout, 10);
    addCommandItems(*layout);
    // The two command items, 10 and 11, can be edited in the grid but not used in rules.
    layout->ruleLeds = range(0, 9);
    layout->gridLeds = range(0, 11);
    leds = std::move(layout);
}

void DisplayTypeInfo::setLedsTwb700E()
{
    auto layout = vx35LedGauge();
    setColours(*layout, "OFF", 11);
    addShiftLeds(*layout, 15);
    const struct {
        int number;
        uint8_t red, green, blue;
        uint16_t index;
    } sides[] = {{1, 255, 255, 0, 6}, {2, 255, 0, 0, 1}, {3, 0, 0, 255, 3}};
    // Adds pairs, so the left LEDs become items 15, 17 and 19 and the right ones 16, 18 and 20.
    for (const auto& side : sides) {
        const std::string n = std::to_string(side.number);
        setFixed(addItem(*layout, "L" + n, "Left LED " + n), side.red, side.green, side.blue, side.index);
        setFixed(addItem(*layout, "R" + n, "Right LED " + n), side.red, side.green, side.blue, side.index);
    }
    addItem(*layout, "Flash All", "Flash All").flags = 2;
    addItem(*layout, "All ON", "All ON").flags = 2;
    // Runs from left to right instead of by index: the left LEDs, the shift LEDs 0 to 14, then the
    // right LEDs. Adding items earlier in the layout would shift all these numbers.
    layout->ruleLeds = {15, 17, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20};
    layout->gridLeds = layout->ruleLeds;
    // The grid also shows the command items Flash All, 21, and All ON, 22.
    layout->gridLeds.push_back(21);
    layout->gridLeds.push_back(22);
    leds = std::move(layout);
}

void DisplayTypeInfo::setLedsTwb700()
{
    auto layout = vx35LedGauge();
    // Takes back the rule support that the common start switched on; with 0, no rules gauge is
    // added to the gauge list.
    layout->rulesGaugeType = 0;
    layout->supportsLedRules = false;
    layout->removedGaugeTypes = {41};
    layout->hasCanDrive = true;
    layout->defaultColourIndex = 10;
    addShiftLeds(*layout, 15, 1);
    setFixed(addItem(*layout, "M1", "Marshalling LED 1"), 255, 255, 0, 6);
    setFixed(addItem(*layout, "M2", "Marshalling LED 2"), 255, 0, 0, 1);
    setFixed(addItem(*layout, "M3", "Marshalling LED 3"), 0, 0, 255, 3);
    layout->ruleLeds = range(0, 14);
    layout->gridLeds = range(0, 17);
    // Each shift LED takes a block of four: item 2 gets 8 for driving and 11 for flashing. Item 14
    // ends at 59, so the three marshalling LEDs follow at 60, 61 and 62.
    for (uint16_t i = 0; i < 15; ++i) {
        layout->driveSignals[i] = {1040, uint16_t(4 * i), 3};
        layout->flashSignals[i] = {1040, uint16_t(4 * i + 3), 1};
    }
    for (uint16_t i = 15; i < 18; ++i)
        layout->driveSignals[i] = {1040, uint16_t(60 + i - 15), 1};
    layout->brightnessSignal = {1033, 48, 8};
    // Makes usesBrightnessChannel answer false for a model with this layout.
    layout->hasCanBrightness = true;
    leds = std::move(layout);
}

void DisplayTypeInfo::setLedsZcw43()
{
    auto layout = std::make_shared<LEDLayout>();
    layout->layoutName = "ZCWLED";
    layout->ledGaugeType = 32;
    layout->rulesGaugeType = 41;
    layout->hasBrightness = true;
    layout->channelColourPosition = 9;
    layout->hasChannelColour = true;
    layout->supportsLedRules = true;
    setColours(*layout, "OFF", 10);
    uint16_t number = 1;
    // Captures number by reference, so the drive references run on across the calls: L1 gets 1, C1
    // gets 3 and R2 gets 13. The alarm channel comes from the name, such as LED.C1.
    auto add = [&](const std::string& name, const std::string& description) {
        addItem(*layout, name, description, number++).alarmChannelName = "LED." + name;
    };
    add("L1", "Left LED 1");
    add("L2", "Left LED 2");
    for (int i = 1; i <= 9; ++i)
        add("C" + std::to_string(i), "Central LED " + std::to_string(i));
    add("R1", "Right LED 1");
    add("R2", "Right LED 2");
    layout->ruleLeds = range(0, 12);
    layout->gridLeds = range(0, 12);
    // Only the central LEDs C1 to C9, which follow L1 and L2, are shift lights.
    layout->shiftLights = range(2, 10);
    leds = std::move(layout);
}

void DisplayTypeInfo::setLedsHmr1()
{
    auto layout = std::make_shared<LEDLayout>();
    layout->layoutName = "HMR1LED";
    layout->ledGaugeType = 32;
    layout->hasBrightness = true;
    layout->channelColourPosition = 9;
    layout->hasChannelColour = true;
    setColours(*layout, "OFF", 10);
    uint16_t number = 1;
    // The drive references run from 1 to 8 while the item indexes run from 0 to 7.
    for (const char* name : {"1 - Top Left", "2", "3", "4 - Bottom Left", "5 - TopRight", "6", "7", "8 - Bottom Right"})
        addItem(*layout, name, "", number++);
    layout->gridLeds = range(0, 7);
    leds = std::move(layout);
}

void DisplayTypeInfo::setLedsOvkVx7()
{
    auto layout = std::make_shared<LEDLayout>();
    layout->layoutName = "MONOCHROMELED";
    layout->ledGaugeType = 33;
    layout->monochrome = true;
    // Nine colours leave out the channel rows, and this layout sets no channel colour position.
    setColours(*layout, "Off", 9);
    const std::pair<const char*, const char*> entries[] = {
        {"1 - Green", "Auto_Shift_Light_1"},  {"2 - Green", "Auto_Shift_Light_2"},
        {"3 - Yellow", "Auto_Shift_Light_3"}, {"4 - Yellow", "Auto_Shift_Light_4"},
        {"5 - Blue", "Auto_Shift_Light_5"},   {"6 - Blue", "Auto_Shift_Light_6"},
        {"7 - Blue", "Auto_Shift_Light_7"},   {"All Flash", "Auto_Shift_Light_Flash"},
        {"Left: Yellow", "Alarm LED Left"},   {"Right: Red", "Alarm LED Right"}};
    uint16_t number = 1;
    for (const auto& [name, channel] : entries)
        addItem(*layout, name, "", number++).alarmChannelName = channel;
    // Items 0 to 7, including All Flash, are grid items and shift lights; the alarm LEDs, 8 and 9,
    // are triggers instead.
    layout->gridLeds = range(0, 7);
    layout->shiftLights = range(0, 7);
    layout->triggerItems = {8, 9};
    layout->hasAlarmLeds = true;
    leds = std::move(layout);
}
