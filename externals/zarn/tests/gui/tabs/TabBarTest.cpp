/*
 * Runs a live TabBar in a shown frame and checks its layout, selection, groups, scrolling,
 * dragging and painting. Time is the fixture's own: a test raises now_ and calls onAnimationTick,
 * so widths and hover values can be checked at exact moments. The bar's signals are written as
 * text into one log, which lets a test compare their order as well as their content. Most tests
 * call the bar's pointer methods directly, while the drag test moves the real pointer and also
 * sets the clock of the shared drag engine. The picture and shadow tests paint into bitmaps.
 */
#include "zarn/gui/wx/tabs/TabBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/support/SelectGroup.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// The receiver passed to connect. The fixture's lambdas append to seen as the signals arrive, so a
// test clears it first when only later signals matter.
struct TabReceiver : GuardedObject {
    std::vector<std::string> seen;
};

// Makes a key that is only a number in the form of an address, with nothing behind it. The offset
// keeps keyOf(0) apart from the null key: keyOf(0) holds 0x1000 and keyOf(2) holds 0x1002, which
// name() turns back into "0" and "2".
TabKey keyOf(int n) { return TabKey{false, reinterpret_cast<const void*>(uintptr_t(0x1000 + n))}; }

// Gives each test a bar that is 500 wide, already painted once and still empty, with its signals
// logged. The painting matters, because a bar that was never drawn places its tabs without
// animation.
class TabBarTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    // The clock is set before any tab exists, so no animation can start on real time.
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "tab bar", test::inputAreaFor(wxSize(600, 80)), wxSize(600, 80));
        bar_ = new TabBar(frame_);
        bar_->SetSize(0, 0, 500, bar_->GetMinSize().y);
        bar_->setClock([this] { return now_; });
        // Only a bar drawn on the screen animates.
        frame_->Show();
        // Each try asks for a repaint and forces it at once, so the wait does not depend on the
        // system sending a paint message by itself.
        ASSERT_TRUE(test::waitUntil([this] {
            bar_->Refresh();
            bar_->Update();
            return bar_->painted();
        })) << "the bar was never drawn";
        bar_->currentTabChanged.connect(&log_, [this](TabKey k) { log_.seen.push_back("current " + name(k)); });
        bar_->tabInserted.connect(&log_, [this](TabKey k) { log_.seen.push_back("inserted " + name(k)); });
        bar_->tabRemoved.connect(&log_, [this](TabKey k) { log_.seen.push_back("removed " + name(k)); });
    }
    // At once, not at the next idle time: the bar's clock reads this
    // fixture, and its animation timer may still tick in the next test.
    void TearDown() override { delete frame_; }

    // The reverse of keyOf. Null is answered first, since taking 0x1000 from zero would wrap round
    // to a huge number.
    static std::string name(const TabKey& k)
    {
        return k.value == nullptr ? "none" : std::to_string(reinterpret_cast<uintptr_t>(k.value) - 0x1000);
    }
    // Index -1 puts the tab at the end of the current group, so tabs appear in the order of the
    // calls.
    void add(int n, const char16_t* title = u"Tab")
    {
        bar_->insertTab(keyOf(n), ClientTabInfo(String(title) + String(std::to_string(n))), -1);
    }
    // Lets running animations finish without real waiting. The loop stops after 20 steps of 50,
    // which is 1000 on the clock; a new tab needs 200, or four steps. An animation that never
    // ended would therefore fail the test's checks and not hang the run.
    void settle()
    {
        for (int i = 0; i < 20 && bar_->animating(); ++i) {
            now_ += 50;
            bar_->onAnimationTick();
        }
    }
    // The index counts within the current group's row, not in the master list of all groups. The
    // point is in the bar's client coordinates, 5 pixels in from the tab's top left corner.
    wxPoint centreOf(int index) const
    {
        return bar_->tabRect(*bar_->groupTabs()[size_t(index)]).GetPosition() + wxPoint(5, 5);
    }

    wxFrame* frame_ = nullptr;
    TabBar* bar_ = nullptr;
    // The time the bar reads through its clock. It moves only when a test adds to it, so nothing
    // progresses between two ticks unless the test says so.
    double now_ = 1000;
    TabReceiver log_;
};

