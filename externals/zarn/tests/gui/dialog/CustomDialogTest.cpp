/*
 * Builds real message, text-prompt and task dialogs and checks their controls, colours, button
 * placement and the ids they end with. Two plain tests cover message splitting and a ready-made
 * choice list; the others share a fixture that supplies a visible parent frame and resets the
 * theme after each test. Tests that run a dialog modally queue a callback first and then enter the
 * blocking call, so the callback runs inside that dialog's event loop. It sends synthetic events
 * there, and the returned id, captured locals and signal counters are checked once the call has
 * returned.
 */
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/commandlinkbutton.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using gw::SystemColour;

// One row of the splitting table: the raw message and the heading and body expected from it. An
// empty heading means that the whole message stays in the body.
struct SplitCase {
    const char16_t* message;
    const char16_t* heading;
    const char16_t* body;
};

class SplitMessageTest : public ::testing::TestWithParam<SplitCase> {};

// The break counts only if the first newline in the message is already part of a blank line. In
// "One\nTwo\n\nThree" a single newline comes first, so nothing is split off and the body keeps its
// newlines.
TEST_P(SplitMessageTest, HeadingIsTheTextBeforeAFirstBlankLine)
{
    const SplitCase& c = GetParam();
    const gw::MessageParts parts = gw::splitMessage(c.message);
    EXPECT_EQ(parts.heading, String(c.heading));
    EXPECT_EQ(parts.body, String(c.body));
}

// "Heading only\n\n" is the edge case with a break but nothing after it: the heading is filled and
// the body is empty. Text without a break goes to the body, never to the heading.
INSTANTIATE_TEST_SUITE_P(Table, SplitMessageTest,
                         ::testing::Values(SplitCase{u"Save?\n\nThe setup changed.", u"Save?", u"The setup changed."},
                                           SplitCase{u"One\nTwo\n\nThree", u"", u"One\nTwo\n\nThree"},
                                           SplitCase{u"Heading only\n\n", u"Heading only", u""},
                                           SplitCase{u"No break", u"", u"No break"},
                                           SplitCase{u"", u"", u""}));

TEST(MessageChoice, SingleOkChoiceIsOneOkButtonWithoutDescription)
{
    const gw::ButtonList choices = gw::singleOkChoice(u"Close", gw::Icon());
    // Fatal on purpose, because the checks below index element 0.
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].id, 5100);
    EXPECT_EQ(choices[0].label, String(u"Close"));
    EXPECT_EQ(choices[0].placement, 0x900);
    EXPECT_TRUE(choices[0].note.empty());
}

// Clicks as the toolkit reports them: a button event from the control.
void click(wxWindow* control)
{
    // ProcessWindowEvent runs the handlers before it returns, so a caller can look at the dialog's
    // state right after a click. The control is dereferenced without a check and must not be null.
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

// Linear search in which the first match wins. It returns null for an unknown id, and click does
// not accept null, so tests must pass ids that they added themselves.
wxControl* buttonById(const std::vector<wxControl*>& buttons, int id)
{
    for (wxControl* button : buttons)
        if (button->GetId() == id)
            return button;
    return nullptr;
}

// Gives each test its own parent frame. The members outlive TearDown, so the input lock and the
// assert counter are still in place while the frame is being destroyed.
class CustomDialogTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner");
        frame_->Show();
    }
    void TearDown() override
    {
        // Destroy on a top-level window only schedules the deletion; processing the pending events
        // lets it happen before the next test starts.
        frame_->Destroy();
        wxTheApp->ProcessPendingEvents();
        // The theme belongs to the application object rather than to the fixture, so a test that
        // switched to dark would otherwise change the colours seen by later tests.
        gw::App::instance()->setDarkTheme(0);
    }

    // Released through Destroy in TearDown, never with delete.
    wxFrame* frame_ = nullptr;
    test::UiInputLock inputLock_;
    test::WxAssertCounter asserts_;
};

