/*
 * Drives a ScreenEditor in a shown frame through its own controls and checks that zoom, page and
 * snap settings agree wherever they are shown. The zoom can come from the buttons, the slider, the
 * text box, the wheel or the stored settings, and each way is read back through zoomPercent(),
 * with the controls or the canvas checked beside it. The later tests switch setups or write to
 * settings_ directly, because the editor keeps a zoom for each display size there. Events are
 * drained or waited for before a check wherever the canvas or a control reacts later than the
 * call.
 */
#include "DesignTestSupport.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPreviewModel.h>

#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"

namespace designtest {
namespace {

using vantic::design::ScreenEditor;

class ScreenEditorTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        editor_ = place(new ScreenEditor(frame_));
        setup_ = newSetup(setuptab_test::kPlainDisplay);
        editor_->setSetup(setup_);
        showFrame();
    }
    // editor_ is whichever editor is current, as one test replaces it. It gives up the setup
    // before the fixture does.
    void TearDown() override
    {
        editor_->setSetup(nullptr);
        setup_.reset();
        DesignWindowTest::TearDown();
    }

    void png(const char* name) { EXPECT_TRUE(zarn::test::saveControlPng(*editor_, wxString("ScreenEditor-") + name)); }

    // The page's size in its own units, whatever the zoom; the key of the stored zoom is built
    // from it.
    wxSize displaySize() const
    {
        const GaugeSize size = editor_->canvas()->screenSize();
        return {size.width, size.height};
    }
    // Where the page's top-left corner shows in the canvas window.
    wxPoint canvasPageOrigin() const
    {
        // A one-unit rectangle at the page's origin goes through the canvas's own mapping, so
        // centring and scrolling are both counted in.
        return editor_->canvas()->view().pageToWindow(wxRect(0, 0, 1, 1)).GetTopLeft();
    }

    ScreenEditor* editor_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(ScreenEditorTest, ButtonsStepTheZoom)
{
    EXPECT_EQ(editor_->zoomPercent(), 100);
    EXPECT_EQ(editor_->zoomText()->GetValue(), "100%");
    clickCentre(*editor_->zoomInButton());
    // The steps are not of one size: from 100 a click goes up by 50, while two clicks down from
    // 150 end at 90.
    EXPECT_EQ(editor_->zoomPercent(), 150);
    clickCentre(*editor_->zoomOutButton());
    clickCentre(*editor_->zoomOutButton());
    EXPECT_EQ(editor_->zoomPercent(), 90);
    EXPECT_EQ(editor_->zoomText()->GetValue(), "90%");
    // At either end of the range, 1600 and 10, a further click leaves the zoom as it is.
    editor_->setZoomPercent(1600);
    clickCentre(*editor_->zoomInButton());
    EXPECT_EQ(editor_->zoomPercent(), 1600);
    editor_->setZoomPercent(10);
    clickCentre(*editor_->zoomOutButton());
    EXPECT_EQ(editor_->zoomPercent(), 10);
    // A zoom that was set directly, not reached by clicks, still steps to a near value: 140 goes
    // down to 130.
    editor_->setZoomPercent(140);
    clickCentre(*editor_->zoomOutButton());
    EXPECT_EQ(editor_->zoomPercent(), 130);
    png("steps");
}

TEST_F(ScreenEditorTest, SliderAndTextFollowEachOther)
{
    wxSlider& slider = *editor_->zoomSlider();
    // The slider's middle stands for 100%, so equal travel to either side does not mean an equal
    // change in percent.
    EXPECT_EQ(slider.GetValue(), ScreenEditor::kSliderSteps / 2);
    // End on the keyboard moves the slider to the largest zoom it covers.
    ASSERT_TRUE(zarn::test::focus(slider));
    {
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, WXK_END));
        zarn::test::drainEvents();
    }
    // The slider ends at 1000% although the zoom itself goes up to 1600%.
    EXPECT_EQ(editor_->zoomPercent(), 1000);
    EXPECT_EQ(editor_->zoomText()->GetValue(), wxString::Format("%d%%", editor_->zoomPercent()));
    png("slider");

    typeInto(*editor_->zoomText(), "250%");
    EXPECT_EQ(editor_->zoomPercent(), 250);
    // sliderPositionOfZoom gives a fraction of the slider's length, which is scaled to its steps
    // and rounded to the nearest one.
    EXPECT_EQ(slider.GetValue(), int(std::lround(vantic::design::sliderPositionOfZoom(250) * ScreenEditor::kSliderSteps)));
    // Text that is no number leaves the zoom alone, and the box is written back to the zoom in
    // force.
    typeInto(*editor_->zoomText(), "big");
    EXPECT_EQ(editor_->zoomPercent(), 250);
    EXPECT_EQ(editor_->zoomText()->GetValue(), "250%");
    // 1200% lies past what the slider covers, so the slider rests at its last step.
    editor_->setZoomPercent(1200);
    EXPECT_EQ(slider.GetValue(), ScreenEditor::kSliderSteps);
    png("text");
}

