/*
 * Checks the reader of CAN trace text at two levels. Table-driven tests feed single tokens, header
 * lines and frame lines to the free parsing functions and compare each field of the resulting
 * record. The fixture's tests then read whole files through CanAscFile, taken from the test data
 * directory or written to a temporary path, where state carries over from line to line: the line
 * number, the number base, summed relative times and the count of bad lines. Several of them
 * capture the log, since a bad line is reported there while reading goes on.
 */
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

// One input line with the whole record expected from it. A line that is no frame still has its
// fields checked, so a refused line must not leave a half-read identifier or data behind.
struct AscLineCase {
    const char* name;
    const char* line;
    bool isFrame;
    bool isComment;
    // In microseconds, so "2.5" gives 2500000. A line refused after its time was read keeps that
    // time: "1.0 a 123 Rx d 0" fails at the channel and still expects 1000000. Only a bad time
    // itself leaves 0.
    uint64_t timestamp;
    // Carries the kind in the same word as the number: kExtended and kRemote are or-ed into it,
    // and both can be set at once.
    uint32_t identifier;
    Bytes data;
    // Kept apart from the size of data because a remote frame announces a length without carrying
    // bytes: "r 8" expects length 8 and no data.
    uint8_t length;
    bool received;
    bool sent;
    // Part of the error text; empty: the line reports none.
    const char* error;
    // The header's base for the line.
    int base = 16;
};

// Short names for the two flag bits, to keep the rows below readable.
constexpr uint32_t kExt = canascid::kExtended;
constexpr uint32_t kRtr = canascid::kRemote;

