#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>

#include <string_view>

#include "ProgramResourcesTestSupport.h"
#include "actions/ActionGroupModel.h"
#include "drop/AppDropTarget.h"
#include "platform/desktop/DesktopAppearance.h"
#include <tracks/model/TrackDbModel.h>
#include <tracks/model/TrackLoader.h>
#include <tracks/view/TrackDbDialog.h>
#include <wx/html/htmlcell.h>
#include "files/ISetupFileCommands.h"
#include "../files/TaskDialogCatcher.h"
#include "frame/AppMainFrame.h"
#include "fonts/UniqueFontsDialog.h"
#include "frame/HexCanIdsSetting.h"
#include "configure/ConfigureTab.h"
#include "export/FileInfoTab.h"
#include <export/locked/LockedSetup.h>
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "settings/UserSettings.h"
#include "files/SetupFileCommands.h"
#include <setup/document/SetupModel.h>
#include <wx/eventfilter.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <fstream>
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/testing/TestSupport.h"
#include "checks/SetupCheckStatusPanel.h"
#include "checks/SetupCheckView.h"
#include "frame/StatusBar.h"
#include "frame/AttachedDisplayPanel.h"
#include "panels/AppPanel.h"
#include "panels/docking/DockAutoHideStrip.h"
#include "panels/docked/DockButton.h"
#include "panels/docked/DockCaption.h"
#include "panels/docking/DockSash.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowPanel.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "panels/dragging/DockSite.h"
#include "panels/dragging/DockDragTracker.h"
#include "panels/UndoHistoryPanel.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include <devices/detect/DeviceModel.h>
#include <devices/controller/DriverController.h>
#include <devices/drivers/DriverInfoImpl.h>
#include <devices/service/DriverService.h>
#include <devices/factories/FakeDriverFactory.h>
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SplashFrame.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MainStatusText.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "settings/ThemeColours.h"
#include "settings/ThemeGradients.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/LoopbackHttpServer.h"
#include "zarn/gui/wx/notify/AppUpdater.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/popup/HtmlView.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

namespace gw = zarn::gui::wx;
using vantic::frame::ActionTable;

// One frame per test, the program's pictures and help texts filed once.
class AppMainFrameTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        zarn::test::WxAppTest<>::SetUpTestSuite();
        ASSERT_NE(gw::App::instance(), nullptr);
        static const bool filed = frame_test::fileProgramResourcesAndHelp();
        ASSERT_TRUE(filed);
    }

    void SetUp() override
    {
        frame_ = new AppMainFrame;
        frame_->Show();
    }
    void TearDown() override
    {
        if (frame_ != nullptr && !frame_->IsBeingDeleted())
            frame_->Destroy();
        EXPECT_TRUE(zarn::test::waitUntil([] {
            wxTheApp->ProcessIdle();
            return theMainFrame() == nullptr;
        }));
        zarn::MessageDelegateServer::instance().clearPending();
    }

    gw::Action& action(const char* key)
    {
        gw::Action* found = frame_->actions().find(key);
        EXPECT_NE(found, nullptr) << key;
        return found != nullptr ? *found : spare_;
    }

    // The check list shown by its command, in the frame activated where
    // tests drive input; null when the frame never became active.
    vantic::checks::SetupCheckFrame* showCheckListForInput()
    {
        // The theme's colours, as the program defines them at start-up.
        vantic::settings::defineThemeColours();
        vantic::settings::defineThemeGradients();
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(900, 700)), wxSize(900, 700)));
        if (!zarn::test::activate(*frame_))
            return nullptr;
        gw::ActionEventArgs args(&action("actions/setupCheck"));
        action("actions/setupCheck").trigger(args);
        return vantic::checks::SetupCheckFrame::live();
    }

    AppMainFrame* frame_ = nullptr;
    gw::Action spare_;
};

// Message boxes held back; what they would say becomes the last error.
class MainFrameSuppressedBoxes {
public:
    MainFrameSuppressedBoxes()
    {
        ++gw::messageBoxSuppressCount();
        gw::msgbox::clearAutomationLastError();
    }
    ~MainFrameSuppressedBoxes() { --gw::messageBoxSuppressCount(); }
};

TEST_F(AppMainFrameTest, TitleNameAndStyle)
{
    EXPECT_EQ(frame_->GetTitle(), "ZARN Vantic Studio");
    EXPECT_EQ(frame_->GetName(), "ZarnVanticStudio");
    EXPECT_TRUE(frame_->HasFlag(wxWANTS_CHARS));
    EXPECT_TRUE(frame_->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(theMainFrame(), frame_);
    EXPECT_EQ(frame_->GetMinSize(), wxSize(200, 200));
}

// The frame keeps its default look between paintings; it is the toolkit's
// own, and a change of the theme's variant is read afresh.
TEST_F(AppMainFrameTest, TheDefaultLookIsTheToolkitsAndFollowsTheTheme)
{
    const auto same = [](const wxVisualAttributes& a, const wxVisualAttributes& b) {
        return a.font == b.font && a.colFg == b.colFg && a.colBg == b.colBg;
    };
    const wxVisualAttributes light = frame_->GetDefaultAttributes();
    EXPECT_TRUE(same(light, frame_->wxFrame::GetDefaultAttributes()));
    EXPECT_TRUE(same(frame_->GetDefaultAttributes(), light));
    const auto desktop = zarn::makeGtkDesktopAppearance({"none", 500});
    ASSERT_TRUE(desktop->useDarkVariant(true));
    zarn::test::drainEvents();
    const wxVisualAttributes dark = frame_->GetDefaultAttributes();
    const bool darkIsTheToolkits = same(dark, frame_->wxFrame::GetDefaultAttributes());
    ASSERT_TRUE(desktop->useDarkVariant(false));
    zarn::test::drainEvents();
    EXPECT_TRUE(darkIsTheToolkits);
    EXPECT_NE(dark.colBg, light.colBg) << "the dark variant's window colour";
    EXPECT_TRUE(same(frame_->GetDefaultAttributes(), light));
}

struct FirstGeometryCase {
    wxRect area;
    wxRect expected;
};

class MainFrameGeometryTest : public testing::TestWithParam<FirstGeometryCase> {};

TEST_P(MainFrameGeometryTest, FirstGeometryFromTheClientArea)
{
    EXPECT_EQ(AppMainFrame::initialGeometry(GetParam().area), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, MainFrameGeometryTest,
    testing::Values(FirstGeometryCase{{0, 0, 1280, 1024}, {60, 102, 1159, 820}},
                    // 871 wide would be narrower than 1024: the whole area.
                    FirstGeometryCase{{0, 0, 1024, 768}, {0, 0, 1024, 768}},
                    FirstGeometryCase{{0, 0, 1920, 1080}, {349, 108, 1221, 864}},
                    // A panel on the left moves the area, and the frame with it.
                    FirstGeometryCase{{64, 0, 1856, 1080}, {381, 108, 1221, 864}},
                    // Wider than the area: the whole area.
                    FirstGeometryCase{{0, 0, 1200, 1080}, {0, 0, 1200, 1080}}));

TEST_F(AppMainFrameTest, FirstGeometryOnThisDisplay)
{
    const wxRect expected = AppMainFrame::initialGeometry(wxDisplay(0u).GetClientArea());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return frame_->GetSize() == expected.GetSize(); }))
        << frame_->GetSize().x << " x " << frame_->GetSize().y;
}

TEST_F(AppMainFrameTest, DropsOfOtherTypesAreRefused)
{
    auto* target = dynamic_cast<AppDropTarget*>(frame_->GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->OnDragOver(5, 5, wxDragCopy), wxDragLink);

    const MainFrameSuppressedBoxes suppressed;
    const auto drop = [&](std::initializer_list<const char*> names) {
        gw::msgbox::clearAutomationLastError();
        wxArrayString files;
        for (const char* name : names)
            files.Add(name);
        EXPECT_TRUE(target->OnDropFiles(5, 5, files));
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        return gw::msgbox::automationLastError();
    };
    // Only the first file counts.
    EXPECT_EQ(drop({"/tmp/notes.txt", "/tmp/race.zvs"}), u"You can't drop files of type '.txt' onto ZARN Vantic Studio");
    EXPECT_EQ(drop({"/tmp/pack.ZVSSCREEN"}), u"You can't drop files of type '.ZVSSCREEN' onto ZARN Vantic Studio");
    EXPECT_EQ(drop({"/tmp/README"}), u"");
    // A link is followed first: its target's type decides, and a link to
    // nothing says so.
    const zarn::test::TempDir dir("frame-drops");
    dir.put("notes.txt");
    std::filesystem::create_symlink("notes.txt", dir.dir() / "notes");
    std::filesystem::create_symlink("gone", dir.dir() / "broken");
    EXPECT_EQ(drop({dir.file("notes").c_str()}), u"You can't drop files of type '.txt' onto ZARN Vantic Studio");
    EXPECT_EQ(drop({dir.file("broken").c_str()}),
              u"\"" + dir.at("broken") + u"\" cannot be opened: the file it links to, \"gone\", does not exist.");
    // A setup opens through the setup commands: a missing one is reported.
    EXPECT_NE(drop({"/tmp/no-such-race.zvs", "/tmp/notes.txt"}), u"");
    gw::msgbox::clearAutomationLastError();
    frame_->onDropFiles(0, 0, {});
    EXPECT_EQ(gw::msgbox::automationLastError(), u"");
}

// A CAN database dropped while no setup is open is not imported, and says
// why. A file that was not dropped (named on the command line, handed over
// by a second start) and that the program does not open is told what the
// program opens, not that it cannot be dropped.
TEST_F(AppMainFrameTest, ACanDatabaseNeedsASetupAndAHandedFileLearnsWhatOpens)
{
    const MainFrameSuppressedBoxes suppressed;
    const auto told = [](const std::function<void()>& give) {
        gw::msgbox::clearAutomationLastError();
        give();
        return gw::msgbox::automationLastError();
    };
    EXPECT_EQ(told([&] { frame_->onDropFiles(1, 1, {u"/tmp/car.dbc"}); }),
              u"\"car.dbc\" was not imported: no setup is open.");
    for (const char16_t* handed : {u"/tmp/log.itlog", u"/tmp/README"})
        EXPECT_EQ(told([&] { frame_->openHandedFile(handed); }),
                  u"ZARN Vantic Studio cannot open \"" + zarn::String(handed) +
                      u"\": it opens setups (.zvs, .hmr and .zvsp files), screen files (.zvsscreen) and CAN "
                      u"databases (.dbc).");
}

TEST_F(AppMainFrameTest, StatusTextGoesToFieldZero)
{
    vantic::frame::StatusBar* bar = frame_->statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame_->GetStatusBar(), bar);
    EXPECT_EQ(bar->GetFieldsCount(), 4);
    EXPECT_EQ(bar->GetStatusText(0), "Ready");
    EXPECT_EQ(bar->statusLabel()->GetLabelText(), "Ready");
    gw::setMainStatusText(u"Reading the track database");
    EXPECT_EQ(bar->GetStatusText(0), "Reading the track database");
    EXPECT_EQ(bar->statusLabel()->GetLabelText(), "Reading the track database");
    frame_->setStatusText(u"Ready");
    EXPECT_EQ(bar->statusLabel()->GetLabelText(), "Ready");
    EXPECT_FALSE(bar->progressGauge()->IsShown());
    EXPECT_EQ(bar->progressGauge()->GetName(), "gauge");
}

