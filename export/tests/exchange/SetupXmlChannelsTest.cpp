// The channel record and the "channels" and "shared_sensors" sections.

#include "ExchangeTestSupport.h"

#include <channels/filters/ChannelFilterListModel.h>

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/checks/SetupCheckPredefined.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/units/UnitID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace exchangetest;

// The record of the first channel element that holds the name.
std::string record(const std::string& xml, const std::string& name, const char* element = "channel")
{
    // The name is found first and the record is cut around it, so a name that also occurs earlier
    // in the document decides which record comes back. A name that is not there gives an empty
    // string.
    const size_t at = xml.find("<name>" + name + "</name>");
    if (at == std::string::npos)
        return {};
    // Searching backwards from the name gives the nearest opening tag before it. The pattern has
    // no closing bracket, so a tag with attributes such as type="Scalar" matches too.
    const size_t begin = xml.rfind(std::string("<") + element, at);
    const size_t end = xml.find(std::string("</") + element + ">", at);
    // The text runs from the opening tag up to, but not including, the closing tag. If either tag
    // is absent the result is empty.
    return begin == std::string::npos || end == std::string::npos ? std::string() : xml.substr(begin, end - begin);
}

// Wraps bare channel records in a whole VX34 document. Sections passed as extra come before the
// channels section.
std::string channelsDocument(const std::string& channels, const std::string& extra = "")
{
    return document("VX34", extra + "<channels>" + channels + "</channels>");
}

class SetupXmlChannelsTest : public ExchangeTest {};

// One units setup with the record and the mode expected of it. An empty input, output or display
// leaves that setter uncalled.
struct UnitsCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and hold only
    // letters, digits or underscores.
    const char* name;
    uint16_t kind;
    // Among these cases, 1 is written as Override and 3 as MatchOutput, while 0 and 2 write no
    // units elements at all.
    int mode;
    const char* input;
    const char* output;
    // Passed to setUnitsIfAny, and in mode 1 also the unit the override must show after the
    // import.
    const char* display;
    // The unit elements in the record, in order; empty for none.
    std::string written;
    // Differs from mode only for 0: neither 0 nor 2 leaves a trace in the record, so both read
    // back as 2.
    int modeRead;
};

class ChannelUnitsTest : public ExchangeTest, public ::testing::WithParamInterface<UnitsCase> {};

// Builds a channel from the case, compares the units elements of its exported record, then imports
// that export and compares mode and units with the original channel.
TEST_P(ChannelUnitsTest, UnitsAreWrittenByModeAndReadBack)
{
    const UnitsCase& c = GetParam();
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    channels::UnifiedChannel& channel = addChannel(*setup, c.kind, "Boost");
    channel.setUnitsMode(c.mode);
    if (*c.input)
        channel.setInputUnits(zarn::units::UnitID(zarn::fromUtf8(c.input)));
    if (*c.output)
        channel.setUnits(zarn::units::UnitID(zarn::fromUtf8(c.output)));
    if (*c.display)
        channel.setUnitsIfAny(zarn::units::UnitID(zarn::fromUtf8(c.display)));
    // Set a second time, after the units, so that the export sees the case's mode whatever the
    // unit setters did to it.
    channel.setUnitsMode(c.mode);
    const std::string xml = exportText(*setup);
    std::string units;
    const std::string text = record(xml, "Boost");
    // Collects the elements in the order of this list, whatever their order in the record, and
    // skips those the record lacks. The result for one element looks like
    // <input_units>pressure:kPa; with the closing tag cut off.
    for (const char* element : {"input_units", "output_units", "display_units", "units_mode"}) {
        const std::string open = std::string("<") + element + ">";
        // The search for the end starts one past the element's own opening bracket and stops at
        // the bracket of its closing tag, which leaves the opening tag and its value.
        if (const size_t at = text.find(open); at != std::string::npos)
            units += text.substr(at, text.find('<', at + 1) - at) + ";";
    }
    EXPECT_EQ(units, c.written);

    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    channels::UnifiedChannel* back = channelNamed(*imported, "Boost");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->unitsMode(), c.modeRead);
    // Only modes 1 and 3 write their units, so only there can the imported channel be held against
    // the original.
    if (c.mode == 1 || c.mode == 3) {
        EXPECT_EQ(back->inputUnits().toString(), channel.inputUnits().toString());
        EXPECT_EQ(back->units().toString(), channel.units().toString());
    }
    // The unit an overriding channel shows, left out of the record when it
    // is its output unit, comes back all the same.
    if (c.mode == 1) {
        EXPECT_EQ(zarn::toUtf8(partOf(*back).unitsOverride().toString()), c.display);
    }
}

