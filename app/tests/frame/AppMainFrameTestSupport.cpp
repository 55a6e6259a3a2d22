/*
 * Gives each window test a fresh main frame and makes sure it is gone before the next test starts.
 * Deletion is deferred in wxWidgets, so the code that destroys a frame follows it with
 * mainFrameGone, which runs idle processing until no main frame is left. The settings helper swaps
 * the fixture's frame through a reference, so fixture and helper share one pointer, and null in it
 * means there is nothing left to destroy.
 */
#include "AppMainFrameTestSupport.h"

#include <gtest/gtest.h>

#include "ProgramResourcesTestSupport.h"
#include "checks/SetupCheckView.h"
#include "settings/ThemeColours.h"
#include "settings/ThemeGradients.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/UiWait.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace frame_test {

namespace gw = zarn::gui::wx;

void AppMainFrameTest::SetUpTestSuite()
{
    zarn::test::WxAppTest<>::SetUpTestSuite();
    ASSERT_NE(gw::App::instance(), nullptr);
    // A static local, so the files are registered once per process and later set-ups check the
    // kept result.
    static const bool filed = fileProgramResourcesAndHelp();
    ASSERT_TRUE(filed);
}

void AppMainFrameTest::SetUp()
{
    frame_ = new AppMainFrame;
    frame_->Show();
}

void AppMainFrameTest::TearDown()
{
    if (frame_ != nullptr && !frame_->IsBeingDeleted())
        frame_->Destroy();
    EXPECT_TRUE(mainFrameGone());
    // Messages still queued are dropped, so that none reaches the next test.
    zarn::MessageDelegateServer::instance().clearPending();
}

gw::Action& AppMainFrameTest::action(const char* key)
{
    gw::Action* found = frame_->actions().find(key);
    EXPECT_NE(found, nullptr) << key;
    // A reference can't be null, so a missing key records a failure and hands out the spare
    // action.
    return found != nullptr ? *found : spare_;
}

vantic::checks::SetupCheckFrame* AppMainFrameTest::showCheckListForInput()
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

MainFrameSuppressedBoxes::MainFrameSuppressedBoxes()
{
    // A count and not a flag, so nested holders work: the boxes stay held back until the last one
    // goes.
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
}

MainFrameSuppressedBoxes::~MainFrameSuppressedBoxes() { --gw::messageBoxSuppressCount(); }

FrameUserSettings::FrameUserSettings(AppMainFrame*& frame, std::string_view folderName)
    : frame_(frame), dir_(folderName), before_(zarn::Settings::defaultPath())
{
    zarn::Settings::setDefaultPath(dir_.at("user_settings.xml"));
    settings_ = std::make_unique<vantic::settings::UserSettings>();
    settings_->setFilePath(dir_.at("user_settings.xml"));
    zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return settings_.get(); });
    // The old frame must be gone first, because a frame made beside it would not become the
    // process's main frame.
    frame->Destroy();
    EXPECT_TRUE(mainFrameGone());
    frame = new AppMainFrame;
    frame->Show();
}

FrameUserSettings::~FrameUserSettings()
{
    if (frame_ != nullptr) {
        // The frame lets go of the list before the settings end.
        frame_->setRecentFileList(nullptr);
        frame_->Destroy();
        EXPECT_TRUE(mainFrameGone());
        frame_ = nullptr;
    }
    // The source captures this object, so it is removed before the members are destroyed.
    zarn::setAppUserSettingsSource(nullptr);
    zarn::Settings::setDefaultPath(before_);
}

bool mainFrameGone()
{
    return zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    });
}

} // namespace frame_test
