// The stf kind of data source: its channels read from the file's outputs,
// times by rate, notes and comment, saving and its refusals, maths channels.

#include "LogFileTestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/logger/LoggerSetup.h"
#include "qmr/sources/LogDataSourceStf.h"
#include "qmr/stf/LogNotes.h"

namespace {

using qmr::LogDataSourceStf;
using qmr::testing::StfBuilder;

// Holds the one step the cases share, opening a log as a source. The test folder and the stfLog
// and pathOf helpers come from the base fixture.
class LogDataSourceStfTest : public qmr::testing::LogFileTestBase {
protected:
    // Checks with EXPECT rather than ASSERT, because a fatal gtest assertion needs a function
    // returning void. A failed open is therefore reported with its error text, but the caller
    // still gets the source and carries on with it.
    zarn::RCPtr<LogDataSourceStf> opened(const zarn::String& path)
    {
        zarn::RCPtr<LogDataSourceStf> source(new LogDataSourceStf(nullptr));
        zarn::String error;
        EXPECT_TRUE(source->open(path, &error)) << zarn::toUtf8(error);
        return source;
    }
};

TEST_F(LogDataSourceStfTest, ChannelsAreTheOutputsReadingTheirStoredSamples)
{
    const zarn::String path = stfLog("run.stf", {"RPM", "Speed", "Gear"}, 200);
    auto source = opened(path);
    qmr::LogDataInfo info;
    source->readInfo(info);
    EXPECT_EQ(info.channelCount, 3u);
    // Nanoseconds, as sample count times period: 200 samples at 1 ms give 200 ms, not the 199 ms
    // at which the last sample starts.
    EXPECT_EQ(info.duration, 200 * 1000000LL);
    EXPECT_EQ(info.flag, 1);
    for (size_t c = 0; c < 3; ++c) {
        // Same order as the names given to stfLog, so c is also the channel number from which
        // logTestSample works out the expected value.
        const char16_t* names[] = {u"RPM", u"Speed", u"Gear"};
        qmr::LogChannel::Ptr channel = source->findChannelByName(names[c]);
        ASSERT_TRUE(channel) << c;
        qmr::ChannelCursor cursor(channel);
        ASSERT_EQ(cursor.count(), 200u);
        cursor.seek(150);
        // The expected value is computed from both channel and sample number, so an output wired
        // to another channel's data can be told apart.
        EXPECT_EQ(cursor.currentValue().toDouble(), double(qmr::testing::logTestSample(c, 150)));
        int64_t duration = 0;
        source->duration(duration, *channel);
        EXPECT_EQ(duration, 200 * 1000000LL);
    }
    // By time at 1 ms from 0.
    uint64_t index = 0;
    // 2.5 ms lies between sample 2 at 2 ms and sample 3 at 3 ms; the earlier one is the answer. A
    // time before the first sample is refused, not clamped to 0.
    EXPECT_TRUE(source->indexAtTime(0, 2500000, index));
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(source->indexAtTime(0, -1, index));
    int64_t time = 0;
    source->timeAt(time, 0, 3);
    EXPECT_EQ(time, 3000000);
    double low = 0;
    double high = 0;
    // No limits were put into this log for RPM, and the source says so through its result instead
    // of handing out a made-up range.
    EXPECT_FALSE(source->storedLimits(*source->findChannelByName(u"RPM"), low, high));
    // Closing must leave the source callable: the lookup that succeeded at 2.5 ms above now
    // returns false, and a read yields zero samples.
    source->close();
    EXPECT_FALSE(source->indexAtTime(0, 2500000, index));
    EXPECT_EQ(source->readSamples(0, *std::make_unique<qmr::RawSampleBlock>(), index), 0u);
}

TEST_F(LogDataSourceStfTest, AConstantRateGivesNoIndexInsteadOfDividingByItsPeriod)
{
    StfBuilder builder(EQUIP_QL1, 100);
    OP5_ITEM source = builder.named(TID_SOURCE, u"Fixed in");
    StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
    OP5_ITEM entry = builder.recordEntry(u"Fixed in", 0, 0);
    // SampleRate::Constant is a marker kept in the field that otherwise holds a period, so time
    // arithmetic has to test for it before dividing.
    StfBuilder::set<int32_t>(entry, VID_RATE_MICROSEC, int32_t(qmr::SampleRate::Constant));
    builder.data(u"Fixed in", std::vector<uint8_t>(16, 1));
    // The output carries the channel's name and refers to the source, and the source shares its
    // name with the record entry and the data. That chain is what lets the output find its samples
    // and its rate.
    StfBuilder::refer(builder.named(TID_OUTPUT, u"Fixed"), 1, source);
    builder.saveTo(pathOf("constant.stf"));
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    auto opened = this->opened(pathOf("constant.stf"));
    uint64_t index = 7;
    EXPECT_FALSE(opened->indexAtTime(0, 5000000, index));
    // Starts at 1 so that the 0 expected below proves timeAt wrote its result. With a constant
    // rate even sample 2 is at time 0.
    int64_t time = 1;
    opened->timeAt(time, 0, 2);
    EXPECT_EQ(time, 0);
}

TEST_F(LogDataSourceStfTest, CommentNotesAndLoggerValuesAreKeptAndSaved)
{
    const zarn::String path = stfLog("notes.stf", {"RPM"});
    {
        // The block releases this source before the file is opened again, so the second half
        // checks what reached the disk and not values still held in memory.
        auto source = opened(path);
        source->setComment(u"Dry track, new tyres");
        source->setLoggerVersion(u"1.2.3");
        source->setLoggerSerial(u"4711");
        zarn::String comment;
        source->getComment(comment);
        EXPECT_EQ(comment, u"Dry track, new tyres");
        zarn::String notes;
        source->getNotesText(notes);
        // Logger version and serial have no getter here; they are looked for in the notes text,
        // which is where the setters are expected to put them.
        EXPECT_NE(notes.find(u"1.2.3"), zarn::String::npos);
        EXPECT_NE(notes.find(u"4711"), zarn::String::npos);
        zarn::String error;
        // An empty target means the file the source was opened from.
        ASSERT_TRUE(source->save(&error, u"")) << zarn::toUtf8(error);
    }
    auto again = opened(path);
    zarn::String comment;
    again->getComment(comment);
    EXPECT_EQ(comment, u"Dry track, new tyres");
    zarn::String notes;
    again->getNotesText(notes);
    EXPECT_NE(notes.find(u"4711"), zarn::String::npos);
    // Notes replaced from text.
    again->setNotesText(notes);
    // Reading, setting and reading again must give the identical text, so a round trip through the
    // notes neither reorders nor reformats them.
    zarn::String back;
    again->getNotesText(back);
    EXPECT_EQ(back, notes);
}

// Reads the whole file in binary mode, so bytes are compared without newline translation. A file
// that cannot be opened gives an empty string, not an error; two unreadable files would compare
// equal.
std::string logStfFileBytes(const zarn::String& path)
{
    std::ifstream in(zarn::toUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(LogDataSourceStfTest, SavesThatCannotBeDoneSayWhyAndLeaveTheOldFileAlone)
{
    const zarn::String path = stfLog("kept.stf", {"RPM"});
    const std::string before = logStfFileBytes(path);
    auto source = opened(path);
    // Makes the source differ from its file, so a refused save that still wrote to the old path
    // would show up in the byte comparison below.
    source->setComment(u"changed");

    // Each expected text is matched in full, path included.
    struct SaveCase {
        const char* name;
        zarn::String target;
        std::string expected;
    };
    // Made read only right after this, which gets its own message; the other two targets get the
    // general one. The permission is restored at the end of the test.
    const zarn::String readOnly = stfLog("readonly.stf", {"RPM"});
    ::chmod(zarn::toUtf8(readOnly).c_str(), 0444);
    const std::string readOnlyBefore = logStfFileBytes(readOnly);
    const zarn::String missingFolder = pathOf("missing/run.stf");
    const std::vector<SaveCase> cases = {
        {"read only", readOnly, "'" + zarn::toUtf8(readOnly) + "' is read only."},
        {"a folder that is not there", missingFolder, "Failed to save '" + zarn::toUtf8(missingFolder) + "'"},
        {"onto a folder", zarn::String(folder_.u16string()), "Failed to save '" + zarn::toUtf8(zarn::String(folder_.u16string())) + "'"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::String error;
        EXPECT_FALSE(source->save(&error, c.target));
        EXPECT_EQ(zarn::toUtf8(error), c.expected);
        // The error string is optional: passing null must give the same refusal without a message.
        EXPECT_FALSE(source->save(nullptr, c.target));
    }
    EXPECT_EQ(logStfFileBytes(readOnly), readOnlyBefore);
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(missingFolder)));
    EXPECT_EQ(logStfFileBytes(path), before);
    // A failed save to another target must not move the source onto that path, or the next plain
    // save would go to the wrong file.
    EXPECT_EQ(source->path(), path);

    // The copy's own refusals.
    zarn::String error;
    // Unlike save, saveTo reports a fixed text without the path, and it needs an open file: after
    // close even a writable target is refused.
    EXPECT_FALSE(source->saveTo(missingFolder, &error));
    EXPECT_EQ(zarn::toUtf8(error), "Failed to save to file.");
    source->close();
    EXPECT_FALSE(source->saveTo(pathOf("copy.stf"), &error));
    EXPECT_EQ(zarn::toUtf8(error), "Log file is not open.");
    EXPECT_EQ(logStfFileBytes(path), before);
    ::chmod(zarn::toUtf8(readOnly).c_str(), 0644);
}

// The refusal names the file being saved and the channel, with every digit
// of the period: one a millisecond past the end reads as past it.
TEST_F(LogDataSourceStfTest, ARatePastWhatTheFileStoresRefusesTheSaveNamingTheChannel)
{
    // The limit of 2147.483647 s is the largest signed 32-bit count of microseconds. 2147484 ticks
    // of 1 ms are 2147.484 s, 353 microseconds too long. Printed with six significant digits that
    // would read 2147.48, which looks as if it fitted.
    const struct {
        int64_t ticks; // of 1 ms
        const char* seconds;
    } cases[] = {{INT64_C(10000000000000), "1e+10"}, {INT64_C(2147484), "2147.484"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        StfBuilder builder(EQUIP_QL1, 100);
        OP5_ITEM source = builder.named(TID_SOURCE, u"Slow in");
        StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
        OP5_ITEM entry = builder.recordEntry(u"Slow in", 0, 0);
        // The same period goes on the record entry and on the output, so both places agree on the
        // rate being refused.
        StfBuilder::set<int64_t>(entry, VID_RATE_64, c.ticks);
        builder.data(u"Slow in", std::vector<uint8_t>(16, 1));
        OP5_ITEM output = builder.named(TID_OUTPUT, u"Slow");
        StfBuilder::set<int64_t>(output, VID_RATE_64, c.ticks);
        StfBuilder::refer(output, 1, source);
        const zarn::String path = pathOf("slow.stf");
        builder.saveTo(path);
        const std::string before = logStfFileBytes(path);

        auto opened = this->opened(path);
        const std::string reason = std::string("Cannot save channel 'Slow': its sample period of ") + c.seconds +
                                   " s is outside the range the file stores (0 to 2147.483647 s).";
        // Tries both ways of saving. The empty target stands for the source's own path, so the
        // message names that path; the copy's message names the copy.
        for (const zarn::String& target : {zarn::String(), pathOf("copy.stf")}) {
            zarn::String error;
            EXPECT_FALSE(opened->save(&error, target));
            EXPECT_EQ(zarn::toUtf8(error),
                      "Failed to save '" + zarn::toUtf8(target.empty() ? path : target) + "'\n" + reason);
            EXPECT_FALSE(opened->save(nullptr, target));
        }
        // The refusal has to come before anything is replaced: the original keeps its bytes and no
        // partial copy is left behind.
        EXPECT_EQ(logStfFileBytes(path), before);
        EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(pathOf("copy.stf"))));
        EXPECT_EQ(opened->path(), path);
        opened.reset();
    }
}

// A caller of the file itself gets false and the reason, as from any other
// failed save, rather than an exception.
TEST(StfFileSaveTest, APeriodTheFileCannotStoreFailsSaveAsWithItsReason)
{
    zarn::test::TempDir dir("stf-save-as");
    StfBuilder builder(EQUIP_QL1, 100);
    // No output is added here, unlike in the source test above, and the message accordingly names
    // the channel 'Slow in' after the source item.
    OP5_ITEM source = builder.named(TID_SOURCE, u"Slow in");
    StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
    OP5_ITEM entry = builder.recordEntry(u"Slow in", 0, 0);
    StfBuilder::set<int64_t>(entry, VID_RATE_64, INT64_C(2147484));
    builder.data(u"Slow in", std::vector<uint8_t>(16, 1));
    const zarn::String path = dir.at("slow.stf");
    builder.saveTo(path);
    qmr::stf::File file;
    // Opening and loading are separate steps on the file itself, and both have to succeed before
    // saveAs is tried.
    ASSERT_TRUE(file.open(path));
    ASSERT_TRUE(file.load());
    const zarn::String copy = dir.at("copy.stf");
    // Starts as true, so the check below passes only if saveAs really returned false. Had it
    // thrown, the value would still be true.
    bool saved = true;
    EXPECT_NO_THROW(saved = file.saveAs(copy));
    EXPECT_FALSE(saved);
    EXPECT_EQ(zarn::toUtf8(file.errorText()),
              "Failed to save '" + zarn::toUtf8(copy) +
                  "'\nCannot save channel 'Slow in': its sample period of 2147.484 s is outside the range the file "
                  "stores (0 to 2147.483647 s).");
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(copy)));
    // The file goes on belonging to its first path, since the copy was not made.
    EXPECT_EQ(file.path(), path);
}