// Growth takes 200 on the clock. The width is the minimum at the start, strictly between the
// limits at 100, and exactly the natural width at 200, when the timer is given up.
TEST_F(TabBarTest, ANewTabGrowsFromThePreviousTabsEdge)
{
    add(1);
    settle();
    log_.seen.clear();
    const TabItem& first = *bar_->groupTabs()[0];
    const int edge = first.x + first.width;
    add(2);
    // The row holds pointers to its items, so this reference shows the new width after each tick
    // without being fetched again.
    const TabItem& second = *bar_->groupTabs()[1];
    EXPECT_EQ(second.x, edge);
    EXPECT_EQ(second.width, bar_->minTabWidth());
    EXPECT_TRUE(bar_->holdsTimer());
    now_ += 100;
    bar_->onAnimationTick();
    EXPECT_GT(second.width, bar_->minTabWidth());
    EXPECT_LT(second.width, bar_->naturalWidth(second));
    now_ += 100;
    bar_->onAnimationTick();
    EXPECT_EQ(second.width, bar_->naturalWidth(second));
    EXPECT_FALSE(bar_->holdsTimer());
    // Only the insertion is logged: adding a tab beside another does not change the current tab.
    EXPECT_EQ(log_.seen, (std::vector<std::string>{"inserted 2"}));
}

// Tabs added or hidden while the bar is not on the screen, or before it was
// ever drawn, stand whole at once: the first look shows no tab still growing.
TEST_F(TabBarTest, ABarNotOnTheScreenPlacesItsTabsAtOnce)
{
    // The bar has been painted by SetUp, so being off the screen is the only reason left for
    // skipping the animation.
    frame_->Hide();
    add(1);
    add(2);
    bar_->setTabHidden(keyOf(1), true);
    EXPECT_FALSE(bar_->animating());
    EXPECT_FALSE(bar_->holdsTimer());
    const TabItem& second = *bar_->groupTabs()[1];
    // A hidden tab keeps its place in the row with width 0. The second tab is therefore still at
    // index 1, yet starts at the left edge of the area.
    EXPECT_EQ(bar_->groupTabs()[0]->width, 0);
    EXPECT_EQ(second.x, bar_->tabArea().left);
    EXPECT_EQ(second.width, bar_->naturalWidth(second));
    bar_->setTabHidden(keyOf(1), false);
    EXPECT_EQ(bar_->groupTabs()[0]->width, bar_->naturalWidth(*bar_->groupTabs()[0]));
    EXPECT_FALSE(bar_->animating());
}

// The opposite case to the hidden frame: here the bar is on the screen, as the assertion confirms,
// but has not been painted. The frame owns the new bar and deletes it in TearDown.
TEST_F(TabBarTest, ABarNotDrawnYetPlacesItsTabsAtOnce)
{
    // Made inside a window on the screen, as a page made when first shown.
    auto* fresh = new TabBar(frame_);
    fresh->SetSize(0, 20, 500, fresh->GetMinSize().y);
    fresh->setClock([this] { return now_; });
    ASSERT_TRUE(fresh->IsShownOnScreen());
    fresh->insertTab(keyOf(1), ClientTabInfo(String(u"CAN Receive")), -1);
    EXPECT_FALSE(fresh->animating());
    const TabItem& tab = *fresh->groupTabs()[0];
    EXPECT_EQ(tab.width, fresh->naturalWidth(tab));
}

// A long label is cut to the upper limit, and a tab with no label still gets at least the lower
// one.
TEST_F(TabBarTest, NaturalWidthsStayWithinTheLimits)
{
    bar_->insertTab(keyOf(1), ClientTabInfo(String(u"A very long label that is far wider than any tab may be")), -1);
    bar_->insertTab(keyOf(2), ClientTabInfo(), -1);
    EXPECT_EQ(bar_->naturalWidth(*bar_->groupTabs()[0]), bar_->maxTabWidth());
    EXPECT_GE(bar_->naturalWidth(*bar_->groupTabs()[1]), bar_->minTabWidth());
    EXPECT_LT(bar_->naturalWidth(*bar_->groupTabs()[1]), bar_->maxTabWidth());
}

