// The tag filter's decision per entry, its text and the pop-up's rows.

#include <screens/tags/TagFilter.h>
#include <screens/tags/TagFilterModel.h>

#include "zarn/base/String.h"
#include "zarn/model/Model.h"
#include "zarn/value/Variant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarn::String;

namespace {

std::string tagFilterU8(const String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

// Builds an enabled filter. This has to be set, because a fresh TagFilterState is disabled.
TagFilter tagFilterOf(TagFilterMode mode, bool untagged, bool favourites, std::set<String> tags)
{
    TagFilterState state;
    state.enabled = true;
    state.mode = mode;
    state.untagged = untagged;
    state.favourites = favourites;
    state.tags = std::move(tags);
    return TagFilter(state);
}

// Puts each row into one string so that a whole list can be compared at once: "wet:2+" is the tag
// wet, counted twice and ticked.
std::vector<std::string> tagFilterRows(const TagFilterModel& model)
{
    std::vector<std::string> out;
    for (const TagFilterItemPtr& item : model.rows())
        out.push_back(tagFilterU8(item->name) + ":" + std::to_string(item->count) + (item->ticked ? "+" : ""));
    return out;
}

} // namespace

TEST(TagFilterTest, MatchesAnyAndAll)
{
    const auto Any = TagFilterMode::Any;
    const auto All = TagFilterMode::All;
    struct Case {
        TagFilterMode mode;
        bool untagged;
        bool favourites;
        std::set<String> tags;
        const char16_t* text;
        bool favourite;
        bool passes;
    };
    // Any wants one ticked condition to hold, All wants every one. With nothing ticked, All
    // therefore passes everything and Any passes nothing. "Untagged" holds for an entry that has
    // no tag and is no favourite either. Tags are compared whole and with their case: b does not
    // match ab, nor A match a. Empty pieces between semicolons are no tags, so ";" counts as
    // untagged and ";;b;" has the one tag b.
    const Case cases[] = {
        // Any with "Untagged": an untagged non-favourite passes whatever is ticked.
        {Any, true, false, {String(u"a")}, u"", false, true},
        {Any, true, false, {String(u"a")}, u"b", false, false},
        {Any, true, false, {String(u"a")}, u"b;a", false, true},
        // All with "Untagged": anything tagged or favourite fails.
        {All, true, false, {}, u"a", false, false},
        {All, true, false, {}, u"", true, false},
        {All, true, false, {}, u";", false, true},
        // "Favourites".
        {Any, false, true, {String(u"a")}, u"b", true, true},
        {Any, false, true, {String(u"a")}, u"b", false, false},
        {All, false, true, {String(u"a")}, u"a", false, false},
        {All, false, true, {String(u"a")}, u"a", true, true},
        // Tags.
        {All, false, false, {String(u"a"), String(u"b")}, u"a;b;c", false, true},
        {All, false, false, {String(u"a"), String(u"b")}, u"a", false, false},
        {All, false, false, {}, u"x", false, true},
        {All, false, false, {}, u"", true, true},
        {Any, false, false, {String(u"b")}, u"ab;c", false, false},
        {Any, false, false, {String(u"b")}, u";;b;", false, true},
        {Any, false, false, {}, u"a", false, false},
        {Any, false, false, {String(u"A")}, u"a", false, false},
    };
    for (const Case& c : cases) {
        const TagFilter filter = tagFilterOf(c.mode, c.untagged, c.favourites, c.tags);
        EXPECT_EQ(filter.matches(String(c.text), c.favourite), c.passes)
            << tagFilterU8(String(c.text)) << " mode " << int(c.mode) << " untagged " << c.untagged << " favourites "
            << c.favourites << " favourite " << c.favourite;
    }
}

TEST(TagFilterTest, Text)
{
    struct Case {
        bool enabled;
        TagFilterMode mode;
        bool untagged;
        bool favourites;
        std::set<String> tags;
        const char* text;
    };
    // A disabled filter reads "(None)" whatever is ticked, while an enabled one with no ticks
    // gives an empty text, without "Any Of:". The special rows come first, then the tags in the
    // order of the set: wet and dry are put in that way round but are listed as dry, wet.
    const Case cases[] = {
        {false, TagFilterMode::Any, true, true, {String(u"a")}, "(None)"},
        {true, TagFilterMode::Any, false, false, {}, ""},
        {true, TagFilterMode::All, true, false, {}, "All Of: Untagged"},
        {true, TagFilterMode::Any, true, true, {String(u"wet"), String(u"dry")}, "Any Of: Untagged, Favourites, dry, wet"},
        {true, TagFilterMode::Any, false, false, {String(u"b"), String(u"a")}, "Any Of: a, b"},
    };
    for (const Case& c : cases) {
        TagFilterState state;
        state.enabled = c.enabled;
        state.mode = c.mode;
        state.untagged = c.untagged;
        state.favourites = c.favourites;
        state.tags = c.tags;
        EXPECT_EQ(tagFilterU8(state.describe()), c.text);
    }
    // The defaults matter to the pop-up: once a fresh filter is enabled, both special rows are
    // already ticked.
    const TagFilterState fresh;
    EXPECT_FALSE(fresh.enabled);
    EXPECT_TRUE(fresh.untagged);
    EXPECT_TRUE(fresh.favourites);
    EXPECT_EQ(tagFilterU8(fresh.describe()), "(None)");
}

TEST(TagFilterModelTest, CountsSortsAndMerges)
{
    TagFilterModel counting;
    counting.countEntry(String(u"wet;Dry"), false);
    counting.countEntry(String(u"wet"), true);
    counting.countEntry(String(u""), false);
    // No tag but a favourite: this entry adds one to both special rows.
    counting.countEntry(String(u";"), true);
    counting.countEntry(String(u"apex;dry"), false);
    // The tags are sorted without regard to case, so Dry stands between apex and wet, yet Dry and
    // dry keep separate rows and counts.
    EXPECT_EQ(tagFilterRows(counting), (std::vector<std::string>{"Untagged:2", "Favourites:2", "apex:1", "Dry:1",
                                                                 "dry:1", "wet:2"}));

    TagFilterModel shown;
    TagFilterState state;
    state.enabled = true;
    // Just "Untagged" is switched off; "Favourites" keeps its default tick and so shows a plus
    // below.
    state.untagged = false;
    state.tags = {String(u"gone"), String(u"wet")};
    shown.setState(state);
    // Ticked tags get a row even before anything has been counted.
    EXPECT_EQ(tagFilterRows(shown), (std::vector<std::string>{"Untagged:0", "Favourites:0+", "gone:0+", "wet:0+"}));
    // Merging takes over counts and new rows but leaves the ticks alone. The tag gone, which no
    // entry has, stays with a count of 0, so that its tick is not lost.
    shown.mergeCounts(counting);
    EXPECT_EQ(tagFilterRows(shown), (std::vector<std::string>{"Untagged:2", "Favourites:2+", "apex:1", "Dry:1",
                                                              "dry:1", "gone:0+", "wet:2+"}));
    EXPECT_TRUE(shown.state() == state);
    // 2 stands for some rows ticked, 1 for all and 0 for none.
    EXPECT_EQ(shown.checkSummary(), 2);
    shown.setAllChecked(true);
    EXPECT_EQ(shown.checkSummary(), 1);
    shown.setAllChecked(false);
    EXPECT_EQ(shown.checkSummary(), 0);

    // A tick through the model's value interface is a change of state.
    int changes = 0;
    // Connected after the calls above, so that the tick below is the one change counted.
    shown.changed.connect([&] { ++changes; });
    // Rows 0 and 1 are the special ones, so row 2 is the first tag, apex.
    EXPECT_TRUE(shown.setValue(zarn::ModelIndex(2, 0), zarn::kCheckStateRole, zarn::Variant(true)));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shown.state().tags, (std::set<String>{String(u"apex")}));
}
