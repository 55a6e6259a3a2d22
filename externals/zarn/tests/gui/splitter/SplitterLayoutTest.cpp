/*
 * Checks how a sash divides a length between two items, first as plain arithmetic on tables, then
 * through a SplitterLayout set as the sizer of a real host panel. A pair of requests, where -1
 * stands for no request, gives the pane lengths; a drag corrects the sash position in place and
 * writes new requests, and the state text carries them in and out. Most layout tests emit the
 * sash's dragged and dragEnded signals by hand, and one moves the real pointer. The layout belongs
 * to the host as its sizer, while sash and panes are the host's child windows and outlive it.
 */
#include "zarn/gui/wx/splitter/SplitterLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/splitter/SplitterLengths.h"
#include "zarn/gui/wx/splitter/SplitterSash.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/value/Variant.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

TEST(SplitterLengthsTest, SavedSizesGiveLengthsWithinTheMinimums)
{
    // With one request that pane keeps its length and the other takes the rest. With two, only
    // their ratio counts: 600 * 100 / (100 + 300) = 150. An odd rest goes to the second pane, so
    // 595 splits into 297 and 298. Minimums come last: a second request of 590 in 600 leaves 10
    // for the first, which is raised to 24 and cuts the second to 576. Two requests of INT_MAX
    // need a sum wider than int to come out as halves.
    const struct {
        int available, firstSize, secondSize, min1, min2;
        SplitterLengths expected;
    } cases[] = {
        {595, -1, -1, 24, 24, {297, 298}},      // fresh: the middle
        {595, 200, -1, 24, 24, {200, 395}},     // the first keeps its length
        {795, 200, -1, 24, 24, {200, 595}},
        {595, -1, 150, 24, 24, {445, 150}},     // the second keeps its length
        {600, 100, 300, 24, 24, {150, 450}},    // both: the proportion
        {600, 0, 0, 24, 24, {24, 576}},         // no sum to divide by
        {600, 5, -1, 80, 24, {80, 520}},        // a larger item minimum
        {600, -1, 590, 24, 24, {24, 576}},
        {600, 590, -1, 24, 100, {500, 100}},
        {30, -1, -1, 24, 24, {24, 24}},         // too small: both overflow
        {600, INT_MAX, INT_MAX, 24, 24, {300, 300}},
        {600, INT_MAX, -1, 24, 24, {576, 24}},
    };
    for (const auto& c : cases) {
        const SplitterLengths got = splitterPaneLengths(c.available, c.firstSize, c.secondSize, c.min1, c.min2);
        EXPECT_EQ(got, c.expected) << c.available << ": " << c.firstSize << "," << c.secondSize << " -> " << got.first
                                   << "," << got.second;
    }
}

