/*
 * Ties a named help record to a window or an Action, and lets a window report its help name later.
 * Assigning binds a handler to the window that holds its own copy of the name; queryHelpId() sends
 * that window an event and reads what the handler left in it.
 */
#include "zarn/gui/wx/menu/HelpId.h"

#include <wx/window.h>

#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn {

wxDEFINE_EVENT(EVT_GET_HELP_ID, GetHelpIdEvent);

GetHelpIdEvent::GetHelpIdEvent() : wxEvent(0, EVT_GET_HELP_ID) {}

void AssignHelpId(const HelpIdData& record, wxWindow* window)
{
    window->SetToolTip(gui::wx::toWx(record.tip));
    if (!record.title.empty())
        window->SetLabel(gui::wx::toWx(record.title));
    window->Bind(EVT_GET_HELP_ID, [name = record.name](GetHelpIdEvent& event) { event.setHelpId(name); });
}

} // namespace zarn

namespace zarn::gui::wx {

// A null window returns before the lookup, and an unknown name makes find() throw before the
// window is touched.
void setHelpId(const std::string& name, wxWindow* window)
{
    if (window == nullptr)
        return;
    AssignHelpId(HelpIdRegistry::instance().find(name), window);
}

std::string queryHelpId(wxWindow* panel)
{
    if (panel == nullptr)
        return {};
    GetHelpIdEvent event;
    panel->GetEventHandler()->ProcessEvent(event);
    return event.helpId();
}

void applyHelpToAction(const std::string& name, Action& action)
{
    const HelpIdData& record = HelpIdRegistry::instance().find(name);
    action.setCustomToolTip(record.tip);
    action.setStatusHelp(record.status);
    action.setHelpId(name);
}

} // namespace zarn::gui::wx
