/*
 * Checks a scrolling pop-up menu on three levels: plain row and placement arithmetic, a live menu
 * fed with hand-made events, and one case with real input. The fixture makes a main frame and a
 * menu set to destroy itself on closing; a case fills it, opens it and sends events through the
 * App's FilterEvent(), whose result tells whether the menu took them. Outcomes are read from the
 * panel, from the vector the actions write to and from the dismissed count. Deletion waits for
 * idle time, so a case calls watchMenu() before its menu can close, and TearDown goes by that weak
 * reference.
 */
#include "zarn/gui/wx/menu/ScrolledMenu.h"
#include "zarn/gui/wx/popup/PopupPlacement.h"
#include "zarn/gui/wx/menu/ScrolledMenuPanel.h"
#include "zarn/gui/wx/scroll/WindowScrollBar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Arithmetic ------------------------------------------------------------------

TEST(ScrolledMenuRows, RowUnderAPoint)
{
    struct Case {
        int y, offset, count, row;
    };
    // With rows of 24 pixels, y 10 at offset 48 lies 58 pixels into the list, and 58 / 24 gives
    // row 2. Pixel 479 is the last of row 19; 480 would be row 20 of 20, hence -1, as for a point
    // above the rows or an empty list.
    for (const Case& c : {Case{0, 0, 20, 0}, Case{23, 0, 20, 0}, Case{24, 0, 20, 1}, Case{10, 48, 20, 2},
                          Case{479, 0, 20, 19}, Case{480, 0, 20, -1}, Case{-1, 0, 20, -1}, Case{0, 0, 0, -1}})
        EXPECT_EQ(scrolledmenu::rowAt(c.y, c.offset, 24, c.count), c.row) << c.y << " " << c.offset;
}

