// Compiled alone: Xlib's macros (None, Status, Bool) must not reach other tests.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "zarn/testing/UiWait.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace designtest {

// wxUIActionSimulator has no wheel: X buttons 4 and 5 are one notch up and down.
void wheelAt(wxWindow& window, const wxPoint& at, int notchesUp, bool control)
{
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, window.ClientToScreen(at)));
    // A second connection to the X server, separate from GTK's, so it must be closed here.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
    // Control goes down before the first notch and up after the last, so the whole turn carries
    // the modifier.
    if (control)
        XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
    const unsigned button = notchesUp > 0 ? 4 : 5;
    // Each notch is a press and release pair: -3 clicks button 5 three times, 0 clicks nothing.
    for (int i = 0; i < std::abs(notchesUp); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    if (control)
        XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    zarn::test::drainEvents();
}

void giveKeyboardTo(wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    GdkWindow* shown = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    // An unrealized widget has no GdkWindow, and under Wayland the X11 macros below would not
    // apply.
    ASSERT_TRUE(shown != nullptr && GDK_IS_X11_WINDOW(shown)) << "the window is on an X display";
    Display* display = GDK_WINDOW_XDISPLAY(shown);
    XSetInputFocus(display, GDK_WINDOW_XID(shown), RevertToParent, CurrentTime);
    // Waits until the server has handled the focus request, so its events can be drained next;
    // False keeps events already queued for GTK.
    XSync(display, False);
    zarn::test::drainEvents();
}

} // namespace designtest
