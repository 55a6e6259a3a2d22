#pragma once
// Destroys a window on a later pass of the GUI thread's event loop, for windows
// asked to disappear from inside one of their own event handlers (cell
// editors, pop-ups). A window that is gone by then is left alone.

class wxWindow;

namespace zarn::gui::wx {

// GUI thread only. Nothing for a null window; returns at once.
void destroyLater(::wxWindow* window);

// The hidden child destroyLater plants in the window: wxWidgets destroys it
// with its parent, so its guarded part tells the posted message the window
// died. Windows that cannot hold children (native controls) get none; the
// message then relies on its weak reference alone.
inline constexpr int kDestroyLaterBodyId = 5999;

} // namespace zarn::gui::wx
