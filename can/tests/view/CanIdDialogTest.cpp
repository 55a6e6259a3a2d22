// The CAN identifier question driven as a user would: typing an identifier
// and pressing Enter accepts like OK (5100), Cancel and the close box give
// 5101, the OBD-II import's question hands the entered identifier back only
// when accepted, and pictures in both themes.

#include <can/view/CanIdDialog.h>
#include <can/view/ImportObdiiDialog.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using can::CanIdDialog;
namespace test = zarn::test;

// Gives each test a parent frame and the means to answer a modal question. A test first queues a
// step with whenShown, then makes the blocking call; the step runs inside that call's modal loop
// and has to end the dialog, or the call would not return.
class CanIdDialogTest : public test::WxAppTest<::testing::Test> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "setup", wxPoint(40, 40), wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override
    {
        // The frame is only marked for deletion here; draining the events lets it go before the
        // next test builds its own.
        frame_->Destroy();
        test::drainEvents();
    }

    // Types over the edit's text and presses Enter, as a user would; the
    // dialog ends on the press, so its release goes to no window of ours.
    static void typeAndEnter(CanIdDialog& dialog, const wxString& text)
    {
        zarn::gui::wx::CanIdEdit& edit = *dialog.idEdit();
        // Simulated keys go to whichever window has the focus, so typing must not begin until the
        // edit has it.
        ASSERT_TRUE(test::focus(edit.edit()));
        // With everything selected, the first typed character replaces the starting text instead
        // of being added to it.
        edit.edit().SelectAll();
        wxUIActionSimulator sim;
        sim.Text(text.utf8_str());
        // Simulated input arrives asynchronously. Enter is sent only once the whole text is in,
        // otherwise a partial identifier could be accepted.
        ASSERT_TRUE(test::waitUntil([&] { return edit.edit().GetValue() == text; }));
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(test::waitUntil([&] { return dialog.hasEnded(); }));
    }
    static void press(wxWindow& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.ProcessWindowEvent(event);
    }
    // The identifier question that is showing, if any.
    static CanIdDialog* showing()
    {
        // A dialog that is constructed but not yet shown is already in this list, hence the
        // IsShown test.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CanIdDialog*>(window); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }
    // Runs the step once the question shows, from inside its modal loop.
    void whenShown(std::function<void(CanIdDialog&)> step)
    {
        // Queued on the frame and run by the modal loop, so whenShown must come before the call
        // that blocks. The step is moved into the lambda because the parameter is gone by then.
        frame_->CallAfter([step = std::move(step)] {
            // The loop may reach this call before the dialog is visible, so it waits before
            // dereferencing showing().
            ASSERT_TRUE(test::waitUntil([] { return showing() != nullptr; }));
            CanIdDialog& dialog = *showing();
            ASSERT_TRUE(test::activate(dialog));
            step(dialog);
        });
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(CanIdDialogTest, ThePromptAboveAnEditStartingAtZero)
{
    CanIdDialog dialog(frame_, zarn::String(u"Enter CAN ID for Engine"));
    EXPECT_EQ(dialog.GetTitle(), wxTheApp->GetAppDisplayName());
    EXPECT_EQ(dialog.promptLabel()->GetLabel(), "Enter CAN ID for Engine");
    EXPECT_EQ(dialog.idEdit()->getValue(), 0u);
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog.HasFlag(wxCLOSE_BOX));
    // Top to bottom: prompt, edit, buttons.
    dialog.Show();
    // Lets the pending size and layout events run, so that the positions compared below are final.
    test::drainEvents();
    EXPECT_LT(dialog.promptLabel()->GetPosition().y, dialog.idEdit()->GetPosition().y);
    EXPECT_LT(dialog.idEdit()->GetPosition().y, dialog.okButton()->GetPosition().y);
    EXPECT_EQ(dialog.okButton()->GetPosition().y, dialog.cancelButton()->GetPosition().y);
}

TEST_F(CanIdDialogTest, EnterInTheEditAcceptsLikeOk)
{
    test::UiInputLock inputLock;
    struct Case {
        const char* typed;
        zarn::CanId id;
    };
    // 7E8 fits in 11 bits and comes back as typed. 18DAF110 is above 0x7FF, so the expected value
    // also has the extended flag set.
    for (const Case c : {Case{"7E8", 0x7E8}, Case{"18DAF110", 0x18DAF110u | zarn::kCanIdExtended}}) {
        SCOPED_TRACE(c.typed);
        CanIdDialog dialog(frame_, zarn::String(u"Enter CAN ID for Engine"));
        whenShown([&](CanIdDialog& shown) { typeAndEnter(shown, c.typed); });
        EXPECT_EQ(dialog.ShowModal(), 5100);
        // The dialog lives on the stack, so its edit can still be read after the modal loop has
        // ended.
        EXPECT_EQ(dialog.idEdit()->getValue(), c.id);
    }
}

TEST_F(CanIdDialogTest, OkAcceptsAndCancelOrTheCloseBoxRejects)
{
    test::UiInputLock inputLock;
    struct Case {
        const char* what;
        std::function<void(CanIdDialog&)> end;
        int result;
    };
    const Case cases[] = {
        {"OK", [](CanIdDialog& d) { press(*d.okButton()); }, 5100},
        {"Cancel", [](CanIdDialog& d) { press(*d.cancelButton()); }, 5101},
        {"close box", [](CanIdDialog& d) { d.Close(); }, 5101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanIdDialog dialog(frame_, zarn::String(u"Enter CAN ID for Engine"));
        // Passed by value, so the table's function is copied and the entry stays intact.
        whenShown(c.end);
        EXPECT_EQ(dialog.ShowModal(), c.result);
    }
}

TEST_F(CanIdDialogTest, TheImportsQuestionFillsTheIdentifierOnlyWhenAccepted)
{
    test::UiInputLock inputLock;
    uint32_t canId = 0;
    std::string prompt;
    whenShown([&](CanIdDialog& shown) {
        // Read while the question is up, because getCanIdFromUser makes its own dialog and the
        // test holds no reference to it afterwards.
        prompt = shown.promptLabel()->GetLabel().utf8_string();
        typeAndEnter(shown, "7E9");
    });
    EXPECT_TRUE(can::ImportObdiiDialog::getCanIdFromUser(frame_, zarn::String(u"Beta"), canId));
    EXPECT_EQ(prompt, "Enter CAN ID for Beta");
    EXPECT_EQ(canId, 0x7E9u);

    whenShown([](CanIdDialog& shown) {
        // Puts a different value in the edit before cancelling, so an identifier handed back by
        // mistake would show as 0x123 rather than the 0x7E9 kept from the first question.
        shown.idEdit()->setValueAndNotify(0x123);
        press(*shown.cancelButton());
    });
    EXPECT_FALSE(can::ImportObdiiDialog::getCanIdFromUser(frame_, zarn::String(u"Beta"), canId));
    EXPECT_EQ(canId, 0x7E9u) << "a cancelled question leaves the identifier";
}

TEST_F(CanIdDialogTest, Picture)
{
    // Being local, the dialog is destroyed at the end of the test body, before TearDown destroys
    // its parent frame.
    CanIdDialog dialog(frame_, zarn::String(u"Enter CAN ID for ECU ID 0x7E8"));
    dialog.Show();
    ASSERT_TRUE(test::activate(dialog));
    EXPECT_TRUE(test::saveControlPng(dialog, "CanIdDialog"));
}

class CanIdDialogDarkTest : public CanIdDialogTest {
protected:
    // Members are constructed before SetUp runs, so even the parent frame is created under the
    // dark theme.
    test::ScopedTheme dark_{true};
};

TEST_F(CanIdDialogDarkTest, PictureInTheDarkTheme)
{
    CanIdDialog dialog(frame_, zarn::String(u"Enter CAN ID for ECU ID 0x7E8"));
    dialog.Show();
    ASSERT_TRUE(test::activate(dialog));
    EXPECT_TRUE(test::saveControlPng(dialog, "CanIdDialog-dark"));
}

} // namespace
