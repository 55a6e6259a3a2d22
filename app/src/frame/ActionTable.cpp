/*
 * Creates the main window's actions from one static list of rows, gives them texts, icons and
 * handlers, and lets menus find them by name. build() runs once and sends each row through
 * defineAction(), which connects the handler and enters the action in the name map. The table owns
 * the actions it builds, while the map and the recent-file array hold plain pointers to them. The
 * first table built is also reachable process-wide, which is how appendActionEntries() gets its
 * actions. Recent-file labels are filled in separately, after build().
 */
#include "frame/ActionTable.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/defs.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/text/TextElide.h"
#include "zarn/os/Path.h"
#include "zarn/resource/AppObject.h"

namespace vantic::frame {
namespace {

namespace gw = zarn::gui::wx;

// A recent file's path in its menu entry, in characters: the menu stays on the screen.
constexpr int kRecentFileLabelLength = 60;
// The least room that shows the first folder of a shortened path ("/home/…/").
constexpr int kRecentFileFolderRoom = 8;

// The measure given to elidedPath: it counts the string's units instead of pixels, so the elision
// works on the same scale as the limits above.
int recentFileLabelChars(const zarn::String& text)
{
    return static_cast<int>(text.size());
}

// The path as its menu entry shows it: whole when it fits; else the folders
// give way in their middle (the first one kept while it fits) and the file
// name, which tells the entries apart, stays whole however long it is.
zarn::String recentFileLabelPath(const zarn::String& path)
{
    if (static_cast<int>(path.size()) <= kRecentFileLabelLength)
        return path;
    const zarn::String name = zarn::fileName(path);
    // Without a file name, or with nothing but one, there are no folders to shorten apart from the
    // name, so the text is elided as a whole.
    if (name.empty() || name.size() >= path.size())
        return gw::elidedPath(path, kRecentFileLabelLength, recentFileLabelChars);
    // The folder part keeps its closing separator, so the name can be put straight back behind it.
    const zarn::String folders = path.substr(0, path.size() - name.size());
    // A 90-character path with a 20-character name leaves 40 for its 70 characters of folders. A
    // 55-character name leaves 5, below the minimum of 8, so the label is the two characters of
    // the marker plus the name, 57 in all. For a name over 60 the room is negative and takes the
    // same branch, which is why it is a signed number.
    const int room = kRecentFileLabelLength - static_cast<int>(name.size());
    // Without room for a folder's name, "…/" still says that folders were left out.
    if (room < kRecentFileFolderRoom)
        return zarn::String(u"\u2026/") + name;
    return gw::elidedPath(folders, room, recentFileLabelChars) + name;
}

// A menu takes "&" as the mark of its key: a name's own must show as itself.
zarn::String withLiteralAmpersands(const zarn::String& text)
{
    // The mark is doubled: "R&D" becomes "R&&D", which a menu draws as "R&D".
    return gw::fromWx(wxControl::EscapeMnemonics(gw::toWx(text)));
}

// The order counts: build() creates the actions in it, and groupActions() returns its members in
// it. The recent-file actions are inserted after the row whose key equals kRecentFilesAfterKey, so
// that key must stay in the list or they are not made at all.
constexpr ActionRow kActionTableRows[] = {
    {"actions/fileNew", u"new.png", u"", u"File", wxID_NEW, false},
    {"actions/fileOpen", u"folder-open.png", u"", u"File", wxID_OPEN, false},
    {"actions/fileSave", u"save.png", u"", u"File", wxID_SAVE, false},
    {"actions/fileSaveAs", u"saveas.png", u"", u"File", wxID_SAVEAS, false},
    {"actions/fileSaveNewVersion", u"", u"", u"File", -1, false},
    {"actions/uploadToDisplay", u"upload.png", u"", u"File", -1, false},
    {"actions/downloadFromDisplay", u"download.png", u"", u"File", -1, false},
    {"actions/exportSetupBinary", u"", u"", u"", -1, false},
    {"actions/exportRawSetup", u"", u"", u"", -1, false},
    {"actions/exportLockedSetup", u"", u"", u"", -1, false},
    {"actions/exportLoggerSetup", u"", u"", u"", -1, false},
    {"actions/exportXml", u"", u"", u"", -1, false},
    {"actions/importXml", u"", u"", u"", -1, false},
    {"actions/lockLayout", u"layout-edit.png", u"layout-lock.png", u"", -1, true},
    {"actions/audit", u"", u"", u"", -1, false},
    {"actions/editOpalite", u"", u"", u"", -1, false},
    {"actions/fileConvertSetup", u"convert.png", u"", u"", -1, false},
    {"actions/closeSetup", u"", u"", u"File", wxID_CLOSE, false},
    {"actions/exit", u"cross.png", u"", u"File", wxID_EXIT, false},
    {"actions/undo", u"undo.png", u"", u"Edit", -1, false},
    {"actions/redo", u"redo.png", u"", u"Edit", -1, false},
    {"actions/undoHistory", u"history.png", u"", u"Edit", -1, false},
    {"actions/editCut", u"cut.png", u"", u"Edit", -1, false},
    {"actions/editCopy", u"copy.png", u"", u"Edit", -1, false},
    {"actions/editPaste", u"paste.png", u"", u"Edit", -1, false},
    {"actions/editDelete", u"delete.png", u"", u"Edit", -1, false},
    {"actions/selectAll", u"select-all.png", u"", u"Edit", wxID_SELECTALL, false},
    {"actions/selectNone", u"select-none.png", u"", u"Edit", -1, false},
    {"actions/group", u"group.png", u"", u"Edit", -1, false},
    {"actions/ungroup", u"ungroup.png", u"", u"Edit", -1, false},
    {"actions/raise", u"z-raise.png", u"", u"Edit", -1, false},
    {"actions/lower", u"z-lower.png", u"", u"Edit", -1, false},
    {"actions/raiseToTop", u"z-to-front.png", u"", u"Edit", -1, false},
    {"actions/lowerToBottom", u"z-to-back.png", u"", u"Edit", -1, false},
    {"actions/selectPrevious", u"", u"", u"Edit", -1, false},
    {"actions/selectNext", u"", u"", u"Edit", -1, false},
    {"actions/screenClear", u"screen-clear.png", u"", u"Screen", -1, false},
    {"actions/screenDuplicate", u"screen-duplicate.png", u"", u"Screen", -1, false},
    {"actions/screenImport", u"", u"", u"Screen", -1, false},
    {"actions/screenExport", u"", u"", u"Screen", -1, false},
    {"actions/screenSelect", u"", u"", u"Screen", -1, false},
    {"actions/screenEnable", u"", u"", u"Screen", -1, false},
    {"actions/resetWorkspaceLayout", u"", u"", u"View", -1, false},
    {"actions/toggleFullscreen", u"fullscreen.png", u"", u"View", -1, false},
    {"actions/hexCanIDs", u"", u"", u"", -1, true},
    {"actions/setupCheck", u"", u"", u"View", -1, false},
    {"actions/programClock", u"program-clock.png", u"", u"Tools", -1, false},
    {"actions/uploadFirmware", u"firmware-upload.png", u"", u"Tools", -1, false},
    {"actions/uniqueFonts", u"format-italic.png", u"", u"", -1, false},
    {"actions/trackDB", u"track.png", u"", u"", -1, false},
    {"actions/unitPreferences", u"units.png", u"", u"Configure", -1, false},
    {"actions/preferences", u"cog.png", u"", u"Configure", -1, false},
    {"actions/keyboardShortcuts", u"keyboard.png", u"", u"Configure", -1, false},
    {"actions/darkTheme", u"theme.png", u"", u"", -1, false},
    {"actions/openLastSetupAtStartup", u"", u"", u"", -1, true},
    {"actions/help", u"help.png", u"", u"", wxID_HELP, false},
    {"actions/about", u"info.png", u"", u"", wxID_ABOUT, false},
    {"actions/checkForUpdate", u"app-update.png", u"", u"", -1, false},
    {"actions/checkForUpdateTest", u"app-update.png", u"", u"", -1, false},
    {"actions/updateUseBetaChannel", u"", u"", u"", -1, true},
    {"actions/context/configureView", u"cog.png", u"", u"Context Menu", -1, false},
    {"actions/context/renameView", u"", u"", u"Context Menu", -1, false},
    {"actions/context/screenShot", u"camera.png", u"", u"Context Menu", -1, false},
    {"actions/context/copySensor", u"copy.png", u"", u"", -1, false},
    {"actions/context/pasteSensor", u"paste.png", u"", u"", -1, false},
};

// Returned by reference so that build() and the destructor can set the pointer as well as read it.
ActionTable*& actionTableInstance() noexcept
{
    static ActionTable* table = nullptr;
    return table;
}

// Icons need the program's resources; a table built without them (tests of
// texts) simply has none.
gw::Icon actionTableIcon(const char16_t* name)
{
    // Rows with an empty picture name end here too, before any resource is looked up.
    if (name == nullptr || *name == u'\0' || zarn::AppObject::instance() == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(zarn::String(name)).source(), zarn::String(name));
}

} // namespace

std::span<const ActionRow> actionRows()
{
    return kActionTableRows;
}

ActionTable::~ActionTable()
{
    // Only the registered table clears the pointer; the end of a second table leaves the first one
    // reachable.
    if (actionTableInstance() == this)
        actionTableInstance() = nullptr;
    for (auto& connection : recentConnections_)
        connection.disconnect();
    // The connections are cut here because owned_ is declared after handlers_ and is therefore
    // destroyed before it: the actions would be gone by the time the map went.
    for (auto& [action, connection] : handlers_)
        connection.disconnect();
    actions_.clear();
}

// A second table that was built while the first lived does not move up when the first goes; the
// pointer stays null until another build() runs.
ActionTable* ActionTable::instance() noexcept
{
    return actionTableInstance();
}

void ActionTable::build(wxWindow* owner, gw::HelpIdRegistry& help, const Handlers& handlers,
                        std::function<void(std::size_t)> recentFile, const zarn::GuardedObject* receiver)
{
    // A filled owned_ marks the table as built. A second run would create every action again and
    // redirect the names and the recent-file array to the new ones.
    if (!owned_.empty())
        return;
    for (const ActionRow& row : kActionTableRows) {
        // Each action has its own allocation, so this reference and the pointers kept elsewhere
        // stay valid when the vector grows.
        auto& action = *owned_.emplace_back(std::make_unique<gw::Action>(row.id));
        const auto handler = handlers.find(row.key);
        // A key missing from handlers passes an empty Handler, for which defineAction() connects
        // nothing.
        defineAction(*this, action, owner, help.get(row.key), actionTableIcon(row.icon),
                     handler != handlers.end() ? handler->second : Handler{}, receiver);
        groups_[row.key] = row.group;
        if (row.checkItem) {
            action.setCheckable();
            if (*row.checkedIcon != u'\0')
                action.setCheckedIcon(actionTableIcon(row.checkedIcon));
        }
        // The string_view makes this a comparison of characters; two bare pointers would be
        // compared by address.
        if (std::string_view(row.key) == kRecentFilesAfterKey) {
            for (std::size_t index = 0; index < kRecentFileActionCount; ++index) {
                // These actions are not entered in the name map, so find() does not return them;
                // they are reached through recentFileActions().
                auto& recent = *owned_.emplace_back(std::make_unique<gw::Action>());
                recent.set(owner, {});
                recentFiles_[index] = &recent;
                if (recentFile) {
                    // The callback and the index are captured by value because the slot outlives
                    // this call and the loop. The callback returns nothing, so the event always
                    // counts as handled.
                    auto slot = [recentFile, index](bool, gw::ActionEventArgs& args) {
                        recentFile(index);
                        args.handled = true;
                    };
                    recentConnections_.push_back(receiver != nullptr
                                                     ? recent.triggered().connect(receiver, std::move(slot))
                                                     : recent.triggered().connect(std::move(slot)));
                }
            }
        }
    }
    // Two more that never show: they hold identifiers later commands take.
    owned_.emplace_back(std::make_unique<gw::Action>());
    owned_.emplace_back(std::make_unique<gw::Action>());
    // A table that is already registered keeps its place.
    if (actionTableInstance() == nullptr)
        actionTableInstance() = this;
}

// Recent-file actions have no entry in handlers_. build() connects either all of them or none, so
// a non-empty recentConnections_ answers for the whole array.
bool ActionTable::hasHandler(const gw::Action* action) const
{
    if (handlers_.count(action) != 0)
        return true;
    return !recentConnections_.empty() &&
           std::find(recentFiles_.begin(), recentFiles_.end(), action) != recentFiles_.end();
}

// An unknown name gives null and, unlike operator[], adds no entry to the map.
gw::Action* ActionTable::find(const std::string& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// The pointer is stored without ownership: whoever adds an action that dies before the table has
// to call forget() first.
void ActionTable::add(const std::string& name, gw::Action* action)
{
    actions_[name] = action;
}

// Searches by value, since one action may stand under several names. Its handler connection is
// left as it is.
void ActionTable::forget(const gw::Action* action)
{
    std::erase_if(actions_, [action](const auto& entry) { return entry.second == action; });
}

void ActionTable::updateRecentFiles(const std::vector<zarn::String>& paths)
{
    for (std::size_t index = 0; index < kRecentFileActionCount; ++index) {
        gw::Action* action = recentFiles_[index];
        // The array holds nulls until build() has run, so an earlier call changes nothing.
        if (action == nullptr)
            continue;
        // The path is shortened before its ampersands are doubled, so the doubling does not use up
        // label length and no pair is cut apart. A second path "/data/R&D/car" gives "&2
        // /data/R&&D/car".
        zarn::String label;
        if (index < paths.size() && !paths[index].empty())
            label = zarn::FormatArg(zarn::String(u"&%1 %2"))
                        .arg(static_cast<int>(index + 1))
                        .arg(withLiteralAmpersands(recentFileLabelPath(paths[index])))
                        .str();
        action->setLabel(label);
        action->setEnabled(!label.empty() && hasHandler(action));
    }
}

// Without a list the empty vector clears and disables all the recent-file actions.
void ActionTable::updateRecentFiles()
{
    updateRecentFiles(recentFileList_ != nullptr ? recentFileList_->recentFilePaths() : std::vector<zarn::String>{});
}

// Walks the rows instead of the map, which would give alphabetical order. Rows without a group are
// not matched even by an empty name, and an action dropped by forget() is left out.
std::vector<gw::Action*> ActionTable::groupActions(const zarn::String& groupName) const
{
    std::vector<gw::Action*> members;
    for (const ActionRow& row : kActionTableRows)
        if (groupName == zarn::String(row.group) && *row.group != u'\0')
            if (gw::Action* action = find(row.key))
                members.push_back(action);
    return members;
}

void defineAction(ActionTable& table, gw::Action& action, wxWindow* owner, const gw::HelpEntry& entry,
                  const gw::Icon& icon, ActionTable::Handler handler, const zarn::GuardedObject* receiver)
{
    action.set(owner, entry.title, {}, icon);
    // The old connection must be cut, or one click would run both handlers. Its entry must go as
    // well, because emplace() below does not replace an existing one. With an empty handler the
    // action ends up with none.
    if (auto it = table.handlers_.find(&action); it != table.handlers_.end()) {
        it->second.disconnect();
        table.handlers_.erase(it);
    }
    if (handler) {
        auto slot = [handler = std::move(handler)](bool checked, gw::ActionEventArgs& args) {
            args.handled = handler(checked, args);
        };
        table.handlers_.emplace(&action, receiver != nullptr ? action.triggered().connect(receiver, std::move(slot))
                                                             : action.triggered().connect(std::move(slot)));
    }
    action.setCustomToolTip(entry.tip);
    action.setStatusHelp(entry.status);
    action.setHelpId(entry.name);
    // The name comes from the help entry, while groupActions() and build()'s handlers use the
    // row's key, so the two must agree for the lookup to succeed.
    table.actions_[entry.name] = &action;
}

// The keys must not be null, as the first character is read unchecked. Without a table the
// separators are still added, but no actions.
void appendActionEntries(gw::MenuPopup& menu, std::span<const char* const> keys)
{
    ActionTable* table = ActionTable::instance();
    for (const char* key : keys) {
        if (*key == '\0')
            menu.appendSeparator();
        else if (gw::Action* action = table != nullptr ? table->find(key) : nullptr)
            action->appendToMenu(&menu);
    }
}

} // namespace vantic::frame
