// The main frame's workspace: the tool windows' layout written at the close
// as "workspace2.xml" and read at the next start, damaged and missing files,
// a failed write, the reset question, full screen and the layout lock label.
#include <gtest/gtest.h>

#include <fstream>

#include <wx/aui/auibar.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "ProgramResourcesTestSupport.h"
#include "checks/SetupCheckView.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "frame/StatusBar.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docking/DockAutoHideStrip.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/notify/Toaster.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

namespace gw = zarn::gui::wx;
namespace vp = vantic::panels;

// Every test gets a settings path in its own temporary folder and a new frame, so no test reads
// the workspace file of another. The frame has to be gone before the old settings path returns,
// which is why TearDown waits for its end.
class WorkspaceTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        zarn::test::WxAppTest<>::SetUpTestSuite();
        ASSERT_NE(gw::App::instance(), nullptr);
        // A function static is initialised once per process, so a repeated suite set-up does not
        // file the resources again but still checks the first result.
        static const bool filed = frame_test::fileProgramResourcesAndHelp();
        ASSERT_TRUE(filed);
    }
    void SetUp() override
    {
        // The old path is kept for TearDown. The new one is set before the frame is made, because
        // workspacePath() names a file in the same folder as the settings.
        before_ = zarn::Settings::defaultPath();
        zarn::Settings::setDefaultPath(dir_.at("user_settings.xml"));
        frame_ = new AppMainFrame;
        frame_->Show();
        // configureTabAlone() compares window sizes, so the panel is laid out and pending events
        // are handled before a test starts.
        frame_->mainDockPanel()->layout();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        // frame_ is null when a test closed its frame and made no new one, and a frame already
        // being deleted must not be destroyed again.
        if (frame_ != nullptr && !frame_->IsBeingDeleted())
            frame_->Destroy();
        // Destroy() on a top-level window leaves the deletion to idle time. ProcessIdle() lets it
        // happen while the wait polls for a null main frame.
        EXPECT_TRUE(zarn::test::waitUntil([] {
            wxTheApp->ProcessIdle();
            return theMainFrame() == nullptr;
        }));
        zarn::MessageDelegateServer::instance().clearPending();
        zarn::Settings::setDefaultPath(before_);
    }
    vp::MainDockPanelDocking& dock() const { return *frame_->mainDockPanel(); }
    vp::DockComponent* checkListHolder() const
    {
        // Null has two causes here: no check list is alive, or a live one has no component in the
        // dock tree.
        auto* list = vantic::checks::SetupCheckFrame::live();
        return list != nullptr ? dock().findComponentByWindow(list) : nullptr;
    }
    // Only the configure tab's component is left in the tree.
    bool configureTabAlone() const
    {
        // The size comparison at the end shows that the tab fills the content window; a missing
        // component alone would not prove that the freed space was taken up again.
        vp::DockComponent* tab = dock().findComponentByWindow(frame_->configureTab());
        return tab != nullptr && checkListHolder() == nullptr && dock().strips()[3]->groups().empty() &&
               frame_->configureTab()->GetSize() == dock().contentWindow()->GetClientSize();
    }
    void writeFile(const std::string& text) const
    {
        std::ofstream out(dir_.file("workspace2.xml"), std::ios::binary);
        out << text;
    }
    std::string readFile() const
    {
        // A missing file reads as an empty string, so a search for a tag in it gives npos and the
        // expectation fails.
        std::ifstream in(dir_.file("workspace2.xml"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    zarn::test::TempDir dir_{"workspace"};
    zarn::String before_;
    AppMainFrame* frame_ = nullptr;
};

TEST_F(WorkspaceTest, TheFileIsBesideTheSettingsAndAFreshFrameWritesIt)
{
    EXPECT_EQ(AppMainFrame::workspacePath(), dir_.at("workspace2.xml"));
    // With the count raised, an error goes to automationLastError() and no modal box holds up the
    // test. The text is cleared first, so an error found afterwards comes from this save.
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    EXPECT_TRUE(frame_->saveWorkspace());
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(gw::msgbox::automationLastError(), zarn::String()) << zarn::toUtf8(gw::msgbox::automationLastError());
    EXPECT_NE(readFile().find("<layout"), std::string::npos);
}

TEST_F(WorkspaceTest, APinnedCheckListComesBackPinnedFromTheFileAfterAReset)
{
    frame_->showSetupCheck();
    vp::DockComponent* holder = checkListHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(dock().setAutoHide(holder, true, true));
    dock().closeAutoHidePopup(false);
    ASSERT_TRUE(frame_->saveWorkspace());
    const std::string xml = readFile();
    EXPECT_NE(xml.find("<workspace>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<layout"), std::string::npos);
    EXPECT_NE(xml.find("state=\"AutoHide\""), std::string::npos) << xml;

    // The reset takes the check list out of the dock tree, so finding it pinned after the load
    // proves that the state came from the file.
    frame_->doResetWorkspace();
    EXPECT_TRUE(configureTabAlone());
    frame_->loadWorkspace();
    // Looked up again because the component from before the reset has left the tree.
    holder = checkListHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->state(), vp::DockState::AutoHide);
    EXPECT_TRUE(dock().stripOf(vp::DockPosition::Bottom)->contains(holder));
    EXPECT_TRUE(dock().stripOf(vp::DockPosition::Bottom)->IsShown());
}

TEST_F(WorkspaceTest, AfterARestartThePinnedCheckListIsBackOnItsStrip)
{
    frame_->showSetupCheck();
    vp::DockComponent* holder = checkListHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(dock().setAutoHide(holder, true, true));
    dock().closeAutoHidePopup(false);
    // The program ends: the close writes the workspace.
    frame_->Close();
    // The file is read and the second frame made after the first one has gone, so the two never
    // exist side by side.
    ASSERT_TRUE(zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    }));
    // Cleared at once, since the pointer now refers to a deleted frame that TearDown would
    // otherwise touch.
    frame_ = nullptr;
    EXPECT_NE(readFile().find("state=\"AutoHide\""), std::string::npos);

    // The next start reads it.
    frame_ = new AppMainFrame;
    frame_->Show();
    frame_->loadWorkspace();
    holder = checkListHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->state(), vp::DockState::AutoHide);
    EXPECT_TRUE(dock().stripOf(vp::DockPosition::Bottom)->contains(holder));
}