// The rows fix how an identifier's kind is chosen. In hexadecimal an x suffix or a fifth digit
// makes it extended, and anything else is cut to 11 bits, so 1234 reads as 0x234. In decimal the
// value decides instead of the digit count: 1003 is standard, while 4000 lies above 2047 and
// becomes extended. Lines of a known kind that carry no data or remote frame expect an empty
// error; a frame line with a broken field expects a reason.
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
    {"length past any code", "   1.0 1 123 Rx d 300", false, false, 1000000, 0, {}, 0, false, false,
     "the length '300' is neither a data length code nor a count of 64 bytes or fewer"},
    {"remote length past any code", "   1.0 1 123 Rx r 256", false, false, 1000000, 0, {}, 0, false, false,
     "the length '256' is neither a data length code"},
    {"data byte above FF", "   1.0 1 123 Rx d 1 12C", false, false, 1000000, 0, {}, 0, false, false,
     "the data byte '12C' is above FF"},
    {"long token cut in the reason", "   1.0 1 123 Rx d 1 0123456789012345678901234567890123456789ABC", false, false,
     1000000, 0, {}, 0, false, false, "the data byte '0123456789012345678901234567890123456789...' is above FF"},
    {"largest byte fields", "   1.0 255 123 Rx d 1 FF", true, false, 1000000, 0x123, {0xFF}, 1, true, false, ""},
    // From 1000 s on the right-aligned time fills its column.
    {"time past 1000 s", "1000.000100 1  100             Rx   d 1 AA", true, false, 1000000100, 0x100, {0xAA}, 1,
     true, false, ""},
    {"time past 10000 s", "12345.5 1 7FF Tx d 0", true, false, 12345500000, 0x7FF, {}, 0, false, true, ""},
    {"header word", "Begin Triggerblock Sat Sep 30 15:06:13.191 2017", false, false, 0, 0, {}, 0, false, false, ""},
    {"end of block", "End TriggerBlock", false, false, 0, 0, {}, 0, false, false, ""},
    {"events line", "no internal events logged", false, false, 0, 0, {}, 0, false, false, ""},
    // A classic code above 8 still carries 8 bytes; the trailer follows them.
    {"code above 8", "  13.258671 1  3FF             Tx   d D 55 AA 01 02 03 04 05 06  Length = 232016", true,
     false, 13258671, 0x3FF, {0x55, 0xAA, 1, 2, 3, 4, 5, 6}, 8, false, true, ""},
    {"hexadecimal remote code", "   2.5 4 300 Tx r 8 Length = 1704000", true, false, 2500000, 0x300 | kRtr, {}, 8,
     false, true, ""},
    {"long frame counted in decimal", "   1.0 1 123 Rx d 12 1 2 3 4 5 6 7 8 9 A B C", true, false, 1000000, 0x123,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, true, false, ""},
    {"statistic", "   1.015991 1  Statistic: D 0 R 0 XD 0 XR 0 E 0 O 0 B 0.00%", false, false, 1015991, 0, {}, 0, false,
     false, ""},
    {"chip state", "   0.015991 CAN 1 Status:chip status error passive - TxErr: 132 RxErr: 0", false, false, 15991, 0,
     {}, 0, false, false, ""},
    {"error frame with fields", "   2.501020 2 ErrorFrame Flags = 0xe CodeExt = 0x20a2 Code = 0x82 ID = 0 DLC = 0",
     false, false, 2501020, 0, {}, 0, false, false, ""},
    {"J1939 transport message", "   3.297743 1  J1939TP FEE3p        6    0  0   -   Rx   d 23 A0 0F A6", false,
     false, 3297743, 0, {}, 0, false, false, ""},
    {"CAN FD with a name", "   0.045522 CANFD   62 Rx         7d  BrakeSnData_4                    1 0 8  8 01 1b d6 "
     "d0 8a 1f d7 f6   104812  132   323000 a800f6c9 46500250 4b140250 20011736 2001040d",
     true, false, 45522, 0x7D, {0x01, 0x1B, 0xD6, 0xD0, 0x8A, 0x1F, 0xD7, 0xF6}, 8, true, false, ""},
    {"CAN FD without a name", "   0.045636 CANFD   62 Rx         88                                   0 1 8  8 00 00 "
     "f6 90 00 00 00 00   105812  137   323000 d001b0b3 46500250 4b140250 20011736 2001040d",
     true, false, 45636, 0x88, {0, 0, 0xF6, 0x90, 0, 0, 0, 0}, 8, true, false, ""},
    {"CAN FD extended, 12 bytes", "   5.0 CANFD   1 Tx   1ABx  Engine  1 0 9 12 1 2 3 4 5 6 7 8 9 A B C  0 0 3000 0",
     true, false, 5000000, 0x1AB | kExt, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, false, true, ""},
    {"CAN FD remote by its flags", "  30.300981 CANFD   3 Tx     50005x                                0 1 5 0 140000 "
     "73 200050 7a60 46500250 460a0250 20011736 20010205",
     true, false, 30300981, 0x50005 | kExt | kRtr, {}, 5, false, true, ""},
    {"CAN FD error frame", "  30.806898 CANFD   5 Tx ErrorFrame Not Acknowledge error, dominant error flag", false,
     false, 30806898, 0, {}, 0, false, false, ""},
    {"CAN FD bytes missing", "   1.0 CANFD 1 Rx 100 0 0 f 64 01 02", false, false, 1000000, 0, {}, 0, false, false,
     "64 data bytes expected, 2 found"},
    {"CAN FD length past 64", "   1.0 CANFD 1 Rx 100 0 0 f 65 01", false, false, 1000000, 0, {}, 0, false, false,
     "the data length '65' is not a count of 64 bytes or fewer"},
    {"CAN XL", "  59.171614 CANXL   2 Rx   CBFF   243215   176      432  msgCanCCTest1 f 8 e1 89 e8 c2 b9 6d 5a f1",
     false, false, 59171614, 0, {}, 0, false, false, "a CAN XL frame cannot be sent on a CAN port"},
    // "base dec": identifiers, codes and bytes in decimal.
    {"decimal frame", "   0.100000 1  256             Rx   d 8  17  34  51  68  85  16  32  64", true, false, 100000,
     0x100, {0x11, 0x22, 0x33, 0x44, 0x55, 0x10, 0x20, 0x40}, 8, true, false, "", 10},
    {"decimal identifier of four digits", "   0.2 1  1792  Tx  d 2 135 0  Length = 0 BitCount = 0 ID = 1792", true,
     false, 200000, 0x700, {0x87, 0}, 2, false, true, "", 10},
    {"decimal 1003 is standard", "   0.3 1 1003 Rx d 0", true, false, 300000, 0x3EB, {}, 0, true, false, "", 10},
    {"decimal above 11 bits is extended", "   0.3 1 4000 Rx d 0", true, false, 300000, 4000 | kExt, {}, 0, true,
     false, "", 10},
    {"decimal with suffix", "   3.098426 1  418119424x Rx d 1 255", true, false, 3098426, 0x18EBFF00 | kExt, {0xFF},
     1, true, false, "", 10},
    {"decimal byte above 255", "   0.3 1 100 Rx d 1 300", false, false, 300000, 0, {}, 0, false, false,
     "the data byte '300' is above 255", 10},
    {"hexadecimal byte in a decimal file", "   0.3 1 100 Rx d 1 A0", false, false, 300000, 0, {}, 0, false, false,
     "the data byte 'A0' is not a decimal number", 10},
    {"decimal CAN FD", "   0.4 CANFD 1 Rx 1792 0 0 2 2 17 255 0 0 1000 0", true, false, 400000, 0x700, {0x11, 0xFF}, 2,
     true, false, "", 10},
};

