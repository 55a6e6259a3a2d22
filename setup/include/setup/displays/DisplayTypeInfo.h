#pragma once
// DisplayTypeInfo: what one display model offers (screen, memory, capability
// flags, inputs, LEDs, buttons, supported gauge and channel kinds). Every model
// starts from the defaults below; setType selects a model and fills in its
// values from the device model table and the per-model lists.

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "setup/displays/LEDLayout.h"
#include "setup/predefined/PredefinedChannels.h"
#include "setup/channels/ScaledAnalogue.h"
#include "zarn/base/String.h"

namespace zarn {
class JsonWriter;
}

struct DisplayTypeInfo {
    // The model code.
    std::string name = "UNKNOWN";
    zarn::String shortDescription;
    uint32_t width = 320;
    uint32_t height = 240;
    // One byte per model: the display draws anti-aliased (antiAliased()).
    uint8_t modelFlagA = 0;
    // The display smooths its pictures: the export dithers them to its
    // colour depth first.
    bool smoothsImages = false;
    uint32_t nSpeeds = 0;
    uint16_t nCAN = 1;
    uint32_t nScreens = 16;

    // Capability flags, in the order of the capability record.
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
    // The display sends a CAN status message on an identifier set per port.
    // No model has it yet; not part of the capability record.
    bool hasCanStatusTxId = false;
    bool hasUsbState = false;
    bool hasSDCardState = false;
    bool hasAudioControl = false;
    bool hasExportRawSetup = false;
    bool usesLegacySimulatorButtonMessages = false;
    bool hasCanTerminationResistor = true;
    bool hasCanRequest = true;
    bool hasCanTransmit = true;
    bool hasLatchableAlarms = false;
    bool hasCANFD = false;
    bool hasEditableScreenSelector = true;
    // The menu-control channel; not part of the capability record.
    bool hasMenuControl = false;
    // The Setup tab's list of monitored channels; every model keeps one.
    // Not part of the capability record.
    bool hasMonitoredChannels = true;
    // Not in the capability record: the display reports a PCB serial number (hasPcbSerial()).
    bool modelFlagB = false;

    bool antiAliased() const noexcept { return modelFlagA != 0; }
    bool hasPcbSerial() const noexcept { return modelFlagB; }

    uint32_t rawSetupTypeIndex = 0;
    bool hasCameraGauge = false;
    uint16_t cameraWidth = 0;
    uint16_t cameraHeight = 0;
    bool hasArcGauge = false;
    // The needle gauge draws with its second routine.
    bool needleDrawingMode = false;
    bool shapeDrawingMode = false;
    bool hasMenu = false;
    bool hasBitGauge = false;
    bool hasTextHistoryGauge = false;
    // Firmware uploads report the file's FIA checksum.
    bool hasFiaChecksum = false;
    bool hasGraphGauge = true;
    bool hasFilters = true;
    bool modelFlagD = true;
    bool hasIndexedColourTable = false;
    bool modelFlagE = false;

    // The 16-step analogue position table (raw points and their positions).
    std::span<const int16_t> analogueRawTable;
    std::span<const int16_t> analogueValueTable;

    uint32_t setupNameLength = 8;
    // Brightness input identifier; 0 when the model has none.
    uint16_t variableLEDBrightnessRID = 0;
    // The display type code; 0 until one is set.
    uint16_t type = 0;
    uint32_t frameCount = 2;
    // frameCount x width x height x 2; set by setType.
    uint32_t frameBytes = 0;
    uint32_t memoryLimitA = 2097152;
    uint32_t memoryLimitB = 25165824;

    // Gauge kinds in offer order, and the same for membership tests.
    std::vector<uint16_t> supportedGaugeTypes;
    std::set<uint16_t> supportedGaugeTypeSet;
    // Channel TIDs a setup may hold, and those the conversion-type selector offers.
    std::set<uint16_t> supportedSensorTypes;
    std::set<uint16_t> selectableSensorTypes;
    std::shared_ptr<const PredefinedChannels> predefinedChannels;
    std::vector<uint16_t> deviceStatusTypes{0, 1, 2};
    // Button codes and press kinds of the events tab, buttons of the trigger selector.
    std::set<uint8_t> eventButtons{1, 2, 4, 5};
    std::set<uint8_t> eventPressKinds{0, 1, 2};
    std::set<uint8_t> triggerButtons{1, 2, 4, 5};
    // The model codes under which units of this type identify themselves.
    std::vector<zarn::String> deviceModelCodes;
    std::vector<uint16_t> analogues;
    std::vector<ScaledAnalogue> scaledAnalogues;
    std::vector<ButtonInfo> buttons;
    std::vector<LowSideDriverInfo> lowSideDrivers;
    std::shared_ptr<const LEDLayout> leds;
    int32_t thermocoupleAnalogue = -1;
    int32_t batteryAnalogue = -1;
    int32_t internalTempAnalogue = -1;
    struct Scale {
        double factor = 0.06262;
        double offset = -20.51;
    } analogueScale;
    std::set<uint16_t> stopwatchTriggers;
    std::set<uint16_t> countdownTriggers;
    std::set<uint16_t> performanceTimerTriggers;
    bool hasPerScreenTimerTriggers = true;
    uint16_t defaultFilterType = 116;
    // Handed to the channel list's filter model.
    uint32_t channelListOption = 7;
    uint8_t modelFlagF = 0;

    DisplayTypeInfo();

    // Selects a model: back to the defaults first (also after type 0), then
    // the model table's row, the frame size, the lists and predefined names.
    // Throws zarn::Exception when the model's LED layout is inconsistent.
    void setType(uint16_t typeId);
    // Back to the default state.
    void reset();
    // The row of the type; a type without a row keeps the defaults.
    void applyModelTable(uint16_t typeId);
    void setMemoryLimits(uint32_t limit);
    // Throws zarn::Exception on the first inconsistency of the LED layout.
    void validateLeds() const;

    void setAnalogueCount(uint8_t count);
    void setSupportedChannelTypes();
    void setSupportedGaugeTypes();
    void setTimerTriggers();
    void addPredefinedChannels();

    bool supportsChannelType(uint16_t tid) const;
    bool supportsTimers() const;
    bool usesBrightnessChannel() const;
    // False for an empty name and without predefined channels.
    bool isPredefinedChannel(std::string_view channelName) const;

    // One capability record of the type as the writer's next value, from a
    // description made for it alone.
    static void writeCapabilities(zarn::JsonWriter& writer, uint16_t type);

    // Per-model list builders.
    void setButtonsResetSelect();
    void setButtonsFourButton();
    void setButtonsWheel();
    void setButtonsPartner();
    void setScaledAnaloguesZcw43();
    void setScaledAnaloguesTwb700();
    void setScaledAnaloguesTwb510();
    void setLowSideDriversVx643();
    void setLowSideDriversZcw43();
    void setLedsTwb510();
    void setLedsVx643();
    void setLedsTwb700E();
    void setLedsTwb700();
    void setLedsZcw43();
    void setLedsHmr1();
    void setLedsOvkVx7();
};
