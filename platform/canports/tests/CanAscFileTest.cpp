#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canports/CanAscFile.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/LoggerTestSupport.h"

using namespace zarn;
using namespace std::literals;

namespace {

using Bytes = std::vector<uint8_t>;

struct AscLineCase {
    const char* name;
    const char* line;
    bool isFrame;
    bool isComment;
    uint64_t timestamp;
    uint32_t identifier;
    Bytes data;
    uint8_t length;
    bool received;
    bool sent;
    // Part of the error text; empty: the line reports none.
    const char* error;
};

constexpr uint32_t kExt = canascid::kExtended;
constexpr uint32_t kRtr = canascid::kRemote;

const AscLineCase kAscLineCases[] = {
    {"standard", "   1.000000 1  123  Rx   d 2 AA BB", true, false, 1000000, 0x123, {0xAA, 0xBB}, 2, true, false, ""},
    {"extended by length", "   1.000000 1  1A2B3x  Rx   d 2 AA BB", true, false, 1000000, 0x1A2B3 | kExt,
     {0xAA, 0xBB}, 2, true, false, ""},
    {"five digits are extended", "\t2.5\t1\t12345\tTx\td\t0", true, false, 2500000, 0x12345 | kExt, {}, 0, false,
     true, ""},
    {"short with suffix is extended", " 0.01 1 123x Rx d 1 5", true, false, 10000, 0x123 | kExt, {5}, 1, true,
     false, ""},
    {"upper-case suffix", " 0.01 1 7X rx d 0", true, false, 10000, 0x7 | kExt, {}, 0, true, false, ""},
    {"four digits keep 11 bits", " 1 1 1234 tX d 0", true, false, 1000000, 0x234, {}, 0, false, true, ""},
    {"29 bits kept", " 1 1 FFFFFFFF Rx d 0", true, false, 1000000, 0x1FFFFFFF | kExt, {}, 0, true, false, ""},
    {"trailer ignored", "   0.1 1 100 Rx d 1 01  Length = 0 BitCount = 0", true, false, 100000, 0x100, {1}, 1, true,
     false, ""},
    {"remote without length", "   0.3 2 7FF Rx r", true, false, 300000, 0x7FF | kRtr, {}, 0, true, false, ""},
    {"remote with length", "   0.3 2 18FF00x Tx r 8", true, false, 300000, 0x18FF00 | kExt | kRtr, {}, 8, false,
     true, ""},
    {"fraction padded", " 0.5 1 1 Rx d 0", true, false, 500000, 1, {}, 0, true, false, ""},
    {"fraction cut at six digits", " 1.0000007 1 1 Rx d 0", true, false, 1000000, 1, {}, 0, true, false, ""},
    {"carriage return", "   1.0 1 123 Rx d 1 AA\r", true, false, 1000000, 0x123, {0xAA}, 1, true, false, ""},
    {"comment", "// a note", false, true, 0, 0, {}, 0, false, false, ""},
    {"header", "date Fri Dec 18 10:00:00.000 am 2026", false, false, 0, 0, {}, 0, false, false, ""},
    {"empty", "", false, false, 0, 0, {}, 0, false, false, ""},
    {"event keeps its time", "   0.000000 Start of measurement", false, false, 0, 0, {}, 0, false, false, ""},
    {"error frame", "   0.150000 1  ErrorFrame", false, false, 150000, 0, {}, 0, false, false, ""},
    {"no time", "   start 1 123 Rx d 0", false, false, 0, 0, {}, 0, false, false, "the time 'start'"},
    {"bad fraction", "   1.x 1 123 Rx d 0", false, false, 0, 0, {}, 0, false, false, "the time '1.x'"},
    {"bad channel", "   1.0 a 123 Rx d 0", false, false, 1000000, 0, {}, 0, false, false, "the channel 'a'"},
    {"bad identifier", "   1.0 1 zz Rx d 0", false, false, 1000000, 0, {}, 0, false, false, "the identifier 'zz'"},
    {"long type", "   1.0 1 123 Rx dd 0", false, false, 1000000, 0, {}, 0, false, false, "the frame type 'dd'"},
    {"no length", "   1.0 1 123 Rx d", false, false, 1000000, 0, {}, 0, false, false, "no length"},
    {"bad length", "   1.0 1 123 Rx d x", false, false, 1000000, 0, {}, 0, false, false, "the length 'x'"},
    {"bytes missing", "   1.0 1 123 Rx d 8 1 2 3 4 5 6 7", false, false, 1000000, 0, {}, 0, false, false,
     "8 data bytes expected, 7 found"},
    {"bad byte", "   1.0 1 123 Rx d 1 ZZ", false, false, 1000000, 0, {}, 0, false, false, "the data byte 'ZZ'"},
    {"other direction", "   1.0 1 123 Qx d 0", false, false, 1000000, 0, {}, 0, false, false, ""},
    // Byte fields that do not fit are refused, not cut to their low bits (300 would read 44).
    {"channel above a byte", "   1.0 300 123 Rx d 0", false, false, 1000000, 0, {}, 0, false, false,
     "the channel '300' is above 255"},
    {"length above a byte", "   1.0 1 123 Rx d 300", false, false, 1000000, 0, {}, 0, false, false,
     "the length '300' is above 255"},
    {"remote length above a byte", "   1.0 1 123 Rx r 256", false, false, 1000000, 0, {}, 0, false, false,
     "the length '256' is above 255"},
    {"data byte above FF", "   1.0 1 123 Rx d 1 12C", false, false, 1000000, 0, {}, 0, false, false,
     "the data byte '12C' is above FF"},
    {"largest byte fields", "   1.0 255 123 Rx d 1 FF", true, false, 1000000, 0x123, {0xFF}, 1, true, false, ""},
};

struct IntTokenCase {
    const char* name;
    std::string_view text;
    int base;
    uint64_t maximum;
    bool ok;
    uint64_t value;
    const char* rest;
};

const IntTokenCase kIntTokenCases[] = {
    {"number then rest", "12 rx", 10, UINT64_MAX, true, 12, "rx"},
    {"tab and trailing blanks", "7F\t  d 1  ", 16, UINT64_MAX, true, 0x7F, "d 1"},
    {"rest cut at a NUL", "5 ab\0cd"sv, 10, UINT64_MAX, true, 5, "ab"},
    {"last token", "42", 10, UINT64_MAX, true, 42, ""},
    {"starts with a space", " 12 rx", 10, UINT64_MAX, false, 0, " 12 rx"},
    {"no digit", "zz", 10, UINT64_MAX, false, 0, "zz"},
    {"empty", "", 10, UINT64_MAX, false, 0, ""},
    {"above the maximum", "300 x", 10, 255, false, 0, "300 x"},
    {"at the maximum", "255 x", 10, 255, true, 255, "x"},
    {"past 64 bits", "18446744073709551616", 10, UINT64_MAX, false, 0, "18446744073709551616"},
    {"64 characters", "0000000000000000000000000000000000000000000000000000000000000001", 10, UINT64_MAX, false, 0,
     "0000000000000000000000000000000000000000000000000000000000000001"},
};

} // namespace

