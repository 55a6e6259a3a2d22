// The logger item of a setup: made by the first write inside its step (reads
// never write), its gauge kind kept at 30, the logging modes excluding each
// other, and the logger part of the setup exchange in both directions.

#include "LoggerDocument.h"

#include <channels/logger/LogRates.h>
#include <channels/logger/LoggerSetup.h>

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace loggersetuptest {

using channels::LoggerChannel;
using channels::LoggerSetup;
using loggertest::FileBuilder;
using zarn::RCPtr;
using zarn::String;

// Drives one LoggerSetup over an opened setup and checks the result in the items below it, where
// the logger is a gauge item on the screen page numbered 0. Edits run inside a named undo step, as
// the tab would make them, so that a test can count, name and undo them. Export and import go
// through the same serialize call, and the archive's mode decides the direction. The setup has to
// be opened before the logger is attached to it, because opening is what provides the model.
class LoggerSetupTest : public channeltest::ChannelDocumentTest {
protected:
    // The extra builder runs after the shared channels are in place, so it can add to them or look
    // up the page they made.
    void openLogging(const std::function<void(FileBuilder&)>& extra = {})
    {
        open(
            [&](FileBuilder& f) {
                loggertest::loggerChannels(f);
                // The default argument is an empty std::function, and calling that would throw.
                if (extra)
                    extra(f);
            },
            loggertest::kLoggingFile);
        logger.setSetup(model);
    }
    RCPtr<SetupItem> item(const char* name) const
    {
        SetupChannel* channel = setupChannel(zarn::fromUtf8(name).c_str());
        return channel ? channel->item() : nullptr;
    }
    // The shared setup writes this page with number 0, so the lookup finds it in the tests that
    // open that setup.
    RCPtr<SetupItem> pageZero() const
    {
        return model->rootItem()->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, 0);
    }
    // Counts gauges of whatever kind. The shared setup has none, so the number is that of logger
    // items, and a second one made by mistake would show.
    int loggerItems() const { return pageZero()->itemCount(TID_GAUGE); }
    std::string triggerName(uint16_t reference) const
    {
        // No trigger gives an empty string, which lets the tables below write "" for it.
        const RCPtr<SetupItem> target = logger.trigger(reference);
        if (!target)
            return "";
        std::string name;
        target->getUtf8(VID_NAME, name);
        return name;
    }
    // As one edit of the tab: one named step.
    void edit(const char* label, const std::function<void()>& change)
    {
        // An exception thrown by the change passes through the step to the caller, and the step is
        // taken back on the way.
        SetupUndoStep::run(*model, zarn::fromUtf8(label), [&](SetupUndoScope&) { change(); });
    }
    std::string exported()
    {
        // Flags of 0 open the archive for writing, kRead for reading. The logger writes into the
        // element that is open at the time, so the caller supplies the surrounding one.
        zarn::ArchiveXmlDoc archive(0);
        if (archive.beginElement(L"logger")) {
            logger.serialize(archive);
            archive.endElement();
        }
        std::string text;
        archive.toString(text);
        return text;
    }
    void imported(const std::string& xml)
    {
        zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
        archive.parse(xml);
        // ASSERT_TRUE leaves just this helper, not the test that called it, and it compiles here
        // because the helper returns void.
        ASSERT_TRUE(archive.beginElement(L"logger"));
        logger.serialize(archive);
        archive.endElement();
    }

    LoggerSetup logger;
};

TEST_F(LoggerSetupTest, ReadsNeverMakeTheLoggerItem)
{
    openLogging();
    const int steps = history.position();
    // The position shows a new undo step, the change count also a write made outside one. Both are
    // needed, as the calls below run without a step of their own.
    const uint64_t changes = model->changeCount();
    EXPECT_FALSE(logger.loggerItem());
    EXPECT_FALSE(logger.isLogAlways());
    EXPECT_FALSE(logger.isLoopLogging());
    EXPECT_FALSE(logger.trigger(LoggerSetup::kSingleTrigger));
    exported();
    // Writes that leave what the reads say change nothing either.
    logger.setLoopLogging(false);
    logger.setLogAlways(false);
    // Taking away a trigger that isn't there must not make the item in order to clear it.
    logger.setStartTrigger(nullptr);
    EXPECT_EQ(loggerItems(), 0);
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(model->changeCount(), changes);
}

