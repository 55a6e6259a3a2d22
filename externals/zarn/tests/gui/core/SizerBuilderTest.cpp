/*
 * Checks how SizerBuilder turns a chain of add() calls into wxWidgets sizers. A spec collects
 * entries, and build() creates the sizer, places the entries in order and fills the optional
 * out-pointers; its argument is the gap for boxes that asked for -1. The built sizer belongs to
 * nobody until a panel takes it, so a test either hands it to SetSizer() or deletes it. Box, wrap
 * and flexible grid specs are covered, along with null windows, null sizers and repeated builds.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Sizers.h"

#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using Space = SizerBuilder::Space;

using AssertCounter = zarn::test::WxAssertCounter;

class SizerBuilderTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "builder");
        panel_ = new wxPanel(frame_);
        a_ = new wxStaticText(panel_, wxID_ANY, "a");
        b_ = new wxStaticText(panel_, wxID_ANY, "b");
        c_ = new wxStaticText(panel_, wxID_ANY, "c");
    }
    void TearDown() override
    {
        // SetSizer() deletes the sizer it replaces, so the layout goes while its windows still
        // exist.
        panel_->SetSizer(nullptr);
        frame_->Destroy();
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    wxStaticText* a_ = nullptr;
    wxStaticText* b_ = nullptr;
    wxStaticText* c_ = nullptr;
    // Stays null throughout: it stands for an optional window that was not created.
    wxStaticText* missing_ = nullptr;
};

TEST_F(SizerBuilderTest, EntriesGoInDeclarationOrderWithTheColumnFlagRule)
{
    const int centredLeft = wxALIGN_CENTRE_VERTICAL | wxLEFT;
    wxSizerItem* rowItem = nullptr;
    wxSizerItem* stretch = nullptr;
    // A Space holds a size and a proportion: Space{10, 0} is a rigid 10 pixel space, Space{0, 1}
    // takes up a share of the spare room. The trailing pointers receive the items that build()
    // makes.
    wxSizer* column = SizerBuilder::vertical()
                          .add(&a_, 0, centredLeft)
                          .add(SizerBuilder::horizontal().add(&b_, 0, centredLeft).add(Space{10, 0}), 1, wxEXPAND,
                               0, &rowItem)
                          .add(Space{0, 1}, wxALIGN_CENTRE_VERTICAL | wxEXPAND, 0, &stretch)
                          .build(5);
    panel_->SetSizer(column);

    std::vector<wxSizerItem*> items;
    // Gaps sit in the child list as items of their own, so they are filtered out before counting.
    // The cast holds because a vertical spec builds a BoxSizer.
    for (wxSizerItem* item : column->GetChildren())
        if (!static_cast<BoxSizer*>(column)->isGap(item))
            items.push_back(item);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->GetWindow(), a_);
    EXPECT_EQ(items[0]->GetFlag(), wxLEFT) << "a column drops vertical centring";
    EXPECT_EQ(items[1], rowItem);
    EXPECT_EQ(items[1]->GetProportion(), 1);
    EXPECT_EQ(items[2], stretch);
    // The flag rule applies to spaces too: wxALIGN_CENTRE_VERTICAL | wxEXPAND comes out as
    // wxEXPAND alone.
    EXPECT_EQ(stretch->GetFlag(), wxEXPAND);
    EXPECT_EQ(stretch->GetProportion(), 1);
    EXPECT_EQ(stretch->GetSpacer(), wxSize(0, 0));

    wxSizer* row = rowItem->GetSizer();
    ASSERT_NE(row, nullptr);
    wxSizerItem* label = row->GetItem(b_);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetFlag(), centredLeft) << "a row keeps it";
    wxSizerItem* last = row->GetChildren().back();
    EXPECT_TRUE(last->IsSpacer());
    EXPECT_EQ(last->GetSpacer(), wxSize(10, 10)) << "a square space";
}

TEST_F(SizerBuilderTest, AMissingWindowLeavesNoGapAndANullItemOut)
{
    // A non-null marker that is not dereferenced. Finding null afterwards proves that the builder
    // wrote to it.
    wxSizerItem* out = reinterpret_cast<wxSizerItem*>(1);
    wxSizer* row =
        SizerBuilder::horizontal(0).add(&a_).add(&missing_, 0, 0, 0, &out).add(&c_).build(5);
    panel_->SetSizer(row);
    EXPECT_EQ(out, nullptr);
    // With a gap of 0 no gap items are inserted, so the count is exactly the two windows that
    // exist.
    ASSERT_EQ(row->GetItemCount(), 2u);
    EXPECT_EQ(row->GetItem(size_t(0))->GetWindow(), a_);
    EXPECT_EQ(row->GetItem(size_t(1))->GetWindow(), c_);
}

TEST_F(SizerBuilderTest, GapsResolveAgainstTheBuildsDefault)
{
    BoxSizer* outer = nullptr;
    BoxSizer* inner = nullptr;
    BoxSizer* fixed = nullptr;
    SizerBuilder::BoxSpec column = SizerBuilder::vertical(8, &outer);
    SizerBuilder::BoxSpec row = SizerBuilder::horizontal(-1, &inner);
    SizerBuilder::BoxSpec eight = SizerBuilder::horizontal(8, &fixed);
    // The default of 3 reaches the inner row, which asked for -1. Both boxes that named 8 keep it,
    // so inner ends at 3 although its parent uses 8.
    panel_->SetSizer(column.add(row.add(&a_)).add(eight.add(&b_)).build(3));
    EXPECT_EQ(outer->gap(), 8);
    EXPECT_EQ(inner->gap(), 3) << "the outermost default, not the parent's gap";
    EXPECT_EQ(fixed->gap(), 8);
    EXPECT_EQ(row.gap(), 3) << "written back";
}

TEST_F(SizerBuilderTest, AHeadIsMadeOnceAndEntriesAreAppendedAgain)
{
    SizerBuilder::BoxSpec row = SizerBuilder::horizontal(0);
    wxSizer* first = row.add(&a_).build(5);
    // The spec remembers its sizer. This second build returns the same one and appends b_ alone;
    // placing a_ again would give three items.
    wxSizer* second = row.add(&b_).build(5);
    panel_->SetSizer(first);
    EXPECT_EQ(first, second);
    ASSERT_EQ(first->GetItemCount(), 2u);
    EXPECT_EQ(first->GetItem(size_t(1))->GetWindow(), b_);

    // A nested box already placed is not placed twice.
    SizerBuilder::BoxSpec nested = SizerBuilder::vertical(0);
    SizerBuilder::BoxSpec outer = SizerBuilder::horizontal(0);
    auto* panel2 = new wxPanel(frame_);
    auto* d = new wxStaticText(panel2, wxID_ANY, "d");
    // panel2 takes this sizer, so it is released with the frame and needs no clean-up of its own.
    panel2->SetSizer(outer.add(nested.add(d)).build(5));
    AssertCounter asserts;
    // Nested already has a sizer inside outer. Adding it again raises one assertion and leaves
    // both boxes with their single item.
    outer.add(nested).build(5);
    EXPECT_EQ(AssertCounter::count(), 1);
    EXPECT_EQ(outer.sizer()->GetItemCount(), 1u);
    EXPECT_EQ(nested.sizer()->GetItemCount(), 1u);
}

TEST_F(SizerBuilderTest, WrapGridAndItemForms)
{
    wxWrapSizer* wrap = nullptr;
    SizerBuilder::WrapSpec spec(5, &wrap);
    // The spec names its own gap of 5, so the 9 given to build() is not used.
    spec.add(&a_).add(&b_).add(&c_).build(9);
    ASSERT_NE(wrap, nullptr);
    ASSERT_EQ(wrap->GetItemCount(), 5u);
    // Three windows with a spacer between neighbours make five items: a, gap, b, gap, c.
    const bool spacer[] = {false, true, false, true, false};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(wrap->GetItem(i)->IsSpacer(), spacer[i]) << i;
    EXPECT_EQ(wrap->GetItem(size_t(1))->GetSpacer(), wxSize(0, 5)) << "along the wrap orientation";
    // No panel took this sizer, so the test deletes it. That also releases the three windows,
    // which may sit in just one sizer at a time.
    delete wrap;

    // The last two arguments ask for column 1 to grow and, with -1, for no row to grow.
    FlexGridSpec grid(0, 2, -1, -1, nullptr, 1, -1);
    wxSizer* built = grid.add(&a_, 0, wxALIGN_CENTRE_VERTICAL).add(&b_).build(4);
    // Box specs write the resolved gap back; a grid spec leaves its field at -1 while the sizer it
    // creates gets the 4.
    EXPECT_EQ(grid.verticalGap, -1) << "a grid keeps its -1";
    EXPECT_EQ(grid.created->GetVGap(), 4);
    EXPECT_EQ(built->GetItem(size_t(0))->GetFlag(), wxALIGN_CENTRE_VERTICAL);
    EXPECT_FALSE(grid.created->IsColGrowable(1)) << "only when asked";
    // Growing is a separate step after build(), because it acts on the sizer that build() created.
    grid.applyGrowable();
    EXPECT_TRUE(grid.created->IsColGrowable(1));
    EXPECT_FALSE(grid.created->IsRowGrowable(0));
    delete built;

    FlexGridSpec none;
    // Nothing has been built, so there is no sizer to change; the call must pass over that
    // quietly.
    none.applyGrowable();
    EXPECT_EQ(none.created, nullptr);

    SizerBuilder::BoxSpec page = SizerBuilder::vertical();
    // Wraps the built sizer in a loose item: default gap 5, proportion 1, border 7. The caller
    // must place the item, or nobody frees it.
    wxSizerItem* item = page.add(&a_).buildItem(5, 1, wxEXPAND | wxALL, 7);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSizer(), page.sizer());
    EXPECT_EQ(item->GetProportion(), 1);
    EXPECT_EQ(item->GetBorder(), 7);
    EXPECT_EQ(panel_->GetSizer(), nullptr) << "added nowhere yet";
    // The panel gets a new vertical sizer holding this very item, so ownership passes to the
    // panel.
    makeVerticalSizer(panel_, item);
    EXPECT_EQ(panel_->GetSizer()->GetItem(size_t(0)), item);
}

TEST_F(SizerBuilderTest, ANullSizerEntryIsReportedAndSkipped)
{
    wxSizer* nothing = nullptr;
    wxSizerItem* out = reinterpret_cast<wxSizerItem*>(1);
    // The counter has to be in place before build(), which is where the null entry is reported.
    AssertCounter asserts;
    // The null sizer sits in the middle on purpose: b_ after it shows that the build carries on
    // past the bad entry.
    wxSizer* column = SizerBuilder::vertical().add(&a_).addSizer(&nothing, 0, 0, 0, &out).add(&b_).build(5);
    panel_->SetSizer(column);
    EXPECT_EQ(AssertCounter::count(), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(column->GetItem(a_), nullptr);
    EXPECT_NE(column->GetItem(b_), nullptr);
}

} // namespace
