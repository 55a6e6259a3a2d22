#pragma once
// Events that every window of a tree must see, such as a change of settings.

class wxEvent;
class wxWindow;

namespace zarn::gui::wx {

// Sends the event depth first through the window's tree: each child's tree
// before the child, every window through its own event handler, the window
// itself last. Windows destroyed by a handler meanwhile are passed over;
// windows made meanwhile are not visited.
void sendToWindowTree(wxWindow* window, wxEvent& event);

} // namespace zarn::gui::wx
