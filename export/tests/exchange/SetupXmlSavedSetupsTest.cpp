// Setups the project keeps, opened with the program's checks as File > Open
// opens them, exported, the document imported and exported again: the
// document holds what each case is about, and the setup comes back whole,
// item by item and value by value, with no message of the import.

#include "ExchangeTestSupport.h"
#include "RoundTripExpectations.h"

#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pictures/AnimationGauge.h>
#include <setup/checks/SetupCheckModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/io/Base64.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;

struct SavedSetupCase {
    const char* name;
    const char* folder;
    const char* file;
    // What the first export must hold, so that the case tests what it says.
    const char* written;
};

// A saved setup opened with the checks the program registers.
class SavedSetupTest : public CheckedExchangeTest {
protected:
    void TearDown() override
    {
        opened.reset();
        CheckedExchangeTest::TearDown();
    }
    void open(const std::filesystem::path& setup)
    {
        const std::filesystem::path copy = dir() / setup.filename();
        std::filesystem::copy_file(setup, copy, std::filesystem::copy_options::overwrite_existing);
        opened = SetupModel::create(zarn::fromUtf8(copy.string()));
    }

    std::shared_ptr<SetupModel> opened;
};

// The same with the parts the program makes and opens setups with.
class SavedSetupRoundTripTest : public zarn::test::TempDirTest,
                                public ::testing::WithParamInterface<SavedSetupCase> {
protected:
    SavedSetupRoundTripTest() : TempDirTest("export-saved-setups") {}
    ProgramEnvironment environment_;
};

TEST_P(SavedSetupRoundTripTest, ComesBackWhole)
{
    const SavedSetupCase& c = GetParam();
    const std::filesystem::path copy = dir() / "opened" / c.file;
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(std::filesystem::path(c.folder) / c.file, copy);
    const std::shared_ptr<SetupModel> opened = SetupModel::create(zarn::fromUtf8(copy.string()));
    ASSERT_TRUE(opened);
    const RoundTrip trip = roundTrip(*opened, dir(), c.file, documentAllowance(c.file));
    EXPECT_NE(trip.first.find(c.written), std::string::npos);
    expectWhole(trip, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Setups, SavedSetupRoundTripTest,
    ::testing::Values(
        // Bar tachos show a text channel, which their Input row does not offer.
        SavedSetupCase{"TextChannelOnBarGauges", VANTIC_CHECK_FIXTURES_DIR, "gauges.vx34.zvs",
                       "<input value=\"G\u00e4nge\"/>"},
        // CAN channels whose units chain the opening made: the first channel
        // of the chain keeps its name, the chain its visible one.
        SavedSetupCase{"CanChannelWithForcedUnits", VANTIC_CHECK_FIXTURES_DIR, "old-setup.vx24.zvs",
                       "<name>Wheel Speed:Sensor</name>"},
        SavedSetupCase{"CanChannelInPreferredUnits", VANTIC_CHECK_FIXTURES_DIR, "logic.vx24.zvs",
                       "<name>Road Speed:Sensor</name>"},
        // A signal of the signed type whose scaling holds no sign.
        SavedSetupCase{"SignedTypeWithoutASign", VANTIC_APP_TEST_DATA, "channels-demo.ovkvx7.zvs",
                       "<dbc_type stored=\"0\">signed</dbc_type>\n\t\t\t\t\t<output"},
        // The user's input channels, which the channels read.
        SavedSetupCase{"UserInputChannels", VANTIC_APP_TEST_DATA, "channels-demo.ovkvx7.zvs",
                       "<input_channel type=\"Input\">\n\t\t\t<name>Pressure Volts</name>"},
        // Analogue inputs renamed, of numbers the model has not, logged at rates of their own.
        SavedSetupCase{"RenamedAnalogueInputs", VANTIC_CHECK_FIXTURES_DIR, "logging.vx34.zvs",
                       "<input_channel type=\"Analogue\" number=\"300\">\n\t\t\t<name>A2D Indexed</name>\n"
                       "\t\t\t<rate>3</rate>\n\t\t\t<log_index>7</log_index>"},
        // Shared sensors that hold no unit of their own.
        SavedSetupCase{"SharedSensorWithoutUnits", VANTIC_CHECK_FIXTURES_DIR, "units.vx24.zvs",
                       "<sensor type=\"Scalar\" name=\"Trip Shown sensor\">"}),
    [](const ::testing::TestParamInfo<SavedSetupCase>& info) { return std::string(info.param.name); });

// The setup's own "Speed Input" is an ordinary channel: the start-up
// checks' rename of it to "Speed Input.1" was refused, since an input
// channel of the setup has that name. The new setup's checks make a
// predefined one before the document is read; the document's channel is
// read all the same, without a message, and with the input channel beside it
// the checks after the import refuse the rename as before: the setup comes
// back as it was.
class SetupXmlPredefinedNameTest : public SavedSetupTest {};

TEST_F(SetupXmlPredefinedNameTest, OrdinaryChannelOfAPredefinedNameIsRead)
{
    open(std::filesystem::path(VANTIC_CHECK_FIXTURES_DIR) / "predefined-refused.vx24.zvs");
    ASSERT_TRUE(opened);
    const std::string first = withoutFileNames(exportText(*opened));
    ASSERT_NE(first.find("<channel type=\"Scalar\" output_type=\"1\">\n\t\t\t<name>Speed Input</name>\n\t\t\t"
                         "<sensor shared=\"Speed Input sensor\" type=\"Scalar\"/>"),
              std::string::npos);
    const SetupExchangeLog read = importText(first);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(read.empty()) << ::testing::PrintToString(texts(read));
    const zarn::RCPtr<SetupItem> kept = imported->findOutputNamed("Speed Input");
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->hasValue(VID_PREDEFINED));
    EXPECT_TRUE(imported->rootItem()->findShallowUtf16(TID_SOURCE, VID_NAME, u"Speed Input.1"));
    EXPECT_FALSE(imported->findOutputNamed("Speed Input.1"));
}

