// The caption of a docked window driven with the pointer: its buttons'
// order and spacing, presses that are cancelled, hover and tool tips,
// hidden buttons, the font, the active look and a click that ends its
// docked window.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "DockWindowTestSupport.h"
#include "panels/docked/DockButton.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace docktest {
namespace {

class DockCaptionTest : public DockWindowTest<> {
protected:
    void SetUp() override
    {
        makeFrame(wxSize(520, 420), zarn::test::inputAreaFor(wxSize(520, 420)));
        tool_ = dockTool("Tool", DockPosition::Bottom, nullptr, 0, &toolPanel_);
        ASSERT_NE(tool_, nullptr);
        ASSERT_TRUE(zarn::test::activate(*frame_));
        dock_->layout();
        caption_ = tool_->caption();
        ASSERT_NE(caption_, nullptr);
        // The test keeps a counted reference of its own beside the caption's, so the button can
        // still be examined after the caption is gone.
        extra_ = new DockButton(zarn::findThemedResource(u"tick.png"), [this] { ++clicks_; });
        extra_->setTooltip(u"Extra");
        caption_->setExtraButtons({extra_});
        caption_->Refresh();
        caption_->Update();
        zarn::test::drainEvents();
    }

    void TearDown() override
    {
        // A check that failed while the button was down leaves no press behind.
        if (wxGetMouseState().LeftIsDown())
            sim_.MouseUp();
        DockWindowTest<>::TearDown();
    }

    wxPoint centreOf(const DockButton& button) const
    {
        // Read at the time of the call. Showing or hiding a button moves the others, so a centre
        // kept from before could be wrong.
        const wxRect rect = button.rect();
        return caption_->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    // Near the left end of the caption, away from the buttons, which are lined up from the right.
    wxPoint titleArea() const { return caption_->ClientToScreen(wxPoint(40, caption_->GetClientSize().y / 2)); }
    bool moveTo(const wxPoint& point) { return zarn::test::movePointer(sim_, point); }
    bool press(const DockButton& button)
    {
        // Presses wherever the pointer is, so it must have been moved onto the button before.
        sim_.MouseDown();
        return zarn::test::waitUntil([&] { return button.pressed(); });
    }

    zarn::test::UiInputLock lock_;
    wxUIActionSimulator sim_;
    zarn::test::InputArrivals arrivals_;
    DockedWindow* tool_ = nullptr;
    ToolPanel* toolPanel_ = nullptr;
    DockCaption* caption_ = nullptr;
    DockButtonPtr extra_;
    int clicks_ = 0;
};

TEST_F(DockCaptionTest, CloseIsRightmostThenPinThenTheTabsButtonsEachOneStepLeft)
{
    const std::vector<DockButton*>& buttons = caption_->visibleButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0], tool_->closeButton());
    EXPECT_EQ(buttons[1], tool_->pinButton());
    EXPECT_EQ(buttons[2], extra_.get());
    const int right = caption_->GetClientSize().x;
    // At 96 dots per inch a step is the icon's 16 pixels and a gap of 2.
    EXPECT_EQ(buttons[0]->rect(), wxRect(right - 18, (caption_->GetClientSize().y - 16) / 2, 16, 16));
    // Each button is 18 pixels further left than the one before: offsets of 18, 36 and 54 from the
    // right edge.
    EXPECT_EQ(buttons[1]->rect().x, right - 36);
    EXPECT_EQ(buttons[2]->rect().x, right - 54);
    EXPECT_EQ(tool_->closeButton()->tooltip(), zarn::String(u"Close"));
    EXPECT_EQ(tool_->pinButton()->tooltip(), zarn::String(u"Pin / Auto Hide"));
}

