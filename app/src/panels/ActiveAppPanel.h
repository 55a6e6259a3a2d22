#pragma once
// The panel the user works in: the one that holds the keyboard focus, else
// the main window's current tab page. Commands, queries and the properties
// panel go to it.

#include <functional>

class wxWindow;

namespace vantic::panels {

class AppPanel;

// How the main window tells its current tab page; none until it is set.
using CurrentTabPageLookup = std::function<wxWindow*()>;
void setCurrentTabPageLookup(CurrentTabPageLookup lookup);

// The nearest AppPanel at or above the focused window (the page it shows,
// for a host of pages such as the configure tab with the keyboard in its page
// strip); else the current tab page when that page is an AppPanel; else null.
AppPanel* getActiveAppPanel();

} // namespace vantic::panels
