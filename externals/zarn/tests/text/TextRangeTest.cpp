// Narrow text ranges: cutting fields, reading numbers, and the two texts.
#include "zarn/text/TextRange.h"

#include <gtest/gtest.h>

#include <string>

using zarn::TextRange;

TEST(TextRangeTest, SplitAtCutsOneFieldAtATime)
{
    TextRange line(std::string_view("id;name;;last"));
    EXPECT_EQ(line.splitAt(';').view(), "id");
    EXPECT_EQ(line.splitAt(';').view(), "name");
    EXPECT_EQ(line.splitAt(';').view(), "");
    EXPECT_EQ(line.view(), "last");
    // No separator: all of it, and the range is left empty.
    EXPECT_EQ(line.splitAt(';').view(), "last");
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(line.splitAt(';').empty());
}

TEST(TextRangeTest, ToInt64)
{
    struct Case {
        const char* text;
        int base;
        int64_t value;
        bool ok;
    };
    const Case cases[] = {
        {"0x1f", 0, 31, true},
        {"12abc", 0, 12, true},
        {"abc", 0, 0, false},
        {"010", 0, 10, true}, // no octal
        {"  -42", 10, -42, true},
        {"ff", 16, 255, true},
        {"0x10", 16, 16, true},
        {"101", 2, 5, true},
        {"", 0, 0, false},
        {"9223372036854775807", 10, INT64_MAX, true},
        {"-9223372036854775808", 10, INT64_MIN, true},
        // Beyond 64 bits: not a number, never a wrapped or clamped one.
        {"9223372036854775808", 10, 0, false},
        {"-9223372036854775809", 10, 0, false},
        {"0x10000000000000000", 0, 0, false},
        {"12", 1, 0, false},
        {"12", 37, 0, false},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(TextRange(std::string_view(c.text)).toInt64(c.base, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(TextRange().toInt64(10), 0);
}

TEST(TextRangeTest, LongRangesAreReadWhole)
{
    // 70 characters: a copy cut at 63 would read a different number.
    const std::string zeros(69, '0');
    bool ok = false;
    EXPECT_EQ(TextRange(std::string_view(zeros + "7")).toInt64(10, &ok), 7);
    EXPECT_TRUE(ok);
    const std::string digits(70, '9');
    EXPECT_EQ(TextRange(std::string_view(digits)).toInt64(10, &ok), 0);
    EXPECT_FALSE(ok);
    // A range inside a longer text ends where the range ends.
    const std::string text = "12345";
    EXPECT_EQ(TextRange(text.data(), text.data() + 2).toInt64(10), 12);
}

TEST(TextRangeTest, Texts)
{
    const std::string bytes("A\x01z\x7F\xC3\xA9~", 7);
    const TextRange range(std::string_view{bytes});
    EXPECT_EQ(range.toPrintableString(), u"A?z???~");
    EXPECT_EQ(range.toString(), u"A\x01z\x7F\u00E9~");
    EXPECT_EQ(TextRange().toString(), u"");
}
