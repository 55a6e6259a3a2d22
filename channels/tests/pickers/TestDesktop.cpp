// Compiled alone: Xlib's macros (None, Status, Bool) must not reach the tests.
#include "TestDesktop.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

namespace channeltest {

namespace {

Display* testDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

} // namespace

bool focusFollowsPointer()
{
    Display* x = testDisplay();
    if (x == nullptr)
        return false;
    XSetInputFocus(x, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    return true;
}

} // namespace channeltest
