// The frame's actions: the states the menus and tools show, the tool bar,
// the recent files, the action icons, the update check and the commands
// the focused page takes.

#include <gtest/gtest.h>

#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>

#include "AppMainFrameTestSupport.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "settings/UserSettings.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/notify/AppUpdater.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LoopbackHttpServer.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/thread/MessageDelegateServer.h"
#include <setup/document/SetupModel.h>

namespace {

namespace gw = zarn::gui::wx;
using vantic::frame::ActionTable;
using frame_test::AppMainFrameTest;
using frame_test::MainFramePanel;
using frame_test::mainFrameGone;

// Help > "Check for Update" reaches the application's updater; the test entry asks the testing address.
TEST_F(AppMainFrameTest, HelpMenuChecksForUpdatesThroughTheUpdater)
{
    zarn::test::LoopbackHttpServer server([](const zarn::test::LoopbackHttpServer::Request&) {
        return zarn::test::LoopbackHttpServer::Reply{
            zarn::test::LoopbackHttpServer::Reply::Kind::Send,
            zarn::test::LoopbackHttpServer::response(200, "<update><name>Vantic Studio</name><version>1.0.0.0"
                                                          "</version><installer>https://host/x.deb</installer>"
                                                          "<sha256>00</sha256></update>")};
    });
    const std::string address = server.url("/check/zvs.xml");
    // Both variables hold only while these objects are in scope. The first points the test entry
    // at the local server and must be set before updatesTestingAddress is asked below. The second
    // keeps the request from going to a proxy instead of the loopback address.
    zarn::test::ScopedEnv testing("ZVS_UPDATES_TESTING_URL", address.c_str());
    zarn::test::ScopedEnv noProxy("no_proxy", "*");
    // Destroy only queues a top-level window for deletion, which then happens in idle processing.
    // The wait makes sure that the fixture's frame is gone before a second one is created.
    frame_->Destroy();
    ASSERT_TRUE(zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    }));
    // The frame gets a pointer to this local object, so the frame has to be gone before the
    // function returns.
    gw::AppUpdater updater(u"Vantic Studio", u"2.4.0.0");
    AppMainFrame::Options options;
    options.updater = &updater;
    options.updateTestingAddressSet = !zarn::updatesTestingAddress().empty();
    frame_ = new AppMainFrame(options);
    frame_->Show();
    for (const char* key : {"actions/checkForUpdate", "actions/checkForUpdateTest"})
        EXPECT_TRUE(action(key).isEnabled()) << key;
    wxMenu* help = frame_->GetMenuBar()->GetMenu(6);
    const int id = action("actions/checkForUpdateTest").id();
    ASSERT_NE(help->FindItem(id), nullptr);

    // Sends the event that a choice from the Help menu would send, so the path from menu id to
    // action is tested too and not just the action's handler.
    wxCommandEvent chosen(wxEVT_MENU, id);
    chosen.SetEventObject(help);
    frame_->ProcessWindowEvent(chosen);
    // The check runs on after the event returns, so it must be under way here. Its result arrives
    // through delegates, which have to be pumped by hand.
    ASSERT_TRUE(updater.checker().isChecking());
    ASSERT_TRUE(zarn::test::pumpDelegatesUntil([&] { return !updater.checker().isChecking(); }));
    // The checker may be done while the delegate that brings the notification is still queued, so
    // the queue is pumped once more.
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    ASSERT_NE(updater.notification(), nullptr);
    EXPECT_EQ(updater.notification()->text,
              u"<b>No Updates Available</b><br/>You are already up to date.<br/>Vantic Studio 2.4.0.0");
    // The frame must go while the updater, a local of this test, still exists. The pointer is then
    // cleared, so that the fixture does not keep the address of a deleted window.
    frame_->Destroy();
    ASSERT_TRUE(zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    }));
    frame_ = nullptr;
}

struct MenuStateCase {
    const char* key;
    bool enabled;
};

