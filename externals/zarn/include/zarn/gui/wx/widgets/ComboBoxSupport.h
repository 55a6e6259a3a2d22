#pragma once
// Steps shared by the combo boxes: type-ahead by first character, the wheel's
// notch count and moving the focus on from a control.

#include <vector>

#include <wx/defs.h>

#include "zarn/base/String.h"
#include "zarn/text/TextMatch.h"

class wxKeyEvent;
class wxWindow;

namespace zarn::gui::wx {

// The first item after current that starts with c, then from the first item
// up to current; failing that the item closest to the text c; -1 without items.
int findItemByFirstCharacter(const std::vector<String>& items, int current, wxChar32 c);

// A key code 0..255 that prints, without Control or Alt (those are commands).
bool isTypeAheadKey(const wxKeyEvent& event);

// Adds a wheel turn to remainder; returns the whole notches (positive away
// from the user) and keeps the rest.
int accumulateWheel(int& remainder, int rotation, int delta);

// Moves the focus to the next (or previous) sibling that takes the
// keyboard, wrapping, as Tab from window would.
void navigateFrom(wxWindow& window, bool forward);

} // namespace zarn::gui::wx
