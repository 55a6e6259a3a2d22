// Keyboard action schemes: the group model, its files and the scheme list.

#include "actions/ActionGroupModel.h"

#include <wx/utils.h>

#include <algorithm>

#include "actions/ActionSchemeFile.h"
#include "settings/UnreadableFile.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/io/Archive.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

using zarn::String;
using zarn::gui::wx::Action;
using zarn::gui::wx::fromWx;
using zarn::gui::wx::toWx;

namespace {

// Moves keyboard shortcuts between the live actions, a working copy of rows sorted into groups,
// and scheme files that hold only what differs from the defaults. Building a model copies the
// shortcuts out of the table's actions; loading a file resets the groups it names and lays its
// entries over the defaults; saving works out the differences again. Edits stay in the working
// copy until the apply without arguments pushes them to the actions and the scheme name to the
// table. The start-up step chains these: check the file, load it, apply it, refresh the handler.
constexpr char16_t kUserActionsFile[] = u"user_actions.zarnvsact";
constexpr char16_t kSchemesFolder[] = u"action_schemes";

// The parsed text's flags and key code over the rest of base; no shortcut
// when it does not parse (an empty text never does).
wxAcceleratorEntry parsedShortcut(const String& text, const wxAcceleratorEntry& base)
{
    wxAcceleratorEntry parsed;
    // wxWidgets reads the text after the tab, as in a menu label.
    if (text.empty() || !parsed.FromString(toWx(u"\t" + text)))
        return wxAcceleratorEntry();
    // Text such as "Ctrl+S" gives only modifier flags and a key code, so the command and menu item
    // are carried over from base.
    wxAcceleratorEntry result = base;
    result.Set(parsed.GetFlags(), parsed.GetKeyCode(), base.GetCommand(), base.GetMenuItem());
    return result;
}

} // namespace

bool sameShortcut(const wxAcceleratorEntry& a, const wxAcceleratorEntry& b) noexcept
{
    // Command and menu item are ignored, so two different actions both bound to Ctrl+S compare as
    // equal; findByShortcut relies on this.
    return a.GetFlags() == b.GetFlags() && a.GetKeyCode() == b.GetKeyCode();
}

bool isNoShortcut(const wxAcceleratorEntry& entry) noexcept
{
    // Both must be zero: F5 without modifiers has flags 0 but a key code, and is a shortcut.
    return entry.GetFlags() == 0 && entry.GetKeyCode() == 0;
}

String shortcutText(const wxAcceleratorEntry& entry)
{
    // The empty text is also what a scheme file stores for a removed shortcut; parsedShortcut
    // turns it back into none.
    return isNoShortcut(entry) ? String() : fromWx(entry.ToString());
}

// --- column tables ---

namespace {

// Display and edit roles give the text; every other role nothing.
template <typename T, typename Text>
zarn::FieldTraitsColumn<T> textColumn(const char16_t* header, Text text)
{
    zarn::FieldTraitsColumn<T> column;
    // The pointer itself is captured and translated at each request, so it must outlive the
    // column, as a string literal does. Null leaves the column without a header function.
    if (header != nullptr)
        column.headerTextFn = [header] { return zarn::translate(header).str(); };
    column.textFn = text;
    column.roleTextFns[zarn::kEditRole] = text;
    column.toolTipFn = [](const T&) { return String(); };
    column.roleValueFns[zarn::kDisplayRole] = [text](const T& row) { return zarn::Variant(text(row)); };
    column.roleValueFns[zarn::kEditRole] = [text](const T& row) { return zarn::Variant(text(row)); };
    return column;
}

} // namespace

ActionFieldTraits::ActionFieldTraits()
{
    // wxStripMenuCodes drops the mnemonic mark and whatever follows the tab, so a label of
    // "&Save", a tab and "Ctrl+S" shows as "Save".
    columns.push_back(textColumn<ActionInfo>(u"Action", [](const ActionInfo& row) {
        return row.action != nullptr ? fromWx(wxStripMenuCodes(toWx(row.action->label()))) : String();
    }));
    columns.push_back(
        textColumn<ActionInfo>(u"Shortcut", [](const ActionInfo& row) { return shortcutText(row.shortcut); }));
}

ActionGroupFieldTraits::ActionGroupFieldTraits()
{
    columns.push_back(textColumn<zarn::RCPtr<ActionGroup>>(
        u"Category", [](const zarn::RCPtr<ActionGroup>& group) { return group ? group->name() : String(); }));
}

ActionSchemeTraits::ActionSchemeTraits()
{
    columns.push_back(textColumn<ActionScheme>(nullptr, [](const ActionScheme& scheme) { return scheme.name; }));
}

