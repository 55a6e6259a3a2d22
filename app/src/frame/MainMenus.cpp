/*
 * Menus start as plain lists of keys from mainMenuLayout, and buildMainMenus turns such lists into
 * popups by looking each key up in the action table. The two sub-menu keys are handled apart:
 * Export Raw is expanded from its own list, while the recent-files popup is kept in the result so
 * that it can be refilled later. fillRecentFilesMenu does that refill and also the first fill,
 * before the bar is installed in the frame.
 */
#include "frame/MainMenus.h"

#include <wx/frame.h>

#include "frame/ActionTable.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"

namespace vantic::frame {
namespace {

namespace gw = zarn::gui::wx;

// Works through the entries in order and recurses for Export Raw, whose own list holds action keys
// only, so the nesting stops one level down. A key that is neither special nor in the table adds
// nothing, but separators around it stay.
void appendMenuEntries(gw::MenuPopup& menu, ActionTable& table, const std::vector<std::string>& entries,
                       MainMenus& built)
{
    for (const std::string& entry : entries) {
        if (entry == kMenuSeparator) {
            menu.appendSeparator();
        } else if (entry == kRecentFilesSubmenu) {
            gw::MenuItem* item = nullptr;
            // The popup is remembered in the result because its items are bound later by
            // fillRecentFilesMenu; here it is still empty.
            built.recentFiles = menu.appendSubMenu(gw::toWx(zarn::translate(u"Recent Files").str()), {}, &item);
            if (item != nullptr)
                item->SetHelp(gw::toWx(zarn::translate(u"Select from recently opened or saved setup files.").str()));
        } else if (entry == kExportRawSubmenu) {
            gw::MenuPopup* sub = menu.appendSubMenu(gw::toWx(zarn::translate(u"Export Raw").str()));
            appendMenuEntries(*sub, table, exportRawEntries(), built);
        } else if (gw::Action* action = table.find(entry)) {
            action->bindMenu(&menu);
        }
    }
}

} // namespace

const std::vector<std::string>& exportRawEntries()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // callers that keep it.
    static const std::vector<std::string> entries{"actions/exportRawSetup", "actions/exportSetupBinary"};
    return entries;
}

std::vector<MenuLayout> mainMenuLayout(bool helpGenerationMode, bool updateTestingAddressSet)
{
    std::vector<MenuLayout> menus;
    // Built apart from the menu list because one entry depends on the mode and has to land before
    // the closing separator and Exit.
    std::vector<std::string> file{"actions/fileNew",
                                  "actions/fileOpen",
                                  kMenuSeparator,
                                  kRecentFilesSubmenu,
                                  kMenuSeparator,
                                  "actions/fileSave",
                                  "actions/fileSaveAs",
                                  "actions/fileSaveNewVersion",
                                  kMenuSeparator,
                                  "actions/fileConvertSetup",
                                  kMenuSeparator,
                                  "actions/uploadToDisplay",
                                  "actions/downloadFromDisplay",
                                  "actions/exportLockedSetup",
                                  "actions/exportLoggerSetup",
                                  kExportRawSubmenu,
                                  kMenuSeparator,
                                  "actions/exportXml",
                                  "actions/importXml",
                                  kMenuSeparator,
                                  "actions/lockLayout",
                                  kMenuSeparator,
                                  "actions/audit"};
    if (!helpGenerationMode)
        file.emplace_back("actions/editOpalite");
    // Added after the optional entry, so Exit is last in both modes: audit, separator, exit in
    // help generation, otherwise audit, editOpalite, separator, exit.
    file.insert(file.end(), {kMenuSeparator, "actions/exit"});
    menus.push_back({u"&File", std::move(file)});
    menus.push_back({u"&Edit",
                     {"actions/undo", "actions/redo", "actions/undoHistory", kMenuSeparator, "actions/editCut",
                      "actions/editCopy", "actions/editPaste", "actions/editDelete", kMenuSeparator,
                      "actions/selectAll", "actions/selectNone", kMenuSeparator, "actions/group", "actions/ungroup",
                      kMenuSeparator, "actions/raise", "actions/lower", "actions/raiseToTop", "actions/lowerToBottom",
                      kMenuSeparator, "actions/selectPrevious", "actions/selectNext"}});
    menus.push_back({u"&Screen",
                     {"actions/screenClear", "actions/screenDuplicate", "actions/screenImport", "actions/screenExport",
                      kMenuSeparator, "actions/screenSelect", "actions/screenEnable"}});
    menus.push_back({u"&View",
                     {"actions/toggleFullscreen", kMenuSeparator, "actions/resetWorkspaceLayout", kMenuSeparator,
                      "actions/hexCanIDs", kMenuSeparator, "actions/setupCheck"}});
    menus.push_back(
        {u"&Tools", {"actions/programClock", "actions/uploadFirmware", "actions/uniqueFonts", "actions/trackDB"}});
    menus.push_back({u"&Configure",
                     {"actions/unitPreferences", "actions/preferences", "actions/keyboardShortcuts",
                      "actions/openLastSetupAtStartup", "actions/darkTheme"}});
    std::vector<std::string> help{"actions/help", "actions/about", kMenuSeparator, "actions/checkForUpdate",
                                  "actions/updateUseBetaChannel"};
    if (updateTestingAddressSet)
        help.emplace_back("actions/checkForUpdateTest");
    menus.push_back({u"&Help", std::move(help)});
    return menus;
}

