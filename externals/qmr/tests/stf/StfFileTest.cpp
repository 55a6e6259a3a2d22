/*
 * Builds small log containers item by item through the OP5 calls, saves them to a temporary folder
 * and checks what qmr::stf::File makes of them. The usual path runs from add() and set() on the
 * fixture's session through saved() to File::open(), followed by checks on values, error texts and
 * sources. The session belongs to one test, so a test that needs a second, unrelated container
 * calls create() again first. Opening can fail and still leave a loaded structure behind, which is
 * why several tests look at the File after open() has returned false.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"

namespace {

namespace fs = std::filesystem;

// A container built item by item, saved into a temporary folder.
class StfFileTest : public ::testing::Test {
protected:
    // The process id and the test's name make the folder unique, so test processes running side by
    // side do not delete each other's files. The test info is available here because gtest
    // constructs the fixture for a test that is already current.
    StfFileTest() : folder_(fs::temp_directory_path() / ("stf-file-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // create_directories does not fail on a folder that already exists, and session_.create()
        // has to run before root() can serve as a parent for add().
        fs::create_directories(folder_);
        session_.create();
    }
    // Runs after a failed ASSERT as well, since that only returns from the test body, so a failing
    // test leaves no folder behind.
    ~StfFileTest() override { fs::remove_all(folder_); }

    // Items are counted per tid below their parent, so the new one sits at count - 1: after a
    // second TID_LAPMARK the count is 2 and index 1 is returned.
    OP5_ITEM add(OP5_ITEM parent, uint16_t tid)
    {
        OP5_appendItems(parent, tid, 1);
        return OP5_getItem(parent, tid, int32_t(OP5_getItemCount(parent, tid)) - 1);
    }
    // The size of T decides how many bytes are stored, so callers name the type explicitly:
    // set<uint8_t> writes one byte where a plain literal would write an int.
    template <typename T>
    static void set(OP5_ITEM item, uint16_t vid, T value) { OP5_setValue(item, vid, &value, sizeof value); }

    // Writes the session as it stands now; later changes to it do not reach the file. The check is
    // an EXPECT because gtest's ASSERT cannot be used in a function that returns a value, so after
    // a failed save the path is still returned.
    zarn::String saved(const char* name)
    {
        const zarn::String path = zarn::String((folder_ / name).u16string());
        EXPECT_EQ(session_.saveToFile(path), OP5_OK);
        return path;
    }
    // Reads in binary mode so that no byte is translated. A file that cannot be opened gives an
    // empty vector.
    std::vector<char> bytesOf(const zarn::String& path)
    {
        std::ifstream in(fs::path(std::u16string(path)), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder_;
    Opalite5::LegacySession session_;
};

TEST_F(StfFileTest, MainItemIsTheLowestEquipmentCodeButNever9)
{
    // An expected code of 0 means that open() has to refuse the container.
    struct Case {
        std::vector<uint16_t> tids;
        uint16_t expected;
    };
    // In {9, 25} the lower 9 is passed over and 25 wins, while {26, 3} shows that the value
    // decides and not the order of the items. With 9 alone, or with only 34 and 0x7F, no main item
    // is found; 33 is still accepted.
    const Case cases[] = {{{9, 25}, 25}, {{26, 3}, 3}, {{33}, 33}, {{9}, 0}, {{34, 0x7F}, 0}};
    int n = 0;
    for (const Case& c : cases) {
        // Starts from an empty container. Otherwise the 3 of the second case would still be there
        // in the third and win over 33.
        session_.create();
        // The run time must not be zero, as open() would then return false for that reason and
        // hide which main item was chosen.
        for (uint16_t tid : c.tids)
            set<uint32_t>(add(session_.root(), tid), VID_RUNTIME, 1000);
        const zarn::String path = saved(("main" + std::to_string(n++) + ".stf").c_str());
        qmr::stf::File file;
        const bool loaded = file.open(path);
        if (c.expected) {
            EXPECT_TRUE(loaded) << c.expected;
            EXPECT_EQ(file.loggerType(), c.expected);
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(file.errorText(), u"Invalid log file format.");
        }
    }
}

TEST_F(StfFileTest, DamagedFilesSayWhy)
{
    // One File goes through all three failures, so each open() must also replace the error text
    // and state of the one before.
    qmr::stf::File file;
    // zero run time: the structure loads, the data does not
    OP5_ITEM main = add(session_.root(), 25);
    // The main item has no VID_RUNTIME at all, and a missing value counts as zero. The lap mark is
    // there to show that the structure was read before the failure.
    add(main, TID_LAPMARK);
    EXPECT_FALSE(file.open(saved("zero.stf")));
    EXPECT_EQ(file.errorText(), u"Zero run time");
    EXPECT_EQ(file.lapMarks().size(), 1u);
    EXPECT_EQ(file.runTime(), 0u);

    // not a container at all
    const zarn::String junk = zarn::String((folder_ / "junk.stf").u16string());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // open() reads the file.
    std::ofstream(fs::path(std::u16string(junk))) << "not a log";
    EXPECT_FALSE(file.open(junk));
    EXPECT_FALSE(file.errorText().empty());
    // "not a log" has 9 characters, so a failed open() has neither cut nor extended the file.
    EXPECT_EQ(bytesOf(junk).size(), 9u);

    // an access list of a newer program
    session_.create();
    set<uint32_t>(add(session_.root(), 25), VID_RUNTIME, 10);
    set<uint16_t>(add(session_.root(), TID_ACL), VID_MIN_API_VERSION, 3);
    // The name becomes part of the error text, so it is set before the open() that fails.
    file.setProductName(u"Vantic Studio");
    EXPECT_FALSE(file.open(saved("newer.stf")));
    EXPECT_EQ(file.errorText(), u"This file can only be opened with a more recent version of Vantic Studio");
    // Unlike the zero run time above, this refusal keeps no main item.
    EXPECT_EQ(file.mainItem(), nullptr);
}

TEST_F(StfFileTest, OpenLoadSaveSaveAsClose)
{
    OP5_ITEM main = add(session_.root(), 28);
    // The run time is in milliseconds whatever the tick is: 60000 gives 60 s, or 60000000000 ns,
    // although the two values below set a tick of 1/1000000 s.
    set<uint32_t>(main, VID_RUNTIME, 60000);
    set<int64_t>(main, VID_RATE_64, 1);
    set<int64_t>(main, VID_RATE_DIVISOR_64, 1000000);
    // An empty data item is enough for hasData() to be true.
    add(main, TID_DATA);
    OP5_ITEM mark = add(main, TID_LAPMARK);
    // Stored codes are mapped on loading: 44 comes back as 42, both in the lap mark and as the lap
    // start beacon.
    set<uint8_t>(mark, VID_LMCODE, 44);
    set<uint32_t>(mark, VID_RUNTIME, 500);
    const zarn::String path = saved("log.stf");

    qmr::stf::File file;
    // Copying the UTF-16 units one by one into a narrow string is enough to print a plain ASCII
    // message.
    ASSERT_TRUE(file.open(path)) << std::string(file.errorText().begin(), file.errorText().end());
    EXPECT_EQ(file.loggerType(), 28);
    EXPECT_EQ(file.runTimeNs(), INT64_C(60000000000));
    EXPECT_EQ(file.timeTick(), (qmr::Rational{1, 1000000}));
    EXPECT_TRUE(file.hasData());
    EXPECT_EQ(file.path(), path);
    ASSERT_EQ(file.lapMarks().size(), 1u);
    EXPECT_EQ(file.lapMarks()[0].code, 42);
    EXPECT_EQ(file.lapStartBeacon(), 42);

    // save writes the comment but flushes nothing else
    file.setComment(u"wet track");
    // Changes the value held by the File only. The copy written by save() therefore still holds
    // 60000, and the 1 appears first in the file written by saveAs().
    file.setRunTime(1);
    const zarn::String copy = zarn::String((folder_ / "copy.stf").u16string());
    ASSERT_TRUE(file.save(copy));
    {
        qmr::stf::File reread;
        ASSERT_TRUE(reread.open(copy));
        EXPECT_EQ(reread.comment(), u"wet track");
        EXPECT_EQ(reread.runTime(), 60000u);
    }
    // save as flushes and keeps the new path
    const zarn::String other = zarn::String((folder_ / "other.stf").u16string());
    ASSERT_TRUE(file.saveAs(other));
    EXPECT_EQ(file.path(), other);
    {
        qmr::stf::File reread;
        ASSERT_TRUE(reread.open(other));
        EXPECT_EQ(reread.runTime(), 1u);
        // Flushing the changed run time leaves the stored tick of 1/1000000 s intact.
        EXPECT_EQ(reread.timeTick(), (qmr::Rational{1, 1000000}));
    }
    // close() returns the File to an empty state, after which save() has nothing to write and
    // reports that through its error parameter.
    file.close();
    EXPECT_EQ(file.mainItem(), nullptr);
    EXPECT_TRUE(file.path().empty());
    EXPECT_EQ(file.runTime(), 0u);
    zarn::String error;
    EXPECT_FALSE(file.save(copy, &error));
    EXPECT_EQ(error, u"Log file is not open.");
}

TEST_F(StfFileTest, FailedSaveLeavesTheOldFileAlone)
{
    set<uint32_t>(add(session_.root(), 25), VID_RUNTIME, 10);
    const zarn::String path = saved("keep.stf");
    // Taken before the File opens the path, so the comparison at the end covers opening, changing
    // and the failed save together.
    const auto before = bytesOf(path);
    qmr::stf::File file;
    ASSERT_TRUE(file.open(path));
    // Makes the open log differ from the one on disk, so that a stray write to the original path
    // would change its bytes.
    file.setComment(u"changed");
    // a folder in the way: the save fails and says so
    zarn::String error;
    const zarn::String folder = zarn::String(folder_.u16string());
    EXPECT_FALSE(file.save(folder, &error));
    EXPECT_EQ(error, u"Failed to save to file.");
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(StfFileTest, NewFileGetsAMainItemOfItsType)
{
    qmr::stf::File file;
    // A File that has opened nothing already has defaults: type 25 and a tick of 1/1000 s.
    EXPECT_EQ(file.loggerType(), 25);
    EXPECT_EQ(file.timeTick(), (qmr::Rational{1, 1000}));
    // Creates the session together with a main item whose tid is the logger type, so the item can
    // be asked for its tid next.
    ASSERT_NE(file.ensureSession(), nullptr);
    EXPECT_EQ(OP5_getTid(file.mainItem(), nullptr), 25);
    zarn::ByteBuffer image;
    file.setRunTime(5);
    // Unlike save(), this flushes the changed run time, so the 5 set after the main item was
    // created is read back from memory.
    ASSERT_TRUE(file.saveToBuffer(image));
    qmr::stf::File reread;
    ASSERT_TRUE(reread.openFromMemory(image.data(), image.size()));
    EXPECT_EQ(reread.runTime(), 5u);
}

} // namespace

namespace {

TEST_F(StfFileTest, DataAttachesToSourcesByNameIgnoringCase)
{
    // The second round repeats everything with a zero run time: the sources and their definitions
    // must still load, but none of them gets data.
    for (uint32_t runTime : {4000u, 0u}) {
        session_.create();
        OP5_ITEM main = add(session_.root(), 25);
        set<uint32_t>(main, VID_RUNTIME, runTime);
        // Two sources share a name on purpose. The first data item named RPM goes to the first of
        // them and the next one to the second.
        for (const char16_t* name : {u"rpm", u"rpm", u"Speed"})
            OP5_setUtf16(add(main, TID_SOURCE), VID_NAME, name);
        add(main, TID_SOURCE); // without a name: not read
        // This entry applies to sources through its name, rpm, so Speed keeps the default layout
        // of 2 bytes a sample. Rate code 3 is 10 ms.
        OP5_ITEM entry = add(main, TID_QL99RECTAB);
        OP5_setUtf16(entry, VID_NAME, u"rpm");
        set<uint8_t>(entry, VID_GAIN, 1);
        set<uint8_t>(entry, VID_ABS_RATE, 3);
        const uint8_t bytes[1000] = {};
        // Different sizes show which block reached which source.
        for (uint32_t size : {1000u, 300u}) {
            OP5_ITEM data = add(main, TID_DATA);
            OP5_setUtf16(data, VID_NAME, u"RPM");
            OP5_setValue(data, VID_DATA, bytes, size);
            set<uint32_t>(data, VID_DATA_SIZE, size);
        }
        qmr::stf::File file;
        EXPECT_EQ(file.open(saved(runTime ? "named.stf" : "named-zero.stf")), runTime != 0);
        // Four source items were added, and the one without a name is left out.
        ASSERT_EQ(file.sourceCount(), 3u);
        const auto& first = *file.sourceAt(0);
        // a gain byte: unsigned 8-bit samples; the record table's 10 ms rate
        EXPECT_EQ(first.definition()->rawLayout.sampleBytes, 1);
        EXPECT_EQ(first.definition()->rate.periodNs(), 10000000);
        EXPECT_EQ(file.sourceAt(2)->definition()->rawLayout.sampleBytes, 2);
        if (runTime) {
            // 4 s at 10 ms keeps 400 of the first source's 1000 samples
            EXPECT_EQ(first.dataSize(), 400u);
            // 300 samples are fewer than the 400 that fit into the run time, so nothing is cut
            // off.
            EXPECT_EQ(file.sourceAt(1)->dataSize(), 300u);
        } else {
            EXPECT_EQ(first.dataSize(), 0u);
            EXPECT_EQ(file.errorText(), u"Zero run time");
        }
        EXPECT_EQ(file.sourceAt(2)->dataSize(), 0u);
    }
}

} // namespace

namespace {

TEST_F(StfFileTest, VariableRateSourcesShareTheirTimeSource)
{
    OP5_ITEM main = add(session_.root(), 25);
    set<uint32_t>(main, VID_RUNTIME, 1000);
    OP5_ITEM index = add(main, TID_ZERO_SOURCE);
    OP5_setUtf16(index, VID_NAME, u"Time");
    // One byte a sample makes the three raw bytes below three time values.
    set<uint8_t>(index, VID_BYTE_LENGTH, 1);
    OP5_ITEM times = add(index, TID_DATA);
    const uint8_t raw[] = {1, 2, 3};
    OP5_setValue(times, VID_DATA, raw, 3);
    set<uint32_t>(times, VID_DATA_SIZE, 3);
    for (const char16_t* name : {u"a", u"b"}) {
        OP5_ITEM source = add(main, TID_SOURCE);
        OP5_setUtf16(source, VID_NAME, name);
        // Both sources refer to the same index item, which is what lets them share one time source
        // object.
        ASSERT_NE(OP5_createReference(source, 96, VID_NAME, index), nullptr);
        OP5_ITEM data = add(main, TID_DATA);
        OP5_setUtf16(data, VID_NAME, name);
        OP5_setValue(data, VID_DATA, raw, 2);
        set<uint32_t>(data, VID_DATA_SIZE, 2);
    }
    qmr::stf::File file;
    ASSERT_TRUE(file.open(saved("variable.stf")));
    // The count of 3 covers the time index besides a and b.
    ASSERT_EQ(file.sourceCount(), 3u);
    const auto& a = file.sourceAt(0)->timeSource();
    ASSERT_NE(a, nullptr);
    // Compares the pointers and not the contents: a second object with equal times would fail.
    EXPECT_EQ(a, file.sourceAt(1)->timeSource());
    // The index has three samples although each source has only two, so its length is its own.
    EXPECT_EQ(a->sampleCount(), 3u);
    // The index has no TID_TIME_BASE, and its raw units then count as whole seconds: raw 3 is 3 s,
    // or 3000000000 ns.
    EXPECT_EQ(a->timeAt(2, nullptr, file.session()), INT64_C(3000000000));
}

} // namespace
