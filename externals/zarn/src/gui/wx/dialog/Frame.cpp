#include "zarn/gui/wx/dialog/Frame.h"

#include <wx/accel.h>

#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/Action.h"

namespace zarn::gui::wx {

Frame::Frame(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, size,
              wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT, wxEmptyString)
{
    init();
}

Frame::Frame(wxWindow* parent, const wxString& title, const wxPoint& position, const wxSize& size,
             const wxString& name)
    : wxFrame(parent, wxID_ANY, title, position, size,
              wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT, name)
{
    init();
}

Frame::Frame(wxWindow* parent, const wxString& title, long style)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style, "frame")
{
    init();
}

void Frame::init()
{
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    hideMenuBarLine = true;
    trackNormalRect(this);
    Bind(wxEVT_CHAR_HOOK, &Frame::onCharHook, this);
}

bool Frame::ProcessEvent(wxEvent& event)
{
    if (declinedCommand_ != wxID_NONE && event.GetId() == declinedCommand_ &&
        (event.GetEventType() == wxEVT_MENU || event.GetEventType() == wxEVT_BUTTON))
        return false;
    return wxFrame::ProcessEvent(event);
}

void Frame::onCharHook(wxKeyEvent& event)
{
    ActionHandler& handler = ActionHandler::instance();
    handler.lastTriggeredId = -1;
    handler.lastHandled = false;
    declinedCommand_ = wxID_NONE;
    const wxAcceleratorTable* table = GetAcceleratorTable();
    const int command = table != nullptr && table->IsOk() ? table->GetCommand(event) : -1;
    if (command == -1) {
        event.Skip();
        return;
    }
    wxCommandEvent menuEvent(wxEVT_MENU, command);
    menuEvent.SetEventObject(this);
    // Commands that are no action's count when a handler took them.
    if (HandleWindowEvent(menuEvent) || handler.lastHandled)
        return;
    // The key goes on to the focused control; GTK's accelerator pass and menu
    // shortcuts that follow within this key press must not run it again.
    declinedCommand_ = command;
    CallAfter([guard = GuardedPtr<Frame>(this)] {
        if (Frame* frame = guard.get())
            frame->declinedCommand_ = wxID_NONE;
    });
    event.Skip();
}

} // namespace zarn::gui::wx