TEST_F(WorkspaceTest, AFileWithoutALayoutReadsAsAReset)
{
    frame_->showSetupCheck();
    // The first text has the right root but no layout, the second a layout under a different root.
    // Neither counts as damage: no dialog is expected here.
    for (const char* text : {"<workspace/>", "<other><layout/></other>"}) {
        SCOPED_TRACE(text);
        writeFile(text);
        frame_->loadWorkspace();
        EXPECT_TRUE(configureTabAlone());
    }
}

// The error box with the reason in its details: the real box, answered OK.
class DetailsBox : public wxExpectModalBase<gw::CustomDialog> {
public:
    // The modal hook calls this const method in place of showing the box and takes the returned id
    // as the answer, so the fields that record the call are mutable.
    int OnInvoked(gw::CustomDialog* dialog) const override
    {
        shown = true;
        text = dialog->GetTitle();
        return wxID_OK;
    }
    mutable bool shown = false;
    mutable wxString text;
};

TEST_F(WorkspaceTest, ADamagedFileIsReportedAndTheConfigureTabAloneFillsTheWindowWithNothingLost)
{
    frame_->showSetupCheck();
    auto* list = vantic::checks::SetupCheckFrame::live();
    ASSERT_NE(list, nullptr);
    // The text stops inside a start tag, so it is not well-formed XML and the parser has to fail.
    writeFile("<workspace><layout><component class=\"DockSplitter\"");
    DetailsBox box;
    wxTEST_DIALOG(frame_->loadWorkspace(), box);
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(configureTabAlone());
    // The same pointer shows that the window outlived the loss of its dock component. Showing it
    // again then has to dock it.
    EXPECT_EQ(vantic::checks::SetupCheckFrame::live(), list) << "the check list lives on";
    frame_->showSetupCheck();
    EXPECT_NE(checkListHolder(), nullptr);
}

