/*
 * Writes small ITLOG files with ITLogBuilder, opens them with ITLogReader and checks the error
 * texts, channel definitions, record times and coarse time index that result. Most files are valid
 * ones, in either byte order; others are cut short or have header fields replaced so that the open
 * has to fail. Each test has a single reader that it may open many times, so every open must
 * replace what the one before it left, including after a failure. Times are counted from the first
 * record and given in nanoseconds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "qmr/sources/ITLogReader.h"
#include "qmr/testing/ITLogBuilder.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitsModel.h"

namespace {

using qmr::ITLogReader;
using qmr::testing::ITLogBuilder;

// The base class supplies a temporary directory and the helpers that write into it or name a path
// there.
class ITLogReaderTest : public zarn::test::TempDirTest {
protected:
    ITLogReaderTest() : TempDirTest("qmr-itlog-reader") {}

    // The error text of opening the bytes, empty when they open.
    std::string openError(const std::string& bytes)
    {
        const zarn::String path = put("file.itlog", bytes);
        try {
            reader.open(path);
        } catch (const std::exception& error) {
            // A failed open has to leave the reader closed, also when the same reader had opened
            // other files before.
            EXPECT_FALSE(reader.isOpen());
            return error.what();
        }
        return {};
    }

    // Shared by all the opens in one test, so a value left over from an earlier file would show up
    // in the checks for the next.
    ITLogReader reader;
};

// The fixed header: magic, version, count and header word, in either order.
std::string itlogFixedHeader(const char* magic, uint32_t version, uint16_t count, bool bigEndian)
{
    ITLogBuilder builder(bigEndian);
    builder.version = version;
    builder.countOverride = count;
    std::string bytes = builder.bytes();
    // Changes the four magic bytes only. The byte order of the other fields still follows
    // bigEndian, so the two can be made to disagree. The magic has to be four characters long to
    // keep the layout.
    bytes.replace(0, 4, magic);
    // Four bytes of magic, four of version, two of count and two of header word make 12. Callers
    // append a zero byte when they need the header to go on past this point.
    return bytes.substr(0, 12);
}

TEST_F(ITLogReaderTest, HeaderErrorsGiveTheirTexts)
{
    // A valid file, opened last by the same reader to show that the failures before it leave
    // nothing behind.
    ITLogBuilder good = ITLogBuilder::timed({"Speed [km/h]"});
    good.timedRecord(0, {1.0f});
    // "TimeHigh" without brackets gets no time role, and there is no "TimeLow" at all. The file
    // does have a record, so the missing time channels are what makes it fail.
    ITLogBuilder noTime(false);
    noTime.channel("Speed [km/h]");
    noTime.channel("TimeHigh");
    noTime.record({0, 0});
    ITLogBuilder noData = ITLogBuilder::timed({"Speed"});
    // Eleven bytes: less than one record of 12.
    noData.extra = std::string(11, '\x01');
    // The 12 fixed bytes, one more byte, then five bytes of the first descriptor, so the data ends
    // in the middle of its text.
    std::string cutDescriptor = good.bytes().substr(0, 12 + 1 + 5);
    // Claims 60000 channels but describes one, so the reader runs out of data while looking for
    // the second descriptor.
    ITLogBuilder bigCount(false);
    bigCount.countOverride = 60000;
    bigCount.channel("TimeHigh []");
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    const char* const kVersion517 = "Unrecognised ITLOG version: the file gives version 517, this program reads version 516";
    // The large version number is 516 with its bytes reversed: stored big-endian as 00 00 02 04
    // and read little-endian, it becomes 0x04020000, or 67239936. The magic decides the byte
    // order, and the error text gives the number as it was read.
    const Case cases[] = {
        {"text", std::string("hello, world, not a log file"), "unrecognised file type"},
        {"LE-L magic", itlogFixedHeader("LE-L", 516, 0, false) + '\0', "unrecognised file type"},
        {"version 517", itlogFixedHeader("L-LE", 517, 0, false), kVersion517},
        {"big-endian version 517", itlogFixedHeader("EL-L", 517, 0, true), kVersion517},
        {"version 516 read little-endian from a big-endian file", itlogFixedHeader("L-LE", 0x04020000, 0, false),
         "Unrecognised ITLOG version: the file gives version 67239936, this program reads version 516"},
        {"only the fixed header", itlogFixedHeader("L-LE", 516, 0, false),
         "Failed to read from stream: End of stream"},
        {"no channels", itlogFixedHeader("L-LE", 516, 0, false) + '\0', "Failed to find time channels"},
        {"TimeLow missing", noTime.bytes(), "Failed to find time channels"},
        {"no complete record", noData.bytes(),
         "file has no data: 11 bytes after the header, less than one record of 12 bytes"},
        {"cut in a descriptor", cutDescriptor, "Failed to read from stream: End of stream"},
        {"count past the file's end", bigCount.bytes(), "Failed to read from stream: End of stream"},
        {"cut before the version", std::string("L-LE\x04\x02", 6), "Failed to read from stream: End of stream"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openError(c.bytes), c.error) << c.what;
    EXPECT_EQ(openError(good.bytes()), "");
    EXPECT_TRUE(reader.isOpen());
}

// The order of the checks is fixed: all 12 bytes are read before the version is compared. With one
// byte missing, the end of the stream is reported even though the version is wrong too.
TEST_F(ITLogReaderTest, VersionIsCheckedOnlyAfterTheWholeFixedHeader)
{
    // Eleven bytes with version 517: the cut header is what fails.
    EXPECT_EQ(openError(itlogFixedHeader("L-LE", 517, 0, false).substr(0, 11)),
              "Failed to read from stream: End of stream");
}

TEST_F(ITLogReaderTest, DescriptorTextsGiveNamesUnitsAndTimeRoles)
{
    struct Case {
        const char* text;
        const char* name;
        const char* unit;
        int32_t role;
    };
    // The name is the text before the bracket and the unit is the text inside it, both trimmed.
    // Without an opening bracket both are empty, while a missing closing bracket lets the unit run
    // to the end. The time names must match in case, so "timelow []" is an ordinary channel.
    const Case cases[] = {
        {"TimeHigh", "", "", qmr::ITLogChannelRecord::kNoTime},
        {"TimeHigh []", "TimeHigh", "", qmr::ITLogChannelRecord::kTimeHigh},
        {"TimeHigh[us]", "TimeHigh", "us", qmr::ITLogChannelRecord::kTimeHigh},
        {" TimeLow\t[ 100ns ] ", "TimeLow", "100ns", qmr::ITLogChannelRecord::kTimeLow},
        {"timelow []", "timelow", "", qmr::ITLogChannelRecord::kNoTime},
        {"Speed [km/h", "Speed", "km/h", qmr::ITLogChannelRecord::kNoTime},
    };
    for (const Case& c : cases) {
        const qmr::ITLogChannelRecord record = qmr::ITLogChannelRecord::fromText(c.text);
        EXPECT_EQ(record.name, c.name) << c.text;
        EXPECT_EQ(record.unit, c.unit) << c.text;
        EXPECT_EQ(record.timeRole, c.role) << c.text;
        // Time channels have raw type 4 and the others 68, but both are four bytes wide, so each
        // channel takes one word of a record.
        EXPECT_EQ(record.rawType, c.role == 0 ? 68 : 4) << c.text;
        EXPECT_EQ(record.width, 4) << c.text;
    }
    // A NUL inside the text is kept in the text and trimmed from the name.
    const qmr::ITLogChannelRecord nul = qmr::ITLogChannelRecord::fromText(std::string("Rpm\0 [rpm]", 10));
    EXPECT_EQ(nul.name, "Rpm");
    // The length was passed with the literal, because the text would otherwise end at the NUL
    // after three characters instead of ten.
    EXPECT_EQ(nul.text.size(), 10u);
}

TEST_F(ITLogReaderTest, DefinitionsTakeNamesUnitsLayoutAndFlags)
{
    // Covers a repeated name, a text that starts with its bracket, a unit that has a quantity, and
    // text after the closing bracket. The third gives the name "V]" and no unit, and the trailing
    // "x" of the last one is dropped.
    const std::vector<std::string> names{"Speed [km/h]", "Speed", "[V]", "Oil [pressure:bar]", "Wheel [ rpm ] x"};
    for (const bool bigEndian : {false, true}) {
        ITLogBuilder builder = ITLogBuilder::timed(names, bigEndian);
        builder.timedRecord(5, {1, 2, 3, 4, 5});
        reader.open(put("names.itlog", builder.bytes()));
        const std::vector<qmr::LogChannelInfo::Ptr>& definitions = reader.definitions();
        // The builder puts the two time channels in front of the five named ones, so the names
        // start at index 2.
        ASSERT_EQ(definitions.size(), 7u);
        const char* expected[] = {"TimeHigh", "TimeLow", "Speed", "Speed", "V]", "Oil", "Wheel"};
        for (size_t i = 0; i < definitions.size(); ++i) {
            const qmr::LogChannelInfo& d = *definitions[i];
            EXPECT_EQ(zarn::toUtf8(d.name), expected[i]) << i;
            EXPECT_EQ(d.fileChannelIndex, int32_t(i));
            // Holds in both byte orders: swapping is shown by a flag of its own, checked below,
            // not by another storage type.
            EXPECT_EQ(d.rawLayout.storageType, i < 2 ? 4 : 68);
            EXPECT_EQ(d.rawLayout.sampleBytes, 4);
            EXPECT_EQ(d.rate.kind, qmr::SampleRate::Variable);
            EXPECT_TRUE(d.hasFlag(qmr::ChannelSettings::kRaw));
            EXPECT_EQ(d.hasFlag(qmr::ChannelSettings::kRawBitOps), i < 2);
            EXPECT_EQ(d.hasFlag(qmr::ChannelSettings::kByteSwapped), bigEndian);
            EXPECT_EQ(d.sampleCount, 1u);
        }
        // A unit without a quantity is normalised through the units model.
        zarn::units::UnitID kmh(zarn::String(u"km/h"));
        ASSERT_TRUE(zarn::units::UnitsModel::builtIn().normalise(kmh));
        EXPECT_EQ(definitions[2]->sourceUnits, kmh);
        EXPECT_FALSE(kmh.prefix.empty());
        EXPECT_TRUE(definitions[3]->sourceUnits.empty());
        EXPECT_TRUE(definitions[4]->sourceUnits.empty());
        // With a quantity the text is taken as it is.
        EXPECT_EQ(definitions[5]->sourceUnits.toString(), u"pressure:bar");
        zarn::units::UnitID rpm(zarn::String(u"rpm"));
        // The result is not checked, because what matters is that the reader ends up with the same
        // unit as the model does.
        zarn::units::UnitsModel::builtIn().normalise(rpm);
        EXPECT_EQ(definitions[6]->sourceUnits, rpm);
    }
}

// A time is the high word times 2^32 plus the low word, in steps of 100 ns. The first record is at
// 2^32 steps, which becomes the base. The second is 7 steps later, or 700 ns. The third is 2^32 +
// 1 steps later, which comes out right only if the high word is counted and the product is held in
// 64 bits.
TEST_F(ITLogReaderTest, TimesAreHundredsOfNanosecondsFromTheFirstRecord)
{
    for (const bool bigEndian : {false, true}) {
        ITLogBuilder builder = ITLogBuilder::timed({"A"}, bigEndian);
        builder.timedRecord(uint64_t(1) << 32, {0});
        builder.timedRecord((uint64_t(1) << 32) + 7, {0});
        builder.timedRecord((uint64_t(2) << 32) + 1, {0});
        reader.open(put("times.itlog", builder.bytes()));
        EXPECT_EQ(reader.base, int64_t(4294967296) * 100);
        EXPECT_EQ(reader.readRecordTime(0), 0);
        EXPECT_EQ(reader.readRecordTime(1), 700);
        EXPECT_EQ(reader.readRecordTime(2), (int64_t(4294967296) + 1) * 100);
        EXPECT_EQ(reader.lastTime, (int64_t(4294967296) + 1) * 100);
        EXPECT_EQ(reader.recordCount, 3);
        EXPECT_EQ(reader.recordSize, 12u);
        EXPECT_EQ(reader.timeHighOffset, 0);
        EXPECT_EQ(reader.timeLowOffset, 4);
        EXPECT_EQ(reader.bigEndian, bigEndian ? 1 : 0);
    }
}

TEST_F(ITLogReaderTest, BigEndianTimeWordsAreSwapped)
{
    // TimeLow first here: the header names the time channels wherever they are.
    ITLogBuilder builder(true);
    builder.channel("TimeLow []");
    builder.channel("TimeHigh []");
    // The values follow the channel order, so this is low 0, high 1. The next record has low 5
    // with the same high word: five steps, or 500 ns, after the first. Two records of 8 bytes put
    // the first high word 12 bytes before the end.
    builder.record({0, 1});
    builder.record({5, 1});
    const std::string bytes = builder.bytes();
    // The high word of the first record is stored 00 00 00 01.
    EXPECT_EQ(bytes.substr(bytes.size() - 12, 4), std::string("\0\0\0\x01", 4));
    reader.open(put("be.itlog", bytes));
    EXPECT_EQ(reader.base, int64_t(4294967296) * 100);
    EXPECT_EQ(reader.lastTime, 500);
    EXPECT_EQ(reader.timeLowOffset, 0);
    EXPECT_EQ(reader.timeHighOffset, 4);
}

TEST_F(ITLogReaderTest, StrayBytesAfterTheLastRecordAreIgnored)
{
    ITLogBuilder builder = ITLogBuilder::timed({"A"});
    builder.timedRecord(10, {1});
    builder.extra = "abc";
    reader.open(put("stray.itlog", builder.bytes()));
    // After the header there are 15 bytes, which is one record of 12 and three left over. The file
    // size still includes those three.
    EXPECT_EQ(reader.recordCount, 1);
    EXPECT_EQ(reader.lastTime, 0);
    EXPECT_EQ(reader.fileSize, reader.dataStart + 12 + 3);
}

TEST_F(ITLogReaderTest, CoarseTimeIndexHasAtMost8192Entries)
{
    struct Case {
        uint64_t records;
        uint64_t entries;
        uint64_t stride;
    };
    // The stride is the record count divided by 8192, rounded down, and at least 1. For 20000
    // records it is 2, and 8192 entries at that stride reach no further than record 16382, so the
    // records after it have no entry.
    const Case cases[] = {{1, 1, 1}, {8191, 8191, 1}, {8192, 8192, 1}, {16384, 8192, 2}, {20000, 8192, 2}};
    for (const Case& c : cases) {
        const std::string path = file("index.itlog");
        ITLogBuilder::writeSynthetic(path, 3, c.records, false);
        reader.open(zarn::fromUtf8(path));
        ASSERT_EQ(reader.timeIndex().size(), c.entries) << c.records;
        EXPECT_EQ(reader.timeIndexStride(), c.stride) << c.records;
        // Checks every 997th entry to keep the loop short. The records are 100 steps of 100 ns
        // apart, so with a stride of 2 entry 997 is record 1994, at 19 940 000 ns.
        for (uint64_t k = 0; k < c.entries; k += 997)
            EXPECT_EQ(reader.timeIndex()[k], int64_t(k * c.stride * 100 * 100)) << c.records;
    }
}

// The step from 200 back to 150 breaks the rising order, and the index is then left empty as a
// whole, not cut at that point. The file still opens, so code that uses the index must cope with
// an empty one.
TEST_F(ITLogReaderTest, TimesSteppingBackLeaveNoIndexButOpen)
{
    ITLogBuilder builder = ITLogBuilder::timed({"A"});
    for (uint64_t ticks : {100, 200, 150, 300})
        builder.timedRecord(ticks, {0});
    reader.open(put("back.itlog", builder.bytes()));
    EXPECT_TRUE(reader.isOpen());
    EXPECT_TRUE(reader.timeIndex().empty());
    // A time before the first record is a negative time, and no index either.
    ITLogBuilder early = ITLogBuilder::timed({"A"});
    for (uint64_t ticks : {100, 50})
        early.timedRecord(ticks, {0});
    reader.open(put("early.itlog", early.bytes()));
    EXPECT_TRUE(reader.timeIndex().empty());
    // 50 - 100 is -50 steps, or -5000 ns. The difference has to be signed, or it would turn into a
    // huge positive time.
    EXPECT_EQ(reader.lastTime, -5000);
}

TEST_F(ITLogReaderTest, CutFileFailsWithTheStreamsMessage)
{
    ITLogBuilder builder = ITLogBuilder::timed({"A", "B"});
    builder.timedRecord(1, {1, 2});
    const std::string whole = builder.bytes();
    // Every cut inside the header fails with the stream's message.
    const size_t header = whole.size() - 16;
    // Starts at 0, so an empty file and one cut inside the magic also report the end of the
    // stream, not an unknown file type.
    for (size_t size = 0; size < header; ++size) {
        const std::string error = openError(whole.substr(0, size));
        EXPECT_EQ(error, "Failed to read from stream: End of stream") << size;
    }
    // A cut inside the only record leaves no data.
    EXPECT_EQ(openError(whole.substr(0, whole.size() - 1)),
              "file has no data: 15 bytes after the header, less than one record of 16 bytes");
    EXPECT_EQ(openError(whole), "");
}

TEST_F(ITLogReaderTest, MissingFileNamesIt)
{
    try {
        reader.open(at("missing.itlog"));
        FAIL() << "opened a missing file";
    } catch (const zarn::Exception& error) {
        // The wording of the message is left open. It only has to contain the file's name.
        EXPECT_NE(zarn::toUtf8(error.message()).find("missing.itlog"), std::string::npos)
            << zarn::toUtf8(error.message());
    }
}

// The header and the time index can still be read after close(), while the definitions, the file
// name and the record layout go back to empty or zero. Code that works on a closed reader can't
// take the number of index entries as a sign that records can be read.
TEST_F(ITLogReaderTest, CloseKeepsHeaderAndIndexButClearsTheLayout)
{
    ITLogBuilder builder = ITLogBuilder::timed({"A"});
    builder.timedRecord(1, {1});
    builder.timedRecord(2, {1});
    reader.open(put("close.itlog", builder.bytes()));
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_NE(reader.header(), nullptr);
    EXPECT_EQ(reader.timeIndex().size(), 2u);
    EXPECT_TRUE(reader.definitions().empty());
    EXPECT_TRUE(reader.fileName().empty());
    EXPECT_EQ(reader.recordCount, 0);
    EXPECT_EQ(reader.recordSize, 0u);
    EXPECT_EQ(reader.dataStart, 0);
}

} // namespace
