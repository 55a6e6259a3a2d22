// The scaling calculation dialog as a user meets it: the points it starts
// from (the inputs remembered for the form, the outputs on the current
// scaling), the formula after each typed point, invalid points turning OK
// off at once, what OK and Cancel remember, its geometry, and pictures in
// both themes.

#include <channels/pages/CalculateScalarDialog.h>

#include "ModalDialogPress.h"

#include <wx/app.h>
#include <wx/frame.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace calculatescalar_test {

namespace gw = zarn::gui::wx;
using channels::CalculateScalarDialog;
using Scaling = CalculateScalarDialog::Scaling;

// Replaces the whole text of a field as typing would: selecting everything first makes the new
// text overwrite the old instead of joining it. The transfer then turns the text into the field's
// value, since no change of focus does so here.
void typeInto(gw::DoubleEdit& edit, const char* text)
{
    edit.SelectAll();
    edit.WriteText(wxString::FromUTF8(text));
    edit.TransferDataFromWindow();
}

std::string infoOf(const CalculateScalarDialog& dialog)
{
    return dialog.infoLabel()->GetLabel().utf8_string();
}

// Gives each test a parent window and its own settings in memory, so remembered inputs and
// geometry neither come from the user's settings nor pass from one test to the next.
class CalculateScalarDialogTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // The source hands out the address of a member, so it must be in place before a dialog is
        // built and be removed before the fixture goes.
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        frame_ = new wxFrame(nullptr, wxID_ANY, "main", zarn::test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override
    {
        // wxWidgets deletes a destroyed top-level window later, from the event loop. Draining the
        // events lets that happen while the settings can still be reached.
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::setAppUserSettingsSource(nullptr);
    }
    // A missing key reads as -999, a value that no test stores, so it cannot pass for a remembered
    // input.
    double stored(const char16_t* key) const
    {
        return settings_.valueForKey(key, zarn::Variant(-999.0)).toDouble();
    }
    void store(const char16_t* key, double value) { settings_.setValueForKey(key, zarn::Variant(value)); }

    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
};

TEST_F(CalculateScalarDialogTest, ItOpensOnTheCurrentScalingAtTheFormsFirstUseInputs)
{
    // The outputs are the scaling applied to the inputs: gain 2 and offset 1 turn 0 and 1 into 1
    // and 3. The reciprocal form starts at 1 and 2, as X = 0 would divide by zero: 2 / 1 + 1 = 3
    // and 2 / 2 + 1 = 2.
    const struct {
        const char* what;
        Scaling scaling;
        double inputs[2];
        double outputs[2];
        const char* info;
    } cases[] = {
        {"the default scaling", Scaling{}, {0, 1}, {0, 1}, "Y = (1 * X) + 0"},
        {"gain 2 and offset 1", Scaling{10, false, 2.0, 1.0, false}, {0, 1}, {1, 3}, "Y = (2 * X) + 1"},
        {"reciprocal", Scaling{10, false, 2.0, 1.0, true}, {1, 2}, {3, 2}, "Y = (2 / X) + 1"},
        // Input code 1: the low byte of the input; 1 and 2 stay 1 and 2.
        {"low byte input", Scaling{1, false, 3.0, 0.0, false}, {0, 1}, {0, 3}, "Y = (3 * X) + 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CalculateScalarDialog dialog(frame_);
        dialog.setScaling(c.scaling);
        EXPECT_EQ(dialog.inputAEdit()->getValue(), c.inputs[0]);
        EXPECT_EQ(dialog.inputBEdit()->getValue(), c.inputs[1]);
        EXPECT_EQ(dialog.outputAEdit()->getValue(), c.outputs[0]);
        EXPECT_EQ(dialog.outputBEdit()->getValue(), c.outputs[1]);
        EXPECT_EQ(infoOf(dialog), c.info);
        EXPECT_TRUE(dialog.okButton()->IsEnabled());
    }
    // Checked after all four dialogs have closed without OK, for the keys of both forms.
    for (const char16_t* key : {CalculateScalarDialog::kInputAKey, CalculateScalarDialog::kInputBKey,
                                CalculateScalarDialog::kReciprocalInputAKey, CalculateScalarDialog::kReciprocalInputBKey})
        EXPECT_FALSE(settings_.contains(key)) << "opening remembers nothing";
}

TEST_F(CalculateScalarDialogTest, TitleStyleAndHelpKeys)
{
    CalculateScalarDialog dialog(frame_);
    EXPECT_EQ(dialog.GetTitle(), "Calculate Scaling Function");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog.HasFlag(wxMINIMIZE_BOX));
    // Pairs each window with its full help id. Cancel is looked up by its standard wx id, the
    // others through the dialog's accessors.
    const std::pair<wxWindow*, const char*> ids[] = {
        {dialog.inputAEdit(), "CalculateScalarDialog/inputA"},
        {dialog.outputAEdit(), "CalculateScalarDialog/outputA"},
        {dialog.inputBEdit(), "CalculateScalarDialog/inputB"},
        {dialog.outputBEdit(), "CalculateScalarDialog/outputB"},
        {dialog.infoLabel(), "CalculateScalarDialog/infoLabel"},
        {dialog.okButton(), "CalculateScalarDialog/ok"},
        {dialog.FindWindow(wxID_CANCEL), "CalculateScalarDialog/cancel"},
    };
    for (const auto& [window, id] : ids)
        EXPECT_EQ(gw::queryHelpId(window), id);
}

