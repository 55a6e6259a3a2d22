#include "zarn/gui/wx/support/KeyCaptureSet.h"

#include "zarn/gui/wx/support/KeyShortcutFilter.h"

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

bool KeyCaptureSet::wantsKey(const wxKeyEvent& event) const
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_CHAR_HOOK)
        return false;
    const KeyCombination combination = keyCombination(event);
    return KeyShortcutFilter::isTextKey(event, combination) || contains(combination);
}

} // namespace zarn::gui::wx
