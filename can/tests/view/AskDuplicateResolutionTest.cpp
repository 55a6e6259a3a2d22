// The duplicate-name question: its texts, links, icons and default, each
// answer's resolution, and the real dialog answered by clicks.

#include <can/view/AskDuplicateResolution.h>

#include "ProgramIcons.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using can::ImportCan;
namespace gw = zarn::gui::wx;

std::string utf8(const zarn::String& text) { return zarn::toUtf8(text); }

// Parent stays null for the test that only inspects the description; tests that open the dialog
// pass frame(). The second name, RPM (1), is the one expected in the note of the keep link.
ImportCan::Conflict conflict(wxWindow* parent = nullptr)
{
    return {u"Import CAN", u"Resolve Duplicate Channel Name", u"'RPM' already exists in the setup.", u"RPM",
            u"RPM (1)", parent};
}

// Answers the next task dialog from inside its modal loop.
void answerNextDialog(const std::function<void(gw::TaskDialog&)>& answer)
{
    // The call is queued, so this must run before the dialog opens: the opening call blocks, and
    // its modal loop then runs the lambda. The function object is captured by copy because this
    // function has returned by then.
    wxTheApp->CallAfter([answer] {
        // Dialogs that are not in a modal loop are passed over, so only a running question gets
        // the answer.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<gw::TaskDialog*>(window); dialog != nullptr && dialog->IsModal()) {
                answer(*dialog);
                return;
            }
        ADD_FAILURE() << "no task dialog running";
    });
}

void click(wxWindow& element)
{
    // The event goes straight to the element's handlers, so neither pointer nor keyboard focus
    // matters, and they have run by the time this returns.
    wxCommandEvent event(wxEVT_BUTTON, element.GetId());
    event.SetEventObject(&element);
    element.ProcessWindowEvent(event);
}

