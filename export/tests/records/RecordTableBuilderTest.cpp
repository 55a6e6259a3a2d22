#include <export/records/RecordTableBuilder.h>

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kDisplayTid = 23;

class RecordTableLines : public zarn::logging::LoggerPolicy {
public:
    explicit RecordTableLines(std::vector<std::string>& lines) : lines_(lines) {}
    void write(const std::string& line) override { lines_.push_back(line); }
    void flush() override {}

private:
    std::vector<std::string>& lines_;
};

// A working copy: a display with screen 0 and its "LOGGER" gauge, and two
// external items.
class RecordTableBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zarn::logging::setLogger(
            std::make_unique<zarn::logging::Logger>(std::make_unique<RecordTableLines>(logLines)));
    }
    void TearDown() override { zarn::logging::destroyLogger(); }

    static SetupItemAdaptor append(OP5_ITEM parent, uint16_t tid) { return SetupItemAdaptor(Opalite5::appendItem(parent, tid)); }

    SetupItemAdaptor addNumbered(OP5_ITEM parent, uint16_t tid, const char* name, uint16_t id, uint8_t rate)
    {
        SetupItemAdaptor item = append(parent, tid);
        item.setUtf8(VID_NAME, name);
        item.insertValueT<uint16_t>(VID_IDNUM, id);
        item.insertValueT<uint8_t>(VID_ABS_RATE, rate);
        return item;
    }

    SetupItemAdaptor addCan(int bus, const char* name, uint16_t id, uint8_t startBit, uint8_t rate)
    {
        SetupItemAdaptor source = append(externals[bus], TID_SOURCE);
        source.setUtf8(VID_NAME, name);
        source.insertValueT<uint16_t>(VID_CAN_OUTPUT, uint16_t(id << 5));
        source.insertValueT<uint8_t>(VID_CAN_DBC_START_BIT, startBit);
        source.insertValueT<uint8_t>(VID_CAN_DBC_LENGTH, 8);
        source.insertValueT<uint8_t>(VID_BOOL, 1);
        source.insertValueT<uint8_t>(VID_ABS_RATE, rate);
        return source;
    }

    // The logged output a channel feeds.
    SetupItemAdaptor addOutput(const SetupItemAdaptor& source, bool enabled)
    {
        SetupItemAdaptor output = append(display.item(), TID_OUTPUT);
        output.setUtf8(VID_NAME, "out");
        output.insertValueT<uint16_t>(VID_OUTPUT_TYPE, 1);
        output.insertValueT<uint8_t>(VID_ENABLED, enabled ? 1 : 0);
        EXPECT_TRUE(output.setReference(1, VID_NAME, source));
        return output;
    }

    std::vector<SetupItemAdaptor> logGauges()
    {
        std::vector<SetupItemAdaptor> gauges;
        auto children = screen0.childIterator(TID_GAUGE);
        for (SetupItemAdaptor gauge = children.next(); gauge.isValid(); gauge = children.next()) {
            std::string name;
            gauge.getUtf8(VID_NAME, name);
            if (name == "LOG")
                gauges.push_back(gauge);
        }
        return gauges;
    }

    std::vector<uint16_t> loggerWords()
    {
        const std::vector<uint8_t> bytes = Opalite5::getData(logger.item(), OP5_VID_DATA);
        std::vector<uint16_t> words;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            words.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return words;
    }

    std::vector<std::string> logLines;
    Opalite5::Session session;
    SetupItemAdaptor root{session.root()};
    SetupItemAdaptor display = append(session.root(), kDisplayTid);
    SetupItemAdaptor screen1 = [this] {
        SetupItemAdaptor page = append(display.item(), TID_SCREEN_PAGES);
        page.insertValueT<uint16_t>(VID_IDNUM, 1);
        return page;
    }();
    SetupItemAdaptor screen0 = [this] {
        SetupItemAdaptor page = append(display.item(), TID_SCREEN_PAGES);
        page.insertValueT<uint16_t>(VID_IDNUM, 0);
        return page;
    }();
    SetupItemAdaptor logger = [this] {
        SetupItemAdaptor gauge = append(screen0.item(), TID_GAUGE);
        gauge.setUtf8(VID_NAME, "LOGGER");
        return gauge;
    }();
    OP5_ITEM externals[3] = {Opalite5::appendItem(session.root(), EQUIP_EXTERNAL),
                             Opalite5::appendItem(session.root(), EQUIP_EXTERNAL),
                             Opalite5::appendItem(session.root(), EQUIP_EXTERNAL)};
};

