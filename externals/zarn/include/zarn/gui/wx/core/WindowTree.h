#pragma once
// Events that every window of a tree must see, such as a change of settings.

class wxEvent;
class wxWindow;

namespace zarn::gui::wx {

// Delivers the event to every window of the tree below and including root,
// depth first: each child's tree before the child, the children in the
// order of their parent's list, root last; every window through its own
// event handler, with the propagation level set to none so that the event
// never climbs to the parents by itself. Windows destroyed by a handler
// meanwhile are passed over; windows made meanwhile are not visited.
void broadcast(wxWindow* root, wxEvent& event);

} // namespace zarn::gui::wx