TEST_F(LoggerSetupTest, TheFirstWriteMakesLoggerInItsStep)
{
    openLogging();
    // The item doesn't exist yet, so this one step both makes it and sets the flag.
    edit("Set loop logging", [&] { logger.setLoopLogging(true); });
    const RCPtr<SetupItem> made = logger.loggerItem();
    ASSERT_TRUE(made);
    std::string name;
    made->getUtf8(VID_NAME, name);
    EXPECT_EQ(name, "LOGGER");
    uint16_t kind = 0;
    // Read as 16 bits, the width in which the kind is stored.
    ASSERT_TRUE(made->getValue(VID_GAUGE, &kind, sizeof kind));
    EXPECT_EQ(kind, 30);
    EXPECT_TRUE(logger.isLoopLogging());
    EXPECT_EQ(lastStep(), "Set loop logging");
    // A second write finds it.
    edit("Set log always", [&] { logger.setLogAlways(true); });
    EXPECT_EQ(loggerItems(), 1);
    // The same item, not an equal one made anew.
    EXPECT_EQ(logger.loggerItem(), made);
    // Undoing the first write takes the item away with it.
    history.undo();
    // Two steps back: the first undo removes log always, the second loop logging together with the
    // item.
    history.undo();
    EXPECT_EQ(loggerItems(), 0);
    EXPECT_FALSE(logger.loggerItem());
    EXPECT_FALSE(logger.isLoopLogging());
}

TEST_F(LoggerSetupTest, AnotherGaugeKindIsSetBackTo30)
{
    openLogging([](FileBuilder& f) {
        OP5_ITEM page = OP5_getItem(f.setupItem, TID_SCREEN_PAGES, 0);
        OP5_ITEM gauge = f.append(page, TID_GAUGE, "LOGGER");
        // A logger item whose kind is 12 instead of 30, with its log always flag set.
        f.set(gauge, VID_GAUGE, uint16_t{12});
        f.set(gauge, VID_BOOL, uint8_t{1});
    });
    // Reading accepts the item in spite of its kind. The write below then corrects the kind in
    // place, so the count stays at 1.
    EXPECT_TRUE(logger.isLogAlways());
    edit("Set loop logging", [&] { logger.setLoopLogging(true); });
    uint16_t kind = 0;
    ASSERT_TRUE(logger.loggerItem()->getValue(VID_GAUGE, &kind, sizeof kind));
    EXPECT_EQ(kind, 30);
    EXPECT_EQ(loggerItems(), 1);
}

TEST_F(LoggerSetupTest, LoggingModesExcludeEachOther)
{
    struct Step {
        const char* what;
        std::function<void(LoggerSetup&, const std::function<RCPtr<SetupItem>(const char*)>&)> apply;
        bool logAlways;
        const char* single;
        const char* start;
        const char* stop;
    };
    using Items = std::function<RCPtr<SetupItem>(const char*)>;
    // The rows build on each other, so their order matters. Start and stop may stand together:
    // after "stop trigger" they are Speed and Gear. A single trigger clears both, a start trigger
    // clears the single one, and log always clears whichever trigger is set. Each row also changes
    // something, so that its label becomes the last step.
    const std::vector<Step> steps{
        {"log always", [](LoggerSetup& l, const Items&) { l.setLogAlways(true); }, true, "", "", ""},
        {"start trigger", [](LoggerSetup& l, const Items& at) { l.setStartTrigger(at("Speed")); }, false, "", "Speed",
         ""},
        {"stop trigger", [](LoggerSetup& l, const Items& at) { l.setStopTrigger(at("Gear")); }, false, "", "Speed",
         "Gear"},
        {"single trigger", [](LoggerSetup& l, const Items& at) { l.setSingleTrigger(at("Sum")); }, false, "Sum", "",
         ""},
        {"start again", [](LoggerSetup& l, const Items& at) { l.setTrigger(2, at("AN1")); }, false, "", "AN1", ""},
        {"start removed", [](LoggerSetup& l, const Items&) { l.setStartTrigger(nullptr); }, false, "", "", ""},
        {"single again", [](LoggerSetup& l, const Items& at) { l.setSingleTrigger(at("AN2")); }, false, "AN2", "", ""},
        {"log always again", [](LoggerSetup& l, const Items&) { l.setLogAlways(true); }, true, "", "", ""},
        {"log always off", [](LoggerSetup& l, const Items&) { l.setLogAlways(false); }, false, "", "", ""},
    };
    openLogging();
    const Items at = [this](const char* name) { return item(name); };
    for (const Step& s : steps) {
        edit(s.what, [&] { s.apply(logger, at); });
        EXPECT_EQ(lastStep(), s.what);
        EXPECT_EQ(logger.isLogAlways(), s.logAlways) << s.what;
        // Switched off means that the value is deleted, not stored as 0.
        EXPECT_EQ(logger.loggerItem()->hasValue(VID_BOOL), s.logAlways) << s.what;
        // The references are 1 for the single trigger, 2 for start and 3 for stop.
        EXPECT_EQ(triggerName(1), s.single) << s.what;
        EXPECT_EQ(triggerName(2), s.start) << s.what;
        EXPECT_EQ(triggerName(3), s.stop) << s.what;
    }
}

