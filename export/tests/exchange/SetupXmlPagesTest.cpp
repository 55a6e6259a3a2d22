// The "pages" section: property keys, the reader that reads until the set
// stands still, gauges, keypad events and event gauges.

#include "ExchangeTestSupport.h"

#include <export/exchange/ExchangeProperties.h>

#include <screens/gauges/MultiProperties.h>

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/StringPropertyPolicy.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace exchangetest;

// One name and the key it must give. The name is UTF-8 and the key UTF-16, so the test turns both
// into UTF-8 before comparing, which also keeps a failure readable.
struct KeyCase {
    const char* name;
    const char16_t* expected;
};

class PropertyKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PropertyKeyTest, IsMadeFromTheName)
{
    EXPECT_EQ(zarn::toUtf8(exchangePropertyKey(zarn::fromUtf8(GetParam().name))),
              zarn::toUtf8(zarn::String(GetParam().expected)));
}

// The cases fix which parts of a name survive. "gauge/Shape/lineWidth" loses both leading groups,
// yet "gauge/screen/x" loses just the first and gives screen_x, so the order of the groups
// matters. An unlisted group stays, its slash turned into an underscore: "a/b c" gives a_b_c. Text
// in square brackets and outer blanks go, a leading digit gets item_ in front, and a name that is
// all brackets gives an empty key.
INSTANTIATE_TEST_SUITE_P(Keys, PropertyKeyTest,
                         ::testing::Values(KeyCase{"gauge/backgroundColour", u"backgroundColour"},
                                           KeyCase{"screen/defaultFont", u"defaultFont"},
                                           KeyCase{"gauge/Shape/lineWidth", u"lineWidth"},
                                           KeyCase{"Graph/x axis", u"x_axis"},
                                           KeyCase{"gauge/Warning/flash rate", u"flash_rate"},
                                           KeyCase{"gauge/screen/x", u"screen_x"},
                                           KeyCase{"Shape/gauge/x", u"gauge_x"},
                                           KeyCase{"gauge/alarmLimit [rpm]", u"alarmLimit"},
                                           KeyCase{"label text  [units] [more]", u"label_text"},
                                           KeyCase{"  padded name  ", u"padded_name"},
                                           KeyCase{"3d view", u"item_3d_view"},
                                           KeyCase{"gauge/1st", u"item_1st"},
                                           KeyCase{"a/b c", u"a_b_c"}, KeyCase{"[all gone]", u""}));

// A set in which each property, once "on", shows the next one.
class RevealingSet {
public:
    // The host records the edits, as a page or gauge's document does.
    RevealingSet(zarn::PropertyUndoHost* host, int count, int excluded = -1)
        : set_(host), count_(count), excluded_(excluded)
    {
        rebuild();
    }

    // Builds the set anew on each call, so a property revealed by the last write is there the next
    // time the reader asks for the set.
    MultiProperties& set()
    {
        rebuild();
        return set_;
    }
    // Kept apart from the set, so the values outlive each rebuild. The keys are full names such as
    // "gauge/p1", not the short ones of the document.
    std::map<std::string, std::string> values;
    int writes = 0;
    // Makes the setter of p3 throw; the other properties still accept their values.
    bool failing = false;

private:
    // Clears first, as the same properties would otherwise be added again on every look. The
    // accessors hold a pointer to this object, so it must stay where it is while the set is in
    // use.
    void rebuild()
    {
        set_.clearProperties();
        for (int i = 1; i <= count_; ++i) {
            const std::string key = "gauge/p" + std::to_string(i);
            // An excluded property is still part of the set and its value still decides whether
            // the next one shows; just its flag differs.
            const int flags = i == excluded_ ? kExchangeExcludedProperty : 0;
            auto info = std::make_shared<const zarn::PropInfo>(key, zarn::String(), zarn::String(), zarn::String(),
                                                               zarn::String(), flags);
            set_.addAccessorProperty(
                [this, key] { return zarn::fromUtf8(values[key]); },
                [this, key](const zarn::String& text) {
                    ++writes;
                    // Thrown before the value is stored, so a refused write leaves the old value
                    // and with it the properties that p3 reveals.
                    if (failing && key == "gauge/p3")
                        throw zarn::Exception(zarn::String(u"refused"));
                    values[key] = zarn::toUtf8(text);
                },
                zarn::StringPropertyPolicy{}, info);
            // Tested after the property is added, so the first one that is not "on" is itself in
            // the set and the ones behind it are not. With p1 "on" and p2 empty, the set holds p1
            // and p2.
            if (values[key] != "on")
                break;
        }
    }

