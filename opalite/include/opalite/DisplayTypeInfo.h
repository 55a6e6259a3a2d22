#pragma once
// DisplayTypeInfo: what one display model offers (screen, memory, capability
// flags, inputs, LEDs, buttons, supported gauge and sensor kinds). Every model
// starts from the defaults below; setType selects a model and fills in its
// values from the device model table.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "zarn/base/String.h"

struct DisplayTypeInfo;

// The device model table: the per-model values, registered by the code that
// knows each display model. An id without an entry keeps the defaults.
class DisplayModelTable {
public:
    using Fill = std::function<void(DisplayTypeInfo&)>;
    static DisplayModelTable& instance();
    void registerModel(uint16_t typeId, Fill fill);
    void unregisterModel(uint16_t typeId);
    // False when the id has no entry.
    bool apply(DisplayTypeInfo& info, uint16_t typeId) const;

private:
    std::map<uint16_t, Fill> models_;
};

struct DisplayTypeInfo {
    int32_t width = 320;
    int32_t height = 240;
    bool modelFlag0 = false;
    int32_t nSpeeds = 0;
    uint16_t nCAN = 1;
    int32_t nScreens = 16;
    bool hasLogging = false;
    bool hasNoCANScreen = false;
    bool hasBrightnessInput = false;
    bool hasLapTime = false;
    bool hasCoDriver = false;
    bool hasEthernetStatusFlag = false;
    bool hasEthernet = false;
    bool hasTextMessage = false;
    bool hasPageSelectA2D = false;
    bool hasPageSelectLegacyCAN = false;
    bool hasButtonSourceCAN = false;
    bool hasUbloxGPS = false;
    bool may_support_vector_fonts = false;
    bool hasNightMode = false;
    bool hasOdometer = false;
    bool hasConfigurableEvents = true;
    bool hasGifSupport = false;
    bool hasGifRepeatCount = false;
    bool hasFileExplorerGauge = false;
    bool requiresBackgroundColour = false;
    bool hasDirectColourDriveOnTextGauges = false;
    bool hasObdiiMode = false;
    bool hasMotecCAN = false;
    bool hasCANAddressMask = false;
    bool hasUsbState = false;
    bool hasSDCardState = false;
    bool hasAudioControl = false;
    bool hasExportRawSetup = false;
    bool usesLegacySimulatorButtonMessages = false;
    bool hasCanTerminationResistor = true;
    bool hasCanRequest = true;
    bool modelFlag1 = true;
    bool hasLatchableAlarms = false;
    bool hasCANFD = false;
    bool hasEditableScreenSelector = true;
    bool modelFlag2 = false;
    int32_t rawSetupTypeIndex = 0;
    bool modelFlag3 = false;
    // Flags whose meaning is the model table's, in their stored order.
    std::array<bool, 11> modelFlags4{};
    std::array<bool, 3> modelFlags5{true, true, true};
    std::array<bool, 2> modelFlags6{};
    std::string name = "UNKNOWN";
    int32_t setupNameLength = 8;
    uint16_t variableLEDBrightnessRID = 0;
    uint16_t type = 0;
    int32_t frameFactor = 2;
    // frameFactor x height x width x 2; set by setType.
    uint32_t frameMemory = 0;
    uint32_t memorySize1 = 0x200000;
    uint32_t memorySize2 = 0x1800000;
    std::vector<uint16_t> supportedGaugeTypes;
    std::map<uint16_t, uint16_t> gaugeTypeMap;
    std::set<uint16_t> supportedSensorTypes;
    std::map<uint16_t, uint16_t> sensorTypeMap;
    std::shared_ptr<const void> modelData;
    std::vector<uint16_t> modelList{0, 1, 2};
    std::set<uint8_t> modelSet1{1, 2, 4, 5};
    std::set<uint8_t> modelSet2{0, 1, 2};
    std::set<uint8_t> modelSet3{1, 2, 4, 5};
    std::vector<zarn::String> displayNames;
    std::vector<uint16_t> analogues;
    std::vector<uint16_t> scaledAnalogues;
    std::vector<uint16_t> buttons;
    std::vector<uint16_t> lowSideDrivers;
    std::shared_ptr<const void> leds;
    int32_t thermocoupleAnalogue = -1;
    int32_t batteryAnalogue = -1;
    int32_t internalTempAnalogue = -1;
    double coefficient1 = 0.06262;
    double coefficient2 = -20.51;
    zarn::String shortDescription;
    std::map<uint16_t, uint16_t> modelMap1;
    std::map<uint16_t, uint16_t> modelMap2;
    std::map<uint16_t, uint16_t> modelMap3;
    bool modelFlag7 = true;
    int32_t modelNumber1 = 7;
    uint16_t modelNumber2 = 116;
    bool modelFlag8 = false;

    // Selects a model: back to the defaults first (also after type 0), then
    // the model table's values, the frame memory and the model's channels.
    void setType(uint16_t typeId);
    // Back to the default state.
    void reset();
    // False when the model table has no entry for the id.
    bool applyModelTable(uint16_t typeId);
    bool hasPerScreenTimerTriggers() const noexcept { return type != 8; }
};