TEST_F(AppMainFrameTest, StatusTextWithoutAFrameGoesNowhere)
{
    frame_->Destroy();
    ASSERT_TRUE(zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    }));
    frame_ = nullptr;
    gw::setMainStatusText(u"nobody listens");
}

TEST_F(AppMainFrameTest, FieldWindowsStayInTheirFieldsOnResize)
{
    vantic::frame::StatusBar* bar = frame_->statusBar();
    ASSERT_NE(bar, nullptr);
    const int offset = gw::scaleByDpi(bar, 5);
    const auto placed = [&] {
        wxRect field[4];
        for (int index = 0; index < 4; ++index)
            if (!bar->GetFieldRect(index, field[index]))
                return false;
        const wxRect label = bar->statusLabel()->GetRect();
        const wxRect gauge = bar->progressGauge()->GetRect();
        const wxRect display = bar->attachedDisplayPanel()->GetRect();
        const wxRect check = bar->setupCheckPanel()->GetRect();
        return label == wxRect(field[0].x + offset, field[0].y, field[0].width, field[0].height) &&
               gauge.GetPosition() == field[1].GetPosition() + wxPoint(3, 1) &&
               display == wxRect(field[2].x + offset, field[2].y, field[2].width, field[2].height) &&
               check == wxRect(field[3]).Deflate(3, 1) && field[3].GetRight() < bar->GetClientSize().x + 1;
    };
    for (const wxSize size : {wxSize(800, 600), wxSize(1400, 900), wxSize(500, 430)}) {
        frame_->SetSize(size);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return frame_->GetSize() == size && placed(); }))
            << size.x << " x " << size.y;
    }
    zarn::test::saveControlPng(*bar, "AppMainFrame-StatusBar");
}

// In a window 1024 wide a status text longer than its field keeps to the
// field: it ends in an ellipsis, whole in the label's tip, and runs under
// neither the attached display's field nor the setup check's.
TEST_F(AppMainFrameTest, ALongStatusTextKeepsToItsField)
{
    vantic::frame::StatusBar* bar = frame_->statusBar();
    ASSERT_NE(bar, nullptr);
    frame_->SetSize(wxSize(1024, 700));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return frame_->GetSize() == wxSize(1024, 700); }));
    std::string text = "Reading the track database in \"/home/driver/.local/share/ZARN/VanticStudio/Tracks";
    while (text.size() < 300)
        text += "/Autodromo Internazionale";
    text += "\"";
    frame_->setStatusText(zarn::fromUtf8(text));
    zarn::test::drainEvents();
    const gw::Label& label = *bar->statusLabel();
    const wxRect shown = label.GetRect();
    EXPECT_FALSE(shown.Intersects(bar->attachedDisplayPanel()->GetRect()));
    EXPECT_FALSE(shown.Intersects(bar->setupCheckPanel()->GetRect()));
    EXPECT_LE(label.GetTextExtent(label.GetLabelText()).x, shown.width);
    EXPECT_TRUE(label.GetLabelText().EndsWith(wxString::FromUTF8("\u2026"))) << label.GetLabelText();
    EXPECT_EQ(label.GetToolTipText().utf8_string(), text);
    EXPECT_EQ(bar->GetStatusText(0).utf8_string(), text);
    // A short one again shows whole, without a tip.
    frame_->setStatusText(u"Ready");
    EXPECT_EQ(label.GetLabelText(), "Ready");
    EXPECT_EQ(label.GetToolTip(), nullptr);
}

// The File menu's items in the order the layout gives them.
void expectMenuFollowsLayout(wxMenu& menu, const std::vector<std::string>& entries, ActionTable& table)
{
    ASSERT_EQ(menu.GetMenuItemCount(), entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::string& entry = entries[index];
        const wxMenuItem* item = menu.FindItemByPosition(index);
        SCOPED_TRACE(entry);
        if (entry == vantic::frame::kMenuSeparator) {
            EXPECT_TRUE(item->IsSeparator());
        } else if (entry == vantic::frame::kRecentFilesSubmenu) {
            EXPECT_EQ(item->GetItemLabelText(), "Recent Files");
            EXPECT_EQ(item->GetHelp(), "Select from recently opened or saved setup files.");
            ASSERT_NE(item->GetSubMenu(), nullptr);
            EXPECT_EQ(item->GetSubMenu()->GetMenuItemCount(), 0u);
        } else if (entry == vantic::frame::kExportRawSubmenu) {
            EXPECT_EQ(item->GetItemLabelText(), "Export Raw");
            ASSERT_NE(item->GetSubMenu(), nullptr);
            expectMenuFollowsLayout(*item->GetSubMenu(), vantic::frame::exportRawEntries(), table);
        } else {
            ASSERT_NE(table.find(entry), nullptr);
            EXPECT_EQ(item->GetId(), table.find(entry)->id());
        }
    }
}

TEST_F(AppMainFrameTest, SevenMenusInOrderWithTheirEntries)
{
    wxMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const auto layout = vantic::frame::mainMenuLayout(false, false);
    ASSERT_EQ(bar->GetMenuCount(), layout.size());
    for (std::size_t index = 0; index < layout.size(); ++index) {
        EXPECT_EQ(bar->GetMenuLabel(index), gw::toWx(layout[index].title));
        expectMenuFollowsLayout(*bar->GetMenu(index), layout[index].entries, frame_->actions());
    }
}

TEST_F(AppMainFrameTest, HelpGenerationFileMenuHasNoStoreEditor)
{
    AppMainFrame::Options options;
    options.helpGenerationMode = true;
    options.updateTestingAddressSet = true;
    auto* other = new AppMainFrame(options);
    wxMenuBar* bar = other->GetMenuBar();
    const int editor = other->actions().find("actions/editOpalite")->id();
    EXPECT_EQ(bar->GetMenu(0)->FindItem(editor), nullptr);
    EXPECT_NE(frame_->GetMenuBar()->GetMenu(0)->FindItem(frame_->actions().find("actions/editOpalite")->id()),
              nullptr);
    EXPECT_NE(bar->GetMenu(6)->FindItem(other->actions().find("actions/checkForUpdateTest")->id()), nullptr);
    // The first frame stays the process's one, also for the status text.
    EXPECT_EQ(theMainFrame(), frame_);
    const zarn::GuardedPtr<AppMainFrame> watched(other);
    other->Destroy();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return !watched;
    }));
    gw::setMainStatusText(u"Still the first frame's");
    EXPECT_EQ(frame_->statusBar()->GetStatusText(0), "Still the first frame's");
}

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
    zarn::test::ScopedEnv testing("ZVS_UPDATES_TESTING_URL", address.c_str());
    zarn::test::ScopedEnv noProxy("no_proxy", "*");
    frame_->Destroy();
    ASSERT_TRUE(zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    }));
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

    wxCommandEvent chosen(wxEVT_MENU, id);
    chosen.SetEventObject(help);
    frame_->ProcessWindowEvent(chosen);
    ASSERT_TRUE(updater.checker().isChecking());
    ASSERT_TRUE(zarn::test::pumpDelegatesUntil([&] { return !updater.checker().isChecking(); }));
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    ASSERT_NE(updater.notification(), nullptr);
    EXPECT_EQ(updater.notification()->text,
              u"<b>No Updates Available</b><br/>You are already up to date.<br/>Vantic Studio 2.4.0.0");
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
        const int id = action(c.key).id();
        EXPECT_EQ(action(c.key).isEnabled(), c.enabled);
        EXPECT_EQ(bar->IsEnabled(id), c.enabled);
        if (tools->FindTool(id) != nullptr) {
            EXPECT_EQ(tools->GetToolEnabled(id), c.enabled);
        }
    }
    EXPECT_FALSE(bar->IsEnabledTop(bar->FindMenu("Screen")));
    EXPECT_TRUE(bar->IsEnabledTop(bar->FindMenu("Tools")));

    // A state set later reaches the items with the next refresh pass.
    action("actions/undo").setEnabled(true);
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
    auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(wxWindow::FindWindowByName("hyperlink", tools));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link, frame_->webLink());
    EXPECT_EQ(link->GetLabel(), "www.zarn.example");
    EXPECT_EQ(link->GetHoverColour(), wxColour(181, 131, 14));
    EXPECT_GE(link->GetMinSize().x, link->GetTextExtent(link->GetLabel()).x + 8);
}

class MainFrameRecentFiles : public vantic::frame::IRecentFileList {
public:
    std::vector<zarn::String> recentFilePaths() const override { return paths; }
    std::vector<zarn::String> paths;
};

TEST_F(AppMainFrameTest, RecentFilesMenuShowsTheListOnly)
{
    MainFrameRecentFiles recent;
    recent.paths = {u"/s/one.zvs", u"/s/two.zvs", u"/s/three.zvs"};
    frame_->setRecentFileList(&recent);
    wxMenu* menu = frame_->menus().recentFiles;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabel(), "&3 /s/three.zvs");

    recent.paths = {u"/s/two.zvs"};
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
    const wxMenuItem* entry = nullptr;
    for (const wxMenuItem* item : menu->GetParent()->GetMenuItems())
        if (item->GetSubMenu() == menu)
            entry = item;
    ASSERT_NE(entry, nullptr);
    MainFrameRecentFiles recent;
    frame_->setRecentFileList(&recent);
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

TEST_F(AppMainFrameTest, HelpWithoutItsFileSaysSo)
{
    const MainFrameSuppressedBoxes suppressed;
    const zarn::test::TempDir program("frame-help");
    const zarn::String before = zarn::getAppDirectory();
    zarn::setAppDirectory(program.at("bin"));
    gw::ActionEventArgs args(&action("actions/help"));
    action("actions/help").trigger(args);
    zarn::setAppDirectory(before);
    EXPECT_TRUE(args.handled);
    // Which file was looked for: help/index.html among the program's run-time files.
    EXPECT_EQ(gw::msgbox::automationLastError(),
              u"Help file not found.\n\n" + program.at("share/vantic-studio/help/index.html"));
}

TEST_F(AppMainFrameTest, ExitClosesTheFrame)
{
    gw::ActionEventArgs args(&action("actions/exit"));
    action("actions/exit").trigger(args);
    EXPECT_TRUE(args.handled);
    // A closed top-level window goes at the next idle time.
    EXPECT_TRUE(zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    }));
    frame_ = nullptr;
}

TEST_F(AppMainFrameTest, TracksDatabaseEntryOpensItsDialog)
{
    gw::ActionEventArgs args(&action("actions/trackDB"));
    action("actions/trackDB").trigger(args);
    EXPECT_TRUE(args.handled);
    tracks::TrackDbDialog* dialog = frame_->showTrackDatabase();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    // One instance: the menu shows the open dialog again.
    action("actions/trackDB").trigger(args);
    EXPECT_EQ(frame_->showTrackDatabase(), dialog);
    // The frame's driver reaches it, so the display buttons work.
    EXPECT_TRUE(dialog->readDisplayButton()->IsEnabled());
    EXPECT_TRUE(dialog->programDisplayButton()->IsEnabled());
    // Left open with its display window: the frame's end takes both down
    // before the device list they show.
    dialog->readDisplay();
    ASSERT_NE(dialog->taskWindow(), nullptr);
    EXPECT_EQ(dialog->taskWindow()->GetTitle(), "Program Track Database");
}

