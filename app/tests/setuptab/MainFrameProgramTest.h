#pragma once
// The real main frame in the test's process, for tests that walk the
// program's way through a page: made and shown before each test, destroyed
// and waited for after it, its actions found and triggered by key.

#include "SetupTabTestSupport.h"

#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"

namespace setuptab_test {

class MainFrameProgramTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        mainFrame_ = new AppMainFrame;
        if (frameSize_ != wxDefaultSize)
            mainFrame_->SetSize(frameSize_);
        mainFrame_->Show();
    }
    void TearDown() override
    {
        if (mainFrame_ != nullptr && !mainFrame_->IsBeingDeleted())
            mainFrame_->Destroy();
        EXPECT_TRUE(zarn::test::waitUntil([] {
            wxTheApp->ProcessIdle();
            return theMainFrame() == nullptr;
        }));
        zarn::MessageDelegateServer::instance().clearPending();
    }
    gw::Action& action(const char* key)
    {
        gw::Action* found = mainFrame_->actions().find(key);
        EXPECT_NE(found, nullptr) << key;
        return *found;
    }
    bool trigger(const char* key)
    {
        gw::ActionEventArgs args(&action(key));
        action(key).trigger(args);
        return args.handled;
    }

    zarn::test::UiInputLock inputLock_;
    // Set before SetUp for a frame of a known size.
    wxSize frameSize_ = wxDefaultSize;
    AppMainFrame* mainFrame_ = nullptr;
};

// The main frame at a size that shows a page whole, with the user settings
// in memory so that no test reads or writes the real ones.
class SettingsProgramTest : public MainFrameProgramTest {
protected:
    SettingsProgramTest() { frameSize_ = wxSize(1100, 700); }

    void SetUp() override
    {
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        MainFrameProgramTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameProgramTest::TearDown();
        zarn::setAppUserSettingsSource(nullptr);
    }

    zarn::MemorySettings settings_;
};

} // namespace setuptab_test