TEST_F(LogDataSourceStfTest, ASourceWithoutAPathHasNothingToSaveTo)
{
    // Not opened, so an empty target has no path to fall back on. The extension is still answered,
    // with .stf as the default.
    zarn::RCPtr<LogDataSourceStf> source(new LogDataSourceStf(nullptr));
    zarn::String error;
    EXPECT_FALSE(source->save(&error, u""));
    EXPECT_EQ(zarn::toUtf8(error), "Invalid filename");
    EXPECT_FALSE(source->save(nullptr, u""));
    zarn::String extension;
    source->fileExtension(extension);
    EXPECT_EQ(extension, u".stf");
}

// Years: 79 becomes 2079, 85 becomes 1985, 21 becomes 2021, and 2024 is taken as written. Kinds:
// codes 0 to 3 map to themselves, while others such as 4 and 42 give 255. A stored marker type
// wins over the code, so code 1 with type 7 gives 7.
TEST_F(LogDataSourceStfTest, LapMarksKeepTwoDigitYearsTimesOfDayAndTheKindOfTheirCode)
{
    struct MarkCase {
        const char* name;
        uint16_t year;
        uint8_t month;
        uint8_t day;
        uint8_t code;
        int type; // -1: none stored
        zarn::DateTime expected;
        int32_t kind;
    };
    // Ten hours in nanoseconds. An impossible date such as 30 February gives Julian day 0 but
    // keeps this time of day.
    const int64_t tenOClock = 10 * INT64_C(3600) * 1000000000;
    const std::vector<MarkCase> cases = {
        {"79 is this century", 79, 1, 2, 42, -1, zarn::makeDateTime(2079, 1, 2, 10), 255},
        {"85 is the last", 85, 1, 2, 42, -1, zarn::makeDateTime(1985, 1, 2, 10), 255},
        {"21", 21, 1, 2, 42, -1, zarn::makeDateTime(2021, 1, 2, 10), 255},
        {"a four-digit year", 2024, 1, 2, 42, -1, zarn::makeDateTime(2024, 1, 2, 10), 255},
        {"30 February keeps its time", 21, 2, 30, 42, -1, {0, tenOClock}, 255},
        {"month 13 keeps its time", 21, 13, 2, 42, -1, {0, tenOClock}, 255},
        {"code 0", 21, 1, 2, 0, -1, zarn::makeDateTime(2021, 1, 2, 10), 0},
        {"code 1", 21, 1, 2, 1, -1, zarn::makeDateTime(2021, 1, 2, 10), 1},
        {"code 2", 21, 1, 2, 2, -1, zarn::makeDateTime(2021, 1, 2, 10), 2},
        {"code 3", 21, 1, 2, 3, -1, zarn::makeDateTime(2021, 1, 2, 10), 3},
        {"code 4", 21, 1, 2, 4, -1, zarn::makeDateTime(2021, 1, 2, 10), 255},
        {"a stored kind", 21, 1, 2, 1, 7, zarn::makeDateTime(2021, 1, 2, 10), 7},
    };
    StfBuilder builder(EQUIP_QL1, 1000);
    for (size_t i = 0; i < cases.size(); ++i) {
        const MarkCase& c = cases[i];
        OP5_ITEM mark = StfBuilder::add(builder.main(), TID_LAPMARK);
        // Spreads the marks out, so no two of them share a run time.
        StfBuilder::set<uint32_t>(mark, VID_RUNTIME, uint32_t(i * 10));
        StfBuilder::set<uint8_t>(mark, VID_LMCODE, c.code);
        StfBuilder::set<uint16_t>(mark, VID_YEAR, c.year);
        StfBuilder::set<uint8_t>(mark, VID_MONTH, c.month);
        StfBuilder::set<uint8_t>(mark, VID_DAYS, c.day);
        StfBuilder::set<uint8_t>(mark, VID_HOURS, 10);
        // The field is left out entirely for -1. Writing some neutral number instead would count
        // as a stored kind and hide the mapping from the code.
        if (c.type >= 0)
            StfBuilder::set<uint8_t>(mark, VID_MARKER_TYPE_EX, uint8_t(c.type));
        // The case name doubles as the mark's name, which is how each mark is found again below
        // without relying on the order of the list. Names in the table must therefore be unique.
        StfBuilder::text(mark, VID_NAME, zarn::fromUtf8(c.name));
    }
    builder.saveTo(pathOf("marks.stf"));
    auto source = opened(pathOf("marks.stf"));
    const qmr::LogDataMarkerList markers = source->markerInfo()->markers;
    // Also shows that marks with impossible dates are kept and that no extra ones appear.
    ASSERT_EQ(markers.size(), cases.size());
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = std::find_if(markers.begin(), markers.end(),
                                  [&](const qmr::LogDataMarker& m) { return m.name == zarn::fromUtf8(c.name); });
        ASSERT_NE(found, markers.end());
        EXPECT_EQ(found->dateTime.julianDay, c.expected.julianDay);
        EXPECT_EQ(found->dateTime.nanoseconds, c.expected.nanoseconds);
        EXPECT_EQ(found->kind, c.kind);
    }
}

