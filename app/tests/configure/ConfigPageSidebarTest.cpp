/*
 * Drives the sidebar through its collapsed, expanded, locked and slid-out states without a real
 * mouse and without waiting for the slide to run. The fixture feeds the sidebar a made-up mouse
 * position, and the tests push the slide forward by handing animationStep() a fraction of its 150
 * ms. The order matters: place the mouse, call startSlide(), then step, because a step that finds
 * the mouse away from the strip ends the slide. Expected widths are computed here from the labels,
 * and a saved picture is checked only for having been written.
 */
#include "ConfigureTestSupport.h"

#include <wx/dcscreen.h>

#include "configure/ConfigPageSidebar.h"
#include "zarn/gui/wx/button/Button.h"
#include "setup/document/SetupModel.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/ScrollBarCheck.h"
#include "zarn/testing/UiWait.h"

namespace configuretest {
namespace {

using zarn::String;

// The mouse source is set on the sidebar class, not on one sidebar, so it serves every tab a test
// makes and has to be taken back at the end.
class ConfigPageSidebarTest : public ConfigureTestBase {
protected:
    void SetUp() override
    {
        ConfigureTestBase::SetUp();
        // The lambda reads mouse_ at the time of the call, so a test moves the mouse by assigning
        // to mouse_. It holds a pointer to this fixture and must not outlast it.
        ConfigPageSidebar::setMousePositionSource([this] { return mouse_; });
    }
    void TearDown() override
    {
        // Cleared because the setting is static and would otherwise keep a lambda pointing into a
        // deleted fixture.
        ConfigPageSidebar::setMousePositionSource(nullptr);
        ConfigureTestBase::TearDown();
    }

    ConfigureTab* shownTab()
    {
        // The tab gets counting pages, so a test can ask made() how often a page was created.
        ConfigureTab* tab = makeTab(countingPages());
        settle();
        return tab;
    }
    void settle()
    {
        // One yield may queue further events, such as a size event that follows a layout, so
        // several rounds run before the final layout.
        for (int i = 0; i < 5; ++i)
            wxYield();
        frame_->Layout();
    }
    void mouseOnStrip(ConfigPageSidebar& sidebar)
    {
        // Screen coordinates, as the sidebar compares the position with windows on the screen. The
        // point is half way across the strip and 5 pixels below its top.
        const wxRect strip = sidebar.GetScreenRect();
        mouse_ = strip.GetPosition() + wxPoint(strip.width / 2, 5);
    }
    // Slides the overlay out fully with the mouse on the strip.
    void openOverlay(ConfigPageSidebar& sidebar)
    {
        // The mouse has to be on the strip before the first step, or that step would end the slide
        // instead of widening the overlay.
        mouseOnStrip(sidebar);
        sidebar.startSlide();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(sidebar.animation().isRunning());
        sidebar.animationStep(1.0);
        ASSERT_TRUE(sidebar.isOpen());
    }
    // Hands a left press straight to the window's handler, so its effect is complete on return.
    // The point is in the window's client coordinates; the result tells whether a handler took the
    // event.
    bool pressOn(wxWindow* window, const wxPoint& client)
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(window);
        press.SetPosition(client);
        return window->GetEventHandler()->ProcessEvent(press);
    }
    // Works out the expected width apart from the sidebar: the widest label in the list's font
    // plus one and a half row heights. With a widest label of 80 and rows of 30 that is 80 + 45 =
    // 125. Hidden rows count too, since the page model is read and not the proxy. The strip's one
    // extra pixel is left to the caller.
    int expandedWidth(ConfigureTab& tab)
    {
        wxScreenDC dc;
        dc.SetFont(tab.sidebar()->list()->GetFont());
        int widest = 0;
        for (const ConfigureItem& item : tab.pageModel().rows())
            widest = std::max(widest, dc.GetTextExtent(gw::toWx(item.label)).x);
        return widest + tab.sidebar()->rowHeight() * 3 / 2;
    }
    void savePicture(ConfigureTab& tab, const wxString& name)
    {
        settle();
        // The toolkit paints on its own clock: the picture waits for it.
        for (int i = 0; i < 20; ++i) {
            wxMilliSleep(10);
            wxYield();
        }
        EXPECT_TRUE(zarn::test::saveControlPng(tab, name));
    }