// --- one group ---

void ActionGroup::append(Action* action)
{
    // The action must not be null: resetting, comparing and applying rows all dereference it
    // unchecked. The model's constructor leaves null ones out.
    actions_.rows().push_back(ActionInfo{action, action->accelerator()});
    // The row is announced once it is in place, by first and last index: after the third action
    // the size is 3 and both are 2.
    const int row = static_cast<int>(actions_.rows().size()) - 1;
    actions_.notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
}

void ActionGroup::resetToDefaults()
{
    for (ActionInfo& row : actions_.rows())
        row.shortcut = row.action->defaultAccelerator();
}

void ActionGroup::apply(const ActionSchemeGroup& group)
{
    // A file lists only differences, so the defaults must come back first; otherwise a row changed
    // earlier and not named in the file would keep its old shortcut.
    resetToDefaults();
    auto& rows = actions_.rows();
    for (const ActionSchemeEntry& entry : group.actions) {
        // The help id is the key. When a file names the same id twice, the later entry wins.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ActionInfo& info) {
            return info.action->helpId() == entry.name;
        });
        if (row != rows.end())
            row->shortcut = parsedShortcut(entry.accel, row->action->defaultAccelerator());
    }
}

ActionSchemeGroup ActionGroup::changes() const
{
    ActionSchemeGroup group{name_, {}};
    for (const ActionInfo& row : actions_.rows()) {
        // Without a help id, a stored entry could not be matched to its action on reading. A
        // removed shortcut does count as a difference: with Ctrl+S as the default and none
        // assigned, the entry is stored with an empty text.
        if (row.action->helpId().empty() || sameShortcut(row.shortcut, row.action->defaultAccelerator()))
            continue;
        group.actions.push_back(ActionSchemeEntry{row.action->helpId(), shortcutText(row.shortcut)});
    }
    return group;
}

void ActionGroup::serialize(zarn::Archive& archive)
{
    if (archive.isReading()) {
        ActionSchemeGroup group{name_, ActionSchemeGroup::readActions(archive)};
        apply(group);
    } else {
        changes().writeActions(archive);
    }
}

// --- the model ---

ActionGroupModel::ActionGroupModel(IActionTable& table) : table_(table)
{
    for (const char16_t* name : kActionGroupNames) {
        zarn::RCPtr<ActionGroup> group(new ActionGroup(name));
        // The group joins the model empty and is filled afterwards; the row and the local pointer
        // share one object, so the actions appended below show up in the model.
        rows().push_back(group);
        const int row = static_cast<int>(rows().size()) - 1;
        notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
        for (Action* action : table.groupActions(name)) {
            if (action != nullptr)
                group->append(action);
        }
    }
}

bool ActionGroupModel::isDefault() const
{
    for (const auto& group : rows()) {
        for (const ActionInfo& row : group->actions().rows()) {
            if (!sameShortcut(row.shortcut, row.action->defaultAccelerator()))
                return false;
        }
    }
    // Groups without rows cannot differ, so a table that offers no actions gives true.
    return true;
}

void ActionGroupModel::resetToDefaults()
{
    for (const auto& group : rows())
        group->resetToDefaults();
    // With a name left here, shownSchemeName would go on showing it over shortcuts that are all
    // defaults.
    schemeName_.clear();
}

ActionInfo* ActionGroupModel::findByShortcut(const wxAcceleratorEntry& shortcut, ActionGroup** group)
{
    for (const auto& candidate : rows()) {
        for (ActionInfo& row : candidate->actions().rows()) {
            // An entry without a shortcut is not special: searching for one finds the first
            // unassigned row.
            if (sameShortcut(row.shortcut, shortcut)) {
                if (group != nullptr)
                    *group = candidate.get();
                return &row;
            }
        }
    }
    if (group != nullptr)
        *group = nullptr;
    return nullptr;
}

ActionInfo* ActionGroupModel::findShortcut(const wxAcceleratorEntry& shortcut, String* groupName)
{
    ActionGroup* group = nullptr;
    ActionInfo* row = findByShortcut(shortcut, &group);
    if (groupName != nullptr)
        *groupName = group != nullptr ? group->name() : String();
    return row;
}

void ActionGroupModel::apply()
{
    for (const auto& group : rows()) {
        for (const ActionInfo& row : group->actions().rows())
            row.action->setShortcut(row.shortcut.GetFlags(), row.shortcut.GetKeyCode());
    }
    table_.setActionSchemeName(schemeName_);
}