// A predefined maths channel keeps the sensor the new setup gave it; the
// copy of it in "shared_sensors" is not left behind beside it.
TEST_F(SetupXmlPredefinedNameTest, PredefinedChannelLeavesNoCopyOfItsSensor)
{
    // As File > New makes it: the checks give the model's thermocouple channel its sensor.
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    setup->setupCheckModel().runStartupChecks();
    const auto nameOf = [](const SetupItem& item) {
        std::u16string name;
        item.getUtf16(VID_NAME, name);
        return name;
    };
    const auto sensorsNamed = [&nameOf](SetupModel& of, const char16_t* name) {
        const zarn::RCPtr<SetupItem> root = of.rootItem();
        int n = 0;
        for (int i = 0; root && i < root->itemCount(TID_MATHS); ++i)
            n += nameOf(*root->item(TID_MATHS, i)) == name ? 1 : 0;
        return n;
    };
    ASSERT_EQ(sensorsNamed(*setup, u"Thermocouple CJC (VX34)"), 1);
    const std::string xml = exportText(*setup);
    ASSERT_NE(xml.find("<sensor shared=\"Thermocouple CJC (VX34)\" type=\"Maths\"/>"), std::string::npos);
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(sensorsNamed(*imported, u"Thermocouple CJC (VX34)"), 1);
    const zarn::RCPtr<SetupItem> raw = imported->findItemNamed(TID_OUTPUT, std::string("Thermocouple Raw (VX34)"));
    ASSERT_TRUE(raw);
    const zarn::RCPtr<SetupItem> sensor = raw->getReference(ChannelRid::Sensor);
    ASSERT_TRUE(sensor);
    EXPECT_EQ(nameOf(*sensor), u"Thermocouple CJC (VX34)");
}

// Every animation gauge of the setup, on every page and in every group.
std::vector<AnimationGauge*> animationsOf(SetupModel& setup)
{
    std::vector<AnimationGauge*> found;
    const std::function<void(Gauge&)> visit = [&](Gauge& gauge) {
        if (auto* animation = dynamic_cast<AnimationGauge*>(&gauge))
            found.push_back(animation);
        if (GaugeGroup* group = gauge.asGroup())
            for (int i = 0; i < group->childCount(); ++i)
                if (Gauge* child = group->child(i))
                    visit(*child);
    };
    for (const auto& [id, page] : dynamic_cast<Screen&>(setup.screen()).pages())
        if (page)
            for (const std::shared_ptr<Gauge>& gauge : page->gaugeModel().gauges())
                if (gauge)
                    visit(*gauge);
    return found;
}

std::vector<uint8_t> storedAnimation(const AnimationGauge& gauge)
{
    std::vector<uint8_t> bytes;
    getData(gauge.item().get(), bytes);
    return bytes;
}

