/*
 * Drives a dialog that combines a typed distance with a chosen unit, and reads both back through
 * its getters. The selected list entry decides the speed unit, and the text field decides the
 * number. At the end the dialog is shown, given time to paint and saved as a picture.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "files/DistanceTimerDialog.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

using vantic::files::DistanceTimerDialog;

namespace {

class DistanceTimerDialogTest : public zarn::test::WxAppTest<> {};

TEST_F(DistanceTimerDialogTest, DistanceAndSpeedUnitOfTheChosenEntry)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    {
        // The dialog sits in an inner block so that it is gone before its parent frame: a
        // wxWidgets parent deletes its children, which must not happen to an object on the stack.
        DistanceTimerDialog dialog(frame);
        ASSERT_EQ(dialog.unitList()->GetCount(), 4u);
        const struct {
            int entry;
            const char* label;
            const char16_t* unit;
        } cases[] = {{0, "Metres", u"m/s"}, {1, "Kilometers", u"km/s"}, {2, "Miles", u"mi/s"}, {3, "Feet", u"ft/s"}};
        for (const auto& c : cases) {
            dialog.unitList()->SetSelection(c.entry);
            EXPECT_EQ(dialog.unitList()->GetString(c.entry), c.label);
            const zarn::units::UnitID unit = dialog.speedUnit();
            EXPECT_EQ(unit.mainPart, c.unit);
            EXPECT_EQ(unit.prefix, u"speed");
            EXPECT_TRUE(unit.suffix.empty());
        }
        const struct {
            // Text that is not a number as a whole counts as 0: "12abc" does not give 12.
            const char* text;
            double value;
        } distances[] = {{"1609.344", 1609.344}, {"-2.5", -2.5}, {"12abc", 0}, {"", 0}};
        for (const auto& d : distances) {
            // ChangeValue sends no text event, so distance() has to be right without one.
            dialog.distanceField()->ChangeValue(d.text);
            EXPECT_DOUBLE_EQ(dialog.distance(), d.value) << d.text;
        }
        dialog.distanceField()->ChangeValue("400");
        dialog.unitList()->SetSelection(1);
        dialog.Show();
        dialog.Update();
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield();
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, "distance-timer"));
        dialog.Hide();
    }
    frame->Destroy();
}

} // namespace
