// The layout chains of the graphics, font, channel-editor and screen-library
// windows: each window's chain shape built by the widget layer's builder,
// with the centring rule its container applies.
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Sizers.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace gw = zarn::gui::wx;
using Space = gw::SizerBuilder::Space;

// wxEXPAND with vertical centring, right-aligned with it, all borders and expand.
constexpr int kCentredExpand = 0x2800;
// Shares the 0x800 bit of kCentredExpand, the one a vertical builder takes out, but has no 0x2000.
constexpr int kCentredRight = 0xA00;
// Has no 0x800 bit, so a vertical container has nothing to clear and the value must come through
// unchanged.
constexpr int kAllBordersExpand = 0x20F0;

// Gives each test a panel with six labels to lay out. The sizers are built around real windows
// because the items are later compared with them by address.
class LayoutChainsTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "chains");
        panel_ = new wxPanel(frame_);
        for (auto*& label : labels_)
            label = new wxStaticText(panel_, wxID_ANY, "x");
    }
    void TearDown() override
    {
        // Setting no sizer deletes the one a test installed, while the labels it refers to still
        // exist.
        panel_->SetSizer(nullptr);
        // A top-level window is destroyed through the toolkit, not with delete. The panel and the
        // labels are its descendants and go with it.
        frame_->Destroy();
    }

    // The items of a sizer that are not the gaps of a box sizer.
    static std::vector<wxSizerItem*> items(wxSizer* sizer)
    {
        std::vector<wxSizerItem*> out;
        // A flex grid fails this cast and leaves box null, so its items are returned unfiltered.
        // Only the box sizer can tell its gap items from spacers a test added itself.
        auto* box = dynamic_cast<gw::BoxSizer*>(sizer);
        for (wxSizerItem* item : sizer->GetChildren())
            if (box == nullptr || !box->isGap(item))
                out.push_back(item);
        return out;
    }

    // A row told to expand and centre vertically is told twice; the toolkit's
    // consistency check says so, which the chains under test do on purpose.
    zarn::test::WxAssertCounter asserts_;
    // Plain pointers, because the toolkit owns the windows through the parent chain.
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxStaticText* labels_[6] = {};
    // Stays null in every test. Its address is passed to a builder to represent a window that was
    // not created.
    wxStaticText* missing_ = nullptr;
};

// Which owners clear vertical centring: the columns (vertical builders) do,
// the rows and flex grids keep it.
TEST_F(LayoutChainsTest, EachOwnersChainKeepsOrClearsCentringAsItsContainerDoes)
{
    // The owner serves only to label a failure. The container value picks the builder, which works
    // because wxVERTICAL and wxHORIZONTAL are both non-zero.
    struct Case {
        const char* owner;
        int container;  // 0 flex grid, wxVERTICAL or wxHORIZONTAL builder
        int expectedFlag;
    };
    const Case cases[] = {
        {"GraphicSelectorEditor", 0, kCentredExpand},
        {"GraphicBitmapPanel", 0, kCentredExpand},
        {"GaugeFontDialog first and second chains", wxVERTICAL, wxEXPAND},
        {"GaugeFontDialog inner chains", wxHORIZONTAL, kCentredExpand},
        {"ChannelEditorPageLinear", wxVERTICAL, wxEXPAND},
        {"ScreenLibraryPanel", wxHORIZONTAL, kCentredExpand},
        {"ScreensTab and ScreenListPopup", wxVERTICAL, wxEXPAND},
    };
    for (const Case& c : cases) {
        // Receives the item the builder makes for the label, so the flag can be read without
        // searching the sizer.
        wxSizerItem* out = nullptr;
        wxSizer* sizer = nullptr;
        if (c.container == 0) {
            gw::FlexGridSpec grid(0, 2, -1, -1);
            sizer = grid.add(&labels_[0], 1, kCentredExpand, 0, &out).build(5);
        } else {
            gw::SizerBuilder::BoxSpec box(c.container);
            sizer = box.add(&labels_[0], 1, kCentredExpand, 0, &out).build(5);
        }
        ASSERT_NE(out, nullptr) << c.owner;
        EXPECT_EQ(out->GetFlag(), c.expectedFlag) << c.owner;
        // This sizer is never given to the panel, so the test has to delete it. That also detaches
        // the label, which the next case adds to a new sizer. The item in out dies here too, hence
        // the flag is checked first.
        delete sizer;
    }
}