TEST_F(CustomDialogTest, MessageWithABlankLineGetsAHeadingInTheHeadingLook)
{
    // The blank line splits the text into two controls, and the heading gets its own colour and a
    // 12 point font.
    gw::CustomDialog dialog(frame_, String(u"Title"), String(u"Replace the setup?\n\nThe file changed on disk."));
    ASSERT_NE(dialog.headingText(), nullptr);
    ASSERT_NE(dialog.messageText(), nullptr);
    EXPECT_EQ(dialog.headingText()->unwrappedText(), u"Replace the setup?");
    EXPECT_EQ(dialog.messageText()->unwrappedText(), u"The file changed on disk.");
    EXPECT_EQ(dialog.headingText()->GetForegroundColour(), wxColour(0, 51, 153));
    EXPECT_EQ(dialog.headingText()->GetFont().GetPointSize(), 12);

    // Without a heading no heading control exists at all, so headingText is null rather than an
    // empty label.
    gw::CustomDialog single(frame_, String(u"Title"), String(u"One\nTwo\n\nThree"));
    EXPECT_EQ(single.headingText(), nullptr);
    EXPECT_EQ(single.messageText()->unwrappedText(), u"One\nTwo\n\nThree");

    // Set before the next dialog is constructed, so that its heading is created under the dark
    // theme.
    gw::App::instance()->setDarkTheme(1);
    gw::CustomDialog dark(frame_, String(u"Title"), String(u"Heading\n\n"));
    ASSERT_NE(dark.headingText(), nullptr);
    EXPECT_EQ(dark.headingText()->GetForegroundColour(), wxColour(122, 192, 255));
    // An empty body still has its message control, unlike an empty heading.
    EXPECT_TRUE(dark.messageText()->unwrappedText().empty());
}

struct GroupCase {
    int placement;
    int group;  // 0 left, 1 middle, 2 right
};

TEST_F(CustomDialogTest, PlacementBitsChooseTheGroupAndModernLookPutsAllOnTheRight)
{
    // 0x100 selects the middle and 0x200 the right; with neither, the button goes left. The other
    // rows show that extra bits do not matter: 0x900 is 0x800 + 0x100 and stays in the middle,
    // while 0x2ff and 0x1200 both contain 0x200 and stay on the right.
    const GroupCase cases[] = {{0x000, 0}, {0x200, 2}, {0x900, 1}, {0x100, 1}, {0x2ff, 2}, {0x1200, 2}};
    for (const bool modern : {false, true}) {
        gw::CustomDialog dialog(frame_, String(u"Groups"), String(u"m"));
        // Applied before any button is added, so the buttons below are created with the modern
        // look already active.
        if (modern)
            dialog.setModernLook();
        for (const GroupCase& c : cases) {
            // Adding the placement to wxID_HIGHEST gives each button a distinct id outside the
            // stock range.
            wxControl* button = dialog.addButton(wxID_HIGHEST + c.placement, u"b", 0, c.placement, {});
            const int expected = modern ? 2 : c.group;
            // GetItem returns null for a window that the sizer does not hold, so this proves which
            // group took the button.
            EXPECT_NE(dialog.buttonGroup(expected)->GetItem(button), nullptr) << c.placement << " modern " << modern;
            EXPECT_EQ(dialog.buttonGroup(expected)->GetItem(button)->GetBorder(),
                      gw::scaleByDpi(&dialog, modern ? 10 : 5));
            if (modern) {
                EXPECT_GE(button->GetMinSize().x, gw::scaleByDpi(&dialog, 86));
            }
            // The group is only a matter of sizers; the parent window is the same panel for each
            // button.
            EXPECT_EQ(button->GetParent(), dialog.buttonPanel());
        }
        if (modern) {
            EXPECT_EQ(dialog.GetBackgroundColour(), gw::systemColour(SystemColour::Window));
        }
    }
}

TEST_F(CustomDialogTest, EmptyLabelsTakeTheStockLabelWithItsMnemonic)
{
    gw::CustomDialog dialog(frame_, String(u"Labels"), String(u"m"));
    // An empty label is filled from the stock id, including the mnemonic marker. A given label
    // wins even when the id is a stock one, as with "Stop" on wxID_CANCEL.
    wxControl* ok = dialog.addButton(wxID_OK, {}, 0, 0x200, {});
    wxControl* named = dialog.addButton(wxID_CANCEL, u"Stop", 0, 0x200, {});
    EXPECT_EQ(ok->GetLabel(), wxGetStockLabel(wxID_OK, wxSTOCK_WITH_MNEMONIC));
    EXPECT_EQ(named->GetLabel(), "Stop");
}