TEST(SplitterLengthsTest, FittedLengthsShareTooLittleRoomByTheMinimums)
{
    // When the minimums do not fit either, the room is shared in their ratio: 30 * 40 / (40 + 20)
    // = 20 and 10. A negative room counts as none, and minimums that add up to zero must not
    // become a divisor.
    const struct {
        int available;
        SplitterLengths lengths;
        int min1, min2;
        SplitterLengths expected;
    } cases[] = {
        {600, {200, 400}, 24, 24, {200, 400}},  // they fit: unchanged
        {30, {24, 24}, 24, 24, {15, 15}},       // too small: both shrink
        {30, {40, 20}, 40, 20, {20, 10}},       // in proportion to the minimums
        {0, {24, 24}, 24, 24, {0, 0}},
        {-5, {24, 24}, 0, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const SplitterLengths got = fitSplitterLengths(c.available, c.lengths, c.min1, c.min2);
        EXPECT_EQ(got, c.expected) << c.available << " -> " << got.first << "," << got.second;
    }
}

TEST(SplitterLengthsTest, AKeptPaneKeepsItsLeastLengthAndTheOtherGivesWay)
{
    // The index kept is 0 for the first pane and 1 for the second. In 500 the kept pane holds its
    // 300 and the other gets the remaining 200; in 200 the kept one takes everything and the other
    // drops to 0. The first row shows that minimums play no part while the lengths fit: 200 stays
    // below its 300.
    const struct {
        int available;
        SplitterLengths lengths;
        int min1, min2, kept;
        SplitterLengths expected;
    } cases[] = {
        {600, {200, 400}, 300, 300, 0, {200, 400}}, // they fit: unchanged
        {500, {300, 300}, 300, 300, 0, {300, 200}},
        {500, {300, 300}, 300, 300, 1, {200, 300}},
        {200, {300, 300}, 300, 300, 0, {200, 0}},   // not even the kept one fits
        {200, {300, 300}, 300, 300, 1, {0, 200}},
    };
    for (const auto& c : cases) {
        const SplitterLengths got = fitSplitterLengths(c.available, c.lengths, c.min1, c.min2, c.kept);
        EXPECT_EQ(got, c.expected) << c.available << " kept " << c.kept << " -> " << got.first << "," << got.second;
    }
}

TEST(SplitterLengthsTest, ADraggedSashStopsAtTheMinimumsAndRecordsByMode)
{
    // The sash may stand between min1 and 595 - 24 = 571. Only requests that were set follow the
    // drag, so a fixed pane stays the fixed one: with -1 and 150, position 300 records -1 and 295.
    // If neither was set, both are recorded, which makes the split proportional from then on.
    const struct {
        int position, firstSize, secondSize, min1;
        int expectedPosition, expectedFirst, expectedSecond;
    } cases[] = {
        {200, -1, -1, 24, 200, 200, 395},   // fresh turns proportional
        {-50, -1, -1, 24, 24, 24, 571},     // past the start
        {900, -1, -1, 24, 571, 571, 24},    // past the end
        {10, -1, -1, 60, 60, 60, 535},      // the item's larger minimum
        {300, -1, 150, 24, 300, -1, 295},   // the fixed second follows
        {300, 120, -1, 24, 300, 300, -1},   // the fixed first follows
        {300, 1, 2, 24, 300, 300, 295},     // both follow
    };
    for (const auto& c : cases) {
        // The call changes the position and both requests through references, so it works on
        // copies of the table's values.
        int position = c.position;
        int first = c.firstSize;
        int second = c.secondSize;
        dragSplitterSash(position, 595, c.min1, 24, first, second);
        EXPECT_EQ(position, c.expectedPosition) << c.position;
        EXPECT_EQ(first, c.expectedFirst) << c.position;
        EXPECT_EQ(second, c.expectedSecond) << c.position;
    }
}

// Holds a host panel with two coloured panes and the layout under test, but splits nothing: each
// test chooses the items and the direction itself. The frame stays hidden unless a test needs real
// input.
class SplitterLayoutTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area.
    test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "splitter layout", test::inputAreaFor(wxSize(640, 300)), wxSize(640, 300));
        host_ = new wxPanel(frame_);
        first_ = new wxPanel(host_);
        first_->SetBackgroundColour(wxColour(70, 110, 180));
        second_ = new wxPanel(host_);
        second_->SetBackgroundColour(wxColour(230, 230, 220));
        layout_ = new SplitterLayout(host_);
        // The host owns the layout from here on and deletes it when another sizer is set or the
        // host goes.
        host_->SetSizer(layout_);
        // Stores the first pane's rectangle at the time of each announcement, so both the number
        // of announcements and the state of the layout during them can be checked.
        layout_->stateChanged().connect([this] {
            // Announced after the relayout: the panes are in place already.
            announced_.push_back(first_->GetRect());
        });
    }
    void TearDown() override
    {
        frame_->Destroy();
        test::drainEvents();
    }
    // The host at a size, laid out.
    void resize(int width, int height)
    {
        host_->SetSize(0, 0, width, height);
        // Places the children at once, so the checks need no event loop.
        host_->Layout();
    }
    int sash() const { return layout_->sashWidth(); }

    wxFrame* frame_ = nullptr;
    wxPanel* host_ = nullptr;
    wxPanel* first_ = nullptr;
    wxPanel* second_ = nullptr;
    SplitterLayout* layout_ = nullptr;
    std::vector<wxRect> announced_;
};

} // namespace