TEST(CanAscLine, IntTokensTakeANumberAndLeaveTheRestOrNothing)
{
    for (const IntTokenCase& c : kIntTokenCases) {
        SCOPED_TRACE(c.name);
        std::string_view view = c.text;
        uint64_t value = 99;
        EXPECT_EQ(parseIntToken(view, c.base, value, c.maximum), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 99u) << "a failure leaves the value alone";
        EXPECT_EQ(std::string(view), std::string(c.rest));
    }
}

TEST(CanAscLine, SplitAtAnyTakesTheTextBeforeTheFirstDelimiter)
{
    std::string_view view = "abc";
    EXPECT_EQ(splitAtAny(view, " \t"), "abc");
    EXPECT_TRUE(view.empty()) << "no delimiter: the whole view, and nothing left";
    view = "ab\tc d";
    EXPECT_EQ(splitAtAny(view, " \t"), "ab");
    EXPECT_EQ(view, "c d");
    view = " x";
    EXPECT_EQ(splitAtAny(view, " \t"), "");
    EXPECT_EQ(view, "x");
}

TEST(CanAscLine, ReadsEachKindOfLine)
{
    for (const AscLineCase& c : kAscLineCases) {
        SCOPED_TRACE(c.name);
        CanAscRecord record;
        record.data = {9};  // the reader starts from a clear record
        parseCanAscLine(c.line, 7, record);
        EXPECT_EQ(record.isFrame, c.isFrame);
        EXPECT_EQ(record.isComment, c.isComment);
        EXPECT_EQ(record.timestamp, c.timestamp);
        EXPECT_EQ(record.identifier, c.identifier);
        EXPECT_EQ(record.data, c.data);
        EXPECT_EQ(record.length, c.length);
        EXPECT_EQ(record.received, c.received);
        EXPECT_EQ(record.sent, c.sent);
        EXPECT_EQ(record.lineNumber, 7u);
        EXPECT_EQ(record.text, std::string(c.line));
        if (*c.error == '\0') {
            EXPECT_EQ(record.error, "");
        } else {
            EXPECT_EQ(record.error.rfind("Line 7: ", 0), 0u) << record.error;
            EXPECT_NE(record.error.find(c.error), std::string::npos) << record.error;
        }
    }
}