TEST(ScrolledMenuRows, KeysMoveTheCursorWithinTheList)
{
    struct Case {
        int key, cursor, count;
        std::optional<int> row;
    };
    // A page is 16 rows here: Page Down from 10 aims at 26 and is clamped to 19, Page Up from 5
    // stops at 0. A cursor of -1 means none yet. An empty list answers -1, while nullopt marks a
    // key that does not move the cursor at all.
    const Case cases[] = {
        {WXK_DOWN, 15, 20, 16},   {WXK_DOWN, 19, 20, 19},  {WXK_UP, 0, 20, 0},       {WXK_UP, -1, 20, 0},
        {WXK_PAGEDOWN, 0, 20, 16}, {WXK_PAGEDOWN, 10, 20, 19}, {WXK_PAGEUP, 5, 20, 0}, {WXK_END, 0, 20, 19},
        {WXK_HOME, 12, 20, 0},    {WXK_HOME, -1, 0, -1},   {WXK_DOWN, -1, 0, -1},     {'A', 3, 20, std::nullopt},
        {WXK_RETURN, 3, 20, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scrolledmenu::keyRow(c.key, c.cursor, c.count, 16), c.row) << c.key << " from " << c.cursor;
}

TEST(ScrolledMenuRows, ScrollingShowsARowWithTheSmallerMove)
{
    // Row 16 ends at 408, 24 past a client of 384, so one row is enough. With 390 only 18 pixels
    // are hidden, which a plain division would cut to 0, yet the move must still be a whole row. A
    // client of 10 cannot hold a row, so the row's top decides: 72 / 24 = 3.
    struct Case {
        int row, offset, client, rows;
    };
    // rows: the move in whole rows, as the panel divides it.
    for (const Case& c : {Case{15, 0, 384, 0}, Case{16, 0, 384, 1}, Case{19, 0, 384, 4}, Case{1, 48, 384, -1},
                          Case{0, 96, 384, -4}, Case{16, 0, 390, 1}, Case{3, 0, 10, 3}})
        EXPECT_EQ(scrolledmenu::scrollMove(c.row * 24, 24, c.offset, c.client) / 24, c.rows)
            << c.row << " " << c.offset << " " << c.client;
}

TEST(PopupPlacement, BelowAboveAndInsideTheDisplay)
{
    // The display starts at x 1920, as a second monitor does, so a placement that assumed an
    // origin of 0 would fail here.
    const wxRect area(1920, 0, 1280, 1024);
    // Room below: overlaps the anchor's last row, at least 200 wide.
    EXPECT_EQ(popupPlacement(wxRect(2000, 100, 80, 20), 150, 300, area), wxRect(2000, 119, 200, 300));
    // More room above: ends on the anchor's top, cut to the room there.
    EXPECT_EQ(popupPlacement(wxRect(2000, 900, 300, 20), 150, 1000, area), wxRect(2000, 0, 300, 900));
    // Kept inside the right edge, and never left of the display.
    EXPECT_EQ(popupPlacement(wxRect(3150, 100, 40, 20), 268, 100, area), wxRect(3200 - 268 - 1, 119, 268, 100));
    // 2000 is wider than the display's 1280, so both edges cannot be kept; the left one wins.
    EXPECT_EQ(popupPlacement(wxRect(1900, 100, 40, 20), 2000, 100, area).x, 1920);
}

// The menu ---------------------------------------------------------------------

struct MenuReceiver : GuardedObject {
    // Runs on across the menus of one case: a second menu connected to the same receiver takes it
    // to 2.
    int dismissed = 0;
};

class ScrolledMenuTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        main_ = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 40), wxSize(300, 200));
        menu_ = new ScrolledMenu(main_);
        menu_->setDestroyOnClose();
        menu_->dismissed.connect(&log_, [this](TransientFrame*) { ++log_.dismissed; });
    }
    void TearDown() override
    {
        // A closed menu may have deleted itself already, and menu_ would then still hold the old
        // address.
        if (menuAlive())
            menu_->Destroy();
        main_->Destroy();
        // Destroy() on a frame only queues it; the idle pass deletes it, so asserts raised by the
        // destructors are counted below.
        wxTheApp->ProcessIdle();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // The weak reference clears itself when the window goes. It starts empty, so this is false
    // until watchMenu() has run.
    bool menuAlive() const { return watch_.get() != nullptr; }
    // Without ran the entries get an empty action, which makes them entries without a handler. The
    // vector is held by pointer and must outlive any run of an action.
    void fill(int count, std::vector<std::string>* ran = nullptr)
    {
        for (int i = 0; i < count; ++i) {
            std::function<void()> action;
            if (ran != nullptr)
                action = [ran, i] { ran->push_back("row " + std::to_string(i)); };
            menu_->addItem(String(u"Item ") + String(std::to_string(i)), wxBitmap(), action);
        }
    }
    void open(int rows = 16)
    {
        menu_->popup(wxRect(200, 100, 80, 20), rows);
        menu_->Show(true);
        menu_->Layout();
    }
    // Calls the filter directly, so neither focus nor the event queue matters. The event names the
    // main frame as its source, not the menu. 1 means the menu consumed the key, -1 that it goes
    // on to its window.
    int key(int code, wxEventType type = wxEVT_KEY_DOWN)
    {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(main_);
        return App::instance()->FilterEvent(event);
    }
    // The point is in the panel's client coordinates, before scrolling is added.
    int mouse(wxEventType type, wxPoint point)
    {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(menu_->panel());
        return App::instance()->FilterEvent(event);
    }
    ScrolledMenuPanel* panel() const { return menu_->panel(); }

    test::WxAssertCounter asserts_;
    wxFrame* main_ = nullptr;
    ScrolledMenu* menu_ = nullptr;
    wxWeakRef<wxWindow> watch_{nullptr};
    MenuReceiver log_;

    // Must be called again whenever menu_ is given a new menu.
    void watchMenu() { watch_ = menu_; }
};