TEST_F(AppMainFrameTest, MenusAndToolsShowTheStatesAtOnce)
{
    // No event loop has run: what the constructor set is what shows.
    wxMenuBar* bar = frame_->GetMenuBar();
    wxAuiToolBar* tools = frame_->toolBar();
    for (const MenuStateCase& c : {MenuStateCase{"actions/about", true}, MenuStateCase{"actions/help", true},
                                   MenuStateCase{"actions/darkTheme", true}, MenuStateCase{"actions/exit", true},
                                   MenuStateCase{"actions/trackDB", true}, MenuStateCase{"actions/fileNew", true},
                                   MenuStateCase{"actions/fileOpen", true}, MenuStateCase{"actions/fileSave", false},
                                   MenuStateCase{"actions/undo", false}, MenuStateCase{"actions/editCut", false},
                                   MenuStateCase{"actions/preferences", true},
                                   MenuStateCase{"actions/uniqueFonts", true}}) {
        SCOPED_TRACE(c.key);
        // Menu item and tool share the action's id, so one id checks both. Not every action has a
        // tool, hence the test for null below.
        const int id = action(c.key).id();
        EXPECT_EQ(action(c.key).isEnabled(), c.enabled);
        EXPECT_EQ(bar->IsEnabled(id), c.enabled);
        if (tools->FindTool(id) != nullptr) {
            EXPECT_EQ(tools->GetToolEnabled(id), c.enabled);
        }
    }
    // The whole menu is greyed, not only its items: without a setup or a tab that works on
    // screens, the computed screenMenu state is false.
    EXPECT_FALSE(bar->IsEnabledTop(bar->FindMenu("Screen")));
    EXPECT_TRUE(bar->IsEnabledTop(bar->FindMenu("Tools")));

    // A state set later reaches the items with the next refresh pass.
    action("actions/undo").setEnabled(true);
    // Setting the state does not touch the menu or the tool itself. No event loop runs here to do
    // the pass, so it is called by hand.
    gw::ActionHandler::instance().refreshIfDirty();
    EXPECT_TRUE(bar->IsEnabled(action("actions/undo").id()));
    EXPECT_TRUE(tools->GetToolEnabled(action("actions/undo").id()));
}

TEST_F(AppMainFrameTest, ToolBarHoldsItsToolsAndTheLink)
{
    wxAuiToolBar* tools = frame_->toolBar();
    for (const char* key : {"actions/fileNew", "actions/fileOpen", "actions/fileSave", "actions/uploadToDisplay",
                            "actions/editCut", "actions/editCopy", "actions/editPaste", "actions/undo",
                            "actions/redo", "actions/unitPreferences"})
        EXPECT_NE(tools->FindTool(action(key).id()), nullptr) << key;
    // Ten tools, four separators, the spacer and the link.
    EXPECT_EQ(tools->GetToolCount(), 16u);
    // The search starts at the tool bar, so a control of the same name elsewhere in the frame
    // would not be found.
    auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(wxWindow::FindWindowByName("hyperlink", tools));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link, frame_->webLink());
    EXPECT_EQ(link->GetLabel(), "www.zarn.example");
    EXPECT_EQ(link->GetHoverColour(), wxColour(181, 131, 14));
    // The control must be at least eight pixels wider than its text.
    EXPECT_GE(link->GetMinSize().x, link->GetTextExtent(link->GetLabel()).x + 8);
}

// The paths are public so that a test can change them between two updates. The frame learns of a
// change only when it is told to update.
class MainFrameRecentFiles : public vantic::frame::IRecentFileList {
public:
    std::vector<zarn::String> recentFilePaths() const override { return paths; }
    std::vector<zarn::String> paths;
};

TEST_F(AppMainFrameTest, RecentFilesMenuShowsTheListOnly)
{
    MainFrameRecentFiles recent;
    recent.paths = {u"/s/one.zvs", u"/s/two.zvs", u"/s/three.zvs"};
    // The frame keeps using this address, so the list is taken away again at the end, before the
    // local object goes.
    frame_->setRecentFileList(&recent);
    wxMenu* menu = frame_->menus().recentFiles;
    ASSERT_NE(menu, nullptr);
    // The menu holds items just for the paths given, while the table keeps all its recent file
    // actions, the unused ones with an empty label.
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabel(), "&3 /s/three.zvs");

    recent.paths = {u"/s/two.zvs"};
    // Two of the three items must go, and the path left moves up from number 2 to number 1.
    frame_->updateRecentFilesMenu(true);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "&1 /s/two.zvs");
    EXPECT_TRUE(frame_->actions().recentFileActions()[2]->label().empty());

    // A long path is shortened in its middle: its root and file name stay.
    const zarn::String deep = u"/home/driver/Documents/ZARN/VanticStudio/Setups/Season 2026/Round 07 Spa/"
                              u"Qualifying/spa-quali-wet.zvs";
    recent.paths = {deep};
    frame_->updateRecentFilesMenu(true);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    const std::string label = menu->FindItemByPosition(0)->GetItemLabel().utf8_string();
    EXPECT_LT(label.size(), zarn::toUtf8(deep).size());
    // Sizes are in bytes: three for the number prefix, 60 for the shortened path, and two more
    // because the ellipsis is one character but three bytes in UTF-8. The full path has 101
    // characters, so it has to be cut.
    EXPECT_LE(label.size(), 3u + 60u + 2u) << label;
    EXPECT_TRUE(label.starts_with("&1 /")) << label;
    EXPECT_TRUE(label.ends_with("/spa-quali-wet.zvs")) << label;
    EXPECT_NE(label.find("\u2026"), std::string::npos) << label;
    frame_->setRecentFileList(nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 0u);
}

