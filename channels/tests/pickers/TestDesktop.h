#pragma once
// The desktops a person types on, for window tests that type at a person's
// speed: one without a window manager, where the keyboard follows the
// pointer (the display's focus left to the pointer, as a display starts),
// and one with a window manager, which gives the keyboard to the window it
// activates and none to a pop-up.

#include <ostream>

#include "zarn/testing/TestDisplay.h"

namespace channeltest {

enum class Desktop { NoWindowManager, WindowManager };

inline void PrintTo(Desktop desktop, std::ostream* out)
{
    *out << (desktop == Desktop::WindowManager ? "WindowManager" : "NoWindowManager");
}

// The window manager the typing tests start: evilwm.
using WindowManager = zarn::test::WindowManager;

// Hands the display's keyboard to the pointer; false without an X display.
bool focusFollowsPointer();

} // namespace channeltest
