/*
 * Checks that typedCharacter gives the character a key press types, or 0 when it types none. The
 * table test feeds X key symbols through the raw code and is built for GTK alone, while the key-up
 * test is built everywhere.
 */
#include <gtest/gtest.h>

#include <wx/event.h>

#include "zarn/gui/wx/support/TypedCharacter.h"

namespace {

using zarn::gui::wx::typedCharacter;

#if defined(__WXGTK__)
TEST(TypedCharacterTest, KeySymbolsGiveTheCharacterAsTyped)
{
    struct Case {
        unsigned keySym;
        char32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {0x71, U'q', "lower-case letter"},
        {0x51, U'Q', "shifted letter"},
        {0x20, U' ', "space"},
        {0xE9, U'\u00E9', "Latin-1 letter"},
        {0x10003B1, U'\u03B1', "Unicode key symbol"},
        {0xFFB5, U'5', "keypad digit"},
        {0xFFAB, U'+', "keypad plus"},
        {0xFFAF, U'/', "keypad divide"},
        {0xFF0D, 0, "Return"},
        {0xFF08, 0, "BackSpace"},
        {0xFE51, 0, "dead acute"},
        {0xFF95, 0, "keypad Home"},
        {0x100007F, 0, "control character as a Unicode symbol"},
    };
    for (const Case& c : cases) {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        // A symbol of 0x1000000 plus a code point names that Unicode character: 0x10003B1 is
        // U+03B1, while 0x100007F is U+007F, a control character, and gives 0.
        press.m_rawCode = c.keySym;
        EXPECT_EQ(typedCharacter(press), c.expected) << c.what;
        press.SetEventType(wxEVT_KEY_DOWN);
        EXPECT_EQ(typedCharacter(press), c.expected) << c.what << " (key down)";
    }
}
#endif

TEST(TypedCharacterTest, OnlyKeyPressesType)
{
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_rawCode = 0x71;
    // Both codes are filled in for q, so the 0 comes from the event type and not from an empty
    // event.
    up.m_uniChar = 'q';
    EXPECT_EQ(typedCharacter(up), 0u);
}

} // namespace
