// Texts shortened to a width: at the end in place and as a copy, and paths
// that keep their root and file name. Widths come from a measure in which
// every character is 10 pixels wide and the ellipsis 6.
#include <gtest/gtest.h>

#include <string>

#include "zarn/gui/wx/text/TextElide.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

int fixedWidth(const String& text)
{
    int width = 0;
    for (char16_t c : text)
        width += c == u'\u2026' ? 6 : 10;
    return width;
}

const TextMeasure kMeasure = fixedWidth;

String e(const char16_t* text)
{
    return String(text);
}

TEST(TextElide, ElideRightTable)
{
    const struct {
        const char16_t* text;
        int width;
        const char16_t* expected;
    } cases[] = {
        {u"Abcdef", -1, u""},
        {u"Abcdef", 60, u"Abcdef"},
        {u"Abcdef", 1000, u"Abcdef"},
        {u"Abcdef", 26, u"Ab\u2026"},      // Ab and the ellipsis fit, three letters do not
        {u"Abcdef", 36, u"Abc\u2026"},
        {u"Abcdef", 59, u"Abcd\u2026"},
        {u"Abcdef", 5, u"A\u2026"},        // never shorter than a letter and the ellipsis
        {u"Ab", 19, u"\u2026"},            // two letters that do not fit: the ellipsis alone
        {u"A", 0, u""},                    // no pixel: not even one character
        {u"A", 3, u"A"},                   // one character is never changed
        {u"Abc\u2026", 36, u"Abc\u2026"},  // what fits, ellipsis and all, stays
        {u"", 10, u""},
    };
    for (const auto& c : cases) {
        String text = c.text;
        elideRight(text, c.width, kMeasure);
        EXPECT_EQ(text, e(c.expected)) << toUtf8(String(c.text)) << " at " << c.width;
    }
}

TEST(TextElide, ElidedRightTriesOneCharacterLessEachStep)
{
    const struct {
        const char16_t* text;
        int width;
        const char16_t* expected;
    } cases[] = {
        {u"Abcdef", -1, u""},
        {u"Abcdef", 60, u"Abcdef"},
        {u"Abcdef", 26, u"Ab\u2026"},
        {u"Abcdef", 56, u"Abcde\u2026"},
        {u"Abcdef", 5, u"A\u2026"},
        {u"Ab", 19, u"A\u2026"},  // unlike the in-place form: one letter and the ellipsis
        {u"A", 0, u""},
        {u"A", 3, u"A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elidedRight(String(c.text), c.width, kMeasure), e(c.expected))
            << toUtf8(String(c.text)) << " at " << c.width;
    EXPECT_EQ(withEllipsis(u"x"), e(u"x\u2026"));
}

TEST(TextElide, PathsKeepTheirRootAndFileName)
{
    const String path = u"C:\\Setups\\Customer\\Race\\final.zvs";  // 33 characters
    const struct {
        String text;
        int width;
        const char16_t* expected;
    } cases[] = {
        {path, 330, u"C:\\Setups\\Customer\\Race\\final.zvs"},  // fits: unchanged
        {path, 1000, u"C:\\Setups\\Customer\\Race\\final.zvs"},
        // Root and file name kept; the middle gives way from its front.
        {path, 246, u"C:\\\u2026stomer\\Race\\final.zvs"},
        {path, 180, u"C:\\\u2026Race\\final.zvs"},
        // A file name too long to keep: only the root is kept.
        {u"C:\\a\\b\\verylongname.zvs", 100, u"C:\\\u2026me.zvs"},
        // Without a separator: cut from the front, the ellipsis first.
        {u"abcdefghij", 56, u"\u2026fghij"},
        {u"abcdefghij", 100, u"abcdefghij"},
        // Not even the ellipsis fits: the middle goes, and the ellipsis stays
        // only where the middle was first cut for having more characters
        // than the width has pixels.
        {u"abcdefghij", 5, u"\u2026"},
        {u"abc", 5, u""},
        {u"a/b", -1, u""},
        // A forward slash separates as a back slash does; the root "/" keeps
        // the first folder below it, or stays alone when that does not fit.
        {u"/home/user/setups/long/file.zvs", 200, u"/home/\u2026long/file.zvs"},
        {u"/verylongfirstfolder/b/file.zvs", 150, u"/\u2026er/b/file.zvs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(elidedPath(c.text, c.width, kMeasure), e(c.expected)) << toUtf8(c.text) << " at " << c.width;
        EXPECT_EQ(fitTextToWidth(c.text, c.width, kMeasure), e(c.expected)) << toUtf8(c.text) << " at " << c.width;
    }
}

TEST(TextElide, ALongerTextThanPixelsIsCutBeforeMeasuring)
{
    int measured = 0;
    const TextMeasure counting = [&measured](const String& text) {
        ++measured;
        return fixedWidth(text);
    };
    String huge(100000, u'x');
    elideRight(huge, 30, counting);
    EXPECT_EQ(huge, e(u"xx\u2026"));
    EXPECT_LT(measured, 40) << "the text was cut to 30 characters first";
    measured = 0;
    const String fitted = fitTextToWidth(String(100000, u'y'), 50, counting);
    EXPECT_LE(fixedWidth(fitted), 50);
    EXPECT_LT(measured, 70);
}

TEST(TextElide, AOneCharacterMiddleIsNeverRemoved)
{
    // Prefix "a/", middle "b", suffix "/c": the middle stays although the
    // whole is two pixels too wide; two characters give way to the ellipsis.
    EXPECT_EQ(fitTextToWidth(u"a/b/c", 47, kMeasure), e(u"a/b/c"));
    EXPECT_EQ(fitTextToWidth(u"a/bb/c", 47, kMeasure), e(u"a/\u2026b/c"));
}

} // namespace