// A broken track file whose path is long, at a window 1024 by 700: the note
// at the main window lies inside it and beside the track database, over none
// of the dialog's buttons, and shows the file's whole name, wrapped.
TEST_F(AppMainFrameTest, ABrokenTracksNoteLiesBesideTheDialogAndNamesTheFileWhole)
{
    const std::string name = "Autodromo Internazionale del Mugello - club circuit (broken copy).kml";
    {
        std::ofstream broken(std::filesystem::path(zarn::toUtf8(tracks::TrackLoader::defaultFolder())) / name);
        broken << "<kml><Folder>";
    }
    frame_->SetSize(wxRect(wxPoint(0, 0), wxSize(1024, 700)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return frame_->GetSize() == wxSize(1024, 700); }));
    gw::ActionEventArgs args(&action("actions/trackDB"));
    action("actions/trackDB").trigger(args);
    tracks::TrackDbDialog* dialog = frame_->showTrackDatabase();
    ASSERT_NE(dialog, nullptr);
    gw::NotificationController& notes = gw::NotificationController::instance();
    std::shared_ptr<gw::Notification> note;
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] {
            // The loader's results come through the delegate server the test pumps.
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            note = notes.find(tracks::TrackDbModel::kErrorKey);
            return note && note->panel && note->panel->frame() && note->panel->frame()->IsShown();
        },
        std::chrono::seconds(20)))
        << "no note for the broken file";
    zarn::test::drainEvents();
    notes.layoutPopups();
    const wxRect shown = note->panel->frame()->GetScreenRect();
    const wxRect inside(frame_->ClientToScreen(frame_->GetClientAreaOrigin()), frame_->GetClientSize());
    EXPECT_TRUE(inside.Contains(shown)) << "the note runs out of the window";
    for (const wxWindow* button : std::initializer_list<const wxWindow*>{
             dialog->checkBox(), dialog->openFileButton(), dialog->exploreButton(), dialog->readDisplayButton(),
             dialog->programDisplayButton()})
        EXPECT_FALSE(shown.Intersects(button->GetScreenRect())) << button->GetLabel();
    // The whole text in the note's view: no line wider, no line below it.
    const gw::HtmlView& view = *note->panel->htmlView();
    const wxHtmlContainerCell* page = const_cast<gw::HtmlView&>(view).GetInternalRepresentation();
    ASSERT_NE(page, nullptr);
    EXPECT_LE(page->GetWidth(), view.GetClientSize().x);
    EXPECT_LE(page->GetHeight(), view.GetClientSize().y);
    EXPECT_NE(zarn::toUtf8(note->text).find(name), std::string::npos);
    notes.remove(note);
    dialog->Destroy();
}

TEST_F(AppMainFrameTest, DeviceTaskEntriesOpenOneDialogEach)
{
    // Plain functions rather than pointers to members: GCC 12's alignment
    // check takes the call through a member pointer for a misaligned access.
    struct Case {
        const char* key;
        wxDialog* (*show)(AppMainFrame&);
        wxString title;
    };
    for (const Case& c :
         {Case{"actions/programClock", [](AppMainFrame& f) { return f.showProgramClock(); }, "Program Clock"},
          Case{"actions/uploadFirmware", [](AppMainFrame& f) { return f.showUploadFirmware(); }, "Upload Firmware"},
          Case{"actions/downloadFromDisplay", [](AppMainFrame& f) { return f.showDownloadSetup(); }, "Download Setup"}}) {
        SCOPED_TRACE(c.key);
        gw::ActionEventArgs args(&action(c.key));
        action(c.key).trigger(args);
        EXPECT_TRUE(args.handled);
        wxDialog* first = c.show(*frame_);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsShown());
        EXPECT_EQ(first->GetTitle(), c.title);
        // The entry again shows the same window.
        action(c.key).trigger(args);
        EXPECT_EQ(c.show(*frame_), first);
        first->Destroy();
    }
}

TEST_F(AppMainFrameTest, NestedHandlingRefusesDragsAndDrops)
{
    auto* target = dynamic_cast<AppDropTarget*>(frame_->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const MainFrameSuppressedBoxes suppressed;
    const int outerId = wxWindow::NewControlId();
    const int innerId = wxWindow::NewControlId();
    std::vector<std::pair<int, wxDragResult>> seen;
    const auto look = [&] {
        seen.emplace_back(frame_->windowProcDepth(), target->OnDragOver(1, 1, wxDragCopy));
        frame_->onDropFiles(1, 1, {u"/tmp/notes.txt"});
    };
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        look();
        wxCommandEvent nested(wxEVT_MENU, innerId);
        frame_->ProcessEvent(nested);
    }, outerId);
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) { look(); }, innerId);
    wxCommandEvent outer(wxEVT_MENU, outerId);
    frame_->ProcessEvent(outer);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(1, wxDragLink));
    EXPECT_EQ(seen[1], std::make_pair(2, wxDragNone));
    EXPECT_EQ(frame_->windowProcDepth(), 0);
    // Only the drop at the first level was told off.
    EXPECT_EQ(gw::msgbox::automationLastError(), u"You can't drop files of type '.txt' onto ZARN Vantic Studio");
}

TEST_F(AppMainFrameTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        auto* frame = new AppMainFrame;
        frame->Show();
        frame->SetSize(1000, 640);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return frame->GetSize() == wxSize(1000, 640); }));
        frame->Layout();
        frame->Update();
        const wxString suffix = dark ? "-dark" : "-light";
        EXPECT_TRUE(zarn::test::saveControlPng(*frame, "AppMainFrame" + suffix));
        EXPECT_TRUE(zarn::test::saveControlPng(*frame->toolBar(), "AppMainFrame-ToolBar" + suffix));
        EXPECT_TRUE(zarn::test::saveControlPng(*frame->statusBar(), "AppMainFrame-StatusBar" + suffix));
        frame->Destroy();
    }
}

// Every action icon at twice its size, for a reviewer's eye.
TEST_F(AppMainFrameTest, PictureOfTheActionIcons)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        ActionTable table;
        gw::HelpIdRegistry help;
        table.build(frame_, help, {});
        std::vector<wxBitmap> icons;
        for (const auto& action : table.allActions())
            if (action->icon())
                icons.push_back(action->icon().bitmapBundle().GetBitmap(wxSize(32, 32)));
        ASSERT_EQ(icons.size(), 43u);
        wxBitmap sheet(12 * 40, 4 * 40, 32);
        {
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

// Fades without waiting: each step moves the clock on.
class MainFrameTestSplash : public gw::SplashFrame {
public:
    explicit MainFrameTestSplash(zarn::test::FakeTimerClock& clock)
        : gw::SplashFrame(picture(), wxRect(0, 0, 400, 300), clock), clock_(clock)
    {
    }

protected:
    void pause(uint32_t) override { clock_.ms += 20; }

    static wxBitmap picture()
    {
        wxImage image(40, 30);
        image.InitAlpha();
        std::fill_n(image.GetAlpha(), 40 * 30, 0);
        return wxBitmap(image, 32);
    }

private:
    zarn::test::FakeTimerClock& clock_;
};

TEST_F(AppMainFrameTest, TheHandedOverSplashGoesWithDestroySplash)
{
    zarn::test::FakeTimerClock clock;
    clock.ms = 1000;
    auto* splash = new MainFrameTestSplash(clock);
    const zarn::GuardedPtr<gw::SplashFrame> watched(splash);
    frame_->handOverSplash(splash);
    // Past the splash's minimum time, so that it may go at once.
    clock.ms += 5000;
    frame_->destroySplash();
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return !watched;
    }));
    // Nothing handed over: nothing to do.
    frame_->handOverSplash(nullptr);
    frame_->destroySplash();
}


// Answers each save prompt with the next id, once the prompt is up, and keeps
// the ids of its elements.
class SavePromptAnswerer {
public:
    explicit SavePromptAnswerer(std::vector<int> answers) : answers_(std::move(answers)) {}

    // The ids of each prompt's links and buttons, in order.
    std::vector<std::vector<int>> links;

private:
    void answer(gw::TaskDialog& dialog)
    {
        std::vector<int> ids;
        for (wxControl* element : dialog.elements())
            ids.push_back(element->GetId());
        links.push_back(ids);
        if (links.size() == 1)
            zarn::test::saveControlPng(dialog, "AppMainFrame-SavePrompt");
        const std::size_t n = links.size() - 1;
        dialog.EndModal(n < answers_.size() ? answers_[n] : 5101);
    }

    std::vector<int> answers_;
    TaskDialogCatcher catcher_{[this](gw::TaskDialog* dialog) { answer(*dialog); }};
};

TEST_F(AppMainFrameTest, AnOpenedSetupTitlesTheFrameAndAPromptGuardsItsEdits)
{
    zarn::test::TempDir dir("frame-setup-commands");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    const wxString name = gw::toWx(AppMainFrame::productTitle());
    EXPECT_EQ(frame_->GetTitle(), "race.ovkvx7.zvs - " + name);
    EXPECT_TRUE(action("actions/fileSave").isEnabled());

    const auto open = frame_->setup();
    open->setNotes(u"edited");
    frame_->refreshTitle();
    EXPECT_EQ(frame_->GetTitle(), "*race.ovkvx7.zvs [Modified] - " + name);
    {
        // Cancel keeps the setup; Discard replaces it with a new one of its model.
        SavePromptAnswerer answers({5101, 5104});
        EXPECT_FALSE(frame_->fileCommands().closeSetup());
        EXPECT_EQ(frame_->setup(), open);
        EXPECT_TRUE(frame_->fileCommands().closeSetup());
        ASSERT_EQ(answers.links.size(), 2u);
        EXPECT_EQ(answers.links[0], (std::vector<int>{5103, 5104, 5101}));
    }
    EXPECT_NE(frame_->setup(), open);
    EXPECT_EQ(frame_->GetTitle(), "Untitled - " + name);
}

