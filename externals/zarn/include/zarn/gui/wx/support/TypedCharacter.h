#pragma once
// Typing into controls that the toolkit draws itself (rich text, code
// editor). wxGTK looks up the frame's accelerators right after the char hook,
// before the key-down and character events, so a letter or Delete that is
// also a shortcut never reaches such a control. Its char hook hands the key
// over at once instead.

#include <wx/event.h>

#include "zarn/gui/wx/support/KeyCaptureSet.h"

namespace zarn::gui::wx {

// The character a key press (key-down or char hook) types, from the key as
// pressed (layout and Shift applied); 0 when it types none or cannot be told
// from the event.
char32_t typedCharacter(const wxKeyEvent& keyPress);

// Sends the key press to the window as its key-down event and, when that is
// not handled and the key types a character, as the character event. The
// caller then treats the press as handled, so no accelerator sees it.
void deliverKeyPress(wxWindow& window, const wxKeyEvent& keyPress);

// The same for a native text field (a GTK entry or text view inside field):
// what the key-down and character events leave goes to the field's own
// widget. False when there is no window-system key press to hand on (an event
// made by the program); the caller then lets the event take its usual way.
bool typeIntoTextField(wxWindow& field, const wxKeyEvent& keyPress);

// For the char hook of a native text field: a key that textKeys wants goes
// to the field at once, so no shortcut of the frame takes it. True when the
// key was one of them (the hook is done with it).
bool keepTextKey(wxWindow& field, const KeyCaptureSet& textKeys, wxKeyEvent& charHook);

} // namespace zarn::gui::wx