TEST_F(SplitterLayoutTest, AFreshSideBySideLayoutSplitsInTheMiddle)
{
    // The later numbers derive from this width: a host of 600 leaves 600 - 5 = 595 for the panes,
    // and the second one starts at 297 + 5 = 302.
    ASSERT_EQ(sash(), 5) << "the tests below assume 96 DPI";
    layout_->split(first_, second_);
    resize(600, 200);
    EXPECT_EQ(first_->GetRect(), wxRect(0, 0, 297, 200));
    EXPECT_EQ(layout_->sash()->GetRect(), wxRect(297, 0, 5, 200));
    EXPECT_EQ(second_->GetRect(), wxRect(302, 0, 298, 200));
    EXPECT_TRUE(layout_->sash()->IsShown());
    EXPECT_EQ(layout_->sash()->position(), 297);
    EXPECT_EQ(layout_->state(), String(u"-1,-1"));
    EXPECT_TRUE(announced_.empty()) << "nothing changed yet";
    EXPECT_EQ(first_->GetParent(), host_) << "no window comes between host and items";
    EXPECT_EQ(layout_->sash()->GetParent(), host_);
}

TEST_F(SplitterLayoutTest, AFixedPaneKeepsItsLengthAsTheHostGrows)
{
    layout_->split(first_, second_);
    // The first pane is now fixed at 200 and the second takes what is left. The change counts as
    // one announcement; the resizes that follow add none.
    layout_->setState(u"200,-1");
    EXPECT_EQ(announced_.size(), 1u);
    for (const int width : {500, 700, 900}) {
        resize(width, 100);
        EXPECT_EQ(first_->GetSize().x, 200) << width;
    }
    layout_->setState(u"-1,150");
    for (const int width : {500, 700, 900}) {
        resize(width, 100);
        EXPECT_EQ(second_->GetSize().x, 150) << width;
        EXPECT_EQ(first_->GetSize().x + sash() + 150, width);
    }
    EXPECT_EQ(layout_->state(), String(u"-1,150"));
    // None of these three texts holds a request, so the earlier split stays and nothing is
    // announced.
    layout_->setState(u"");
    layout_->setState(u"-1,-1");
    layout_->setState(u"-1");
    EXPECT_EQ(layout_->state(), String(u"-1,150")) << "texts that change nothing";
    EXPECT_EQ(announced_.size(), 2u);
}

TEST_F(SplitterLayoutTest, StackedItemsAndSizersSplitAlongTheHeight)
{
    // A sizer can be an item too; the pane inside it then fills the sizer's share of the host.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(second_, 1, wxEXPAND);
    layout_->split(first_, column, false);
    // The panes get 405 - 5 = 400, so each is 200 high and the second one starts at 205.
    resize(300, 405);
    const int available = 400;
    EXPECT_EQ(first_->GetRect(), wxRect(0, 0, 300, available / 2));
    EXPECT_EQ(layout_->sash()->GetRect(), wxRect(0, available / 2, 300, 5));
    EXPECT_EQ(second_->GetRect(), wxRect(0, available / 2 + 5, 300, available / 2));
    // Split again with the same sizer: it is kept, not deleted.
    layout_->split(column, first_, false);
    resize(300, 405);
    EXPECT_EQ(second_->GetRect().y, 0);
    EXPECT_EQ(first_->GetRect().y, available / 2 + 5);
}

TEST_F(SplitterLayoutTest, OneItemFillsTheAreaWithoutASash)
{
    layout_->split(nullptr, second_, true);
    resize(400, 120);
    EXPECT_FALSE(layout_->sash()->IsShown());
    EXPECT_EQ(second_->GetRect(), wxRect(0, 0, 400, 120));
    // A missing item leaves no empty place behind: the sash is hidden and the layout holds a
    // single entry.
    EXPECT_EQ(layout_->GetItemCount(), 1u);
    EXPECT_EQ(first_->GetContainingSizer(), nullptr);
}

TEST_F(SplitterLayoutTest, MinimumSizeAddsTheItemsAndTheSash)
{
    first_->SetMinSize(wxSize(100, 40));
    second_->SetMinSize(wxSize(60, 90));
    layout_->split(first_, second_);
    // Along the split the minimums and the sash add up to 165; across it the larger one counts,
    // here 90.
    EXPECT_EQ(layout_->GetMinSize(), wxSize(100 + 5 + 60, 90));
    // The cast picks the overload for sizers, as a bare nullptr would fit windows and sizers
    // alike. With one item left the sash no longer counts.
    layout_->split(first_, static_cast<wxSizer*>(nullptr), false);
    EXPECT_EQ(layout_->GetMinSize(), wxSize(100, 40));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(second_);
    layout_->split(first_, row, false);
    // Stacked, the sum runs along the height, 40 + 5 + 90 = 135, and the width is the larger of
    // 100 and 60.
    EXPECT_EQ(layout_->GetMinSize(), wxSize(100, 40 + 5 + 90));
}

