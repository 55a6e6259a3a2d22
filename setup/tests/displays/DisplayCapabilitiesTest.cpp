// The capability record of display types: golden records, key order and
// omissions, and the same text from the file and the string writer.
#include "setup/displays/DisplayTypeInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "zarn/markup/JsonValue.h"
#include "zarn/markup/JsonWriter.h"
#include "zarn/os/FileHandle.h"

namespace {

std::string record(uint16_t type, uint16_t indent = 4)
{
    std::string out;
    zarn::JsonWriter writer(out, indent);
    DisplayTypeInfo::writeCapabilities(writer, type);
    return out;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keys of the record's top level, in order.
std::vector<std::string> topKeys(const std::string& compact)
{
    std::vector<std::string> keys;
    int depth = 0;
    bool inString = false;
    std::string current;
    for (size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        if (inString) {
            if (c == '\\')
                current += compact[++i];
            else if (c == '"')
                inString = false;
            else
                current += c;
            continue;
        }
        if (c == '"') {
            inString = true;
            current.clear();
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ':' && depth == 1) {
            keys.push_back(current);
        }
    }
    return keys;
}

class GoldenRecord : public ::testing::TestWithParam<uint16_t> {};

TEST_P(GoldenRecord, MatchesTheReviewedText)
{
    const uint16_t type = GetParam();
    const std::string text = record(type);
    const auto golden = std::filesystem::path(VANTIC_TEST_DATA_DIR) / ("capabilities-" + std::to_string(type) + ".json");
    EXPECT_EQ(text, readFile(golden)) << golden;
    zarn::JsonValue parsed;
    EXPECT_TRUE(zarn::JsonValue::parse(text, parsed).ok());
}

std::vector<uint16_t> goldenRecordDisplayCapabilitiesTestCases()
{
    return {
        0,
        65535,
        8,
        12,
        20,
        22};
}

INSTANTIATE_TEST_SUITE_P(DisplayCapabilitiesTest, GoldenRecord,
                         ::testing::ValuesIn(goldenRecordDisplayCapabilitiesTestCases()));

TEST(DisplayCapabilitiesTest, EveryTypeGivesValidJsonWithTheFixedKeys)
{
    std::vector<uint16_t> types{0, 25, 65535};
    for (uint16_t t = 1; t <= 24; ++t)
        types.push_back(t);
    for (uint16_t type : types) {
        SCOPED_TRACE(type);
        const std::string text = record(type, 0);
        zarn::JsonValue parsed;
        ASSERT_TRUE(zarn::JsonValue::parse(text, parsed).ok());
        auto keys = topKeys(text);
        DisplayTypeInfo info;
        info.setType(type);
        // "leds" only with a layout; "shortDescription" only when set.
        std::vector<std::string> expected{"name", "type"};
        if (!info.shortDescription.empty())
            expected.push_back("shortDescription");
        for (const char* key :
             {"width", "height", "nSpeeds", "nCAN", "nScreens", "hasLogging", "hasNoCANScreen", "hasBrightnessInput",
              "hasLapTime", "hasCoDriver", "hasEthernetStatusFlag", "hasEthernet", "hasTextMessage",
              "hasPageSelectA2D", "hasPageSelectLegacyCAN", "hasButtonSourceCAN", "hasUbloxGPS",
              "may_support_vector_fonts", "hasNightMode", "hasOdometer", "hasConfigurableEvents", "hasGifSupport",
              "hasGifRepeatCount", "hasFileExplorerGauge", "requiresBackgroundColour",
              "hasDirectColourDriveOnTextGauges", "hasObdiiMode", "hasMotecCAN", "hasCANAddressMask", "hasUsbState",
              "hasSDCardState", "hasAudioControl", "hasExportRawSetup", "usesLegacySimulatorButtonMessages",
              "hasCanTerminationResistor", "hasCanRequest", "hasLatchableAlarms", "hasCANFD",
              "hasEditableScreenSelector", "rawSetupTypeIndex", "name", "setupNameLength",
              "variableLEDBrightnessRID", "thermocoupleAnalogue", "batteryAnalogue", "internalTempAnalogue",
              "hasPerScreenTimerTriggers", "analogues", "scaledAnalogues", "supportedGaugeTypes",
              "supportedSensorTypes", "supportedChannelTypes"})
            expected.push_back(key);
        if (info.leds)
            expected.push_back("leds");
        expected.push_back("lowSideDrivers");
        expected.push_back("buttons");
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(text.find("hasCanTransmit"), std::string::npos);
        const bool perScreen = text.find("\"hasPerScreenTimerTriggers\": true") != std::string::npos;
        EXPECT_EQ(perScreen, type != 8);
    }
}

TEST(DisplayCapabilitiesTest, NestedAnywhereAndSameTextInAFile)
{
    std::string text;
    {
        zarn::JsonWriter writer(text, 4);
        writer.beginObject();
        writer.beginArray("displays");
        DisplayTypeInfo::writeCapabilities(writer, 20);
        DisplayTypeInfo::writeCapabilities(writer, 22);
        writer.endArray();
        writer.endObject();
    }
    zarn::JsonValue parsed;
    EXPECT_TRUE(zarn::JsonValue::parse(text, parsed).ok());

    const auto path = std::filesystem::temp_directory_path() / ("capabilities-" + std::to_string(::getpid()));
    {
        zarn::FileHandle file(zarn::fromUtf8(path.string()), zarn::openmode::kCreateWrite);
        zarn::JsonWriter writer(file, 4);
        writer.beginObject();
        writer.beginArray("displays");
        DisplayTypeInfo::writeCapabilities(writer, 20);
        DisplayTypeInfo::writeCapabilities(writer, 22);
        writer.endArray();
        writer.endObject();
        writer.flush();
    }
    EXPECT_EQ(readFile(path), text);
    std::filesystem::remove(path);
}

} // namespace