TEST_F(DockCaptionTest, APressClicksOnlyWhenReleasedOnTheSameButtonWithoutLeavingIt)
{
    // What happens between press and release. Only Stay may lead to a click.
    enum class Way { Stay, MoveOff, MoveOffAndBack, LeaveCaption, CaptureLost };
    const struct {
        const char* name;
        Way way;
        int clicks;
    } cases[] = {
        {"released on it", Way::Stay, 1},
        {"moved off it", Way::MoveOff, 0},
        {"moved off and back", Way::MoveOffAndBack, 0},
        {"left the caption", Way::LeaveCaption, 0},
        {"lost the capture", Way::CaptureLost, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the count starts anew for each.
        clicks_ = 0;
        ASSERT_TRUE(moveTo(centreOf(*extra_)));
        ASSERT_TRUE(press(*extra_));
        switch (c.way) {
        case Way::Stay:
            break;
        case Way::MoveOff:
            // The release lands on a different button and must not count as a click of the one
            // pressed.
            ASSERT_TRUE(moveTo(centreOf(*tool_->pinButton())));
            break;
        case Way::MoveOffAndBack:
            // Leaving the button cancels the press for good, and coming back before the release
            // does not revive it.
            ASSERT_TRUE(moveTo(titleArea()));
            ASSERT_TRUE(moveTo(centreOf(*extra_)));
            break;
        case Way::LeaveCaption:
            ASSERT_TRUE(moveTo(caption_->ClientToScreen(wxPoint(40, -60))));
            break;
        case Way::CaptureLost: {
            // The event is handed straight to the caption while the pointer stays on the button,
            // so only the lost capture can have cancelled the press.
            wxMouseCaptureLostEvent lost(caption_->GetId());
            lost.SetEventObject(caption_);
            caption_->GetEventHandler()->ProcessEvent(lost);
            break;
        }
        }
        // The button is released in every case, cancelled or not, so the next round starts with it
        // up.
        ASSERT_TRUE(arrivals_.release(sim_));
        zarn::test::drainEvents();
        EXPECT_EQ(clicks_, c.clicks);
        EXPECT_FALSE(extra_->pressed());
        // A caption that kept the capture would go on receiving the pointer's events meant for
        // other windows.
        EXPECT_FALSE(caption_->HasCapture());
    }
}

TEST_F(DockCaptionTest, TheHoverAndTheToolTipFollowThePointer)
{
    ASSERT_TRUE(moveTo(centreOf(*extra_)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return extra_->hover(); }));
    EXPECT_EQ(caption_->GetToolTipText(), "Extra");
    ASSERT_TRUE(moveTo(centreOf(*tool_->pinButton())));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tool_->pinButton()->hover(); }));
    // At most one button is hot: entering the pin button has to clear the hover of the one left.
    EXPECT_FALSE(extra_->hover());
    EXPECT_EQ(caption_->GetToolTipText(), "Pin / Auto Hide");
    EXPECT_TRUE(savePicture(*tool_->panel(), "dock-caption-hover"));
    ASSERT_TRUE(moveTo(caption_->ClientToScreen(wxPoint(40, -60))));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !tool_->pinButton()->hover(); }));
    EXPECT_EQ(caption_->hotButton(), nullptr);
    EXPECT_TRUE(caption_->GetToolTipText().empty());
}

TEST_F(DockCaptionTest, AHiddenButtonIsNeitherDrawnNorHitAndTheOthersMoveRight)
{
    // Kept before hiding, because the extra button is expected to move to exactly this place.
    const int pinX = tool_->pinButton()->rect().x;
    tool_->pinButton()->setVisible(false);
    EXPECT_EQ(caption_->visibleButtons(), (std::vector<DockButton*>{tool_->closeButton(), extra_.get()}));
    EXPECT_EQ(extra_->rect().x, pinX);
    // The middle of the icon's old place: one step of 18 to the left of the pin's, then 8 into its
    // 16 pixels.
    EXPECT_EQ(caption_->buttonAt(wxPoint(pinX - 18 + 8, extra_->rect().y + 8)), nullptr) << "where the extra button was";
    ASSERT_TRUE(moveTo(centreOf(*extra_)));
    ASSERT_TRUE(press(*extra_));
    ASSERT_TRUE(arrivals_.release(sim_));
    EXPECT_EQ(clicks_, 1);
    tool_->pinButton()->setVisible(true);
    EXPECT_EQ(caption_->visibleButtons().size(), 3u);
}

TEST_F(DockCaptionTest, AFontChangeMakesTheCaptionTallerOrShorterAtOnce)
{
    const int height = caption_->GetMinSize().y;
    wxFont big = caption_->GetFont();
    big.SetPointSize(big.GetPointSize() * 2);
    caption_->SetFont(big);
    EXPECT_GT(caption_->GetMinSize().y, height);
    // Equal minimum and maximum heights keep a sizer from stretching or squeezing the caption.
    EXPECT_EQ(caption_->GetMaxSize().y, caption_->GetMinSize().y);
    EXPECT_EQ(caption_->GetSize().y, caption_->GetMinSize().y) << "the sizer holding it laid out";
    wxFont small = big;
    // A quarter of the doubled size is about half the original, but not under 4 points: 10 becomes
    // 20 and then 5.
    small.SetPointSize(std::max(4, big.GetPointSize() / 4));
    caption_->SetFont(small);
    // Equal to the first height is allowed, since the 16 pixels of the icons limit how far a
    // smaller font can shrink the caption.
    EXPECT_LT(caption_->GetMinSize().y, height + 1);
    EXPECT_GE(caption_->GetMinSize().y, 16);
}

