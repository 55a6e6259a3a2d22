/*
 * Makes a real Action for every row of a fixed list of groups and hands it out by group name or by
 * key, so that code written against IActionTable can be run on known data. The constructor fills
 * three containers together: one owns the actions, the other two hold plain pointers to them. The
 * rows are shared by all tables of the process, while the actions belong to one table and end with
 * it. The scheme name is just stored, and a test may reach it through the interface or directly.
 */
#pragma once
// The main frame's grouped actions, with a few default shortcuts, in a table
// of their own for tests of the schemes and their dialogs.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actions/ActionGroupModel.h"
#include "zarn/gui/wx/menu/Action.h"

namespace {

using zarn::String;
using zarn::gui::wx::Action;

// Both pointers refer to string literals, so a spec can be copied at will. In a label, & marks the
// mnemonic and the text after the tab is the shortcut: "&New\tCtrl+N" shows New with Ctrl+N.
struct ActionSpec {
    const char* key;
    const char* label;
};

// Within a group, the order written here is the order groupActions returns. The groups themselves
// are walked in the map's order, by name.
const std::map<std::u16string, std::vector<ActionSpec>>& actionSpecs()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const std::map<std::u16string, std::vector<ActionSpec>> specs = {
        {u"File",
         {{"actions/fileNew", "&New\tCtrl+N"},
          {"actions/fileOpen", "&Open...\tCtrl+O"},
          {"actions/fileSave", "&Save\tCtrl+S"},
          {"actions/fileSaveAs", "Save &As..."},
          {"actions/fileSaveNewVersion", "Save New &Version"},
          {"actions/uploadToDisplay", "&Upload\tF5"},
          {"actions/downloadFromDisplay", "&Download"},
          {"actions/closeSetup", "&Close"},
          {"actions/exit", "E&xit\tAlt+F4"}}},
        {u"Edit",
         {{"actions/undo", "&Undo\tCtrl+Z"},
          {"actions/redo", "&Redo\tCtrl+Y"},
          {"actions/undoHistory", "Undo &History"},
          {"actions/editCut", "Cu&t\tCtrl+X"},
          {"actions/editCopy", "&Copy\tCtrl+C"},
          {"actions/editPaste", "&Paste\tCtrl+V"},
          {"actions/editDelete", "&Delete\tDel"},
          {"actions/selectAll", "Select &All\tCtrl+A"},
          {"actions/selectNone", "Select &None"},
          {"actions/group", "&Group\tCtrl+G"},
          {"actions/ungroup", "U&ngroup"},
          {"actions/raise", "&Raise"},
          {"actions/lower", "&Lower"},
          {"actions/raiseToTop", "Raise to &Top"},
          {"actions/lowerToBottom", "Lower to &Bottom"},
          {"actions/selectPrevious", "Select &Previous"},
          {"actions/selectNext", "Select Ne&xt"}}},
        {u"View",
         {{"actions/resetWorkspaceLayout", "&Reset Layout"},
          {"actions/toggleFullscreen", "&Full Screen\tF11"},
          {"actions/setupCheck", "Setup &Check"}}},
        {u"Screen",
         {{"actions/screenClear", "&Clear"},
          {"actions/screenDuplicate", "&Duplicate"},
          {"actions/screenImport", "&Import..."},
          {"actions/screenExport", "&Export..."},
          {"actions/screenSelect", "&Select"},
          {"actions/screenEnable", "&Enable"}}},
        {u"Tools", {{"actions/programClock", "Program &Clock"}, {"actions/uploadFirmware", "Upload &Firmware"}}},
        {u"Configure",
         {{"actions/unitPreferences", "&Units..."},
          {"actions/preferences", "&Preferences..."},
          {"actions/keyboardShortcuts", "&Keyboard Shortcuts..."}}},
        {u"Context Menu",
         {{"actions/context/configureView", "&Configure View"},
          {"actions/context/renameView", "&Rename View"},
          {"actions/context/screenShot", "Screen &Shot"}}},
    };
    return specs;
}

class FakeActionTable : public IActionTable {
public:
    FakeActionTable()
    {
        for (const auto& [group, specs] : actionSpecs()) {
            for (const ActionSpec& spec : specs) {
                auto action = std::make_unique<Action>(-1, String(spec.label));
                action->setHelpId(spec.key);
                byKey_[spec.key] = action.get();
                groups_[group].push_back(action.get());
                // Has to come last, since the move leaves action empty and the two lines above
                // still need get(). When the vector grows it moves the unique_ptr, not the Action,
                // so the stored pointers hold.
                owned_.push_back(std::move(action));
            }
        }
    }

    // An unknown group gives an empty vector. The vector is a copy, but its actions are the
    // table's own.
    std::vector<Action*> groupActions(const String& groupName) const override
    {
        const auto found = groups_.find(groupName);
        return found != groups_.end() ? found->second : std::vector<Action*>{};
    }
    String actionSchemeName() const override { return schemeName; }
    void setActionSchemeName(const String& name) override { schemeName = name; }

    // An unknown key throws std::out_of_range, where operator[] would add a null pointer and
    // return it.
    Action& action(const std::string& key) { return *byKey_.at(key); }

    String schemeName;

private:
    std::vector<std::unique_ptr<Action>> owned_;
    std::map<std::u16string, std::vector<Action*>> groups_;
    std::map<std::string, Action*> byKey_;
};

} // namespace
