#include "zarn/text/TextEditHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zarn::String;
using zarn::TextEditHistory;

// One change the user makes: the text it leaves, and whether it belongs to
// the action of the change before it (or starts a new action).
struct Change {
    const char16_t* after;
    bool sameAction = false;
    bool breakTyping = false;
};

// Applies the changes from the start text, then undoes everything there is,
// collecting the texts undo shows.
std::vector<std::string> undoneTexts(const char16_t* start, const std::vector<Change>& changes)
{
    TextEditHistory history;
    String shown(start);
    for (const Change& c : changes) {
        if (c.breakTyping)
            history.breakTyping();
        history.record(shown, String(c.after), c.sameAction);
        shown = String(c.after);
    }
    std::vector<std::string> texts;
    String text;
    while (history.undo(shown, text)) {
        texts.push_back(zarn::toUtf8(text));
        shown = text;
    }
    return texts;
}

TEST(TextEditHistoryTest, StepsAsAUserMakesThem)
{
    struct Case {
        const char* what;
        const char16_t* start;
        std::vector<Change> changes;
        std::vector<std::string> undone;
    };
    const Case cases[] = {
        {"typed characters are one step", u"", {{u"o"}, {u"oi"}, {u"oil"}}, {""}},
        {"typing over a selection is one step with what follows",
         u"Text",
         {{u""}, {u"o", true}, {u"oi"}, {u"oil"}},
         {"Text"}},
        {"a pasted text is a step of its own", u"oil", {{u"oiloil", false, true}}, {"oil"}},
        {"typing after a paste starts a step", u"oil", {{u"oiloil", false, true}, {u"oiloilx"}}, {"oiloil", "oil"}},
        {"a deletion is a step of its own", u"oil", {{u"oi"}, {u"o"}}, {"oi", "oil"}},
        {"typing elsewhere starts a step", u"ab", {{u"abc"}, {u"xabc"}}, {"abc", "ab"}},
        {"typing after a deletion starts a step", u"oil", {{u"oi"}, {u"oix"}}, {"oi", "oil"}},
        {"a broken run starts a step", u"", {{u"a"}, {u"ab", false, true}}, {"a", ""}},
        {"an unchanged text is no step", u"oil", {{u"oil"}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(undoneTexts(c.start, c.changes), c.undone) << c.what;
}

TEST(TextEditHistoryTest, RedoGivesBackWhatUndoTook)
{
    TextEditHistory history;
    history.record(u"", u"oil", false);
    history.breakTyping();
    history.record(u"oil", u"oiloil", false);
    String text;
    ASSERT_TRUE(history.undo(u"oiloil", text));
    EXPECT_EQ(text, String(u"oil"));
    EXPECT_TRUE(history.canRedo());
    ASSERT_TRUE(history.redo(u"oil", text));
    EXPECT_EQ(text, String(u"oiloil"));
    EXPECT_FALSE(history.canRedo());
    // A new change drops what could be redone.
    ASSERT_TRUE(history.undo(u"oiloil", text));
    history.record(u"oil", u"oi", false);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo(u"oi", text));
    EXPECT_EQ(text, String(u"oil"));
    // Cleared, nothing is left to undo.
    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo(u"oi", text));
}

TEST(TextEditHistoryTest, KeepsTheNewestSteps)
{
    TextEditHistory history;
    String shown;
    for (std::size_t i = 0; i < TextEditHistory::kStepLimit + 5; ++i) {
        // Each a deletion of the whole text and a new one: never typing.
        const String next(std::u16string(i % 2 == 0 ? u"ab" : u"x"));
        history.record(shown, next, false);
        shown = next;
    }
    std::size_t steps = 0;
    String text;
    while (history.undo(shown, text)) {
        shown = text;
        ++steps;
    }
    EXPECT_EQ(steps, TextEditHistory::kStepLimit);
}

TEST(TextEditHistoryTest, DifferenceNamesTheChangedPart)
{
    const zarn::TextDifference replaced = zarn::textDifference(u"oil temp", u"oil pressure");
    EXPECT_EQ(replaced.start, 4u);
    EXPECT_EQ(replaced.beforeEnd, 8u);
    EXPECT_EQ(replaced.afterEnd, 12u);
    // A doubled letter: the insertion is the later one.
    const zarn::TextDifference doubled = zarn::textDifference(u"ol", u"oll");
    EXPECT_EQ(doubled.start, 2u);
    EXPECT_EQ(doubled.beforeEnd, 2u);
    EXPECT_EQ(doubled.afterEnd, 3u);
    const zarn::TextDifference same = zarn::textDifference(u"oil", u"oil");
    EXPECT_EQ(same.start, 3u);
    EXPECT_EQ(same.beforeEnd, 3u);
    EXPECT_EQ(same.afterEnd, 3u);
}

} // namespace
