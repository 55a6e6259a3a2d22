/*
 * Passes the native GTK key press now being dispatched to the focused widget, provided that widget
 * is the given window or sits inside it. Both entry points look at GTK's current event, so outside
 * a key press they return false.
 */
#include "zarn/gui/wx/core/NativeKeyPress.h"

#include <memory>

#include <wx/window.h>

#include <gtk/gtk.h>

namespace zarn::gui::wx {

namespace {

struct EventFree {
    void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using EventPtr = std::unique_ptr<GdkEvent, EventFree>;

EventPtr currentKeyPress()
{
    // GTK returns a copy that the caller must free, or null when nothing is being dispatched. Key
    // releases are dropped as well.
    EventPtr event(gtk_get_current_event());
    if (event != nullptr && event->type != GDK_KEY_PRESS)
        event.reset();
    return event;
}

} // namespace

bool nativeKeyPressPending()
{
    return currentKeyPress() != nullptr;
}

bool handNativeKeyPressTo(wxWindow& window)
{
    auto* const target = static_cast<GtkWidget*>(static_cast<void*>(window.GetHandle()));
    if (target == nullptr || !GTK_IS_WIDGET(target))
        return false;
    const EventPtr event = currentKeyPress();
    if (event == nullptr)
        return false;
    GtkWidget* const top = gtk_widget_get_toplevel(target);
    GtkWidget* const focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
    // A focus elsewhere in the same top-level window must not receive this window's key.
    if (focus == nullptr || (focus != target && !gtk_widget_is_ancestor(focus, target)))
        return false;
    // The class handler is what GTK runs after the connected handlers: the
    // toolkit's handler on this widget has had its turn already.
    GtkWidgetClass* const type = GTK_WIDGET_GET_CLASS(focus);
    return type->key_press_event != nullptr && type->key_press_event(focus, &event->key) != FALSE;
}

} // namespace zarn::gui::wx
