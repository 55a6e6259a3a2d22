#pragma once
// The main window's named actions, which menus, tool bars, shortcuts and the
// automation's InvokeAction reach by name, and how one is defined from its
// help entry.

#include <functional>
#include <map>
#include <string>

#include "panels/DispatchToAppPanel.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

class wxWindow;

namespace vantic::frame {

class ActionTable {
public:
    // Names compare bytewise; a later definition replaces the entry.
    using Map = std::map<std::string, zarn::gui::wx::Action*>;

    zarn::gui::wx::Action* find(const std::string& name) const;
    const Map& actions() const noexcept { return actions_; }

private:
    friend void defineAction(ActionTable&, zarn::gui::wx::Action&, wxWindow*, const zarn::gui::wx::HelpEntry&,
                             const zarn::gui::wx::Icon&, std::function<bool(bool, zarn::gui::wx::ActionEventArgs&)>,
                             const zarn::GuardedObject*);
    Map actions_;
    // The handler each action got here, dropped when it is defined again.
    std::map<zarn::gui::wx::Action*, zarn::SignalConnection> handlers_;
};

// Sets up the action from its help entry (label and shortcut from the title,
// tool tip, status help, help id), connects the handler in place of the one
// connected before and enters the action under the entry's id. The handler's
// result becomes the event's outcome. With a receiver (the main window) the
// handler is no longer called once the receiver is gone.
void defineAction(ActionTable& table, zarn::gui::wx::Action& action, wxWindow* owner,
                  const zarn::gui::wx::HelpEntry& entry, const zarn::gui::wx::Icon& icon,
                  std::function<bool(bool, zarn::gui::wx::ActionEventArgs&)> handler,
                  const zarn::GuardedObject* receiver = nullptr);

// A panel command: called on the active panel when the action fires; with no
// active panel the outcome is false.
template <typename Panel>
void defineAction(ActionTable& table, zarn::gui::wx::Action& action, wxWindow* owner,
                  const zarn::gui::wx::HelpEntry& entry, const zarn::gui::wx::Icon& icon,
                  bool (Panel::*command)(bool, zarn::gui::wx::ActionEventArgs&))
{
    defineAction(table, action, owner, entry, icon, panels::DispatchToAppPanelStruct<Panel>{command});
}

} // namespace vantic::frame
