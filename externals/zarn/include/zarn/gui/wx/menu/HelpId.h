#pragma once
// Help identifiers on windows and actions: a window tagged with a record
// answers GetHelpIdEvent with the record's name and shows its texts.

#include <string>

#include <wx/event.h>

#include "zarn/resource/HelpIdData.h"

class wxWindow;

namespace zarn {

// Asks a window for its help identifier; the window's handler fills it in.
class GetHelpIdEvent : public wxEvent {
public:
    GetHelpIdEvent();

    const std::string& helpId() const noexcept { return helpId_; }
    void setHelpId(const std::string& name) { helpId_ = name; }

    wxEvent* Clone() const override { return new GetHelpIdEvent(*this); }

private:
    std::string helpId_;
};

wxDECLARE_EVENT(EVT_GET_HELP_ID, GetHelpIdEvent);

// Gives the window the record's tip (also an empty one) and, when the title is
// not empty, the title as its label; the window then answers GetHelpIdEvent
// with the record's name.
void AssignHelpId(const HelpIdData& record, wxWindow* window);

} // namespace zarn

namespace zarn::gui::wx {

class Action;

// AssignHelpId with the registered record; nothing for a null window. Throws
// HelpIdNotFoundException for a name that is not registered.
void setHelpId(const std::string& name, wxWindow* window);
// The help identifier the window answers, empty when it has none.
std::string queryHelpId(wxWindow* panel);
// The registered record's tip and status text and its name on the action.
void applyHelpToAction(const std::string& name, Action& action);

} // namespace zarn::gui::wx
