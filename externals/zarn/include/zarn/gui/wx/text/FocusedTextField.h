#pragma once
// The text field that has the keyboard focus, as a window's edit commands see
// it: while one has it, cut, copy, paste, delete, select-all, undo and redo
// work on its text, and each is available as the field allows, instead of
// going to the page around it.

class wxTextEntryBase;

namespace zarn::gui::wx {

// The focused window when it takes typed text (a text control, the text of a
// combo box, a code editor); null otherwise. A combo box without its own text
// is none.
wxTextEntryBase* focusedTextField();

enum class TextFieldCommand { Cut, Copy, Paste, Delete, SelectAll, Undo, Redo };

// Whether the command would do something in the field now: cut and copy need
// a selection, cut, paste and delete an editable field, paste text on the
// clipboard, delete a selection, undo and redo a step of the field's own.
bool canRunTextFieldCommand(const wxTextEntryBase& field, TextFieldCommand command);
// Runs the command on the field when it can; false when it could not (a
// delete without a selection leaves the key to the field).
bool runTextFieldCommand(wxTextEntryBase& field, TextFieldCommand command);

// Whether the field holds typing of the user's that is not yet stored, or
// steps of it to undo or redo: undo and redo are then the field's alone. A
// field that cannot tell is taken to hold some.
bool textFieldHoldsTyping(const wxTextEntryBase& field);

} // namespace zarn::gui::wx
