/*
 * Builds the description of one display model from its type number. setType starts from a clean
 * object, has the model table fill in sizes and feature flags, and then derives the channel types,
 * gauge types, timer triggers and predefined channels from those flags. The derivation steps read
 * type, the has flags and leds, so they must run after the table. The queries at the end read only
 * what these steps left behind, and validateLeds checks the index lists of an LED layout.
 */
#include "setup/displays/DisplayTypeInfo.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace {

// The common 16-step analogue position table: a flat step between each pair
// of raw points, the last step -1.
constexpr std::array<int16_t, 34> kAnalogueRaws{
    0,    359,  360,  970,  971,  1409, 1410, 1739, 1740, 1997, 1998, 2204, 2205, 2373, 2374, 2515, 2516,
    2635, 2636, 2738, 2739, 2828, 2829, 2906, 2907, 2975, 2976, 3037, 3038, 3092, 3093, 3142, 3165, 4095};
// Read by position together with kAnalogueRaws: entries 12 and 13 are raw 2205 and 2373, both with
// value 6, so that stretch is flat. Change both arrays together, or points and values no longer
// pair up.
constexpr std::array<int16_t, 34> kAnalogueValues{0, 0, 1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,
                                                  8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, -1, -1};

void insertAll(std::set<uint16_t>& set, std::initializer_list<uint16_t> values)
{
    // A set ignores duplicates, so the lists below may overlap, as 155 and 130 do for some types.
    set.insert(values.begin(), values.end());
}

// Behind the first anchor, or at the end when the anchor is absent.
void insertAfter(std::vector<uint16_t>& kinds, uint16_t anchor, uint16_t kind)
{
    auto it = std::find(kinds.begin(), kinds.end(), anchor);
    // A later call with the same anchor lands in front of the earlier one. With camera and GIF
    // support, 34 and then 35 go behind 9, which gives 9, 35, 34.
    kinds.insert(it == kinds.end() ? it : it + 1, kind);
}

// Throws at the first index that is not below itemCount. An empty list passes; with no items, any
// index fails.
void checkIndexes(const std::vector<uint8_t>& indexes, size_t itemCount, const char* message)
{
    for (uint8_t index : indexes)
        if (index >= itemCount)
            throw zarn::Exception(zarn::translate(message).arg(int64_t(index)));
}

} // namespace

DisplayTypeInfo::DisplayTypeInfo() : analogueRawTable(kAnalogueRaws), analogueValueTable(kAnalogueValues) {}

void DisplayTypeInfo::reset()
{
    // Always, also from type 0, so nothing set by hand or by an earlier
    // model survives.
    *this = DisplayTypeInfo();
}

void DisplayTypeInfo::setType(uint16_t typeId)
{
    // Must come before the assignment of type, which it would otherwise wipe.
    reset();
    type = typeId;
    applyModelTable(typeId);
    // Two bytes per pixel over all frames: one frame of 800 by 480 comes to 768000.
    frameBytes = frameCount * width * height * 2u;
    setSupportedChannelTypes();
    setSupportedGaugeTypes();
    setTimerTriggers();
    addPredefinedChannels();
    if (deviceModelCodes.empty())
        deviceModelCodes.push_back(zarn::fromUtf8(name));
}

// Throws on the first inconsistency and changes nothing. A model without LEDs passes.
void DisplayTypeInfo::validateLeds() const
{
    if (!leds)
        return;
    const auto& items = leds->leds;
    uint16_t position = 0;
    for (const DisplayLED& item : items) {
        // The index lists below are compared only with the item count, which is enough only if
        // each item's index is also its position.
        if (item.index != position)
            throw zarn::Exception(zarn::translate("LED item at position %0 has index %1")
                                      .arg(int64_t(position))
                                      .arg(int64_t(item.index)));
        ++position;
    }
    checkIndexes(leds->gridLeds, items.size(), "LED grid editable index out of range %0");
    checkIndexes(leds->ruleLeds, items.size(), "LED rule editable index out of range %0");
    checkIndexes(leds->shiftLights, items.size(), "LED shift light index out of range %0");
    checkIndexes(leds->triggerItems, items.size(), "LED trigger index out of range %0");
}

// Numbers the inputs from 0, so a count of 4 gives 0, 1, 2, 3 and a count of 0 leaves the list
// empty.
void DisplayTypeInfo::setAnalogueCount(uint8_t count)
{
    analogues.clear();
    analogues.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        analogues.push_back(i);
}