TEST_F(TabBarTest, AHiddenTabShrinksAwayAndItsNeighbourCloses)
{
    add(1);
    add(2);
    settle();
    // Kept to show that hiding and showing is fully reversible: the neighbour must return to
    // exactly this x.
    const int secondX = bar_->groupTabs()[1]->x;
    bar_->setTabHidden(keyOf(1), true);
    EXPECT_TRUE(bar_->isTabHidden(keyOf(1)));
    EXPECT_TRUE(bar_->animating());
    settle();
    EXPECT_EQ(bar_->groupTabs()[0]->width, 0);
    EXPECT_EQ(bar_->groupTabs()[1]->x, bar_->tabArea().left);
    EXPECT_LT(bar_->groupTabs()[1]->x, secondX);
    bar_->setTabHidden(keyOf(1), false);
    settle();
    EXPECT_EQ(bar_->groupTabs()[1]->x, secondX);
    // A new description re-lays the row out at the new width.
    bar_->setTabDescriptionAt(0, ClientTabInfo(String(u"A much longer first label")));
    settle();
    EXPECT_GT(bar_->groupTabs()[1]->x, secondX);
    EXPECT_EQ(bar_->tabDescriptionAt(0).title, String(u"A much longer first label"));
}

// Out of range indexes are clamped: with three tabs, -5 becomes 0 and 99 becomes 2. The log's
// "current 1" also shows that inserting tabs selected none, as choosing the tab that is already
// current stays silent.
TEST_F(TabBarTest, SelectionIsClampedAndAnnounced)
{
    for (int i = 1; i <= 3; ++i)
        add(i);
    log_.seen.clear();
    bar_->setSelection(-5);
    EXPECT_EQ(bar_->selection(), 0);
    bar_->setSelection(99);
    EXPECT_EQ(bar_->selection(), 2);
    bar_->setSelection(2);
    EXPECT_EQ(log_.seen, (std::vector<std::string>{"current 1", "current 3"}));
    EXPECT_TRUE(bar_->selectTab(keyOf(2)));
    // An unknown key is refused and leaves the selection where it was, which the next check
    // confirms.
    EXPECT_FALSE(bar_->selectTab(keyOf(9)));
    EXPECT_EQ(bar_->currentTabKey(), keyOf(2));
}

// Index 2 no longer exists once the third of three tabs is gone, so the selection falls back to
// index 1, key 2. The new current tab is announced before the removal.
TEST_F(TabBarTest, RemovingSelectsTheSameIndexAndUnknownKeysAnswerDefaults)
{
    for (int i = 1; i <= 3; ++i)
        add(i);
    bar_->setSelection(2);
    log_.seen.clear();
    bar_->removeTab(keyOf(3));
    EXPECT_EQ(log_.seen, (std::vector<std::string>{"current 2", "removed 3"}));
    EXPECT_EQ(bar_->tabCount(), 2);
    bar_->removeTab(keyOf(9));
    EXPECT_EQ(bar_->tabCount(), 2);
    // Unknown keys have defined answers: they count as hidden and share one empty description,
    // compared here by address. Indexes outside the list, such as 7 or -1, give an empty closable
    // description or the null key.
    EXPECT_TRUE(bar_->isTabHidden(keyOf(9)));
    EXPECT_EQ(&bar_->tabDescription(keyOf(9)), &TabBar::emptyDescription());
    EXPECT_TRUE(bar_->tabDescriptionAt(7).closable);
    EXPECT_TRUE(bar_->tabDescriptionAt(7).title.empty());
    EXPECT_EQ(bar_->tabKeyAt(-1), TabKey{});
}

// The key signal goes before the page signal: once both have a listener, only the key listener is
// asked. The bar itself removes nothing, so the count stays 1 after every request.
TEST_F(TabBarTest, CloseAsksTheFirstListenedSignalOnly)
{
    add(1);
    bar_->setSelection(0);
    bar_->requestClose(); // nobody listens: nothing happens
    std::vector<std::string> asked;
    TabReceiver r;
    bar_->pageCloseRequested.connect(&r, [&](wxWindow*) { asked.push_back("page"); });
    bar_->requestClose();
    bar_->closeRequested.connect(&r, [&](TabKey) { asked.push_back("key"); });
    bar_->requestClose();
    EXPECT_EQ(asked, (std::vector<std::string>{"page", "key"}));
    EXPECT_EQ(bar_->tabCount(), 1);
}

