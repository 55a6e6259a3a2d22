/*
 * Tests the combo boxes' helper functions without opening a window: finding an item by a typed
 * character, turning wheel rotation into steps, and telling which keys count as typing. Each test
 * runs small cases through one function.
 */
#include <gtest/gtest.h>

#include <wx/event.h>

#include "zarn/gui/wx/combo/ComboBoxSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

std::vector<String> itemTexts(std::initializer_list<const char16_t*> texts)
{
    std::vector<String> out;
    for (const char16_t* t : texts)
        out.emplace_back(t);
    return out;
}

TEST(ComboBoxSupportTest, FirstCharacterSearchStartsAfterTheCurrentItemAndWraps)
{
    // The empty item is one edit away from any single character, while the others need three or
    // more here. It therefore wins whenever no item starts with the letter.
    const auto list = itemTexts({u"Alpha", u"Beta", u"", u"Apple", u"Bravo"});
    struct Case {
        const char* name;
        int current;
        wxChar32 c;
        int found;
    };
    const Case cases[] = {
        {"after the current", 0, 'A', 3},
        {"wraps to the first", 3, 'A', 0},
        {"the current itself last", 1, 'B', 4},
        {"only the current matches", 4, 'B', 1},
        {"no selection: from the first", -1, 'B', 1},
        {"case as typed: a small letter starts none here", -1, 'a', 2},
        {"none starts with it: closest by edit distance", 0, 'X', 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findItemByFirstCharacter(list, c.current, c.c), c.found) << c.name;
    EXPECT_EQ(findItemByFirstCharacter({}, -1, 'A'), -1);
}

TEST(ComboBoxSupportTest, WheelCountsWholeNotchesAndKeepsTheRest)
{
    struct Case {
        int rotation;
        int notches;
        int remainder;
    };
    int remainder = 0;
    // The remainder passes from case to case, so their order matters. 60 + 60 fills one notch of
    // 120; -130 gives one notch down and leaves -10, which together with -110 makes the next.
    const Case cases[] = {{60, 0, 60}, {60, 1, 0}, {-240, -2, 0}, {-130, -1, -10}, {-110, -1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(accumulateWheel(remainder, c.rotation, 120), c.notches) << c.rotation;
        EXPECT_EQ(remainder, c.remainder) << c.rotation;
    }
    EXPECT_EQ(accumulateWheel(remainder, 500, 0), 0) << "no delta, no step";
}

TEST(ComboBoxSupportTest, TypeAheadTakesPrintableCodesWithoutCommandModifiers)
{
    const auto key = [](int code, bool control = false, bool alt = false) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.m_controlDown = control;
        event.m_altDown = alt;
        return isTypeAheadKey(event);
    };
    EXPECT_TRUE(key('A'));
    EXPECT_TRUE(key('7'));
    EXPECT_TRUE(key(' '));
    // 0xC4 is a printable Latin-1 letter, while 0x85 below lies in the range of control codes.
    EXPECT_TRUE(key(0xC4));
    EXPECT_FALSE(key('A', true));
    EXPECT_FALSE(key('A', false, true));
    EXPECT_FALSE(key(WXK_RETURN));
    EXPECT_FALSE(key(WXK_DELETE));
    EXPECT_FALSE(key(0x85));
    EXPECT_FALSE(key(WXK_DOWN));
}

} // namespace