// A call of parseIntToken with its result and what it leaves in the view.
struct IntTokenCase {
    const char* name;
    // A string_view and not a C string, because one row holds a NUL in the middle: "5 ab\0cd" must
    // reach the parser at its full length of seven characters.
    std::string_view text;
    int base;
    uint64_t maximum;
    bool ok;
    uint64_t value;
    // What the view holds afterwards. On success the number and the blanks around the rest are
    // gone; on failure it equals the input, so a caller can still quote the token it could not
    // read.
    const char* rest;
};

// The limits are tried from both sides: 255 passes under a maximum of 255 and 300 does not, and
// 18446744073709551616 is one more than 64 bits can hold. The 64-character token is refused for
// its length alone, since its value would be 1.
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

// Success and failure are checked on the same three outputs: the result, the value and the view.
TEST(CanAscLine, IntTokensTakeANumberAndLeaveTheRestOrNothing)
{
    for (const IntTokenCase& c : kIntTokenCases) {
        SCOPED_TRACE(c.name);
        std::string_view view = c.text;
        // No row expects 99, so a value written during a failed call would show up in the
        // comparison below.
        uint64_t value = 99;
        EXPECT_EQ(parseIntToken(view, c.base, value, c.maximum), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 99u) << "a failure leaves the value alone";
        EXPECT_EQ(std::string(view), std::string(c.rest));
    }
}

// The delimiter that ends the token is removed along with it, but only that one. A view that
// starts with a delimiter therefore gives an empty token, and a run of blanks is not skipped as a
// whole.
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

// Runs the line parser alone, without a file, so nothing but the row's own base influences the
// result.
TEST(CanAscLine, ReadsEachKindOfLine)
{
    for (const AscLineCase& c : kAscLineCases) {
        SCOPED_TRACE(c.name);
        CanAscRecord record;
        record.data = {9};  // the reader starts from a clear record
        CanAscFormat format;
        // In a file the base comes from an earlier header line; here the row supplies it directly.
        format.base = c.base;
        // The 7 is an arbitrary line number. It has to come back in the record and at the head of
        // the error text.
        parseCanAscLine(c.line, 7, record, format);
        EXPECT_EQ(record.isFrame, c.isFrame);
        EXPECT_EQ(record.isComment, c.isComment);
        EXPECT_EQ(record.timestamp, c.timestamp);
        EXPECT_EQ(record.identifier, c.identifier);
        EXPECT_EQ(record.data, c.data);
        EXPECT_EQ(record.length, c.length);
        EXPECT_EQ(record.received, c.received);
        EXPECT_EQ(record.sent, c.sent);
        EXPECT_EQ(record.lineNumber, 7u);
        // The text is kept exactly as passed in, even with the carriage return at the end of one
        // row. Removing line ends is done when reading from a file, not here.
        EXPECT_EQ(record.text, std::string(c.line));
        if (*c.error == '\0') {
            EXPECT_EQ(record.error, "");
        } else {
            // A search backwards from position 0 can match only at the very start, so this tests
            // for a prefix. The row's own text may then stand anywhere in the message.
            EXPECT_EQ(record.error.rfind("Line 7: ", 0), 0u) << record.error;
            EXPECT_NE(record.error.find(c.error), std::string::npos) << record.error;
        }
    }
}