    // Far from the strip, so a test that never places the mouse counts as having it outside.
    wxPoint mouse_{-1000, -1000};
};

TEST_F(ConfigPageSidebarTest, WidthFollowsExpandedAndTheLabels)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    ASSERT_FALSE(sidebar->isExpanded());
    EXPECT_GT(sidebar->rowHeight(), 0);
    // Collapsed, the strip is a square icon column, as wide as a row is high, plus one pixel.
    EXPECT_EQ(sidebar->GetMinSize().x, sidebar->rowHeight() + 1);
    EXPECT_EQ(sidebar->GetSize().x, sidebar->rowHeight() + 1);
    EXPECT_EQ(sidebar->overlay()->GetSize().x, sidebar->GetSize().x);
    savePicture(*tab, "configure-sidebar-collapsed");

    // The new width is checked without settling first, so setExpanded() has to resize the strip
    // and its overlay before it returns.
    sidebar->setExpanded(true);
    EXPECT_EQ(sidebar->GetMinSize().x, expandedWidth(*tab) + 1);
    EXPECT_EQ(sidebar->GetSize().x, expandedWidth(*tab) + 1);
    EXPECT_EQ(sidebar->overlay()->GetSize().x, sidebar->GetSize().x);
    savePicture(*tab, "configure-sidebar-expanded");
}

// Both flags go through the settings, so a rebuilt tab must find them there. The second round
// changes expanded alone, which shows that the two are stored apart: locked has to stay true.
TEST_F(ConfigPageSidebarTest, ExpandedAndLockedSurviveANewSidebar)
{
    ConfigureTab* tab = shownTab();
    tab->sidebar()->setExpanded(true);
    tab->sidebar()->setLocked(true);
    EXPECT_TRUE(settings_.value(u"ConfigPageSidebar/expanded", zarn::Variant(false)).toBool());
    EXPECT_TRUE(settings_.value(u"ConfigPageSidebar/locked", zarn::Variant(false)).toBool());
    savePicture(*tab, "configure-sidebar-locked");
    // The old tab goes before the next one is made; the pointer must not be used until shownTab()
    // has given a new one.
    tab->Destroy();

    tab = shownTab();
    EXPECT_TRUE(tab->sidebar()->isExpanded());
    EXPECT_TRUE(tab->sidebar()->isLocked());
    tab->sidebar()->setExpanded(false);
    tab->Destroy();

    tab = shownTab();
    EXPECT_FALSE(tab->sidebar()->isExpanded());
    EXPECT_TRUE(tab->sidebar()->isLocked());
}

TEST_F(ConfigPageSidebarTest, ButtonsToggleExpandedAndLocked)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    // A made-up click, processed at once by the button's handler, so the flag can be checked on
    // the next line.
    wxCommandEvent click(wxEVT_BUTTON, sidebar->expandButton()->GetId());
    click.SetEventObject(sidebar->expandButton());
    sidebar->expandButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(sidebar->isExpanded());
    wxCommandEvent lock(wxEVT_BUTTON, sidebar->lockButton()->GetId());
    lock.SetEventObject(sidebar->lockButton());
    sidebar->lockButton()->GetEventHandler()->ProcessEvent(lock);
    EXPECT_TRUE(sidebar->isLocked());
}

