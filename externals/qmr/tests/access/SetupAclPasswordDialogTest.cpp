/*
 * Drives the access password dialog with simulated typing and clicks against a small file whose
 * access list is built in memory. The fixture builds the file with three groups, opens it and
 * shows a parent frame. Tests then open the dialog modelessly through shown(), or modally through
 * requestAccess(), and look at its controls and at the permissions that result. Grants live in a
 * session object shared by the whole process, so tests compare its size before and after instead
 * of expecting zero. Teardown has to destroy the frame and drain events before it counts wx
 * asserts.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include "qmr/access/SetupAclPasswordDialog.h"
#include "qmr/testing/StfBuilder.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using qmr::SetupAclPasswordDialog;
using qmr::testing::OpenedStf;
using qmr::testing::StfBuilder;

// Takes the session's mutex for the read and returns a plain number, so the caller holds no lock
// afterwards.
size_t grantCount()
{
    auto& session = qmr::sessionGrants();
    std::lock_guard lock(session.mutex);
    return session.grants.size();
}

// The input lock is the first member, so it is taken before the other members exist and given back
// after they are gone.
class SetupAclPasswordDialogTest : public zarn::test::WxAppTest<> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    // The base class runs first because the resource registration below needs the App instance.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
        // The flag lasts as long as the process, so a repeated run of the suite does not register
        // the icon resources again.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        // Each test its own record, so no grant of another test opens it.
        const std::string salt = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Everyone has neither password nor permissions here. "Open1" gives view_log and "copy"
        // gives extract_setup, so a password can be right for one permission and wrong for
        // another.
        builder_.aclGroup("Everyone");
        builder_.aclGroup("Viewers", qmr::buildPasswordRecord("0", salt, "Open1"), {"view_log"});
        builder_.aclGroup("Copiers", qmr::buildPasswordRecord("0", salt, "copy"), {"extract_setup"});
        opened_ = std::make_unique<OpenedStf>(builder_);
        ASSERT_TRUE(opened_->loaded);
        // A raw pointer, since wx windows are ended with Destroy() and not by an owner's delete.
        frame_ = new wxFrame(nullptr, wxID_ANY, "log", zarn::test::inputAreaFor(wxSize(400, 200)), wxSize(400, 200));
        frame_->Show();
        wxTheApp->SetTopWindow(frame_);
    }
    // Destroy() only schedules the deletion of a top-level window. Draining the events lets it
    // happen, so asserts raised while windows go down are counted too.
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Shows the dialog without a modal loop, so the test keeps control and can type into it. The
    // checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    // The caller ends with Destroy() and then release().
    std::unique_ptr<SetupAclPasswordDialog> shown(const zarn::String& message = u"A password is required to open run.stf")
    {
        auto dialog = std::make_unique<SetupAclPasswordDialog>(frame_, &opened_->file, "view_log", message);
        dialog->Move(zarn::test::inputAreaFor(dialog->GetSize()));
        dialog->Show();
        EXPECT_TRUE(zarn::test::activate(*dialog));
        EXPECT_TRUE(zarn::test::focus(*dialog->passwordEdit()));
        return dialog;
    }

    StfBuilder builder_;
    // Made in SetUp once the builder has its groups, and destroyed before the builder.
    std::unique_ptr<OpenedStf> opened_;
    wxFrame* frame_ = nullptr;
    zarn::test::WxAssertCounter asserts_;
};

// Types one character and deletes it again, so the button is seen changing in both directions.
TEST_F(SetupAclPasswordDialogTest, OkIsEnabledOnlyWhileSomethingIsTyped)
{
    auto dialog = shown();
    EXPECT_EQ(dialog->GetTitle(), wxS("Password Required"));
    EXPECT_FALSE(dialog->okButton()->IsEnabled());
    EXPECT_FALSE(dialog->errorLabel()->IsShown());
    EXPECT_TRUE(dialog->passwordEdit()->passwordMode());
    zarn::test::typeKeys("x");
    EXPECT_TRUE(dialog->okButton()->IsEnabled());
    zarn::test::pressKey(WXK_BACK);
    EXPECT_EQ(dialog->passwordEdit()->text(), u"");
    EXPECT_FALSE(dialog->okButton()->IsEnabled());
    // wx deletes the dialog after Destroy(), so the unique_ptr has to let go of it or it would be
    // deleted twice.
    dialog->Destroy();
    dialog.release();
}

TEST_F(SetupAclPasswordDialogTest, AWrongPasswordShowsTheErrorAndGrantsNothing)
{
    auto dialog = shown();
    // Other tests of the process may have left grants, so only the difference counts.
    const size_t before = grantCount();
    zarn::test::typeKeys("wrong");
    zarn::test::press(*dialog->okButton());
    EXPECT_FALSE(dialog->hasEnded());
    EXPECT_TRUE(dialog->errorLabel()->IsShown());
    EXPECT_EQ(dialog->errorLabel()->label()->GetLabel(), wxS("Invalid password"));
    EXPECT_TRUE(dialog->grant().empty());
    // The line is on screen after the first wrong try.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*dialog->errorLabel()); }));
    // A group without the permission is answered the same way.
    dialog->passwordEdit()->SelectAll();
    // Typing over the selection replaces "wrong"; without SelectAll the field would hold
    // "wrongcopy" and the Copiers password would not be tried.
    zarn::test::typeKeys("copy");
    zarn::test::pressKey(WXK_RETURN);
    EXPECT_FALSE(dialog->hasEnded());
    EXPECT_TRUE(dialog->errorLabel()->IsShown());
    EXPECT_EQ(grantCount(), before);
    EXPECT_FALSE(opened_->file.hasPermission("view_log"));
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxS("SetupAclPasswordDialog-invalid")));
    dialog->Destroy();
    dialog.release();
}

TEST_F(SetupAclPasswordDialogTest, TheDarkThemeShowsTheErrorReadably)
{
    // Set before the dialog is built and ended after it, so the dialog lives wholly under the dark
    // theme.
    const zarn::test::ScopedTheme dark(true);
    auto dialog = shown();
    zarn::test::typeKeys("bad");
    zarn::test::press(*dialog->okButton());
    EXPECT_TRUE(dialog->errorLabel()->IsShown());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*dialog->errorLabel()); }));
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxS("SetupAclPasswordDialog-invalid-dark")));
    dialog->Destroy();
    dialog.release();
}

// Clicks the box twice and compares the text after each click, so a toggle that lost the input
// would fail.
TEST_F(SetupAclPasswordDialogTest, ShowPasswordUnmasksWithoutChangingTheText)
{
    auto dialog = shown();
    zarn::test::typeKeys("abc");
    zarn::test::clickBox(*dialog->showPasswordBox());
    EXPECT_FALSE(dialog->passwordEdit()->passwordMode());
    EXPECT_EQ(dialog->passwordEdit()->text(), u"abc");
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxS("SetupAclPasswordDialog-shown")));
    zarn::test::clickBox(*dialog->showPasswordBox());
    EXPECT_TRUE(dialog->passwordEdit()->passwordMode());
    EXPECT_EQ(dialog->passwordEdit()->text(), u"abc");
    dialog->Destroy();
    dialog.release();
}

// An empty message makes the dialog use its own general sentence.
TEST_F(SetupAclPasswordDialogTest, AnEmptyMessageAsksForThisFile)
{
    auto dialog = shown(u"");
    EXPECT_EQ(dialog->messageLabel()->label()->GetLabel(), wxS("A password is required to access this file."));
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxS("SetupAclPasswordDialog")));
    dialog->Destroy();
    dialog.release();
}

TEST_F(SetupAclPasswordDialogTest, TheRightPasswordUnlocksAtTheFirstTryAndOnceForTheRun)
{
    bool prompted = false;
    // requestAccess blocks in a modal loop, so the typing is queued beforehand and runs inside
    // that loop.
    frame_->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<SetupAclPasswordDialog*>(window);
            // The frame is a top-level window too; the cast and IsModal() pick out the prompt.
            if (!dialog || !dialog->IsModal())
                continue;
            prompted = true;
            ASSERT_TRUE(zarn::test::activate(*dialog));
            ASSERT_TRUE(zarn::test::focus(*dialog->passwordEdit()));
            zarn::test::typeKeys("Open1");
            zarn::test::press(*dialog->okButton());
        }
    });
    EXPECT_TRUE(qmr::requestAccess(&opened_->file, "view_log", u"A password is required to open run.stf"));
    EXPECT_TRUE(prompted);
    EXPECT_TRUE(opened_->file.hasPermission("view_log"));
    // Asked again in the same run: no prompt.
    EXPECT_TRUE(qmr::requestAccess(&opened_->file, "view_log", u""));
    // Cancel answers false.
    frame_->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<SetupAclPasswordDialog*>(window); dialog && dialog->IsModal())
                zarn::test::press(*dialog->FindWindow(wxID_CANCEL));
    });
    // "Open1" unlocked view_log only, so extract_setup prompts again and the queued Cancel ends
    // it.
    EXPECT_FALSE(qmr::requestAccess(&opened_->file, "extract_setup", u""));
}

// No access list and no file at all both answer true. Nothing is queued to close a prompt here, so
// one would hold up the test.
TEST_F(SetupAclPasswordDialogTest, AFileWithoutListNeverAsks)
{
    StfBuilder plain;
    OpenedStf file(plain);
    ASSERT_TRUE(file.loaded);
    EXPECT_TRUE(qmr::requestAccess(&file.file, "view_log", u""));
    EXPECT_TRUE(qmr::requestAccess(nullptr, "view_log", u""));
}

} // namespace
