#pragma once
// The window system's key press that is being dispatched, for text fields
// that hand typing keys straight to their native widget (wxGTK asks the
// frame's accelerators between a window's char hook and the widget).

class wxWindow;

namespace zarn::gui::wx {

// True while a key press from the window system is being dispatched.
bool nativeKeyPressPending();

// Gives that key press to the focused native widget when it is window's own
// or inside it, through the widget's own key handling; true when taken.
bool handNativeKeyPressTo(wxWindow& window);

} // namespace zarn::gui::wx
