#pragma once
// The handler of a panel command: when the action fires it finds the active
// panel and calls the command on it; the answer becomes the action's outcome.
// With no active panel, or one of another class than the command's, nothing
// is called and the outcome is false.

#include "panels/ActiveAppPanel.h"
#include "panels/AppPanel.h"
#include "zarn/gui/wx/menu/Action.h"

namespace vantic::panels {

template <typename Panel = AppPanel>
struct DispatchToAppPanelStruct {
    using Command = bool (Panel::*)(bool, zarn::gui::wx::ActionEventArgs&);

    Command command = nullptr;

    bool operator()(bool checked, zarn::gui::wx::ActionEventArgs& args) const
    {
        auto* panel = dynamic_cast<Panel*>(getActiveAppPanel());
        return panel != nullptr && command != nullptr && (panel->*command)(checked, args);
    }
};

} // namespace vantic::panels