    MultiProperties set_;
    int count_;
    int excluded_;
};

zarn::ArchiveXmlDoc reader(const std::string& xml)
{
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
    archive.parse(xml);
    return archive;
}

class IterativePropertyReaderTest : public ExchangeTest {
protected:
    // Serves as the undo host of the sets under test. As a fixture member it outlives the sets,
    // which are locals of the tests.
    std::shared_ptr<SetupModel> host = SetupModel::createNew(4);
};

const std::string kFourOn = "<gauge><properties><p1 value=\"on\"/><p2 value=\"on\"/><p3 value=\"on\"/>"
                            "<p4 value=\"on\"/></properties></gauge>";

// At the start the set holds p1 alone, so one pass could set no more than that. Writing p1 reveals
// p2, and so on up to p4, which is reached just when the reader asks for the set again after a
// change. Elements whose property is not there yet must file no message.
TEST_F(IterativePropertyReaderTest, ReadsAgainUntilTheSetStandsStill)
{
    RevealingSet object(host.get(), 4);
    zarn::ArchiveXmlDoc archive = reader(kFourOn);
    zarn::ArchiveElementScope gauge(archive, L"gauge");
    SetupExchangeLog log;
    iterativePropertyReader(archive, [&]() -> zarn::Properties& { return object.set(); }, log);
    EXPECT_TRUE(log.empty());
    for (const char* key : {"gauge/p1", "gauge/p2", "gauge/p3", "gauge/p4"})
        EXPECT_EQ(object.values[key], "on") << key;
}

TEST_F(IterativePropertyReaderTest, PropertiesLeftOutAreNeitherWrittenNorRead)
{
    RevealingSet object(host.get(), 3, 2);
    // p2 is "on" although it is left out, as p3 would not be in the set otherwise and its absence
    // from the text would prove nothing.
    object.values = {{"gauge/p1", "on"}, {"gauge/p2", "on"}, {"gauge/p3", "x"}};
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        // The block closes the gauge element before the text is taken from the writer.
        zarn::ArchiveElementScope gauge(writer, L"gauge");
        SetupExchangeLog log;
        // The same function writes here and reads further down; the archive's mode decides which.
        iterativePropertyReader(writer, [&]() -> zarn::Properties& { return object.set(); }, log);
    }
    std::string text;
    writer.toString(text);
    EXPECT_NE(text.find("<p1 value=\"on\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<p2"), std::string::npos) << text;
    EXPECT_NE(text.find("<p3 value=\"x\"/>"), std::string::npos) << text;

    object.values = {{"gauge/p1", "on"}, {"gauge/p2", "on"}};
    // Were the "off" for p2 read, p2 would change and hide p3. So p3 arriving as "y" shows, along
    // with the value of p2 itself, that the element was passed over.
    zarn::ArchiveXmlDoc archive = reader("<gauge><properties><p2 value=\"off\"/><p3 value=\"y\"/></properties></gauge>");
    zarn::ArchiveElementScope gauge(archive, L"gauge");
    SetupExchangeLog log;
    iterativePropertyReader(archive, [&]() -> zarn::Properties& { return object.set(); }, log);
    EXPECT_EQ(object.values["gauge/p2"], "on");
    EXPECT_EQ(object.values["gauge/p3"], "y");
}

TEST_F(IterativePropertyReaderTest, FailingPropertyIsFiledOnceAndTheOthersAreRead)
{
    RevealingSet object(host.get(), 4);
    // p3 starts "on" so that p4 is in the set even though the new value for p3 is refused. The
    // exact comparison of the log below also fails if a later round files the same refusal again.
    object.values = {{"gauge/p1", "on"}, {"gauge/p2", "on"}, {"gauge/p3", "on"}};
    object.failing = true;
    zarn::ArchiveXmlDoc archive = reader("<gauge><properties><p1 value=\"on\"/><p2 value=\"on\"/>"
                                         "<p3 value=\"again\"/><p4 value=\"on\"/></properties></gauge>");
    zarn::ArchiveElementScope gauge(archive, L"gauge");
    SetupExchangeLog log;
    iterativePropertyReader(archive, [&]() -> zarn::Properties& { return object.set(); }, log);
    EXPECT_EQ(texts(log), std::vector<std::string>{"ERROR: Error serializing property 'p3': refused"});
    EXPECT_EQ(object.values["gauge/p4"], "on");
}