// The display unit is compared with the output unit, not the input unit. In OverrideDisplayOwn bar
// differs from the output's kPa, so display_units is written; in OverrideOutputOwn bar equals the
// output's bar and the element is left out, although the input is kPa.
INSTANTIATE_TEST_SUITE_P(
    Modes, ChannelUnitsTest,
    ::testing::Values(
        UnitsCase{"Disallowed", TID_SCALAR, 0, "pressure:kPa", "pressure:kPa", "", "", 2},
        UnitsCase{"Preferences", TID_SCALAR, 2, "pressure:kPa", "pressure:kPa", "", "", 2},
        UnitsCase{"OverrideAllEqual", TID_SCALAR, 1, "pressure:kPa", "pressure:kPa", "pressure:kPa",
                  "<input_units>pressure:kPa;<output_units>pressure:kPa;<units_mode>Override;", 1},
        UnitsCase{"OverrideDisplayOwn", TID_SCALAR, 1, "pressure:kPa", "pressure:kPa", "pressure:bar",
                  "<input_units>pressure:kPa;<output_units>pressure:kPa;<display_units>pressure:bar;"
                  "<units_mode>Override;",
                  1},
        UnitsCase{"OverrideOutputOwn", TID_SCALAR, 1, "pressure:kPa", "pressure:bar", "pressure:bar",
                  "<input_units>pressure:kPa;<output_units>pressure:bar;<units_mode>Override;", 1},
        UnitsCase{"MathsShowingItsOutputUnit", TID_MATHS, 1, "", "speed:km/h", "speed:km/h",
                  "<output_units>speed:km/h;<units_mode>Override;", 1},
        UnitsCase{"MatchOutputKeepsNoDisplay", TID_SCALAR, 3, "temperature:C", "temperature:F", "",
                  "<input_units>temperature:C;<output_units>temperature:F;<units_mode>MatchOutput;", 3}),
    [](const ::testing::TestParamInfo<UnitsCase>& info) { return std::string(info.param.name); });

// Channel records that an import has to complain about, with the complete list of messages they
// cause.
struct RecordCase {
    const char* name;
    // Goes inside the channels section as it stands, so it may hold several records.
    std::string channels;
    // Compared as a whole: an extra message, a lacking one or another order fails the case.
    std::vector<std::string> log;
};

class ChannelRecordTest : public ExchangeTest, public ::testing::WithParamInterface<RecordCase> {};

// Each failed channel files its message and the import goes on.
TEST_P(ChannelRecordTest, FilesItsMessage)
{
    // A setup must result even when its only channel failed, which is why the test asserts
    // imported before it looks at the log.
    const SetupExchangeLog log = importText(channelsDocument(GetParam().channels));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), GetParam().log);
}

