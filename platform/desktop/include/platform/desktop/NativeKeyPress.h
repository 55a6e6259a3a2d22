#pragma once
// The key press GTK is dispatching right now, handed straight to a native
// text widget. wxGTK consults the frame's accelerators between a window's
// char hook and the widget's own key handling, so a text field that must
// keep its typing keys gives them to the widget from its char hook.

namespace zarn {

// True while a key press from the window system is being dispatched (not for
// an event made up by the program).
bool hasNativeKeyPress();

// Gives the key press being dispatched to the focused widget when that is
// widget (a GtkWidget*) or inside it, through the widget's own key handling
// (input method and editing included) and none of the handlers connected to
// it. True when the widget took the key.
bool passNativeKeyPress(void* widget);

} // namespace zarn