// The order matters: popups are filled and appended first, then the frame is made known to the
// action handler, then the bar is installed and the states are refreshed over the complete set of
// items.
MainMenus buildMainMenus(wxFrame& frame, ActionTable& table, const std::vector<MenuLayout>& layout)
{
    MainMenus built;
    built.bar = new gw::MenuBar;
    for (const MenuLayout& menu : layout) {
        auto* popup = new gw::MenuPopup;
        appendMenuEntries(*popup, table, menu.entries, built);
        built.menus.push_back(popup);
        built.bar->Append(popup, gw::toWx(menu.title));
    }
    // Null when the layout has no recent-files entry. The fill is told not to refresh the handler,
    // since the refresh below covers these items too.
    if (built.recentFiles != nullptr)
        fillRecentFilesMenu(*built.recentFiles, table, false);
    auto& handler = gw::ActionHandler::instance();
    // Checked first so that a second build for the same frame does not register its window twice.
    if (!handler.isBound(&frame))
        handler.addWindow(&frame);
    frame.SetMenuBar(built.bar);
    handler.refresh();
    built.bar->refreshItems();
    // Items the bar's own MenuItems carry run their handlers; other commands go on.
    frame.Bind(wxEVT_MENU, &gw::MenuBar::onCommand, built.bar);
    return built;
}

void fillRecentFilesMenu(gw::MenuPopup& menu, ActionTable& table, bool refreshTools)
{
    // Holds back window updates while the items are swapped; the unlock at the end is its
    // counterpart, so a new early return between them would leave updates locked.
    gw::ActionHandler::lockWindowUpdate();
    // The actions take their current labels here, before the loop below reads them.
    table.updateRecentFiles();
    // Deleting position 0 moves the rest up, so the loop ends with an empty menu whatever its
    // length was.
    while (menu.GetMenuItemCount() > 0)
        menu.Destroy(menu.FindItemByPosition(0));
    for (gw::Action* action : table.recentFileActions()) {
        // An action without a label is a slot with no file, so three files in a longer list give
        // three items.
        if (action == nullptr || action->label().empty())
            continue;
        action->bindMenu(&menu);
    }
    // An empty submenu opens as a blank box: its entry waits for a file.
    if (wxMenu* parent = menu.GetParent())
        for (wxMenuItem* item : parent->GetMenuItems())
            if (item->GetSubMenu() == &menu)
                item->Enable(menu.GetMenuItemCount() > 0);
    // Callers that refresh the handler themselves pass false, as buildMainMenus does.
    if (refreshTools)
        gw::ActionHandler::instance().refresh();
    gw::ActionHandler::unlockWindowUpdate();
}

} // namespace vantic::frame
