#include <gtest/gtest.h>

#include <vector>

#include <wx/event.h>

#include "zarn/gui/wx/support/KeyCaptureSet.h"
#include "zarn/gui/wx/support/KeyShortcutFilter.h"

using namespace zarn::gui::wx;

namespace {

constexpr int kAlt = KeyCombination::kAlt;
constexpr int kCtrl = KeyCombination::kControl;
constexpr int kShift = KeyCombination::kShift;

wxKeyEvent keyEvent(int keyCode, int character, int modifiers, wxEventType type = wxEVT_KEY_DOWN)
{
    wxKeyEvent event(type);
    event.m_keyCode = keyCode;
    event.m_uniChar = static_cast<wxChar>(character);
    event.SetAltDown((modifiers & kAlt) != 0);
    event.SetControlDown((modifiers & kCtrl) != 0);
    event.SetRawControlDown((modifiers & kCtrl) != 0);
    event.SetShiftDown((modifiers & kShift) != 0);
    return event;
}

} // namespace

TEST(KeyCaptureSetTest, TextKeysAndCapturedCombinationsAreWanted)
{
    const KeyCaptureSet viewportSet{{WXK_ESCAPE, 0}};
    const KeyCaptureSet withExtras{{WXK_ESCAPE, 0}, {'A', kCtrl}, {WXK_HOME, kShift}};
    const struct {
        const char* what;
        int keyCode, character, modifiers;
        bool viewport, extras;
    } cases[] = {
        {"letter", 'A', 'a', 0, true, true},
        {"shifted letter types text", 'A', 'A', kShift, true, true},
        {"control letter only when captured", 'A', 1, kCtrl, false, true},
        {"alt letter never types", 'A', 'a', kAlt, false, false},
        {"space", WXK_SPACE, ' ', 0, true, true},
        {"non-ASCII letter", 0xE9, 0xE9, 0, true, true},
        {"digit", '5', '5', 0, true, true},
        {"escape is captured", WXK_ESCAPE, 27, 0, true, true},
        {"shift escape is not", WXK_ESCAPE, 27, kShift, false, false},
        {"home", WXK_HOME, WXK_NONE, 0, true, true},
        {"shift home only when captured", WXK_HOME, WXK_NONE, kShift, false, true},
        {"end", WXK_END, WXK_NONE, 0, true, true},
        {"insert", WXK_INSERT, WXK_NONE, 0, true, true},
        {"delete", WXK_DELETE, WXK_DELETE, 0, true, true},
        {"shift delete", WXK_DELETE, WXK_DELETE, kShift, false, false},
        {"tab", WXK_TAB, '\t', 0, false, false},
        {"return", WXK_RETURN, '\r', 0, false, false},
        {"arrow", WXK_DOWN, WXK_NONE, 0, false, false},
        {"function key", WXK_F5, WXK_NONE, 0, false, false},
        {"backspace is a control character", WXK_BACK, 8, 0, false, false},
    };
    for (const auto& c : cases) {
        const wxKeyEvent event = keyEvent(c.keyCode, c.character, c.modifiers);
        EXPECT_EQ(viewportSet.wantsKey(event), c.viewport) << c.what;
        EXPECT_EQ(withExtras.wantsKey(event), c.extras) << c.what;
        wxKeyEvent hook = keyEvent(c.keyCode, c.character, c.modifiers, wxEVT_CHAR_HOOK);
        EXPECT_EQ(viewportSet.wantsKey(hook), c.viewport) << c.what << " (char hook)";
    }
}

TEST(KeyCaptureSetTest, OnlyKeyPressesAreWanted)
{
    const KeyCaptureSet set{{WXK_ESCAPE, 0}};
    EXPECT_FALSE(set.wantsKey(keyEvent(WXK_ESCAPE, 27, 0, wxEVT_KEY_UP)));
    EXPECT_FALSE(set.wantsKey(keyEvent('A', 'a', 0, wxEVT_CHAR)));
}

TEST(KeyCaptureSetTest, CombinationsOrderByModifiersThenKey)
{
    const KeyCaptureSet set{{'Z', 0}, {'A', kShift}, {'B', kCtrl}, {'A', 0}, {'A', 0}};
    const std::vector<KeyCombination> order(set.combinations().begin(), set.combinations().end());
    const std::vector<KeyCombination> expected{{'A', 0}, {'Z', 0}, {'B', kCtrl}, {'A', kShift}};
    EXPECT_EQ(order, expected);
}

TEST(KeyCaptureSetTest, CombinationReadsTheModifiers)
{
    EXPECT_EQ(keyCombination(keyEvent('Q', 'q', kAlt | kShift)), (KeyCombination{'Q', kAlt | kShift}));
    EXPECT_EQ(keyCombination(keyEvent('Q', 17, kCtrl)), (KeyCombination{'Q', kCtrl}));
}

TEST(KeyShortcutFilterTest, TextKeysAreThoseATextControlHandles)
{
    const struct {
        const char* what;
        int keyCode, character, modifiers;
        bool text;
    } cases[] = {
        {"Shift+A", 'A', 'A', kShift, true},
        {"A", 'A', 'a', 0, true},
        {"Ctrl+A", 'A', 1, kCtrl, false},
        {"Alt+A", 'A', 'a', kAlt, false},
        {"Alt+Delete", WXK_DELETE, WXK_DELETE, kAlt, false},
        {"Delete", WXK_DELETE, WXK_DELETE, 0, true},
        {"Shift+Delete", WXK_DELETE, WXK_DELETE, kShift, false},
        {"Home", WXK_HOME, WXK_NONE, 0, true},
        {"End", WXK_END, WXK_NONE, 0, true},
        {"Insert", WXK_INSERT, WXK_NONE, 0, true},
        {"keypad Delete", WXK_NUMPAD_DELETE, WXK_NONE, 0, true},
        {"Return", WXK_RETURN, '\r', 0, false},
        {"Shift+Return", WXK_RETURN, '\r', kShift, false},
        {"Tab", WXK_TAB, '\t', 0, false},
        {"Left", WXK_LEFT, WXK_NONE, 0, false},
        {"Down", WXK_DOWN, WXK_NONE, 0, false},
        {"Ctrl+Home", WXK_HOME, WXK_NONE, kCtrl, false},
        {"space", WXK_SPACE, ' ', 0, true},
        {"non-ASCII letter", 0xE9, 0xE9, 0, true},
        {"F5 types nothing", WXK_F5, WXK_NONE, 0, false},
        {"Backspace is a control character", WXK_BACK, 8, 0, false},
        {"a C1 control character", 0x85, 0x85, 0, false},
    };
    for (const auto& c : cases) {
        const wxKeyEvent event = keyEvent(c.keyCode, c.character, c.modifiers);
        EXPECT_EQ(KeyShortcutFilter::isTextKey(event, keyCombination(event)), c.text) << c.what;
    }
}