// Time fields beyond their normal range carry upwards into the date. The largest hour shows it
// best: 255 is 10 days and 15 hours, so 4 March becomes 14 March at 15:00. The carry needs a valid
// date to start from and one to land on; otherwise the day is 0 and the time stays uncarried, as
// with 25 hours on 30 February.
TEST_F(LogDataSourceStfTest, LapMarksPastMidnightRunIntoTheNextDayAndSaveAsThatDay)
{
    struct MarkCase {
        const char* name;
        uint16_t year;
        uint8_t month;
        uint8_t day;
        uint8_t hours;
        uint8_t minutes;
        uint8_t seconds;
        uint16_t milliseconds;
        zarn::DateTime expected;
    };
    const int64_t nsPerHour = INT64_C(3600) * 1000000000;
    // The last argument of makeDateTime is in microseconds, so 999 ms is written as 999000.
    const std::vector<MarkCase> cases = {
        {"23 stays the day", 21, 3, 4, 23, 59, 59, 999, zarn::makeDateTime(2021, 3, 4, 23, 59, 59, 999000)},
        {"24 is the next midnight", 21, 3, 4, 24, 0, 0, 0, zarn::makeDateTime(2021, 3, 5)},
        {"into a new year", 21, 12, 31, 25, 30, 0, 0, zarn::makeDateTime(2022, 1, 1, 1, 30)},
        {"into a leap day", 24, 2, 28, 26, 0, 0, 0, zarn::makeDateTime(2024, 2, 29, 2)},
        {"minutes carry too", 21, 3, 4, 23, 60, 0, 0, zarn::makeDateTime(2021, 3, 5)},
        {"milliseconds carry too", 21, 3, 4, 23, 59, 59, 1000, zarn::makeDateTime(2021, 3, 5)},
        {"the largest hour", 21, 3, 4, 255, 0, 0, 0, zarn::makeDateTime(2021, 3, 14, 15)},
        {"past the last day there is no date", 9999, 12, 31, 24, 0, 0, 0, {0, 24 * nsPerHour}},
        {"without a date the time stays", 21, 2, 30, 25, 0, 0, 0, {0, 25 * nsPerHour}},
    };
    StfBuilder builder(EQUIP_QL1, 1000);
    for (size_t i = 0; i < cases.size(); ++i) {
        const MarkCase& c = cases[i];
        OP5_ITEM mark = StfBuilder::add(builder.main(), TID_LAPMARK);
        StfBuilder::set<uint32_t>(mark, VID_RUNTIME, uint32_t(i * 10));
        StfBuilder::set<uint8_t>(mark, VID_LMCODE, 42);
        StfBuilder::set<uint16_t>(mark, VID_YEAR, c.year);
        StfBuilder::set<uint8_t>(mark, VID_MONTH, c.month);
        StfBuilder::set<uint8_t>(mark, VID_DAYS, c.day);
        StfBuilder::set<uint8_t>(mark, VID_HOURS, c.hours);
        StfBuilder::set<uint8_t>(mark, VID_MINUTES, c.minutes);
        StfBuilder::set<uint8_t>(mark, VID_SECONDS, c.seconds);
        StfBuilder::set<uint16_t>(mark, VID_MILLISECS, c.milliseconds);
        StfBuilder::text(mark, VID_NAME, zarn::fromUtf8(c.name));
    }
    builder.saveTo(pathOf("midnight.stf"));
    // Used on the original and on the saved copy. With dated false, the two rows without a date
    // are skipped, though the count still requires their marks to be present. An ASSERT in here
    // leaves only the lambda, not the test.
    const auto check = [&](LogDataSourceStf& source, bool dated) {
        const qmr::LogDataMarkerList markers = source.markerInfo()->markers;
        ASSERT_EQ(markers.size(), cases.size());
        for (const MarkCase& c : cases) {
            SCOPED_TRACE(c.name);
            const auto found = std::find_if(markers.begin(), markers.end(),
                                            [&](const qmr::LogDataMarker& m) { return m.name == zarn::fromUtf8(c.name); });
            ASSERT_NE(found, markers.end());
            if (!dated && c.expected.julianDay == 0)
                continue;
            EXPECT_EQ(found->dateTime.julianDay, c.expected.julianDay);
            EXPECT_EQ(found->dateTime.nanoseconds, c.expected.nanoseconds);
        }
    };
    {
        auto source = opened(pathOf("midnight.stf"));
        check(*source, true);
        zarn::String error;
        // Saving to another name keeps the built file as it was and makes the copy store dates
        // that have already been carried over.
        ASSERT_TRUE(source->save(&error, pathOf("saved.stf"))) << zarn::toUtf8(error);
    }
    // Saved as the day they fell on; a mark without a date has none to keep.
    auto reopened = opened(pathOf("saved.stf"));
    check(*reopened, false);
}