class AskDuplicateResolutionTest : public zarn::test::WxAppTest<::testing::Test> {
protected:
    // This hides the base's static function of the same name, so the base version has to be called
    // explicitly.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void TearDown() override
    {
        // Destroy defers the deletion of a top-level window, so events are drained afterwards to
        // let it go before the next test. The pointer is null in tests that never asked for a
        // frame.
        if (frame_)
            frame_->Destroy();
        zarn::test::drainEvents();
    }
    // Created on first use and then shared by the dialogs of one test, so tests on plain data open
    // no window.
    wxFrame* frame()
    {
        if (!frame_) {
            frame_ = new wxFrame(nullptr, wxID_ANY, "setup", wxPoint(40, 40), wxSize(300, 200));
            frame_->Show();
        }
        return frame_;
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(AskDuplicateResolutionTest, TheQuestionsTextsLinksAndDefault)
{
    const gw::TaskDialogParams d = can::duplicateResolutionDescription(conflict());
    EXPECT_EQ(utf8(d.title), "Import CAN");
    EXPECT_EQ(utf8(d.instruction), "Resolve Duplicate Channel Name");
    EXPECT_EQ(utf8(d.content), "'RPM' already exists in the setup.");
    // Fatal on a wrong count, because the loop below indexes the first three links.
    ASSERT_EQ(d.commandLinks.size(), 3u);
    struct Link {
        int id;
        const char* label;
        const char* note;
        bool isDefault;
    };
    // Two links carry the default flag, Replace and Skip. The dialog test expects the focus on
    // element 2, so the later one takes effect.
    const Link links[] = {{wxID_REPLACE, "Replace the item", "The existing item will be deleted and replaced.", true},
                          {wxID_COPY, "Keep the existing item", "The new item will be called \"RPM (1)\".", false},
                          {wxID_IGNORE, "Skip this item", "", true}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(links[i].label);
        EXPECT_EQ(d.commandLinks[i].id, links[i].id);
        EXPECT_EQ(utf8(d.commandLinks[i].label), links[i].label);
        EXPECT_EQ(utf8(d.commandLinks[i].note), links[i].note);
        EXPECT_EQ(d.commandLinks[i].isDefault, links[i].isDefault);
        EXPECT_FALSE(d.commandLinks[i].icon.isEmpty()) << "each link has its picture";
    }
    ASSERT_EQ(d.buttons.size(), 1u);
    EXPECT_EQ(d.buttons[0].id, wxID_CANCEL);
    EXPECT_EQ(utf8(d.buttons[0].label), "Cancel");
    EXPECT_FALSE(d.checkBoxText.empty());
    EXPECT_EQ(utf8(d.checkBoxText), "Apply to all");
}

TEST_F(AskDuplicateResolutionTest, EachEndHasItsResolution)
{
    struct Case {
        int id;
        int resolution;
    };
    // OK and 0 belong to no link or button of this question; they show that an unknown id falls
    // back to Cancel.
    for (const Case c : {Case{wxID_COPY, ImportCan::Rename}, Case{wxID_REPLACE, ImportCan::Replace},
                         Case{wxID_IGNORE, ImportCan::Skip}, Case{wxID_CANCEL, ImportCan::Cancel},
                         Case{wxID_OK, ImportCan::Cancel}, Case{0, ImportCan::Cancel}})
        for (bool all : {false, true}) {
            const ImportCan::ResolutionResult result = can::duplicateResolutionOf(c.id, all);
            EXPECT_EQ(result.resolution, c.resolution) << c.id;
            // The tick is passed through unchanged for each id, Cancel included.
            EXPECT_EQ(result.applyToAll, all);
        }
}

TEST_F(AskDuplicateResolutionTest, TheDialogAnswersWhatWasClicked)
{
    struct Case {
        int element;  // index into the dialog's links and buttons; -1 closes the window
        bool tick;
        int resolution;
    };
    // Limits the checks of the starting state and the picture to the first dialog, before an
    // answer has changed anything.
    bool defaultChecked = false;
    // Elements count the three links first and then the button, so 3 is Cancel.
    for (const Case c : {Case{0, false, ImportCan::Replace}, Case{1, true, ImportCan::Rename},
                         Case{2, true, ImportCan::Skip}, Case{3, false, ImportCan::Cancel},
                         Case{-1, true, ImportCan::Cancel}}) {
        SCOPED_TRACE(c.element);
        // References are enough for the locals because the lambda runs inside
        // askDuplicateResolution below, within the same iteration.
        answerNextDialog([&, c](gw::TaskDialog& dialog) {
            if (!defaultChecked) {
                defaultChecked = true;
                ASSERT_EQ(dialog.elements().size(), 4u);
                wxWindow* focused = wxWindow::FindFocus();
                // The focus may sit on the link itself or on a child window inside it, so both are
                // accepted.
                EXPECT_TRUE(focused == dialog.elements()[2] || (focused && focused->GetParent() == dialog.elements()[2]))
                    << "Skip is the focused default";
                EXPECT_EQ(dialog.instructionLabel()->GetLabel().utf8_string(), "Resolve Duplicate Channel Name");
                EXPECT_TRUE(zarn::test::saveControlPng(dialog, "AskDuplicateResolution"));
            }
            // Set before the answer, since the click or close ends the dialog and the result is
            // taken from it.
            dialog.checkBox()->SetValue(c.tick);
            if (c.element < 0)
                dialog.Close();
            else
                click(*dialog.elements()[static_cast<size_t>(c.element)]);
        });
        const ImportCan::ResolutionResult result = can::askDuplicateResolution(conflict(frame()));
        EXPECT_EQ(result.resolution, c.resolution);
        // The last case closes the window with the tick set, so it expects Cancel together with
        // applyToAll true.
        EXPECT_EQ(result.applyToAll, c.tick);
    }
}

class AskDuplicateResolutionDarkTest : public AskDuplicateResolutionTest {
protected:
    // As a fixture member it is built before the test body runs, so the theme is in place when the
    // frame and dialog are created, and it lasts until after TearDown.
    zarn::test::ScopedTheme dark_{true};
};

TEST_F(AskDuplicateResolutionDarkTest, PictureInTheDarkTheme)
{
    answerNextDialog([](gw::TaskDialog& dialog) {
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, "AskDuplicateResolution-dark"));
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(can::askDuplicateResolution(conflict(frame())).resolution, ImportCan::Cancel);
}

} // namespace