TEST_F(ScreenEditorTest, ControlWheelZoomsAboutThePointer)
{
    editor_->setZoomPercent(300);
    zarn::test::drainEvents();
    auto* canvas = editor_->canvas();
    // A point away from the centre, because zooming about the window's middle would pass unnoticed
    // if the pointer were there.
    const wxPoint at(canvas->GetClientSize().x / 3, canvas->GetClientSize().y / 3);
    const wxPoint before = canvas->windowToPage(at);
    wheelAt(*canvas, at, 1, true);
    // Waits for any change instead of for 330, so that a wrong step fails at the check below with
    // its value and not as a timeout.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return editor_->zoomPercent() != 300; }));
    zarn::test::drainEvents();
    EXPECT_EQ(editor_->zoomPercent(), 330);
    // The tolerance is in page units: 16 window pixels at a scale of 3.3 are about 4.8 units.
    const wxPoint after = canvas->windowToPage(at);
    // The page point under the pointer stays there, within a scroll unit's rounding.
    EXPECT_NEAR(after.x, before.x, 16.0 / 3.3);
    EXPECT_NEAR(after.y, before.y, 16.0 / 3.3);
    png("wheel");

    // Without Control the wheel scrolls and leaves the zoom.
    wheelAt(*canvas, at, -1, false);
    zarn::test::drainEvents();
    EXPECT_EQ(editor_->zoomPercent(), 330);
}

TEST_F(ScreenEditorTest, SmallPagesAreCentredLargeOnesScroll)
{
    const wxSize display = displaySize();
    ASSERT_GT(display.x, 0);
    // Larger than the window: the virtual size is the page's at the zoom.
    editor_->setZoomPercent(400);
    zarn::test::drainEvents();
    // The virtual size is rounded up, so that the last partly covered pixel of the page can still
    // be scrolled to.
    EXPECT_EQ(editor_->scroller()->GetVirtualSize(),
              wxSize(int(std::ceil(display.x * 4.0)), int(std::ceil(display.y * 4.0))));
    EXPECT_EQ(canvasPageOrigin(), wxPoint(0, 0));
    editor_->setZoomPercent(50);
    zarn::test::drainEvents();
    const wxPoint topLeft = canvasPageOrigin();
    const wxSize shown(int(std::ceil(display.x * 0.5)), int(std::ceil(display.y * 0.5)));
    const wxSize canvasSize = editor_->canvas()->GetClientSize();
    // One pixel is allowed for the halving: a canvas 701 wide around a page shown 400 wide leaves
    // 150.5 on each side.
    EXPECT_NEAR(topLeft.x, (canvasSize.x - shown.x) / 2, 1);
    EXPECT_NEAR(topLeft.y, (canvasSize.y - shown.y) / 2, 1);
    png("centred");

    clickCentre(*editor_->fitToggle());
    EXPECT_TRUE(editor_->canvas()->autoScale());
    zarn::test::drainEvents();
    // Fitting replaces the 50% that left a margin round the page, and zoomPercent() reports the
    // fitted value.
    EXPECT_GT(editor_->zoomPercent(), 50);
    png("fit");
}

TEST_F(ScreenEditorTest, PageArrowsTurnPages)
{
    const std::vector<uint16_t> ids = screenOf(*setup_).pageIds();
    ASSERT_GE(ids.size(), 2u);
    std::vector<uint16_t> chosen;
    editor_->pageChosen.connect([&](uint16_t id) { chosen.push_back(id); });
    EXPECT_EQ(editor_->canvas()->pageId(), ids[0]);
    // There is no page before the first, so the click must neither turn the page nor report one;
    // the single entry in chosen below shows the latter.
    clickCentre(*editor_->previousButton());
    EXPECT_EQ(editor_->canvas()->pageId(), ids[0]);
    clickCentre(*editor_->nextButton());
    EXPECT_EQ(editor_->canvas()->pageId(), ids[1]);
    EXPECT_EQ(chosen, std::vector<uint16_t>{ids[1]});
    EXPECT_EQ(editor_->pageButton()->GetLabel(), gw::toWx(screenTitleOfId(*setup_, ids[1])));
    png("paging");
    // Rolling away from the user over the page button shows the previous page.
    // GTK gives a button no wheel events of its own under Xvfb: the handler is driven directly.
    editor_->wheelPageStep(60, 120);
    // 60 is half of the 120 that make a whole wheel notch. The first half is only remembered, and
    // the second completes the notch and turns the page.
    EXPECT_EQ(editor_->canvas()->pageId(), ids[1]);
    editor_->wheelPageStep(60, 120);
    EXPECT_EQ(editor_->canvas()->pageId(), ids[0]);
}

