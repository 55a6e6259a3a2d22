/*
 * Puts a ZoomedWindow into a real wxFrame and checks how it maps content coordinates to window
 * coordinates under centring, scrolling, zooming and fitting. The tests set a content size first,
 * then change the zoom, the fit mode or the window size and read the mapping back. Both signals of
 * the window append a word to one shared list, events_, so a test can check that a signal came and
 * in which order. Tests clear that list after their set-up calls, as these may signal too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/scroll/ZoomedWindow.h"

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ZoomedWindowTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "zoomed", wxPoint(30, 30), wxSize(400, 400));
        window_ = new ZoomedWindow(frame_);
        // The centring numbers rest on this size: content of 100 by 50 in 200 by 150 leaves (200 -
        // 100) / 2 = 50 on the left and (150 - 50) / 2 = 50 on top.
        window_->SetSize(0, 0, 200, 150);
        window_->viewChanged().impl()->connectCallable(nullptr, [this] { events_.push_back("view"); });
        window_->fitChanged().impl()->connectCallable(nullptr, [this] { events_.push_back("fit"); });
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroy() on a top-level window only schedules its deletion, so the event loop has to
        // run here, while the list that the handlers write to still exists.
        zarn::test::drainEvents();
    }

    wxFrame* frame_ = nullptr;
    ZoomedWindow* window_ = nullptr;
    std::vector<std::string> events_;
};

} // namespace

TEST_F(ZoomedWindowTest, SmallContentIsCentredAndLargeContentScrollsFromTheOrigin)
{
    EXPECT_EQ(window_->GetName(), "panel");
    window_->setContentSize(wxSize(100, 50));
    EXPECT_EQ(window_->contentToWindow(wxRect(0, 0, 100, 50)), wxRect(50, 50, 100, 50));
    // The way back subtracts the centring offset: (60 - 50, 70 - 50) = (10, 20).
    EXPECT_EQ(window_->windowToContent(wxPoint(60, 70)), wxPoint(10, 20));

    window_->setContentSize(wxSize(1000, 800));
    EXPECT_EQ(window_->requested().x, 0);
    EXPECT_EQ(window_->requested().y, 0);
    EXPECT_EQ(window_->GetVirtualSize(), wxSize(1000, 800));
    window_->Scroll(30, 40);
    // Content coordinates are the window point plus the view start: 5 + 30 and 5 + 40. This also
    // holds the scroll unit to one pixel.
    EXPECT_EQ(window_->windowToContent(wxPoint(5, 5)), wxPoint(35, 45)) << "the view start counts";
}

TEST_F(ZoomedWindowTest, ZoomScalesTheContentAndRoundsTheScaledSizeUp)
{
    // Odd lengths make the rounding visible: half of 101 by 51 is 50.5 by 25.5, which has to
    // become 51 by 26 so that no part of the content is cut off.
    window_->setContentSize(wxSize(101, 51));
    events_.clear();
    window_->setZoom(0.5);
    EXPECT_EQ(window_->scale(), 0.5);
    EXPECT_EQ(window_->scaledContentSize(), wxSize(51, 26));
    // Positions and lengths of a mapped rectangle round down, unlike the total size: 11 * 0.5 =
    // 5.5 gives 5. The centring offset comes on top.
    EXPECT_EQ(window_->contentToWindow(wxRect(10, 10, 11, 11)),
              wxRect(5 + int(window_->current().x), 5 + int(window_->current().y), 5, 5));
    EXPECT_FALSE(events_.empty());
    EXPECT_THROW(window_->setZoom(0), Exception);
    EXPECT_THROW(window_->setZoom(std::nan("")), Exception);
    EXPECT_EQ(window_->scale(), 0.5) << "a refused zoom changes nothing";
}

TEST_F(ZoomedWindowTest, FitToWindowKeepsTheAspectAndCentresAlongTheLongerAxis)
{
    window_->setContentSize(wxSize(400, 100));
    events_.clear();
    window_->setFitToWindow(true);
    const wxSize client = window_->GetClientSize();
    // The smaller ratio wins so that both axes fit. With a client area of 200 by 150 it is
    // min(0.5, 1.5) = 0.5; the content becomes 200 by 50 and its offset (0, 50).
    const double scale = std::min(client.x / 400.0, client.y / 100.0);
    EXPECT_DOUBLE_EQ(window_->scale(), scale);
    EXPECT_DOUBLE_EQ(window_->current().x, (client.x - scale * 400) / 2);
    EXPECT_DOUBLE_EQ(window_->current().y, (client.y - scale * 100) / 2);
    ASSERT_GE(events_.size(), 2u);
    EXPECT_EQ(events_.back(), "fit") << "view first, then fit";
    EXPECT_EQ(events_[events_.size() - 2], "view");
    events_.clear();
    window_->setFitToWindow(true);
    EXPECT_TRUE(events_.empty()) << "no change, no signals";

    // An explicit zoom ends the fit mode, otherwise the fitted scale would hide it.
    window_->setZoom(2);
    EXPECT_FALSE(window_->fitToWindow());
    EXPECT_EQ(window_->scale(), 2);
}

TEST_F(ZoomedWindowTest, FittingNothingDividesByNothing)
{
    // No content size is set yet. An empty content, a content without width and a window without
    // area each have to fall back to scale 1.
    window_->setFitToWindow(true);
    EXPECT_EQ(window_->scale(), 1.0);
    window_->setContentSize(wxSize(0, 300));
    EXPECT_EQ(window_->scale(), 1.0);
    window_->SetSize(0, 0, 0, 0);
    window_->setContentSize(wxSize(10, 10));
    EXPECT_EQ(window_->scale(), 1.0);
}

TEST_F(ZoomedWindowTest, ResizingRecentresAndReportsTheView)
{
    window_->setContentSize(wxSize(100, 50));
    events_.clear();
    window_->SetSize(0, 0, 300, 250);
    EXPECT_FALSE(events_.empty());
    EXPECT_EQ(window_->contentToWindow(wxRect(0, 0, 100, 50)).GetTopLeft(),
              wxPoint((window_->GetClientSize().x - 100) / 2, (window_->GetClientSize().y - 50) / 2));
}

TEST_F(ZoomedWindowTest, ATargetWindowTakesTheClientSize)
{
    auto* target = new wxWindow(window_, wxID_ANY);
    window_->setTarget(target);
    window_->SetSize(0, 0, 220, 160);
    EXPECT_EQ(target->GetSize(), window_->GetClientSize());
    window_->setContentSize(wxSize(1000, 1000));
    EXPECT_EQ(target->GetVirtualSize(), wxSize(1000, 1000));
}

TEST_F(ZoomedWindowTest, ZoomStateIsStoredAndFittingStillWins)
{
    window_->setContentSize(wxSize(400, 100));
    events_.clear();
    window_->setZoomState(3.0, 12.5, -4.0);
    EXPECT_EQ(window_->requested().scale, 3.0);
    EXPECT_EQ(window_->current(), window_->requested()) << "not fitting: the view is the one asked for";
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), "view");

    window_->setFitToWindow(true);
    events_.clear();
    // While fitting, the request is only stored; the view signal still comes although the fitted
    // transform stays in force.
    window_->setZoomState(0.25, 1.0, 2.0);
    EXPECT_EQ(window_->requested().scale, 0.25) << "kept for when fitting ends";
    EXPECT_EQ(window_->current(), window_->fittedTransform()) << "the view is the fitted one";
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), "view");

    events_.clear();
    // Announces the view even though nothing changed, exactly once and without a fit signal.
    window_->notifyZoomChanged();
    EXPECT_EQ(events_, (std::vector<std::string>{"view"}));
}
