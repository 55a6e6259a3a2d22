/*
 * Checks how a Dialog ends: the button events, the close box, Escape and direct calls lead to a
 * return code and to the accepted, rejected and closed signals, and the first answer of a show
 * stands. Clicks are sent to the dialog as events, so no real buttons are needed. Modal tests
 * queue their clicks with CallAfter before ShowModal, which blocks until the dialog has ended. Two
 * more tests cover the DPI arithmetic and the change of a window's alignment style.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/WindowStyle.h"

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class DialogTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "owner"); }
    void TearDown() override
    {
        frame_->Destroy();
        // Deletes the frame that Destroy only queued, before the next test starts.
        wxTheApp->ProcessIdle();
    }

    // The event is handled before this returns, so a test can check its effect on the next line.
    static void click(wxWindow* dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog);
        dialog->ProcessWindowEvent(event);
    }

    wxFrame* frame_ = nullptr;
};

// Declines the Escape key, so that the test can see the key event passed on.
class QuietEscapeDialog : public Dialog {
public:
    using Dialog::Dialog;
    bool onEscapeKey() override { return false; }
};

} // namespace

TEST_F(DialogTest, OkEndsAModalDialogOnceEvenWhenASlotEndsItAgain)
{
    // A modal dialog may take the display's keyboard focus from a test driving input.
    test::UiInputLock inputLock;
    Dialog dialog(frame_, u"Settings");
    int accepted = 0, rejected = 0;
    dialog.accepted().connect([&] {
        ++accepted;
        // Ends the dialog again from inside its own ending. This call must change neither the
        // return code nor the signals.
        dialog.endDialog(wxID_CANCEL);
    });
    dialog.rejected().connect([&] { ++rejected; });
    // Queued now and run by the modal loop that ShowModal starts; a click sent directly would come
    // before that loop exists.
    dialog.CallAfter([&] { click(&dialog, wxID_OK); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(rejected, 0);
    EXPECT_FALSE(dialog.isEnding());
}

TEST_F(DialogTest, TheFirstAnswerOfAShowStandsUntilItIsShownAgain)
{
    // A modal dialog may take the display's keyboard focus from a test driving input.
    test::UiInputLock inputLock;
    test::WxAssertCounter asserts;
    for (const bool modal : {true, false}) {
        Dialog dialog(frame_, u"Settings");
        int accepted = 0, rejected = 0, closed = 0;
        dialog.accepted().connect([&] { ++accepted; });
        dialog.rejected().connect([&] { ++rejected; });
        dialog.closed().connect([&] { ++closed; });
        // OK, then more ends in the same burst: Cancel, the toolkit's own end and the close box.
        const auto burst = [&] {
            click(&dialog, wxID_OK);
            EXPECT_TRUE(dialog.hasEnded());
            click(&dialog, wxID_CANCEL);
            dialog.endDialog(wxID_ABORT);
            // The toolkit asserts when EndModal reaches a dialog that is not in a modal loop, as
            // in the modeless round. The assert count at the end shows that the call was caught
            // first.
            dialog.EndModal(wxID_NO);
            dialog.Close();
        };
        if (modal) {
            dialog.CallAfter(burst);
            EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        } else {
            dialog.Show();
            burst();
            EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        }
        EXPECT_EQ(accepted, 1) << modal;
        EXPECT_EQ(rejected, 0) << modal;
        EXPECT_EQ(closed, 0) << modal;

        // Shown again, it answers again.
        if (modal) {
            dialog.CallAfter([&] { click(&dialog, wxID_CANCEL); });
            EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        } else {
            dialog.Show();
            // Showing the dialog clears the earlier answer, so the Cancel that follows counts.
            EXPECT_FALSE(dialog.hasEnded());
            click(&dialog, wxID_CANCEL);
            EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
        }
        EXPECT_EQ(rejected, 1) << modal;
    }
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(DialogTest, CloseBoxCancelsAModalDialog)
{
    // A modal dialog may take the display's keyboard focus from a test driving input.
    test::UiInputLock inputLock;
    Dialog dialog(frame_, u"Settings");
    int rejected = 0, closed = 0;
    dialog.rejected().connect([&] { ++rejected; });
    dialog.closed().connect([&] { ++closed; });
    dialog.CallAfter([&] { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(rejected, 1);
    // For a modal dialog the close box is a Cancel: rejected is sent and closed is not.
    EXPECT_EQ(closed, 0);
}

TEST_F(DialogTest, EscapeKeyIsPassedOnWhenTheDialogDeclinesIt)
{
    QuietEscapeDialog quiet(frame_, u"Quiet");
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    quiet.onCharHook(key);
    // A skipped event goes on to other handlers, which is how the declined key is passed on.
    EXPECT_TRUE(key.GetSkipped());

    Dialog plain(frame_, u"Plain");
    int rejected = 0;
    plain.rejected().connect([&] { ++rejected; });
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    plain.onCharHook(escape);
    // Here the dialog uses the key up and ends as cancelled, even though it was never shown.
    EXPECT_FALSE(escape.GetSkipped());
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(plain.GetReturnCode(), wxID_CANCEL);
}

TEST_F(DialogTest, AnyCancelEscapesWhenTheEscapeIdIsOpen)
{
    Dialog dialog(frame_, u"Open");
    dialog.setEscapeId(-1);
    int rejected = 0;
    dialog.rejected().connect([&] { ++rejected; });
    dialog.Show();
    click(&dialog, wxID_CANCEL);
    EXPECT_EQ(rejected, 1);
    // Cancel still rejects and hides the dialog, but the return code is the open escape id, -1,
    // and not wxID_CANCEL.
    EXPECT_EQ(dialog.GetReturnCode(), -1);
    EXPECT_FALSE(dialog.IsShown());

    // Other buttons pass on.
    wxCommandEvent other(wxEVT_BUTTON, wxID_HELP);
    dialog.ProcessWindowEvent(other);
    EXPECT_EQ(rejected, 1);
}

TEST_F(DialogTest, ModelessDialogThatDestroysOnCloseGoesAwayOnce)
{
    // Made with new and not as a local, because the dialog deletes itself.
    auto* dialog = new Dialog(frame_, u"Tool");
    dialog->setDestroyOnClose(true);
    int accepted = 0, closed = 0;
    dialog->accepted().connect([&] { ++accepted; });
    dialog->closed().connect([&] { ++closed; });
    const GuardedPtr<Dialog> watch(dialog);
    dialog->Show();
    click(dialog, wxID_OK);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(closed, 1); // hiding closed it while ending
    // The dialog is only queued for deletion at this point, so the click handler can still return
    // into it. The idle pass below deletes it, and the guarded pointer turns null.
    EXPECT_TRUE(wxPendingDelete.Member(dialog));
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(watch);
}

TEST(DpiTest, ArithmeticTruncatesAndKeepsDefaultSides)
{
    EXPECT_EQ(percentOfDpi(144), 150);
    EXPECT_EQ(percentOfDpi(120), 125);
    // 100 * 100 / 96 is 104.17, cut to 104.
    EXPECT_EQ(percentOfDpi(100), 104);
    // A side of -1 means the default size and must not be scaled.
    EXPECT_EQ(scaleSizePercent(wxSize(20, -1), percentOfDpi(144)), wxSize(30, -1));
    // 7 becomes 8.75 and 3 becomes 3.75; both are cut, not rounded.
    EXPECT_EQ(scaleSizePercent(wxSize(7, 3), 125), wxSize(8, 3));
    EXPECT_EQ(scalePercent(7u, 150u), 10u);
    EXPECT_DOUBLE_EQ(scaleDouble(7.0, 150), 10.5);
    // A percentage of 0 leaves the value as it is, where a plain division would fail.
    EXPECT_DOUBLE_EQ(unscalePercent(15.0, 0), 15.0);
    EXPECT_DOUBLE_EQ(unscalePercent(15.0, 150), 10.0);
}

TEST_F(DialogTest, AlignmentReplacesOnlyTheAlignmentBits)
{
    wxWindow window(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxBORDER_SIMPLE);
    setAlignment(&window, wxALIGN_CENTRE_HORIZONTAL);
    // Masking with both alignment flags shows that the old one was removed and not merely joined
    // by the new one.
    EXPECT_EQ(window.GetWindowStyleFlag() & (wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL), wxALIGN_CENTRE_HORIZONTAL);
    EXPECT_TRUE(window.GetWindowStyleFlag() & wxBORDER_SIMPLE);
    // The window must not be left frozen, or it would stop redrawing.
    EXPECT_FALSE(window.IsFrozen());
    EXPECT_GT(dpiPercent(&window), 0);
}
