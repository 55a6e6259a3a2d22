// Small out-of-line pieces: text trimming and lower-casing, the checked
// conversion to double, graphic inputs' guarded self.
#include <gtest/gtest.h>

#include <cstdint>

#include "zarn/base/Exception.h"
#include "zarn/markup/JsonException.h"
#include "zarn/base/String.h"

using namespace zarn;

TEST(SmallPiecesTest, TrimLeftAndRightRemoveWhiteSpaceInPlace)
{
    const struct {
        const char16_t* text;
        const char16_t* left;
        const char16_t* right;
    } cases[] = {
        {u"  a b \t\n", u"a b \t\n", u"  a b"},
        {u" \t\r\n ", u"", u""},
        {u"ab", u"ab", u"ab"},
        {u"", u"", u""},
        {u"\v\fx y\f", u"x y\f", u"\v\fx y"},
    };
    for (const auto& c : cases) {
        // Trimming works in place, so each side gets a fresh copy of the text.
        String left(c.text), right(c.text);
        left.trimLeft();
        right.trimRight();
        EXPECT_EQ(left, String(c.left)) << toUtf8(String(c.text));
        EXPECT_EQ(right, String(c.right)) << toUtf8(String(c.text));
    }
}

TEST(SmallPiecesTest, ToLowerIntoATargetReplacesItAndChangesOnlyAToZ)
{
    String target(u"old text");
    // Only the ASCII letters change: D and W become lower case, while Ä, Ö, the underscore and the
    // digits stay.
    toLower(String(u"DockWindow_ÄÖ-42"), target);
    EXPECT_EQ(target, u"dockwindow_ÄÖ-42");
    // An empty source still overwrites the target, so nothing of the former text is left.
    toLower(String(), target);
    EXPECT_TRUE(target.empty());
}

TEST(SmallPiecesTest, NarrowCastToDoubleFailsPastFiftyThreeBits)
{
    // From 2^53 = 9007199254740992 on, neighbouring doubles lie 2 apart: two53 + 2 fits, two53 + 1
    // falls between two of them. UINT64_MAX would round up to 2^64, which uint64_t cannot hold.
    constexpr uint64_t two53 = uint64_t(1) << 53;
    EXPECT_EQ(narrow_cast<double>(two53), 9007199254740992.0);
    EXPECT_EQ(narrow_cast<double>(two53 + 2), 9007199254740994.0);
    EXPECT_EQ(narrow_cast<double>(uint64_t(0)), 0.0);
    for (uint64_t bad : {two53 + 1, UINT64_MAX, UINT64_MAX - 1}) {
        try {
            narrow_cast<double>(bad);
            ADD_FAILURE() << bad;
        } catch (const narrow_cast_error& e) {
            EXPECT_EQ(std::string(e.what()), "zarn::narrow_cast<double, uint64> of " + std::to_string(bad) +
                                                 ", which a double cannot hold exactly, failed");
        }
    }
    // unsigned long long can be a type of its own beside uint64_t, even at the same width, so it
    // gets its own check.
    EXPECT_THROW(narrow_cast<double>(static_cast<unsigned long long>(two53 + 1)), narrow_cast_error);
}

TEST(SmallPiecesTest, JsonUnhandledTypeKeepsItsMessageWhenCopied)
{
    const JsonUnhandledType original;
    const JsonUnhandledType copy(original);
    EXPECT_STREQ(copy.what(), "JsonUnhandledType");
    // A handler that catches JsonException sees the object through its base, and must get the same
    // text.
    const JsonException& base = copy;
    EXPECT_STREQ(base.what(), "JsonUnhandledType");
}

