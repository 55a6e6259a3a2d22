// The loggable and rate walks over a real setup: sources, single-input and
// maths conversions, a channel read twice, reference cycles (not loggable,
// and the walks end), unnamed stored codes, and the rate writes with their
// undo step.

#include "LoggerDocument.h"

#include <channels/logger/LogRates.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loggerchanneltest {

using channels::LoggerChannel;
using loggertest::FileBuilder;
using zarn::RCPtr;
using zarn::String;

// Writes log rates through derived channels and then reads the codes back from the source items
// below them, because a derived channel keeps no rate of its own here. The helpers look things up
// by name in one small setup opened afresh for each test: the logger's view of a channel on one
// side, the values held by its setup item on the other. Among the codes with a rate text used
// here, a higher code is a slower rate (3 is 100Hz, 5 is 20Hz, 6 is 10Hz), so the slowest input is
// the one with the highest code.
class LoggerChannelTest : public channeltest::ChannelDocumentTest {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(
            [](FileBuilder& f) {
                loggertest::loggerChannels(f);
                // Gives AN1 a log index beside its rate, so that un-logging has two values to
                // delete.
                f.set("AN1", VID_LOG_INDEX, uint16_t{7});
                f.append(f.setupItem, TID_SOURCE, "AN5");
                // Code 20 is stored but has no rate text: AN5 and the channel over it show "-" and
                // still count as loggable.
                loggertest::rate(f, "AN5", 20);
                loggertest::derived(f, "Unnamed", TID_SCALAR, {"AN5"});
            },
            loggertest::kLoggingFile);
    }

    // Null when no channel has the name. hasRate and storedRate use the result directly, so they
    // need a name that the setup holds.
    RCPtr<SetupItem> item(const char* name) const
    {
        SetupChannel* channel = setupChannel(zarn::fromUtf8(name).c_str());
        return channel ? channel->item() : nullptr;
    }
    LoggerChannel entry(const char* name) const
    {
        return LoggerChannel::fromChannel(zarn::GuardedPtr<Channel>(&unified(zarn::fromUtf8(name).c_str())));
    }
    bool hasRate(const char* name) const { return item(name)->hasValue(VID_ABS_RATE); }
    int storedRate(const char* name) const
    {
        // -1 means that no rate is stored, which keeps that case apart from a stored code 0.
        uint8_t code = 0;
        return item(name)->getValue(VID_ABS_RATE, &code, 1) ? code : -1;
    }
};

TEST_F(LoggerChannelTest, EachChannelLogsAtItsSlowestInput)
{
    struct Case {
        const char* channel;
        bool loggable;
        const char* rate;
    };
    // Sum reads AN1 (code 3) and AN2 (code 6) and gets the slower one, 10Hz. Half reads AN1 and
    // AN3, and since AN3 has no rate the result is "-", not 100Hz. Being loggable is a separate
    // question: Half is, while Self, which reaches AN1 but also itself, is not.
    const std::vector<Case> cases{
        {"AN1", true, "100Hz"},  {"AN2", true, "10Hz"},    {"AN3", true, "-"},      {"Speed", true, "100Hz"},
        {"Sum", true, "10Hz"},   {"Half", true, "-"},      {"Square", true, "-"},   {"Gear", true, "10Hz"},
        {"Loop A", false, "-"},  {"Loop B", false, "-"},   {"Self", false, "-"},    {"Choice", false, "-"},
        {"AN5", true, "-"},      {"Unnamed", true, "-"},
    };
    for (const Case& c : cases) {
        const RCPtr<SetupItem> at = item(c.channel);
        ASSERT_TRUE(at) << c.channel;
        EXPECT_EQ(channels::isLoggableItem(at), c.loggable) << c.channel;
        EXPECT_EQ(zarn::toUtf8(channels::logRateText(channels::logRateOfItem(at))), c.rate) << c.channel;
        const LoggerChannel logged = entry(c.channel);
        // A channel that can't be logged gives an empty entry, whose rate still has to read as
        // "-".
        EXPECT_EQ(logged.isEmpty(), !c.loggable) << c.channel;
        EXPECT_EQ(zarn::toUtf8(channels::logRateText(logged.rate())), c.rate) << c.channel;
        if (c.loggable) {
            EXPECT_EQ(zarn::toUtf8(logged.channelName()), c.channel);
        }
    }
    EXPECT_FALSE(channels::isLoggableItem(nullptr));
    EXPECT_EQ(LoggerChannel().rate(), channels::kNotLogged);
}

TEST_F(LoggerChannelTest, TheChannelListsLoggableChannelsInOrder)
{
    std::vector<std::string> names;
    for (const LoggerChannel& entry : channels::loggableChannels(*model))
        names.push_back(zarn::toUtf8(entry.channelName()));
    // The list holds derived outputs and leaves out the sources AN1 to AN5, the cycles and the
    // case conversion. Having no rate is no reason to be left out: Half and Square are in it.
    EXPECT_EQ(names, (std::vector<std::string>{"Speed", "Sum", "Half", "Square", "Gear", "Unnamed"}));
}