// The log without the lap timing's channels, which the program's lap timing
// makes in a new setup and the parts these tests install do not.
std::vector<std::string> withoutLapTiming(const SetupExchangeLog& log)
{
    static const std::regex lapTiming("ERROR: (_LTM_DATA_COLLATOR_|Predicted Lap Time|Predicted (Fastest|Last) Delta|"
                                      "(Last|Fastest) Lap Average Speed): Predefined channel not found\\.");
    std::vector<std::string> rest;
    for (const std::string& line : texts(log))
        if (!std::regex_match(line, lapTiming))
            rest.push_back(line);
    return rest;
}

// The demo's animation lives only in the setup: the file it was picked
// from is nowhere near the document.
class SetupXmlAnimationTest : public SavedSetupTest {
protected:
    void SetUp() override
    {
        SavedSetupTest::SetUp();
        open(std::filesystem::path(VANTIC_APP_TEST_DATA) / "gauges-demo.vx6-43.zvs");
        ASSERT_TRUE(opened);
        const std::vector<AnimationGauge*> animations = animationsOf(*opened);
        ASSERT_EQ(animations.size(), 1u);
        gif = storedAnimation(*animations.front());
        ASSERT_FALSE(gif.empty());
        ASSERT_EQ(zarn::toUtf8(animations.front()->animationFile()), "blink.gif");
        ASSERT_FALSE(std::filesystem::exists(dir() / "blink.gif"));
    }

    std::vector<uint8_t> gif;
};

TEST_F(SetupXmlAnimationTest, DemoAnimationComesBackFromItsDocument)
{
    const zarn::String path = at("gauges-demo.xml");
    const SetupExchangeLog written = exportDisplaySetupXml(*opened, path);
    EXPECT_TRUE(written.empty()) << ::testing::PrintToString(texts(written));
    const std::string first = readText(zarn::toUtf8(path));
    auto [back, log] = importDisplaySetupXml(path);
    ASSERT_TRUE(back) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(withoutLapTiming(log), std::vector<std::string>{});
    const std::vector<AnimationGauge*> animations = animationsOf(*back);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(storedAnimation(*animations.front()), gif);
    EXPECT_EQ(zarn::toUtf8(animations.front()->animationFile()), "blink.gif");
    ASSERT_TRUE(animations.front()->animation());
    EXPECT_GT(animations.front()->frameCount(), 1);
    // The gauge as it was written, its file inside it.
    const auto gaugeOf = [](const std::string& document) {
        const size_t from = document.find("<gauge type=\"GIF\">");
        const size_t to = document.find("</gauge>", from);
        return from == std::string::npos || to == std::string::npos ? std::string() : document.substr(from, to - from);
    };
    const std::string gauge = gaugeOf(first);
    EXPECT_NE(gauge.find("<animation>\n\t\t\t\t\t\t<filename>blink.gif</filename>\n\t\t\t\t\t\t<size_bytes>" +
                           std::to_string(gif.size()) + "</size_bytes>\n\t\t\t\t\t\t<data>" +
                           zarn::base64Encode(gif) + "</data>"),
              std::string::npos)
        << gauge.substr(0, 2000);
    EXPECT_EQ(firstDifference(gaugeOf(exportText(*back)), gauge), "");
}

// A document as builds before the animation's own element wrote it: the
// gauge names its file and holds nothing of it.
std::string withoutAnimationElement(std::string xml)
{
    const size_t from = xml.find("<animation>");
    const size_t to = xml.find("</animation>", from);
    if (from == std::string::npos || to == std::string::npos)
        return {};
    const size_t lineStart = xml.rfind('\n', from);
    xml.erase(lineStart, to + std::string("</animation>").size() - lineStart);
    return xml;
}

