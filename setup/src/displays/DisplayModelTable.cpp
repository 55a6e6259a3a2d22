// The device model table: one row per display type code, applied on top of
// the defaults by DisplayTypeInfo::setType.
#include "setup/displays/DisplayTypeInfo.h"

#include <array>
#include <initializer_list>

#include "zarn/base/Format.h"

namespace {

constexpr uint32_t kMiB = 1048576;

// PQT4's own raw points; its positions are the common ones.
constexpr std::array<int16_t, 34> kPqt4AnalogueRaws{
    0,    234,  235,  653,  654,  969,  970,  1217, 1218, 1418, 1419, 1583, 1584, 1721, 1722, 1838, 1839,
    1940, 1941, 2029, 2030, 2200, 4096, 4096, 2907, 2975, 2976, 3037, 3038, 3092, 3093, 3142, 3165, 4095};

void setCodes(DisplayTypeInfo& info, std::initializer_list<const char16_t*> codes)
{
    info.deviceModelCodes.assign(codes.begin(), codes.end());
}

void appendCodes(DisplayTypeInfo& info, std::initializer_list<const char16_t*> codes)
{
    info.deviceModelCodes.insert(info.deviceModelCodes.end(), codes.begin(), codes.end());
}

void setGeneral(DisplayTypeInfo& info, const char* name, const char* shortDescription)
{
    info.name = name;
    if (shortDescription)
        info.shortDescription = zarn::translate(shortDescription).str();
}

void setSize(DisplayTypeInfo& info, uint32_t width, uint32_t height)
{
    info.width = width;
    info.height = height;
}

// Rows 14 and 15 build on this one.
void applyVx32(DisplayTypeInfo& info)
{
    setGeneral(info, "VX32", "Driver / Co-Driver Display");
    setSize(info, 800, 480);
    info.nCAN = 2;
    info.nScreens = 100;
    info.hasLapTime = true;
    info.hasCoDriver = true;
    info.hasTextMessage = true;
    info.hasPageSelectA2D = true;
    info.hasPageSelectLegacyCAN = true;
    info.hasButtonSourceCAN = true;
    info.may_support_vector_fonts = true;
    info.hasOdometer = true;
    info.hasGifSupport = true;
    info.hasDirectColourDriveOnTextGauges = true;
    info.hasCameraGauge = true;
    info.hasMenu = true;
    info.hasBitGauge = true;
    info.cameraWidth = 720;
    info.cameraHeight = 576;
    info.frameCount = 4;
    info.memoryLimitB = 64 * kMiB;
    info.setButtonsFourButton();
}

// The Display Module family shares its size and screen count.
void setDisplayModule(DisplayTypeInfo& info, const char* name)
{
    setGeneral(info, name, "Display Module");
    setSize(info, 480, 272);
    info.nScreens = 100;
    info.modelFlagA = 1;
    info.hasNoCANScreen = true;
    info.hasBrightnessInput = true;
}

void setTwb700Common(DisplayTypeInfo& info, const char* name)
{
    setGeneral(info, name, "Display Module");
    setSize(info, 800, 480);
    info.nSpeeds = 0;
    info.nCAN = 2;
    info.nScreens = 100;
    info.hasNoCANScreen = true;
    info.hasBrightnessInput = true;
    info.may_support_vector_fonts = true;
    info.hasCANFD = true;
    info.modelFlagB = true;
    info.hasArcGauge = true;
    info.needleDrawingMode = true;
    info.shapeDrawingMode = true;
    info.hasBitGauge = true;
    info.hasIndexedColourTable = true;
    info.hasCanTerminationResistor = false;
    info.hasCanRequest = false;
    info.variableLEDBrightnessRID = 2;
    info.channelListOption = 6;
    info.setAnalogueCount(25);
    info.setScaledAnaloguesTwb700();
}

} // namespace

