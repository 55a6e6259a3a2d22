// The frame's end: the exit command, the save prompt that can stop a close,
// and a close nobody can stop, which keeps unsaved edits in a backup.

#include <gtest/gtest.h>

#include <memory>

#include "AppMainFrameTestSupport.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/UiWait.h"

namespace {

namespace gw = zarn::gui::wx;
using frame_test::AppMainFrameTest;
using frame_test::MainFrameFakeCommands;
using frame_test::mainFrameGone;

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

} // namespace
