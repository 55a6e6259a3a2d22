// Log-setup files on the real store: saved and loaded back, merged, refused
// files (their text shown, nothing changed), stored codes the table does not
// name, and the names entries are matched by.

#include "LoggerDocument.h"

#include <channels/logger/LogRates.h>
#include <channels/logger/LogSetupFile.h>

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace logsetupfiletest {

using channels::LoggerChannel;
using channels::LogSetupMode;
using loggertest::FileBuilder;
using zarn::RCPtr;
using zarn::String;

// Each test opens the sample document, collects its loggable channels in list, and passes that
// list through log-setup files. Files come either from the writer under test or from storeFile,
// which builds them item by item so that they can hold content the writer would not be asked for.
// Results are read as rate texts by channel name, along with the undo history, because a
// successful load is one named step and a refused one leaves none. Setting one channel's rate can
// change others, so the expected rates often cover more channels than a test sets.
class LogSetupFileTest : public channeltest::ChannelDocumentTest {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(loggertest::loggerChannels, loggertest::kLoggingFile);
        for (size_t i = 0; i < channels->size(); ++i) {
            // An empty entry marks a channel that cannot be used here, so list can be shorter than
            // channels.
            LoggerChannel entry = LoggerChannel::fromChannel(zarn::GuardedPtr<Channel>(channels->at(i)));
            if (!entry.isEmpty())
                list.push_back(entry);
        }
    }

    // Returns a copy, so a snapshot taken before a load can be compared with the state after it.
    std::map<std::string, std::string> rates() const
    {
        std::map<std::string, std::string> shown;
        for (const LoggerChannel& entry : list)
            shown[zarn::toUtf8(entry.channelName())] = zarn::toUtf8(channels::logRateText(entry.rate()));
        return shown;
    }
    // The reference points into list, so setRate on it changes the entry that is later saved or
    // loaded. An unknown name throws, which ends the test instead of changing some other entry.
    LoggerChannel& entry(const char* name)
    {
        for (LoggerChannel& e : list)
            if (zarn::toUtf8(e.channelName()) == name)
                return e;
        throw std::runtime_error(std::string("no entry ") + name);
    }
    // A store file of outputs (name, rate bytes) under one logger item.
    String storeFile(const std::string& file, const std::vector<std::pair<const char*, std::string>>& outputs,
                     bool withLogger = true)
    {
        Opalite5::Session session;
        if (withLogger) {
            EXPECT_EQ(OP5_appendItems(session.root(), TID_VXXX_LOGGER, 1), 0u);
            OP5_ITEM logger = OP5_getItem(session.root(), TID_VXXX_LOGGER, 0);
            for (const auto& [name, bytes] : outputs) {
                EXPECT_EQ(OP5_appendItems(logger, TID_OUTPUT, 1), 0u);
                // The new output is the last one, at count minus one.
                OP5_ITEM output = OP5_getItem(logger, TID_OUTPUT, static_cast<int32_t>(OP5_getItemCount(logger, TID_OUTPUT)) - 1);
                const String wide = zarn::fromUtf8(name);
                EXPECT_EQ(OP5_setUtf16(output, VID_NAME, wide.c_str()), 0u);
                // With no bytes the rate value is left out altogether, which is a different case
                // from a stored value of the wrong size.
                if (!bytes.empty()) {
                    EXPECT_EQ(OP5_setValue(output, VID_ABS_RATE, bytes.data(), static_cast<uint32_t>(bytes.size())), 0u);
                }
            }
        } else {
            // This output hangs directly under the root, so the file has an output but no logger
            // item to find it in.
            EXPECT_EQ(OP5_appendItems(session.root(), TID_OUTPUT, 1), 0u);
        }
        const String path = at(file);
        EXPECT_EQ(session.saveToFile(path), 0u);
        return path;
    }
    std::string refusal(const String& path, LogSetupMode mode)
    {
        try {
            channels::loadLogSetupFile(*model, path, list, mode);
        } catch (const zarn::Exception& error) {
            return zarn::toUtf8(error.message());
        }
        // A load that goes through returns this marker, so the comparison with the expected text
        // fails and shows why.
        return "(accepted)";
    }

    std::vector<LoggerChannel> list;
};

TEST_F(LogSetupFileTest, ASavedSetupLoadsBack)
{
    // Rates that no maths channel mixes: each entry reads back as saved.
    channels::clearLogRates(list);
    // Code 3 is 100Hz and code 8 is 2Hz. Two calls log four channels: Speed takes the 100Hz of
    // AN1, and AN4 the 2Hz of Square.
    entry("AN1").setRate(3);
    entry("Square").setRate(8);
    const auto saved = rates();
    const String path = at("saved.vanticlogsetup");
    channels::writeLogSetupFile(path, list);

    // Only the logged channels are in the file, in list order.
    const std::vector<channels::LogSetupEntry> entries =
        channels::readLogSetupEntries(channels::openLogSetupFile(path));
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(zarn::toUtf8(e.name) + "=" + zarn::toUtf8(channels::logRateText(e.rate)));
    EXPECT_EQ(names, (std::vector<std::string>{"AN1=100Hz", "AN4=2Hz", "Speed=100Hz", "Square=2Hz"}));

    channels::clearLogRates(list);
    // AN3 is not in the file, so it shows whether Load clears channels the file leaves out. The
    // ASSERT_NE makes sure the load has something to change.
    entry("AN3").setRate(1);
    ASSERT_NE(rates(), saved);
    EXPECT_EQ(channels::loadLogSetupFile(*model, path, list, LogSetupMode::Load), 4);
    EXPECT_EQ(rates(), saved);
    EXPECT_EQ(lastStep(), "Load log setup");
    // A single undo brings back the rate that Load cleared, so clearing and applying belong to the
    // same step.
    history.undo();
    EXPECT_EQ(rates().at("AN3"), "500Hz");
}

