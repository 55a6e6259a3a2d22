// The distance timer dialog: its defaults, the speed unit of each distance
// unit (never the translated name), OK and Cancel through the real buttons,
// the geometry kept from one use to the next, and its picture.

#include <channels/pages/DistanceTimerDialog.h>

#include "ModalDialogPress.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

namespace {

using channels::DistanceTimerDialog;

// The dialog needs no channel document, so the base is the plain application fixture. The frame
// serves as the dialogs' parent, and the in-memory settings keep each test's geometry to itself.
class DistanceTimerDialogTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        frame_ = new wxFrame(nullptr, wxID_ANY, "main", zarn::test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override
    {
        // The frame is really deleted while events are drained, so the settings source is removed
        // after that and before settings_ goes with the fixture.
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::setAppUserSettingsSource(nullptr);
    }

    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
};

TEST_F(DistanceTimerDialogTest, ConfirmingUnchangedGivesAQuarterMileInMilesPerSecond)
{
    DistanceTimerDialog dialog(frame_);
    EXPECT_EQ(dialog.GetTitle(), "Distance Timer");
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    ASSERT_EQ(dialog.unitList()->count(), 4);
    // Nothing is changed before OK is pressed, so what is read afterwards are the defaults: 0.25
    // with Miles selected, giving the unit "speed", "mi/s" and an empty suffix.
    EXPECT_EQ(channeltest::runAndPress(dialog, wxID_OK), wxID_OK);
    EXPECT_DOUBLE_EQ(dialog.distance(), 0.25);
    EXPECT_EQ(dialog.speedUnit().mainPart, u"mi/s");
    EXPECT_EQ(dialog.speedUnit().prefix, u"speed");
    EXPECT_TRUE(dialog.speedUnit().suffix.empty());
}

TEST_F(DistanceTimerDialogTest, EachUnitGivesItsSymbolPerSecondAndCancelEndsWithCancel)
{
    DistanceTimerDialog dialog(frame_);
    // Each row pairs a list position with the name shown and the speed unit expected. "Feet"
    // giving "ft/s" and "Miles" giving "mi/s" show that the unit cannot be the listed name with
    // "/s" added.
    const struct {
        int entry;
        const char* name;
        const char16_t* speed;
    } cases[] = {{0, "Metres", u"m/s"}, {1, "Kilometers", u"km/s"}, {2, "Miles", u"mi/s"}, {3, "Feet", u"ft/s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog.unitList()->itemText(c.entry), zarn::fromUtf8(c.name));
        // The selection is set before the dialog has been shown, and speedUnit() follows it at
        // once, without OK.
        dialog.unitList()->setSelection(c.entry);
        EXPECT_EQ(dialog.speedUnit().mainPart, c.speed);
        EXPECT_EQ(dialog.speedUnit().prefix, u"speed");
    }
    dialog.distanceEdit()->setValue(400);
    EXPECT_DOUBLE_EQ(dialog.distance(), 400);
    EXPECT_EQ(channeltest::runAndPress(dialog, wxID_CANCEL), wxID_CANCEL);
}

TEST_F(DistanceTimerDialogTest, TheDialogReopensWithTheSizeAndPlaceItHad)
{
    // Declared outside the block because it must outlive the first dialog. That dialog is hidden
    // and destroyed at the block's end, before the second one is built and looks for a stored
    // geometry.
    wxRect moved;
    {
        DistanceTimerDialog dialog(frame_);
        dialog.Show();
        dialog.SetSize(wxRect(dialog.FromDIP(wxPoint(150, 120)), dialog.FromDIP(wxSize(420, 160))));
        zarn::test::drainEvents();
        moved = dialog.GetRect();
        dialog.Hide();
    }
    DistanceTimerDialog again(frame_);
    // The second dialog is never shown here, so its size and place must already be restored when
    // its constructor returns.
    EXPECT_EQ(again.GetSize(), moved.GetSize());
    EXPECT_EQ(again.GetPosition(), moved.GetPosition());
}

TEST_F(DistanceTimerDialogTest, Picture)
{
    DistanceTimerDialog dialog(frame_);
    dialog.Show();
    dialog.Update();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "DistanceTimerDialog"));
    dialog.Hide();
}

} // namespace
