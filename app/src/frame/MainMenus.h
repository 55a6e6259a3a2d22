#pragma once
// The main window's menu bar: which menus it has and which actions they hold,
// in order, and the building of it over the action table.

#include <string>
#include <vector>

#include "zarn/base/String.h"

class wxFrame;
class wxMenu;

namespace zarn::gui::wx {
class MenuBar;
class MenuPopup;
} // namespace zarn::gui::wx

namespace vantic::frame {

class ActionTable;

// Entries besides action keys.
inline constexpr char kMenuSeparator[] = "-";
inline constexpr char kRecentFilesSubmenu[] = "submenu:Recent Files";
inline constexpr char kExportRawSubmenu[] = "submenu:Export Raw";

struct MenuLayout {
    // As shown, never translated ("&File").
    zarn::String title;
    // Action keys, kMenuSeparator or one of the sub-menus.
    std::vector<std::string> entries;
};

// The actions of the "Export Raw" sub-menu.
const std::vector<std::string>& exportRawEntries();

// The menus in bar order. Help generation leaves out the store editor; the
// test update check shows only when its address is set.
std::vector<MenuLayout> mainMenuLayout(bool helpGenerationMode, bool updateTestingAddressSet);

struct MainMenus {
    zarn::gui::wx::MenuBar* bar = nullptr;
    std::vector<zarn::gui::wx::MenuPopup*> menus;
    zarn::gui::wx::MenuPopup* recentFiles = nullptr;
};

// Makes the menus over the table's actions (keys the table lacks are left
// out), registers them with the action handler and installs the bar in the
// frame. The recent-files sub-menu is filled by updateRecentFilesMenu.
MainMenus buildMainMenus(wxFrame& frame, ActionTable& table, const std::vector<MenuLayout>& layout);

// Empties the sub-menu, then binds each recent-file action that has a label.
void fillRecentFilesMenu(zarn::gui::wx::MenuPopup& menu, ActionTable& table, bool refreshTools);

} // namespace vantic::frame
