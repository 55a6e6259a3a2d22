#pragma once
// zarn::gui::wx::ToolkitTipsDeclined: while one lives, every widget declines
// GTK's question for a tip, so GTK shows none of its own. GTK 3 ignores the
// toolkit-wide switch that wxToolTip::Enable sets. The running ToolTipService
// holds one; so does a program that must show no tip at all.

namespace zarn::gui::wx {

class ToolkitTipsDeclined {
public:
    ToolkitTipsDeclined();
    ~ToolkitTipsDeclined();
    ToolkitTipsDeclined(const ToolkitTipsDeclined&) = delete;
    ToolkitTipsDeclined& operator=(const ToolkitTipsDeclined&) = delete;
};

} // namespace zarn::gui::wx