void DisplayTypeInfo::setMemoryLimits(uint32_t limit)
{
    memoryLimitA = limit;
    memoryLimitB = limit;
    frameCount = limit / (width * height * 4);
}

void DisplayTypeInfo::applyModelTable(uint16_t typeId)
{
    switch (typeId) {
    case 1:
        setGeneral(*this, "VX24", "Driver / Co-Driver Display");
        setSize(*this, 640, 480);
        nSpeeds = 4;
        hasLapTime = hasCoDriver = hasTextMessage = hasOdometer = hasMenu = hasBitGauge = true;
        setAnalogueCount(8);
        setButtonsResetSelect();
        break;
    case 2:
        setGeneral(*this, "VX25", "Driver / Co-Driver Display");
        setSize(*this, 320, 240);
        nSpeeds = 4;
        hasLapTime = hasCoDriver = hasTextMessage = hasPageSelectA2D = hasPageSelectLegacyCAN = true;
        hasButtonSourceCAN = hasOdometer = hasMenu = hasBitGauge = true;
        setAnalogueCount(8);
        setButtonsFourButton();
        break;
    case 3:
        setGeneral(*this, "PQT4", "Driver Dash Display");
        setSize(*this, 480, 272);
        nSpeeds = 2;
        nScreens = 100;
        modelFlagA = 1;
        hasLogging = hasBrightnessInput = hasLapTime = hasCoDriver = hasTextMessage = true;
        hasOdometer = hasArcGauge = hasMenu = hasBitGauge = true;
        analogueRawTable = kPqt4AnalogueRaws;
        setAnalogueCount(8);
        appendCodes(*this, {u"PQT4", u"PQT4v3"});
        break;
    case 4:
        setGeneral(*this, "VX34", "Driver / Co-Driver Display");
        setSize(*this, 800, 480);
        nSpeeds = 4;
        nCAN = 2;
        nScreens = 100;
        hasLogging = hasCoDriver = hasEthernetStatusFlag = hasTextMessage = hasPageSelectA2D = true;
        hasPageSelectLegacyCAN = hasButtonSourceCAN = may_support_vector_fonts = hasOdometer = true;
        hasGifSupport = hasDirectColourDriveOnTextGauges = hasMenu = hasBitGauge = true;
        frameCount = 4;
        memoryLimitB = 64 * kMiB;
        thermocoupleAnalogue = 12;
        batteryAnalogue = 14;
        internalTempAnalogue = 13;
        setAnalogueCount(16);
        setButtonsFourButton();
        break;
    case 5:
        setGeneral(*this, "VX35", "Driver / Co-Driver Display");
        setSize(*this, 640, 480);
        nSpeeds = 4;
        nScreens = 24;
        hasLogging = hasLapTime = hasCoDriver = hasTextMessage = hasPageSelectLegacyCAN = true;
        hasButtonSourceCAN = hasOdometer = hasMenu = hasBitGauge = true;
        thermocoupleAnalogue = 12;
        batteryAnalogue = 14;
        internalTempAnalogue = 13;
        setAnalogueCount(16);
        setButtonsFourButton();
        break;
    case 6:
        setDisplayModule(*this, "TWB8");
        nSpeeds = 2;
        hasMenu = hasBitGauge = true;
        hasConfigurableEvents = hasCanTerminationResistor = hasCanRequest = false;
        modelFlagF = 1;
        break;
    case 7:
        setDisplayModule(*this, "TWB8D");
        hasFiaChecksum = true;
        hasConfigurableEvents = hasCanTerminationResistor = hasCanRequest = false;
        channelListOption = 6;
        modelFlagF = 1;
        appendCodes(*this, {u"TWB8D"});
        break;
    case 8:
        setGeneral(*this, "OVK VX7", "Dash Display");
        setSize(*this, 800, 480);
        nCAN = 2;
        nScreens = 6;
        modelFlagA = 1;
        smoothsImages = true;
        hasLogging = hasLapTime = hasUbloxGPS = hasNightMode = hasOdometer = hasObdiiMode = true;
        hasMotecCAN = hasCANAddressMask = usesLegacySimulatorButtonMessages = hasArcGauge = true;
        hasConfigurableEvents = hasEditableScreenSelector = false;
        eventButtons = {1, 2, 4, 5};
        eventPressKinds = {0, 1, 2, 4};
        triggerButtons = {1};
        setButtonsPartner();
        setLedsOvkVx7();
        appendCodes(*this, {u"OVK_VX"});
        break;
    case 9:
        applyVx32(*this);
        break;
    case 10:
        setGeneral(*this, "QD10", "Driver Display Logger");
        setSize(*this, 640, 480);
        hasLapTime = hasTextMessage = hasOdometer = hasMenu = hasBitGauge = true;
        setButtonsFourButton();
        break;
    case 11:
        setGeneral(*this, "VX23", "Dash Display");
        setSize(*this, 640, 480);
        hasTextMessage = hasOdometer = hasMenu = hasBitGauge = true;
        break;
    case 12:
        setGeneral(*this, "HMR1", "Driver Display");
        setSize(*this, 480, 320);
        nScreens = 100;
        modelFlagA = 1;
        hasBrightnessInput = hasExportRawSetup = hasMenu = hasBitGauge = true;
        rawSetupTypeIndex = 1;
        memoryLimitA = kMiB;
        setLedsHmr1();
        setCodes(*this, {u"HMR1"});
        break;
    case 13:
        setDisplayModule(*this, "TWB8E");
        hasCoDriver = true;
        hasCanTerminationResistor = hasCanRequest = false;
        channelListOption = 6;
        appendCodes(*this, {u"TWB8E"});
        break;
    case 14:
        // The VX32 row including its LED check, then the row's own values.
        applyModelTable(9);
        setGeneral(*this, "Pellam VX1", "Dash Display");
        setSize(*this, 800, 480);
        hasLogging = true;
        appendCodes(*this, {u"VX1"});
        break;
    case 15:
        applyModelTable(9);
        setGeneral(*this, "HKMR1", "Driver / Co-Driver Display");
        hasBrightnessInput = hasExportRawSetup = true;
        rawSetupTypeIndex = 1;
        setCodes(*this, {u"HKMR1"});
        break;
    case 16:
        setGeneral(*this, "HMR2", "Driver Display");
        setSize(*this, 480, 320);
        nScreens = 100;
        modelFlagA = 1;
        hasBrightnessInput = hasDirectColourDriveOnTextGauges = hasExportRawSetup = hasMenu = hasBitGauge = true;
        rawSetupTypeIndex = 1;
        memoryLimitA = kMiB;
        setCodes(*this, {u"HMR2"});
        break;
    case 17:
        setGeneral(*this, "HKMR4", "Driver / Co-Driver Display");
        setSize(*this, 1280, 720);
        nCAN = 2;
        nScreens = 100;
        hasBrightnessInput = hasLapTime = hasCoDriver = hasTextMessage = hasButtonSourceCAN = true;
        may_support_vector_fonts = hasOdometer = hasGifSupport = hasGifRepeatCount = true;
        hasFileExplorerGauge = hasDirectColourDriveOnTextGauges = hasUsbState = hasSDCardState = true;
        hasAudioControl = hasArcGauge = needleDrawingMode = shapeDrawingMode = hasMenu = hasBitGauge = true;
        frameCount = 16;
        memoryLimitA = 32 * kMiB;
        memoryLimitB = 128 * kMiB;
        internalTempAnalogue = 1;
        analogueScale = {1.0, 0.0};
        analogues = {1};
        deviceStatusTypes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        setCodes(*this, {u"HKMR4"});
        break;
    case 18:
    case 19:
        setGeneral(*this, typeId == 18 ? "PQT35" : "PQT35_L",
                   typeId == 18 ? "Compact Display" : "Compact Display (Landscape)");
        setSize(*this, typeId == 18 ? 320 : 480, typeId == 18 ? 480 : 320);
        nScreens = 100;
        modelFlagA = 1;
        // The portrait model only.
        smoothsImages = typeId == 18;
        hasBrightnessInput = hasMenu = hasBitGauge = true;
        memoryLimitA = kMiB;
        break;
    case 20:
        setGeneral(*this, "ZCW-43", "Zarn/Casmir Wheel");
        setSize(*this, 800, 480);
        nSpeeds = 0;
        nCAN = 1;
        nScreens = 100;
        modelFlagA = 1;
        smoothsImages = true;
        hasLogging = hasBrightnessInput = hasLapTime = hasCoDriver = hasTextMessage = hasOdometer = true;
        hasLatchableAlarms = hasArcGauge = hasMenu = hasBitGauge = true;
        setAnalogueCount(8);
        setScaledAnaloguesZcw43();
        setButtonsWheel();
        setLedsZcw43();
        setLowSideDriversZcw43();
        setCodes(*this, {u"WHEEL", u"ZCW-43"});
        break;
    case 21:
        setGeneral(*this, "VX6-43", "Dash Display");
        setSize(*this, 800, 480);
        nSpeeds = 4;
        nCAN = 2;
        nScreens = 100;
        hasLogging = hasBrightnessInput = hasLapTime = hasCoDriver = hasEthernet = hasTextMessage = true;
        hasOdometer = hasGifSupport = hasGifRepeatCount = hasCANFD = modelFlagB = hasArcGauge = true;
        hasMenu = hasBitGauge = true;
        variableLEDBrightnessRID = 2;
        setAnalogueCount(14);
        setLedsVx643();
        setLowSideDriversVx643();
        setCodes(*this, {u"VX6-43"});
        setMemoryLimits(512 * kMiB);
        break;
    case 22:
        setTwb700Common(*this, "TWB-700");
        hasFiaChecksum = true;
        modelFlagE = true;
        hasConfigurableEvents = hasCanTransmit = hasGraphGauge = hasFilters = modelFlagD = false;
        setLedsTwb700();
        setCodes(*this, {u"TWB700"});
        setMemoryLimits(512 * kMiB);
        break;
    case 23:
        setTwb700Common(*this, "TWB-700E");
        hasCoDriver = hasEthernet = hasOdometer = hasGifSupport = hasGifRepeatCount = hasMenu = true;
        setLedsTwb700E();
        setCodes(*this, {u"TWB700E"});
        setMemoryLimits(512 * kMiB);
        break;
    case 24:
        setGeneral(*this, "TWB-510", "Display Module");
        setSize(*this, 1920, 720);
        nSpeeds = 0;
        nCAN = 2;
        nScreens = 100;
        hasNoCANScreen = hasBrightnessInput = hasLapTime = hasCoDriver = hasEthernet = true;
        hasButtonSourceCAN = may_support_vector_fonts = hasOdometer = hasGifSupport = hasGifRepeatCount = true;
        hasDirectColourDriveOnTextGauges = hasSDCardState = hasCANFD = modelFlagB = hasCameraGauge = true;
        hasArcGauge = needleDrawingMode = shapeDrawingMode = hasMenu = hasBitGauge = true;
        hasCanTerminationResistor = hasCanRequest = false;
        cameraWidth = 1280;
        cameraHeight = 720;
        internalTempAnalogue = 1;
        variableLEDBrightnessRID = 2;
        channelListOption = 6;
        setAnalogueCount(18);
        setScaledAnaloguesTwb510();
        setLedsTwb510();
        setCodes(*this, {u"TWB510"});
        setMemoryLimits(2048 * kMiB);
        break;
    case 65535:
        name = "TEST";
        setSize(*this, 800, 480);
        nCAN = 2;
        nScreens = 2;
        hasMenu = hasBitGauge = true;
        break;
    default:
        break;
    }
    validateLeds();
}
