#include "zarn/gui/wx/popup/ToolkitTipsDeclined.h"

#include <gtk/gtk.h>

namespace zarn::gui::wx {

namespace {

// The holders that live: GTK's questions are declined while any does.
int gHolders = 0;

GQuark declinerQuark()
{
    static const GQuark quark = g_quark_from_static_string("zarn-declines-toolkit-tips");
    return quark;
}

gboolean declineToolkitTip(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, gpointer)
{
    // Stopped here, the widget's own answer (its tip text) is never given
    // and GTK shows nothing; the parents it asks next decline the same way.
    if (gHolders > 0)
        g_signal_stop_emission_by_name(widget, "query-tooltip");
    return FALSE;
}

void declineToolkitTips(GtkWidget* widget)
{
    if (g_object_get_qdata(G_OBJECT(widget), declinerQuark()) != nullptr)
        return;
    g_object_set_qdata(G_OBJECT(widget), declinerQuark(), GINT_TO_POINTER(1));
    g_signal_connect(widget, "query-tooltip", G_CALLBACK(declineToolkitTip), nullptr);
}

void declineToolkitTipsBelow(GtkWidget* widget, gpointer)
{
    declineToolkitTips(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), &declineToolkitTipsBelow, nullptr);
}

// GTK asks only widgets on the screen, which were all realized first.
gboolean onWidgetRealized(GSignalInvocationHint*, guint, const GValue* params, gpointer)
{
    if (gpointer object = g_value_get_object(&params[0]); object != nullptr && GTK_IS_WIDGET(object))
        declineToolkitTips(GTK_WIDGET(object));
    return TRUE;
}

} // namespace

ToolkitTipsDeclined::ToolkitTipsDeclined()
{
    ++gHolders;
    static const bool hooked = [] {
        // The class must exist before its signals can be looked up.
        g_type_class_ref(GTK_TYPE_WIDGET);
        g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, &onWidgetRealized, nullptr,
                                   nullptr);
        return true;
    }();
    (void)hooked;
    // Widgets realized before this one was made.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next)
        declineToolkitTipsBelow(GTK_WIDGET(item->data), nullptr);
    g_list_free(windows);
}

ToolkitTipsDeclined::~ToolkitTipsDeclined()
{
    --gHolders;
}

} // namespace zarn::gui::wx
