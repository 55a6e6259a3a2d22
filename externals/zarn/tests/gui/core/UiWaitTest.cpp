// The window tests' pointer: a move returns once the window under the point
// has heard the pointer there, so that the press or check that follows finds
// the toolkit where the server is.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

class UiWaitTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        const wxSize size(300, 200);
        frame_ = new wxFrame(nullptr, wxID_ANY, "pointer", zarn::test::inputAreaFor(size), size);
        panel_ = new wxPanel(frame_);
        panel_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            ++motions_;
            event.Skip();
        });
        ASSERT_TRUE(zarn::test::activate(*frame_));
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
    }
    wxPoint inPanel(const wxPoint& at) const { return panel_->ClientToScreen(at); }

    zarn::test::UiInputLock lock_;
    wxUIActionSimulator sim_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    int motions_ = 0;
};

TEST_F(UiWaitTest, AMoveReturnsOnceTheWindowUnderThePointHasHeardIt)
{
    struct Case {
        const char* what;
        // Where the pointer is before the move, and where it goes.
        wxPoint from;
        wxPoint to;
    };
    const Case cases[] = {
        {"a jump onto the window", wxPoint(20, 20), wxPoint(150, 100)},
        {"a move to where the pointer already is", wxPoint(150, 100), wxPoint(150, 100)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(zarn::test::movePointer(sim_, inPanel(c.from))) << c.what;
        zarn::test::drainEvents();
        motions_ = 0;
        ASSERT_TRUE(zarn::test::movePointer(sim_, inPanel(c.to))) << c.what;
        EXPECT_GT(motions_, 0) << c.what << ": the window heard the pointer before the move returned";
        EXPECT_EQ(wxGetMousePosition(), inPanel(c.to)) << c.what;
    }
}


TEST_F(UiWaitTest, AWindowPlacedForInputIsWholeOnTheScreen)
{
    const wxSize screen = wxGetDisplaySize();
    for (const wxSize size : {wxSize(200, 100), wxSize(1100, 700), wxSize(screen.x - 40, screen.y - 40)}) {
        const wxRect placed(zarn::test::inputAreaFor(size), size);
        EXPECT_TRUE(wxRect(wxPoint(0, 0), screen).Contains(placed)) << size.x << "x" << size.y;
        EXPECT_FALSE(placed.Contains(zarn::test::parkingPoint())) << "the parked pointer stays off it";
    }
}

} // namespace