TEST(RecordTableBuilderSetupTest, NeedsTheDisplayAndScreen0)
{
    Opalite5::Session noDisplay;
    try {
        RecordTableBuilder builder{SetupItemAdaptor(noDisplay.root())};
        FAIL() << "no display accepted";
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "Could not find display node in setup");
    }

    Opalite5::Session noScreen;
    OP5_ITEM display = Opalite5::appendItem(noScreen.root(), kDisplayTid);
    // A page without a number counts as -1.
    Opalite5::appendItem(display, TID_SCREEN_PAGES);
    try {
        RecordTableBuilder builder{SetupItemAdaptor(noScreen.root())};
        FAIL() << "no screen 0 accepted";
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "Could not find screen 0 in setup");
    }
}

TEST_F(RecordTableBuilderTest, FindsScreen0ByItsNumber)
{
    RecordTableBuilder builder(root);
    EXPECT_TRUE(builder.screen0().sameItem(screen0));
    EXPECT_TRUE(builder.displayItem().sameItem(display));
}

TEST_F(RecordTableBuilderTest, NoLoggedChannelGivesTheEmptySchedule)
{
    logger.insertValueT<uint16_t>(VID_MILLISECS, 50);
    RecordTableBuilder builder(root);
    builder.build(false);
    EXPECT_EQ(builder.schedule(), (std::vector<uint16_t>{0x00FF, 0xFFFF}));
    EXPECT_EQ(builder.basePeriod(), 1);
    EXPECT_EQ(loggerWords(), builder.schedule());
    uint16_t millis = 0;
    EXPECT_TRUE(logger.getValueTP(VID_MILLISECS, &millis));
    EXPECT_EQ(millis, 1);
}

TEST_F(RecordTableBuilderTest, SchedulesTenAndHundredMilliseconds)
{
    addNumbered(display.item(), TID_A2D, "Oil", 2, 3);      // 10 ms
    addNumbered(display.item(), TID_SPEED_SSR, "Wheel", 1, 6); // 100 ms
    RecordTableBuilder builder(root);
    builder.build(false);

    EXPECT_EQ(builder.basePeriod(), 10);
    std::vector<uint16_t> expected{258, 513, 0x00FF};
    for (int slot = 1; slot < 10; ++slot)
        expected.insert(expected.end(), {258, 0x00FF});
    expected.push_back(0xFFFF);
    EXPECT_EQ(builder.schedule(), expected);
    EXPECT_EQ(loggerWords(), expected);
    EXPECT_EQ(builder.channelNames().at(258), "Oil");
    EXPECT_EQ(builder.periodIndexes().at(513), 6);
}

TEST_F(RecordTableBuilderTest, TwoAndFiveMillisecondsNeedOneMillisecondSlots)
{
    addNumbered(display.item(), TID_A2D, "A", 0, 1);  // 2 ms
    addNumbered(display.item(), TID_A2D, "B", 1, 2);  // 5 ms
    RecordTableBuilder builder(root);
    builder.build(false);
    EXPECT_EQ(builder.basePeriod(), 1);
    const auto& schedule = builder.schedule();
    EXPECT_EQ(std::count(schedule.begin(), schedule.end(), 0x00FF), 10);
    EXPECT_EQ(std::count(schedule.begin(), schedule.end(), 256), 5);
    EXPECT_EQ(std::count(schedule.begin(), schedule.end(), 257), 2);
}

