/*
 * Converts byte strings in raw, single-byte, UTF-16 and UTF-32 encodings to UTF-8 with
 * readTextAsUtf8 and compares the resulting bytes. A table of cases feeds one parameterised test
 * through utf8Of, which wraps the bytes in a stream. Separate tests cover code points that UTF-8
 * cannot hold, a stream that is not at its start, a size limit, and the readers that move a
 * pointer through a buffer one code point at a time.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/TextReaders.h"

namespace zarn {
namespace {

std::string utf8Of(const std::string& bytes, TextEncoding encoding)
{
    std::istringstream in(bytes);
    std::vector<char> out;
    readTextAsUtf8(in, encoding, out);
    return std::string(out.begin(), out.end());
}

struct ReadCase {
    const char* name;
    TextEncoding encoding;
    // Cases with a NUL inside need the s suffix on their literals: a plain literal converted to
    // std::string ends at the first NUL.
    std::string bytes;
    std::string utf8;
};

class TextReadersTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextReadersTest, ConvertsToUtf8)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(utf8Of(c.bytes, c.encoding), c.utf8);
}

using namespace std::string_literals;

// The last argument names each test after its case, so names must be unique and made of letters
// and digits. Where a "B" follows a hex escape the literal is split in two, as the escape would
// otherwise take the B as another digit.
INSTANTIATE_TEST_SUITE_P(
    Table, TextReadersTest,
    ::testing::Values(
        ReadCase{"LatinSmallEWithAcute", TextEncoding::SingleByte, "caf\xE9", "caf\xC3\xA9"},
        ReadCase{"RawBytesStayAsTheyAre", TextEncoding::Raw, "caf\xE9\0x"s, "caf\xE9\0x"s},
        ReadCase{"Utf16BePair", TextEncoding::Utf16Be, "\0A\xD8\x3D\xDE\x00"s, "A\xF0\x9F\x98\x80"},
        ReadCase{"Utf16LePair", TextEncoding::Utf16Le, "A\0\x3D\xD8\x00\xDE"s, "A\xF0\x9F\x98\x80"},
        ReadCase{"Utf16BeUnpairedHigh", TextEncoding::Utf16Be, "\xD8\x3D\0B"s, "\xEF\xBF\xBD" "B"},
        ReadCase{"Utf16StopsAtNul", TextEncoding::Utf16Le, "A\0\0\0B\0"s, "A"},
        ReadCase{"Utf16CutOffUnit", TextEncoding::Utf16Le, "A\0B"s, "A\xEF\xBF\xBD"},
        ReadCase{"Utf32Be", TextEncoding::Utf32Be, "\0\0\0A\0\x01\xF6\x00"s, "A\xF0\x9F\x98\x80"},
        ReadCase{"Utf32Le", TextEncoding::Utf32Le, "\xE9\0\0\0"s, "\xC3\xA9"},
        ReadCase{"Empty", TextEncoding::Utf32Le, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextReadersFaultTest, UnencodableCodePointsThrow)
{
    // A trailing surrogate alone, a surrogate in 32-bit units and a value above U+10FFFF.
    EXPECT_THROW(utf8Of("\xDC\x00"s, TextEncoding::Utf16Be), parsers::EncodingException);
    EXPECT_THROW(utf8Of("\0\0\xD8\x00"s, TextEncoding::Utf32Be), parsers::EncodingException);
    try {
        // Big-endian, the four bytes give 0x00110000, one more than the last code point.
        utf8Of("\0\x11\0\0"s, TextEncoding::Utf32Be);
        FAIL() << "no exception";
    } catch (const parsers::EncodingException& e) {
        EXPECT_EQ(e.cause(), "Can't UTF8 encode codepoints larger than 0x10FFFF");
    }
}

TEST(TextReadersFaultTest, ReadsFromTheCurrentPositionAndRefusesTooMuch)
{
    std::istringstream in("skip:caf\xE9");
    // Position 5 lies just behind "skip:", so only the four bytes of "caf\xE9" are converted.
    in.seekg(5);
    std::vector<char> out;
    readTextAsUtf8(in, TextEncoding::SingleByte, out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "caf\xC3\xA9");

    std::istringstream big(std::string(100, 'x'));
    EXPECT_THROW(readTextAsUtf8(big, TextEncoding::Raw, out, 99), Exception);
}

TEST(TextReadersFaultTest, UnitReadersStepOverOneCodePoint)
{
    // The first two units are a surrogate pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. It takes
    // four bytes, which leaves two for the "A".
    const unsigned char bytes[] = {0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x41};
    const unsigned char* pos = bytes;
    char32_t c = 0;
    ASSERT_TRUE(readUtf16Be(pos, bytes + sizeof bytes, c));
    EXPECT_EQ(c, U'\U0001F600');
    EXPECT_EQ(pos, bytes + 4);
    ASSERT_TRUE(readUtf16Be(pos, bytes + sizeof bytes, c));
    EXPECT_EQ(c, U'A');
    EXPECT_FALSE(readUtf16Be(pos, bytes + sizeof bytes, c));
    pos = bytes;
    // The range holds one byte, so 0xD8 is taken as a code point of its own and not as half of a
    // unit.
    ASSERT_TRUE(readSingleByte(pos, bytes + 1, c));
    EXPECT_EQ(c, 0xD8u);
}

} // namespace
} // namespace zarn
