#include "zarn/gui/wx/popup/ToolkitTipsDeclined.h"

#include <algorithm>
#include <vector>

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace zarn::gui::wx {

namespace {

// The holders that live, by where they decline: GTK's questions are
// declined while any does.
int gEverywhere = 0;
int gProgramTips = 0;

GQuark declinerQuark()
{
    static const GQuark quark = g_quark_from_static_string("zarn-declines-toolkit-tips");
    return quark;
}

bool programShowsTipFor(GtkWidget* widget)
{
    return ToolkitTipsDeclined::tipWindowFor(ToolkitTipsDeclined::windowOf(widget)) != nullptr;
}

gboolean declineToolkitTip(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, gpointer)
{
    // Stopped here, the widget's own answer (its tip text) is never given
    // and GTK shows nothing; the parents it asks next decline the same way.
    if (gEverywhere > 0 || (gProgramTips > 0 && programShowsTipFor(widget)))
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

ToolkitTipsDeclined::ToolkitTipsDeclined(Where where) : where_(where)
{
    ++(where_ == Where::Everywhere ? gEverywhere : gProgramTips);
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
    --(where_ == Where::Everywhere ? gEverywhere : gProgramTips);
}

wxWindow* ToolkitTipsDeclined::windowOf(GtkWidget* widget)
{
    // The widget and its containers, up to its GTK window.
    std::vector<GtkWidget*> chain;
    for (GtkWidget* w = widget; w != nullptr; w = gtk_widget_get_parent(w))
        chain.push_back(w);
    if (chain.empty())
        return nullptr;
    const auto depthOf = [&chain](const wxWindow* window) {
        return size_t(std::find(chain.begin(), chain.end(), window->GetHandle()) - chain.begin());
    };
    // A window's widget holds the widgets of its children, so only the
    // children of a window on the chain can be nearer; the top-level windows
    // among the others stand on their own.
    const auto search = [&](bool everyWindow) {
        wxWindow* owner = nullptr;
        size_t nearest = chain.size();
        std::vector<wxWindow*> pending(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        while (!pending.empty()) {
            wxWindow* window = pending.back();
            pending.pop_back();
            const size_t depth = depthOf(window);
            if (depth < nearest) {
                owner = window;
                nearest = depth;
            }
            for (wxWindow* child : window->GetChildren())
                if (everyWindow || depth < chain.size())
                    pending.push_back(child);
        }
        return owner;
    };
    // A pop-up window is no top-level window of the toolkit's list: it is
    // found among the children of the window that opened it.
    wxWindow* owner = search(false);
    return owner != nullptr ? owner : search(true);
}

wxWindow* ToolkitTipsDeclined::tipWindowFor(wxWindow* window)
{
    for (wxWindow* w = window; w != nullptr; w = w->GetParent()) {
        if (!w->GetToolTipText().empty())
            return w;
        if (w->IsTopLevel())
            return nullptr;
    }
    return nullptr;
}

} // namespace zarn::gui::wx
