/*
 * Runs parseFileTypeFilter over a table of filter strings and compares the label and pattern
 * pairs, including those made from missing or empty parts.
 */
#include "zarn/gui/wx/files/FileTypeFilter.h"

#include <gtest/gtest.h>

using namespace zarn;
using namespace zarn::gui::wx;

TEST(FileTypeFilterTest, SplitsIntoPairsKeepingEmptyParts)
{
    struct Case {
        String spec;
        std::vector<FileTypeChoice> pairs;
    };
    const std::vector<Case> cases = {
        {u"", {}},
        {u"Setups (*.vss)|*.vss", {{u"Setups (*.vss)", u"*.vss"}}},
        {u"A|*.a|B|*.b;*.c", {{u"A", u"*.a"}, {u"B", u"*.b;*.c"}}},
        {u"A|*.a|Odd", {{u"A", u"*.a"}, {u"Odd", u""}}},
        {u"|", {{u"", u""}}},
        {u"A||B|*.b", {{u"A", u""}, {u"B", u"*.b"}}},
        {u"A|*.a|", {{u"A", u"*.a"}, {u"", u""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.spec));
        // A leftover pair shows that the parser replaces the vector's contents: the empty spec
        // must give no pairs, not the stale one.
        std::vector<FileTypeChoice> out = {{u"stale", u"*.x"}};
        parseFileTypeFilter(c.spec, out);
        EXPECT_EQ(out, c.pairs);
    }
}