TEST_F(ScreenEditorTest, SnapControlsFollowThePage)
{
    EXPECT_TRUE(editor_->snapSettings().enabled);
    EXPECT_EQ(editor_->snapSettings().size, 5u);
    EXPECT_EQ(editor_->snapToggle()->getValue(), 1);
    // A click shows the toggle's next item, off, and the page follows it.
    clickCentre(*editor_->snapToggle());
    EXPECT_EQ(editor_->snapToggle()->getValue(), 0);
    EXPECT_FALSE(editor_->snapSettings().enabled);
    clickCentre(*editor_->snapToggle());
    EXPECT_EQ(editor_->snapToggle()->getValue(), 1) << "round again to on";
    EXPECT_TRUE(editor_->snapSettings().enabled);
    clickCentre(*editor_->snapToggle());
    EXPECT_FALSE(editor_->snapSettings().enabled);
    // The size can be changed while snapping is off; the two settings are independent.
    typeInto(*editor_->snapSizeBox(), "20");
    EXPECT_EQ(editor_->snapSettings().size, 20u);
    // Zero is no usable grid size. It gives the default of 5, not the 20 typed before, and the box
    // shows that 5.
    typeInto(*editor_->snapSizeBox(), "0");
    EXPECT_EQ(editor_->snapSettings().size, 5u);
    EXPECT_EQ(editor_->snapSizeBox()->GetValue(), "5");
    typeInto(*editor_->snapSizeBox(), "grid");
    EXPECT_EQ(editor_->snapSettings().size, 5u);
    png("snap");
    // Another page keeps its own settings.
    clickCentre(*editor_->nextButton());
    // Snapping was left off on the first page, so a toggle that reads on here shows the next
    // page's own setting.
    EXPECT_EQ(editor_->snapToggle()->getValue(), 1);
}

TEST_F(ScreenEditorTest, SettingsKeepAZoomPerDisplaySize)
{
    const wxSize plain = displaySize();
    editor_->setZoomPercent(250);
    editor_->setSnapSize(15);
    std::shared_ptr<SetupModel> other = newSetup(setuptab_test::kNightModeDisplay);
    editor_->setSetup(other);
    const wxSize night = displaySize();
    // Displays of equal size would share one key, and the checks below would then prove nothing.
    ASSERT_NE(plain, night) << "the two display models have the same size";
    // Nothing saved explicitly: changing the setup stored the zoom of the display that was left.
    EXPECT_EQ(settings_.valueForKey(vantic::design::zoomSettingKey(plain.x, plain.y), {}).toInt(), 250);
    // Without a stored zoom the new size starts at the actual size.
    EXPECT_EQ(editor_->zoomPercent(), 100);
    editor_->setZoomPercent(60);
    editor_->setSetup(setup_);
    EXPECT_EQ(editor_->zoomPercent(), 250);
    editor_->setSetup(other);
    EXPECT_EQ(editor_->zoomPercent(), 60);
    png("per-size");

    // A new editor, as after a restart, takes the stored values.
    editor_->setSetup(setup_);
    // A child window is deleted at once by Destroy, so editor_ must be given a new editor before
    // anything uses it again. Only what is in settings_ can carry over to that one.
    editor_->Destroy();
    editor_ = place(new ScreenEditor(frame_));
    editor_->setSetup(setup_);
    EXPECT_EQ(editor_->zoomPercent(), 250);
    EXPECT_EQ(editor_->snapSettings().size, 15u);
}

TEST_F(ScreenEditorTest, StoredZoomOutOfRangeOrNotFiniteIsSafe)
{
    const wxSize size = displaySize();
    const zarn::String key = vantic::design::zoomSettingKey(size.x, size.y);
    struct Case {
        // A Variant, so that numbers and text can stand in the same table, as a settings store may
        // return either.
        zarn::Variant stored;
        int expected;
    };
    for (const Case& row : {Case{zarn::Variant(5), 10}, Case{zarn::Variant(5000), 1600},
                            Case{zarn::Variant(std::numeric_limits<double>::quiet_NaN()), 100},
                            Case{zarn::Variant(u"inf"), 100}, Case{zarn::Variant(u"125%"), 125}}) {
        // Every row starts from 100. Otherwise the NaN row could inherit the 1600 left by the row
        // before it.
        editor_->setZoomPercent(100);
        settings_.setValueForKey(key, row.stored);
        editor_->loadSettings();
        EXPECT_EQ(editor_->zoomPercent(), row.expected) << zarn::toUtf8(row.stored.toString());
        // A scale that is not finite would spoil every mapping between page and window, so it is
        // checked apart from the percentage.
        EXPECT_TRUE(std::isfinite(editor_->canvas()->viewScale()));
    }
    // While fitting, a stored zoom is ignored.
    editor_->setAutoScale(true);
    editor_->saveSettings();
    // Read before 400 goes into the store; loading must leave this value as it is.
    const int fitted = editor_->zoomPercent();
    settings_.setValueForKey(key, zarn::Variant(400));
    editor_->loadSettings();
    EXPECT_EQ(editor_->zoomPercent(), fitted);
    // A stored size of 0 is treated like a typed one and becomes 5.
    settings_.setValueForKey(u"ScreenEditor/snap/size", zarn::Variant(0));
    editor_->loadSettings();
    EXPECT_EQ(editor_->snapSettings().size, 5u);
}

} // namespace
} // namespace designtest