// For the display logger type, the name and version of the ECU item fill the notes' logger entries
// when the notes have none. Values already in the notes are not overwritten.
TEST_F(LogDataSourceStfTest, ADisplayLoggersNotesNameTheEcuAsItsLogger)
{
    struct NotesCase {
        const char* name;
        uint16_t type;
        const char16_t* storedNotes; // null: none
        const char16_t* loggerName;
        const char16_t* loggerVersion;
    };
    const std::vector<NotesCase> cases = {
        {"display logger", EQUIP_VX24, nullptr, u"DashEcu", u"1.00a"},
        {"names the notes hold stay", EQUIP_VX24,
         u"<notes><main><logger><name value=\"Dash 2\"/><version value=\"7\"/></logger></main></notes>", u"Dash 2",
         u"7"},
        {"a logger names itself", EQUIP_QL1, nullptr, u"", u""},
    };
    for (const NotesCase& c : cases) {
        SCOPED_TRACE(c.name);
        StfBuilder builder(c.type, 100);
        // Added in all three cases, so the empty result for EQUIP_QL1 comes from the logger type
        // and not from a missing ECU item.
        OP5_ITEM ecu = builder.named(TID_ECU_NAME, u"DashEcu");
        // Five characters with no terminating zero. The length is passed along, so the reader has
        // to go by the stored size and not look for an end mark.
        const char version[5] = {'1', '.', '0', '0', 'a'};
        OP5_setValue(ecu, VID_VERSION, version, sizeof version);
        if (c.storedNotes) {
            // The notes text sits on an inner notes item within an outer one, not directly under
            // the root.
            OP5_ITEM notes = StfBuilder::add(builder.root(), TID_NOTES);
            StfBuilder::text(StfBuilder::add(notes, TID_NOTES), VID_LONG_VARSTR, c.storedNotes);
        }
        const zarn::String path = pathOf("ecu.stf");
        builder.saveTo(path);
        auto source = opened(path);
        zarn::String text;
        source->getNotesText(text);
        qmr::LogNotes notes;
        // Parses the text first, so the checks look at the values themselves and not at how the
        // markup is laid out. A value that is absent reads as an empty string, which the last case
        // relies on.
        ASSERT_TRUE(notes.loadText(text)) << zarn::toUtf8(text);
        EXPECT_EQ(notes.value(u"notes/main/logger/name"), zarn::String(c.loggerName));
        EXPECT_EQ(notes.value(u"notes/main/logger/version"), zarn::String(c.loggerVersion));
    }
}