// The press is given in client coordinates and the release in screen coordinates. A release at y
// 200, well below the bar, drops the press without closing; pressedButton() then reads 0, meaning
// none.
TEST_F(TabBarTest, AButtonActsOnlyWhenReleasedInsideIt)
{
    add(1);
    bar_->setSelection(0);
    int asked = 0;
    TabReceiver r;
    bar_->closeRequested.connect(&r, [&](TabKey) { ++asked; });
    const wxRect close = bar_->tabRect(bar_->button(TabBar::Button::Close));
    const wxPoint inside = close.GetPosition() + wxPoint(3, 3);
    bar_->pointerPressed(inside, true);
    EXPECT_EQ(bar_->pressedButton(), int(TabBar::Button::Close));
    bar_->dragFinished(true, bar_->ClientToScreen(wxPoint(5, 200)));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(bar_->pressedButton(), 0);
    bar_->pointerPressed(inside, true);
    bar_->dragFinished(true, bar_->ClientToScreen(inside));
    EXPECT_EQ(asked, 1);
}

TEST_F(TabBarTest, ALongRowScrollsAndAHeldButtonRepeats)
{
    for (int i = 0; i < 10; ++i)
        add(i, u"Channel page ");
    settle();
    // More than one step of room is needed, or the repeat below would have nowhere to scroll.
    ASSERT_GT(bar_->maxFirstVisible(), 1);
    EXPECT_EQ(bar_->firstVisible(), 0);
    const wxPoint right = bar_->tabRect(bar_->button(TabBar::Button::ScrollRight)).GetPosition() + wxPoint(2, 3);
    bar_->pointerPressed(right, true);
    EXPECT_EQ(bar_->firstVisible(), 1);
    // The press scrolls once at once. At 399 after it nothing more has happened, and at 401 the
    // first repeat takes the row from 1 to 2.
    now_ += 399;
    bar_->onAnimationTick();
    EXPECT_EQ(bar_->firstVisible(), 1);
    now_ += 2;
    bar_->onAnimationTick();
    EXPECT_EQ(bar_->firstVisible(), 2);
    bar_->dragFinished(true, bar_->ClientToScreen(right));
    // After the release even a long wait brings no further step.
    now_ += 1000;
    bar_->onAnimationTick();
    EXPECT_EQ(bar_->firstVisible(), 2);
    // Never past the limit.
    for (int i = 0; i < 20; ++i)
        bar_->scrollRight();
    EXPECT_EQ(bar_->firstVisible(), bar_->maxFirstVisible());
}

// The selected tab never starts to fade. On the other tab the progress is linear over 200 on the
// clock: 0.5 after 100 and 1.0 after 200.
TEST_F(TabBarTest, HoverFadesOnOtherTabsOnly)
{
    add(1);
    add(2);
    settle();
    bar_->setSelection(0);
    bar_->pointerMoved(centreOf(0));
    EXPECT_EQ(bar_->groupTabs()[0]->hoverProgress, 0.0f);
    EXPECT_FALSE(bar_->animating());
    bar_->pointerMoved(centreOf(1));
    EXPECT_TRUE(bar_->animating());
    now_ += 100;
    bar_->onAnimationTick();
    EXPECT_FLOAT_EQ(bar_->groupTabs()[1]->hoverProgress, 0.5f);
    now_ += 100;
    bar_->onAnimationTick();
    EXPECT_FLOAT_EQ(bar_->groupTabs()[1]->hoverProgress, 1.0f);
    EXPECT_FALSE(bar_->holdsTimer());
}

