// The lock options: which controls are on as the user ticks and types, the
// values handed to the export, and the one choice kept for the next run.

#include "ExportTestSupport.h"

#include "export/LockedSetupOptionsDialog.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"

using namespace exporttest;
using vantic::exporting::LockedSetupOptionsDialog;

namespace {

// Keeps track of the one dialog a test has open, so that TearDown can end it. make() overwrites
// dialog_ without looking at it, so a test that wants a second dialog ends the first one before.
class LockedSetupOptionsDialogTest : public ExportWindowTest {
protected:
    LockedSetupOptionsDialog& make()
    {
        dialog_ = new LockedSetupOptionsDialog(frame_, u"/setups/demo.zvs");
        return *dialog_;
    }
    void TearDown() override
    {
        // Null means the test has already ended its dialog. Otherwise it goes before the base
        // fixture's TearDown, as its parent is frame_.
        if (dialog_ != nullptr)
            dialog_->Destroy();
        ExportWindowTest::TearDown();
    }
    LockedSetupOptionsDialog* dialog_ = nullptr;
};

} // namespace

TEST_F(LockedSetupOptionsDialogTest, StartsWithTheNameEmbeddedAndNoSource)
{
    LockedSetupOptionsDialog& dialog = make();
    EXPECT_EQ(dialog.GetTitle(), "Locked Setup Options");
    // The whole path is what leaves with the file, and the box says so.
    EXPECT_EQ(dialog.embedNameCheck().GetLabel(), "Embed Setup File Path (visible to users)");
    EXPECT_EQ(dialog.embedNameCheck().GetToolTipText(),
              "Include the original setup file path in the locked setup.  This may be changed if desired to remove "
              "user information or to specify a remote URL instead.");
    EXPECT_TRUE(dialog.embedNameCheck().GetValue());
    EXPECT_TRUE(dialog.nameEdit().IsEnabled());
    EXPECT_EQ(zarn::toUtf8(dialog.nameEdit().text()), "/setups/demo.zvs");
    EXPECT_FALSE(dialog.embedSourceCheck().GetValue());
    EXPECT_FALSE(dialog.passwordEdit().IsEnabled());
    EXPECT_FALSE(dialog.showPasswordCheck().IsEnabled());
    EXPECT_TRUE(dialog.passwordEdit().passwordMode());
    EXPECT_TRUE(dialog.okButton().IsEnabled());
    dialog.Show();
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "LockedSetupOptionsDialog"));
    // Destroyed here and the pointer cleared, because the next make() would drop the light dialog
    // without ending it.
    dialog.Destroy();
    dialog_ = nullptr;
    // The theme is switched before the second dialog is built, so its controls are created dark.
    const zarn::test::ScopedTheme dark(true);
    LockedSetupOptionsDialog& darkDialog = make();
    darkDialog.Show();
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(darkDialog, "LockedSetupOptionsDialog-dark"));
}

TEST_F(LockedSetupOptionsDialogTest, OkNeedsTheSamePasswordTwice)
{
    LockedSetupOptionsDialog& dialog = make();
    dialog.embedSourceCheck().SetValue(true);
    EXPECT_TRUE(dialog.passwordEdit().IsEnabled());
    struct Case {
        const char16_t* password;
        const char16_t* confirm;
        bool ok;
    };
    // All rows run on one dialog, and the matching row stays last: options() is read after the
    // loop and must then give "Secret".
    const Case cases[] = {
        {u"", u"", false},          // equal but empty
        {u"Secret", u"secret", false}, // letter case counts
        {u"Secret", u"Secre", false},
        {u"Secret", u"Secret", true},
    };
    for (const Case& c : cases) {
        // Ok is looked at once both fields are set. In between, the new password stands against
        // the confirmation of the row before, as "Secret" against "" in the second row.
        dialog.passwordEdit().setText(gw::toWx(zarn::String(c.password)));
        dialog.confirmEdit().setText(gw::toWx(zarn::String(c.confirm)));
        EXPECT_EQ(dialog.okButton().IsEnabled(), c.ok) << zarn::toUtf8(zarn::String(c.password)) << " / "
                                                       << zarn::toUtf8(zarn::String(c.confirm));
    }
    const LockedSetupOptions options = dialog.options();
    EXPECT_TRUE(options.embedSource);
    EXPECT_EQ(options.password, "Secret");
    EXPECT_TRUE(options.embedName);
    EXPECT_EQ(zarn::toUtf8(options.name), "/setups/demo.zvs");
}

TEST_F(LockedSetupOptionsDialogTest, ShowPasswordUnmasksUntilTheSourceIsDropped)
{
    LockedSetupOptionsDialog& dialog = make();
    dialog.embedSourceCheck().SetValue(true);
    // One field filled and the other left empty is a mismatch, so Ok is off before the source is
    // dropped.
    dialog.passwordEdit().setText("a");
    dialog.showPasswordCheck().SetValue(true);
    EXPECT_FALSE(dialog.passwordEdit().passwordMode());
    EXPECT_FALSE(dialog.confirmEdit().passwordMode());
    EXPECT_FALSE(dialog.okButton().IsEnabled());

    // Without a source to embed, "a" against "" no longer holds Ok back, and the options carry no
    // password.
    dialog.embedSourceCheck().SetValue(false);
    EXPECT_TRUE(dialog.okButton().IsEnabled());
    EXPECT_FALSE(dialog.showPasswordCheck().GetValue());
    EXPECT_FALSE(dialog.showPasswordCheck().IsEnabled());
    EXPECT_TRUE(dialog.passwordEdit().passwordMode());
    EXPECT_TRUE(dialog.options().password.empty());

    // Ticking the source again does not bring the unmasked state back; the user has to ask for it
    // anew.
    dialog.embedSourceCheck().SetValue(true);
    EXPECT_TRUE(dialog.passwordEdit().passwordMode());
}

TEST_F(LockedSetupOptionsDialogTest, TheNameChoiceIsKeptForTheNextRun)
{
    {
        LockedSetupOptionsDialog& dialog = make();
        dialog.embedNameCheck().SetValue(false);
        EXPECT_FALSE(dialog.nameEdit().IsEnabled());
        EXPECT_FALSE(dialog.options().embedName);
        // The pointer is cleared first so that TearDown leaves the dialog alone. A plain delete
        // runs the destructor at once, whereas Destroy() on a top-level window can put it off
        // until idle time, after the setting is read below.
        dialog_ = nullptr;
        delete &dialog;
    }
    // The fallback given is true, so a false can come from nothing but a stored value.
    EXPECT_EQ(settings_.valueForKey(u"LockedSetupOptionsDialog/embed_setup_path", zarn::Variant(true)).toBool(),
              false);
    LockedSetupOptionsDialog& again = make();
    EXPECT_FALSE(again.embedNameCheck().GetValue());
    EXPECT_FALSE(again.nameEdit().IsEnabled());
}