TEST_F(LoggerSetupTest, ATriggerWithoutANameIsRefusedAndTheStepTakenBack)
{
    openLogging([](FileBuilder& f) { f.append(f.setupItem, TID_SOURCE, nullptr); });
    edit("Set log always", [&] { logger.setLogAlways(true); });
    const int steps = history.position();
    // AN1 to AN4 take the indexes 0 to 3, so the source appended after them is number 4.
    const RCPtr<SetupItem> unnamed = model->rootItem()->item(TID_SOURCE, 4);
    ASSERT_TRUE(unnamed);
    ASSERT_FALSE(unnamed->hasValue(VID_NAME));
    try {
        edit("Set start trigger", [&] { logger.setStartTrigger(unnamed); });
        // Reached if the edit didn't throw, which would otherwise let the test pass unnoticed.
        FAIL() << "no exception";
    } catch (const zarn::Exception& error) {
        EXPECT_EQ(zarn::toUtf8(error.message()), "Could not create reference");
    }
    // A start trigger turns log always off, so the flag still being set shows that nothing of the
    // refused edit has stayed behind.
    EXPECT_TRUE(logger.isLogAlways());
    EXPECT_FALSE(logger.trigger(LoggerSetup::kStartTrigger));
    EXPECT_EQ(history.position(), steps);
}

TEST_F(LoggerSetupTest, ADisplayWithoutLoggingHasNoLoggerSetup)
{
    open(loggertest::loggerChannels, loggertest::kPlainFile);
    logger.setSetup(model);
    EXPECT_FALSE(logger.hasLogging());
    // On a display without logging the writes are ignored quietly: no exception and no item.
    logger.setLogAlways(true);
    logger.setLoopLogging(true);
    logger.setSingleTrigger(item("Speed"));
    EXPECT_FALSE(logger.makeLoggerItem());
    EXPECT_FALSE(logger.loggerItem());
    EXPECT_FALSE(logger.isLogAlways());
    EXPECT_EQ(loggerItems(), 0);
    // Speed has a rate here too, yet no channel list is written. The import below is likewise read
    // without effect.
    EXPECT_EQ(exported().find("channels"), std::string::npos);
    imported("<logger><log_always>1</log_always></logger>");
    EXPECT_EQ(loggerItems(), 0);
}

TEST_F(LoggerSetupTest, SerializeWithoutSetupIsRefused)
{
    // No setSetup call, so there is neither a model to read from nor one to write to, and
    // serialize throws instead of writing an empty part.
    LoggerSetup none;
    zarn::ArchiveXmlDoc archive(0);
    try {
        none.serialize(archive);
        FAIL() << "no exception";
    } catch (const zarn::Exception& error) {
        EXPECT_EQ(zarn::toUtf8(error.message()), "LoggerSetup::serialize: Setup not set");
    }
}

