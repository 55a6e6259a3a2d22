/*
 * Tells windows about changed settings by posting a call that later broadcasts an event from the
 * application's top window. Settings takes this route once installAsSettingsBroadcast has run.
 */
#include "zarn/gui/wx/core/SettingsChangedEvent.h"

#include <wx/app.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/WindowTree.h"
#include "zarn/settings/Settings.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

wxDEFINE_EVENT(EVT_SETTINGS_CHANGED, SettingsChangedEvent);

SettingsChangedEvent::SettingsChangedEvent() : wxEvent(0, EVT_SETTINGS_CHANGED) {}

void SettingsChangedEvent::broadcastDeferred()
{
    MessageDelegateServer::instance().postCall([] {
        // Looked up when the call runs, not when it is posted, since the top window may be gone by
        // then.
        wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        if (top == nullptr)
            return;
        SettingsChangedEvent event;
        broadcast(top, event);
    });
}

void SettingsChangedEvent::installAsSettingsBroadcast()
{
    Settings::setChangeBroadcast(&SettingsChangedEvent::broadcastDeferred);
}

} // namespace zarn::gui::wx
