/*
 * Tests the ITLog log source against logs made by ITLogBuilder, so the right answers are known
 * beforehand. A test writes a log into the fixture's temporary folder, opens a source on it, then
 * asks for its info, its times, its samples through cursors or an export of some channels.
 * Channels 0 and 1 hold the high and low half of a tick count, and the expected record times are
 * nanoseconds counted from the first record. The export tests compare whole files byte for byte,
 * open a result again, and look at what is on disk after a refusal, a failure or a stop. The last
 * test changes the file under an open source.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/sources/LogDataChannel.h"
#include "qmr/sources/LogDataSourceITLog.h"
#include "qmr/testing/ITLogBuilder.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using qmr::LogDataSource;
using qmr::LogDataSourceITLog;
using qmr::testing::ITLogBuilder;

class LogDataSourceITLogTest : public zarn::test::TempDirTest {
protected:
    LogDataSourceITLogTest() : TempDirTest("qmr-itlog-source") {}

    // A source of its own, opened on the bytes; fails the test when it does not open.
    LogDataSource::Ptr opened(const std::string& name, const std::string& bytes)
    {
        LogDataSource::Ptr source(new LogDataSourceITLog(nullptr));
        zarn::String error;
        // EXPECT and not ASSERT: a fatal assertion expands to a bare return, which does not
        // compile in a function that returns a value. After a failed open the caller still
        // receives the source, unopened.
        EXPECT_TRUE(source->open(put(name, bytes), &error)) << zarn::toUtf8(error);
        return source;
    }
    // The channel count includes the two time channels, so 9 gives seven value channels. A record
    // takes 4 bytes per channel, which the tests use to choose logs larger than a mapped window or
    // a size limit.
    LogDataSource::Ptr openedSynthetic(const std::string& name, uint32_t channels, uint64_t records, bool bigEndian)
    {
        const std::string path = file(name);
        ITLogBuilder::writeSynthetic(path, channels, records, bigEndian);
        LogDataSource::Ptr source(new LogDataSourceITLog(nullptr));
        zarn::String error;
        EXPECT_TRUE(source->open(zarn::fromUtf8(path), &error)) << zarn::toUtf8(error);
        return source;
    }

    // A small log of five header channels, its records 10 ms apart.
    static ITLogBuilder fiveChannels(bool bigEndian = false)
    {
        // The two time channels go ahead of these three, which makes five columns of 4 bytes and
        // records of 20 bytes. Tests below rely on both the column order and the record size.
        ITLogBuilder builder = ITLogBuilder::timed({"Speed [km/h]", "Rpm [rpm]", "Gear"}, bigEndian);
        // The export test sets the same word and trailer on its expected file, so these two show
        // that an export carries both over from the log it reads.
        builder.headerWord = 0xBEEF;
        builder.trailer = {1, 2, 3};
        // The first argument is in ticks of 100 ns, so a step of 100000 is 10,000,000 ns. The
        // first record stands at tick 500 and not at 0: record 4 must still be at 40,000,000 ns,
        // because times count from the first record.
        for (uint64_t r = 0; r < 10; ++r)
            builder.timedRecord(500 + r * 100000, {float(r) * 1.5f, 1000.0f + float(r), float(r % 4)});
        return builder;
    }

    // Turns a thrown export error into its text so that a test can look into it. An empty result
    // means only that nothing was thrown: the return value of exportChannels is dropped, so a
    // stopped export would give an empty text too.
    static std::string exportText(LogDataSource& source, const LogDataSource::ExportRequest& request)
    {
        std::atomic<uint8_t> keepGoing{1};
        try {
            source.exportChannels(request, {}, keepGoing);
        } catch (const zarn::Exception& error) {
            return zarn::toUtf8(error.message());
        }
        return {};
    }
};

TEST_F(LogDataSourceITLogTest, OpenFailuresGiveTheirTextsAndTheSourceOpensAfterwards)
{
    // One source takes all the attempts in turn, so each failed open has to leave it closed and
    // ready for the next one. The good file at the end succeeds only if they did.
    LogDataSource::Ptr source(new LogDataSourceITLog(nullptr));
    ITLogBuilder versioned = fiveChannels();
    versioned.version = 517;
    ITLogBuilder noData = fiveChannels();
    // The header still describes five channels, hence the message about 0 bytes against a record
    // of 5 * 4 = 20 bytes.
    noData.records.clear();
    const std::string good = fiveChannels().bytes();
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // Each names the file, then what is wrong with it.
    const Case cases[] = {
        {"text", "a text file, not a log\n", "unrecognised file type"},
        {"version", versioned.bytes(), "Unrecognised ITLOG version: the file gives version 517, this program reads "
                                       "version 516"},
        {"no data", noData.bytes(), "file has no data: 0 bytes after the header, less than one record of 20 bytes"},
        {"cut header", good.substr(0, 30), "Failed to read from stream: End of stream"},
    };
    for (const Case& c : cases) {
        zarn::String error;
        const zarn::String path = put("bad.itlog", c.bytes);
        EXPECT_FALSE(source->open(path, &error)) << c.what;
        EXPECT_EQ(zarn::toUtf8(error), zarn::toUtf8(path) + ": " + c.error) << c.what;
        EXPECT_FALSE(source->isOpen()) << c.what;
    }
    // A text that names the file already is not given its name twice.
    const std::string absent = zarn::toUtf8(put("gone.itlog", good)) + ".not-there";
    zarn::String missing;
    EXPECT_FALSE(source->open(zarn::fromUtf8(absent), &missing));
    const std::string text = zarn::toUtf8(missing);
    ASSERT_NE(text.find(absent), std::string::npos) << text;
    // Searching again from one character past the first hit finds a second mention, if there is
    // one.
    EXPECT_EQ(text.find(absent, text.find(absent) + 1), std::string::npos) << text;
    zarn::String error;
    EXPECT_TRUE(source->open(put("good.itlog", good), &error)) << zarn::toUtf8(error);
    EXPECT_TRUE(source->isOpen());
    // This refusal is about the state of the source and not about the file, so its text is
    // compared without a path in front, unlike those above.
    EXPECT_FALSE(source->open(put("good.itlog", good), &error));
    EXPECT_EQ(error, u"File is already open.");
}

TEST_F(LogDataSourceITLogTest, FileInfoChannelsAndDuration)
{
    LogDataSource::Ptr source = opened("five.itlog", fiveChannels().bytes());
    qmr::LogDataInfo info;
    source->readInfo(info);
    EXPECT_EQ(info.channelCount, 5u);
    // Ten records have nine gaps of 100000 ticks of 100 ns, so 90,000,000 ns. The duration is the
    // time of the last record; no tenth gap is added for how long that record lasts.
    EXPECT_EQ(info.duration, 9 * 100000 * 100);
    EXPECT_EQ(info.lapBeaconCode, 32);
    EXPECT_EQ(info.mathsCount, 0u);
    EXPECT_EQ(info.flag, 1);
    EXPECT_EQ(source->lapBeacon(), 32);
    const LogDataSource::StatePtr state = source->snapshot();
    ASSERT_EQ(state->dataChannels().size(), 5u);
    // The log was built with names such as "Speed [km/h]", so the bracketed unit must be gone from
    // the channel name, and a lookup works with the bare name.
    const char* names[] = {"TimeHigh", "TimeLow", "Speed", "Rpm", "Gear"};
    for (size_t i = 0; i < 5; ++i) {
        auto* channel = dynamic_cast<qmr::LogDataChannel*>(state->dataChannels()[i].get());
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->channelIndex(), i);
        EXPECT_EQ(zarn::toUtf8(channel->getInfo()->name), names[i]);
        EXPECT_NE(source->findChannelByName(zarn::fromUtf8(names[i])), nullptr) << names[i];
        EXPECT_EQ(channel->duration(), 90000000);
    }
    // Definitions are copies: the reader's own stay as they were read.
    EXPECT_NE(state->dataChannels()[2]->getInfo().get(),
              static_cast<LogDataSourceITLog&>(*source).reader().definitions()[2].get());
    EXPECT_TRUE(source->isStreamed());
    // Both texts start non-empty, so an empty result shows that the getter cleared its argument
    // and did not merely leave it alone.
    zarn::String text = u"x";
    source->getComment(text);
    EXPECT_TRUE(text.empty());
    text = u"x";
    source->getNotesText(text);
    EXPECT_TRUE(text.empty());
}

TEST_F(LogDataSourceITLogTest, SamplesThroughCursorsEqualAStraightRead)
{
    for (const bool bigEndian : {false, true}) {
        // Records of 36 bytes: several 1 MiB windows, block edges across them.
        const uint64_t records = 70000;
        LogDataSource::Ptr source = openedSynthetic("cursor.itlog", 9, records, bigEndian);
        const LogDataSource::StatePtr state = source->snapshot();
        ASSERT_EQ(state->dataChannels().size(), 9u);
        for (uint32_t c = 0; c < 9; ++c) {
            qmr::ChannelCursor cursor(state->dataChannels()[c], 1000);
            cursor.seek(0);
            uint64_t seen = 0;
            while (cursor.isValid()) {
                const uint64_t ticks = ITLogBuilder::syntheticTicks(seen);
                // The first two channels give back the tick count in halves, as plain unsigned
                // numbers. For them the 32-bit words must not be read as floats, as those of the
                // other channels are.
                const double expected = c == 0   ? double(ticks >> 32)
                                        : c == 1 ? double(uint32_t(ticks))
                                                 : double(ITLogBuilder::syntheticValue(seen, c));
                // Equality needs no tolerance, since a double holds any 32-bit integer or float
                // exactly. ASSERT ends the test at the first wrong sample; EXPECT could report
                // 70000 of them for one channel.
                ASSERT_EQ(cursor.currentValue().toDouble(), expected) << "channel " << c << " record " << seen;
                ASSERT_EQ(cursor.currentTime(), int64_t(seen) * 10000) << "channel " << c << " record " << seen;
                // Counted before next(), which returns false on the last sample. Counted after it,
                // the total would be one short of the number of records.
                ++seen;
                if (!cursor.next())
                    break;
            }
            EXPECT_EQ(seen, records) << "channel " << c;
        }
        source->close();
    }
}

TEST_F(LogDataSourceITLogTest, TimesAndIndicesOfTheRecords)
{
    LogDataSource::Ptr source = opened("five.itlog", fiveChannels().bytes());
    struct Case {
        int64_t time;
        uint64_t index;
    };
    // A time maps to the last record at or before it: 9999999 is still record 0, and 10000000 is
    // record 1. Times outside the log are held to its ends, so -5 gives record 0 and 1000000000
    // gives record 9, and the call succeeds for both.
    const Case cases[] = {{-5, 0}, {0, 0}, {9999999, 0}, {10000000, 1}, {10000001, 1}, {90000000, 9}, {1000000000, 9}};
    for (const Case& c : cases) {
        uint64_t index = 77;
        EXPECT_TRUE(source->indexAtTime(3, c.time, index));
        EXPECT_EQ(index, c.index) << c.time;
    }
    int64_t time = -1;
    source->timeAt(time, 0, 4);
    EXPECT_EQ(time, 40000000);
    // The records are 0 to 9, so 10 is the first index past the end. Such an index gets the time
    // of the last record and not an extrapolated one: 10 gives 90,000,000 and not 100,000,000.
    for (const uint64_t past : {10, 11, 1000}) {
        source->timeAt(time, 2, past);
        EXPECT_EQ(time, 90000000) << past;
    }
}

TEST_F(LogDataSourceITLogTest, ClosedSourceAnswersNothing)
{
    LogDataSource::Ptr source(new LogDataSourceITLog(nullptr));
    // The block is set up for a real read of four samples from record 0, so the zero result comes
    // from the source being closed and not from an empty request.
    qmr::RawSampleBlock block;
    block.resizeFor(4, true);
    block.count = 4;
    block.start = 0;
    uint64_t next = 33;
    EXPECT_EQ(source->readSamples(2, block, next), 0u);
    // The calls treat their out arguments differently on a closed source: readSamples and
    // indexAtTime leave them as they were, while timeAt overwrites its own with 0.
    EXPECT_EQ(next, 33u);
    uint64_t index = 44;
    EXPECT_FALSE(source->indexAtTime(2, 0, index));
    EXPECT_EQ(index, 44u);
    int64_t time = 9;
    source->timeAt(time, 2, 0);
    EXPECT_EQ(time, 0);
    // And again once opened and closed.
    LogDataSource::Ptr reopened = opened("five.itlog", fiveChannels().bytes());
    reopened->close();
    EXPECT_EQ(reopened->readSamples(2, block, next), 0u);
    EXPECT_EQ(next, 33u);
    const auto& itlog = static_cast<LogDataSourceITLog&>(*reopened);
    EXPECT_EQ(itlog.viewPool().idleCount(), 0u);
    // Closing empties the pool of mapped views but keeps the parsed header, so a non-null header
    // does not mean that the source is open.
    EXPECT_NE(itlog.reader().header(), nullptr);
}

TEST_F(LogDataSourceITLogTest, ExtensionSaveAndSetup)
{
    LogDataSource::Ptr source(new LogDataSourceITLog(nullptr));
    zarn::String extension;
    // Before any open the answer is the default extension. Once a file is open it is the one from
    // that file's name, in its own spelling, as RUN.ITLOG shows further down.
    source->fileExtension(extension);
    EXPECT_EQ(extension, u".itlog");
    zarn::String error;
    EXPECT_FALSE(source->save(&error, at("x.itlog")));
    EXPECT_EQ(error, u"Cannot save ITLog files.");
    // The error argument is optional: with null the call still reports failure through its result,
    // and no file appears in either case.
    EXPECT_FALSE(source->save(nullptr, at("x.itlog")));
    EXPECT_FALSE(fs::exists(file("x.itlog")));
    // The setup type is only declared here: a holder that is never destroyed.
    static auto* const setup = new std::unique_ptr<qmr::LoggerSetup>();
    try {
        // The holder lives on the heap and is leaked because the destructor of a unique_ptr needs
        // the complete type, which is not available here. The call is expected to throw before it
        // fills the holder.
        source->loggerSetup(*setup);
        FAIL() << "a logger setup from an ITLog file";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), u"Not supported for this log file type.");
    }
    LogDataSource::Ptr capitals = opened("RUN.ITLOG", fiveChannels().bytes());
    capitals->fileExtension(extension);
    EXPECT_EQ(extension, u".ITLOG");
}

TEST_F(LogDataSourceITLogTest, SeveralThreadsReadAtOnce)
{
    LogDataSource::Ptr source = openedSynthetic("threads.itlog", 6, 40000, false);
    const LogDataSource::StatePtr state = source->snapshot();
    // The threads only count mismatches, and the test's own thread checks the total after the
    // joins. A fatal assertion in a thread's lambda would leave that lambda alone, not the test.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // One thread for each value channel, 2 to 5, all on the same source. The channel number is
    // captured by value because the loop changes it while the threads run; the rest is captured by
    // reference and outlives the joins.
    for (uint32_t c = 2; c < 6; ++c)
        threads.emplace_back([&, c] {
            qmr::ChannelCursor cursor(state->dataChannels()[c], 777);
            cursor.seek(0);
            uint64_t seen = 0;
            while (cursor.isValid()) {
                if (cursor.currentValue().toDouble() != double(ITLogBuilder::syntheticValue(seen, c)))
                    ++wrong;
                ++seen;
                if (!cursor.next())
                    break;
            }
            if (seen != 40000)
                ++wrong;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    // How many views the pool ends up with depends on how the threads overlapped, so only a lower
    // bound is checked. The number in use must be exactly 0, as each cursor has to give back what
    // it borrowed.
    EXPECT_GE(static_cast<LogDataSourceITLog&>(*source).viewPool().idleCount(), 1u);
    EXPECT_EQ(static_cast<LogDataSourceITLog&>(*source).viewPool().inUseCount(), 0u);
}

// --- export ---

TEST_F(LogDataSourceITLogTest, ExportWritesTheChosenChannelsInTheRange)
{
    // The expected file is built in the byte order of the source, so an export must keep that
    // order and not convert to the machine's own.
    for (const bool bigEndian : {false, true}) {
        const ITLogBuilder original = fiveChannels(bigEndian);
        LogDataSource::Ptr source = opened("five.itlog", original.bytes());
        struct Case {
            const char* what;
            std::vector<zarn::String> names;
            int64_t start;
            int64_t end;
            std::vector<uint16_t> columns;
            std::vector<uint64_t> records;
        };
        // The columns are positions in the source: 0 TimeHigh, 1 TimeLow, 2 Speed, 3 Rpm, 4 Gear.
        // Time channels that were not asked for are put in front, low before high; chosen ones
        // stay where the request has them. Names match by case, so "speed" finds nothing and is
        // skipped without an error. Both ends of the range are included: 20000000 to 50000000
        // takes records 2 to 5. A start between records takes the next one, so 85000000 begins at
        // record 9.
        const Case cases[] = {
            {"two channels, a range", {u"Gear", u"Speed"}, 20000000, 50000000, {1, 0, 4, 2}, {2, 3, 4, 5}},
            {"no names", {}, 0, 90000000, {1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
            {"names the file lacks", {u"Oil", u"speed"}, 0, 0, {1, 0}, {0}},
            {"time channels chosen", {u"TimeHigh", u"Rpm", u"TimeLow"}, 85000000, 1000000000, {0, 3, 1}, {9}},
            {"end before the first record", {u"Rpm"}, -100, -1, {1, 0, 3}, {}},
        };
        for (const Case& c : cases) {
            LogDataSource::ExportRequest request;
            request.channels = c.names;
            request.start = c.start;
            request.end = c.end;
            request.path = at("out.itlog");
            std::vector<double> fractions;
            LogDataSource::ExportProgress progress;
            progress.user = &fractions;
            // The lambda captures nothing and reaches the vector through the user pointer, so the
            // vector has to outlive the export call.
            progress.function = [](void* user, double f) { static_cast<std::vector<double>*>(user)->push_back(f); };
            std::atomic<uint8_t> keepGoing{1};
            // From the second case on out.itlog exists already, so these runs also show that an
            // export replaces an earlier file whole.
            ASSERT_TRUE(source->exportChannels(request, progress, keepGoing)) << c.what;
            ASSERT_FALSE(fractions.empty());
            EXPECT_EQ(fractions.back(), 1.0) << c.what;
            EXPECT_EQ(fractions.front(), 0.1) << c.what;

            // The expected bytes come from the raw descriptors and words of the original, without
            // going through the source. A range without records still has to give a complete file
            // with its header, columns and trailer.
            ITLogBuilder expected(bigEndian);
            expected.headerWord = 0xBEEF;
            expected.trailer = {1, 2, 3};
            for (const uint16_t column : c.columns)
                expected.channel(original.descriptors[column]);
            for (const uint64_t r : c.records) {
                std::vector<uint32_t> words;
                for (const uint16_t column : c.columns)
                    words.push_back(original.records[r][column]);
                expected.record(words);
            }
            EXPECT_EQ(get("out.itlog"), expected.bytes()) << c.what << (bigEndian ? " big-endian" : "");
        }
    }
}

TEST_F(LogDataSourceITLogTest, ExportedFileOpensWithTheSameSamples)
{
    LogDataSource::Ptr source = openedSynthetic("big.itlog", 8, 50000, true);
    LogDataSource::ExportRequest request;
    request.channels = {u"Channel 5", u"Channel 3"};
    request.start = 0;
    // The largest value stands for an open end, so the export must get through it without overflow
    // and stop at the last record.
    request.end = std::numeric_limits<int64_t>::max();
    request.path = at("round.itlog");
    std::atomic<uint8_t> keepGoing{1};
    ASSERT_TRUE(source->exportChannels(request, {}, keepGoing));
    LogDataSource::Ptr copy(new LogDataSourceITLog(nullptr));
    zarn::String error;
    ASSERT_TRUE(copy->open(request.path, &error)) << zarn::toUtf8(error);
    const LogDataSource::StatePtr state = copy->snapshot();
    // Two channels were asked for and the two time channels were added in front, so the chosen
    // ones start at index 2, in the order of the request: 5, then 3.
    ASSERT_EQ(state->dataChannels().size(), 4u);
    const uint32_t sourceChannels[] = {5, 3};
    for (size_t k = 0; k < 2; ++k) {
        qmr::ChannelCursor cursor(state->dataChannels()[2 + k], 4096);
        EXPECT_EQ(zarn::toUtf8(cursor.info()->name), "Channel " + std::to_string(sourceChannels[k]));
        cursor.seek(0);
        uint64_t seen = 0;
        while (cursor.isValid()) {
            ASSERT_EQ(cursor.currentValue().toDouble(), double(ITLogBuilder::syntheticValue(seen, sourceChannels[k])));
            ASSERT_EQ(cursor.currentTime(), int64_t(seen) * 10000);
            ++seen;
            if (!cursor.next())
                break;
        }
        EXPECT_EQ(seen, 50000u);
    }
}

TEST_F(LogDataSourceITLogTest, ExportRefusesTheFileBeingRead)
{
    const std::string bytes = fiveChannels().bytes();
    LogDataSource::Ptr source = opened("five.itlog", bytes);
    // The folder must exist, or the path "sub/../five.itlog" would not resolve to the log at all.
    fs::create_directories(dir() / "sub");
    fs::create_hard_link(file("five.itlog"), file("hard.itlog"));
    fs::create_symlink(file("five.itlog"), file("soft.itlog"));
    const std::string names[] = {"five.itlog", "sub/../five.itlog", "hard.itlog", "soft.itlog"};
    // Four spellings of one file. Comparing path texts would catch only the first, and even
    // resolved paths would miss the hard link, which is a second name of equal standing. Writing
    // through any of them would destroy the log while it is being read.
    for (const std::string& name : names) {
        LogDataSource::ExportRequest request;
        request.channels = {u"Speed"};
        request.end = 1000000000;
        request.path = at(name);
        const std::string error = exportText(*source, request);
        EXPECT_NE(error.find("it is the log file being exported"), std::string::npos) << name << ": " << error;
        EXPECT_NE(error.find(name), std::string::npos) << name << ": " << error;
        EXPECT_EQ(get("five.itlog"), bytes) << name;
    }
    // The source still reads.
    int64_t time = 0;
    source->timeAt(time, 0, 9);
    EXPECT_EQ(time, 90000000);
    // The log, the sub folder and the two links make four entries; a fifth would be a temporary
    // file left behind by a refused export.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 4);
}

TEST_F(LogDataSourceITLogTest, FailedOrStoppedExportLeavesTheOldFile)
{
    LogDataSource::Ptr source = openedSynthetic("big.itlog", 16, 20000, false);
    const zarn::String old = put("old.itlog", "the previous export");
    LogDataSource::ExportRequest request;
    request.channels = {u"Channel 2", u"Channel 9"};
    request.end = std::numeric_limits<int64_t>::max();
    request.path = old;

    // A file that may not be written, which binds the super-user too.
    fs::permissions(file("old.itlog"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_NE(exportText(*source, request), "");
    // Writing is allowed again here so that the next exports fail for their own reasons and not
    // for this one.
    fs::permissions(file("old.itlog"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(get("old.itlog"), "the previous export");

    // A write that fails half-way: files may grow only to 64 KiB here.
    {
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. While it is
        // ignored, the write returns an error instead and the export can report it.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // The export has four columns, two chosen and two for time, so 20000 records need 320,000
        // bytes and the limit is hit well inside the data. Only the soft limit is lowered, since
        // an ordinary process could not raise a lowered hard limit again.
        small.rlim_cur = 65536;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The limit holds for the whole process, so it is put back before any check is made. The
        // helper returns the error as text, so an expected zarn::Exception cannot skip that step.
        const std::string error = exportText(*source, request);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_NE(error.find("Failed to write to stream"), std::string::npos) << error;
    }
    EXPECT_EQ(get("old.itlog"), "the previous export");

    // Stopped by the user from the progress callback.
    std::atomic<uint8_t> keepGoing{1};
    LogDataSource::ExportProgress progress;
    // The callback gets the very flag that the export watches, so it stops the export from inside
    // once half is done.
    progress.user = &keepGoing;
    progress.function = [](void* user, double fraction) {
        if (fraction >= 0.5)
            static_cast<std::atomic<uint8_t>*>(user)->store(0);
    };
    // A stop is reported by the result false, while the failures above were thrown.
    EXPECT_FALSE(source->exportChannels(request, progress, keepGoing));
    EXPECT_EQ(get("old.itlog"), "the previous export");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 2);

    // A folder that does not exist.
    request.path = at("missing/out.itlog");
    EXPECT_NE(exportText(*source, request), "");
    EXPECT_FALSE(fs::exists(file("missing")));
}

TEST_F(LogDataSourceITLogTest, ExportOfAClosedSourceWritesNothing)
{
    LogDataSource::Ptr source(new LogDataSourceITLog(nullptr));
    LogDataSource::ExportRequest request;
    request.path = at("out.itlog");
    std::atomic<uint8_t> keepGoing{1};
    // A closed source is no error here: the call returns false without throwing, and no empty file
    // is created.
    EXPECT_FALSE(source->exportChannels(request, {}, keepGoing));
    EXPECT_FALSE(fs::exists(file("out.itlog")));
}

} // namespace

namespace {

TEST_F(LogDataSourceITLogTest, FileCutOrReplacedAfterOpenGivesNoSamples)
{
    LogDataSource::Ptr source = openedSynthetic("cut.itlog", 8, 40000, false);
    const LogDataSource::StatePtr state = source->snapshot();
    // Cut to half: the records past the new end are no samples, and reading
    // them fails with the file's name instead of faulting.
    fs::resize_file(file("cut.itlog"), fs::file_size(file("cut.itlog")) / 2);
    try {
        qmr::ChannelCursor cursor(state->dataChannels()[3], 1000);
        // A record has 32 bytes, so record 39990 starts about 1,279,680 bytes in, while the cut
        // file ends near 640,000. Touching a mapped page past the end of a file raises a signal
        // and not an exception, so the size has to be checked before the read.
        cursor.seek(39990);
        (void)cursor.currentValue();
        FAIL() << "read past the end of a cut file";
    } catch (const zarn::WinApiException& error) {
        const std::string text = zarn::toUtf8(error.message());
        EXPECT_NE(text.find("Failed to map view of the log file."), std::string::npos) << text;
        EXPECT_NE(text.find("cut.itlog"), std::string::npos) << text;
    }

    // Another file put in its place before the first read is not mapped.
    LogDataSource::Ptr replaced = openedSynthetic("replaced.itlog", 8, 1000, false);
    // The other file has the same channels and records and differs in its byte order, so the
    // number of records would not give it away.
    ITLogBuilder::writeSynthetic(file("other.itlog"), 8, 1000, true);
    // A rename puts a different file under the old name, and what was learnt from the header at
    // opening no longer describes what the path leads to.
    fs::rename(file("other.itlog"), file("replaced.itlog"));
    try {
        qmr::ChannelCursor other(replaced->snapshot()->dataChannels()[3], 100);
        other.seek(0);
        (void)other.currentValue();
        FAIL() << "mapped a file that replaced the log";
    } catch (const zarn::WinApiException& error) {
        const std::string text = zarn::toUtf8(error.message());
        EXPECT_NE(text.find("Failed to create file mapping for log file"), std::string::npos) << text;
        EXPECT_NE(text.find("replaced.itlog"), std::string::npos) << text;
    }
}

} // namespace
