#pragma once
// The CAN page in the program: the channels demo (a display with two CAN
// buses) opened in the main frame and Configure → CAN shown.

#include "../channels/ChannelsTestSupport.h"
#include "MainFrameProgramTest.h"

#include "can/CanTab.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/command/CommandHistory.h"

#include <setup/document/SetupModel.h>

#include <wx/combobox.h>

#include <string>

namespace cantab_program_test {

// Picks the entry of that text as the user does.
inline void pick(wxComboBox& box, const char* text)
{
    ASSERT_TRUE(box.SetStringSelection(wxString::FromUTF8(text))) << text;
    wxCommandEvent event(wxEVT_COMBOBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(box.GetSelection());
    event.SetString(box.GetValue());
    box.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}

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
    SetupModel& setup() const { return *mainFrame_->setup(); }
    const zarn::CommandHistory& history() const { return zarn::CommandHistory::instance(); }
    // The label of the newest step; empty without one.
    std::string lastStep() const
    {
        return history().position() > 0
                   ? zarn::toUtf8(history().entryCommand(static_cast<size_t>(history().position()) - 1)->text())
                   : std::string();
    }
    void undo()
    {
        ASSERT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
    }
    void redo()
    {
        ASSERT_TRUE(trigger("actions/redo"));
        zarn::test::drainEvents();
    }
    // The page shown now lays out and paints before a picture.
    void settle()
    {
        mainFrame_->Layout();
        mainFrame_->Refresh();
        mainFrame_->Update();
        zarn::test::drainEvents();
    }

    zarn::test::TempDir dir_{"can-program"};
    zarn::String path_;
    vantic::cantab::CanTab* tab_ = nullptr;
};

// A page's commands: a failure the page reports is kept, not shown, and
// fails the case unless the case takes it.
class CanPageCommandTest : public CanPageProgramTest {
protected:
    void SetUp() override
    {
        CanPageProgramTest::SetUp();
        ++zarn::gui::wx::messageBoxSuppressCount();
        zarn::gui::wx::msgbox::clearAutomationLastError();
    }
    void TearDown() override
    {
        EXPECT_EQ(zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError()), "") << "the page reported nothing";
        --zarn::gui::wx::messageBoxSuppressCount();
        CanPageProgramTest::TearDown();
    }
    // The report the case expected, taken.
    std::string takeReport()
    {
        const std::string text = zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError());
        zarn::gui::wx::msgbox::clearAutomationLastError();
        return text;
    }
};

} // namespace cantab_program_test