TEST_F(AppMainFrameTest, AFileThatFailsToOpenLeavesTheSetupAndSaysWhy)
{
    zarn::test::TempDir dir("frame-setup-damaged");
    const zarn::String good = dir.at("good.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(good));
    ASSERT_TRUE(frame_->openSetupFile(good));
    const auto open = frame_->setup();
    const zarn::String damaged = dir.at("damaged.ovkvx7.zvs");
    std::ofstream(zarn::toUtf8(damaged)) << "not a setup";
    gw::msgbox::clearAutomationLastError();
    ++gw::messageBoxSuppressCount();
    EXPECT_FALSE(frame_->openSetupFile(damaged));
    --gw::messageBoxSuppressCount();
    EXPECT_FALSE(gw::msgbox::automationLastError().empty());
    EXPECT_EQ(frame_->setup(), open);
    EXPECT_EQ(frame_->GetTitle(), "good.ovkvx7.zvs - " + gw::toWx(AppMainFrame::productTitle()));
}


TEST_F(AppMainFrameTest, SaveWithItsShortcutWritesTheSetupInPlace)
{
    zarn::test::TempDir dir("frame-setup-save");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    frame_->setup()->setNotes(u"edited");
    const wxAcceleratorEntry& shortcut = action("actions/fileSave").accelerator();
    EXPECT_EQ(shortcut.GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(shortcut.GetKeyCode(), 'S');
    gw::ActionEventArgs args(&action("actions/fileSave"));
    action("actions/fileSave").trigger(args);
    EXPECT_TRUE(args.handled);
    EXPECT_FALSE(frame_->setup()->isModified());
    EXPECT_EQ(SetupModel::create(path)->notes(), zarn::String(u"edited"));
}

TEST_F(AppMainFrameTest, SaveAsNewVersionGoesThroughTheTaskDelegateAndTitlesTheSavedFile)
{
    zarn::test::TempDir dir("frame-setup-new-version");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    frame_->setup()->setNotes(u"edited");
    gw::ActionEventArgs args(&action("actions/fileSaveNewVersion"));
    action("actions/fileSaveNewVersion").trigger(args);
    // The delegate names the version; its setup signal brings the title along.
    EXPECT_EQ(frame_->setup()->path(), dir.at("race000.ovkvx7.zvs"));
    EXPECT_FALSE(frame_->setup()->isModified());
    EXPECT_EQ(frame_->GetTitle(), "race000.ovkvx7.zvs - " + gw::toWx(AppMainFrame::productTitle()));
    EXPECT_EQ(SetupModel::create(path)->notes(), zarn::String()) << "the earlier version is kept";
}

TEST_F(AppMainFrameTest, ALockedSetupOpensReadOnlyWithItsFileInfo)
{
    zarn::test::TempDir dir("frame-locked-setup");
    const zarn::String path = dir.at("race.zvsp");
    {
        LockedSetup locked = LockedSetup::create();
        locked.setDisplayType(8);
        locked.setSetupBinary(std::vector<uint8_t>(100, 3));
        locked.setSetupName("Race");
        ASSERT_EQ(locked.save(path), 0u);
    }
    ASSERT_TRUE(frame_->openSetupFile(path));
    ASSERT_EQ(frame_->setup()->setupKind(), 2);
    // Opening changed nothing, so closing has nothing to offer to save.
    EXPECT_FALSE(frame_->setup()->isModified());
    frame_->refreshActionStates();
    for (const char* key : {"actions/fileSave", "actions/fileSaveAs", "actions/fileSaveNewVersion",
                            "actions/exportSetupBinary", "actions/exportRawSetup", "actions/exportLockedSetup",
                            "actions/exportLoggerSetup", "actions/exportXml", "actions/editPaste", "actions/editDelete"})
        EXPECT_FALSE(action(key).isEnabled()) << key;
    EXPECT_TRUE(action("actions/fileOpen").isEnabled());

    vantic::configure::ConfigureTab* tab = frame_->configureTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->showPageByKey(u"file_info"));
    auto* info = dynamic_cast<vantic::exporting::FileInfoTab*>(tab->currentPage());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->setupNameText()->text(), zarn::String(u"Race"));
    EXPECT_FALSE(info->extractButton()->IsEnabled());
}

} // namespace

namespace {

// Setup commands with a fixed open setup and a scripted save prompt.
class MainFrameFakeCommands : public vantic::files::ISetupFileCommands {
public:
    bool hasSetup() const override { return setup; }
    bool isModified() const override { return modified; }
    zarn::String setupPath() const override { return path; }
    bool openSetupFile(const zarn::String&) override { return false; }
    bool openSetup() override { return false; }
    bool newSetupDialog() override { return false; }
    bool newFirstOfferedSetup() override { return false; }
    void newDefaultSetup() override {}
    std::size_t offeredDisplayTypeCount() const override { return 1; }
    std::shared_ptr<setupparts::UnitPreferencesModel> unitPreferences() const override { return nullptr; }
    bool promptSaveIfModified() override
    {
        ++prompts;
        return !modified || promptAnswer;
    }
    zarn::String saveBackup() override
    {
        ++backups;
        return u"/tmp/setup.backup.vsx";
    }

    bool setup = true;
    bool modified = true;
    zarn::String path = u"/setups/Race Car.vsx";
    bool promptAnswer = false;
    int prompts = 0;
    int backups = 0;
};

bool mainFrameGone()
{
    return zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    });
}

} // namespace

// A close nobody can stop (a signal, the session's end) keeps unsaved edits
// in a backup and ends; it does not wait for a prompt nobody can answer.
TEST_F(AppMainFrameTest, ForcedCloseOnUnsavedEditsWritesTheBackupAndEnds)
{
    auto commands = std::make_shared<MainFrameFakeCommands>();
    frame_->setSetupFileCommands(commands);
    frame_->Close(true);
    EXPECT_EQ(commands->backups, 1);
    EXPECT_EQ(commands->prompts, 0);
    EXPECT_TRUE(mainFrameGone());
    frame_ = nullptr;
}

TEST_F(AppMainFrameTest, ForcedCloseWithoutEditsWritesNoBackup)
{
    auto commands = std::make_shared<MainFrameFakeCommands>();
    commands->modified = false;
    frame_->setSetupFileCommands(commands);
    frame_->Close(true);
    EXPECT_EQ(commands->backups, 0);
    EXPECT_TRUE(mainFrameGone());
    frame_ = nullptr;
}

TEST_F(AppMainFrameTest, CancelledPromptVetoesAnOrdinaryClose)
{
    auto commands = std::make_shared<MainFrameFakeCommands>();
    frame_->setSetupFileCommands(commands);
    EXPECT_FALSE(frame_->Close(false));
    EXPECT_EQ(commands->prompts, 1);
    EXPECT_EQ(commands->backups, 0);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(theMainFrame(), frame_);
    // Answered, the next close goes through.
    commands->promptAnswer = true;
    EXPECT_TRUE(frame_->Close(false));
    EXPECT_TRUE(mainFrameGone());
    frame_ = nullptr;
}

TEST_F(AppMainFrameTest, ExitThenCancelKeepsTheProgramRunning)
{
    auto commands = std::make_shared<MainFrameFakeCommands>();
    frame_->setSetupFileCommands(commands);
    frame_->onQuit();
    EXPECT_EQ(commands->prompts, 1);
    EXPECT_EQ(commands->backups, 0);
    EXPECT_FALSE(frame_->quitRequested());
    wxTheApp->ProcessIdle();
    EXPECT_EQ(theMainFrame(), frame_);
}

// The File menu's recent files that name a file are on, also once the frame
// has refreshed its action states, and open their file; the rest are off.
TEST_F(AppMainFrameTest, RecentFileEntriesAreOnAndOpenTheirFile)
{
    zarn::test::TempDir dir("frame-recent-files");
    const zarn::String before = zarn::Settings::defaultPath();
    zarn::Settings::setDefaultPath(dir.at("user_settings.xml"));
    vantic::settings::UserSettings settings;
    settings.setFilePath(dir.at("user_settings.xml"));
    zarn::setAppUserSettingsSource([&settings]() -> zarn::ISettings* { return &settings; });
    struct Restore {
        zarn::String path;
        ~Restore()
        {
            zarn::setAppUserSettingsSource(nullptr);
            zarn::Settings::setDefaultPath(path);
        }
    } restore{before};
    // The frame takes the recent files of the settings it is made with.
    frame_->Destroy();
    ASSERT_TRUE(mainFrameGone());
    frame_ = new AppMainFrame;
    frame_->Show();
    const zarn::String first = dir.at("first.ovkvx7.zvs");
    const zarn::String second = dir.at("second.ovkvx7.zvs");
    for (const zarn::String& path : {second, first}) {
        ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
        settings.recentFiles().add(path);
    }
    MainFrameRecentFiles recent;
    recent.paths = settings.recentFiles().files();
    frame_->setRecentFileList(&recent);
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
    actions[1]->trigger(args);
    EXPECT_TRUE(args.handled);
    ASSERT_NE(frame_->setup(), nullptr);
    EXPECT_EQ(frame_->setup()->path(), second);
    frame_->setRecentFileList(nullptr);
    frame_->Destroy();
    EXPECT_TRUE(mainFrameGone());
    frame_ = nullptr;
}

TEST_F(AppMainFrameTest, GeometryReturnsFromTheSettings)
{
    zarn::Settings settings;
    frame_->SetSize(wxRect(frame_->FromDIP(wxPoint(60, 50)), frame_->FromDIP(wxSize(900, 640))));
    wxTheApp->ProcessIdle();
    const wxRect saved = frame_->GetRect();
    frame_->storeSettings(settings);
    EXPECT_FALSE(settings.valueForKey(u"geometry/main", zarn::Variant(zarn::String())).toString().empty());
    EXPECT_TRUE(settings.contains(u"display_index"));

    frame_->SetSize(wxRect(10, 10, 500, 400));
    wxTheApp->ProcessIdle();
    frame_->applySettings(settings);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(frame_->GetSize(), saved.GetSize());
    EXPECT_EQ(frame_->GetPosition(), saved.GetPosition());
}

TEST_F(AppMainFrameTest, AGeometrySavedOnALargerScreenComesBackInsideThisOne)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    zarn::Settings settings;
    frame_->storeSettings(settings);
    const zarn::String larger = zarn::format(zarn::String(u"%0,%1,%2,%3,0,0,0,-1,%4"))
                                    .arg(area.x + 40)
                                    .arg(area.y + 30)
                                    .arg(area.width + 107)
                                    .arg(area.height + 100)
                                    .arg(zarn::gui::wx::dpiPercent(frame_))
                                    .str();
    settings.setValueForKey(u"geometry/main", zarn::Variant(larger));
    frame_->applySettings(settings);
    wxTheApp->ProcessIdle();
    const wxRect rect = frame_->GetRect();
    EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

TEST_F(AppMainFrameTest, OptionStatesComeFromTheSettings)
{
    zarn::Settings settings;
    settings.setValueForKey(u"open_last_file_at_startup", zarn::Variant(false));
    settings.setValueForKey(u"update_use_beta_channel", zarn::Variant(true));
    frame_->applySettings(settings);
    EXPECT_FALSE(action("actions/openLastSetupAtStartup").isChecked());
    EXPECT_TRUE(action("actions/updateUseBetaChannel").isChecked());
    EXPECT_TRUE(action("actions/hexCanIDs").isChecked());
}

TEST_F(AppMainFrameTest, HexCanIdsToggleStoresTheChoiceAndTellsEveryPage)
{
    // The program's store, in memory for the case and taken away after it.
    ASSERT_FALSE(gw::App::instance()->hasUserSettings());
    gw::App::instance()->setUserSettings(std::make_unique<zarn::MemorySettings>());
    struct Unset {
        ~Unset() { gw::App::instance()->setUserSettings(nullptr); }
    } unset;
    zarn::ISettings* settings = zarn::appUserSettings();
    ASSERT_NE(settings, nullptr);
    frame_->applySettings(*settings);
    std::vector<bool> told;
    const auto connection = vantic::frame::hexCanIdsChanged().connect([&told](bool on) { told.push_back(on); });
    const auto stored = [&] { return settings->valueForKey(u"app/hex_can_ids", zarn::Variant(true)).toBool(); };

    struct Step {
        const char* what;
        std::function<void()> run;
        bool shown;
    };
    const std::vector<Step> steps{
        {"the frame's toggle", [&] { frame_->toggleHexCanIds(); }, false},
        {"the frame's toggle again", [&] { frame_->toggleHexCanIds(); }, true},
        {"the menu entry",
         [&] {
             gw::ActionEventArgs args(&action("actions/hexCanIDs"));
             action("actions/hexCanIDs").trigger(args);
         },
         false},
        {"a page's switch", [] { vantic::frame::setHexCanIdsShown(true); }, true},
        {"settings read back", [&] { frame_->applySettings(*settings); }, true},
    };
    std::vector<bool> expected;
    for (const Step& step : steps) {
        const size_t before = told.size();
        step.run();
        if (expected.empty() || expected.back() != step.shown)
            expected.push_back(step.shown);
        EXPECT_EQ(stored(), step.shown) << step.what;
        EXPECT_EQ(vantic::frame::hexCanIdsShown(), step.shown) << step.what;
        EXPECT_EQ(action("actions/hexCanIDs").isChecked(), step.shown) << step.what;
        EXPECT_LE(told.size(), before + 1) << step.what << ": told once at most";
    }
    EXPECT_EQ(told, expected);
    vantic::frame::hexCanIdsChanged().disconnect(connection);
}

