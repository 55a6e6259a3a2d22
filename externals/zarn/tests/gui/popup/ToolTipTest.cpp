#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

class ToolTipTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "tips", test::kInputArea, wxSize(300, 200));
        text_ = new wxTextCtrl(frame_, wxID_ANY);
        first_ = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxSize(100, 40));
        second_ = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxSize(100, 40));
        first_->SetToolTip("Line one\nLine two & more");
        second_->SetToolTip("<p>Already <b>markup</b></p>");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(text_);
        sizer->Add(first_);
        sizer->Add(second_);
        frame_->SetSizer(sizer);
        ASSERT_TRUE(test::activate(*frame_));
        ASSERT_TRUE(test::focus(*text_));
    }
    void TearDown() override { frame_->Destroy(); }

    // The keyboard focus belongs to this test while it runs.
    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    wxTextCtrl* text_ = nullptr;
    wxPanel* first_ = nullptr;
    wxPanel* second_ = nullptr;
};

TEST_F(ToolTipTest, ShowsThePanelsTextBelowItWithoutTakingTheFocus)
{
    gw::ToolTip tip;
    tip.showFor(first_, gw::tooltipplace::kBelow);
    ASSERT_NE(tip.window(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return tip.window()->IsShownOnScreen(); }));
    test::drainEvents();
    EXPECT_TRUE(tip.isShown());
    EXPECT_TRUE(tip.window()->IsShown());
    EXPECT_EQ(tip.window()->GetParent(), first_);
    EXPECT_EQ(tip.page(), u"<p>Line one<br/>Line two &amp; more</p>");
    EXPECT_GT(tip.window()->GetScreenPosition().y, first_->GetScreenRect().GetBottom());
    EXPECT_NE(wxWindow::FindFocus(), tip.window());
    EXPECT_EQ(wxWindow::FindFocus(), text_) << "the field keeps the focus";
}

TEST_F(ToolTipTest, MovesToTheNextPanelAndGoesWithIt)
{
    gw::ToolTip tip;
    tip.showFor(first_, gw::tooltipplace::kBelow);
    tip.showFor(second_, gw::tooltipplace::kAbove);
    ASSERT_NE(tip.window(), nullptr);
    EXPECT_EQ(tip.window()->GetParent(), second_);
    EXPECT_EQ(tip.page(), u"<p>Already <b>markup</b></p>");
    second_->Destroy();
    EXPECT_EQ(tip.window(), nullptr);
    EXPECT_FALSE(tip.isShown());
}

TEST_F(ToolTipTest, AShowTimeOfZeroShowsNoTip)
{
    gw::ToolTipService& service = gw::ToolTipService::instance();
    gw::ToolTip tip;
    tip.showFor(first_, gw::tooltipplace::kBelow);
    ASSERT_TRUE(tip.isShown());
    service.setShowTime(0.0);
    tip.showFor(second_, gw::tooltipplace::kBelow);
    const bool shownWhileOff = tip.isShown();
    service.setShowTime(gw::ToolTipService::kDefaultShowTime);
    EXPECT_FALSE(shownWhileOff);
    if (tip.window() != nullptr) {
        EXPECT_FALSE(tip.window()->IsShown());
    }
    tip.showFor(second_, gw::tooltipplace::kBelow);
    EXPECT_TRUE(tip.isShown());
}

} // namespace
} // namespace zarn