TEST_F(LogDataSourceStfTest, TheLoggerSetupIsMadeForTheFilesLoggerType)
{
    auto source = opened(stfLog("setup.stf", {"RPM"}));
    // Starts out empty and is filled by the source, so the check for a setup proves that one was
    // made.
    std::unique_ptr<qmr::LoggerSetup> setup;
    source->loggerSetup(setup);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->loggerType(), EQUIP_QL1);
}

// The extension is taken from the path as written, not lowered to the default .stf.
TEST_F(LogDataSourceStfTest, TheExtensionKeepsItsCase)
{
    auto source = opened(stfLog("run1.STF", {"RPM"}));
    zarn::String extension;
    source->fileExtension(extension);
    EXPECT_EQ(extension, u".STF");
}

TEST_F(LogDataSourceStfTest, AMathsChannelIsCopiedIntoTheFileAndOpensAgainAsAChannel)
{
    const zarn::String path = stfLog("maths.stf", {"RPM"});
    // One definition object is shared with the test on purpose: its script is changed after being
    // added, and the reopened file must still show 2 * RPM, the script as it stood at the time of
    // the call.
    qmr::LogChannelInfo::Ptr twice = qmr::LogChannelInfo::create();
    twice->name = u"Twice";
    twice->makeMathDefaults();
    twice->script = u"2 * RPM";
    {
        auto source = opened(path);
        source->addMathChannel(twice);
        // A copy: the caller's definition stays its own.
        twice->script = u"3 * RPM";
        zarn::String error;
        ASSERT_TRUE(source->save(&error, u"")) << zarn::toUtf8(error);
    }
    auto again = opened(path);
    qmr::LogDataInfo info;
    again->readInfo(info);
    // The channel must come back as a maths channel, not merely as one that can be found by name.
    EXPECT_EQ(info.mathsCount, 1u);
    qmr::LogChannel::Ptr channel = again->findChannelByName(u"Twice");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->getInfo()->script, u"2 * RPM");
}