struct MainFrameTitleCase {
    bool hasSetup;
    const char16_t* path;
    bool modified;
    const char16_t* title;
};

class MainFrameTitleTest : public ::testing::TestWithParam<MainFrameTitleCase> {};

TEST_P(MainFrameTitleTest, NameMarkAndProduct)
{
    const auto& c = GetParam();
    EXPECT_EQ(AppMainFrame::titleText(c.hasSetup, c.path, c.modified), zarn::String(c.title));
}

INSTANTIATE_TEST_SUITE_P(
    , MainFrameTitleTest,
    ::testing::Values(MainFrameTitleCase{false, u"", false, u"ZARN Vantic Studio"},
                      MainFrameTitleCase{true, u"", false, u"Untitled - ZARN Vantic Studio"},
                      MainFrameTitleCase{true, u"/a/Race Car.vsx", false, u"Race Car.vsx - ZARN Vantic Studio"},
                      MainFrameTitleCase{true, u"/a/Race Car.vsx", true,
                                         u"*Race Car.vsx [Modified] - ZARN Vantic Studio"}));

TEST_F(AppMainFrameTest, TitleFollowsTheOpenSetup)
{
    auto commands = std::make_shared<MainFrameFakeCommands>();
    commands->modified = false;
    frame_->setSetupFileCommands(commands);
    EXPECT_EQ(frame_->GetTitle(), "Race Car.vsx - ZARN Vantic Studio");
    commands->modified = true;
    frame_->refreshTitle();
    EXPECT_EQ(frame_->GetTitle(), "*Race Car.vsx [Modified] - ZARN Vantic Studio");
    commands->promptAnswer = true;
}

TEST_F(AppMainFrameTest, PreferencesWindowIsMadeOnceAndShownAgain)
{
    // The dialog edits the program's user settings.
    vantic::settings::UserSettings settings;
    settings.setFilePath(zarn::fromUtf8((std::filesystem::temp_directory_path() / "frame-preferences-settings.xml").string()));
    zarn::setAppUserSettingsSource([&settings] { return &settings; });
    struct Restore {
        ~Restore()
        {
            if (wxWindow* dialog = wxWindow::FindWindowByName("PreferencesDialog"))
                dialog->Destroy();
            zarn::setAppUserSettingsSource(nullptr);
        }
    } restore;
    gw::ActionEventArgs args(&action("actions/preferences"));
    action("actions/preferences").trigger(args);
    EXPECT_TRUE(args.handled);
    wxWindow* first = wxWindow::FindWindowByName("PreferencesDialog");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->GetLabel(), "Preferences");
    first->Hide();
    frame_->displayPreferences();
    EXPECT_EQ(wxWindow::FindWindowByName("PreferencesDialog"), first);
    EXPECT_TRUE(first->IsShown());
}

// Tools > "Unique Fonts...": nothing without a setup, then one dialog over
// the open setup, re-pointed when another opens.
TEST_F(AppMainFrameTest, UniqueFontsOpensOnceOverTheOpenSetup)
{
    EXPECT_EQ(frame_->showUniqueFonts(), nullptr);
    zarn::test::TempDir dir("frame-unique-fonts");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    const auto& bar = *frame_->GetMenuBar();
    const int id = action("actions/uniqueFonts").id();
    EXPECT_EQ(bar.GetLabel(id), "Unique Fonts...");
    wxCommandEvent choose(wxEVT_MENU, id);
    frame_->ProcessWindowEvent(choose);
    auto* dialog = dynamic_cast<vantic::fonts::UniqueFontsDialog*>(frame_->uniqueFontsDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->setup(), frame_->currentSetup());
    EXPECT_EQ(frame_->showUniqueFonts(), dialog);
    const zarn::String other = dir.at("other.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(other));
    ASSERT_TRUE(frame_->openSetupFile(other));
    EXPECT_EQ(dialog->setup(), frame_->currentSetup());
    dialog->Close();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(frame_->uniqueFontsDialog(), nullptr);
}

// Edit > "History" with Ctrl+H opens the undo history.
TEST_F(AppMainFrameTest, EditHistoryIsCtrlH)
{
    const wxMenuBar& bar = *frame_->GetMenuBar();
    const int id = action("actions/undoHistory").id();
    const wxMenu* edit = bar.GetMenu(bar.FindMenu("Edit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->FindItem(id), nullptr);
    EXPECT_EQ(wxMenuItem::GetLabelText(bar.GetLabel(id)), "History");
    const wxAcceleratorEntry& shortcut = action("actions/undoHistory").accelerator();
    EXPECT_EQ(shortcut.GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(shortcut.GetKeyCode(), 'H');
    EXPECT_TRUE(bar.IsEnabled(id));
}

TEST_F(AppMainFrameTest, UnitPreferencesNeedASetup)
{
    frame_->showUnitPreferences();
    EXPECT_EQ(frame_->unitPreferencesDialog(), nullptr);
    auto commands = std::make_shared<MainFrameFakeCommands>();
    commands->modified = false;
    frame_->setSetupFileCommands(commands);
    // A setup without unit preferences opens nothing.
    frame_->showUnitPreferences();
    EXPECT_EQ(frame_->unitPreferencesDialog(), nullptr);
}

namespace {

// Records what start-up asked of the setup commands.
class MainFrameStartupCommands : public MainFrameFakeCommands {
public:
    MainFrameStartupCommands()
    {
        setup = false;
        modified = false;
        path.clear();
    }
    bool openSetupFile(const zarn::String& file) override
    {
        opened.push_back(file);
        setup = true;
        path = file;
        return true;
    }
    void newDefaultSetup() override
    {
        ++defaults;
        setup = true;
    }

    std::vector<zarn::String> opened;
    int defaults = 0;
};

} // namespace

TEST_F(AppMainFrameTest, CommandLineSetupOpensAndTitlesTheFrame)
{
    const zarn::test::TempDir dir;
    const zarn::String file = dir.put("Race Car.zvs");
    auto commands = std::make_shared<MainFrameStartupCommands>();
    frame_->setSetupFileCommands(commands);
    frame_->startup({file});
    EXPECT_EQ(commands->opened, std::vector<zarn::String>{file});
    EXPECT_EQ(commands->defaults, 0);
    EXPECT_TRUE(frame_->startupFinished());
    EXPECT_EQ(frame_->GetTitle(), "Race Car.zvs - ZARN Vantic Studio");
}

// The user's shortcuts come back at the start; a broken file is told and
// the defaults stay; the close writes them again.
TEST_F(AppMainFrameTest, TheUsersShortcutsAreBackAfterARestartAndABrokenFileKeepsTheDefaults)
{
    zarn::test::TempDir dir("frame-shortcuts");
    const zarn::test::ScopedEnv config("XDG_CONFIG_HOME", zarn::toUtf8(dir.at("")).c_str());
    const zarn::String path = userActionsPath();
    std::filesystem::create_directories(std::filesystem::path(zarn::toUtf8(path)).parent_path());
    const wxAcceleratorEntry before = action("actions/undo").accelerator();
    struct Case {
        const char* text;
        bool broken;
    };
    for (const Case& c : {Case{"<actions><group name=\"Edit\"><action name=\"actions/undo\" accel=\"Ctrl+Shift+Z\"/>"
                               "</group></actions>",
                               false},
                          Case{"<actions><group name=", true}}) {
        SCOPED_TRACE(c.text);
        {
            std::ofstream out(std::filesystem::path(zarn::toUtf8(path)), std::ios::binary);
            out << c.text;
        }
        frame_->Destroy();
        ASSERT_TRUE(mainFrameGone());
        frame_ = new AppMainFrame;
        frame_->Show();
        auto commands = std::make_shared<MainFrameStartupCommands>();
        frame_->setSetupFileCommands(commands);
        const MainFrameSuppressedBoxes held;
        frame_->startup({});
        EXPECT_TRUE(frame_->startupFinished());
        const wxAcceleratorEntry now = action("actions/undo").accelerator();
        if (c.broken) {
            // What the file is, that the defaults are used, and why.
            const zarn::String told = gw::msgbox::automationLastError();
            EXPECT_EQ(told.rfind(u"Your keyboard shortcuts could not be read from \"" + path +
                                     u"\"; the default shortcuts are used.\n\nCorrupted XML Archive:",
                                 0),
                      0u)
                << zarn::toUtf8(told);
            EXPECT_EQ(now.GetKeyCode(), before.GetKeyCode());
            EXPECT_EQ(now.GetFlags(), before.GetFlags());
        } else {
            EXPECT_TRUE(gw::msgbox::automationLastError().empty()) << zarn::toUtf8(gw::msgbox::automationLastError());
            EXPECT_EQ(now.GetKeyCode(), 'Z');
            EXPECT_EQ(now.GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);
            // The close writes them back.
            std::filesystem::remove(std::filesystem::path(zarn::toUtf8(path)));
            EXPECT_TRUE(frame_->saveUserActionScheme());
            std::ifstream in(std::filesystem::path(zarn::toUtf8(path)), std::ios::binary);
            const std::string written((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(written.find("Ctrl+Shift+Z"), std::string::npos) << written;
        }
    }
}

TEST_F(AppMainFrameTest, NothingChosenGivesTheNewDefaultSetup)
{
    auto commands = std::make_shared<MainFrameStartupCommands>();
    frame_->setSetupFileCommands(commands);
    frame_->startup({});
    EXPECT_TRUE(commands->opened.empty());
    EXPECT_EQ(commands->defaults, 1);
    EXPECT_TRUE(frame_->startupFinished());
    EXPECT_EQ(frame_->GetTitle(), "Untitled - ZARN Vantic Studio");
}

namespace {

// Answers the start-up choices as they show, in order, and notes what they said.
struct MainFrameChoicesAnswerer {
    explicit MainFrameChoicesAnswerer(std::vector<int> answers) : answers(std::move(answers)) {}

    void answer(gw::TaskDialog* dialog)
    {
        if (contents.empty())
            zarn::test::saveControlPng(*dialog, "startup-choices");
        contents.push_back(dialog->contentLabel() ? dialog->contentLabel()->GetLabel().ToStdString() : "");
        labels.clear();
        for (wxControl* element : dialog->elements())
            if (auto* link = dynamic_cast<gw::TaskButton*>(element))
                labels.push_back(zarn::toUtf8(link->parameters().label));
        const int id = answers.empty() ? 5006 : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        dialog->EndModal(id);
    }

    std::vector<int> answers;
    std::vector<std::string> contents;
    std::vector<std::string> labels;
    TaskDialogCatcher catcher{[this](gw::TaskDialog* dialog) { answer(dialog); }};
};

} // namespace

TEST_F(AppMainFrameTest, OptionOffShowsTheChoicesAndExitEndsWithoutASetup)
{
    zarn::MemorySettings settings;
    settings.setValueForKey(u"open_last_file_at_startup", zarn::Variant(false));
    zarn::setAppUserSettingsSource([&settings]() -> zarn::ISettings* { return &settings; });
    auto commands = std::make_shared<MainFrameStartupCommands>();
    frame_->setSetupFileCommands(commands);
    {
        // Escape gives the new-setup dialog, whose cancel brings the choices back.
        MainFrameChoicesAnswerer answerer({5101, 5006});
        frame_->startup({});
        const std::string content = "Select from the following options";
        EXPECT_EQ(answerer.contents, (std::vector<std::string>{content, content}));
        EXPECT_EQ(answerer.labels,
                  (std::vector<std::string>{"Open Setup...", "New Setup", "Exit ZARN Vantic Studio"}));
    }
    zarn::setAppUserSettingsSource(nullptr);
    EXPECT_EQ(commands->defaults, 0);
    EXPECT_TRUE(frame_->quitRequested());
    EXPECT_FALSE(frame_->startupFinished());
    EXPECT_TRUE(mainFrameGone());
    frame_ = nullptr;
}

TEST_F(AppMainFrameTest, OptionCommandsWriteTheirSettings)
{
    zarn::MemorySettings settings;
    zarn::setAppUserSettingsSource([&settings]() -> zarn::ISettings* { return &settings; });
    for (const auto& [key, setting] : {std::pair{"actions/openLastSetupAtStartup", u"open_last_file_at_startup"},
                                       std::pair{"actions/updateUseBetaChannel", u"update_use_beta_channel"}}) {
        SCOPED_TRACE(key);
        gw::Action& option = action(key);
        for (const bool on : {true, false}) {
            option.setChecked(on);
            gw::ActionEventArgs args(&option);
            option.trigger(args);
            EXPECT_EQ(settings.valueForKey(setting, zarn::Variant(!on)).toBool(), option.isChecked());
        }
    }
    zarn::setAppUserSettingsSource(nullptr);
}

// A tab that can cut, counting the cuts the frame sends it.
class MainFramePanel : public vantic::panels::AppPanel {
public:
    explicit MainFramePanel(wxWindow* parent) : AppPanel(parent, 0, "MainFramePanel") {}
    bool canCut() override { return true; }
    void cut() override { ++cuts; }
    int cuts = 0;
};

TEST_F(AppMainFrameTest, TheClientAreaIsTheDockingSurfaceHoldingTheDocument)
{
    vantic::panels::MainDockPanelDocking* dock = frame_->mainDockPanel();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(frame_->workArea(), dock);
    EXPECT_EQ(dock->GetParent(), frame_);
    for (const auto* strip : dock->strips())
        EXPECT_FALSE(strip->IsShown());
    // The configure tab is the document in the middle, filling the area.
    wxWindow* document = frame_->configureTab();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetParent(), dock->contentWindow());
    ASSERT_NE(vantic::panels::findDockComponent(document), nullptr);
    EXPECT_EQ(dock->document(), vantic::panels::findDockComponent(document));
    frame_->SetSize(wxSize(900, 700));
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        frame_->Layout();
        return document->GetSize().x > 600 && document->GetSize().y > 300;
    }));
}

TEST_F(AppMainFrameTest, PanelsFollowTheSetupTheFrameInstalls)
{
    auto* panel = new MainFramePanel(frame_->mainDockPanel()->contentWindow());
    auto* gone = new MainFramePanel(frame_->mainDockPanel()->contentWindow());
    delete gone;
    ASSERT_TRUE(frame_->fileCommands().newSetup(8));
    ASSERT_NE(frame_->setup(), nullptr);
    EXPECT_EQ(panel->setup(), frame_->currentSetup());
    EXPECT_EQ(frame_->currentSetup(), std::static_pointer_cast<::Setup>(frame_->setup()));
}

TEST_F(AppMainFrameTest, WithoutAnActivePanelTheEditActionsAreOffAndDeleteIsNotHandled)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    frame_->toolBar()->SetFocus();
    frame_->refreshActionStates();
    for (const char* key : {"actions/editCut", "actions/editCopy", "actions/editPaste", "actions/editDelete",
                            "actions/selectAll", "actions/selectNone", "actions/group", "actions/raise",
                            "actions/selectNext", "actions/screenClear", "actions/screenEnable"})
        EXPECT_FALSE(action(key).isEnabled()) << key;
    gw::ActionEventArgs args(&action("actions/editDelete"));
    action("actions/editDelete").trigger(args);
    EXPECT_FALSE(args.handled);
    gw::ActionEventArgs rename(&action("actions/context/renameView"));
    action("actions/context/renameView").trigger(rename);
    EXPECT_FALSE(rename.handled);
}

TEST_F(AppMainFrameTest, TheFocusedPanelEnablesAndTakesItsCommands)
{
    auto* panel = new MainFramePanel(frame_);
    ASSERT_TRUE(frame_->mainDockPanel()->dockComponent(
        vantic::panels::DockComponentPtr(new vantic::panels::DockedWindow(panel, u"Panel", gw::Icon(), 0)),
        vantic::panels::DockPosition::Left));
    frame_->Layout();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    panel->SetFocus();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == panel; }));
    frame_->refreshActionStates();
    EXPECT_TRUE(action("actions/editCut").isEnabled());
    EXPECT_FALSE(action("actions/editCopy").isEnabled());
    gw::ActionEventArgs args(&action("actions/editCut"));
    action("actions/editCut").trigger(args);
    EXPECT_EQ(panel->cuts, 1);
}

