// The lock options as a person fills them in: "Embed Source Setup File"
// clicked, the password typed twice; while Ok is greyed the dialog says why
// beside the fields, and the note goes once the two match. Pictures of the
// note in both themes, with nothing cut.

#include "ExportTestSupport.h"

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "export/LockedSetupOptionsDialog.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

using namespace exporttest;
using vantic::exporting::LockedSetupOptionsDialog;

namespace {

// Drives the dialog with the real pointer and keyboard. The input lock is a member, so it is held
// from before SetUp until after TearDown.
class LockedSetupPasswordNoteTest : public ExportWindowTest {
protected:
    void TearDown() override
    {
        // The tests end their dialog in each pass and clear the pointer; this is for a pass that
        // an ASSERT left early.
        if (dialog_ != nullptr)
            dialog_->Destroy();
        ExportWindowTest::TearDown();
    }
    // The texts of the shown labels under the dialog, joined by " | ".
    static std::string shownTexts(wxWindow& root)
    {
        std::string texts;
        for (wxWindow* child : root.GetChildren()) {
            // A hidden child is skipped with everything under it, so a note inside a hidden panel
            // does not count as shown. Top-level windows are left out because they are not part of
            // the dialog's own surface.
            if (!child->IsShown() || child->IsTopLevel())
                continue;
            // A window that is not a static text adds no label of its own, yet its children are
            // still searched. Two labels "A" and "B" give "A | B | ".
            if (dynamic_cast<wxStaticTextBase*>(child) != nullptr && !child->GetLabel().empty())
                texts += child->GetLabel().utf8_string() + " | ";
            texts += shownTexts(*child);
        }
        return texts;
    }
    static wxPoint centreOf(wxWindow& window)
    {
        return window.ClientToScreen(wxPoint(window.GetClientSize().x / 2, window.GetClientSize().y / 2));
    }
    // A click into the field, then the text typed, each key once it arrived.
    static void typeInto(wxUIActionSimulator& sim, gw::TextEdit& field, const char* text)
    {
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void.
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.click(sim, centreOf(field)));
        // Keys go to the window that has the focus, so none is sent before the field has it.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return field.HasFocus(); }));
        for (const char* c = text; *c != '\0'; ++c)
            ASSERT_TRUE(arrivals.type(sim, *c));
        zarn::test::drainEvents();
    }

    zarn::test::UiInputLock inputLock_;
    LockedSetupOptionsDialog* dialog_ = nullptr;
};

TEST_F(LockedSetupPasswordNoteTest, AGreyedOkSaysWhyUntilThePasswordsMatch)
{
    const std::string missing = "A password is needed to embed the source setup.";
    const std::string differ = "The two passwords do not match.";
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the dialog is made and dropped at the end of the pass, after the dialog is
        // gone.
        const zarn::test::ScopedTheme theme(dark);
        dialog_ = new LockedSetupOptionsDialog(frame_, u"/setups/demo.zvs");
        // Placed before the first click, since centreOf gives screen positions that hold for the
        // dialog's place at that moment.
        dialog_->Move(zarn::test::inputAreaFor(dialog_->GetSize()));
        ASSERT_TRUE(zarn::test::activate(*dialog_));
        LockedSetupOptionsDialog& dialog = *dialog_;
        // Both notes contain "password" in small letters, so this one search rules out either. The
        // search minds letter case: a label starting with "Password" would not match.
        EXPECT_EQ(shownTexts(dialog).find("password"), std::string::npos) << "no note while Ok is free";

        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.click(sim, centreOf(dialog.embedSourceCheck())));
        zarn::test::drainEvents();
        ASSERT_TRUE(dialog.embedSourceCheck().GetValue());
        EXPECT_FALSE(dialog.okButton().IsEnabled());
        EXPECT_NE(shownTexts(dialog).find(missing), std::string::npos) << shownTexts(dialog);

        typeInto(sim, dialog.passwordEdit(), "Secret");
        // One letter short on purpose: the single key typed further down completes it.
        typeInto(sim, dialog.confirmEdit(), "Secre");
        EXPECT_FALSE(dialog.okButton().IsEnabled());
        EXPECT_NE(shownTexts(dialog).find(differ), std::string::npos) << shownTexts(dialog);
        EXPECT_EQ(zarn::test::cutControls(dialog), std::vector<std::string>{});
        dialog.Refresh();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, dark ? "LockedSetupOptionsDialog-mismatch-dark"
                                                            : "LockedSetupOptionsDialog-mismatch"));

        // The focus is still in the confirm field with the caret at its end, so this key turns
        // "Secre" into "Secret".
        ASSERT_TRUE(arrivals.type(sim, 't'));
        zarn::test::drainEvents();
        EXPECT_TRUE(dialog.okButton().IsEnabled());
        EXPECT_EQ(shownTexts(dialog).find("password"), std::string::npos) << shownTexts(dialog);
        dialog_->Destroy();
        dialog_ = nullptr;
        // Lets the pending destruction run before the next pass changes the theme.
        zarn::test::drainEvents();
    }
}

// Over a page of the main window of either theme, as it stands there
// without a window manager's frame, the lock options' edge stands out from
// the page at 3:1 on every side.
TEST_F(LockedSetupPasswordNoteTest, TheOptionsStandOutFromThePageBehind)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        auto* page = new wxFrame(nullptr, wxID_ANY, "main", zarn::test::inputAreaFor(wxSize(900, 700)), wxSize(900, 700));
        page->SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));
        page->Show();
        // The page and not frame_ is the parent here, so that CentreOnParent puts the dialog over
        // the page.
        dialog_ = new LockedSetupOptionsDialog(page, u"/setups/demo.zvs");
        dialog_->CentreOnParent();
        dialog_->Show();
        // The dialog must lie wholly inside the page: a side that reached past it would be
        // compared with something other than the page.
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            zarn::test::drainEvents();
            return zarn::test::isPaintedOnScreen(*dialog_) && page->GetScreenRect().Contains(dialog_->GetScreenRect());
        }));
        std::vector<std::string> merging;
        // The result of this wait is not checked. merging keeps the list of the last try, so the
        // expectation below names the edges that still merge.
        zarn::test::waitUntil([&] {
            zarn::test::drainEvents();
            merging = zarn::test::edgesThatMerge(dialog_->GetScreenRect());
            return merging.empty();
        });
        EXPECT_EQ(merging, std::vector<std::string>{});
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog_, dark ? "LockedSetupOptionsDialog-on-a-dark-page"
                                                              : "LockedSetupOptionsDialog-on-a-light-page"));
        // The dialog goes before the page, because destroying a parent window takes its children
        // along and dialog_ would be left pointing at nothing.
        dialog_->Destroy();
        dialog_ = nullptr;
        page->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
