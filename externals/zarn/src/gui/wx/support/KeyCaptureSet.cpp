#include "zarn/gui/wx/support/KeyCaptureSet.h"

#include <wx/event.h>

namespace zarn::gui::wx {

KeyCombination keyCombination(const wxKeyEvent& event)
{
    int modifiers = 0;
    if (event.AltDown())
        modifiers |= KeyCombination::kAlt;
    if (event.RawControlDown())
        modifiers |= KeyCombination::kControl;
    if (event.ShiftDown())
        modifiers |= KeyCombination::kShift;
    return {event.GetKeyCode(), modifiers};
}

bool isTextKey(const KeyCombination& combination, const wxKeyEvent& event)
{
    if ((combination.modifiers & KeyCombination::kAlt) != 0)
        return false;
    switch (combination.keyCode) {
    case WXK_HOME:
    case WXK_END:
    case WXK_INSERT:
    case WXK_DELETE:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
    case WXK_NUMPAD_INSERT:
    case WXK_NUMPAD_DELETE:
        return combination.modifiers == 0;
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
    if ((combination.modifiers & KeyCombination::kControl) != 0)
        return false;
    // The layout's character for the key as pressed (Shift included).
    // Printable: not a C0 or C1 control character (the locale is not asked).
    const auto character = static_cast<unsigned>(event.GetUnicodeKey());
    return character != WXK_NONE && character >= 0x20 && character != 0x7F && (character < 0x80 || character >= 0xA0);
}

bool KeyCaptureSet::wantsKey(const wxKeyEvent& event) const
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_CHAR_HOOK)
        return false;
    const KeyCombination combination = keyCombination(event);
    return isTextKey(combination, event) || contains(combination);
}

} // namespace zarn::gui::wx
