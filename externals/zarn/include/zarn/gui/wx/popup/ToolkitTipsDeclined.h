#pragma once
// zarn::gui::wx::ToolkitTipsDeclined: while one lives, widgets decline GTK's
// question for a tip, so GTK shows none of its own there. GTK 3 ignores the
// toolkit-wide switch that wxToolTip::Enable sets. The running ToolTipService
// holds one for the program's windows with a tip text, where it shows its own
// tip: GTK's own widgets (its file chooser) keep theirs. A program that must
// show no tip at all holds one for every widget.

class wxWindow;
typedef struct _GtkWidget GtkWidget;

namespace zarn::gui::wx {

class ToolkitTipsDeclined {
public:
    enum class Where {
        // The widgets of windows that have a tip text, or lie in one that has.
        ProgramTips,
        Everywhere,
    };

    explicit ToolkitTipsDeclined(Where where = Where::Everywhere);
    ~ToolkitTipsDeclined();
    ToolkitTipsDeclined(const ToolkitTipsDeclined&) = delete;
    ToolkitTipsDeclined& operator=(const ToolkitTipsDeclined&) = delete;

    // The program's window that is the widget or holds it nearest; null for
    // a widget of no window of the program.
    static wxWindow* windowOf(GtkWidget* widget);
    // The window or the nearest ancestor with a tip text, up to its top-level
    // window: the one whose tip the program shows there; null when none has.
    static wxWindow* tipWindowFor(wxWindow* window);

private:
    Where where_;
};

} // namespace zarn::gui::wx