TEST_F(LoggerChannelTest, ARateIsWrittenOnTheSourcesInOneStep)
{
    LoggerChannel speed = entry("Speed");
    // The write goes down to AN1, whose code changes from 3 to 4. Speed itself stores nothing, and
    // reading its rate walks to AN1 again.
    speed.setRate(4);
    EXPECT_EQ(storedRate("AN1"), 4);
    EXPECT_FALSE(hasRate("Speed"));
    EXPECT_EQ(speed.rate(), 4);
    EXPECT_EQ(lastStep(), "Set channel log rate");

    // Both inputs of a maths channel take it; one read twice takes it once.
    entry("Sum").setRate(7);
    EXPECT_EQ(storedRate("AN1"), 7);
    EXPECT_EQ(storedRate("AN2"), 7);
    LoggerChannel square = entry("Square");
    square.setRate(5);
    EXPECT_EQ(storedRate("AN4"), 5);
    EXPECT_EQ(zarn::toUtf8(channels::logRateText(square.rate())), "20Hz");

    // Three steps were made: Speed, Sum, Square. The first undo takes the rate off AN4, which had
    // none before. The second puts back AN1 and AN2 together, to 4 (the Speed write) and 6 (the
    // opened setup), so Sum's two writes were one step.
    history.undo();
    EXPECT_FALSE(hasRate("AN4"));
    history.undo();
    EXPECT_EQ(storedRate("AN1"), 4);
    EXPECT_EQ(storedRate("AN2"), 6);
}

TEST_F(LoggerChannelTest, NotLoggedDeletesTheRateAndTheLogIndex)
{
    // Without this the later check for a missing index would pass on a setup that never had one.
    ASSERT_TRUE(item("AN1")->hasValue(VID_LOG_INDEX));
    entry("AN1").setRate(channels::kNotLogged);
    EXPECT_FALSE(hasRate("AN1"));
    EXPECT_FALSE(item("AN1")->hasValue(VID_LOG_INDEX));
    // A code without a name un-logs too.
    entry("AN2").setRate(40);
    EXPECT_FALSE(hasRate("AN2"));
}

TEST_F(LoggerChannelTest, ACycleTakesNoRateAndTheWalkEnds)
{
    const int before = history.position();
    // Loop A leads to Loop B and back without meeting a source, so nothing is written and the
    // result is false.
    EXPECT_FALSE(channels::setLogRateOfItem(item("Loop A"), 4));
    EXPECT_FALSE(hasRate("Loop A"));
    EXPECT_FALSE(hasRate("Loop B"));
    // AN1 takes it before the walk meets the channel itself again and stops.
    EXPECT_TRUE(channels::setLogRateOfItem(item("Self"), 4));
    EXPECT_EQ(storedRate("AN1"), 4);
    EXPECT_FALSE(hasRate("Self"));
    // Both inputs are written, also the one that had no rate: AN3 goes from none to 9.
    EXPECT_TRUE(channels::setLogRateOfItem(item("Half"), 9));
    EXPECT_EQ(storedRate("AN3"), 9);
    // Choice has AN1 as its input, but the walk doesn't pass through a case conversion. A null
    // item is answered with false as well.
    EXPECT_FALSE(channels::setLogRateOfItem(item("Choice"), 9));
    EXPECT_FALSE(channels::setLogRateOfItem(nullptr, 9));
    EXPECT_GE(history.position(), before);
}

TEST_F(LoggerChannelTest, StoredNameIsTheNumericMembersElseTheChannels)
{
    const LoggerChannel gear = entry("Gear");
    EXPECT_EQ(zarn::toUtf8(gear.channelName()), "Gear");
    // A text channel is saved under its numeric member.
    EXPECT_EQ(zarn::toUtf8(gear.storedName()), "Gear:Value");
    // Either name finds the channel, the stored one or the plain one. The comparison minds upper
    // and lower case, and an empty name matches nothing.
    EXPECT_TRUE(gear.matches(String(u"Gear:Value")));
    EXPECT_TRUE(gear.matches(String(u"Gear")));
    EXPECT_FALSE(gear.matches(String(u"gear")));
    EXPECT_FALSE(gear.matches(String()));
    EXPECT_EQ(zarn::toUtf8(entry("Speed").storedName()), "Speed");
}

// Rows share a rate when they record one source: Speed, Sum and Half all
// read AN1, Sum and Gear read AN2. Square reads AN4 twice and shares with no row.
TEST_F(LoggerChannelTest, RowsThatRecordOneSourceNameEachOther)
{
    std::vector<LoggerChannel> entries = channels::loggableChannels(*model);
    // Needs the whole list at once, since it compares the rows with each other and leaves the
    // names in the entries themselves.
    channels::markSharedLogRates(entries);
    std::vector<std::string> seen;
    for (const LoggerChannel& entry : entries) {
        std::string row = zarn::toUtf8(entry.channelName()) + ":";
        for (const String& name : entry.sharesRateWith())
            row += " " + zarn::toUtf8(name);
        seen.push_back(row);
    }
    // Sum has two sources, so it names Speed and Half through AN1 and Gear through AN2, in list
    // order. Speed and Gear have no source in common and don't name each other.
    EXPECT_EQ(seen, (std::vector<std::string>{"Speed: Sum Half", "Sum: Speed Half Gear", "Half: Speed Sum",
                                              "Square:", "Gear: Sum", "Unnamed:"}));
    EXPECT_EQ(zarn::toUtf8(entries[1].sharedRateText()),
              "\"Sum\" shares its log rate with \"Speed\", \"Half\", \"Gear\": they record one source.");
    EXPECT_EQ(entries[3].sharedRateText(), String()) << "no row to name";

    // A source many rows record: the first names and how many more.
    LoggerChannel many = entries[0];
    // The second argument is the full count, which may exceed the names handed in. Of the six
    // names five are shown, and the text counts the rest from the total: 8 - 5 = 3 more.
    many.setSharesRateWith({String(u"A"), String(u"B"), String(u"C"), String(u"D"), String(u"E"), String(u"F")}, 8);
    EXPECT_EQ(many.sharesRateWith().size(), LoggerChannel::kSharedNamesShown);
    EXPECT_EQ(zarn::toUtf8(many.sharedRateText()),
              "\"Speed\" shares its log rate with \"A\", \"B\", \"C\", \"D\", \"E\" and 3 more: they record one "
              "source.");
}

} // namespace loggerchanneltest