TEST_F(RecordTableBuilderTest, RateCodesAboveNineCountAsOneSecond)
{
    addNumbered(display.item(), TID_A2D, "Slow", 0, 14);
    RecordTableBuilder builder(root);
    builder.build(false);
    EXPECT_EQ(builder.records()[9], (std::vector<uint16_t>{256}));
    EXPECT_EQ(builder.basePeriod(), 1000);
}

TEST_F(RecordTableBuilderTest, CanChannelsGetNumbersIndexesAndLogGauges)
{
    SetupItemAdaptor first = addCan(0, "RPM", 0x100, 0, 3);
    SetupItemAdaptor second = addCan(1, "Gear", 0x101, 0, 3);
    second.insertValueT<uint16_t>(VID_IDNUM, 4);
    SetupItemAdaptor third = addCan(1, "Lambda", 0x102, 0, 3);
    append(externals[0], TID_SOURCE).setUtf8(VID_NAME, "NoRate");
    const SetupItemAdaptor firstOutput = addOutput(first, true);
    addOutput(second, true);
    addOutput(third, false);

    // A stale LOG gauge of an earlier export goes.
    append(screen0.item(), TID_GAUGE).setUtf8(VID_NAME, "LOG");
    RecordTableBuilder builder(root);
    builder.build(false);

    EXPECT_EQ(builder.records()[3], (std::vector<uint16_t>{768, 769, 770, 1284}));
    uint8_t index = 0xEE;
    EXPECT_TRUE(third.getValueTP(VID_LOG_INDEX, &index));
    EXPECT_EQ(index, 2);

    // The disabled output's channel is numbered but gets no gauge.
    const auto gauges = logGauges();
    ASSERT_EQ(gauges.size(), 2u);
    EXPECT_TRUE(gauges[0].reference(768).sameItem(firstOutput));
    uint16_t type = 0;
    EXPECT_TRUE(gauges[0].getValueTP(VID_GAUGE, &type));
    EXPECT_EQ(type, 10);
    EXPECT_TRUE(gauges[1].getValueTP(VID_LOG_INDEX, &index));
    EXPECT_EQ(index, 769 & 0xFF);

    // Running it again leaves one gauge per enabled channel.
    RecordTableBuilder again(root);
    again.build(false);
    EXPECT_EQ(logGauges().size(), 2u);
}

TEST_F(RecordTableBuilderTest, LoggerTabRunChangesNothing)
{
    SetupItemAdaptor source = addCan(0, "RPM", 0x100, 0, 3);
    addOutput(source, true);
    RecordTableBuilder builder(root);
    builder.setCreateLogGauges(false);
    builder.addCanChannels();
    EXPECT_EQ(builder.records()[3], (std::vector<uint16_t>{768}));
    EXPECT_FALSE(source.hasValue(VID_LOG_INDEX));
    EXPECT_TRUE(logGauges().empty());
}

