#pragma once
// Typing into controls that the toolkit draws itself (rich text, code
// editor). wxGTK looks up the frame's accelerators right after the char hook,
// before the key-down and character events, so a letter or Delete that is
// also a shortcut never reaches such a control. Its char hook hands the key
// over at once instead.

#include <wx/event.h>

namespace zarn::gui::wx {

// The character a key press (key-down or char hook) types, from the key as
// pressed (layout and Shift applied); 0 when it types none or cannot be told
// from the event.
char32_t typedCharacter(const wxKeyEvent& keyPress);

// Sends the key press to the window as its key-down event and, when that is
// not handled and the key types a character, as the character event. The
// caller then treats the press as handled, so no accelerator sees it.
void deliverKeyPress(wxWindow& window, const wxKeyEvent& keyPress);

} // namespace zarn::gui::wx