// One record is enough to clash when its name is Time, because the new setup already has that
// channel. In SensorOfUnknownKind the shared sensor X does not exist either, yet only the type is
// reported. Messages about a sensor do not start with the channel's name, unlike those about the
// channel itself.
INSTANTIATE_TEST_SUITE_P(
    Records, ChannelRecordTest,
    ::testing::Values(
        RecordCase{"Duplicate",
                   "<channel type=\"Scalar\"><name>Oil</name></channel><channel type=\"Scalar\"><name>Oil</name></channel>",
                   {"ERROR: Oil: Another channel of the same name already exists."}},
        RecordCase{"NameOfAPredefinedChannel", "<channel type=\"Scalar\"><name>Time</name></channel>",
                   {"ERROR: Time: Another channel of the same name already exists."}},
        RecordCase{"UnknownType", "<channel type=\"Telepathy\"><name>Mind</name></channel>",
                   {"ERROR: Mind: Unknown channel type: Telepathy"}},
        RecordCase{"TypeIsCaseSensitive", "<channel type=\"scalar\"><name>Low</name></channel>",
                   {"ERROR: Low: Unknown channel type: scalar"}},
        RecordCase{"UnknownPredefined", "<channel type=\"Scalar\" predefined=\"1\"><name>Ghost</name></channel>",
                   {"ERROR: Ghost: Predefined channel not found."}},
        RecordCase{"SharedSensorMissing",
                   "<channel type=\"Scalar\"><name>Oil</name><sensor shared=\"Nowhere\" type=\"Scalar\"/></channel>",
                   {"ERROR: Shared sensor not found: Nowhere"}},
        RecordCase{"SensorOfUnknownKind",
                   "<channel type=\"Scalar\"><name>Oil</name><sensor shared=\"X\" type=\"Nothing\"/></channel>",
                   {"ERROR: Unrecognised sensor type: Nothing"}}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

struct TakenNameCase {
    const char* name;
    // Holds whole sections rather than channel records, because one case needs can_ports in place
    // of channels.
    std::string body;
    // The channel the record made, under the name it keeps.
    const char* kept;
    // Messages of the first import only; the import of the setup's own export must log nothing in
    // every case.
    std::vector<std::string> log;
};

class ChannelTakenNameTest : public ExchangeTest, public ::testing::WithParamInterface<TakenNameCase> {};

// A record whose channel would come to carry another channel's name keeps
// the name it was made with, so that its setup's export names every channel
// once and imports again.
TEST_P(ChannelTakenNameTest, RecordKeepsTheNameItWasMadeWith)
{
    // Runs import, export and import again. The second import is the real proof: a name written
    // twice would be logged there as a clash.
    const SetupExchangeLog log = importText(document("VX34", GetParam().body));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), GetParam().log);
    EXPECT_TRUE(channelNamed(*imported, GetParam().kept)) << GetParam().kept;
    const std::string xml = exportText(*imported);
    EXPECT_NE(xml.find(std::string("<name>") + GetParam().kept + "</name>"), std::string::npos);
    // Time must occur exactly once: the first search has to succeed, and the second, begun one
    // character further on, has to fail.
    const size_t time = xml.find("<name>Time</name>");
    EXPECT_NE(time, std::string::npos);
    EXPECT_EQ(xml.find("<name>Time</name>", time + 1), std::string::npos) << "two channels named Time";
    // This import puts its result into imported in place of the first setup, so everything about
    // the first one is checked above.
    const SetupExchangeLog again = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(again.empty()) << ::testing::PrintToString(texts(again));
}

// Both records try to end up as Time, which is taken. The second name element is refused without a
// message and the channel stays Hot; the CAN output's name is refused with an error and its
// channel stays Speed.
INSTANTIATE_TEST_SUITE_P(
    Records, ChannelTakenNameTest,
    ::testing::Values(
        // A name element read a second time is the next one of the record.
        TakenNameCase{"SecondNameElement",
                      "<channels><channel type=\"Scalar\"><name>Hot</name><name>Time</name></channel></channels>",
                      "Hot",
                      {}},
        TakenNameCase{"CanSignalsOutputNamedAsAnother",
                      "<can_ports><can_port><index>0</index><bitrate>500k</bitrate><can_channels><can_channel><name>Speed</name>"
                      "<id>#100</id><length>8</length><output type=\"Scalar\"><name>Time</name></output>"
                      "</can_channel></can_channels></can_port></can_ports>",
                      "Speed",
                      {"ERROR: Time: Another channel of the same name already exists."}}),
    [](const ::testing::TestParamInfo<TakenNameCase>& info) { return std::string(info.param.name); });