TEST_F(AppMainFrameTest, StatusBarFieldsOneToThreeShareTheSampleWidth)
{
    vantic::frame::StatusBar* bar = frame_->statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), "statusBar");
    ASSERT_EQ(bar->GetFieldsCount(), 4);
    wxScreenDC screen;
    screen.SetFont(bar->GetFont());
    const int width = screen.GetTextExtent("8888888888888888").x + 6;
    EXPECT_EQ(bar->GetStatusWidth(0), -1);
    for (int field = 1; field < 4; ++field)
        EXPECT_EQ(bar->GetStatusWidth(field), width) << field;
    EXPECT_FALSE(bar->progressGauge()->IsShown());
    EXPECT_EQ(bar->progressGauge()->GetRange(), 100);
    EXPECT_TRUE(bar->progressGauge()->HasFlag(wxGA_SMOOTH));
    EXPECT_EQ(bar->GetBackgroundStyle(), wxBG_STYLE_PAINT);
}

TEST_F(AppMainFrameTest, StatusBarLabelTakesTheStatusTextColourInEitherTheme)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        auto* bar = new vantic::frame::StatusBar(frame_);
        const wxColour text = gw::SmartColour(zarn::String(u"Preferences/StatusText")).colour();
        EXPECT_EQ(bar->statusLabel()->GetForegroundColour(), text) << dark;
        EXPECT_TRUE(bar->statusLabel()->hasRenderCache());
        if (dark) {
            EXPECT_EQ(bar->GetBackgroundColour(), gw::SmartColour(zarn::String(u"Preferences/StatusBar")).colour());
            EXPECT_EQ(bar->GetForegroundColour(), text);
        } else {
            // The default theme keeps the colours any status bar gets.
            auto* plain = new wxStatusBar(frame_, wxID_ANY);
            EXPECT_EQ(bar->GetBackgroundColour(), plain->GetBackgroundColour());
            EXPECT_EQ(bar->GetForegroundColour(), plain->GetForegroundColour());
            plain->Destroy();
        }
        bar->Destroy();
    }
}

TEST_F(AppMainFrameTest, TheDisplayIndicatorFollowsOneModelAtATime)
{
    vantic::frame::AttachedDisplayPanel* indicator = frame_->statusBar()->attachedDisplayPanel();
    ASSERT_NE(indicator, nullptr);
    const auto shown = [&] { return gw::fromWx(indicator->label()->GetLabel()); };
    const auto iconName = [&] { return indicator->icon()->icon().name(); };
    EXPECT_EQ(shown(), zarn::String(u"Disconnected"));
    EXPECT_EQ(iconName(), zarn::String(u"disconnect.png"));
    frame_->SetSize(wxSize(1000, 640));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return frame_->IsShownOnScreen() && frame_->GetSize() == wxSize(1000, 640); }));
    frame_->Layout();
    frame_->Update();
    EXPECT_TRUE(zarn::test::saveControlPng(*frame_->statusBar(), "StatusBar-Disconnected"));

    Display::DeviceModel first;
    Display::DeviceModel second;
    auto display = std::make_shared<Display::FakeDriverFactory>(nullptr);
    first.setCurrentDevice(display);
    frame_->statusBar()->setDeviceSource(&first);
    EXPECT_EQ(shown(), zarn::String(u"Fake Display")) << "the selection shows at once";
    EXPECT_EQ(iconName(), zarn::String(u"connect.png"));
    frame_->Update();
    EXPECT_TRUE(zarn::test::saveControlPng(*frame_->statusBar(), "StatusBar-AttachedDisplay"));
    first.setCurrentDevice(nullptr);
    EXPECT_EQ(shown(), zarn::String(u"Disconnected"));

    frame_->statusBar()->setDeviceSource(&second);
    first.setCurrentDevice(display);
    EXPECT_EQ(shown(), zarn::String(u"Disconnected")) << "the first model is no longer followed";
    second.setCurrentDevice(display);
    EXPECT_EQ(shown(), display->displayName());
    frame_->statusBar()->setDeviceSource(nullptr);
    EXPECT_EQ(shown(), zarn::String(u"Disconnected"));
    EXPECT_EQ(iconName(), zarn::String(u"disconnect.png"));
    second.setCurrentDevice(nullptr);
    second.setCurrentDevice(display);
    EXPECT_EQ(shown(), zarn::String(u"Disconnected"));
}