TEST_F(LoggerSetupTest, TheArchiveCarriesFlagsTriggersAndNamedRates)
{
    // Gives Square a rate, through AN4, whose code 12 has no text among the choices. Without it
    // Square would be left out merely for having no rate.
    openLogging([](FileBuilder& f) { loggertest::rate(f, "AN4", 12); });
    edit("set up", [&] {
        logger.setLoopLogging(true);
        logger.setStartTrigger(item("Speed"));
        logger.setStopTrigger(item("Gear"));
    });
    const std::string xml = exported();
    EXPECT_NE(xml.find("<loop_logging>"), std::string::npos) << xml;
    // What is not set leaves no element at all, neither a 0 nor an empty name.
    EXPECT_EQ(xml.find("<log_always>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("single_trigger"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<start_trigger>Speed</start_trigger>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<stop_trigger>Gear</stop_trigger>"), std::string::npos) << xml;
    // The channel list's channels: outputs, not their sources.
    for (const char* logged : {"<name>Speed</name>", "<rate>100Hz</rate>", "<name>Sum</name>", "<rate>10Hz</rate>"})
        EXPECT_NE(xml.find(logged), std::string::npos) << logged << "\n" << xml;
    // Not logged, and a period the choices do not offer: neither is written.
    for (const char* left : {"<name>AN1</name>", "<name>Half</name>", "<name>Square</name>", "<name>Loop A</name>"})
        EXPECT_EQ(xml.find(left), std::string::npos) << left << "\n" << xml;
}

TEST_F(LoggerSetupTest, ReadingTheArchiveSetsFlagsTriggersAndRates)
{
    openLogging();
    struct Rate {
        const char* channel;
        const char* text;
        const char* source;
        int code;
    };
    // The code expected on the source below each channel, -1 for none. "5Hz" is code 7. A text
    // that is no rate, "abc", is stored as 0 and replaces the 6 that AN2 had, while "-" leaves AN4
    // without a rate.
    const std::vector<Rate> rates{{"Speed", "5Hz", "AN1", 7}, {"Gear", "abc", "AN2", 0}, {"Square", "-", "AN4", -1}};
    // The modes contradict each other on purpose: they are applied in the order read, and each one
    // clears those it excludes. "Nowhere" names no channel, so it sets no stop trigger and leaves
    // the start trigger standing.
    std::string xml = "<logger><log_always>1</log_always><loop_logging>1</loop_logging>"
                      "<single_trigger>Speed</single_trigger><start_trigger>Gear</start_trigger>"
                      "<stop_trigger>Nowhere</stop_trigger><channels>";
    for (const Rate& r : rates)
        xml += std::string("<channel><name>") + r.channel + "</name><rate>" + r.text + "</rate></channel>";
    // An unknown channel name and an unknown element must both be passed over without stopping the
    // import.
    xml += "<channel><name>Unknown</name><rate>1Hz</rate></channel><other/></channels></logger>";
    edit("Import", [&] { imported(xml); });
    // The start trigger came last, so it stands alone.
    EXPECT_FALSE(logger.isLogAlways());
    EXPECT_FALSE(logger.loggerItem()->hasValue(VID_BOOL));
    EXPECT_TRUE(logger.isLoopLogging());
    EXPECT_EQ(triggerName(1), "");
    EXPECT_EQ(triggerName(2), "Gear");
    EXPECT_EQ(triggerName(3), "");
    for (const Rate& r : rates) {
        uint8_t code = 0;
        const bool stored = item(r.source)->getValue(VID_ABS_RATE, &code, 1);
        EXPECT_EQ(stored ? code : -1, r.code) << r.channel;
    }
    EXPECT_EQ(lastStep(), "Import");
}

// The logger's elements stand among others under the same parent: the read
// leaves the archive where it found it, so that what follows is read too.
TEST_F(LoggerSetupTest, ReadingLeavesTheArchiveWhereItWas)
{
    openLogging();
    // A filled channel list, an empty one and none at all: going into the list and coming out
    // again has to balance in each case.
    for (const char* channels : {"<channels><channel><name>Speed</name><rate>5Hz</rate></channel></channels>",
                                 "<channels/>", ""}) {
        SCOPED_TRACE(channels);
        zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
        archive.parse(std::string("<root><log_always>1</log_always>") + channels +
                      "<after><name>next</name></after></root>");
        ASSERT_TRUE(archive.beginElement(L"root"));
        edit("Import", [&] { logger.serialize(archive); });
        zarn::String name;
        {
            // The scope ends with its block, which closes this element before endElement closes
            // the root.
            zarn::ArchiveElementScope after(archive, L"after");
            EXPECT_TRUE(after);
            zarn::serializeElement(archive, L"name", name);
        }
        EXPECT_EQ(zarn::toUtf8(name), "next");
        archive.endElement();
    }
}

} // namespace loggersetuptest