// A set that changes with every reading is read a bounded number of times.
TEST_F(IterativePropertyReaderTest, SetThatNeverSettlesIsReadABoundedNumberOfTimes)
{
    MultiProperties set(host.get());
    int rounds = 0;
    zarn::String value;
    const auto rebuild = [&]() -> zarn::Properties& {
        set.clearProperties();
        // A new name on every look: the digest never repeats.
        const std::string key = "gauge/k" + std::to_string(rounds);
        set.addAccessorProperty([&] { return value; },
                                [&](const zarn::String&) {
                                    // Never the value read: every round writes again.
                                    value.clear();
                                    // Counts the writes and also names the property for the next
                                    // look: after k0 is written the set shows k1. A look without a
                                    // write in between shows the same name again.
                                    ++rounds;
                                },
                                zarn::StringPropertyPolicy{},
                                std::make_shared<const zarn::PropInfo>(key, zarn::String(), zarn::String(),
                                                                       zarn::String(), zarn::String(), 0));
        return set;
    };
    std::string xml = "<gauge><properties>";
    // The document needs an element for each name the rounds reach. If they ran out before the
    // limit, the reading would stop for want of a value and the lower bound below would fail.
    for (int i = 0; i < 1100; ++i)
        xml += "<k" + std::to_string(i) + " value=\"v\"/>";
    xml += "</properties></gauge>";
    zarn::ArchiveXmlDoc archive = reader(xml);
    zarn::ArchiveElementScope gauge(archive, L"gauge");
    SetupExchangeLog log;
    iterativePropertyReader(archive, rebuild, log);
    // The upper bound shows that the reading ends, the lower one that it was the limit that ended
    // it and not an early settling.
    EXPECT_LE(rounds, kMaxPropertyRounds + 2);
    EXPECT_GE(rounds, kMaxPropertyRounds);
}

class SetupXmlPagesTest : public ExchangeTest {
protected:
    // Throws in place of an ASSERT, which works only in functions returning void. A missing page
    // thus fails the test before a null pointer is used.
    ScreenPage& pageOf(SetupModel& setup, uint16_t id)
    {
        ScreenPage* page = dynamic_cast<Screen&>(setup.screen()).page(id);
        if (page == nullptr)
            throw std::runtime_error("no page");
        return *page;
    }
    static std::string pages(const std::string& body) { return "<pages>" + body + "</pages>"; }
};

// Two of the three pages have no usable id, one lacking it and one with 999, but just one message
// is filed for them. The unknown DIAL gauge is filed too and does not stop the gauge after it from
// being read.
TEST_F(SetupXmlPagesTest, PageProblemsAreFiledOrSkipped)
{
    const SetupExchangeLog log = importText(document(
        "VX34", pages("<page><gauges><gauge type=\"VALUE\"/></gauges></page>"
                      "<page id=\"999\"><gauges><gauge type=\"VALUE\"/></gauges></page>"
                      "<page id=\"1\"><gauges><gauge type=\"DIAL\"/><gauge type=\"value\"/></gauges></page>")));
    ASSERT_TRUE(imported);
    EXPECT_EQ(texts(log), (std::vector<std::string>{"ERROR: Invalid page ID", "ERROR: Gauge type not handled: DIAL"}));
    const GaugeModel& gauges = pageOf(*imported, 1).gaugeModel();
    ASSERT_EQ(gauges.size(), 1u);
    // The type was written in lower case as "value" and still gave the gauge its kind.
    EXPECT_EQ(gauges.gauge(0)->typeCode(), 6);
    EXPECT_TRUE(pageOf(*imported, 2).gaugeModel().isEmpty());
}