// View > Setup Check and the check field's double click open the one check
// list under the work area; both follow the open setup.
TEST_F(AppMainFrameTest, SetupCheckListFollowsTheOpenSetup)
{
    zarn::test::TempDir dir("frame-setup-check");
    const zarn::String path = dir.at("checked.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    auto* field = frame_->statusBar()->setupCheckPanel();
    EXPECT_EQ(field->model(), &frame_->setup()->setupCheckModel());

    ASSERT_EQ(vantic::checks::SetupCheckFrame::live(), nullptr);
    gw::ActionEventArgs args(&action("actions/setupCheck"));
    action("actions/setupCheck").trigger(args);
    EXPECT_TRUE(args.handled);
    auto* list = vantic::checks::SetupCheckFrame::live();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(vantic::panels::findDockComponent(list), nullptr);
    EXPECT_EQ(list->GetParent(), vantic::panels::findDockComponent(list)->getPanel());
    EXPECT_EQ(list->view()->model(), &frame_->setup()->setupCheckModel());

    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(vantic::checks::SetupCheckFrame::live(), list);

    // Another setup replaces the model in both.
    const zarn::String other = dir.at("other.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(other));
    ASSERT_TRUE(frame_->openSetupFile(other));
    EXPECT_EQ(field->model(), &frame_->setup()->setupCheckModel());
    EXPECT_EQ(list->view()->model(), &frame_->setup()->setupCheckModel());
}

// Edit > History docks the undo history at the left once, with its caption;
// the command again brings the same list forward.
TEST_F(AppMainFrameTest, EditHistoryDocksTheUndoHistoryOnce)
{
    namespace vp = vantic::panels;
    const zarn::test::UiInputLock lock;
    vantic::settings::defineThemeColours();
    vantic::settings::defineThemeGradients();
    frame_->SetSize(wxRect(100, 100, 900, 600));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_EQ(vp::UndoHistoryPanel::instance(), nullptr);
    gw::ActionEventArgs args(&action("actions/undoHistory"));
    action("actions/undoHistory").trigger(args);
    EXPECT_TRUE(args.handled);
    vp::UndoHistoryPanel* panel = vp::UndoHistoryPanel::instance();
    ASSERT_NE(panel, nullptr);
    vp::DockComponent* holder = frame_->mainDockPanel()->findComponentByWindow(panel);
    ASSERT_NE(holder, nullptr);
    vp::DockedWindow* docked = holder->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->title(), zarn::String(u"Undo History"));
    EXPECT_FALSE(docked->tabs().active()->icon().isEmpty());
    EXPECT_EQ(docked->tabs().active()->attributes(), 0u);
    auto* splitter = dynamic_cast<vp::DockSplitter*>(docked->parent());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->indexOf(docked), 0) << "at the left";
    zarn::test::drainEvents();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel); }));
    EXPECT_TRUE(panel->IsShownOnScreen());
    EXPECT_GT(panel->GetSize().x, 100);
    EXPECT_GT(panel->GetSize().y, 100);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return zarn::test::showsText(*panel->grid().viewport());
    }));
    EXPECT_TRUE(zarn::test::saveControlPng(*docked->getPanel(), wxS("AppMainFrame-undoHistory")));

    gw::ActionEventArgs again(&action("actions/undoHistory"));
    action("actions/undoHistory").trigger(again);
    EXPECT_EQ(vp::UndoHistoryPanel::instance(), panel);
    EXPECT_EQ(frame_->mainDockPanel()->findComponentByWindow(panel), holder);
}

// View > Setup Check docks the check list below the configure tab once,
// with its caption; its sash resizes both, its close button hides it and the
// command shows it again.
TEST_F(AppMainFrameTest, TheCheckListDocksBelowTheConfigureTabAndItsSashAndCloseWork)
{
    namespace vp = vantic::panels;
    const zarn::test::UiInputLock lock;
    auto* list = showCheckListForInput();
    ASSERT_NE(list, nullptr);
    vp::MainDockPanelDocking* dock = frame_->mainDockPanel();
    gw::ActionEventArgs args(&action("actions/setupCheck"));
    vp::DockComponent* holder = dock->findComponentByWindow(list);
    ASSERT_NE(holder, nullptr);
    vp::DockedWindow* docked = holder->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->title(), zarn::String(u"Setup Check"));
    EXPECT_FALSE(docked->tabs().active()->icon().isEmpty());
    EXPECT_EQ(docked->tabs().active()->attributes(), vp::kDockedWindowNonDestructiveClose);
    ASSERT_NE(docked->caption(), nullptr);
    EXPECT_TRUE(docked->closeButton()->visible());
    EXPECT_TRUE(docked->pinButton()->visible());
    auto* splitter = dynamic_cast<vp::DockSplitter*>(docked->parent());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->split(), vp::DockSplitter::kSplitVertical);
    EXPECT_EQ(splitter->indexOf(dock->findComponentByWindow(frame_->configureTab())), 0);
    EXPECT_EQ(splitter->indexOf(docked), 1);
    EXPECT_EQ(dock->dockSideOf(docked), vp::DockPosition::Bottom);
    frame_->Layout();
    dock->layout();
    const wxRect tab = frame_->configureTab()->GetRect();
    EXPECT_GE(docked->panel()->GetPosition().y, tab.GetBottom());

    action("actions/setupCheck").trigger(args);
    EXPECT_EQ(dock->findComponentByWindow(list), docked) << "never a second copy";
    EXPECT_EQ(list->GetParent(), docked->panel());

    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        vantic::settings::defineThemeColours();
        vantic::settings::defineThemeGradients();
        frame_->Refresh();
        zarn::test::drainEvents();
        // The picture once the caption is on screen.
        EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*docked->caption()); }));
        EXPECT_TRUE(zarn::test::saveControlPng(*dock, dark ? "frame-setup-check-dark" : "frame-setup-check-light"));
    }
    vantic::settings::defineThemeColours();
    vantic::settings::defineThemeGradients();

    // The sash between them, dragged up by 60 pixels.
    vp::DockSash* sash = nullptr;
    for (wxWindow* child : dock->contentWindow()->GetChildren())
        if (auto* found = dynamic_cast<vp::DockSash*>(child))
            sash = found;
    ASSERT_NE(sash, nullptr);
    EXPECT_TRUE(sash->horizontalBar());
    const int listHeight = docked->panel()->GetSize().y;
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    const wxPoint grip = sash->ClientToScreen(wxPoint(sash->GetClientSize().x / 2, 2));
    ASSERT_TRUE(zarn::test::movePointer(sim, grip));
    ASSERT_TRUE(arrivals.press(sim));
    ASSERT_TRUE(zarn::test::waitUntil([] { return gw::DragEventHandler::instance().isActive(); }));
    ASSERT_TRUE(zarn::test::movePointer(sim, grip - wxPoint(0, 60)));
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return docked->panel()->GetSize().y == listHeight + 60; }))
        << docked->panel()->GetSize().y << " from " << listHeight;

    // Close hides the check list; the command shows it again in its place.
    const vp::DockButton* close = docked->closeButton();
    const wxPoint onClose = docked->caption()->ClientToScreen(wxPoint(close->rect().x + 8, close->rect().y + 8));
    ASSERT_TRUE(arrivals.click(sim, onClose));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return docked->state() == vp::DockState::Hidden; }));
    EXPECT_FALSE(docked->panel()->IsShown());
    EXPECT_EQ(vantic::checks::SetupCheckFrame::live(), list);
    action("actions/setupCheck").trigger(args);
    EXPECT_EQ(docked->state(), vp::DockState::Docked);
    EXPECT_TRUE(docked->panel()->IsShown());
    EXPECT_EQ(dock->findComponentByWindow(list), docked);

    // Pinned away, the command a second time slides it out of its strip
    // instead of docking a second copy.
    dock->setAutoHide(docked, true, true);
    dock->closeAutoHidePopup(false);
    EXPECT_EQ(docked->state(), vp::DockState::AutoHide);
    EXPECT_FALSE(docked->panel()->IsShown());
    action("actions/setupCheck").trigger(args);
    EXPECT_EQ(docked->state(), vp::DockState::AutoHide);
    EXPECT_TRUE(dock->isAutoHidden(docked));
    EXPECT_TRUE(dock->isAutoHidePopupOf(docked));
    EXPECT_TRUE(docked->panel()->IsShown());
    EXPECT_EQ(dock->findComponentByWindow(list), docked);
}

// In the real frame, the check list's caption dragged over the left dock
// site, then Escape and the release: the drag ends where Escape was pressed
// and the window stays docked where it was. The keyboard stays with the
// drag, not with a field of the page behind it.
namespace {

// The docked window's caption pressed by the pointer, dragged past the start
// (the drag's clock moved on) and onto the main window's left dock site,
// where the pointer rests with the button held. Null when a step failed.
vantic::panels::DockSite* dragCaptionOntoTheLeftSite(wxUIActionSimulator& sim, zarn::test::InputArrivals& arrivals,
                                                     vantic::panels::MainDockPanelDocking& dock,
                                                     vantic::panels::DockedWindow& docked, double& clockMs,
                                                     std::chrono::milliseconds limit)
{
    namespace vp = vantic::panels;
    const auto& engine = gw::DragEventHandler::instance();
    const wxPoint start = docked.caption()->ClientToScreen(wxPoint(30, docked.caption()->GetClientSize().y / 2));
    if (!zarn::test::movePointer(sim, start, limit) || !arrivals.press(sim, limit) ||
        !zarn::test::waitUntil([&] { return engine.isDragging(&dock); }, limit)) {
        ADD_FAILURE() << "the caption's press did not start a drag";
        return nullptr;
    }
    clockMs += 1000;
    int step = 0;
    zarn::test::waitUntil(
        [&] {
            if (dock.dragTracker() != nullptr || !engine.isDragging(&dock))
                return true;
            ++step;
            zarn::test::movePointer(sim, start + wxPoint(20 + step % 2 * 10, -40 - step % 2 * 10), limit);
            return dock.dragTracker() != nullptr;
        },
        limit);
    if (dock.dragTracker() == nullptr) {
        ADD_FAILURE() << "the drag showed no dock sites";
        return nullptr;
    }
    vp::DockSite* left = nullptr;
    for (vp::DockSite* site : dock.dragTracker()->sites())
        if (site->component() == &dock && site->position() == vp::DockPosition::Left)
            left = site;
    if (left == nullptr) {
        ADD_FAILURE() << "no left site on the main window";
        return nullptr;
    }
    const wxRect site = left->GetScreenRect();
    if (!zarn::test::movePointer(sim, site.GetPosition() + wxPoint(site.width / 2, site.height / 2), limit) ||
        !zarn::test::waitUntil(
            [&] { return dock.dragTracker() != nullptr && dock.dragTracker()->hoveredSite() == left; }, limit)) {
        ADD_FAILURE() << "the pointer did not rest on the left site";
        return nullptr;
    }
    return left;
}

} // namespace

TEST_F(AppMainFrameTest, EscapeDuringACaptionDragCancelsItAndTheReleaseDocksNothing)
{
    namespace vp = vantic::panels;
    const zarn::test::UiInputLock lock;
    struct Restore {
        ~Restore() { gw::DragEventHandler::instance().setClock({}); }
    } restore;
    double clockMs = 0;
    gw::DragEventHandler::instance().setClock([&clockMs] { return clockMs; });
    constexpr std::chrono::milliseconds kLimit{30000};
    auto* list = showCheckListForInput();
    ASSERT_NE(list, nullptr);
    // Whole on a small screen too: the keys go to a window the display shows.
    frame_->SetSize(wxRect(40, 40, 900, 700));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    vp::MainDockPanelDocking* dock = frame_->mainDockPanel();
    vp::DockedWindow* docked = dock->findComponentByWindow(list)->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    frame_->Layout();
    dock->layout();
    zarn::test::drainEvents();
    ASSERT_EQ(dock->dockSideOf(docked), vp::DockPosition::Bottom);
    const wxRect before = docked->panel()->GetScreenRect();

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    const auto& engine = gw::DragEventHandler::instance();
    vp::DockSite* left = dragCaptionOntoTheLeftSite(sim, arrivals, *dock, *docked, clockMs, kLimit);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(arrivals.type(sim, WXK_ESCAPE, wxMOD_NONE, kLimit));
    zarn::test::waitUntil([&] { return !engine.isActive(); }, std::chrono::milliseconds(3000));
    EXPECT_FALSE(engine.isActive()) << "Escape ended the drag; the focus was on "
                                    << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName().utf8_string() : "");
    // The release goes where the pointer is; the ended drag no longer holds it.
    sim.MouseUp();
    ASSERT_TRUE(zarn::test::waitUntil([] { return !wxGetMouseState().LeftIsDown(); }, kLimit));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !engine.isActive() && dock->dragTracker() == nullptr; }, kLimit));
    zarn::test::drainEvents();
    EXPECT_EQ(dock->dockSideOf(docked), vp::DockPosition::Bottom) << "the release docked nothing";
    dock->layout();
    EXPECT_EQ(docked->panel()->GetScreenRect(), before);
}