// The slide lasts 150 ms and its first 100 ms are a delay in which nothing widens. At 99 ms the
// animation runs but the overlay is still as narrow as the strip.
TEST_F(ConfigPageSidebarTest, HoverShorterThanTheDelayDoesNotWiden)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    const int narrow = sidebar->GetSize().x;
    mouseOnStrip(*sidebar);
    sidebar->startSlide();
    EXPECT_TRUE(sidebar->animation().isRunning());
    // 99 ms of 150.
    sidebar->animationStep(99.0 / 150.0);
    EXPECT_EQ(sidebar->overlay()->GetSize().x, narrow);
    EXPECT_FALSE(sidebar->isOpen());
    // Leaving within the delay ends the slide.
    mouse_ = wxPoint(-1000, -1000);
    // Half of 150 ms is 75 ms, still inside the delay, so it is the mouse position and not the
    // progress that stops the animation.
    sidebar->animationStep(0.5);
    EXPECT_FALSE(sidebar->animation().isRunning());
    EXPECT_FALSE(sidebar->isOpen());
    EXPECT_EQ(sidebar->overlay()->GetSize().x, narrow);
}

TEST_F(ConfigPageSidebarTest, SlideWidensPastTheDelayToTheExpandedWidth)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    const int narrow = sidebar->GetSize().x;
    mouseOnStrip(*sidebar);
    sidebar->startSlide();
    // 125 ms is 25 ms into the 50 ms that follow the delay, so half of the widening time has
    // passed.
    sidebar->animationStep(125.0 / 150.0);
    EXPECT_TRUE(sidebar->isOpen());
    // The half is squared to a quarter. With a strip of 41 and a full width of 201 the overlay is
    // 41 + 1 + int(159 * 0.25) = 81 pixels wide; the cast drops the fraction.
    const int wide = expandedWidth(*tab) + 1;
    // Halfway past the delay: a quarter of the way, the start one wider.
    EXPECT_EQ(sidebar->overlay()->GetSize().x, narrow + 1 + static_cast<int>((wide - narrow - 1) * 0.25));
    sidebar->animationStep(1.0);
    EXPECT_EQ(sidebar->overlay()->GetSize().x, wide);
    // Only the overlay grows. The strip keeps its width, so the page beside it is covered and not
    // moved.
    EXPECT_EQ(sidebar->GetSize().x, narrow);
    savePicture(*tab, "configure-sidebar-overlay-open");
}

TEST_F(ConfigPageSidebarTest, LockClosesTheOverlayAndMotionNoLongerOpensIt)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    openOverlay(*sidebar);
    // Locking has to close an overlay that is already out, not just keep the next one from
    // opening.
    sidebar->setLocked(true);
    EXPECT_FALSE(sidebar->isOpen());
    EXPECT_EQ(sidebar->overlay()->GetSize().x, sidebar->GetSize().x);

    // The mouse still counts as being on the strip after openOverlay(), so the lock alone keeps
    // this motion from starting a slide.
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(sidebar->list());
    sidebar->list()->GetEventHandler()->ProcessEvent(motion);
    EXPECT_FALSE(sidebar->animation().isRunning());
    EXPECT_FALSE(sidebar->isOpen());
}

TEST_F(ConfigPageSidebarTest, MotionOverTheListStartsTheSlide)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    wxMouseEvent motion(wxEVT_MOTION);
    // The motion goes to the lock button, so the sidebar's buttons start the slide as well as its
    // rows.
    motion.SetEventObject(sidebar->lockButton());
    sidebar->lockButton()->GetEventHandler()->ProcessEvent(motion);
    EXPECT_TRUE(sidebar->animation().isRunning());
    // The overlay has not opened yet; closing it must still stop the running animation.
    sidebar->closeOverlay();
    EXPECT_FALSE(sidebar->animation().isRunning());
}

