/*
 * Pins down how the library sorts characters into classes, with a fixed table of expected answers.
 * Further tests check that the process locale has no influence and that number parsing accepts a
 * zero width space after the digits.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "zarn/base/String.h"
#include "zarn/text/CharacterClasses.h"

using namespace zarn;

namespace {

// One row of expected answers, with one flag for each class function; a character may be in
// several classes at once.
struct ClassCase {
    char32_t c;
    bool space, digit, punct, print, alpha;
};

TEST(CharacterClasses, TableOfCharacters)
{
    const ClassCase cases[] = {
        {U' ', true, false, false, true, false},
        {U'\t', true, false, false, false, false},
        {U'\n', true, false, false, false, false},
        // The C library's tables: the zero width space prints and punctuates.
        {U'\u200B', true, false, true, true, false},
        {U'\u3000', true, false, false, true, false},
        {U'0', false, true, false, true, false},
        {U'9', false, true, false, true, false},
        {U'a', false, false, false, true, true},
        {U'Z', false, false, false, true, true},
        {U'\u00E9', false, false, false, true, true},
        {U'\u0416', false, false, false, true, true},
        {U',', false, false, true, true, false},
        {U'\u00BF', false, false, true, true, false},
        {U'\x7F', false, false, false, false, false},
        // An Arabic digit is no digit here: the C library counts it a letter.
        {U'\u0663', false, false, false, true, true},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(isSpace(c.c), c.space);
        EXPECT_EQ(isDigit(c.c), c.digit);
        EXPECT_EQ(isPunct(c.c), c.punct);
        EXPECT_EQ(isPrint(c.c), c.print);
        EXPECT_EQ(isAlpha(c.c), c.alpha);
    }
    EXPECT_TRUE(isZeroWidthSpace(U'\u200B'));
    EXPECT_FALSE(isZeroWidthSpace(U' '));
    EXPECT_EQ(digitValue(U'7'), 7);
    EXPECT_EQ(digitValue(U'0'), 0);
}

TEST(CharacterClasses, TheUsersLocaleDoesNotChangeThem)
{
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because a later setlocale call may overwrite the string that before points to.
    const std::string saved = before != nullptr ? before : "C";
    std::setlocale(LC_CTYPE, "C");
    // These are EXPECT and not ASSERT checks, so that a failure still reaches the line that
    // restores the locale.
    EXPECT_TRUE(isAlpha(U'\u00E9'));
    EXPECT_TRUE(isSpace(U'\u3000'));
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(CharacterClasses, ANumberBeforeAZeroWidthSpaceEndsThere)
{
    // Base -1 takes the base from the prefix: 0b101 is 4 + 1 = 5 and 0x1F is 16 + 15 = 31.
    const struct {
        String text;
        int base;
        long long value;
    } cases[] = {
        {u"42\u200B", 10, 42},
        {u"-17\u200B", 10, -17},
        {u"0b101\u200B", -1, 5},
        {u"0x1F\u200B", -1, 31},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(c.text.toInt64(&ok, c.base), c.value) << toUtf8(c.text);
        EXPECT_TRUE(ok) << toUtf8(c.text);
    }
}

} // namespace