TEST_F(ScrolledMenuTest, SixteenRowsOfTwentyScrollByWholeRows)
{
    watchMenu();
    fill(20);
    open();
    ASSERT_EQ(panel()->GetClientSize().y, 16 * panel()->itemHeight());
    EXPECT_GE(menu_->GetSize().x, panel()->preferredWidth());

    EXPECT_EQ(key(WXK_HOME), 1);
    // From row 0 a page lands on row 16, the first one below the view, so the list moves by just
    // one row.
    EXPECT_EQ(key(WXK_PAGEDOWN), 1);
    EXPECT_EQ(panel()->cursorIndex(), 16);
    EXPECT_EQ(panel()->firstVisibleRow(), 1);
    EXPECT_EQ(key(WXK_HOME), 1);
    EXPECT_EQ(panel()->firstVisibleRow(), 0);
    // Fifteen steps reach row 15, the last visible one; only the next step scrolls.
    for (int i = 0; i < 15; ++i)
        key(WXK_DOWN);
    EXPECT_EQ(panel()->selectedIndex(), 15);
    EXPECT_EQ(panel()->firstVisibleRow(), 0);
    key(WXK_DOWN);
    EXPECT_EQ(panel()->firstVisibleRow(), 1);

    key(WXK_HOME);
    // Row 19 at the bottom of 16 rows puts row 19 - 15 = 4 at the top.
    key(WXK_END);
    EXPECT_EQ(panel()->selectedIndex(), 19);
    EXPECT_EQ(panel()->firstVisibleRow(), 4);
    // Other keys and all key releases are eaten while the menu shows.
    EXPECT_EQ(key('X'), 1);
    EXPECT_EQ(key(WXK_DOWN, wxEVT_KEY_UP), 1);
    EXPECT_TRUE(menu_->IsShown());
}

TEST_F(ScrolledMenuTest, TheScrollBarOfALongMenuRunsDownItsRightEdge)
{
    fill(20);
    open();
    const wxWindow* bar = panel()->verticalBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsShown());
    const wxSize size = panel()->GetSize();
    // The bar takes the panel's full height, with no corner left free for a horizontal bar.
    EXPECT_EQ(bar->GetRect(), wxRect(size.x - bar->GetSize().x, 0, bar->GetSize().x, size.y));
    EXPECT_EQ(panel()->horizontalBar(), nullptr);
}

TEST_F(ScrolledMenuTest, EnterActivatesTheSelectedRowOnceAndCloses)
{
    watchMenu();
    std::vector<std::string> ran;
    fill(5, &ran);
    open();
    // Nothing is selected at first: the first Down picks row 0, the second row 1.
    key(WXK_DOWN);
    key(WXK_DOWN);
    EXPECT_EQ(key(WXK_RETURN), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"row 1"}));
    // menu_ may still be asked here because deletion waits for the idle pass below; after that
    // only watch_ may be.
    EXPECT_FALSE(menu_->IsShown());
    EXPECT_EQ(log_.dismissed, 1);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(menuAlive());
}

TEST_F(ScrolledMenuTest, AnEntryWithoutHandlerLeavesTheMenuOpen)
{
    watchMenu();
    fill(3);
    open();
    key(WXK_DOWN);
    key(WXK_RETURN);
    // Row 2 has no action and row 99 does not exist; both must be ignored.
    panel()->activate(2);
    panel()->activate(99);
    EXPECT_TRUE(menu_->IsShown());
    EXPECT_EQ(log_.dismissed, 0);
}

TEST_F(ScrolledMenuTest, ThePointerHighlightsAndClicksButLeavingKeepsTheCursor)
{
    watchMenu();
    std::vector<std::string> ran;
    fill(6, &ran);
    open();
    const int h = panel()->itemHeight();
    // Three pixels into row 2, so the hit does not rest on a row's edge.
    EXPECT_EQ(mouse(wxEVT_MOTION, wxPoint(40, 2 * h + 3)), 1);
    EXPECT_EQ(panel()->selectedIndex(), 2);
    EXPECT_EQ(panel()->cursorIndex(), 2);
    // Leaving clears the highlight only; the keys can go on from row 2.
    EXPECT_EQ(mouse(wxEVT_LEAVE_WINDOW, wxPoint(-1, -1)), 1);
    EXPECT_EQ(panel()->selectedIndex(), -1);
    EXPECT_EQ(panel()->cursorIndex(), 2);
    // The wheel goes on to the panel's own scrolling.
    EXPECT_EQ(mouse(wxEVT_MOUSEWHEEL, wxPoint(40, 3)), -1);

    // Pressed on one row, released after moving to another: nothing runs.
    mouse(wxEVT_LEFT_DOWN, wxPoint(40, 3 * h + 3));
    mouse(wxEVT_MOTION, wxPoint(40, 4 * h + 3));
    mouse(wxEVT_LEFT_UP, wxPoint(40, 4 * h + 3));
    EXPECT_TRUE(ran.empty());
    mouse(wxEVT_LEFT_DOWN, wxPoint(40, 4 * h + 3));
    mouse(wxEVT_LEFT_UP, wxPoint(40, 4 * h + 3));
    EXPECT_EQ(ran, (std::vector<std::string>{"row 4"}));
    EXPECT_EQ(log_.dismissed, 1);
}