// A recognised header sets both fields together. "  base hex" says nothing about times and still
// turns them absolute, whereas an unrecognised line must change neither: "base oct  timestamps
// absolute" leaves the times relative although its second half is well formed.
TEST(CanAscLine, HeaderLinesSetTheBaseAndTheTimes)
{
    struct Case {
        const char* line;
        bool header;
        int base;
        bool relative;
    };
    const Case cases[] = {
        {"base hex  timestamps absolute", true, 16, false},
        {"base dec  timestamps absolute", true, 10, false},
        {"BASE DEC TIMESTAMPS RELATIVE", true, 10, true},
        {"  base hex", true, 16, false},
        {"base oct  timestamps absolute", false, 10, true},
        {"based on the bus", false, 10, true},
        {"date Sam Sep 30 15:06:13.191 2017", false, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CanAscFormat format;
        // Starting from decimal and relative makes both kinds of mistake visible: a hexadecimal,
        // absolute header has to change both values, and a rejected line has to leave both as they
        // are.
        format.base = 10;
        format.relativeTimes = true;
        EXPECT_EQ(parseCanAscHeader(c.line, format), c.header);
        EXPECT_EQ(format.base, c.base);
        EXPECT_EQ(format.relativeTimes, c.relative);
    }
}

// Covers the two record fields that the table of lines does not compare.
TEST(CanAscLine, FrameFieldsFromTheLine)
{
    CanAscRecord record;
    parseCanAscLine("   1.000000 3  123  Rx   d 2 AA BB", 1, record);
    EXPECT_EQ(record.channel, 3);
    EXPECT_EQ(record.typeCharacter, 'd');
}

namespace {

// Gives each test at most one temporary file, and helpers to reach the stored traces and collect
// frames.
class CanAscFileTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the temporary file does not outlive the test. The path
    // is empty in tests that only use fixture(), whose files must stay where they are.
    void TearDown() override
    {
        if (!path_.empty())
            std::filesystem::remove(path_);
    }

    // Returns the path in the string type that CanAscFile::open is given. A second call within one
    // test would overwrite the first file, since the name depends only on the process and the
    // test.
    String write(const std::string& content)
    {
        // The process id together with the test's name keeps tests that run at the same time from
        // sharing a file.
        path_ = std::filesystem::temp_directory_path() /
                ("can-asc-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".asc");
        // Binary mode keeps "\r\n" and "\n" as the test spelled them. The stream is a temporary,
        // destroyed at the end of this statement, so the content is flushed and the file closed
        // before a reader opens it.
        std::ofstream(path_, std::ios::binary) << content;
        return fromUtf8(path_.string());
    }

    static String fixture(const char* name = "replay.asc")
    {
        return fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/" + name);
    }

    // The part of a record that the file tests compare. The defaulted comparison goes member by
    // member, which lets whole vectors of frames be checked in one expectation.
    struct Frame {
        uint64_t line;
        uint64_t timestamp;
        uint32_t identifier;
        std::vector<uint8_t> data;
        uint8_t length;
        bool operator==(const Frame&) const = default;
    };
    // Reads from the current position to the end, so a second call gives nothing unless the file
    // is rewound. One record serves all reads, and its data is copied into each Frame before the
    // next read replaces it.
    static std::vector<Frame> frames(CanAscFile& file)
    {
        std::vector<Frame> out;
        CanAscRecord record;
        while (file.readFrame(record))
            out.push_back({record.lineNumber, record.timestamp, record.identifier, record.data, record.length});
        return out;
    }

    std::filesystem::path path_;
};

} // namespace

// A failed open throws with the path in its message and leaves the object usable: it has no file
// name, and a read returns false instead of throwing.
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

// Line numbers start at 1, and 0 stands for no line: before a file is open, and in the record
// after the end has been reached.
TEST_F(CanAscFileTest, RecordsNumberEveryLine)
{
    CanAscFile file;
    EXPECT_EQ(file.nextLineNumber(), 0u);
    // Mixes both line ends, an empty line and a last line without an end. All four must be
    // counted, or the numbers in later error messages would drift from those an editor shows.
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
    // Set up before the file is read, so the warnings given during reading are captured.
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
    // The log may hold other entries, so only those that quote a line number are kept.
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
    // Runs to the end of the file on purpose: the rewind has to work from there, where the last
    // read has already failed.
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
    // The first line has 14 characters before the 70000 digits, 70014 in all. The record keeps
    // 65536 of them and the other 4478 are dropped.
    file.open(write(" 1 1 1 Rx d 1 " + std::string(70000, '1') + "\n 2 1 2 Rx d 0\n"));
    CanAscRecord record;
    // Uses readRecord because readFrame would pass over the cut line, which is no frame, and the
    // error could not be inspected.
    ASSERT_TRUE(file.readRecord(record));
    EXPECT_FALSE(record.isFrame);
    EXPECT_EQ(record.error, "Line 1: longer than 65536 characters");
    EXPECT_EQ(record.text.size(), 65536u);
    // The dropped tail must not come back as a line of its own; the next record is the real second
    // line.
    ASSERT_TRUE(file.readFrame(record));
    EXPECT_EQ(record.lineNumber, 2u);
}

// As the loggers and tools write them: every frame line is read, whatever the
// width of its time; events, statistics, error frames and J1939 transport
// messages are passed over without being taken for faults.
TEST_F(CanAscFileTest, EveryDialectsFramesAreReadAndItsEventsPassedOver)
{
    test::ScopedMemoryLogger log(5);
    CanAscFile file;
    file.open(fixture("dialects.asc"));
    const std::vector<Frame> read = frames(file);
    std::vector<uint8_t> long64 = {0x12, 0x3b, 0x36, 0x01, 0x7b, 0x0a, 0x20, 0x20};
    const std::vector<std::pair<uint64_t, uint32_t>> expected = {
        {11, 0x200 | canascid::kRemote},
        {12, 0x300 | canascid::kRemote},
        {13, 0x18EBFF00 | canascid::kExtended},
        {15, 0x3FF},
        {16, 0x6F9},
        {17, 0x123 | canascid::kExtended},
        {18, 0x716},
        {19, 0x50005 | canascid::kExtended | canascid::kRemote},
        {22, 0x10},
        {23, 0x20},
        {24, 0x1ABCDEF | canascid::kExtended},
        {25, 0x7FF},
    };
    std::vector<std::pair<uint64_t, uint32_t>> got;
    for (const Frame& f : read)
        got.emplace_back(f.line, f.identifier);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(file.badLineCount(), 0u);
    EXPECT_EQ(file.firstBadLine(), "");
    // Has to stop the test on a mismatch, because the checks below index entries up to 11.
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_EQ(read[3].data, (std::vector<uint8_t>{0x55, 0xAA, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(read[6].length, 64);
    EXPECT_EQ(std::vector<uint8_t>(read[6].data.begin(), read[6].data.begin() + 8), long64);
    EXPECT_EQ(read[6].data.back(), 0x46);
    EXPECT_EQ(read[7].length, 5);
    EXPECT_EQ(read[9].timestamp, 1000000000u);
    EXPECT_EQ(read[10].timestamp, 1000500000u);
    // 10000 s in microseconds no longer fits 32 bits, so this also guards the width of the
    // timestamp along the way.
    EXPECT_EQ(read[11].timestamp, 10000000000u);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("Line "), std::string::npos) << line;
}

// A trace past 1000 s as a logger writes it, its times right-aligned in
// eleven columns: the frames after 1000 s are read as those before.
TEST_F(CanAscFileTest, ATraceCrossing1000SecondsIsReadToItsEnd)
{
    std::string content = "date Fri Dec 18 10:00:00.000 am 2026\nbase hex  timestamps absolute\n";
    // Serves as the frame count and as the source of each frame's identifier and data, so a lost
    // or repeated frame can be noticed from the values.
    size_t written = 0;
    // From 995.00 s to 1003.00 s in steps of 10 ms, both ends included, gives 801 frames.
    for (int ms = 995000; ms <= 1003000; ms += 10) {
        char line[128];
        // The width of 11 is the point of the test: 995.000000 gets one leading blank, while
        // 1000.000000 fills the column and the line begins with a digit, as a header line would
        // begin with a letter.
        std::snprintf(line, sizeof line, "%11.6f 1  %-15X Rx   d 2 %02X %02X  Length = 0 BitCount = 0\n", ms / 1000.0,
                      unsigned(0x100 + written % 16), unsigned(written & 0xFF), unsigned(written >> 8 & 0xFF));
        content += line;
        ++written;
        if (ms % 1000 == 0) {
            // A statistic follows each full second by half a millisecond, between two frames in
            // time, so lines that are no frames are mixed in on both sides of 1000 s.
            std::snprintf(line, sizeof line, "%11.6f 1  Statistic: D 100 R 0 XD 0 XR 0 E 0 O 0 B 1.00%%\n",
                          ms / 1000.0 + 0.0005);
            content += line;
        }
    }
    CanAscFile file;
    file.open(write(content));
    const std::vector<Frame> read = frames(file);
    // An empty result must end the test here, since front() and back() need at least one element.
    ASSERT_EQ(read.size(), written);
    EXPECT_EQ(read.front().timestamp, 995000000u);
    EXPECT_EQ(read.back().timestamp, 1003000000u);
    // The last frame is number 800: 800 % 16 is 0, so its identifier is 0x100, and 800 is 0x320,
    // so its bytes are 20 and 03.
    EXPECT_EQ(read.back().identifier, 0x100 + (written - 1) % 16);
    EXPECT_EQ(read.back().data, (std::vector<uint8_t>{uint8_t((written - 1) & 0xFF), uint8_t((written - 1) >> 8)}));
    EXPECT_EQ(file.badLineCount(), 0u);
}

// "base dec": the lines after the header carry decimal identifiers, codes and
// bytes; the trailer's decimal "ID =" agrees with the identifier read.
TEST_F(CanAscFileTest, ADecimalHeaderTurnsTheLinesAfterItDecimal)
{
    CanAscFile file;
    file.open(write("date Fri Dec 18 10:00:00.000 am 2026\n"
                    "base dec  timestamps absolute\n"
                    "internal events logged\n"
                    "   0.100000 1  256             Rx   d 8  17  34  51  68  85  16  32  64\n"
                    "   0.200000 1  1792            Tx   d 8 135 0 0 0 0 0 0 255  Length = 0 BitCount = 0 ID = 1792\n"
                    "   0.300000 1  1003            Rx   d 0\n"
                    "   0.400000 1  418119424x      Rx   d 1 7\n"));
    const std::vector<Frame> read = frames(file);
    // The same digits would mean something else in hexadecimal: 256 has to become 0x100 and not
    // 0x256, and the byte 17 has to become 0x11. Numbering starts at 4 because the three header
    // lines count as lines too.
    const std::vector<Frame> expected = {
        {4, 100000, 0x100, {0x11, 0x22, 0x33, 0x44, 0x55, 0x10, 0x20, 0x40}, 8},
        {5, 200000, 0x700, {0x87, 0, 0, 0, 0, 0, 0, 0xFF}, 8},
        {6, 300000, 0x3EB, {}, 0},
        {7, 400000, 0x18EBFF00 | canascid::kExtended, {7}, 1},
    };
    EXPECT_EQ(read, expected);
    EXPECT_EQ(file.badLineCount(), 0u);
    // Rewound, the file starts again in hexadecimal until its header is read again.
    file.rewind();
    EXPECT_EQ(frames(file), expected);
}

// "timestamps relative": each time counts from the event before it, events
// that are no frames included.
TEST_F(CanAscFileTest, RelativeTimesAreAddedUp)
{
    CanAscFile file;
    file.open(write("base hex  timestamps relative\n"
                    "   0.500000 Start of measurement\n"
                    "   0.250000 1  100 Rx d 0\n"
                    "   0.100000 1  Statistic: D 0 R 0 XD 0 XR 0 E 0 O 0 B 0.00%\n"
                    "   1.000000 1  200 Rx d 0\n"
                    "// 5.0 no event\n"
                    "   0.000010 1  300 Rx d 0\n"));
    std::vector<uint64_t> times;
    for (const Frame& f : frames(file))
        times.push_back(f.timestamp);
    // The start event brings the sum to 500000, and the first frame to 750000. The statistic adds
    // 100000 without giving a frame, so the next one stands at 1850000. The comment's 5.0 adds
    // nothing, and the last frame comes 10 microseconds later.
    EXPECT_EQ(times, (std::vector<uint64_t>{750000, 1850000, 1850010}));
}

// Bad lines are counted again on each pass, but told in the log once.
TEST_F(CanAscFileTest, ARewoundFileCountsItsBadLinesAgainAndLogsThemOnce)
{
    // Lives across both passes, so a warning repeated in the second one would be counted below.
    test::ScopedMemoryLogger log(5);
    CanAscFile file;
    file.open(fixture());
    // Called for its effect of reading the whole file; the frames themselves are not needed.
    frames(file);
    EXPECT_EQ(file.badLineCount(), 2u);
    EXPECT_EQ(file.firstBadLine(), "Line 10: 8 data bytes expected, 3 found");
    file.rewind();
    // The rewind itself clears the count and the first bad line, before anything is read again.
    EXPECT_EQ(file.badLineCount(), 0u);
    EXPECT_EQ(file.firstBadLine(), "");
    frames(file);
    EXPECT_EQ(file.badLineCount(), 2u);
    size_t warnings = 0;
    for (const std::string& line : log.lines())
        warnings += line.find("replay.asc: Line ") != std::string::npos;
    // Two passes meet four bad lines in total, but only the two from the first pass are logged.
    EXPECT_EQ(warnings, 2u);
}