// The message for this record is checked among the record cases. Here the point is that the failed
// lookup does not leave the channel without a sensor.
TEST_F(SetupXmlChannelsTest, ChannelKeepsItsDefaultSensorWhenTheSharedOneIsMissing)
{
    importText(channelsDocument(
        "<channel type=\"Scalar\"><name>Oil</name><sensor shared=\"Nowhere\" type=\"Scalar\"/></channel>"));
    ASSERT_TRUE(imported);
    channels::UnifiedChannel* oil = channelNamed(*imported, "Oil");
    ASSERT_NE(oil, nullptr);
    // Asserted rather than expected, because the next line dereferences the sensor.
    ASSERT_TRUE(oil->sensor());
    EXPECT_EQ(oil->sensor()->tid(), TID_SCALAR);
}

// Two channels share one sensor. The export must write its body once, under shared_sensors, with a
// reference in each channel's record, and the import must join both channels to a single sensor
// again.
TEST_F(SetupXmlChannelsTest, SharedSensorTravelsOnceAndIsSharedAgain)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    channels::UnifiedChannel& a = addChannel(*setup, TID_SCALAR, "Left Temp");
    channels::UnifiedChannel& b = addChannel(*setup, TID_SCALAR, "Right Temp");
    // From here on Right Temp uses the sensor of Left Temp, so the references in both records
    // carry the name Left Temp.
    partOf(b).shareSensorOf(zarn::GuardedPtr<Channel>(&partOf(a)));
    const std::string xml = exportText(*setup);
    // The channel that made the sensor refers to it in the same way as the one that borrows it;
    // neither record holds the sensor's body.
    EXPECT_NE(record(xml, "Left Temp").find("<sensor shared=\"Left Temp\" type=\"Scalar\"/>"), std::string::npos);
    EXPECT_NE(record(xml, "Right Temp").find("<sensor shared=\"Left Temp\" type=\"Scalar\"/>"), std::string::npos);
    const size_t shared = xml.find("<shared_sensors>");
    ASSERT_NE(shared, std::string::npos);
    // The sensor Left Temp made for itself stays its own.
    EXPECT_NE(xml.find("<sensor type=\"Scalar\" name=\"Left Temp\" auto=\"1\">", shared), std::string::npos) << xml;

    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    channels::UnifiedChannel* left = channelNamed(*imported, "Left Temp");
    channels::UnifiedChannel* right = channelNamed(*imported, "Right Temp");
    ASSERT_TRUE(left && right);
    // Compares the sensors themselves, not their contents: two equal copies would mean the sharing
    // was lost.
    EXPECT_EQ(left->sensor(), right->sensor());
    ASSERT_TRUE(left->sensor());
    // Starts at 0 so that the 1 expected below can only come from the sensor's stored value.
    uint8_t automatic = 0;
    EXPECT_TRUE(left->sensor()->getValueTP(VID_AUTO, &automatic));
    EXPECT_EQ(automatic, 1);
    EXPECT_TRUE(right->isSensorShared());
}

// A library sensor is referred to by UUID instead of by name, and both the link and the exported
// text must survive a round trip.
TEST_F(SetupXmlChannelsTest, LibrarySensorIsReferredToByItsIdentity)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    channels::UnifiedChannel& entry = addChannel(*setup, TID_SCALAR, "Entry");
    channels::UnifiedChannel& user = addChannel(*setup, TID_SCALAR, "Library User");
    // As the sensor library's entries, the entry has a name of its own.
    entry.sensor()->setNameWithLinked("Library Scalar");
    // The user channel gets the stored item behind the entry's sensor. The assertion that follows
    // makes sure the link exists before its export is judged.
    partOf(user).setLibrarySensor(entry.sensor()->storeItem());
    ASSERT_TRUE(user.hasLibrarySensor());
    const std::string xml = exportText(*setup);
    const std::string text = record(xml, "Library User");
    // The match stops before the value of shared, since the identity is not a text this test knows
    // in advance.
    EXPECT_NE(text.find("<sensor library=\"1\" shared="), std::string::npos) << text;

    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    channels::UnifiedChannel* back = channelNamed(*imported, "Library User");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->hasLibrarySensor());
    SetupChannel& part = partOf(*back);
    // The reference must still go through the UUID. A link that came back by another key could
    // find the same sensor and pass the check above.
    EXPECT_EQ(part.item()->getReferenceVid(ChannelRid::Sensor), VID_UUID_STR);
    EXPECT_SAME_DOCUMENT(exportText(*imported), xml);
}