// The user's way through the real frame: the check list's caption dragged
// onto the left dock site docks it at the left, its pin sends it to the left
// strip, and after the program has closed and started again it is back on
// that strip, and unpinned it docks at the left again.
TEST_F(AppMainFrameTest, AWindowDraggedToTheLeftAndPinnedIsBackThereAfterARestart)
{
    namespace vp = vantic::panels;
    const zarn::test::UiInputLock lock;
    zarn::test::TempDir dir("frame-workspace");
    const zarn::String settingsBefore = zarn::Settings::defaultPath();
    zarn::Settings::setDefaultPath(dir.at("user_settings.xml"));
    struct Restore {
        zarn::String path;
        ~Restore()
        {
            zarn::Settings::setDefaultPath(path);
            gw::DragEventHandler::instance().setClock({});
        }
    } restore{settingsBefore};
    // The drag's start delay runs on this clock.
    double clockMs = 0;
    gw::DragEventHandler::instance().setClock([&clockMs] { return clockMs; });
    constexpr std::chrono::milliseconds kLimit{30000};
    auto* list = showCheckListForInput();
    ASSERT_NE(list, nullptr);
    vp::MainDockPanelDocking* dock = frame_->mainDockPanel();
    vp::DockedWindow* docked = dock->findComponentByWindow(list)->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    frame_->Layout();
    dock->layout();
    zarn::test::drainEvents();
    ASSERT_EQ(dock->dockSideOf(docked), vp::DockPosition::Bottom);

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    // The caption pressed, dragged past the start and onto the main window's left site.
    vp::DockSite* left = dragCaptionOntoTheLeftSite(sim, arrivals, *dock, *docked, clockMs, kLimit);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(arrivals.release(sim, kLimit));
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] { return docked->state() == vp::DockState::Docked && dock->dragTracker() == nullptr; }, kLimit));
    zarn::test::drainEvents();
    EXPECT_EQ(dock->dockSideOf(docked), vp::DockPosition::Left);
    EXPECT_LT(docked->panel()->GetScreenRect().GetRight(), frame_->configureTab()->GetScreenRect().x);

    // Its pin sends it to the left strip.
    const vp::DockButton* pin = docked->pinButton();
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(pin->visible());
    ASSERT_TRUE(zarn::test::movePointer(
        sim, docked->caption()->ClientToScreen(wxPoint(pin->rect().x + pin->rect().width / 2,
                                                       pin->rect().y + pin->rect().height / 2)),
        kLimit));
    ASSERT_TRUE(arrivals.press(sim, kLimit));
    ASSERT_TRUE(arrivals.release(sim, kLimit));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return docked->state() == vp::DockState::AutoHide; }, kLimit));
    EXPECT_TRUE(dock->stripOf(vp::DockPosition::Left)->contains(docked));
    ASSERT_TRUE(zarn::test::parkPointer());
    dock->closeAutoHidePopup(false);

    // The program ends; the close writes the workspace. The next start reads it.
    frame_->Close();
    ASSERT_TRUE(mainFrameGone());
    frame_ = new AppMainFrame;
    frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(900, 700)), wxSize(900, 700)));
    frame_->Show();
    auto commands = std::make_shared<MainFrameStartupCommands>();
    frame_->setSetupFileCommands(commands);
    {
        const MainFrameSuppressedBoxes held;
        frame_->startup({});
        EXPECT_TRUE(gw::msgbox::automationLastError().empty()) << zarn::toUtf8(gw::msgbox::automationLastError());
    }
    dock = frame_->mainDockPanel();
    list = vantic::checks::SetupCheckFrame::live();
    ASSERT_NE(list, nullptr);
    vp::DockComponent* holder = dock->findComponentByWindow(list);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->state(), vp::DockState::AutoHide);
    EXPECT_TRUE(dock->stripOf(vp::DockPosition::Left)->contains(holder));
    EXPECT_TRUE(dock->stripOf(vp::DockPosition::Left)->IsShown());
    EXPECT_FALSE(dock->stripOf(vp::DockPosition::Bottom)->contains(holder));
    // The configure tab stays in the docking area, beside the strip, not over it.
    EXPECT_EQ(frame_->configureTab()->GetParent(), dock->contentWindow());
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        return frame_->configureTab()->GetScreenPosition().x >
               dock->stripOf(vp::DockPosition::Left)->GetScreenRect().GetRight();
    }, kLimit)) << frame_->configureTab()->GetScreenPosition().x;
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        vantic::settings::defineThemeColours();
        vantic::settings::defineThemeGradients();
        frame_->Refresh();
        // The picture once the strip's tab and the configure tab are on screen.
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            dock->Update();
            return zarn::test::showsText(*dock->stripOf(vp::DockPosition::Left)) &&
                   zarn::test::showsText(*frame_->configureTab());
        }));
        EXPECT_TRUE(zarn::test::saveControlPng(*dock, dark ? "frame-restart-left-strip-dark"
                                                          : "frame-restart-left-strip-light"));
    }
    vantic::settings::defineThemeColours();
    vantic::settings::defineThemeGradients();
    ASSERT_TRUE(dock->setAutoHide(holder, false, true));
    frame_->Layout();
    dock->layout();
    EXPECT_EQ(dock->dockSideOf(holder), vp::DockPosition::Left) << "unpinned it docks at the left again";
}

// The frame's driver controller runs its service, feeds the status bar's
// display field and hands its tasks the open setup.
TEST_F(AppMainFrameTest, TheDriverControllerFollowsTheFrame)
{
    Display::DriverController& controller = frame_->driverController();
    EXPECT_TRUE(controller.service().isRunning());
    EXPECT_EQ(frame_->statusBar()->attachedDisplayPanel()->deviceModel(), &controller.deviceModel());
    EXPECT_EQ(controller.makeTaskArgs(u"Program clock").info.setup, nullptr);
    EXPECT_EQ(controller.makeTaskArgs(u"Program clock").info.owner, frame_);
    ASSERT_TRUE(frame_->fileCommands().newSetup(8));
    EXPECT_EQ(controller.makeTaskArgs(u"Program clock").info.setup, frame_->setup());
}

TEST_F(AppMainFrameTest, TheControllersDeviceListRefreshesWhenADisplayIsPlugged)
{
    Display::DeviceModel& devices = frame_->driverController().deviceModel();
    ASSERT_NE(devices.detector(), nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        return !devices.isUpdating();
    }));
    const auto& known = *Display::driverInfoList().front();
    zarn::DeviceNotifier::InterfaceEvent plugged;
    plugged.devicePath = u"/dev/bus/usb/001/002";
    plugged.interfaceClass = zarn::uuidFromString("a5dcbf10-6530-11d2-901f-00c04fb951ed");
    plugged.hasUsbIds = true;
    plugged.vendorId = known.usbVendorId;
    plugged.productId = known.usbProductId;
    devices.detector()->notifier().handleInterfaceArrival(plugged);
    EXPECT_TRUE(devices.isUpdating());
    EXPECT_TRUE(zarn::test::waitUntil(
        [&] {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            return !devices.isUpdating();
        }));
}

namespace {

// The launcher's argument vectors, instead of starting it.
class RecordedLaunches {
public:
    explicit RecordedLaunches(int result = 0)
    {
        previous_ = zarn::setProcessRunner([this, result](const std::vector<std::string>& argv, bool) {
            calls.push_back(argv);
            return result;
        });
    }
    ~RecordedLaunches() { zarn::setProcessRunner(std::move(previous_)); }
    std::vector<std::vector<std::string>> calls;

private:
    zarn::ProcessRunner previous_;
};

// Help > Help... of the program run from the build tree opens the help the
// build made from the user guide, with the desktop's program for it.
TEST_F(AppMainFrameTest, HelpOpensTheGuideTheBuildMade)
{
    const MainFrameSuppressedBoxes suppressed;
    gw::msgbox::setAutomationLastError(zarn::String());
    const zarn::String before = zarn::getAppDirectory();
    zarn::setAppDirectory(zarn::fromUtf8(VANTIC_BUILD_TREE "/app"));
    const std::string index = VANTIC_BUILD_TREE "/share/vantic-studio/help/index.html";
    RecordedLaunches launches;
    gw::ActionEventArgs args(&action("actions/help"));
    action("actions/help").trigger(args);
    zarn::setAppDirectory(before);
    EXPECT_TRUE(args.handled);
    EXPECT_TRUE(gw::msgbox::automationLastError().empty()) << zarn::toUtf8(gw::msgbox::automationLastError());
    EXPECT_EQ(launches.calls, (std::vector<std::vector<std::string>>{{"xdg-open", index}}));
    std::ifstream in(index, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(page.find("<h2 id=\"the-main-window\">The main window</h2>"), std::string::npos);
}

TEST_F(AppMainFrameTest, AuditWritesThePageOfTheOpenSetupAndOpensIt)
{
    zarn::test::TempDir dir("frame-audit");
    const zarn::String before = zarn::documentsOverride();
    zarn::documentsOverride() = dir.at("docs");
    const zarn::String path = dir.at("Race \"<one>\".ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    frame_->refreshActionStates();
    EXPECT_TRUE(action("actions/audit").isEnabled());
    const bool modified = frame_->setup()->isModified();
    {
        const RecordedLaunches launches;
        const MainFrameSuppressedBoxes suppressed;
        gw::ActionEventArgs args(&action("actions/audit"));
        action("actions/audit").trigger(args);
        EXPECT_TRUE(args.handled);
        EXPECT_EQ(gw::msgbox::automationLastError(), u"");
        const std::string page = zarn::toUtf8(zarn::joinPath(zarn::documentsFolder(false), u"Audit/Race \"<one>\".ovkvx7.htm"));
        EXPECT_TRUE(std::filesystem::exists(page)) << page;
        ASSERT_EQ(launches.calls.size(), 1u);
        EXPECT_EQ(launches.calls[0], (std::vector<std::string>{"xdg-open", page}));
    }
    EXPECT_EQ(frame_->setup()->isModified(), modified);
    {
        // A page that cannot be written is told, and nothing is opened.
        std::filesystem::remove_all(zarn::toUtf8(zarn::joinPath(zarn::documentsFolder(false), u"Audit")));
        zarn::test::writeFile(zarn::toUtf8(zarn::joinPath(zarn::documentsFolder(false), u"Audit")), "in the way");
        const RecordedLaunches launches;
        const MainFrameSuppressedBoxes suppressed;
        gw::ActionEventArgs args(&action("actions/audit"));
        action("actions/audit").trigger(args);
        EXPECT_TRUE(launches.calls.empty());
        EXPECT_NE(gw::msgbox::automationLastError().find(u"Not a directory"), zarn::String::npos)
            << zarn::toUtf8(gw::msgbox::automationLastError());
    }
    zarn::documentsOverride() = before;
}

} // namespace
