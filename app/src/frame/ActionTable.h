#pragma once
// The main window's named actions, which menus, tool bars, shortcuts and the
// automation's InvokeAction reach by name, and how one is defined from its
// help entry.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "actions/ActionGroupModel.h"
#include "panels/DispatchToAppPanel.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

class wxWindow;

namespace zarn::gui::wx {
class MenuPopup;
}

namespace vantic::frame {

// One keyed action of the main window, in table order.
struct ActionRow {
    const char* key;
    // Picture resource names; empty for none.
    const char16_t* icon;
    const char16_t* checkedIcon;
    // The keyboard-scheme group; empty for none.
    const char16_t* group;
    // A wxWidgets standard id, or -1 for a new one.
    int id;
    bool checkItem;
};

// The keyed actions in the order the table builds them.
std::span<const ActionRow> actionRows();

// The key after which the recent-file actions stand.
inline constexpr char kRecentFilesAfterKey[] = "actions/closeSetup";
inline constexpr std::size_t kRecentFileActionCount = 10;

// Where the table takes the user's recent files from: paths, newest first.
class IRecentFileList {
public:
    virtual ~IRecentFileList() = default;
    virtual std::vector<zarn::String> recentFilePaths() const = 0;
};

class ActionTable : public IActionTable {
public:
    // Names compare bytewise; a later definition replaces the entry.
    using Map = std::map<std::string, zarn::gui::wx::Action*>;
    using Handler = std::function<bool(bool, zarn::gui::wx::ActionEventArgs&)>;
    using Handlers = std::map<std::string, Handler>;

    ActionTable() = default;
    ~ActionTable() override;
    ActionTable(const ActionTable&) = delete;
    ActionTable& operator=(const ActionTable&) = delete;

    // The first table built in the process while it lives; null otherwise.
    static ActionTable* instance() noexcept;

    // Makes every action of actionRows(), the ten recent-file actions and two
    // spare ones. Texts come from the registry's entry of each key, icons from
    // the themed resources; a key without a handler gets none. recentFile is
    // connected to each recent-file action with its index. With a receiver
    // the handlers end when it goes. Once only.
    void build(wxWindow* owner, zarn::gui::wx::HelpIdRegistry& help, const Handlers& handlers,
               std::function<void(std::size_t)> recentFile = {}, const zarn::GuardedObject* receiver = nullptr);

    zarn::gui::wx::Action* find(const std::string& name) const;
    void add(const std::string& name, zarn::gui::wx::Action* action);
    // Drops every entry naming the action.
    void forget(const zarn::gui::wx::Action* action);
    const Map& actions() const noexcept { return actions_; }
    // Every action made by build, in table order.
    const std::vector<std::unique_ptr<zarn::gui::wx::Action>>& allActions() const noexcept { return owned_; }
    // A keyed action's handler, or for a recent-file action the one build connected.
    bool hasHandler(const zarn::gui::wx::Action* action) const;

    const std::array<zarn::gui::wx::Action*, kRecentFileActionCount>& recentFileActions() const noexcept
    {
        return recentFiles_;
    }
    // The list updateRecentFiles() reads; not owned, may be null.
    void setRecentFileList(const IRecentFileList* list) noexcept { recentFileList_ = list; }
    // Labels "&<n> <path>" for the first ten paths; an empty path gives an
    // empty label, and so do the actions beyond the list: a shorter list must
    // not leave the paths of an older one behind. An action is enabled while
    // it names a file and has its handler.
    void updateRecentFiles(const std::vector<zarn::String>& paths);
    void updateRecentFiles();

    // IActionTable
    std::vector<zarn::gui::wx::Action*> groupActions(const zarn::String& groupName) const override;
    zarn::String actionSchemeName() const override { return schemeName_; }
    void setActionSchemeName(const zarn::String& name) override { schemeName_ = name; }

private:
    friend void defineAction(ActionTable&, zarn::gui::wx::Action&, wxWindow*, const zarn::gui::wx::HelpEntry&,
                             const zarn::gui::wx::Icon&, Handler, const zarn::GuardedObject*);
    Map actions_;
    // The handler each action got here, dropped when it is defined again.
    std::map<const zarn::gui::wx::Action*, zarn::SignalConnection> handlers_;
    std::vector<std::unique_ptr<zarn::gui::wx::Action>> owned_;
    std::array<zarn::gui::wx::Action*, kRecentFileActionCount> recentFiles_{};
    std::vector<zarn::SignalConnection> recentConnections_;
    std::map<std::string, const char16_t*> groups_;
    const IRecentFileList* recentFileList_ = nullptr;
    zarn::String schemeName_;
};

// Sets up the action from its help entry (label and shortcut from the title,
// tool tip, status help, help id), connects the handler in place of the one
// connected before and enters the action under the entry's id. The handler's
// result becomes the event's outcome. With a receiver (the main window) the
// handler is no longer called once the receiver is gone.
void defineAction(ActionTable& table, zarn::gui::wx::Action& action, wxWindow* owner,
                  const zarn::gui::wx::HelpEntry& entry, const zarn::gui::wx::Icon& icon, ActionTable::Handler handler,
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

// The table's actions of the keys as menu entries, in order: an empty key
// is a separator, a key without an action is left out.
void appendActionEntries(zarn::gui::wx::MenuPopup& menu, std::span<const char* const> keys);

} // namespace vantic::frame
