// The capability record: what a display type's description knows, as JSON
// for tools outside the program. Key names, order and omissions are fixed.
#include "setup/channels/ChannelSensorType.h"
#include "setup/channels/ChannelTypeInfo.h"
#include "setup/displays/DisplayTypeInfo.h"
#include "setup/displays/GaugeTypeNames.h"

#include "zarn/markup/JsonWriter.h"
#include "zarn/text/ColourText.h"

namespace {

void putIndexList(zarn::JsonWriter& w, std::string_view key, const std::vector<uint8_t>& list)
{
    w.beginArray(key);
    for (uint8_t value : list) {
        w.putSeparator();
        w.putInt(value);
    }
    w.endArray();
}

void putDoubles(zarn::JsonWriter& w, std::string_view key, const std::vector<double>& list)
{
    w.beginArray(key);
    for (double value : list) {
        w.putSeparator();
        w.putDouble(value);
    }
    w.endArray();
}

std::string colourText(uint32_t colour)
{
    const zarn::Rgba rgba{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
    zarn::String text;
    zarn::rgbaToHexText(rgba, text);
    return zarn::toUtf8(text);
}

void putLeds(zarn::JsonWriter& w, const LEDLayout& leds)
{
    w.beginObject("leds");
    w.putBool("has_direct_drive_colour", leds.hasChannelColour);
    w.putUInt("direct_drive_colour", leds.channelColourPosition);
    w.putBool("supports_led_rules", leds.supportsLedRules);
    w.beginArray("items");
    for (const DisplayLED& item : leds.leds) {
        w.beginObject();
        w.putStringValue("name", item.label);
        w.putInt("index", item.index);
        w.putStringValue("description", item.name);
        w.endObject();
    }
    w.endArray();
    putIndexList(w, "grid_editable", leds.gridLeds);
    putIndexList(w, "shift_lights", leds.shiftLights);
    putIndexList(w, "trigger_items", leds.triggerItems);
    w.beginArray("colours");
    for (const LedColour& colour : leds.colours) {
        w.beginObject();
        w.putStringValue("name", colour.name);
        w.putString("colour", colourText(colour.colour));
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

} // namespace

void DisplayTypeInfo::writeCapabilities(zarn::JsonWriter& w, uint16_t typeId)
{
    DisplayTypeInfo info;
    info.setType(typeId);

    w.beginObject();
    w.putStringValue("name", std::string_view(info.name));
    w.putInt("type", typeId);
    w.putStringValue("shortDescription", info.shortDescription);
    w.putInt("width", int32_t(info.width));
    w.putInt("height", int32_t(info.height));
    w.putInt("nSpeeds", int32_t(info.nSpeeds));
    w.putInt("nCAN", info.nCAN);
    w.putInt("nScreens", int32_t(info.nScreens));

    const std::pair<const char*, bool> flags[] = {
        {"hasLogging", info.hasLogging},
        {"hasNoCANScreen", info.hasNoCANScreen},
        {"hasBrightnessInput", info.hasBrightnessInput},
        {"hasLapTime", info.hasLapTime},
        {"hasCoDriver", info.hasCoDriver},
        {"hasEthernetStatusFlag", info.hasEthernetStatusFlag},
        {"hasEthernet", info.hasEthernet},
        {"hasTextMessage", info.hasTextMessage},
        {"hasPageSelectA2D", info.hasPageSelectA2D},
        {"hasPageSelectLegacyCAN", info.hasPageSelectLegacyCAN},
        {"hasButtonSourceCAN", info.hasButtonSourceCAN},
        {"hasUbloxGPS", info.hasUbloxGPS},
        {"may_support_vector_fonts", info.may_support_vector_fonts},
        {"hasNightMode", info.hasNightMode},
        {"hasOdometer", info.hasOdometer},
        {"hasConfigurableEvents", info.hasConfigurableEvents},
        {"hasGifSupport", info.hasGifSupport},
        {"hasGifRepeatCount", info.hasGifRepeatCount},
        {"hasFileExplorerGauge", info.hasFileExplorerGauge},
        {"requiresBackgroundColour", info.requiresBackgroundColour},
        {"hasDirectColourDriveOnTextGauges", info.hasDirectColourDriveOnTextGauges},
        {"hasObdiiMode", info.hasObdiiMode},
        {"hasMotecCAN", info.hasMotecCAN},
        {"hasCANAddressMask", info.hasCANAddressMask},
        {"hasUsbState", info.hasUsbState},
        {"hasSDCardState", info.hasSDCardState},
        {"hasAudioControl", info.hasAudioControl},
        {"hasExportRawSetup", info.hasExportRawSetup},
        {"usesLegacySimulatorButtonMessages", info.usesLegacySimulatorButtonMessages},
        {"hasCanTerminationResistor", info.hasCanTerminationResistor},
        {"hasCanRequest", info.hasCanRequest},
        {"hasLatchableAlarms", info.hasLatchableAlarms},
        {"hasCANFD", info.hasCANFD},
        {"hasEditableScreenSelector", info.hasEditableScreenSelector},
    };
    for (const auto& [key, value] : flags)
        w.putBool(key, value);

    w.putUInt("rawSetupTypeIndex", info.rawSetupTypeIndex);
    w.putString("name", info.name);
    w.putUInt("setupNameLength", info.setupNameLength);
    w.putInt("variableLEDBrightnessRID", info.variableLEDBrightnessRID);
    w.putInt("thermocoupleAnalogue", info.thermocoupleAnalogue);
    w.putInt("batteryAnalogue", info.batteryAnalogue);
    w.putInt("internalTempAnalogue", info.internalTempAnalogue);
    w.putBool("hasPerScreenTimerTriggers", info.hasPerScreenTimerTriggers);

    w.beginArray("analogues");
    for (uint16_t analogue : info.analogues) {
        w.putSeparator();
        w.putInt(analogue);
    }
    w.endArray();

    w.beginArray("scaledAnalogues");
    for (const ScaledAnalogue& entry : info.scaledAnalogues) {
        w.beginObject();
        w.putStringValue("name", std::string_view(entry.name));
        w.putStringValue("units", std::string_view(entry.units));
        w.putInt("analogue_channel", entry.analogueChannel);
        w.beginObject("scale");
        w.putDouble("m", entry.m);
        w.putDouble("c", entry.c);
        w.endObject();
        putDoubles(w, "function_raws", entry.functionRaws);
        putDoubles(w, "function_reals", entry.functionReals);
        w.endObject();
    }
    w.endArray();

    w.beginArray("supportedGaugeTypes");
    for (uint16_t kind : info.supportedGaugeTypes) {
        w.beginObject();
        w.putInt("id", kind);
        w.putStringValue("name", gaugeTypeName(kind));
        w.putStringValue("page", gaugeIconName(kind));
        w.endObject();
    }
    w.endArray();

    w.beginArray("supportedSensorTypes");
    for (uint16_t tid : info.supportedSensorTypes) {
        const ChannelTypeInfo& row = ChannelTypeInfo::fromTid(tid);
        w.beginObject();
        w.putInt("id", tid);
        w.putStringValue("name", row.name);
        w.putStringValue("page", row.page);
        w.endObject();
    }
    w.endArray();

    w.beginArray("supportedChannelTypes");
    for (uint16_t tid : info.supportedSensorTypes) {
        const ChannelSensorType conversion = channelSensorTypeOfTid(tid);
        if (conversion == ChannelSensorType::None)
            continue;
        w.beginObject();
        w.putInt("id", tid);
        w.putStringValue("name", channelSensorTypeName(conversion));
        w.putStringValue("page", ChannelTypeInfo::fromTid(tid).page);
        w.endObject();
    }
    w.endArray();

    if (info.leds)
        putLeds(w, *info.leds);

    w.beginArray("lowSideDrivers");
    for (const LowSideDriverInfo& driver : info.lowSideDrivers) {
        w.beginObject();
        w.putStringValue("name", std::string_view(driver.name));
        w.putInt("id", driver.id);
        w.endObject();
    }
    w.endArray();

    w.beginArray("buttons");
    for (const ButtonInfo& button : info.buttons) {
        w.beginObject();
        w.putStringValue("name", std::string_view(button.name));
        w.putStringValue("output_name", std::string_view(button.outputName));
        w.putInt("id", button.id);
        w.endObject();
    }
    w.endArray();

    w.endObject();
}
