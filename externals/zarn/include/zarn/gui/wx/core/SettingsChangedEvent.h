#pragma once
// Tells every window of the application that the user settings changed.

#include <wx/event.h>

namespace zarn::gui::wx {

class SettingsChangedEvent : public wxEvent {
public:
    SettingsChangedEvent();
    wxEvent* Clone() const override { return new SettingsChangedEvent(*this); }

    // Any thread; returns at once. On the GUI thread, later, one event goes
    // through the top window's tree (children first, the top window last);
    // without a top window nothing happens.
    static void broadcastDeferred();
    // Makes zarn::Settings broadcast through broadcastDeferred after each
    // change it saves.
    static void installAsSettingsBroadcast();
};

wxDECLARE_EVENT(EVT_SETTINGS_CHANGED, SettingsChangedEvent);

} // namespace zarn::gui::wx
