// Splitting texts into non-empty pieces, and trimming views.
#include "zarn/text/TextSplit.h"

#include <gtest/gtest.h>

#include <vector>

using zarn::String;
using zarn::StringView;
using Pieces = std::vector<String>;

TEST(TextSplitTest, EmptyPiecesAreDropped)
{
    // The stale entry shows that a split replaces what the vector held instead of adding to it.
    Pieces out{u"stale"};
    zarn::splitAt(out, u",alpha,,beta,", u',');
    EXPECT_EQ(out, (Pieces{u"alpha", u"beta"}));
    zarn::splitAt(out, u"", u',');
    EXPECT_TRUE(out.empty());
    zarn::splitAt(out, u"one", u',');
    EXPECT_EQ(out, (Pieces{u"one"}));

    // Each character of the last argument separates by itself; "; " is not looked for as a pair.
    zarn::splitAny(out, u";a b;;c ", u"; ");
    EXPECT_EQ(out, (Pieces{u"a", u"b", u"c"}));
    zarn::splitAny(out, u"a;b", u"");
    EXPECT_EQ(out, (Pieces{u"a;b"}));
}

TEST(TextSplitTest, NameLists)
{
    Pieces out;
    // A space does not separate names, so "Oil Temp" stays whole.
    zarn::splitNameList(out, u"RPM\tSpeed\r\nOil Temp,,Gear\n");
    EXPECT_EQ(out, (Pieces{u"RPM", u"Speed", u"Oil Temp", u"Gear"}));
}

TEST(TextSplitTest, TrimCutsAtTheFirstNul)
{
    struct Case {
        std::u16string text;
        std::u16string trimmed;
    };
    // Texts with a NUL inside need their length given, since construction from a pointer alone
    // would stop at the NUL.
    const Case cases[] = {
        {u"  name \t", u"name"},
        {std::u16string(u" a b \0 tail ", 12), u"a b"},
        {std::u16string(u"\0x", 2), u""},
        {u"   ", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        StringView view(c.text.data(), c.text.data() + c.text.size());
        zarn::trim(view);
        EXPECT_EQ(std::u16string(view.view()), c.trimmed);
    }
}
