#include "zarn/gui/wx/support/KeyShortcutFilter.h"

#include <wx/event.h>

namespace zarn::gui::wx {

bool KeyShortcutFilter::isTextKey(const wxKeyEvent& event, const KeyCombination& key)
{
    if ((key.modifiers & KeyCombination::kAlt) != 0)
        return false;
    switch (key.keyCode) {
    case WXK_HOME:
    case WXK_END:
    case WXK_INSERT:
    case WXK_DELETE:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
    case WXK_NUMPAD_INSERT:
    case WXK_NUMPAD_DELETE:
        return key.modifiers == 0;
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
        return false;
    default:
        break;
    }
    if ((key.modifiers & KeyCombination::kControl) != 0)
        return false;
    // The layout's character for the key as pressed (Shift included), which
    // the toolkit's key event already carries. Printable: not a C0 or C1
    // control character (the locale is not asked).
    const auto character = static_cast<unsigned>(event.GetUnicodeKey());
    return character != WXK_NONE && character >= 0x20 && character != 0x7F && (character < 0x80 || character >= 0xA0);
}

} // namespace zarn::gui::wx