// With a tool window docked the strip can be shorter than its rows: its
// scroll bar then stands beside the icons, never over them.
TEST_F(ConfigPageSidebarTest, AShortStripScrollsBesideItsIcons)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    // Counts the rows of the page model, hidden ones included.
    const int rows = tab->pageModel().rowCount();
    // Eight combinations: light and dark, collapsed and expanded, tall and short.
    for (const bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        for (const bool expanded : {false, true}) {
            sidebar->setExpanded(expanded);
            // At 600 pixels the rows are expected to fit. The other height holds half of them, 15
            // / 2 = 7 rows, fewer than are listed, so a scroll bar is needed.
            for (const int height : {600, sidebar->rowHeight() * (rows / 2)}) {
                frame_->SetClientSize(900, height);
                tab->SetSize(frame_->GetClientSize());
                settle();
                gw::ModelGridAuto* list = sidebar->list();
                // The strip widens or narrows after its size event, which a
                // loaded toolkit hands on late.
                zarn::test::waitUntil([&] {
                    wxYield();
                    // Measured afresh on each try, because the cell can move while late size
                    // events arrive. The exact width is awaited at 600 only, since a bar may make
                    // the short strip wider.
                    const int iconRight = list->cellRect(0, 0).x + sidebar->rowHeight();
                    return list->viewport()->GetClientSize().x >= iconRight &&
                           (height != 600 || sidebar->GetSize().x == sidebar->widthFor(expanded) + 1);
                });
                // Read again after the wait, so a wait that ran out shows up below as a failed
                // check with its numbers.
                const wxRect cell = list->cellRect(0, 0);
                const wxSize client = list->viewport()->GetClientSize();
                const int iconRight = cell.x + sidebar->rowHeight();
                EXPECT_GE(client.x, iconRight) << "dark " << dark << ", expanded " << expanded << ", height " << height
                                               << ": the icons' column is " << iconRight << " wide, the list shows "
                                               << client.x;
                EXPECT_LE(sidebar->overlay()->GetRect().GetRight(), sidebar->GetRect().GetRight())
                    << "the strip holds its list";
                for (const std::string& fault : zarn::test::controlsUnderScrollBars(*tab))
                    ADD_FAILURE() << "dark " << dark << ", expanded " << expanded << ", height " << height << ": "
                                  << fault;
                if (!expanded && height != 600)
                    savePicture(*tab, dark ? "configure-sidebar-short-dark" : "configure-sidebar-short-light");
                if (height == 600) {
                    EXPECT_EQ(sidebar->GetSize().x, sidebar->widthFor(expanded) + 1) << "no bar, no extra width";
                }
            }
        }
    }
}

TEST_F(ConfigPageSidebarTest, ClickOutsideTheOverlayClosesItInsideKeepsIt)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    openOverlay(*sidebar);

    // A point near the list's corner lies within the overlay, so the press must leave it open.
    pressOn(sidebar->list(), wxPoint(2, 2));
    EXPECT_TRUE(sidebar->isOpen());

    wxWindow* page = tab->pageContainer();
    const wxRect overlay = sidebar->overlay()->GetScreenRect();
    // 40 pixels to the right of the overlay, converted to the page's client coordinates because
    // pressOn() expects those.
    const wxPoint outside = page->ScreenToClient(wxPoint(overlay.GetRight() + 40, overlay.y + 10));
    pressOn(page, outside);
    EXPECT_FALSE(sidebar->isOpen());
    EXPECT_EQ(sidebar->overlay()->GetSize().x, sidebar->GetSize().x);
}

TEST_F(ConfigPageSidebarTest, MouseLeavingTheOverlayClosesIt)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    openOverlay(*sidebar);
    const wxRect overlay = sidebar->overlay()->GetScreenRect();
    // Changing mouse_ sends no event, so the sidebar learns of the move only when something makes
    // it look.
    mouse_ = wxPoint(overlay.GetRight() + 40, overlay.y + 10);
    wxCommandEvent any(wxEVT_BUTTON);
    // An unrelated event passing through the frame is enough to make the sidebar check the mouse
    // and close.
    frame_->GetEventHandler()->ProcessEvent(any);
    EXPECT_FALSE(sidebar->isOpen());
}

