// The spaced box sizer: gaps put in place at each layout pass, following the
// visibility of the item before them.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/testing/WxTestApp.h"

namespace gw = zarn::gui::wx;

namespace {

using Layout = std::vector<std::string>;

// The frame owns the windows the tests make, and most sizers here are locals that are never set on
// a window. A sizer that goes out of scope frees its items but leaves the windows to the frame.
class BoxSizerTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "spaced sizers"); }
    void TearDown() override { frame_->Destroy(); }

    // The minimum size of 10 by 10 lets the expected totals be worked out by hand from the item
    // count and the gap.
    wxWindow* window(const char* name)
    {
        auto* w = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, name);
        w->SetMinSize(wxSize(10, 10));
        return w;
    }
    // Names of the caller's windows, "gap WxH" for gaps (with " hidden"), as
    // the sizer holds them after a layout pass.
    static Layout laidOut(gw::BoxSizer& sizer)
    {
        // Gaps are placed by CalcMin, not by Add or Detach, so without this call the list would
        // show the state of the previous pass.
        sizer.CalcMin();
        Layout out;
        for (const wxSizerItem* item : sizer.GetChildren()) {
            if (!sizer.isGap(item)) {
                // An item that is neither a gap nor a window, such as a nested sizer, is listed as
                // "other".
                out.push_back(item->GetWindow() != nullptr ? item->GetWindow()->GetName().ToStdString() : "other");
                continue;
            }
            const wxSize min = item->GetMinSize();
            out.push_back("gap " + std::to_string(min.x) + "x" + std::to_string(min.y) +
                          (item->IsShown() ? "" : " hidden"));
        }
        return out;
    }

    wxFrame* frame_ = nullptr;
};

} // namespace

TEST_F(BoxSizerTest, GapsStandBetweenItemsAlongTheOrientation)
{
    for (int orientation : {wxHORIZONTAL, wxVERTICAL}) {
        gw::BoxSizer sizer(orientation, 8);
        EXPECT_EQ(laidOut(sizer), Layout{});
        sizer.Add(window("A"));
        EXPECT_EQ(laidOut(sizer), Layout{"A"});
        sizer.Add(window("B"));
        sizer.Add(window("C"));
        const std::string gap = orientation == wxHORIZONTAL ? "gap 8x0" : "gap 0x8";
        EXPECT_EQ(laidOut(sizer), (Layout{"A", gap, "B", gap, "C"}));
        // Three items of 10 and two gaps of 8 make 46 along the orientation. Across it a gap
        // measures 0, so the 10 of the windows stands.
        EXPECT_EQ(sizer.CalcMin(), orientation == wxHORIZONTAL ? wxSize(46, 10) : wxSize(10, 46));
        // Passing true destroys the windows too, so the second orientation starts with new ones.
        // The empty list after it shows that the gaps went with them.
        sizer.Clear(true);
        EXPECT_EQ(laidOut(sizer), Layout{});
    }
}

