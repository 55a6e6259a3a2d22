// The rubber band over a shown host: its rectangle either way round, cut to
// the host, a single hint, and clicks that draw nothing.
#include <screens/view/RubberBandSelect.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <vector>

using namespace screens::view;

namespace {

TEST(RubberBandRect, EitherDirectionGivesTheSameBandCutToTheHost)
{
    // The corners are screen points and the answer is relative to the host at (100, 50). Both end
    // pixels count: 110 to 140 gives x 10 and width 31.
    const wxRect host(100, 50, 200, 100);
    EXPECT_EQ(RubberBandSelect::bandRect({110, 60}, {140, 90}, host), wxRect(10, 10, 31, 31));
    EXPECT_EQ(RubberBandSelect::bandRect({140, 90}, {110, 60}, host), wxRect(10, 10, 31, 31));
    // Relative to the host this band runs over x 180 to 300 and y -40 to 90; cut to 200 x 100 it
    // keeps 20 columns and rows 0 to 90, so 91 of them.
    EXPECT_EQ(RubberBandSelect::bandRect({280, 140}, {400, 10}, host), wxRect(180, 0, 20, 91));
}

class RubberBandSelectTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("band"), wxPoint(40, 40), wxSize(320, 240));
        host = new wxPanel(frame);
        frame->Show();
        band.setHost(host);
        // The handlers record what the band emits, so the tests can check both the values and how
        // often each signal came.
        band.rectChanged.connect([this](const wxRect& r) { rects.push_back(r); });
        band.clickedAt.connect([this](const wxPoint&) { ++clicks; });
        band.finished.connect([this] { ++finishes; });
    }
    void TearDown() override
    {
        // wxWidgets puts off deleting a destroyed frame until idle time; the idle pass deletes it,
        // with its panel, before the next test.
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame = nullptr;
    wxPanel* host = nullptr;
    RubberBandSelect band;
    std::vector<wxRect> rects;
    int clicks = 0;
    int finishes = 0;
};

TEST_F(RubberBandSelectTest, DragShowsOneHintAndReportsHostRectangles)
{
    // Drag points are given on the screen, so they are built from the host's position, which the
    // window manager may choose.
    const wxPoint origin = host->GetScreenPosition();
    EXPECT_TRUE(band.startsImmediately(origin));
    band.dragStarted(origin + wxPoint(50, 40));
    ASSERT_NE(band.hint(), nullptr);
    // Starting a drag makes the hint but leaves it hidden; the first move shows it.
    EXPECT_FALSE(band.hint()->IsShown());
    RubberHintFrame* first = band.hint();
    // A second start replaces the hint.
    band.dragStarted(origin + wxPoint(50, 40));
    EXPECT_NE(band.hint(), first);
    band.dragMoved(origin + wxPoint(20, 10));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects.back(), wxRect(20, 10, 31, 31));
    EXPECT_TRUE(band.hint()->IsShown());
    EXPECT_EQ(band.hint()->GetName(), wxS("RubberHintFrame"));
    band.dragMoved(origin + wxPoint(5000, 5000));
    // GetRight is the last column inside the rectangle, hence the host's width less one.
    EXPECT_EQ(rects.back().GetRight(), host->GetSize().x - 1);
    EXPECT_TRUE(zarn::test::saveControlPng(*band.hint(), wxS("RubberBandSelect")));
    // The drop emits finished once, and the dragFinished that follows takes the hint away without
    // emitting it again.
    EXPECT_TRUE(band.drop(false, origin));
    EXPECT_EQ(finishes, 1);
    band.dragFinished(false, origin);
    EXPECT_EQ(band.hint(), nullptr);
    // A drop after the end is not handled.
    EXPECT_FALSE(band.drop(false, origin));
    EXPECT_EQ(finishes, 1);
}

TEST_F(RubberBandSelectTest, ClickDrawsNothing)
{
    band.clicked(host->GetScreenPosition());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(rects.empty());
    EXPECT_EQ(band.hint(), nullptr);
}

} // namespace