TEST_F(ConfigPageSidebarTest, ChoosingInTheSlidOutPartClosesOnTheStripKeepsOpen)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    // selectPage() takes a page window, so both pages have to exist first; ensureItem() makes
    // them.
    ConfigureItem* channels = tab->ensureItem(kChannelsItem);
    ConfigureItem* timers = tab->ensureItem(kTimersItem);

    openOverlay(*sidebar);
    sidebar->selectPage(channels->page);
    EXPECT_EQ(tab->currentPage(), channels->page);
    EXPECT_TRUE(sidebar->isOpen());

    const wxRect strip = sidebar->GetScreenRect();
    // Five pixels right of the strip is over the slid-out part. A choice made there closes the
    // overlay, while the one above, with the mouse on the strip, kept it open.
    mouse_ = wxPoint(strip.GetRight() + 5, strip.y + 5);
    sidebar->selectPage(timers->page);
    EXPECT_EQ(tab->currentPage(), timers->page);
    EXPECT_EQ(tab->currentPageKey(), u"timers");
    EXPECT_FALSE(sidebar->isOpen());
}

TEST_F(ConfigPageSidebarTest, ClickOnARowShowsItsPage)
{
    ConfigureTab* tab = shownTab();
    ConfigPageSidebar* sidebar = tab->sidebar();
    openOverlay(*sidebar);
    const wxRect strip = sidebar->GetScreenRect();
    mouse_ = wxPoint(strip.GetRight() + 5, strip.y + 5);
    gw::ModelGridAuto* list = sidebar->list();
    // Channels is the fourth row.
    const wxRect cell = list->cellRect(3, 0);
    // A click is a press and a release at the same point. Both go directly to the list's
    // onMouse(), with the viewport as the sender.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        event.SetEventObject(list->viewport());
        list->onMouse(event);
    }
    EXPECT_EQ(tab->currentPageKey(), u"channels");
    EXPECT_EQ(tab->currentPage(), tab->ensureItem(kChannelsItem)->page);
    // Opening the page by click and asking for it again with ensureItem() creates it once.
    EXPECT_EQ(made(kChannelsItem), 1);
    EXPECT_FALSE(sidebar->isOpen());
}

TEST_F(ConfigPageSidebarTest, SelectingAHiddenPageChangesNothing)
{
    ConfigureTab* tab = shownTab();
    // This display has no logger, so the Logger row is hidden although its page exists.
    tab->setSetup(SetupModel::createNew(22));
    ConfigPageSidebar* sidebar = tab->sidebar();
    ASSERT_TRUE(tab->showPageByKey(u"channels"));
    wxWindow* logger = tab->ensureItem(kLoggerItem)->page;
    ASSERT_NE(logger, nullptr);
    ASSERT_FALSE(tab->isItemVisible(kLoggerItem));
    const zarn::ModelSelection before = sidebar->list()->selection();
    // A page whose row is hidden is refused as a whole: selection, current item and shown page
    // stay as they were.
    sidebar->selectPage(logger);
    EXPECT_TRUE(sidebar->list()->selection() == before);
    EXPECT_EQ(sidebar->currentItem()->key, u"channels");
    EXPECT_EQ(tab->currentPageKey(), u"channels");
    EXPECT_NE(tab->currentPage(), logger);
    sidebar->selectPage(nullptr);
    EXPECT_EQ(tab->currentPageKey(), u"channels");
    // The lookups by id and by window still find hidden rows. Ids start at 1, so 0 finds nothing.
    EXPECT_EQ(sidebar->itemById(kLoggerItem)->page, logger);
    EXPECT_EQ(sidebar->itemForWindow(logger)->id, int(kLoggerItem));
    EXPECT_EQ(sidebar->itemById(0), nullptr);
}

} // namespace
} // namespace configuretest
