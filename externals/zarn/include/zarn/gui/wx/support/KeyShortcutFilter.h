#pragma once
// Which key presses a text control handles itself. Text edits, the tag list
// and combo boxes keep those; every other key is left to the program's
// action shortcuts.

#include "zarn/gui/wx/support/KeyCaptureSet.h"

class wxKeyEvent;

namespace zarn::gui::wx {

class KeyShortcutFilter {
public:
    // False with Alt; true for Home, End, Insert and Delete without
    // modifiers; false for Tab, Return, the arrows and anything with Control;
    // otherwise true when the key types exactly one printable character.
    static bool isTextKey(const wxKeyEvent& event, const KeyCombination& key);
};

} // namespace zarn::gui::wx
