// The Logger page's run-time estimate without a window: the size of a record
// per sample, the data rate of the ten period lists, the run time and its
// text, and an estimate over a real setup that leaves the store as it was.

#include <gtest/gtest.h>

#include <channels/logger/LoggerSetup.h>

#include <setup/document/SetupModel.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "logger/LogRunTime.h"
#include "zarn/base/String.h"
#include "zarn/command/CommandHistory.h"

namespace logger_test {
namespace {

using vantic::logger::logDataRate;
using vantic::logger::logRecordSize;
using vantic::logger::logRunTime;
using vantic::logger::logRunTimeText;
using Lists = std::array<std::vector<uint16_t>, 10>;

TEST(LogRunTimeTest, ARecordTakesTwoBytesUnlessItsNumberSaysItsWidth)
{
    const struct {
        uint16_t record;
        uint32_t bytes;
    } cases[] = {
        {0x0100, 2},  // analogue input
        {0x0200, 2},  // speed input
        {0x0300, 2},  // CAN channel
        {0x0500, 2},  // external source
        {0x0800, 2},  // MoTeC source
        {0x1000, 1},  // a one-byte CAN frame on bus 0
        {0x1705, 8},  // an eight-byte CAN frame
        {0x3300, 4},  // a four-byte u-blox GPS value
        {0x2A07, 3},
    };
    for (const auto& [record, bytes] : cases)
        EXPECT_EQ(logRecordSize(record), bytes) << std::hex << record;
}

TEST(LogRunTimeTest, TheDataRateSumsEachPeriodsSamplesTimesItsRecordSizes)
{
    const auto at = [](size_t period, std::vector<uint16_t> records) {
        Lists lists;
        lists[period] = std::move(records);
        return lists;
    };
    Lists mixed;
    mixed[0] = {0x0100, 0x0101};   // 2 x 2 bytes at 1kHz
    mixed[3] = {0x1703};           // 8 bytes at 100Hz
    mixed[9] = {0x3300, 0x0200};   // 4 + 2 bytes at 1Hz
    const struct {
        const char* what;
        Lists lists;
        uint32_t rate;
    } cases[] = {
        {"nothing logged", Lists{}, 0},
        {"one source at 1kHz", at(0, {0x0100}), 2000},
        {"a 4-byte GPS value at 10Hz", at(6, {0x3300}), 40},
        {"one source at 500Hz", at(1, {0x0100}), 1000},
        {"a source at 1Hz", at(9, {0x0100}), 2},
        {"several periods", mixed, 4000 + 800 + 6},
    };
    for (const auto& [what, lists, rate] : cases)
        EXPECT_EQ(logDataRate(lists), rate) << what;
}

TEST(LogRunTimeTest, TheLabelShowsDaysHoursMinutesSecondsAndKilobytesPerSecond)
{
    const struct {
        uint32_t rate;
        const char* text;
    } cases[] = {
        {2000, "Run time: 1d:5h:7m:37s  -  Log Rate: 1.95kBytes/s"},
        {0, "Run time: 0d:0h:0m:0s  -  Log Rate: 0.00kBytes/s"},
        {40, "Run time: 60d:16h:21m:20s  -  Log Rate: 0.04kBytes/s"},
        {209'715'200, "Run time: 0d:0h:0m:1s  -  Log Rate: 204800.00kBytes/s"},
        // A sum past the logger's 32 bits reads as no rate.
        {0x8000'0000u, "Run time: 0d:0h:0m:0s  -  Log Rate: 0.00kBytes/s"},
    };
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(zarn::toUtf8(logRunTimeText(rate)), text) << rate;
    const vantic::logger::LogRunTime time = logRunTime(2000);
    EXPECT_EQ(time.days * 86'400 + time.hours * 3'600 + time.minutes * 60 + time.seconds, 104'857u);
}

TEST(LogRunTimeTest, TheEstimateOfASetupReadsWithoutWriting)
{
    const std::shared_ptr<SetupModel> setup = SetupModel::createNew(8);
    ASSERT_TRUE(setup);
    ASSERT_TRUE(setup->displayTypeInfo().hasLogging);
    const channels::LoggerSetup logger(setup);
    const bool hadLogger = static_cast<bool>(logger.loggerItem());
    const uint64_t changes = setup->changeCount();
    const int steps = zarn::CommandHistory::instance().position();

    const uint32_t rate = logDataRate(*setup);

    EXPECT_EQ(rate, logDataRate(*setup)) << "the same store gives the same rate";
    EXPECT_EQ(setup->changeCount(), changes);
    EXPECT_EQ(zarn::CommandHistory::instance().position(), steps);
    EXPECT_EQ(static_cast<bool>(logger.loggerItem()), hadLogger) << "no logger item made";
}

} // namespace
} // namespace logger_test
