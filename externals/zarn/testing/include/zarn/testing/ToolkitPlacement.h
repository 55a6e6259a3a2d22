#pragma once
// Where the toolkit itself has a window. wxGTK takes a window's new size and
// place at once, but GTK lays its widget out in a later pass of its own;
// until then the pointer's events at the new place go to whatever the
// toolkit still has there, and a test that clicks the window by where the
// program put it clicks the window behind.

#include <chrono>

#include <wx/gdicmn.h>
#include <wx/window.h>

#include "zarn/testing/UiWait.h"

#if defined(__WXGTK__) && __has_include(<gtk/gtk.h>)
#include <gtk/gtk.h>
#define ZARN_TOOLKIT_PLACEMENT_GTK 1
#endif

namespace zarn::test {

#if defined(ZARN_TOOLKIT_PLACEMENT_GTK)
// The widget's rectangle on the screen as GTK last laid it out; empty while
// it is not mapped.
inline wxRect widgetOnScreen(GtkWidget* widget)
{
    if (widget == nullptr || !gtk_widget_get_mapped(widget))
        return {};
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* window = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    int x = 0, y = 0, originX = 0, originY = 0;
    if (window == nullptr || !gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y))
        return {};
    gdk_window_get_origin(window, &originX, &originY);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    return {originX + x, originY + y, allocation.width, allocation.height};
}
#endif

#if defined(ZARN_TOOLKIT_PLACEMENT_GTK)
// The rectangle a window manager's frame takes on the screen around the shown
// top-level window, title bar and all, once it has framed it (the frame is
// wider and taller than the window); empty before and without a manager.
inline wxRect frameOnScreen(const wxWindow& window)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    GdkWindow* gdk = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (gdk == nullptr || !gdk_window_is_viewable(gdk))
        return {};
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    const wxRect inner(x, y, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    const wxRect outer(frame.x, frame.y, frame.width, frame.height);
    return outer.Contains(inner) && outer != inner ? outer : wxRect();
}
#endif

// Whether the window is shown and the toolkit has laid it out where the
// program put it, so that the pointer's events there reach it. Wait for it
// before pointing at a window that was just made, moved or resized.
inline bool isLaidOut(const wxWindow& window)
{
    if (!window.IsShownOnScreen())
        return false;
#if defined(ZARN_TOOLKIT_PLACEMENT_GTK)
    return widgetOnScreen(static_cast<GtkWidget*>(window.GetHandle())) == window.GetScreenRect();
#else
    return true;
#endif
}

// Lets GTK run its next layout pass over the window's top-level window, so
// that the sizes and places the program gave its windows since, by a layout
// or a scroll, are where GTK shows them too. False if no pass ran within the
// limit; true at once where the window is not on the screen.
inline bool waitForToolkitLayout(const wxWindow& window, std::chrono::milliseconds limit = kUiWaitLimit)
{
#if defined(ZARN_TOOLKIT_PLACEMENT_GTK)
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    GdkFrameClock* clock = widget != nullptr ? gtk_widget_get_frame_clock(widget) : nullptr;
    if (clock == nullptr)
        return true;
    g_object_ref(clock);
    int frames = 0;
    const gulong handler =
        g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](int* count) { ++*count; }), &frames);
    gdk_frame_clock_request_phase(clock, static_cast<GdkFrameClockPhase>(GDK_FRAME_CLOCK_PHASE_LAYOUT |
                                                                        GDK_FRAME_CLOCK_PHASE_AFTER_PAINT));
    const bool ran = waitUntil([&] { return frames > 0; }, limit);
    g_signal_handler_disconnect(clock, handler);
    g_object_unref(clock);
    return ran;
#else
    (void)window;
    (void)limit;
    return true;
#endif
}

} // namespace zarn::test