// The File menu's entry of the submenu: disabled while there is nothing to
// offer, so no blank box opens.
TEST_F(AppMainFrameTest, RecentFilesEntryIsDisabledWhileTheListIsEmpty)
{
    wxMenu* menu = frame_->menus().recentFiles;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetParent(), nullptr);
    // Finds the File menu's item by the submenu it opens, so the test does not depend on the
    // item's text or position.
    const wxMenuItem* entry = nullptr;
    for (const wxMenuItem* item : menu->GetParent()->GetMenuItems())
        if (item->GetSubMenu() == menu)
            entry = item;
    ASSERT_NE(entry, nullptr);
    MainFrameRecentFiles recent;
    frame_->setRecentFileList(&recent);
    // An empty list must do both: leave the submenu without items and grey the entry that opens
    // it.
    EXPECT_EQ(menu->GetMenuItemCount(), 0u);
    EXPECT_FALSE(entry->IsEnabled());

    recent.paths = {u"/s/one.zvs"};
    frame_->updateRecentFilesMenu(true);
    EXPECT_TRUE(entry->IsEnabled());

    recent.paths.clear();
    frame_->updateRecentFilesMenu(true);
    EXPECT_FALSE(entry->IsEnabled());
    frame_->setRecentFileList(nullptr);
}

// Every action icon at twice its size, for a reviewer's eye.
TEST_F(AppMainFrameTest, PictureOfTheActionIcons)
{
    for (const bool dark : {false, true}) {
        // The theme is set before the table is built, so the icons are made under it.
        const zarn::test::ScopedTheme theme(dark);
        ActionTable table;
        gw::HelpIdRegistry help;
        // The help index is empty here: the icons do not come from it.
        table.build(frame_, help, {});
        std::vector<wxBitmap> icons;
        for (const auto& action : table.allActions())
            if (action->icon())
                icons.push_back(action->icon().bitmapBundle().GetBitmap(wxSize(32, 32)));
        // The number of actions that have an icon; the rest are skipped. Adding an icon means
        // raising it, and the sheet below has room for 48.
        ASSERT_EQ(icons.size(), 43u);
        // Twelve columns and four rows of cells 40 pixels wide and high, each with a 32 pixel icon
        // and a margin of 4. The last icon, index 42, falls in column 6 and row 3, so it is drawn
        // at 244, 124.
        wxBitmap sheet(12 * 40, 4 * 40, 32);
        {
            // The drawing context lives in its own block because the bitmap must be released from
            // it before it is saved.
            wxMemoryDC dc(sheet);
            dc.SetBackground(wxBrush(gw::systemColour(gw::SystemColour::ButtonFace)));
            dc.Clear();
            for (std::size_t index = 0; index < icons.size(); ++index) {
                ASSERT_TRUE(icons[index].IsOk()) << index;
                dc.DrawBitmap(icons[index], static_cast<int>(index % 12) * 40 + 4, static_cast<int>(index / 12) * 40 + 4,
                              true);
            }
        }
        EXPECT_TRUE(zarn::test::saveBitmapPng(sheet, dark ? "ActionIcons-dark" : "ActionIcons-light"));
    }
}