TEST_F(SplitterLayoutTest, AnUnreadableStateFixesTheFirstPaneAtItsMinimum)
{
    first_->SetMinSize(wxSize(70, -1));
    layout_->split(first_, second_);
    resize(600, 100);
    // Unreadable text counts as 0 and a missing second number as -1, so the first pane is fixed at
    // 0 and then raised to its own minimum of 70.
    layout_->setState(u"abc");
    EXPECT_EQ(layout_->state(), String(u"0,-1"));
    EXPECT_EQ(first_->GetSize().x, 70);
    // Hexadecimal 40 is 64, and the empty part after the comma reads as 0, unlike a missing one,
    // which gives -1.
    layout_->setState(u"0x40,");
    EXPECT_EQ(layout_->state(), String(u"64,0"));
    EXPECT_EQ(first_->GetSize().x, 595 - 24) << "proportion 64:0, limited by the second pane's minimum";
}

TEST_F(SplitterLayoutTest, WithoutLiveResizePanesMoveOnReleaseAndAnnounceOnce)
{
    layout_->split(first_, second_);
    resize(600, 100);
    ASSERT_FALSE(layout_->liveResize());
    int position = 400;
    // The sash's signal is emitted directly in place of mouse input. The slot limits the position
    // through the reference, and the sash would draw its hint there.
    layout_->sash()->dragged.emit(position);
    EXPECT_EQ(position, 400);
    EXPECT_EQ(first_->GetSize().x, 297) << "the panes wait for the release";
    EXPECT_TRUE(announced_.empty());
    position = 5000;
    layout_->sash()->dragged.emit(position);
    EXPECT_EQ(position, 595 - 24) << "the hint stops at the second pane's minimum";
    layout_->sash()->dragEnded.emit();
    EXPECT_EQ(first_->GetSize().x, 571);
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_[0].width, 571) << "announced after the relayout";
    // The fresh layout had no requests, so the drag recorded both lengths: 571 + 24 = 595.
    EXPECT_EQ(layout_->state(), String(u"571,24"));
    layout_->sash()->dragEnded.emit();
    EXPECT_EQ(announced_.size(), 1u) << "a release without change announces nothing";
}

TEST_F(SplitterLayoutTest, LiveResizeFollowsTheSash)
{
    layout_->split(first_, second_);
    resize(600, 100);
    layout_->setLiveResize(true);
    int position = 150;
    layout_->sash()->dragged.emit(position);
    // With live resizing the panes follow during the drag itself, without waiting for dragEnded,
    // and the change is announced at once.
    EXPECT_EQ(first_->GetSize().x, 150);
    EXPECT_EQ(announced_.size(), 1u);
    position = -10;
    layout_->sash()->dragged.emit(position);
    EXPECT_EQ(position, 24);
    EXPECT_EQ(first_->GetSize().x, 24);
}

// A least drag length keeps the sash from the pane but asks no room of the
// host: the layout's minimum stays that of the items, a narrow host still
// gets a narrower pane.
TEST_F(SplitterLayoutTest, ALeastDragLengthStopsTheSashButAsksNoRoom)
{
    layout_->split(first_, second_);
    const wxSize least = layout_->GetMinSize();
    // Index 0 is the first pane. The limit works on the sash only, so GetMinSize() has to give the
    // same answer as before.
    layout_->setLeastDragLength(0, 300);
    EXPECT_EQ(layout_->leastDragLength(0), 300);
    EXPECT_EQ(layout_->GetMinSize(), least) << "no minimum of the host";
    resize(600, 100);
    int position = 100;
    layout_->sash()->dragged.emit(position);
    EXPECT_EQ(position, 300);
    layout_->sash()->dragEnded.emit();
    EXPECT_EQ(first_->GetSize().x, 300);
    position = 5000;
    layout_->sash()->dragged.emit(position);
    EXPECT_EQ(position, 595 - 24) << "the second pane's own minimum still holds";
    layout_->sash()->dragEnded.emit();
    // 200 - 5 = 195 is left for both panes, so the 300 of the drag limit cannot be held.
    resize(200, 100);
    EXPECT_LT(first_->GetSize().x, 300) << "a narrow host gives the pane less";
}

