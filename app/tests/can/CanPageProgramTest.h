#pragma once
// The CAN page in the program: the channels demo (a display with two CAN
// buses) opened in the main frame and Configure → CAN shown.

#include "../channels/ChannelsTestSupport.h"
#include "MainFrameProgramTest.h"

#include "can/CanTab.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"

namespace cantab_program_test {

// A button press as the button's own event.
inline void press(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

class CanPageProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    CanPageProgramTest() { frameSize_ = wxSize(1000, 640); }

    // The case fails (fatally) when the page cannot be shown.
    void openCanPage()
    {
        path_ = channeltab_test::copyChannelsDemo(dir_);
        ASSERT_TRUE(mainFrame_->openSetupFile(path_));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"can"));
        tab_ = dynamic_cast<vantic::cantab::CanTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
    }

    channeltab_test::ChannelsSettings settings_;
    zarn::test::TempDir dir_{"can-program"};
    zarn::String path_;
    vantic::cantab::CanTab* tab_ = nullptr;
};

} // namespace cantab_program_test