TEST_F(LogDataSourceStfTest, ChannelDataMovesIntoMemoryWithinTheBudgetAndBack)
{
    const zarn::String path = stfLog("budget.stf", {"RPM", "Speed"}, 1000);
    // The count is shared by all sources, so the test compares against the value found at the
    // start and does not assume zero.
    const uint64_t before = LogDataSourceStf::memoryInUse();
    auto source = opened(path);
    source->setPassive(false);
    source->updateActivation();
    // Both channels are loaded: 1000 samples of 4 bytes are 4000 bytes each, 8000 together.
    EXPECT_EQ(LogDataSourceStf::memoryInUse(), before + 2 * 4000u);
    qmr::ChannelCursor cursor(source->findChannelByName(u"Speed"));
    cursor.seek(999);
    EXPECT_EQ(cursor.currentValue().toDouble(), double(qmr::testing::logTestSample(1, 999)));
    source->setPassive(true);
    source->updateActivation();
    EXPECT_EQ(LogDataSourceStf::memoryInUse(), before);
    // The cursor was made while the data was in memory and must go on working once that memory is
    // given back, so it cannot depend on a buffer that has gone. Moving to 998 makes it deliver a
    // different sample than before.
    cursor.seek(998);
    EXPECT_EQ(cursor.currentValue().toDouble(), double(qmr::testing::logTestSample(1, 998)));
}

} // namespace
