#include "zarn/gui/wx/support/ProgressBar.h"

#include <gtk/gtk.h>

namespace zarn::gui::wx {

namespace {

// The stock themes draw every bar alike; the states get their own colours once per screen.
void installStateColours(GtkWidget* widget)
{
    static bool installed = false;
    if (installed || widget == nullptr)
        return;
    GdkScreen* screen = gtk_widget_get_screen(widget);
    if (screen == nullptr)
        return;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css,
                                    "progressbar.error progress { background-color: #c01c28; border-color: #a51d2d; }\n"
                                    "progressbar.paused progress { background-color: #e5a50a; border-color: #c88800; }\n",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    installed = true;
}

} // namespace

ProgressBar::ProgressBar(wxWindow* parent, wxWindowID id, int range)
    : wxGauge(parent, id, range, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL, wxDefaultValidator, "gauge")
{
}

const char* ProgressBar::styleClassOf(int state) noexcept
{
    switch (state) {
    case error:
        return "error";
    case paused:
        return "paused";
    default:
        return "";
    }
}

void ProgressBar::setState(int state)
{
    if (state == state_)
        return;
    state_ = state;
    ++sends_;
    GtkWidget* widget = GetHandle();
    if (widget == nullptr)
        return;
    installStateColours(widget);
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    gtk_style_context_remove_class(style, "error");
    gtk_style_context_remove_class(style, "paused");
    if (const char* name = styleClassOf(state); *name != '\0')
        gtk_style_context_add_class(style, name);
    Refresh();
}

bool ProgressBar::widgetHasStyleClass(const char* name) const
{
    GtkWidget* widget = const_cast<ProgressBar*>(this)->GetHandle();
    return widget != nullptr && gtk_style_context_has_class(gtk_widget_get_style_context(widget), name);
}

} // namespace zarn::gui::wx
