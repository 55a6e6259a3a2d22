/*
 * Checks that escapeEntities turns UTF-16 text into markup with named or hexadecimal references,
 * that unescapeEntities reads such references back, and that namedEntity looks up single names.
 * Both table tests share one case type, and a round trip over a wide range of characters ties the
 * two directions together.
 */
#include "zarn/markup/CharacterEntities.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

// The plain text comes first in both tables, so the unescape test reads its input from the second
// member.
struct Case {
    std::u16string plain;
    std::u16string escaped;
};

TEST(CharacterEntitiesTest, EscapesSpecialAndNonAsciiCharacters)
{
    // U+00A0 is written as a number, not as &nbsp;, because unescaping &nbsp; gives an ordinary
    // space and the character would be lost. U+0001 is escaped too, while tab, line breaks and
    // U+007F pass unchanged.
    const Case cases[] = {
        {u"a<b & \"c\"", u"a&lt;b &amp; &quot;c&quot;"},
        {u"it's", u"it&apos;s"},
        {u"\u00E9", u"&eacute;"},
        {u"\u0100", u"&#x100;"},
        {u"\u0001", u"&#x1;"},
        {u"\u00A0", u"&#xA0;"},
        {u"\u20AC\u2666", u"&euro;&diams;"},
        {u"a b\t\n\r\x7F", u"a b\t\n\r\x7F"},
        {u"$", u"$"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeEntities(String(c.plain)), String(c.escaped)) << String(c.escaped).size();
}

TEST(CharacterEntitiesTest, KeepListLeavesCharactersAlone)
{
    // The second argument lists characters to leave alone: the quotes stay, while "<" and "&" are
    // still escaped.
    EXPECT_EQ(escapeEntities(String(u"a<b & \"c\""), u"\""), String(u"a&lt;b &amp; \"c\""));
    EXPECT_EQ(escapeEntities(String(u"'\u00E9'"), u"'\u00E9"), String(u"'\u00E9'"));
    EXPECT_EQ(escapeEntities(String(u"<"), u""), String(u"&lt;"));
}

TEST(CharacterEntitiesTest, SurrogatePairIsOneReference)
{
    EXPECT_EQ(escapeEntities(String(u"x\U0001F600y")), String(u"x&#x1F600;y"));
    // A half without its partner cannot be written as a character reference.
    EXPECT_EQ(escapeEntities(String(std::u16string(1, char16_t(0xD83D)))), String(u"&#xFFFD;"));
    EXPECT_EQ(escapeEntities(String(std::u16string{char16_t(0xDE00), u'a'})), String(u"&#xFFFD;a"));
}

TEST(CharacterEntitiesTest, UnescapesNamedAndNumericReferences)
{
    // A reference that is not understood stays in the text as it stands: an unknown name, no
    // digits, a wrong digit, no semicolon, a capital X, or a value above U+10FFFF.
    const Case cases[] = {
        {u" ", u"&nbsp;"},
        {u"A", u"&#65;"},
        {u"A", u"&#x41;"},
        {u"&#X41;", u"&#X41;"},
        {u"&bogus;", u"&bogus;"},
        {u"&#;", u"&#;"},
        {u"&#x;", u"&#x;"},
        {u"&#12a;", u"&#12a;"},
        {u"x &amp", u"x &amp"},
        {u"<\u00E9>$'\"", u"&lt;&eacute;&gt;&dollar;&apos;&quot;"},
        {u"\U0001F600", u"&#x1F600;"},
        {u"\U0001F600", u"&#128512;"},
        // Older files wrote one reference per surrogate half.
        {u"\U0001F600", u"&#xD83D;&#xDE00;"},
        {u"&#x110000;", u"&#x110000;"},
        {u"&#xFFFFFFFFF;", u"&#xFFFFFFFFF;"},
        {u"a&b;c<", u"a&b;c&lt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unescapeEntities(String(c.escaped)), String(c.plain)) << toUtf8(String(c.escaped));
}

TEST(CharacterEntitiesTest, EscapeThenUnescapeGivesTheText)
{
    std::u16string all;
    // The loop ends far below the surrogates at 0xD800, so the cast to one unit loses nothing. The
    // pairs added after it include the first and last code points that need two units, U+10000 and
    // U+10FFFF.
    for (char32_t c = 1; c < 0x3000; ++c)
        all += static_cast<char16_t>(c);
    all += u"\U0001F600\U00010000\U0010FFFF";
    EXPECT_EQ(unescapeEntities(escapeEntities(String(all))), String(all));
}

TEST(CharacterEntitiesTest, NamedEntityLookupIsCaseSensitive)
{
    EXPECT_EQ(namedEntity("Eacute"), char16_t(0xC9));
    EXPECT_EQ(namedEntity("eacute"), char16_t(0xE9));
    EXPECT_EQ(namedEntity("nbsp"), char16_t(32));
    EXPECT_FALSE(namedEntity("EACUTE").has_value());
    EXPECT_FALSE(namedEntity("").has_value());
}

} // namespace
} // namespace zarn