TEST_F(LogSetupFileTest, MergeKeepsWhatTheFileDoesNotName)
{
    // "Nowhere" matches no channel and is passed over without an error, hence a result of 1 for
    // two outputs.
    const String path = storeFile("merge.vanticlogsetup", {{"AN3", std::string(1, '\x05')}, {"Nowhere", "\x01"}});
    EXPECT_EQ(channels::loadLogSetupFile(*model, path, list, LogSetupMode::Merge), 1);
    EXPECT_EQ(rates().at("AN3"), "20Hz");
    EXPECT_EQ(rates().at("AN1"), "100Hz");
    EXPECT_EQ(lastStep(), "Merge log setup");
    // Load clears the others first.
    channels::loadLogSetupFile(*model, path, list, LogSetupMode::Load);
    EXPECT_EQ(rates().at("AN1"), "-");
    EXPECT_EQ(rates().at("AN3"), "20Hz");
}

TEST_F(LogSetupFileTest, StoredRatesWithoutANameUnlog)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A rate must be exactly one byte: the two-byte value is not read as its first byte, 3. Code
    // 17 is the first after the named ones, and 254 sits just below the 255 for not logged.
    const std::vector<Case> cases{
        {"two bytes", std::string("\x03\x00", 2)},
        {"code 17", std::string(1, '\x11')},
        {"code 254", std::string(1, '\xFE')},
        {"no rate", std::string()},
    };
    for (const Case& c : cases) {
        // Set again for each case, so the dash below comes from this file and not from the round
        // before.
        entry("AN1").setRate(3);
        const String path = storeFile("rate.vanticlogsetup", {{"AN1", c.bytes}});
        channels::loadLogSetupFile(*model, path, list, LogSetupMode::Merge);
        EXPECT_EQ(rates().at("AN1"), "-") << c.what;
        // The file names only AN1, yet Speed loses its rate with it.
        EXPECT_EQ(rates().at("Speed"), "-") << c.what;
    }
}

TEST_F(LogSetupFileTest, ARefusedFileShowsItsTextAndChangesNothing)
{
    const String garbage = at("garbage.vanticlogsetup");
    {
        std::ofstream out(zarn::toUtf8(garbage), std::ios::binary);
        out << "<?xml version=\"1.0\"?><logger/>";
    }
    std::vector<LoggerChannel> none;
    struct Case {
        const char* what;
        String path;
        std::string text;
    };
    const std::string notALogSetup = "File does not contain a logger setup.";
    const std::vector<Case> cases{
        {"no outputs", storeFile("empty.vanticlogsetup", {}), notALogSetup},
        {"no logger", storeFile("nologger.vanticlogsetup", {}, false), notALogSetup},
        {"saved with nothing logged", [&] {
             const String path = at("nothing.vanticlogsetup");
             channels::writeLogSetupFile(path, none);
             return path;
         }(), notALogSetup},
        {"older format", garbage, "Not an Opalite file"},
        {"missing", at("missing.vanticlogsetup"), "No such file or directory"},
    };
    const auto before = rates();
    const int steps = history.position();
    for (const Case& c : cases) {
        // Load clears the other channels, so a refusal has to come before that clearing for the
        // rates to stay equal.
        for (LogSetupMode mode : {LogSetupMode::Load, LogSetupMode::Merge}) {
            const std::string text = refusal(c.path, mode);
            // The store's own text names the file and the reason.
            if (c.text == notALogSetup)
                EXPECT_EQ(text, c.text) << c.what;
            else
                EXPECT_NE(text.find(c.text), std::string::npos) << c.what << ": " << text;
            EXPECT_EQ(rates(), before) << c.what;
            EXPECT_EQ(history.position(), steps) << c.what;
        }
    }
}

TEST_F(LogSetupFileTest, AFileThatCannotBeWrittenSaysWhy)
{
    try {
        channels::writeLogSetupFile(at("no-such-folder/x.vanticlogsetup"), list);
        FAIL() << "written";
    } catch (const zarn::Exception& error) {
        EXPECT_FALSE(error.message().empty());
    }
}

TEST_F(LogSetupFileTest, EntriesMatchTheFirstChannelOfTheName)
{
    // Only "Gear" counts. Had "gear" matched as well, its code 1 would have left 500Hz instead of
    // the 1Hz of code 9. AN2 moves along with Gear.
    const String path = storeFile("names.vanticlogsetup", {{"Gear", "\x09"}, {"gear", "\x01"}, {"", "\x01"}});
    EXPECT_EQ(channels::loadLogSetupFile(*model, path, list, LogSetupMode::Merge), 1);
    EXPECT_EQ(rates().at("Gear"), "1Hz");
    EXPECT_EQ(rates().at("AN2"), "1Hz");
    EXPECT_TRUE(channels::logsAnyChannel(list));
    channels::clearLogRates(list);
    EXPECT_FALSE(channels::logsAnyChannel(list));
}

} // namespace logsetupfiletest