TEST_F(SplitterLayoutTest, StateTravelsThroughItsSetting)
{
    layout_->split(first_, second_);
    resize(600, 100);
    layout_->setPaneSizes(120, -1);
    const auto setting = layout_->stateSetting(u"LoggerTab/splitter/main");
    EXPECT_EQ(setting->key(), String(u"LoggerTab/splitter/main"));
    EXPECT_EQ(setting->currentValue().toString(), String(u"120,-1"));
    setting->apply(Variant(String(u"-1,200")));
    EXPECT_EQ(second_->GetSize().x, 200);
    EXPECT_EQ(layout_->state(), String(u"-1,200"));
    // Replacing the sizer deletes the layout. The setting is still held here and has to notice: it
    // then reads as empty and ignores what is applied.
    host_->SetSizer(nullptr);
    layout_ = nullptr;
    EXPECT_TRUE(setting->currentValue().isEmpty()) << "the setting outlives the layout harmlessly";
    setting->apply(Variant(String(u"5,5")));
}

TEST_F(SplitterLayoutTest, ALayoutDestroyedBeforeItsHostLeavesTheSashHarmless)
{
    layout_->split(first_, second_);
    resize(600, 100);
    // The sash is a child window of the host, so this pointer stays valid after the layout is
    // deleted.
    SplitterSash* sash = layout_->sash();
    host_->SetSizer(nullptr);
    layout_ = nullptr;
    int position = 4000;
    sash->dragged.emit(position);
    // A slot that was still connected would have cut 4000 to what the panes allow.
    EXPECT_EQ(position, 4000) << "no slot ran";
    sash->dragEnded.emit();
    EXPECT_TRUE(announced_.empty());
    EXPECT_EQ(first_->GetContainingSizer(), nullptr);
    EXPECT_EQ(first_->GetParent(), host_) << "the windows stay";
}

TEST_F(SplitterLayoutTest, DraggingTheSashWithTheMouseStopsAtTheMinimum)
{
    second_->SetMinSize(wxSize(150, -1));
    layout_->split(first_, second_);
    frame_->SetClientSize(600, 200);
    ASSERT_TRUE(test::activate(*frame_));
    host_->SetSize(0, 0, 600, 200);
    host_->Layout();
    // The pointer travel below is counted from this position, so the test stops here if it
    // differs.
    ASSERT_EQ(first_->GetSize().x, 297);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // The point lies 2 pixels inside the 5 wide sash. Moving from it by 60 takes the sash from 297
    // to 297 + 60 = 357.
    const wxPoint grip = layout_->sash()->GetScreenRect().GetPosition() + wxPoint(2, 50);
    ASSERT_TRUE(test::movePointer(sim, grip));
    sim.MouseDown();
    ASSERT_TRUE(test::waitUntil([&] { return layout_->sash()->isDragging(); }));
    ASSERT_TRUE(test::movePointer(sim, grip + wxPoint(60, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return layout_->sash()->position() == 357; }));
    EXPECT_EQ(first_->GetSize().x, 297) << "only the hint moves";
    // This asks for 297 + 280 = 577, beyond the limit of 595 - 150 = 445 that the second pane's
    // minimum sets.
    ASSERT_TRUE(test::movePointer(sim, grip + wxPoint(280, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return layout_->sash()->position() == 595 - 150; }));
    EXPECT_TRUE(test::saveControlPng(*host_, "SplitterLayout-dragging"));
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_TRUE(test::waitUntil([&] { return first_->GetSize().x == 445; }));
    EXPECT_EQ(second_->GetSize().x, 150);
    // The whole drag, with all its moves, ends in a single announcement.
    EXPECT_EQ(announced_.size(), 1u);
    EXPECT_EQ(layout_->state(), String(u"445,150"));
    EXPECT_TRUE(test::saveControlPng(*host_, "SplitterLayout"));
    test::parkPointer();
}