void DisplayTypeInfo::setSupportedChannelTypes()
{
    // Emptied so that the test further down can tell whether a branch chose its own selection.
    // supportedSensorTypes is not emptied, so what it holds on entry stays.
    selectableSensorTypes.clear();
    // Types 7 and 22 have closed lists: apart from hasIndexedColourTable, the feature flags add
    // nothing to them.
    if (type == 7) {
        defaultFilterType = 117;
        insertAll(supportedSensorTypes,
                  {101, 126, 120, 242, 117, 227, 217, 156, 125, 131, 121, 196, 213, 192, 123});
    } else if (type == 22) {
        defaultFilterType = 117;
        insertAll(supportedSensorTypes, {252, 101, 126, 120, 242, 117, 227, 125, 131, 121, 192, 123});
    } else {
        defaultFilterType = 116;
        insertAll(supportedSensorTypes, {252, 101, 120, 102, 185, 242, 115, 114, 117, 118, 197, 116, 227, 217,
                                         156, 260, 130, 131, 121, 268, 196, 213, 195, 237, 292, 192, 123, 155});
        if (hasTextMessage)
            supportedSensorTypes.insert(204);
        if (hasMenu)
            supportedSensorTypes.insert(218);
        // Type 8 gets the co-driver types whatever hasCoDriver says, and hasAudioControl has no
        // effect on it.
        if (type == 8) {
            insertAll(supportedSensorTypes,
                      {155, 154, 158, 234, 160, 157, 153, 126, 125, 165, 121, 132, 182, 166, 186, 180, 212, 207});
            // Narrower than the supported set. Left empty, it would be replaced by the whole set
            // below.
            selectableSensorTypes = {252, 101, 120, 102, 115, 114, 117, 118, 197, 116, 227, 130};
        } else {
            if (hasCoDriver)
                insertAll(supportedSensorTypes, {160, 155, 154, 158, 157, 153});
            insertAll(supportedSensorTypes, {207, 130, 126, 125, 165, 121, 132, 182, 166, 186, 180, 234, 212});
            if (hasAudioControl)
                supportedSensorTypes.insert(262);
        }
    }
    if (selectableSensorTypes.empty())
        selectableSensorTypes = supportedSensorTypes;
    // After the copy, so the conversion-type selector never offers it.
    if (hasIndexedColourTable)
        supportedSensorTypes.insert(295);
}

void DisplayTypeInfo::setSupportedGaugeTypes()
{
    static constexpr uint16_t kBase[] = {5, 6, 7, 28, 9, 12, 13, 4, 3, 2, 1, 14, 8, 15, 11, 16, 10, 38};
    // The order of this vector is kept, and the base types go in front of whatever it already
    // holds. They must be in before the insertAfter calls, which look for 15, 28 and 9 here.
    supportedGaugeTypes.insert(supportedGaugeTypes.begin(), std::begin(kBase), std::end(kBase));
    if (hasGraphGauge)
        insertAfter(supportedGaugeTypes, 15, 23);
    if (hasArcGauge)
        insertAfter(supportedGaugeTypes, 28, 42);
    if (hasBitGauge)
        supportedGaugeTypes.push_back(39);
    if (hasTextHistoryGauge)
        supportedGaugeTypes.push_back(20);
    if (hasMenu)
        supportedGaugeTypes.push_back(31);
    if (hasTextMessage)
        supportedGaugeTypes.push_back(25);
    if (hasCameraGauge)
        insertAfter(supportedGaugeTypes, 9, 34);
    if (hasGifSupport)
        insertAfter(supportedGaugeTypes, 9, 35);
    // Has to follow the menu step: 31 is present only if that step added it, and otherwise 40 goes
    // to the end.
    if (hasFileExplorerGauge)
        insertAfter(supportedGaugeTypes, 31, 40);
    if (leds) {
        // A gauge type of 0 in the layout means that it brings no such gauge.
        if (leds->ledGaugeType != 0)
            supportedGaugeTypes.push_back(leds->ledGaugeType);
        if (leds->rulesGaugeType != 0)
            supportedGaugeTypes.push_back(leds->rulesGaugeType);
    }
    if (hasLogging)
        supportedGaugeTypes.push_back(21);
    // Filled last, so that the set matches the finished vector.
    supportedGaugeTypeSet.insert(supportedGaugeTypes.begin(), supportedGaugeTypes.end());
}

void DisplayTypeInfo::setTimerTriggers()
{
    performanceTimerTriggers.insert(2);
    insertAll(stopwatchTriggers, {0, 1, 2, 17, 19});
    // Type 8 lacks the countdown triggers 3 and 4 and has no triggers per screen.
    if (type == 8) {
        insertAll(countdownTriggers, {0, 1, 2, 17});
        hasPerScreenTimerTriggers = false;
    } else {
        insertAll(countdownTriggers, {0, 1, 2, 17, 3, 4});
        hasPerScreenTimerTriggers = true;
    }
}

void DisplayTypeInfo::addPredefinedChannels()
{
    // Reads type, so it must be set by now. Copies of this object share the one constant instance.
    predefinedChannels = std::make_shared<const PredefinedChannels>(type);
}

bool DisplayTypeInfo::supportsChannelType(uint16_t tid) const
{
    return supportedSensorTypes.contains(tid);
}

bool DisplayTypeInfo::supportsTimers() const
{
    // Any one of the three is enough. The list for type 7 has 217 and 156, while the list for type
    // 22 has none of them.
    return supportsChannelType(217) || supportsChannelType(156) || supportsChannelType(260);
}

bool DisplayTypeInfo::usesBrightnessChannel() const
{
    // An ID of 0 stands for no brightness channel. Even with an ID, a layout with
    // hasCanBrightness, such as the one from setLedsTwb700, makes the answer false.
    if (variableLEDBrightnessRID == 0)
        return false;
    return !leds || !leds->hasCanBrightness;
}

bool DisplayTypeInfo::isPredefinedChannel(std::string_view channelName) const
{
    // Without a predefined channel table, no name counts as predefined.
    return predefinedChannels && predefinedChannels->contains(channelName);
}