// The file named is not beside the document: the gauge keeps the name, and
// the import says once which file it could not read.
TEST_F(SetupXmlAnimationTest, OlderDocumentKeepsTheNameAndSaysOnceThatTheFileIsMissing)
{
    const std::string older = withoutAnimationElement(exportText(*opened));
    ASSERT_FALSE(older.empty());
    ASSERT_NE(older.find("<animationFile value=\"blink.gif\"/>"), std::string::npos);
    const std::filesystem::path xml = dir() / "older" / "gauges-demo.xml";
    std::filesystem::create_directories(xml.parent_path());
    std::ofstream(xml, std::ios::binary) << older;
    auto [back, log] = importDisplaySetupXml(zarn::fromUtf8(xml.string()));
    ASSERT_TRUE(back) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(withoutLapTiming(log),
              std::vector<std::string>{"WARNING: Animation 'blink.gif' is not in the document and could not be read "
                                       "from \"" +
                                       (xml.parent_path() / "blink.gif").string() +
                                       "\": No such file or directory; the gauge keeps its name"});
    const std::vector<AnimationGauge*> animations = animationsOf(*back);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(zarn::toUtf8(animations.front()->animationFile()), "blink.gif");
    EXPECT_FALSE(animations.front()->animation());
    EXPECT_NE(exportText(*back).find("<animationFile value=\"blink.gif\"/>"), std::string::npos);
}

// The file is beside the document: the gauge takes it from there.
TEST_F(SetupXmlAnimationTest, OlderDocumentTakesTheFileBesideIt)
{
    const std::string older = withoutAnimationElement(exportText(*opened));
    ASSERT_FALSE(older.empty());
    const std::filesystem::path xml = dir() / "older" / "gauges-demo.xml";
    std::filesystem::create_directories(xml.parent_path());
    std::ofstream(xml, std::ios::binary) << older;
    std::ofstream(xml.parent_path() / "blink.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    auto [back, log] = importDisplaySetupXml(zarn::fromUtf8(xml.string()));
    ASSERT_TRUE(back) << ::testing::PrintToString(texts(log));
    EXPECT_EQ(withoutLapTiming(log), std::vector<std::string>{});
    const std::vector<AnimationGauge*> animations = animationsOf(*back);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(zarn::toUtf8(animations.front()->animationFile()), "blink.gif");
    EXPECT_EQ(storedAnimation(*animations.front()), gif);
}

struct BadAnimationCase {
    const char* name;
    // What stands in the document in place of the GIF file's Base64 text.
    const char* data;
    const char* message;
};

class SetupXmlBadAnimationTest : public SetupXmlAnimationTest, public ::testing::WithParamInterface<BadAnimationCase> {};

// A document whose animation cannot be read, as a hand-edited one may be:
// the import names the file once, and the gauge waits for one. The setup's
// own export names the file it lacks, says so, and imports as it did.
TEST_P(SetupXmlBadAnimationTest, IsReportedOnceByNameAndTravelsWithoutData)
{
    std::string xml = exportText(*opened);
    const size_t from = xml.find("<animation>");
    ASSERT_NE(from, std::string::npos);
    const size_t data = xml.find("<data>", from);
    const size_t end = xml.find("</data>", data);
    ASSERT_TRUE(data != std::string::npos && end != std::string::npos);
    xml.replace(data + 6, end - data - 6, GetParam().data);
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_EQ(withoutLapTiming(log), std::vector<std::string>{GetParam().message});
    const std::vector<AnimationGauge*> animations = animationsOf(*imported);
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_FALSE(animations.front()->animation());
    EXPECT_EQ(zarn::toUtf8(animations.front()->animationFile()), "blink.gif");

    SetupExchangeLog exportLog;
    const std::string again = exportText(*imported, &exportLog);
    EXPECT_EQ(texts(exportLog), std::vector<std::string>{"WARNING: Animation 'blink.gif' has no data"});
    EXPECT_NE(again.find("<animation>\n\t\t\t\t\t\t<filename>blink.gif</filename>\n\t\t\t\t\t</animation>"),
              std::string::npos);
    const std::shared_ptr<SetupModel> first = imported;
    const SetupExchangeLog back = importText(again);
    ASSERT_TRUE(imported);
    EXPECT_EQ(withoutLapTiming(back), std::vector<std::string>{"WARNING: Animation 'blink.gif' has no data"});
}

INSTANTIATE_TEST_SUITE_P(
    Documents, SetupXmlBadAnimationTest,
    ::testing::Values(BadAnimationCase{"NoData", "", "WARNING: Animation 'blink.gif' has no data"},
                      BadAnimationCase{"NotBase64", "R0lG\xc3\xa9",
                                       "ERROR: Could not load animation 'blink.gif': bad Base64 sequence"},
                      // "GIF89a" and nothing after it.
                      BadAnimationCase{"NotAnAnimation", "R0lGODlh",
                                       "ERROR: Could not load animation 'blink.gif': not a GIF animation"}),
    [](const ::testing::TestParamInfo<BadAnimationCase>& info) { return std::string(info.param.name); });

} // namespace