TEST_F(BoxSizerTest, AGapFollowsTheVisibilityOfTheItemBeforeIt)
{
    gw::BoxSizer sizer(wxHORIZONTAL, 8);
    wxWindow* b = window("B");
    wxWindow* c = window("C");
    sizer.Add(window("A"));
    sizer.Add(b);
    sizer.Add(c);
    b->Hide();
    // With B hidden, its own gap hides as well, so A and C stay one gap apart instead of two.
    EXPECT_EQ(laidOut(sizer), (Layout{"A", "gap 8x0", "B", "gap 8x0 hidden", "C"}));
    b->Show();
    c->Hide();
    EXPECT_EQ(laidOut(sizer), (Layout{"A", "gap 8x0", "B", "gap 8x0", "C"}));
    // The gap looks only at the item before it: B is shown, so its 8 pixels still count although C
    // behind it is hidden.
    EXPECT_EQ(sizer.CalcMin(), wxSize(10 + 8 + 10 + 8, 10));

    // Space reserved although hidden keeps its gap.
    gw::BoxSizer reserved(wxHORIZONTAL, 8);
    wxWindow* x = window("X");
    // A sizer item with this flag counts as shown even when its window is hidden, which is what
    // the gap goes by.
    reserved.Add(x, 0, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    reserved.Add(window("Y"));
    x->Hide();
    EXPECT_EQ(laidOut(reserved), (Layout{"X", "gap 8x0", "Y"}));
}

TEST_F(BoxSizerTest, ANestedSizerWithEverythingHiddenCountsAsHidden)
{
    gw::BoxSizer sizer(wxVERTICAL, 4);
    auto* nested = new gw::BoxSizer(wxHORIZONTAL, 8);
    wxWindow* p = window("P");
    wxWindow* q = window("Q");
    nested->Add(p);
    nested->Add(q);
    sizer.Add(nested);
    sizer.Add(window("Z"));
    EXPECT_EQ(laidOut(sizer), (Layout{"other", "gap 0x4", "Z"}));
    // The nested sizer's own gap was shown; it must not keep the nested
    // sizer counting as shown.
    p->Hide();
    q->Hide();
    EXPECT_EQ(laidOut(sizer), (Layout{"other", "gap 0x4 hidden", "Z"}));
    EXPECT_EQ(laidOut(*nested), (Layout{"P", "gap 8x0 hidden", "Q"}));
    // One visible item is enough for the nested sizer to count as shown, though P and the gap
    // after it stay hidden.
    q->Show();
    EXPECT_EQ(laidOut(sizer), (Layout{"other", "gap 0x4", "Z"}));
}

TEST_F(BoxSizerTest, InsertedAndDetachedItemsAreRespacedAtTheNextLayout)
{
    gw::BoxSizer sizer(wxHORIZONTAL, 8);
    wxWindow* a = window("A");
    sizer.Add(a);
    sizer.Add(window("B"));
    EXPECT_EQ(laidOut(sizer), (Layout{"A", "gap 8x0", "B"}));
    sizer.Prepend(window("X"));
    EXPECT_EQ(laidOut(sizer), (Layout{"X", "gap 8x0", "A", "gap 8x0", "B"}));

    // The caller's item at index 2 (A).
    EXPECT_TRUE(sizer.Detach(2));
    // Gaps take up indexes too: in X, gap, A, gap, B the index 2 is A. Detaching leaves the window
    // alive, so it can be added again below.
    EXPECT_EQ(sizer.GetItem(a), nullptr);
    EXPECT_EQ(laidOut(sizer), (Layout{"X", "gap 8x0", "B"}));
    sizer.Add(a);
    EXPECT_EQ(laidOut(sizer), (Layout{"X", "gap 8x0", "B", "gap 8x0", "A"}));

    // A gap detached by index is deleted and forgotten, and comes back.
    EXPECT_TRUE(sizer.Detach(1));
    // The gaps are counted here without laidOut, whose layout pass would put the detached one back
    // first.
    int gaps = 0;
    for (const wxSizerItem* item : sizer.GetChildren())
        gaps += sizer.isGap(item) ? 1 : 0;
    // Five items, X, gap, B, gap and A, less the gap taken out at index 1.
    EXPECT_EQ(sizer.GetItemCount(), 4u);
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(laidOut(sizer), (Layout{"X", "gap 8x0", "B", "gap 8x0", "A"}));

    // The last item detached leaves no gap trailing behind.
    EXPECT_TRUE(sizer.Detach(a));
    EXPECT_EQ(laidOut(sizer), (Layout{"X", "gap 8x0", "B"}));
    EXPECT_TRUE(sizer.Remove(2)); // B: a spacer-free window item is detached, not deleted
    EXPECT_EQ(laidOut(sizer), (Layout{"X"}));
    a->Destroy();
}

TEST_F(BoxSizerTest, ChangingTheOrientationSwapsTheGapsAtTheNextLayout)
{
    gw::BoxSizer sizer(wxHORIZONTAL, 6);
    sizer.Add(window("A"));
    sizer.Add(window("B"));
    EXPECT_EQ(laidOut(sizer), (Layout{"A", "gap 6x0", "B"}));
    sizer.SetOrientation(wxVERTICAL);
    EXPECT_EQ(laidOut(sizer), (Layout{"A", "gap 0x6", "B"}));
    // The height is 10 + 6 + 10, and the width is that of one window.
    EXPECT_EQ(sizer.CalcMin(), wxSize(10, 26));
}

TEST_F(BoxSizerTest, LaysOutWindowsWithTheGapBetweenThem)
{
    auto* panel = new wxPanel(frame_);
    auto* sizer = new gw::BoxSizer(wxHORIZONTAL, 7);
    auto* a = new wxPanel(panel);
    auto* b = new wxPanel(panel);
    a->SetMinSize(wxSize(20, 10));
    b->SetMinSize(wxSize(30, 10));
    sizer->Add(a);
    sizer->Add(b);
    // The panel owns the sizer from here on, hence the new above.
    panel->SetSizer(sizer);
    panel->SetSize(200, 50);
    panel->Layout();
    EXPECT_EQ(a->GetRect(), wxRect(0, 0, 20, 10));
    // A ends at 20 and the gap adds 7, so B starts at 27. Both keep their minimum size in the
    // larger panel because they were added without proportion or expand flag.
    EXPECT_EQ(b->GetRect(), wxRect(27, 0, 30, 10));
}
