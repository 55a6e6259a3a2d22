#pragma once
// Steps shared by the combo boxes: type-ahead by first character, the wheel's
// notch count and moving the focus on from a control.

#include <vector>

#include <wx/defs.h>

#include <wx/arrstr.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/text/TextMatch.h"

class wxComboCtrl;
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

// The selection step moves to: clamped to the items, -1 without items.
int steppedSelection(int current, int step, int count);

wxArrayString toWxArray(const std::vector<String>& texts);

// The state a combo's face is painted in: wxCONTROL_CURRENT with the pointer
// over it, wxCONTROL_PRESSED while its list is open, wxCONTROL_FOCUSED while
// it or a part of it has the keyboard.
unsigned comboStateFlags(const wxWindow& combo, bool popupShown);

// In the dark theme gives a generic combo and its text field the window
// colours (the face is then the dark painter's) and answers true; in the
// light theme changes nothing and answers false.
bool applyDarkComboColours(wxComboCtrl& combo);

// GTK keeps an entry's selection, drawn highlighted, after the focus has
// moved on, so the combo's field would look focused beside the one that
// is: the selection is given up when the field loses the keyboard.
void dropSelectionOnFocusLoss(wxComboCtrl& combo);

// Enter where a text field ends editing: activated when someone listens,
// otherwise the focus moves on.
void activateOrMoveOn(const Signal0& activated, wxWindow& window);

// Emits indexChanged, textChanged and selected, in that order; a slot that
// destroys the combo ends the sequence.
template <typename Combo>
void emitSelectionSignals(Combo& combo, int index)
{
    GuardedPtr<Combo> alive(&combo);
    combo.indexChanged().emit(index);
    if (!alive)
        return;
    combo.textChanged().emit(combo.text());
    if (!alive)
        return;
    combo.selected().emit(combo.text(), combo.clientObject(combo.selection()));
}

// Moves the focus to the next (or previous) control that takes the
// keyboard, as Tab from window would: in the parent, then past it.
void navigateFrom(wxWindow& window, bool forward);

} // namespace zarn::gui::wx