// The document only names the two channels and marks them predefined. The first carries a sensor
// element with empty conditions and no type, the second no sensor at all, and both must be made
// without a message.
TEST_F(SetupXmlChannelsTest, PredefinedChannelsAreMadeByName)
{
    const SetupExchangeLog log = importText(document(
        "OVK VX7", "<channels><channel type=\"Logic\" predefined=\"1\"><name>Auto_Shift_Light_3</name>"
                   "<sensor><conditions/></sensor></channel>"
                   "<channel type=\"Logic\" predefined=\"1\"><name>Alarm Page Trigger</name></channel></channels>"));
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    const zarn::RCPtr<SetupItem> shift = imported->findItemNamed(TID_OUTPUT, std::string("Auto_Shift_Light_3"));
    ASSERT_TRUE(shift);
    // Follows the output item's sensor reference to the item behind it, which for this Logic
    // channel has to be an alarm.
    const zarn::RCPtr<SetupItem> alarm = shift->getReference(ChannelRid::Sensor);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(alarm->tid(), TID_ALARM);
    EXPECT_TRUE(imported->findItemNamed(TID_OUTPUT, std::string("Alarm Page Trigger")));
}

// A document that puts predefined channels the new setup already has after
// a channel of its own, or in another order than the new setup's.
struct OrderCase {
    const char* name;
    const char* type;
    // Pairs of channel name and the attribute text of its element, in document order. The same
    // order is expected of the imported list and of its export.
    std::vector<std::pair<const char*, const char*>> channels;
};

class ChannelOrderTest : public ExchangeTest, public ::testing::WithParamInterface<OrderCase> {};

// Builds the document from the case, then reads the order back twice: from the rows of the channel
// model and from the names in the export.
TEST_P(ChannelOrderTest, TheImportedListAndItsExportKeepTheDocumentsOrder)
{
    std::string body;
    std::vector<std::string> names;
    for (const auto& [name, attributes] : GetParam().channels) {
        body += std::string("<channel ") + attributes + "><name>" + name + "</name></channel>";
        names.emplace_back(name);
    }
    const SetupExchangeLog log = importText(document(GetParam().type, "<channels>" + body + "</channels>"));
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    auto* model = dynamic_cast<channels::UnifiedChannelModel*>(&imported->channelModel());
    ASSERT_NE(model, nullptr);
    std::vector<std::string> rows;
    // The setup also has channels the document does not name. They are skipped, so only the
    // relative order of the named ones is compared.
    for (size_t row = 0; row < model->size(); ++row)
        if (const std::string name = zarn::toUtf8(model->at(row)->name());
            std::find(names.begin(), names.end(), name) != names.end())
            rows.push_back(name);
    EXPECT_EQ(rows, names);
    const std::string xml = exportText(*imported);
    std::vector<std::string> written;
    // Starting at the channels section keeps names from earlier sections out. The increment steps
    // past the match just handled, so the next search cannot find it again.
    for (size_t at = xml.find("<channels>"); (at = xml.find("<name>", at)) != std::string::npos; ++at) {
        // The 6 is the length of the opening name tag. With the tag at 100 and the name Boost, the
        // text starts at 106 and the closing tag at 111, so the length is 111 - 100 - 6 = 5.
        const std::string name = xml.substr(at + 6, xml.find("</name>", at) - at - 6);
        if (std::find(names.begin(), names.end(), name) != names.end())
            written.push_back(name);
    }
    EXPECT_EQ(written, names);
}

