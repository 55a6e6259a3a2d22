#pragma once
// zarn::gui::wx::ProgressBar: the toolkit's progress bar that can also show
// an error or paused state. The state is sent to the widget only when it
// changes; GTK shows it through the bar's style classes "error" and "paused".

#include <wx/gauge.h>

#include "zarn/base/GuardedObject.h"

namespace zarn::gui::wx {

class ProgressBar : public wxGauge, public GuardedObject {
public:
    enum State { normal = 1, error = 2, paused = 3 };

    ProgressBar(wxWindow* parent, wxWindowID id, int range);

    void setState(int state);
    int state() const noexcept { return state_; }
    // How often a state went to the widget.
    int stateSends() const noexcept { return sends_; }
    // The style class the widget carries now: empty, "error" or "paused".
    static const char* styleClassOf(int state) noexcept;
    bool widgetHasStyleClass(const char* name) const;

private:
    int state_ = normal;
    int sends_ = 0;
};

} // namespace zarn::gui::wx
