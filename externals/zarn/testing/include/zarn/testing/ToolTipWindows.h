#pragma once
// The tool tips on the screen, for tests that check that a control shows one
// tip: GTK's own tip windows and the program's (the top-level window named
// "ToolTip"), counted among the windows GTK has mapped; and GTK's questions
// for a tip, so that a test knows when GTK has had its chance to show one.

#include <algorithm>
#include <chrono>
#include <vector>

#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/testing/UiWait.h"

namespace zarn::test {

struct ShownToolTips {
    int toolkit = 0;
    int program = 0;
};

inline ShownToolTips shownToolTips()
{
    std::vector<GtkWidget*> programTips;
    for (wxWindow* top : wxTopLevelWindows)
        if (top->GetName() == wxS("ToolTip") && top->GetHandle() != nullptr)
            programTips.push_back(top->GetHandle());
    ShownToolTips shown;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (!gtk_widget_get_mapped(widget))
            continue;
        if (std::find(programTips.begin(), programTips.end(), widget) != programTips.end())
            ++shown.program;
        else if (gtk_window_get_type_hint(GTK_WINDOW(widget)) == GDK_WINDOW_TYPE_HINT_TOOLTIP ||
                 g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkTooltipWindow") == 0)
            ++shown.toolkit;
    }
    g_list_free(windows);
    return shown;
}

// Counts GTK's "query-tooltip" emissions while it lives. GTK asks the widgets
// under the pointer at each move (and when a tip text changes there), starts
// its hover time (500 ms, fixed in GTK 3) again, and asks once more when that
// runs out, showing its tip when the widget gives one.
class ToolkitTipQueries {
public:
    ToolkitTipQueries()
    {
        // The class must exist before its signals can be looked up; it stays.
        g_type_class_ref(GTK_TYPE_WIDGET);
        signal_ = g_signal_lookup("query-tooltip", GTK_TYPE_WIDGET);
        hook_ = g_signal_add_emission_hook(signal_, 0, &ToolkitTipQueries::onQuery, this, nullptr);
    }
    ~ToolkitTipQueries() { g_signal_remove_emission_hook(signal_, hook_); }
    ToolkitTipQueries(const ToolkitTipQueries&) = delete;
    ToolkitTipQueries& operator=(const ToolkitTipQueries&) = delete;

    int count() const noexcept { return count_; }
    // GTK has asked since the count was `before`, and then not again for
    // longer than its hover time: the question that ends it has been asked,
    // and a tip GTK was given stands on the screen.
    bool settledSince(int before) const
    {
        return count_ > before && std::chrono::steady_clock::now() - last_ > kHoverTime + kHoverTime / 5;
    }

private:
    static constexpr std::chrono::milliseconds kHoverTime{500};

    static gboolean onQuery(GSignalInvocationHint*, guint, const GValue*, gpointer data)
    {
        auto* self = static_cast<ToolkitTipQueries*>(data);
        ++self->count_;
        self->last_ = std::chrono::steady_clock::now();
        return TRUE;
    }

    guint signal_ = 0;
    gulong hook_ = 0;
    int count_ = 0;
    std::chrono::steady_clock::time_point last_;
};

// The program's tip service running while it lives, as the program runs it;
// the pointer is parked at its end while a window is still shown, so that no
// tip stays for the next test.
class RunningToolTips {
public:
    RunningToolTips() { gui::wx::ToolTipService::instance().start(); }
    ~RunningToolTips()
    {
        // GTK's simulated pointer asks a shown window for its scale.
        if (std::any_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                        [](const wxWindow* top) { return top->IsShown(); }))
            parkPointer();
        gui::wx::ToolTipService::instance().stop();
    }
    RunningToolTips(const RunningToolTips&) = delete;
    RunningToolTips& operator=(const RunningToolTips&) = delete;

    // The program's tip on the screen; null while none shows.
    static const gui::wx::ToolTip* shown()
    {
        const gui::wx::ToolTip* tip = gui::wx::ToolTipService::instance().toolTip();
        return tip != nullptr && tip->isTipShown() ? tip : nullptr;
    }
};

} // namespace zarn::test
