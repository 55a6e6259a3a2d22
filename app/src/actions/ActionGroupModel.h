#pragma once
// Keyboard action schemes: the main frame's assignable commands sorted into
// seven fixed groups, each action with a working copy of its shortcut, the
// scheme files that store what differs from the defaults, and the list of
// installed schemes. Nothing reaches the actions until apply().

#include <wx/accel.h>

#include <array>
#include <vector>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace zarn {
class Archive;
namespace gui::wx {
class Action;
}
} // namespace zarn

struct ActionSchemeFile;
struct ActionSchemeGroup;

// What the main frame offers to the schemes: the actions of each group and
// the name of the scheme it applied last.
class IActionTable {
public:
    virtual ~IActionTable() = default;
    // The actions of one of the group names below, in row order; the actions
    // outlive every model built over the table.
    virtual std::vector<zarn::gui::wx::Action*> groupActions(const zarn::String& groupName) const = 0;
    virtual zarn::String actionSchemeName() const = 0;
    virtual void setActionSchemeName(const zarn::String& name) = 0;
};

// The groups, in this order; the names are also the keys in scheme files
// and are never translated.
inline constexpr std::array<const char16_t*, 7> kActionGroupNames = {
    u"File", u"Edit", u"View", u"Screen", u"Tools", u"Configure", u"Context Menu"};

inline constexpr char16_t kActionSchemeExtension[] = u".zarnvsact";

// One row of a group: the action and its shortcut being edited.
struct ActionInfo {
    zarn::gui::wx::Action* action = nullptr;
    wxAcceleratorEntry shortcut;
};

// Two shortcuts are the same when their modifier flags and key codes are.
bool sameShortcut(const wxAcceleratorEntry& a, const wxAcceleratorEntry& b) noexcept;
bool isNoShortcut(const wxAcceleratorEntry& entry) noexcept;
// wxWidgets' display text ("Ctrl+S"); empty for no shortcut.
zarn::String shortcutText(const wxAcceleratorEntry& entry);

struct ActionFieldTraits : zarn::ModelTraits<ActionInfo> {
    ActionFieldTraits();
};
using ActionInfoModel = zarn::DequeModel<ActionInfo, ActionFieldTraits>;

class ActionGroup : public zarn::thread::RCObjectBase {
public:
    explicit ActionGroup(zarn::String name) : name_(std::move(name)) {}

    const zarn::String& name() const noexcept { return name_; }
    ActionInfoModel& actions() noexcept { return actions_; }
    const ActionInfoModel& actions() const noexcept { return actions_; }

    // Appends a row with the action's current shortcut.
    void append(zarn::gui::wx::Action* action);
    void resetToDefaults();
    // Reading: every row back to its default, then the archive's "action"
    // elements applied; writing: an "action" element per changed row. The
    // caller stands inside the group's element.
    void serialize(zarn::Archive& archive);

    // The file's entries applied as serialize reads them.
    void apply(const ActionSchemeGroup& group);
    // The rows that differ from their defaults, as a file stores them.
    ActionSchemeGroup changes() const;

private:
    zarn::String name_;
    ActionInfoModel actions_;
};

struct ActionGroupFieldTraits : zarn::ModelTraits<zarn::RCPtr<ActionGroup>> {
    ActionGroupFieldTraits();
};

// One installed scheme file.
struct ActionScheme {
    zarn::String name;  // the file name without its extension
    zarn::String path;
};

struct ActionSchemeTraits : zarn::ModelTraits<ActionScheme> {
    ActionSchemeTraits();
};
using ActionSchemeModel = zarn::DequeModel<ActionScheme, ActionSchemeTraits>;

class ActionGroupModel : public zarn::DequeModel<zarn::RCPtr<ActionGroup>, ActionGroupFieldTraits> {
public:
    // The seven groups filled from the table, each row with its action's
    // current shortcut; no scheme name.
    explicit ActionGroupModel(IActionTable& table);

    IActionTable& table() const noexcept { return table_; }
    const zarn::String& currentSchemeName() const noexcept { return schemeName_; }
    void setCurrentSchemeName(const zarn::String& name) { schemeName_ = name; }

    // Whether every row's shortcut equals its action's default.
    bool isDefault() const;
    // Every row takes its action's whole default shortcut; no scheme name.
    void resetToDefaults();
    // The first row (groups, then rows, in order) with the same shortcut, and
    // its group; null when none has it.
    ActionInfo* findByShortcut(const wxAcceleratorEntry& shortcut, ActionGroup** group = nullptr);
    ActionInfo* findShortcut(const wxAcceleratorEntry& shortcut, zarn::String* groupName = nullptr);
    // Gives every action its row's shortcut, then the table the scheme name.
    // The caller then refreshes the ActionHandler.
    void apply();

    // False, nothing changed, when no file or folder is at the path.
    // Otherwise reads the whole file first: one that cannot be read throws
    // its ArchiveException and changes nothing. Groups and actions the file
    // names that do not exist are skipped; a shortcut text that does not
    // parse leaves its action without a shortcut.
    bool load(const zarn::String& path);
    // Writes what differs from the defaults under name (the current scheme
    // name when empty). A failure throws ArchiveException and leaves the
    // previous file as it was.
    void save(const zarn::String& path, const zarn::String& name = {});
    bool loadScheme(const zarn::String& path) { return load(path); }
    bool saveScheme(const zarn::String& path, const zarn::String& name = {})
    {
        save(path, name);
        return true;
    }
    bool loadUserActions();
    void saveUserActions();

    // The file's content applied as load applies it.
    void apply(const ActionSchemeFile& file);
    ActionSchemeFile toSchemeFile(const zarn::String& name) const;

    // What the scheme list shows for this model: the scheme name, else
    // "Custom" when a shortcut differs from its default, else "Default".
    zarn::String shownSchemeName() const;
    // Choosing an installed scheme: its file loaded and its name taken.
    bool loadNamedScheme(const ActionScheme& scheme);

private:
    IActionTable& table_;
    zarn::String schemeName_;
};

// The user's own assignment: "user_actions.zarnvsact" in the user's
// application folder.
zarn::String userActionsPath();
// Why the user's file cannot be read; empty when it reads or is missing. The
// program writes over no file it cannot read.
zarn::String userActionsUnreadable();
// "action_schemes" in the user's application folder, created when missing.
zarn::String actionSchemesFolder();
// The installed schemes of a folder (actionSchemesFolder() when empty), by file name.
std::vector<ActionScheme> listActionSchemes(const zarn::String& folder = {});

// The start-up step: the user's file, when there is one, applied to the
// table's actions and the bound menus and tools refreshed. A file that cannot
// be read (an empty one included) changes nothing, is moved aside whole
// ("user_actions.zarnvsact.unreadable") and throws a text that names it once,
// says that the defaults are used and where the file went. One that cannot
// be opened at all (a folder in its place) stays where it is and throws the
// system's reason, once: while the same entry stays there, later starts only
// log it.
void loadUserActionScheme(IActionTable& table);