TEST_F(RecordTableBuilderTest, CanFramesGroupPerBusAndMessage)
{
    SetupItemAdaptor a = addCan(0, "A", 0x100, 0, 5);
    addCan(0, "B", 0x100, 16, 3);                       // same frame, faster
    SetupItemAdaptor c = addCan(1, "C", 0x100, 8, 6);   // bus 1: its own frame
    addCan(2, "D", 0x300, 0, 3);                        // third bus: dropped
    SetupItemAdaptor legacy = append(externals[0], TID_SOURCE);  // identifier only
    legacy.setUtf8(VID_NAME, "Legacy");
    legacy.insertValueT<uint16_t>(VID_CAN_OUTPUT, uint16_t(0x400 << 5));
    legacy.insertValueT<uint8_t>(VID_ABS_RATE, 9);
    addOutput(a, true);
    addOutput(c, true);

    RecordTableBuilder builder(root);
    builder.build(true);

    // A and B use bytes 0 and 2; C uses byte 1, made even with byte 0.
    const uint16_t busZero = (2 + 15) * 256 + 0;
    const uint16_t busOne = (2 + 15 + 8) * 256 + 1;
    EXPECT_EQ(builder.records()[3], (std::vector<uint16_t>{busZero}));
    EXPECT_EQ(builder.records()[6], (std::vector<uint16_t>{busOne}));
    EXPECT_EQ(builder.records()[9], (std::vector<uint16_t>{768}));
    EXPECT_EQ(builder.channelNames().at(busZero), "A");

    uint32_t mask = 0;
    EXPECT_TRUE(a.getValueTP(VID_BYTE_MASK, &mask));
    EXPECT_EQ(mask, 0x05u);
    uint8_t value = 0;
    EXPECT_TRUE(a.getValueTP(VID_ABS_RATE, &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(c.getValueTP(VID_LOG_INDEX, &value));
    EXPECT_EQ(value, 1);
    const auto gauges = logGauges();
    ASSERT_EQ(gauges.size(), 2u);
    EXPECT_TRUE(gauges[1].reference(busOne).isValid());
}

TEST_F(RecordTableBuilderTest, MotecAndGpsSourcesFollowTheDisplayCapabilities)
{
    display.insertValueT<uint16_t>(VID_DISPLAY_TYPE, 8);
    SetupItemAdaptor second = addNumbered(display.item(), TID_MOTEC_CAN_SOURCE, "M2", 3, 4);
    second.insertValueT<uint8_t>(VID_CAN_PORT, 1);
    addNumbered(display.item(), TID_MOTEC_CAN_SOURCE, "M1", 2, 4);
    SetupItemAdaptor gps = addNumbered(display.item(), TID_UBLOX_GPS_SOURCE, "Lat", 1, 4);
    gps.insertValueT<uint8_t>(VID_BYTE_LENGTH, 4);
    addNumbered(display.item(), TID_UBLOX_GPS_SOURCE, "NoLength", 2, 4);

    RecordTableBuilder simple(root);
    ASSERT_TRUE(simple.displayType().hasMotecCAN);
    simple.build(false);
    EXPECT_EQ(simple.records()[4], (std::vector<uint16_t>{2304 + 3, 2048 + 2}));

    RecordTableBuilder extended(root);
    extended.build(true);
    EXPECT_EQ(extended.records()[4], (std::vector<uint16_t>{2304 + 3, 2048 + 2, 51 * 256 + 1}));
}

// A number past its kind's range would be read as another kind's record.
TEST_F(RecordTableBuilderTest, NumbersPastTheirRangeAreLeftOutWithAWarning)
{
    struct Case {
        uint16_t tid;
        bool external;
        uint16_t id;
    };
    const Case cases[] = {
        {TID_A2D, false, 256},          // would be speed input 0
        {TID_SPEED_SSR, false, 300},    // would be a CAN channel
        {TID_SOURCE, true, 768},        // would be MoTeC source 0
        {TID_SOURCE, true, 65000},      // would wrap round 16 bits
    };
    for (const Case& c : cases) {
        logLines.clear();
        Opalite5::Session own;
        OP5_ITEM ownDisplay = Opalite5::appendItem(own.root(), kDisplayTid);
        SetupItemAdaptor page(Opalite5::appendItem(ownDisplay, TID_SCREEN_PAGES));
        page.insertValueT<uint16_t>(VID_IDNUM, 0);
        OP5_ITEM parent = c.external ? Opalite5::appendItem(own.root(), EQUIP_EXTERNAL) : ownDisplay;
        addNumbered(parent, c.tid, "Far", c.id, 3);
        addNumbered(parent, c.tid, "Near", 1, 3);

        RecordTableBuilder builder{SetupItemAdaptor(own.root())};
        builder.build(false);
        ASSERT_EQ(builder.records()[3].size(), 1u) << c.id;
        EXPECT_EQ(builder.channelNames().begin()->second, "Near") << c.id;
        ASSERT_EQ(logLines.size(), 1u) << c.id;
        EXPECT_NE(logLines[0].find("Warning"), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find("'Far' left out"), std::string::npos) << logLines[0];
    }
}

TEST_F(RecordTableBuilderTest, CanChannelsPastTheirRangeAreLeftOut)
{
    for (int i = 0; i < 513; ++i)
        addCan(0, "C", static_cast<uint16_t>(i), 0, 3);
    RecordTableBuilder builder(root);
    builder.setCreateLogGauges(false);
    builder.addCanChannels();
    ASSERT_EQ(builder.records()[3].size(), 512u);
    EXPECT_EQ(builder.records()[3].back(), 1279);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(RecordTableBuilderTest, CanFramesPastTheirRangeAreLeftOut)
{
    // The frame counter is the number's low byte.
    for (int i = 0; i < 257; ++i)
        addCan(0, "F", static_cast<uint16_t>(i), 0, 3);
    RecordTableBuilder builder(root);
    builder.setCreateLogGauges(false);
    builder.addCanFramesAndChannels();
    ASSERT_EQ(builder.records()[3].size(), 256u);
    EXPECT_EQ(builder.records()[3].back(), 17 * 256 + 255);
    EXPECT_EQ(logLines.size(), 1u);
}

} // namespace

// The logger page asks the table why a channel cannot be logged: a source
// with a rate is listed exactly when the table gives no reason for it.
TEST_F(RecordTableBuilderTest, ASourceIsListedExactlyWhenItHasNoReasonAgainstIt)
{
    const struct {
        const char* name;
        OP5_ITEM parent;
        uint16_t tid;
        int id;  // -1: no number
        bool listed;
    } cases[] = {
        {"analogue 5", display.item(), TID_A2D, 5, true},
        {"analogue 255", display.item(), TID_A2D, 255, true},
        {"button 1000", display.item(), TID_A2D, 1000, false},
        {"analogue without number", display.item(), TID_A2D, -1, false},
        {"speed 3", display.item(), TID_SPEED_SSR, 3, true},
        {"speed 300", display.item(), TID_SPEED_SSR, 300, false},
        {"display source", display.item(), TID_SOURCE, 4, false},
        {"device source 10", externals[2], TID_SOURCE, 10, true},
        {"device source 767", externals[2], TID_SOURCE, 767, true},
        {"device source 800", externals[2], TID_SOURCE, 800, false},
        {"analogue on a device", externals[2], TID_A2D, 6, false},
    };
    std::vector<SetupItemAdaptor> items;
    for (const auto& c : cases) {
        SetupItemAdaptor item = append(c.parent, c.tid);
        item.setUtf8(VID_NAME, c.name);
        if (c.id >= 0)
            item.insertValueT<uint16_t>(VID_IDNUM, static_cast<uint16_t>(c.id));
        item.insertValueT<uint8_t>(VID_ABS_RATE, 3);
        items.push_back(item);
    }
    const SetupItemAdaptor can = addCan(0, "can channel", 0x100, 0, 3);
    RecordTableBuilder builder(root);
    builder.build(true);
    std::vector<std::string> listed;
    for (const auto& [record, name] : builder.channelNames())
        listed.push_back(name);
    const auto isListed = [&](const char* name) { return std::count(listed.begin(), listed.end(), name) == 1; };
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(isListed(cases[i].name), cases[i].listed);
        const zarn::String reason = builder.unloggedReason(items[i]);
        EXPECT_EQ(reason.empty(), cases[i].listed) << zarn::toUtf8(reason);
    }
    EXPECT_TRUE(isListed("can channel"));
    EXPECT_TRUE(builder.unloggedReason(can).empty());
    EXPECT_EQ(zarn::toUtf8(builder.unloggedReason(items[2])),
              "The input \"button 1000\" has the number 1000; the logger takes inputs numbered 0 to 255.");
}