// The third event shares its name with the first two but has another key, so the name alone does
// not make events the same: three elements give two event gauges.
TEST_F(SetupXmlPagesTest, SameEventTwiceGivesOneEventGauge)
{
    const std::string event = "<event><name>Event: Go</name><rate>2</rate><key_id>1</key_id></event>";
    const SetupExchangeLog log =
        importText(document("VX34", pages("<page id=\"1\"><events>" + event + event +
                                          "<event><name>Event: Go</name><key_id>2</key_id></event></events></page>")));
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty());
    int events = 0;
    for (const zarn::RCPtr<SetupItem>& gauge : pageOf(*imported, 1).item()->group(TID_GAUGE, 1)->items()) {
        // Starts at 0 for each item, so the kind of the item before cannot be counted again.
        uint16_t kind = 0;
        gauge->getValue(VID_GAUGE, &kind, sizeof kind);
        events += kind == 16 ? 1 : 0;
    }
    EXPECT_EQ(events, 2);
}

TEST_F(SetupXmlPagesTest, EmptyKeypadEventsEmptyThePageAndAbsentOnesKeepIt)
{
    // A fresh import model gives the number of keypad events the page starts with. It must be
    // above zero, or emptying the page and keeping its events would look the same.
    const std::shared_ptr<SetupModel> fresh = makeImportSetupModel(8);
    const int before = pageOf(*fresh, 0).item()->itemCount(TID_KEYPAD_EVENT);
    ASSERT_GT(before, 0);

    importText(document("OVK VX7", pages("<page id=\"0\"><keypad_events/></page>")));
    ASSERT_TRUE(imported);
    EXPECT_EQ(pageOf(*imported, 0).item()->itemCount(TID_KEYPAD_EVENT), 0);

    // The second import must start from a new model: the page has its original events again, not
    // the empty list the first import left.
    importText(document("OVK VX7", pages("<page id=\"0\"/>")));
    ASSERT_TRUE(imported);
    EXPECT_EQ(pageOf(*imported, 0).item()->itemCount(TID_KEYPAD_EVENT), before);
}

// The output is found by the channel's name. "Go" is defined in the same document and gets linked;
// "Nobody" names no channel, so its event is still created, but without a reference and without a
// message.
TEST_F(SetupXmlPagesTest, KeypadEventNamesItsOutputChannel)
{
    const SetupExchangeLog log = importText(document(
        "VX34", "<channels><channel type=\"Logic\"><name>Go</name></channel></channels>" +
                    pages("<page id=\"1\"><keypad_events><keypad_event><key_id>3</key_id><priority>9</priority>"
                          "<output>Go</output></keypad_event><keypad_event><output>Nobody</output></keypad_event>"
                          "</keypad_events></page>")));
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    SetupItem& page = *pageOf(*imported, 1).item();
    ASSERT_EQ(page.itemCount(TID_KEYPAD_EVENT), 2);
    const zarn::RCPtr<SetupItem> first = page.item(TID_KEYPAD_EVENT, 0);
    uint8_t key = 0;
    first->getValue(VID_KEY_ID, &key, 1);
    EXPECT_EQ(key, 3);
    // The event type stays absent and is not filled in with a default.
    EXPECT_FALSE(first->hasValue(VID_EVENT_TYPE));
    ASSERT_TRUE(first->getReference(66));
    EXPECT_FALSE(page.item(TID_KEYPAD_EVENT, 1)->getReference(66));
}

TEST_F(SetupXmlPagesTest, EventGaugesAndNamelessKindsAreNotWrittenAsGauges)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    const zarn::RCPtr<SetupItem> event = pageOf(*setup, 1).item()->insertItem(TID_GAUGE, -1);
    event->setUtf8(VID_NAME, "Event: Alone");
    // The value 16 makes this gauge item an event gauge, the same one the counting test above
    // looks for.
    event->setValueT<uint16_t>(VID_GAUGE, 16);
    const std::string xml = exportText(*setup);
    // The search text includes the line break and the tabs, so it depends on how deep the event is
    // nested and on the name being its first child.
    EXPECT_NE(xml.find("<event>\n\t\t\t\t\t<name>Event: Alone</name>"), std::string::npos);
    EXPECT_EQ(xml.find("<gauge type=\"\""), std::string::npos);
    importText(xml);
    ASSERT_TRUE(imported);
    // A second export must match the first, which catches an event lost, doubled or turned into a
    // plain gauge by the import.
    EXPECT_SAME_DOCUMENT(exportText(*imported), xml);
}

} // namespace
