/*
 * Checks a wide stream that writes directly into a String owned by the caller, which therefore has
 * to outlive the stream. Formatting follows the standard stream state, and characters are stored
 * as UTF-16. The same buffer can also read the text back, with room for one returned character.
 */
#include "zarn/text/StringStream.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

using zarn::String;

TEST(StringStream, AppendsAfterTheExistingText)
{
    String target = u"n=";
    zarn::StringStream stream(target);
    stream << 42 << L' ' << L'x';
    // Unbuffered: the text is there right after the expression.
    EXPECT_EQ(target, String(u"n=42 x"));
    stream << L"yz" << 1.5;
    EXPECT_EQ(target, String(u"n=42 xyz1.5"));
}

TEST(StringStream, DefaultFormattingMatchesAStandardStream)
{
    String target;
    {
        zarn::StringStream stream(target);
        EXPECT_EQ(stream.precision(), 6);
        EXPECT_EQ(stream.flags(), std::ios_base::dec | std::ios_base::skipws);
        EXPECT_TRUE(stream.good());
        stream << 0.1;
    }
    EXPECT_EQ(target, String(u"0.1"));

    target.clear();
    zarn::StringStream stream(target);
    stream << std::setprecision(17) << 0.1;
    std::wostringstream expected;
    expected << std::setprecision(17) << 0.1;
    EXPECT_EQ(target, String(u"0.10000000000000001"));
    EXPECT_EQ(zarn::toStdWString(target), expected.str());

    // The stream holds no text of its own, so clearing the target is enough to start afresh. Its
    // formatting state, such as the precision, stays.
    target.clear();
    stream << std::oct << 8 << L' ' << std::hex << 255 << L' ' << std::boolalpha << true;
    EXPECT_EQ(target, String(u"10 ff true"));
}

TEST(StringStream, CharactersAboveTheBmpBecomeSurrogatePairs)
{
    String target;
    zarn::StringStream stream(target);
    stream << L"a\U0001F600\u00E9";
    EXPECT_EQ(target, String(u"a\U0001F600\u00E9"));
    // The a and the é take one code unit each and the emoji takes two, which makes four.
    EXPECT_EQ(target.size(), 4u);
}

TEST(StringStream, StringInserterWritesCodePoints)
{
    String target;
    zarn::StringStream stream(target);
    const String text = u"\u00C4\U0001F600";
    // The text has two characters in three code units, so a width of 5 adds 5 - 2 = 3 dots. The
    // width applies to that one insertion: neither the bar nor the empty string is padded.
    stream << std::setw(5) << std::setfill(L'.') << text << L'|' << String();
    // The width counts characters, not UTF-16 code units.
    EXPECT_EQ(target, String(u"...\u00C4\U0001F600|"));

    // The inserter has to work on an ordinary wide stream too, not just on StringStream.
    std::wostringstream other;
    other << text;
    EXPECT_EQ(other.str(), std::wstring(L"\u00C4\U0001F600"));
}

TEST(StringStream, ReadingThroughTheBuffer)
{
    using Traits = std::wstreambuf::traits_type;
    String target = u"ab";
    zarn::StringStream stream(target);
    std::wstreambuf* buffer = stream.rdbuf();
    ASSERT_EQ(buffer, &stream.buffer());

    // Reading begins at the start of the target's text, although writing appends at its end.
    EXPECT_EQ(buffer->sgetc(), Traits::to_int_type(L'a'));
    EXPECT_EQ(buffer->sgetc(), Traits::to_int_type(L'a')); // looking twice does not advance
    EXPECT_EQ(buffer->sbumpc(), Traits::to_int_type(L'a'));
    EXPECT_EQ(buffer->sbumpc(), Traits::to_int_type(L'b'));
    EXPECT_EQ(buffer->sbumpc(), Traits::eof());
    EXPECT_EQ(buffer->sgetc(), Traits::eof());
}

TEST(StringStream, PuttingBack)
{
    using Traits = std::wstreambuf::traits_type;
    String target = u"ab";
    zarn::StringStream stream(target);
    std::wstreambuf* buffer = stream.rdbuf();

    EXPECT_EQ(buffer->sbumpc(), Traits::to_int_type(L'a'));
    // Stepping back makes the a readable again and uses up the single place for a returned
    // character, so the next attempt fails until it has been read.
    EXPECT_EQ(buffer->sungetc(), Traits::to_int_type(L'a'));
    // Only one character can be held back.
    EXPECT_EQ(buffer->sputbackc(L'z'), Traits::eof());
    EXPECT_EQ(buffer->sbumpc(), Traits::to_int_type(L'a'));

    // The returned character need not be the one that was read: q comes out next, and then reading
    // goes on with b.
    EXPECT_EQ(buffer->sputbackc(L'q'), Traits::to_int_type(L'q'));
    EXPECT_EQ(buffer->sbumpc(), Traits::to_int_type(L'q'));
    EXPECT_EQ(buffer->sbumpc(), Traits::to_int_type(L'b'));
    EXPECT_EQ(buffer->sbumpc(), Traits::eof());
}

TEST(StringStream, OverflowWithEndOfFileWritesNothing)
{
    // overflow is protected in the standard buffer class, so the probe republishes it to allow a
    // direct call.
    struct Probe : zarn::StringStreamBuf {
        using zarn::StringStreamBuf::StringStreamBuf;
        using zarn::StringStreamBuf::overflow;
    };
    using Traits = std::wstreambuf::traits_type;
    String target = u"x";
    Probe buffer(target);
    // End of file as the argument means there is no character to write. The result must be
    // something other than eof, which would signal failure; here it is 0.
    EXPECT_EQ(buffer.overflow(Traits::eof()), 0u);
    EXPECT_EQ(target, String(u"x"));
    EXPECT_EQ(buffer.overflow(Traits::to_int_type(L'y')), Traits::to_int_type(L'y'));
    EXPECT_EQ(target, String(u"xy"));
}