TEST_F(ScrolledMenuTest, TabDismissesAndGoesOn)
{
    watchMenu();
    fill(3);
    open();
    EXPECT_EQ(key(WXK_TAB), -1);
    EXPECT_FALSE(menu_->IsShown());
    EXPECT_EQ(log_.dismissed, 1);
}

TEST_F(ScrolledMenuTest, AThousandItemsKeepTheirActionsThroughGrowth)
{
    watchMenu();
    std::vector<std::string> ran;
    fill(1000, &ran);
    EXPECT_TRUE(ran.empty());
    ASSERT_EQ(panel()->items().size(), 1000u);
    for (const int row : {0, 511, 999}) {
        // A copy, called without activate(), so the menu is not closed between the rows.
        const auto action = panel()->items()[size_t(row)].action;
        action();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"row 0", "row 511", "row 999"}));
    EXPECT_EQ(panel()->totalHeight(), 1000 * panel()->itemHeight());
}

TEST_F(ScrolledMenuTest, AnActionThatGrowsTheListRunsSafely)
{
    watchMenu();
    int runs = 0;
    // The action adds 200 entries to the very list it is run from, so activation must not count on
    // references into that list staying valid.
    menu_->addItem(u"Grow", wxBitmap(), [this, &runs] {
        ++runs;
        fill(200);
    });
    open();
    panel()->activate(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(panel()->items().size(), 201u);
}

TEST_F(ScrolledMenuTest, RealClickOutsideDismissesAndReachesItsWindowAndEscapeIsNotSeen)
{
    const test::UiInputLock lock;
    main_->SetSize(wxRect(test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200)));
    // The window that has the keyboard while the menu shows.
    auto* editor = new wxTextCtrl(main_, wxID_ANY);
    int clicks = 0;
    int keys = 0;
    editor->Bind(wxEVT_LEFT_DOWN, [&clicks](wxMouseEvent& e) {
        ++clicks;
        // Skipping lets the text control still handle the click itself; the handler only counts.
        e.Skip();
    });
    editor->Bind(wxEVT_KEY_DOWN, [&keys](wxKeyEvent& e) {
        ++keys;
        e.Skip();
    });
    ASSERT_TRUE(test::activate(*main_));
    ASSERT_TRUE(test::focus(*editor));
    test::InputArrivals arrivals;
    wxUIActionSimulator sim;
    // Proves that typed keys reach the editor, so that a count still at 1 after Escape means the
    // menu took it.
    ASSERT_TRUE(arrivals.type(sim, 'a'));
    ASSERT_EQ(keys, 1);

    watchMenu();
    fill(4);
    open();
    ASSERT_TRUE(arrivals.type(sim, WXK_ESCAPE));
    EXPECT_EQ(keys, 1);
    // Waiting for the key ran the idle time that deletes the menu.
    EXPECT_FALSE(menuAlive() && menu_->IsShown());
    EXPECT_EQ(log_.dismissed, 1);
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    wxTheApp->ProcessIdle();

    menu_ = new ScrolledMenu(main_);
    watchMenu();
    menu_->setDestroyOnClose();
    menu_->dismissed.connect(&log_, [this](TransientFrame*) { ++log_.dismissed; });
    fill(4);
    open();
    ASSERT_TRUE(test::movePointer(sim, editor->GetScreenRect().GetTopLeft() + wxPoint(10, 5)));
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    // The press that dismisses the menu is not swallowed: the editor gets it too.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log_.dismissed, 2);
    EXPECT_FALSE(menuAlive() && menu_->IsShown());
    test::parkPointer();
}

TEST_F(ScrolledMenuTest, Picture)
{
    watchMenu();
    const char16_t* labels[] = {u"Engine speed", u"Oil pressure", u"Water temperature", u"Lap time", u"Gear"};
    for (const char16_t* label : labels)
        menu_->addItem(label, wxBitmap(), [] {});
    open(16);
    // Puts the hover on the second row, so the picture shows it beside plain ones.
    panel()->setHover(1);
    EXPECT_TRUE(test::saveControlPng(*panel(), "ScrolledMenu", [this](wxDC& dc) { panel()->paint(dc); }));
}

} // namespace