// The new setup already has the predefined channels, so an import that merely appended Boost would
// list it last. Both cases put it first.
INSTANTIATE_TEST_SUITE_P(
    Documents, ChannelOrderTest,
    ::testing::Values(
        OrderCase{"OwnChannelFirst", "VX24",
                  {{"Boost", "type=\"Scalar\" output_type=\"1\""},
                   {"Last Lap Time", "type=\"LapTime\" output_type=\"1\" predefined=\"1\""},
                   {"EVENT MGR", "type=\"EventManager\" output_type=\"1\" predefined=\"1\""}}},
        // GPSi_Speed is a units channel over GPSi_Speed:Sensor, which the
        // document does not name; the row goes where the document puts it.
        OrderCase{"ChannelWithACompanion", "OVK VX7",
                  {{"Boost", "type=\"Scalar\" output_type=\"1\""},
                   {"GPSi_Speed", "type=\"Scalar\" output_type=\"1\" predefined=\"1\""},
                   {"EVENT MGR", "type=\"EventManager\" output_type=\"1\" predefined=\"1\""}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// The speed input and the odometer are channels the start-up checks make;
// what a user sets on them on the Channels page travels with them.
class PredefinedChannelEditsTest : public ExchangeTest {
protected:
    // The check is registered after the base fixture is ready and before a test makes a setup,
    // since the channels under test come from it.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        SetupCheckPredefined::registerCheck();
    }
    // Undoes SetUp in reverse order. The registration is made through static calls and does not
    // end with the fixture object, so leaving it would affect later tests in the same process.
    void TearDown() override
    {
        SetupCheckModel::unregisterCheck(SetupCheck::Predefined);
        ExchangeTest::TearDown();
    }
    // The modifiers on input 1, from the channel's side.
    static std::vector<std::string> chainNames(Channel& channel)
    {
        // Names are listed in chain order, so comparing two results checks the order of the
        // modifiers as well as their presence. The string is new for each modifier and cannot
        // carry over the previous name.
        std::vector<std::string> names;
        const InputModifierChain chain(partOf(channel).item(), 1);
        for (const zarn::RCPtr<SetupItem>& modifier : chain.modifiers()) {
            std::string name;
            modifier->getUtf8(VID_NAME, name);
            names.push_back(name);
        }
        return names;
    }
};

// On the second model the odometer's chain has a scaling step of its own.
TEST_F(PredefinedChannelEditsTest, UnitsModeAndFilterChainComeBack)
{
    // Each pair is a setup type and the number of filters to add: both types run with one filter
    // and with two.
    for (const auto& [type, filters] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{8, 1}, std::pair{8, 2}}) {
        // Names the pair in any failure below, which would otherwise look the same for all four
        // rounds.
        SCOPED_TRACE(std::to_string(type) + ": " + std::to_string(filters));
        const std::shared_ptr<SetupModel> setup = newSetup(static_cast<uint16_t>(type));
        channels::UnifiedChannel* speed = channelNamed(*setup, "Speed Input");
        channels::UnifiedChannel* odometer = channelNamed(*setup, "Odometer");
        ASSERT_NE(speed, nullptr);
        ASSERT_NE(odometer, nullptr);
        // If a new setup already had mode 2, the check after the import would pass even when the
        // edit was lost.
        ASSERT_NE(speed->unitsMode(), 2) << "the new setup's own mode must differ";
        speed->setUnitsMode(2);
        // Distance Trip shown in its own unit, whatever the preferences say.
        channels::UnifiedChannel* trip = channelNamed(*setup, "Distance Trip");
        ASSERT_NE(trip, nullptr);
        trip->setUnitsMode(1);
        trip->setUnitsIfAny(zarn::units::UnitID(u"distance:mi"));
        ASSERT_EQ(zarn::toUtf8(partOf(*trip).unitsOverride().toString()), "distance:mi");
        // Opens the chain on input 1, the same input chainNames reads, so the filters added here
        // show up in its result.
        ChannelFilter::ListModel chain({partOf(*odometer).item(), 1});
        ASSERT_TRUE(chain.addFilter(TID_AVERAGE).isValid());
        if (filters == 2) {
            ASSERT_TRUE(chain.addFilter(TID_MAX).isValid());
        }
        const std::vector<std::string> names = chainNames(*odometer);
        // Type 8 has one step of its own besides the added filters: two filters give 2 + 1 = 3
        // names there, but 2 on type 1.
        ASSERT_EQ(names.size(), static_cast<size_t>(filters + (type == 8 ? 1 : 0)));

        const std::string xml = exportText(*setup);
        const SetupExchangeLog log = importText(xml);
        ASSERT_TRUE(imported);
        EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
        channels::UnifiedChannel* speedBack = channelNamed(*imported, "Speed Input");
        channels::UnifiedChannel* odometerBack = channelNamed(*imported, "Odometer");
        ASSERT_NE(speedBack, nullptr);
        ASSERT_NE(odometerBack, nullptr);
        EXPECT_EQ(speedBack->unitsMode(), 2);
        channels::UnifiedChannel* tripBack = channelNamed(*imported, "Distance Trip");
        ASSERT_NE(tripBack, nullptr);
        EXPECT_EQ(tripBack->unitsMode(), 1);
        EXPECT_EQ(zarn::toUtf8(partOf(*tripBack).unitsOverride().toString()), "distance:mi");
        EXPECT_EQ(chainNames(*odometerBack), names);
        // Beyond the filters' names, the chain must still begin at the right channel; the source
        // is what lies before all modifiers on the input.
        const zarn::GuardedPtr<SetupChannel> source =
            InputModifierChain(partOf(*odometerBack).item(), 1).sourceChannel();
        ASSERT_TRUE(source);
        EXPECT_EQ(zarn::toUtf8(source->name()), "Speed Input");
        // A second export is compared record by record for the three edited channels, which also
        // covers details not checked one by one above.
        const std::string again = exportText(*imported);
        for (const char* name : {"Speed Input", "Odometer", "Distance Trip"})
            EXPECT_EQ(record(again, name), record(xml, name)) << name;
    }
}

// The first filter asks for a name that the channel before it already holds. That filter alone is
// dropped, and the one after it still joins the chain.
TEST_F(PredefinedChannelEditsTest, FilterThatCannotBeMadeIsLeftOutOfThePredefinedChain)
{
    const SetupExchangeLog log = importText(channelsDocument(
        "<channel type=\"Scalar\"><name>Taken</name></channel>"
        "<channel type=\"Odometer\" predefined=\"1\"><name>Odometer</name><filters id=\"1\">"
        "<filter type=\"Minimum\"><name>Taken</name><modifier_type>1</modifier_type></filter>"
        "<filter type=\"Maximum\"><name>Odometer Max</name><modifier_type>1</modifier_type></filter>"
        "</filters></channel>"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), std::vector<std::string>{"ERROR: Taken: Another channel of the same name already exists."});
    channels::UnifiedChannel* odometer = channelNamed(*imported, "Odometer");
    ASSERT_NE(odometer, nullptr);
    // The exact list shows both that Taken left no gap or nameless entry and that Odometer Max was
    // not lost with it.
    EXPECT_EQ(chainNames(*odometer), std::vector<std::string>{"Odometer Max"});
}

// Puts one channel of each kind the setup accepts into a single setup, so a kind whose record does
// not read back shows up as a message or a difference in the second export.
TEST_F(SetupXmlChannelsTest, RecordOfEveryKindRoundTrips)
{
    const std::shared_ptr<SetupModel> setup = newSetup(22);
    int n = 0;
    for (const ChannelTypeInfo& kind : channelTypes()) {
        // Skips entries without a type id or an output type, and kinds this setup does not
        // support.
        if (kind.tid == 0 || !setup->supportsSensorType(kind.tid) || kind.outputType == 0)
            continue;
        // The number advances before the channel is made, so a kind that throws leaves a gap in
        // the numbering but names never repeat.
        const std::string name = "Kind " + std::to_string(++n);
        try {
            addChannel(*setup, kind.tid, name.c_str());
        } catch (const std::exception&) {
            // Kinds a setup keeps once exist already.
        }
    }
    const std::string xml = exportText(*setup);
    const SetupExchangeLog log = importText(xml);
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), std::vector<std::string>{});
    // Compares whole documents, which catches values that were dropped or changed without a
    // message.
    EXPECT_SAME_DOCUMENT(exportText(*imported), xml);
}

} // namespace