TEST_F(CustomDialogTest, ADialogEndsOnceWithThePressedButtonAndKeepOpenButtonsDoNot)
{
    gw::CustomDialog dialog(frame_, String(u"Ends"), String(u"Which one?"));
    // The third value of a row marks the default button and the last one keeps the dialog open
    // when pressed. Here No is the default and Details keeps the dialog open.
    dialog.addButtons({{wxID_YES, {}, false, 0x200, {}, {}, false},
                       {wxID_HIGHEST + 1, u"Details", false, 0x000, {}, {}, true},
                       {wxID_NO, {}, true, 0x200, {}, {}, false}});
    EXPECT_EQ(dialog.defaultButton(), buttonById(dialog.buttons(), wxID_NO));
    int accepted = 0;
    int rejected = 0;
    dialog.accepted().connect([&] { ++accepted; });
    dialog.rejected().connect([&] { ++rejected; });
    bool stillOpen = false;
    // Must be queued before ShowModal, which blocks until the dialog ends. The captured locals
    // stay valid because ShowModal returns before they go out of scope.
    dialog.CallAfter([&] {
        click(buttonById(dialog.buttons(), wxID_HIGHEST + 1));
        // Recorded inside the loop, since the dialog is no longer modal once ShowModal has
        // returned.
        stillOpen = dialog.IsModal();
        test::saveControlPng(dialog, "custom-dialog");
        click(buttonById(dialog.buttons(), wxID_YES));
        // A second click while the loop unwinds changes nothing.
        click(buttonById(dialog.buttons(), wxID_NO));
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_YES);
    EXPECT_TRUE(stillOpen);
    // Ending with Yes emits neither signal; the answer is carried by the returned id alone.
    EXPECT_EQ(accepted + rejected, 0);
    EXPECT_EQ(asserts_.count(), 0);
}

TEST_F(CustomDialogTest, EscapeAndTheCloseBoxGiveCancel)
{
    for (const bool escape : {true, false}) {
        gw::CustomDialog dialog(frame_, String(u"Cancel"), String(u"m"));
        // Only an OK button exists, so wxID_CANCEL has to come from the dialog itself and not from
        // a button.
        dialog.addButtons({{wxID_OK, {}, true, 0x200, {}, {}, false}});
        dialog.CallAfter([&] {
            if (escape) {
                // Escape is delivered as a char hook event sent straight to the dialog, so the
                // result does not depend on keyboard focus.
                wxKeyEvent key(wxEVT_CHAR_HOOK);
                key.m_keyCode = WXK_ESCAPE;
                key.SetEventObject(&dialog);
                dialog.ProcessWindowEvent(key);
            } else {
                dialog.Close();
            }
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << (escape ? "escape" : "close box");
    }
}

TEST_F(CustomDialogTest, WithoutAParentTheDialogStaysOnTheDisplay)
{
    gw::CustomDialog dialog(nullptr, String(u"Orphan"), String(u"m"));
    dialog.addButtons({{wxID_OK, {}, true, 0x200, {}, {}, false}});
    wxRect shown;
    dialog.CallAfter([&] {
        // The position is taken while the dialog is open, and accept then ends it with wxID_OK.
        shown = dialog.GetScreenRect();
        dialog.accept();
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    const wxRect area = wxDisplay(0u).GetClientArea();
    // Only the top left corner is tested against the usable area of the first display.
    EXPECT_TRUE(area.Contains(shown.GetTopLeft())) << shown.x << "," << shown.y;
}

TEST_F(CustomDialogTest, TextPromptCopiesTheEditBackAndEnterAnswersOk)
{
    for (const bool enter : {true, false}) {
        String text = u"old name";
        const gw::ButtonList buttons{{wxID_OK, {}, true, 0x900, {}, {}, false},
                                     {wxID_CANCEL, {}, false, 0x900, {}, {}, false}};
        bool selected = false;
        // Queued on the application because the dialog is created inside promptForText and no
        // object exists yet to queue on. The edit is then found by its window name.
        wxTheApp->CallAfter([&] {
            auto* edit = dynamic_cast<gw::TextEdit*>(wxWindow::FindWindowByName("promptText"));
            ASSERT_NE(edit, nullptr);
            long from = 0, to = 0;
            edit->GetSelection(&from, &to);
            // "old name" has 8 characters, so a selection from 0 to 8 means that the whole text is
            // preselected and typing would replace it.
            selected = from == 0 && to == 8;
            // ChangeValue sends no text event, so the new value can reach the caller only if the
            // prompt reads the control when it ends.
            edit->ChangeValue("new name");
            wxWindow* dialog = wxGetTopLevelParent(edit);
            if (enter) {
                wxCommandEvent event(wxEVT_TEXT_ENTER, edit->GetId());
                event.SetEventObject(edit);
                edit->ProcessWindowEvent(event);
                // Cancel in the same burst comes too late to change the answer.
                static_cast<gw::CustomDialog*>(dialog)->cancel();
            } else {
                static_cast<gw::CustomDialog*>(dialog)->cancel();
            }
        });
        EXPECT_EQ(gw::promptForText(u"Name", text, {}, buttons), enter ? wxID_OK : wxID_CANCEL);
        // The edited text is copied back on Cancel too, so callers have to look at the returned id
        // before they use it.
        EXPECT_EQ(text, u"new name");
        EXPECT_TRUE(selected);
    }
}

// Shared parameters with two command links and three buttons, returned by value so that a test can
// alter its own copy. The last button has neither a label nor a stock id and keeps the dialog
// open.
gw::TaskDialogParams taskDescription()
{
    gw::TaskDialogParams d;
    d.title = u"Task";
    d.instruction = u"The destination file already exists";
    d.content = u"setup.zvs";
    d.contentWrapWidth = 300;
    d.commandLinks = {{1001, u"Replace the file", false, 0, {}, u"The existing file will be overwritten.", false},
                      {1002, u"Keep both files", false, 0, {}, u"The copy gets a new name.", false}};
    d.buttons = {{wxID_OK, {}, true, 0, {}, {}, false},
                 {wxID_CANCEL, {}, false, 0, {}, {}, false},
                 {wxID_HIGHEST + 7, {}, false, 0, {}, {}, true}};
    d.checkBoxText = u"Apply to all conflicts";
    d.checkBoxToolTip = u"Every later conflict gets the same answer";
    return d;
}

TEST_F(CustomDialogTest, TaskDialogLabelsSeparatorAndVerification)
{
    gw::TaskDialog dialog(frame_, taskDescription());
    // Links come first and buttons follow in the order given: indices 0 and 1 are the links, 2 is
    // OK, 3 is Cancel and 4 is the unlabelled button.
    ASSERT_EQ(dialog.elements().size(), 5u);
    auto* link = dynamic_cast<gw::TaskButton*>(dialog.elements()[1]);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->parameters().note, u"The copy gets a new name.");
    // Task dialog buttons take the stock label without a mnemonic, unlike those of CustomDialog.
    EXPECT_EQ(dialog.elements()[2]->GetLabel(), wxGetStockLabel(wxID_OK, wxSTOCK_NOFLAGS));
    // The underscore stands in for a missing label, and the button keeps the same height as its
    // neighbour.
    EXPECT_EQ(dialog.elements()[4]->GetLabel(), "_") << "no label and no stock id";
    EXPECT_EQ(dialog.elements()[4]->GetSize().y, dialog.elements()[3]->GetSize().y) << "as high as Cancel";
    EXPECT_EQ(dialog.instructionLabel()->GetFont().GetPointSize(), 12);
    EXPECT_EQ(dialog.instructionLabel()->GetForegroundColour(), wxColour(0, 51, 153));
    ASSERT_NE(dialog.separator(), nullptr);
    EXPECT_EQ(dialog.separator()->GetSize().y, 1);
    // The separator is a window one pixel high whose background is the line, with a colour derived
    // from the button face colour.
    EXPECT_EQ(dialog.separator()->GetBackgroundColour(),
              gw::TaskDialog::separatorColour(gw::systemColour(SystemColour::ButtonFace)));
    EXPECT_EQ(gw::TaskDialog::separatorColour(wxColour(200, 200, 200)), wxColour(160, 160, 160));
    EXPECT_EQ(dialog.contentPanel()->GetBackgroundColour(), *wxWHITE);
    ASSERT_NE(dialog.checkBox(), nullptr);
    EXPECT_FALSE(dialog.isCheckBoxChecked());
    dialog.checkBox()->SetValue(true);
    EXPECT_TRUE(dialog.isCheckBoxChecked());

    gw::TaskDialogParams bare = taskDescription();
    bare.showSeparator = false;
    bare.checkBoxText.clear();
    gw::TaskDialog plain(frame_, bare);
    EXPECT_EQ(plain.separator(), nullptr);
    EXPECT_EQ(plain.checkBox(), nullptr);
    // The query has to work without a check box and then answers false.
    EXPECT_FALSE(plain.isCheckBoxChecked());
}

TEST_F(CustomDialogTest, TaskDialogFooterAndCheckBoxGoWithTheFooter)
{
    gw::TaskDialogParams noButtons = taskDescription();
    noButtons.buttons.clear();
    gw::TaskDialog empty(frame_, noButtons);
    ASSERT_NE(empty.footerPanel(), nullptr) << "a footer without buttons is still made";
    EXPECT_NE(empty.checkBox(), nullptr);
    EXPECT_EQ(empty.footerPanel()->GetBackgroundColour(), gw::systemColour(SystemColour::ButtonFace))
        << "the system's dialog colour";

    gw::TaskDialogParams noFooter = taskDescription();
    // The parameters still hold three buttons and a check box text, but none of them is created:
    // the five elements shrink to the two links.
    noFooter.showFooter = false;
    gw::TaskDialog bare(frame_, noFooter);
    EXPECT_EQ(bare.footerPanel(), nullptr);
    EXPECT_EQ(bare.checkBox(), nullptr) << "no footer, no check box, text or not";
    EXPECT_EQ(bare.elements().size(), 2u) << "the links only";
}

TEST_F(CustomDialogTest, TaskDialogPicturesLightAndDark)
{
    for (bool dark : {false, true}) {
        // Declared before the dialog, so the theme is active while the dialog is built and is
        // released only after the dialog has been destroyed.
        test::ScopedTheme theme(dark);
        gw::TaskDialog dialog(frame_, taskDescription());
        dialog.Show();
        // Shown without a modal loop, so the queued events have to be processed by hand before the
        // picture is taken.
        test::drainEvents();
        EXPECT_EQ(dialog.instructionLabel()->GetForegroundColour(),
                  dark ? wxColour(122, 192, 255) : wxColour(0, 51, 153));
        EXPECT_TRUE(test::saveControlPng(dialog, dark ? "task-dialog-content-dark" : "task-dialog-content"));
        dialog.Hide();
    }
}

TEST_F(CustomDialogTest, TaskDialogEndsOnceWithTheLinkOrButton)
{
    struct Case {
        int clicked;
        int result;
        int accepted;
        int rejected;
    };
    // A command link ends the dialog with its own id and no signal, OK also emits accepted, and
    // Cancel also emits rejected.
    for (const Case c : {Case{1002, 1002, 0, 0}, Case{wxID_OK, wxID_OK, 1, 0}, Case{wxID_CANCEL, wxID_CANCEL, 0, 1}}) {
        gw::TaskDialog dialog(frame_, taskDescription());
        int accepted = 0;
        int rejected = 0;
        dialog.accepted().connect([&] { ++accepted; });
        dialog.rejected().connect([&] { ++rejected; });
        dialog.CallAfter([&] {
            // The keep-open button does nothing; the element ends the dialog.
            click(buttonById(dialog.elements(), wxID_HIGHEST + 7));
            // The picture is taken in one of the three passes, and before the click that ends the
            // dialog.
            if (c.clicked == 1002)
                test::saveControlPng(dialog, "task-dialog");
            click(buttonById(dialog.elements(), c.clicked));
            // This late click on the other link must change neither the result nor the counters.
            click(buttonById(dialog.elements(), 1001));
        });
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_EQ(accepted, c.accepted) << c.clicked;
        EXPECT_EQ(rejected, c.rejected) << c.clicked;
    }
    EXPECT_EQ(asserts_.count(), 0);
}

} // namespace
} // namespace zarn