// The File menu's recent files that name a file are on, also once the frame
// has refreshed its action states, and open their file; the rest are off.
TEST_F(AppMainFrameTest, RecentFileEntriesAreOnAndOpenTheirFile)
{
    frame_test::FrameUserSettings user(frame_, "frame-recent-files");
    vantic::settings::UserSettings& settings = user.settings();
    const zarn::test::TempDir& dir = user.dir();
    const zarn::String first = dir.at("first.ovkvx7.zvs");
    const zarn::String second = dir.at("second.ovkvx7.zvs");
    // The file added last comes first in the list, so adding second before first puts first at
    // index 0 and second at index 1. The files are really written, since one of them is opened
    // below.
    for (const zarn::String& path : {second, first}) {
        ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
        settings.recentFiles().add(path);
    }
    MainFrameRecentFiles recent;
    recent.paths = settings.recentFiles().files();
    frame_->setRecentFileList(&recent);
    // computeActionStates knows nothing of the recent files, so this refresh must leave them as
    // the list set them.
    frame_->refreshActionStates();

    const auto& actions = frame_->actions().recentFileActions();
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isEnabled());
    EXPECT_FALSE(actions[2]->isEnabled());
    wxMenu* menu = frame_->menus().recentFiles;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsEnabled());

    gw::ActionEventArgs args(actions[1]);
    // Index 1 stands for the older file, so a handler that opened the newest one regardless would
    // fail the path check below.
    actions[1]->trigger(args);
    EXPECT_TRUE(args.handled);
    ASSERT_NE(frame_->setup(), nullptr);
    EXPECT_EQ(frame_->setup()->path(), second);
}

// Edit > "History" with Ctrl+H opens the undo history.
TEST_F(AppMainFrameTest, EditHistoryIsCtrlH)
{
    const wxMenuBar& bar = *frame_->GetMenuBar();
    const int id = action("actions/undoHistory").id();
    const wxMenu* edit = bar.GetMenu(bar.FindMenu("Edit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->FindItem(id), nullptr);
    // GetLabelText strips the mnemonic and the shortcut, so just the plain word is compared.
    EXPECT_EQ(wxMenuItem::GetLabelText(bar.GetLabel(id)), "History");
    const wxAcceleratorEntry& shortcut = action("actions/undoHistory").accelerator();
    EXPECT_EQ(shortcut.GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(shortcut.GetKeyCode(), 'H');
    EXPECT_TRUE(bar.IsEnabled(id));
}

TEST_F(AppMainFrameTest, WithoutAnActivePanelTheEditActionsAreOffAndDeleteIsNotHandled)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // With the focus on the tool bar no panel is active, and the refresh then works out the states
    // from that.
    frame_->toolBar()->SetFocus();
    frame_->refreshActionStates();
    for (const char* key : {"actions/editCut", "actions/editCopy", "actions/editPaste", "actions/editDelete",
                            "actions/selectAll", "actions/selectNone", "actions/group", "actions/raise",
                            "actions/selectNext", "actions/screenClear", "actions/screenEnable"})
        EXPECT_FALSE(action(key).isEnabled()) << key;
    // A direct trigger reaches the handler even though the action is off. With no panel to take
    // the command the handler must report it as not handled.
    gw::ActionEventArgs args(&action("actions/editDelete"));
    action("actions/editDelete").trigger(args);
    EXPECT_FALSE(args.handled);
    gw::ActionEventArgs rename(&action("actions/context/renameView"));
    action("actions/context/renameView").trigger(rename);
    EXPECT_FALSE(rename.handled);
}

TEST_F(AppMainFrameTest, TheFocusedPanelEnablesAndTakesItsCommands)
{
    // The panel is a child of the frame, and the frame's dock panel shows it through the
    // DockedWindow wrapped around it.
    auto* panel = new MainFramePanel(frame_);
    ASSERT_TRUE(frame_->mainDockPanel()->dockComponent(
        vantic::panels::DockComponentPtr(new vantic::panels::DockedWindow(panel, u"Panel", gw::Icon(), 0)),
        vantic::panels::DockPosition::Left));
    // Lays the frame out with the new panel in it before the panel is asked to take the focus.
    frame_->Layout();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    panel->SetFocus();
    // Some platforms move the focus only after events have been processed. Refreshing earlier
    // could compute the states without the panel.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == panel; }));
    frame_->refreshActionStates();
    EXPECT_TRUE(action("actions/editCut").isEnabled());
    // The panel offers cut but not copy, so the states must follow its own abilities and not
    // merely the fact that a panel has the focus.
    EXPECT_FALSE(action("actions/editCopy").isEnabled());
    gw::ActionEventArgs args(&action("actions/editCut"));
    action("actions/editCut").trigger(args);
    // The counter shows that the command went to the focused panel, and just once.
    EXPECT_EQ(panel->cuts, 1);
}

} // namespace