TEST_F(TabBarTest, GroupsSwitchAndTheMenuListsThem)
{
    EXPECT_EQ(bar_->button(TabBar::Button::Group).info.title, String(u"Ungrouped"));
    add(1);
    {
        auto menu = bar_->makeGroupMenu();
        ASSERT_EQ(menu->GetMenuItemCount(), 4u);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "New Group...");
        EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Manage...");
        EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
        EXPECT_EQ(menu->FindItemByPosition(3)->GetItemLabelText(), "Ungrouped");
        EXPECT_TRUE(menu->FindItemByPosition(3)->IsChecked());
    }
    // Two groups may share a title, so groups are told apart by id. The count of 3 includes the
    // ungrouped one.
    TabGroup* a = bar_->addGroup(u"Same");
    TabGroup* b = bar_->addGroup(u"Same");
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(bar_->groupCount(), 3);
    int asked = 0;
    TabReceiver r;
    bar_->newGroupRequested.connect(&r, [&] { ++asked; });
    // The "new group" entry has an id like a real group, but selecting it only emits the request
    // and leaves the current group as it was.
    bar_->selectGroup(bar_->newGroupEntry().id);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bar_->currentGroup(), &bar_->ungrouped());
    // A callable holding the bar and a group id. The copy is called, to show that it acts on its
    // own.
    const SelectGroup chooseB{bar_, b->id};
    const SelectGroup copy = chooseB;
    copy();
    EXPECT_EQ(bar_->currentGroup(), b);
    EXPECT_EQ(bar_->button(TabBar::Button::Group).info.title, String(u"Same"));
    // A new tab joins the current group, so b's row holds only this one although the bar has two
    // tabs.
    add(7);
    EXPECT_EQ(bar_->groupTabs().size(), 1u);
    // An id that belongs to no group is ignored.
    bar_->selectGroup(Uuid{});
    EXPECT_EQ(bar_->currentGroup(), b);
    // Selecting a tab of another group switches to it.
    EXPECT_TRUE(bar_->selectTab(keyOf(1)));
    EXPECT_EQ(bar_->currentGroup(), &bar_->ungrouped());
    // Ungrouped tabs come first in the master list.
    EXPECT_EQ(bar_->tabKeyAt(0), keyOf(1));
    EXPECT_EQ(bar_->tabKeyAt(1), keyOf(7));
    auto list = bar_->makeWindowList();
    // Heading, separator, one tab, separator, three group sub-menus.
    EXPECT_EQ(list->GetMenuItemCount(), 7u);
}

TEST_F(TabBarTest, DraggingReordersAndStopsAtTheEnds)
{
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    for (int i = 1; i <= 3; ++i)
        add(i);
    settle();
    bar_->setSelection(0);
    bar_->Update();
    const wxPoint start = bar_->ClientToScreen(centreOf(0));
    const int step = bar_->groupTabs()[1]->width;
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // The engine's start delay passes on this clock, not in real time.
    double engineNow = 0;
    DragEventHandler::instance().setClock([&] { return engineNow; });
    ASSERT_TRUE(test::movePointer(sim, start));
    sim.MouseDown();
    ASSERT_TRUE(test::waitUntil([&] { return DragEventHandler::instance().isDragging(bar_); }));
    // The press alone does not start the drag: the delay must have passed and the pointer must
    // then move.
    engineNow += DragEventHandler::kStartDelayMs;
    ASSERT_TRUE(test::movePointer(sim, start + wxPoint(step / 2, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return DragEventHandler::instance().isStarted(); }));
    // Just over one tab width carries the tab past one neighbour, and just over two widths past
    // both.
    ASSERT_TRUE(test::movePointer(sim, start + wxPoint(step + 4, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return bar_->groupTabs()[1]->info.key == keyOf(1); }));
    ASSERT_TRUE(test::movePointer(sim, start + wxPoint(2 * step + 4, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return bar_->groupTabs()[2]->info.key == keyOf(1); }));
    // Reordering moves the pointers and not the items, so this reference follows the tab to any
    // index. The address check further down relies on it.
    const TabItem& dragged = *bar_->groupTabs()[2];
    // Past either end the tab stops at the area's edge.
    ASSERT_TRUE(test::movePointer(sim, start + wxPoint(450, 0)));
    // The result is not checked here; the assertion after it repeats the comparison and prints
    // both numbers if the wait ran out.
    test::waitUntil([&] { return dragged.x + dragged.width == bar_->tabArea().right; });
    ASSERT_EQ(dragged.x + dragged.width, bar_->tabArea().right);
    ASSERT_TRUE(test::movePointer(sim, start - wxPoint(300, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return dragged.x == bar_->tabArea().left; }));
    EXPECT_EQ(bar_->groupTabs()[0], &dragged);
    ASSERT_TRUE(arrivals.release(sim));
    EXPECT_FALSE(DragEventHandler::instance().isActive());
    EXPECT_FALSE(dragged.dragging);
    EXPECT_EQ(bar_->tabKeyAt(0), keyOf(1));
    DragEventHandler::instance().setClock({});
    test::parkPointer();
}