TEST(CanAscLine, FrameFieldsFromTheLine)
{
    CanAscRecord record;
    parseCanAscLine("   1.000000 3  123  Rx   d 2 AA BB", 1, record);
    EXPECT_EQ(record.channel, 3);
    EXPECT_EQ(record.typeCharacter, 'd');
}

namespace {

class CanAscFileTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (!path_.empty())
            std::filesystem::remove(path_);
    }

    String write(const std::string& content)
    {
        path_ = std::filesystem::temp_directory_path() /
                ("can-asc-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".asc");
        std::ofstream(path_, std::ios::binary) << content;
        return fromUtf8(path_.string());
    }

    static String fixture() { return fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/replay.asc"); }

    std::filesystem::path path_;
};

} // namespace

TEST_F(CanAscFileTest, AMissingFileIsNamedInTheError)
{
    CanAscFile file;
    const String name = fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/no-such.asc");
    try {
        file.open(name);
        FAIL() << "opened a missing file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), String(u"Failed to open file: ") + name);
    }
    EXPECT_TRUE(file.fileName().empty());
    CanAscRecord record;
    EXPECT_FALSE(file.readRecord(record));
}

TEST_F(CanAscFileTest, RecordsNumberEveryLine)
{
    CanAscFile file;
    EXPECT_EQ(file.nextLineNumber(), 0u);
    file.open(write("// one\r\n   1.0 1 1 Rx d 0\r\n\nlast without end"));
    std::vector<std::pair<uint64_t, std::string>> lines;
    CanAscRecord record;
    while (file.readRecord(record))
        lines.emplace_back(record.lineNumber, record.text);
    EXPECT_EQ(lines, (std::vector<std::pair<uint64_t, std::string>>{
                         {1, "// one"}, {2, "   1.0 1 1 Rx d 0"}, {3, ""}, {4, "last without end"}}));
    EXPECT_FALSE(file.readRecord(record));
    EXPECT_EQ(record.lineNumber, 0u);
}

TEST_F(CanAscFileTest, BadLinesAreReportedWithTheirNumberAndTheRestIsRead)
{
    test::ScopedMemoryLogger log(5);
    CanAscFile file;
    file.open(fixture());
    std::vector<std::pair<uint64_t, uint32_t>> frames;
    CanAscRecord record;
    while (file.readFrame(record))
        frames.emplace_back(record.lineNumber, record.identifier);
    EXPECT_EQ(frames, (std::vector<std::pair<uint64_t, uint32_t>>{{7, 0x100},
                                                                   {9, 0x1ABCDEF | canascid::kExtended},
                                                                   {11, 0x7FF | canascid::kRemote},
                                                                   {13, 0x123 | canascid::kExtended}}));
    EXPECT_EQ(file.badLineCount(), 2u);
    std::vector<std::string> warnings;
    for (const std::string& line : log.lines())
        if (line.find("Line ") != std::string::npos)
            warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("replay.asc: Line 10: 8 data bytes expected, 3 found"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("replay.asc: Line 12: the data byte 'ZZ' is not hexadecimal"), std::string::npos)
        << warnings[1];
}

TEST_F(CanAscFileTest, RewindStartsAgainAtLineOne)
{
    CanAscFile file;
    file.open(write(" 1 1 1 Rx d 0\n 2 1 2 Rx d 0\n"));
    CanAscRecord record;
    while (file.readFrame(record)) {
    }
    file.rewind();
    EXPECT_EQ(file.nextLineNumber(), 1u);
    ASSERT_TRUE(file.readFrame(record));
    EXPECT_EQ(record.lineNumber, 1u);
    EXPECT_EQ(record.identifier, 1u);
}

TEST_F(CanAscFileTest, AnOverlongLineIsCutAndReported)
{
    CanAscFile file;
    file.open(write(" 1 1 1 Rx d 1 " + std::string(70000, '1') + "\n 2 1 2 Rx d 0\n"));
    CanAscRecord record;
    ASSERT_TRUE(file.readRecord(record));
    EXPECT_FALSE(record.isFrame);
    EXPECT_EQ(record.error, "Line 1: longer than 65536 characters");
    EXPECT_EQ(record.text.size(), 65536u);
    ASSERT_TRUE(file.readFrame(record));
    EXPECT_EQ(record.lineNumber, 2u);
}