TEST_F(WorkspaceTest, ADamagedFileUnderAutomationBecomesTheLastError)
{
    writeFile("not xml at all");
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    frame_->loadWorkspace();
    --gw::messageBoxSuppressCount();
    // Position 0 means that the message begins with these two lines; a reason may follow them.
    EXPECT_EQ(gw::msgbox::automationLastError().find(u"Could not load the workspace layout.\r\nSetting to default."), 0u);
    EXPECT_TRUE(configureTabAlone());
}

TEST_F(WorkspaceTest, AFailedWriteIsReportedKeepsThePreviousFileAndTheLiveLayout)
{
    frame_->showSetupCheck();
    ASSERT_TRUE(frame_->saveWorkspace());
    const std::string good = readFile();
    // A tool window the layout cannot name ends the writing half way.
    auto* plain = new wxPanel(frame_);
    const vp::DockComponentPtr docked(new vp::DockedWindow(plain, u"Plain", gw::Icon(), 0));
    ASSERT_TRUE(dock().dockComponent(docked, vp::DockPosition::Left));
    dock().layout();
    // Two things are required at once: saveWorkspace() returns false, and a message box appears
    // that the hook answers with OK.
    wxTEST_DIALOG(EXPECT_FALSE(frame_->saveWorkspace()), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(readFile(), good) << "the previous file stays whole";
    EXPECT_NE(dock().findComponentByWindow(plain), nullptr) << "the live layout stays";
    EXPECT_NE(checkListHolder(), nullptr);
}

TEST_F(WorkspaceTest, ResetAsksAndOnlyYesResets)
{
    frame_->showSetupCheck();
    wxTEST_DIALOG(frame_->resetWorkspace(), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_NE(checkListHolder(), nullptr);
    // The second round goes through the action, which shows that the command is tied to the same
    // question as resetWorkspace().
    gw::Action* reset = frame_->actions().find("actions/resetWorkspaceLayout");
    ASSERT_NE(reset, nullptr);
    gw::ActionEventArgs args(reset);
    wxTEST_DIALOG(reset->trigger(args), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_TRUE(configureTabAlone());
}

TEST_F(WorkspaceTest, FullScreenHidesTheBarsAndTellsTheWayBack)
{
    ASSERT_NE(frame_->toolBar(), nullptr);
    frame_->setFullScreen(true);
    EXPECT_TRUE(frame_->IsFullScreen());
    EXPECT_FALSE(frame_->toolBar()->IsShown());
    EXPECT_FALSE(frame_->statusBar()->IsShown());
    // The menu bar stays attached in full screen, unlike the tool bar and the status bar, which
    // are hidden.
    EXPECT_NE(frame_->GetMenuBar(), nullptr);
    ASSERT_NE(frame_->fullScreenNotification(), nullptr);
    frame_->setFullScreen(false);
    EXPECT_FALSE(frame_->IsFullScreen());
    EXPECT_TRUE(frame_->toolBar()->IsShown());
    EXPECT_TRUE(frame_->statusBar()->IsShown());
    EXPECT_EQ(frame_->fullScreenNotification(), nullptr);

    ++gw::messageBoxSuppressCount();
    frame_->setFullScreen(true);
    EXPECT_EQ(frame_->fullScreenNotification(), nullptr) << "none while automation holds boxes back";
    frame_->setFullScreen(false);
    --gw::messageBoxSuppressCount();
    EXPECT_FALSE(frame_->IsFullScreen());
}

TEST_F(WorkspaceTest, TheLayoutLockSaysWhatItDoesNext)
{
    gw::Action* lock = frame_->actions().find("actions/lockLayout");
    ASSERT_NE(lock, nullptr);
    // The label names the next step, not the state: once locked, the same action object reads
    // "Unlock Layout".
    frame_->toggleLockLayout(true);
    EXPECT_EQ(lock->label(), zarn::String(u"Unlock Layout"));
    frame_->toggleLockLayout(false);
    EXPECT_EQ(lock->label(), zarn::String(u"Lock Layout"));
}

} // namespace