TEST_F(CalculateScalarDialogTest, EachTypedPointRecomputesTheFormula)
{
    CalculateScalarDialog dialog(frame_);
    dialog.setScaling(Scaling{});
    // The points start at (0, 0) and (1, 1). Now they are (0, 10) and (1, 1), so the gain is (1 -
    // 10) / (1 - 0) = -9, and the offset is the output at X = 0.
    typeInto(*dialog.outputAEdit(), "10");
    EXPECT_EQ(infoOf(dialog), "Y = (-9 * X) + 10");
    // The points are (0, 10) and (10, 1): the same drop of 9 over ten times the distance gives
    // -0.9.
    typeInto(*dialog.inputBEdit(), "10");
    EXPECT_EQ(infoOf(dialog), "Y = (-0.9 * X) + 10") << "input B alone recomputes too";
    // The points are (0, 10) and (10, 30), so the gain is 20 / 10 = 2. The numbers handed back
    // must agree with the formula shown.
    typeInto(*dialog.outputBEdit(), "30");
    EXPECT_EQ(infoOf(dialog), "Y = (2 * X) + 10");
    EXPECT_EQ(dialog.scaling().scale, 2.0);
    EXPECT_EQ(dialog.scaling().offset, 10.0);
    EXPECT_TRUE(dialog.okButton()->IsEnabled());

    // With inputs 1 and 2, the reciprocal form works on 1 / X, that is 1 and 0.5. Outputs 3 and 2
    // give a gain of (3 - 2) / (1 - 0.5) = 2 and an offset of 3 - 2 = 1.
    CalculateScalarDialog reciprocal(frame_);
    reciprocal.setScaling(Scaling{10, false, 1.0, 0.0, true});
    typeInto(*reciprocal.outputAEdit(), "3");
    typeInto(*reciprocal.outputBEdit(), "2");
    EXPECT_EQ(infoOf(reciprocal), "Y = (2 / X) + 1");
    EXPECT_EQ(reciprocal.scaling().scale, 2.0);
    EXPECT_EQ(reciprocal.scaling().offset, 1.0);
}