TEST_F(DockCaptionTest, TheActiveLookLastsWhileTheFocusIsInsideTheDockedWindow)
{
    // Moves the focus out of the tool first, so the checks start from a known inactive state.
    ASSERT_TRUE(zarn::test::focus(*document_->field));
    EXPECT_FALSE(caption_->isActiveLook());
    EXPECT_FALSE(tool_->isActive());
    {
        const zarn::test::ScopedTheme light(false);
        EXPECT_TRUE(savePicture(*tool_->panel(), "dock-caption-inactive-light"));
    }
    ASSERT_TRUE(zarn::test::focus(*toolPanel_->field));
    EXPECT_TRUE(caption_->isActiveLook());
    EXPECT_TRUE(tool_->isActive());
    EXPECT_EQ(tool_->panel()->frameColour(), gw::systemColour(gw::SystemColour::ButtonShadow));
    EXPECT_TRUE(savePicture(*tool_->panel(), "dock-caption-active-light"));
    {
        const zarn::test::ScopedTheme dark(true);
        // The theme's definitions are renewed and both windows repainted before the picture,
        // otherwise it would still show the light colours.
        defineTheme();
        caption_->Refresh();
        tool_->panel()->Refresh();
        zarn::test::drainEvents();
        EXPECT_TRUE(savePicture(*tool_->panel(), "dock-caption-active-dark"));
        ASSERT_TRUE(zarn::test::focus(*document_->field));
        zarn::test::drainEvents();
        EXPECT_TRUE(savePicture(*tool_->panel(), "dock-caption-inactive-dark"));
    }
    // Called after the dark ScopedTheme has ended, to define the theme again for the restored
    // setting. The focus is still in the document, so the caption stays inactive.
    defineTheme();
    EXPECT_FALSE(caption_->isActiveLook());
}

TEST_F(DockCaptionTest, APressOnTheCaptionFocusesTheToolAndCtrlMarksThePlace)
{
    ASSERT_TRUE(zarn::test::focus(*document_->field));
    ASSERT_TRUE(arrivals_.click(sim_, titleArea()));
    EXPECT_TRUE(zarn::test::waitUntil([&] { return caption_->isActiveLook(); }));
    // A plain press only moves the focus; the flag is set by the press with Ctrl below.
    EXPECT_FALSE(tool_->getPlacedFlag());
    sim_.KeyDown(WXK_CONTROL);
    // No move is needed, as the pointer still rests on the title area from the click before.
    ASSERT_TRUE(arrivals_.press(sim_));
    ASSERT_TRUE(arrivals_.release(sim_));
    // Released before the flag is checked, since a held key would affect all input that follows.
    sim_.KeyUp(WXK_CONTROL);
    zarn::test::drainEvents();
    EXPECT_TRUE(tool_->getPlacedFlag());
}

// The action of a button may end the docked window and with it the
// caption: the caption touches nothing of itself afterwards.
TEST_F(DockCaptionTest, AClickThatEndsTheDockedWindowLeavesTheCaptionAlone)
{
    // Guarded pointers turn invalid when their object is deleted, so they can be asked after the
    // click, when caption_ and tool_ no longer may be used.
    const zarn::GuardedPtr<DockCaption> watch(caption_);
    const zarn::GuardedPtr<DockComponent> docked(tool_);
    extra_ = new DockButton(zarn::findThemedResource(u"cross.png"), [this] {
        ++clicks_;
        // Every reference to the docked window goes, at once.
        dock_->clear();
    });
    caption_->setExtraButtons({extra_});
    caption_->Update();
    ASSERT_TRUE(moveTo(centreOf(*extra_)));
    ASSERT_TRUE(press(*extra_));
    // The release runs the action, so the docking panel is cleared while the caption is still
    // handling its own mouse event.
    ASSERT_TRUE(arrivals_.release(sim_));
    zarn::test::drainEvents();
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(docked.isValid());
    EXPECT_FALSE(watch.isValid());
    // The caption's reference went with the caption, which leaves the one in extra_.
    EXPECT_EQ(extra_->referenceCount(), 1) << "only the test holds the button now";
}

} // namespace
} // namespace docktest