TEST_F(LayoutChainsTest, TheBitmapPanelsGridAlternatesLabelsAndStretchingFields)
{
    wxFlexGridSizer* made = nullptr;
    // Asks for two columns, default gaps, a pointer to the finished sizer and column 1 as the
    // growing one.
    gw::FlexGridSpec grid(0, 2, -1, -1, &made, 1, -1);
    wxSizer* sizer = grid.add(&labels_[0], 0, kCentredRight)
                         .add(&labels_[1], 1, kCentredExpand)
                         .add(&labels_[2], 0, kCentredRight)
                         .add(gw::SizerBuilder::horizontal().add(&labels_[3]).add(&labels_[4]), 1, kCentredExpand)
                         .build(7);
    // Growing columns are marked by this separate call, made once build has created the sizer.
    grid.applyGrowable();
    // From here the panel owns the sizer, so the test must not delete it.
    panel_->SetSizer(sizer);
    ASSERT_EQ(made, sizer);
    EXPECT_EQ(made->GetVGap(), 7) << "a gap of -1 takes the default spacing";
    EXPECT_EQ(made->GetHGap(), 7);
    EXPECT_TRUE(made->IsColGrowable(1));
    const std::vector<wxSizerItem*> cells = items(made);
    ASSERT_EQ(cells.size(), 4u);
    // Even cells are labels with proportion 0 and right alignment, odd cells are fields with
    // proportion 1 and expansion. Cell 3 follows the same rule although it holds a nested row.
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->GetProportion(), int(i % 2)) << i;
        EXPECT_EQ(cells[i]->GetFlag(), i % 2 ? kCentredExpand : kCentredRight) << i;
    }
    EXPECT_NE(cells[3]->GetSizer(), nullptr) << "further cells through a nested chain";
}

TEST_F(LayoutChainsTest, EmptyCellsAddNothingAndSpacersAreSquare)
{
    // A non-null marker that is never dereferenced. Finding null afterwards proves that the
    // builder wrote to it for the empty cell.
    wxSizerItem* skipped = reinterpret_cast<wxSizerItem*>(1);
    wxSizerItem* spacer = nullptr;
    gw::SizerBuilder::BoxSpec column(wxVERTICAL);
    // The missing window asks for proportion 3 and the centring flags, yet must leave no item. For
    // the spacer, 5 is the side of the square and 1 its proportion, which wins over the 0 passed
    // to add.
    wxSizer* sizer = column.add(&labels_[0], 0, kCentredExpand)
                         .add(&missing_, 3, kCentredExpand, 0, &skipped)
                         .add(Space{5, 1}, 0, 0, &spacer)
                         .add(&labels_[1])
                         .build(0);
    panel_->SetSizer(sizer);
    EXPECT_EQ(skipped, nullptr);
    const std::vector<wxSizerItem*> added = items(sizer);
    // Four calls to add, one of them without a window, leave three items in the order of the
    // calls.
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0]->GetWindow(), labels_[0]);
    EXPECT_EQ(added[0]->GetFlag(), wxEXPAND) << "0x2800 becomes 0x2000 in a clearing chain";
    ASSERT_EQ(added[1], spacer);
    EXPECT_EQ(spacer->GetSpacer(), wxSize(5, 5));
    EXPECT_EQ(spacer->GetProportion(), 1) << "the spacer's own proportion";
    EXPECT_EQ(added[2]->GetWindow(), labels_[1]);
}

TEST_F(LayoutChainsTest, TheLibraryPanelsChainsGoInWithProportionOneAndAllBorders)
{
    // One value is used for the spacer, the border and both gap sizes, so the border check below
    // expects 6.
    const int spacing = 6;
    wxSizerItem* inner = nullptr;
    gw::SizerBuilder::BoxSpec outer(wxVERTICAL);
    gw::SizerBuilder::BoxSpec row(wxHORIZONTAL);
    wxSizer* sizer =
        outer.add(row.add(&labels_[0]).add(&labels_[1]).add(Space{spacing, 0}), 1, kAllBordersExpand, spacing, &inner)
            .build(spacing);
    panel_->SetSizer(sizer);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetProportion(), 1);
    EXPECT_EQ(inner->GetFlag(), kAllBordersExpand);
    EXPECT_EQ(inner->GetBorder(), spacing);
    // Looks inside the nested row. Its gaps are filtered out, which leaves the two labels and the
    // explicit spacer.
    const std::vector<wxSizerItem*> cells = items(inner->GetSizer());
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_TRUE(cells[2]->IsSpacer());
}

} // namespace