// Equal points once zeroed the gain without redrawing, so OK stayed on under
// the last valid formula and handed back a gain of 0.
TEST_F(CalculateScalarDialogTest, InvalidPointsShowInvalidScalingAndTurnOkOffAtOnce)
{
    // Each case spoils one field of the valid points (0, 10) and (100, 1). Output B at 10 leaves a
    // gain of 0, and input B at 0 leaves no distance to divide by.
    const struct {
        const char* what;
        const char* field;
        const char* text;
    } cases[] = {{"equal outputs", "outputB", "10"}, {"equal inputs", "inputB", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CalculateScalarDialog dialog(frame_);
        dialog.setScaling(Scaling{});
        typeInto(*dialog.outputAEdit(), "10");
        typeInto(*dialog.inputBEdit(), "100");
        // OK must be on first, or finding it off below would prove nothing.
        ASSERT_TRUE(dialog.okButton()->IsEnabled());
        typeInto(std::string(c.field) == "outputB" ? *dialog.outputBEdit() : *dialog.inputBEdit(), c.text);
        EXPECT_EQ(infoOf(dialog), "Invalid Scaling");
        EXPECT_FALSE(dialog.okButton()->IsEnabled());
        // Both fields are typed, so either case ends at (0, 10) and (10, 30). With equal inputs,
        // the new output alone does not help: the points become valid only with the second entry.
        typeInto(*dialog.outputBEdit(), "30");
        typeInto(*dialog.inputBEdit(), "10");
        EXPECT_EQ(infoOf(dialog), "Y = (2 * X) + 10") << "valid points turn it back on";
        EXPECT_TRUE(dialog.okButton()->IsEnabled());
    }
}

TEST_F(CalculateScalarDialogTest, OkRemembersTheInputsOfItsFormOnlyAndCancelNothing)
{
    // The reciprocal form gets values of its own beforehand, so that a write to the wrong pair of
    // keys would show.
    store(CalculateScalarDialog::kReciprocalInputAKey, 4.0);
    store(CalculateScalarDialog::kReciprocalInputBKey, 8.0);
    {
        CalculateScalarDialog dialog(frame_);
        dialog.setScaling(Scaling{});
        typeInto(*dialog.inputAEdit(), "5");
        typeInto(*dialog.inputBEdit(), "7");
        bool accepted = false;
        dialog.accepted().connect([&] { accepted = true; });
        EXPECT_EQ(channeltest::runAndPress(dialog, wxID_OK), wxID_OK);
        EXPECT_TRUE(accepted);
    }
    EXPECT_EQ(stored(CalculateScalarDialog::kInputAKey), 5.0);
    EXPECT_EQ(stored(CalculateScalarDialog::kInputBKey), 7.0);
    EXPECT_EQ(stored(CalculateScalarDialog::kReciprocalInputAKey), 4.0) << "the other form is untouched";
    EXPECT_EQ(stored(CalculateScalarDialog::kReciprocalInputBKey), 8.0);
    {
        CalculateScalarDialog dialog(frame_);
        // A different gain from the last time: the inputs 5 and 7 return, while the outputs are
        // worked out anew as 2 * 5 = 10 and 2 * 7 = 14. Outputs are not remembered.
        dialog.setScaling(Scaling{10, false, 2.0, 0.0, false});
        EXPECT_EQ(dialog.inputAEdit()->getValue(), 5.0) << "the next opening starts from the last inputs";
        EXPECT_EQ(dialog.inputBEdit()->getValue(), 7.0);
        EXPECT_EQ(dialog.outputAEdit()->getValue(), 10.0);
        EXPECT_EQ(dialog.outputBEdit()->getValue(), 14.0);
        // Gives Cancel a changed input to discard. Without it, the stored 5 would prove nothing.
        typeInto(*dialog.inputAEdit(), "50");
        bool accepted = false;
        dialog.accepted().connect([&] { accepted = true; });
        EXPECT_EQ(channeltest::runAndPress(dialog, wxID_CANCEL), wxID_CANCEL);
        EXPECT_FALSE(accepted);
    }
    EXPECT_EQ(stored(CalculateScalarDialog::kInputAKey), 5.0) << "Cancel stores nothing";
    {
        // The form decides which pair is read: the reciprocal dialog opens on 4 and 8, not on the
        // 5 and 7 just stored for the other form.
        CalculateScalarDialog dialog(frame_);
        dialog.setScaling(Scaling{10, false, 1.0, 0.0, true});
        EXPECT_EQ(dialog.inputAEdit()->getValue(), 4.0);
        EXPECT_EQ(dialog.inputBEdit()->getValue(), 8.0);
        typeInto(*dialog.inputAEdit(), "3");
        EXPECT_EQ(channeltest::runAndPress(dialog, wxID_OK), wxID_OK);
    }
    EXPECT_EQ(stored(CalculateScalarDialog::kReciprocalInputAKey), 3.0);
    EXPECT_EQ(stored(CalculateScalarDialog::kInputAKey), 5.0);
}

TEST_F(CalculateScalarDialogTest, TheDialogReopensWithTheSizeAndPlaceItHad)
{
    // Declared outside the block, because the first dialog must be gone before the second is
    // built.
    wxRect moved;
    {
        CalculateScalarDialog dialog(frame_);
        dialog.Show();
        // Sizes are given in DIPs and converted, so the test asks for the same apparent size at
        // any display scaling.
        dialog.SetSize(wxRect(dialog.FromDIP(wxPoint(140, 110)), dialog.FromDIP(wxSize(430, 240))));
        zarn::test::drainEvents();
        // Read back after the events are handled, not taken from the request, because the window
        // system may adjust a size or place.
        moved = dialog.GetRect();
        dialog.Hide();
    }
    // Never shown: the remembered geometry must be in force as soon as the dialog is built.
    CalculateScalarDialog again(frame_);
    EXPECT_EQ(again.GetSize(), moved.GetSize());
    EXPECT_EQ(again.GetPosition(), moved.GetPosition());
}

TEST_F(CalculateScalarDialogTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        for (const bool invalid : {false, true}) {
            // The theme is set before the dialog is built and, being declared first, is undone
            // after the dialog is destroyed. The dialog thus spends its whole life in one theme.
            const zarn::test::ScopedTheme theme(dark);
            CalculateScalarDialog dialog(frame_);
            dialog.setScaling(Scaling{10, false, 0.1, -40.0, false});
            typeInto(*dialog.inputBEdit(), "1000");
            // Output A is 0.1 * 0 - 40 = -40, so the same value for output B makes the points
            // invalid and the picture shows that state.
            if (invalid)
                typeInto(*dialog.outputBEdit(), "-40");
            dialog.Show();
            dialog.Update();
            // Painting may come later than Show and Update, so the picture waits until the dialog
            // is really on the screen. A timeout ends the test instead of saving an empty picture.
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
            zarn::test::drainEvents();
            // The name carries both choices, such as "CalculateScalarDialog-invalid-dark", so the
            // four pictures do not overwrite each other.
            const std::string name = std::string("CalculateScalarDialog") + (invalid ? "-invalid" : "") +
                                     (dark ? "-dark" : "-light");
            EXPECT_TRUE(zarn::test::saveControlPng(dialog, wxString::FromUTF8(name)));
            dialog.Hide();
        }
    }
}

} // namespace calculatescalar_test
