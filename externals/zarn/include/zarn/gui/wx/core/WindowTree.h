#pragma once
// Events that every window of a tree must see, such as a change of settings,
// and the keyboard order of a tree brought up to date.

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

// GTK keeps each window's Tab order as a list of the children that took the
// keyboard when it was last built, at idle time: a part enabled or shown
// later stays out of it, and Tab never reaches it. This has the lists of
// the tree below and including root, and of root's parents, built again at
// the next idle time.
void refreshKeyboardOrder(wxWindow& root);

} // namespace zarn::gui::wx