void ActionGroupModel::apply(const ActionSchemeFile& file)
{
    // A name that is present but empty does replace the current one; only an absent name keeps it.
    if (file.name)
        schemeName_ = *file.name;
    for (const ActionSchemeGroup& entry : file.groups) {
        // The reset happens in the group's own apply, so a group the file does not name keeps its
        // rows as they are.
        const auto group = std::find_if(rows().begin(), rows().end(),
                                        [&](const zarn::RCPtr<ActionGroup>& g) { return g->name() == entry.name; });
        if (group != rows().end())
            (*group)->apply(entry);
    }
}

ActionSchemeFile ActionGroupModel::toSchemeFile(const String& name) const
{
    ActionSchemeFile file;
    file.name = name.empty() ? schemeName_ : name;
    // Groups without changes are written too: their empty element is what makes a later load reset
    // them to the defaults.
    for (const auto& group : rows())
        file.groups.push_back(group->changes());
    return file;
}

bool ActionGroupModel::load(const String& path)
{
    if (!zarn::pathExists(path))
        return false;
    apply(ActionSchemeFile::read(path));
    return true;
}

void ActionGroupModel::save(const String& path, const String& name)
{
    toSchemeFile(name).write(path);
}

bool ActionGroupModel::loadUserActions() { return load(userActionsPath()); }

void ActionGroupModel::saveUserActions() { save(userActionsPath()); }

String userActionsUnreadable()
{
    const String path = userActionsPath();
    if (!zarn::pathExists(path))
        return {};
    try {
        // Read only for the exception it may throw; the content is dropped.
        ActionSchemeFile::read(path);
    } catch (const zarn::Exception& e) {
        return e.message();
    }
    return {};
}

String ActionGroupModel::shownSchemeName() const
{
    // A name wins even when rows were edited after the scheme was loaded.
    if (!schemeName_.empty())
        return schemeName_;
    return zarn::translate(isDefault() ? u"Default" : u"Custom").str();
}

bool ActionGroupModel::loadNamedScheme(const ActionScheme& scheme)
{
    if (!load(scheme.path))
        return false;
    // Must follow load, which may have taken the name stored inside the file. A listed "Mine"
    // whose file says "Old" ends up as "Mine".
    schemeName_ = scheme.name;
    return true;
}

// --- files ---

String userActionsPath() { return zarn::joinPath(zarn::roamingFolder(), kUserActionsFile); }

String actionSchemesFolder() { return zarn::roamingSubfolder(kSchemesFolder); }

std::vector<ActionScheme> listActionSchemes(const String& folder)
{
    const String where = folder.empty() ? actionSchemesFolder() : folder;
    std::vector<String> files;
    zarn::listFolderFiles(where, String(u"*") + kActionSchemeExtension, files);
    std::vector<ActionScheme> schemes;
    schemes.reserve(files.size());
    // The name comes from the path alone, so listing opens no scheme file: "Mine.zarnvsact" is
    // listed as "Mine".
    for (const String& path : files)
        schemes.push_back(ActionScheme{zarn::fileStem(path), path});
    return schemes;
}

void loadUserActionScheme(IActionTable& table)
{
    ActionGroupModel model(table);
    // A folder in the file's place, or a file this user may not read, is no
    // damaged file: it stays where it is, and is told once while it stays.
    const String path = userActionsPath();
    // This check has to come before the try block, whose handler would move the file aside.
    if (const String problem = vantic::settings::fileOpenProblem(path); !problem.empty()) {
        const String text = vantic::settings::unopenableFileMessage(
            zarn::translate(u"Your keyboard shortcuts").str(),
            zarn::translate(u"The default shortcuts are used.").str(), path, problem);
        zarn::logging::error("loadUserActionScheme: ", text);
        if (!vantic::settings::toldOfUnopenableFile(path))
            throw zarn::Exception(text);
        return;
    }
    vantic::settings::forgetUnopenableFile(path);
    try {
        // With no file, the function ends before apply, so the actions and the table's scheme name
        // are left alone.
        if (!model.loadUserActions())
            return;
    } catch (const zarn::Exception& e) {
        // Nothing of a file that cannot be read is applied: the defaults stay,
        // and the user's bindings in it are moved aside whole before anything
        // else may write the file; the next start then finds no damage.
        const vantic::settings::UnreadableFile moved = vantic::settings::moveUnreadableAside(userActionsPath());
        throw zarn::Exception(vantic::settings::unreadableFileMessage(
            zarn::translate(u"Your keyboard shortcuts").str(),
            zarn::translate(u"the default shortcuts are used.").str(), moved, e.message()));
    }
    // Reached only after a complete read. The model's apply does not refresh menus and tools, so
    // that follows once the actions have their new shortcuts.
    model.apply();
    zarn::gui::wx::ActionHandler::instance().refresh();
}