TEST_F(TabBarTest, TeardownWithAnAnimationRunning)
{
    test::WxAssertCounter asserts;
    add(1);
    add(2);
    bar_->pointerMoved(centreOf(1));
    ASSERT_TRUE(bar_->holdsTimer());
    // wxWidgets delays the deletion of a top level window, so the old frame goes while the events
    // are drained, its timer still running. The new frame gives TearDown something to delete.
    frame_->Destroy();
    frame_ = new wxFrame(nullptr, wxID_ANY, "empty");
    test::drainEvents();
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(TabBarTest, PicturesOfBothStylesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const test::ScopedTheme theme(dark);
        // A bar made in the theme: its button icons take the theme's text colour.
        auto* bar = new TabBar(frame_);
        bar->SetSize(0, 0, 500, bar->GetMinSize().y);
        bar->setClock([this] { return now_; });
        bar->addGroup(u"Sensors");
        const char16_t* titles[] = {u"Dashboard", u"Lap timer", u"Sensors", u"Alarms"};
        for (int i = 0; i < 4; ++i)
            bar->insertTab(keyOf(i), ClientTabInfo(String(titles[i])), -1);
        bar->setSelection(1);
        for (const int style : {0, 1}) {
            bar->setTabStyle(style);
            // The size is set again for each style, so that the bar takes the minimum height it
            // reports after the change.
            bar->SetSize(0, 0, 500, bar->GetMinSize().y);
            for (int i = 0; i < 20 && bar->animating(); ++i) {
                now_ += 50;
                bar->onAnimationTick();
            }
            // Set by hand to catch a half faded hover in the picture without a pointer. Tab 2 is
            // used because tab 1 is selected.
            bar->groupTabs()[2]->hoverProgress = 0.6f;
            const wxString name = wxString::Format("TabBar-%s-%s", style == 0 ? "classic" : "flat",
                                                   dark ? "dark" : "light");
            EXPECT_TRUE(test::saveControlPng(*bar, name, [bar](wxDC& dc) { bar->paint(dc); })) << name;
            if (style == 0 && !dark) {
                EXPECT_EQ(bar->shadowStrips().strips[0].GetHeight(), bar->GetClientSize().y);
            }
            // Either style in the dark theme is a dark strip, not the light gradient.
            if (dark) {
                const wxImage image = test::controlBitmap(*bar, [bar](wxDC& dc) { bar->paint(dc); }).ConvertToImage();
                ASSERT_TRUE(image.IsOk());
                double sum = 0;
                // Three bytes a pixel, so the sum divided by this is the mean brightness of all
                // channels on a scale of 0 to 255.
                const size_t bytes = size_t(image.GetWidth()) * image.GetHeight() * 3;
                for (size_t i = 0; i < bytes; ++i)
                    sum += image.GetData()[i];
                EXPECT_LT(sum / double(bytes), 110) << name;
            }
        }
        bar->Destroy();
    }
}

// The caller owns the strips and paintTabShadow fills them when they do not fit the bar's height.
// Copies of a wxBitmap share their data, so IsSameAs tells a kept strip from a rebuilt one even if
// both look alike.
TEST_F(TabBarTest, ShadowStripsAreRebuiltOnlyWhenTheHeightChanges)
{
    TabShadowStrips strips;
    add(1);
    settle();
    wxBitmap target(100, 40);
    wxMemoryDC dc(target);
    paintTabShadow(dc, *bar_->groupTabs()[0], *bar_, strips);
    ASSERT_TRUE(strips.fits(bar_->GetClientSize().y));
    const wxBitmap first = strips.strips[0];
    paintTabShadow(dc, *bar_->groupTabs()[0], *bar_, strips);
    EXPECT_TRUE(strips.strips[0].IsSameAs(first));
    bar_->SetSize(0, 0, 500, bar_->GetClientSize().y + 6);
    paintTabShadow(dc, *bar_->groupTabs()[0], *bar_, strips);
    EXPECT_FALSE(strips.strips[0].IsSameAs(first));
    EXPECT_EQ(strips.strips[0].GetHeight(), bar_->GetClientSize().y);
}

} // namespace
