/*
 * Tests two ways to show one page out of several: a window that makes the pages its children, and
 * a sizer that does the same for windows and sub-sizers inside a panel. The container fits its
 * page on a size event and leaves a further pass on the delegate queue, which the tests run by
 * pumping at a moment they choose. Small helper windows count the size and idle events that
 * arrive, and a helper sizer records the enabled state handed down to it. Teardown checks that no
 * wx assertion fired.
 */
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/tabs/PageContainerSizer.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Runs the calls waiting in the delegate queue before it returns, so counts read before and after
// it show what the deferred pass did.
void pumpDelegates() { MessageDelegateServer::instance().manualDispatcher().pump(); }

// A page that counts the size events it gets.
class CountingPage : public wxPanel {
public:
    explicit CountingPage(wxWindow* parent, wxSize best = wxSize(40, 30)) : wxPanel(parent), best_(best)
    {
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            ++sizeEvents;
            lastEventSize = event.GetSize();
            // Skipping lets the panel's own size handling run after the count is taken.
            event.Skip();
        });
    }
    int sizeEvents = 0;
    wxSize lastEventSize;

protected:
    // A fixed best size keeps the container's result independent of any content in the page.
    wxSize DoGetBestSize() const override { return best_; }

private:
    wxSize best_;
};

// A sub-sizer page that follows the enabled state of its owner.
class EnableSizer : public wxBoxSizer, public IEnable {
public:
    EnableSizer() : wxBoxSizer(wxVERTICAL) {}
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on) override { enabled = on; }
    bool enabled = true;
};

class PageContainerTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // Calls left in the queue from before are run first, so they cannot disturb this test's
        // counts.
        pumpDelegates();
        frame_ = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(400, 300));
    }
    void TearDown() override
    {
        frame_->Destroy();
        // The frame goes first and the queue is run after it, so calls queued for windows that are
        // now gone are tried as well. An assertion they raise is still in the count read next.
        pumpDelegates();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Sends the container the size event the toolkit would.
    static void resize(wxWindow* window, wxSize size)
    {
        // SetSize alone may send no event, for instance when the size stays the same, so one is
        // also sent by hand. ProcessEvent runs the handlers before it returns.
        window->SetSize(size);
        wxSizeEvent event(size, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    // Being a member, the counter covers the whole test from SetUp to the check in TearDown.
    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
};

TEST_F(PageContainerTest, TheFirstPageIsSizedByTheFirstSizeEventAndForcedOnceMoreLater)
{
    auto* container = new PageContainer(frame_);
    // The page starts as a child of the frame, so the parent check below shows that addPage moves
    // it into the container.
    auto* page = new CountingPage(frame_);
    container->addPage(page);
    EXPECT_EQ(page->GetParent(), container);
    EXPECT_EQ(container->currentPage(), page);
    EXPECT_TRUE(page->IsShown());
    EXPECT_FALSE(container->sized());
    pumpDelegates();
    const int before = page->sizeEvents;

    resize(container, wxSize(200, 120));
    EXPECT_TRUE(container->sized());
    EXPECT_EQ(page->GetSize(), container->GetClientSize());
    const int afterSize = page->sizeEvents;

    pumpDelegates();
    // The page already has the right size, yet the deferred pass sends it exactly one more size
    // event. This happens after the first sizing only.
    EXPECT_EQ(page->sizeEvents, afterSize + 1);
    EXPECT_EQ(page->lastEventSize, container->GetClientSize());
    EXPECT_GE(afterSize, before);

    // The same size again: the deferred pass has nothing to force.
    resize(container, wxSize(200, 120));
    // Read after resize, which may itself send the page events, so that just the deferred pass is
    // measured.
    const int settled = page->sizeEvents;
    pumpDelegates();
    EXPECT_EQ(page->sizeEvents, settled);
}

TEST_F(PageContainerTest, LaterPagesStartHiddenAndSwitchingShowsOneAtATime)
{
    auto* container = new PageContainer(frame_);
    auto* first = new CountingPage(container);
    auto* second = new CountingPage(container);
    container->addPage(first);
    container->addPage(second);
    // Adding a page a second time must not list it twice: the count stays 2.
    container->addPage(second);
    EXPECT_EQ(container->pageCount(), 2);
    EXPECT_FALSE(second->IsShown());

    container->setCurrentPageIndex(1);
    EXPECT_EQ(container->currentPage(), second);
    EXPECT_FALSE(first->IsShown());
    EXPECT_TRUE(second->IsShown());

    // An index past the end is ignored and keeps the current page, unlike -1 below, which leaves
    // no page current and hides the one shown.
    container->setCurrentPageIndex(7);
    EXPECT_EQ(container->currentPage(), second);
    EXPECT_EQ(container->pageAt(7), nullptr);
    EXPECT_EQ(container->indexOfPage(first), 0);
    EXPECT_EQ(container->indexOfPage(frame_), -1);

    container->setCurrentPageIndex(-1);
    EXPECT_EQ(container->currentPage(), nullptr);
    EXPECT_FALSE(second->IsShown());
}

TEST_F(PageContainerTest, AWindowThatIsNotAPageKeepsTheCurrentPageAndForcesItToFill)
{
    auto* container = new PageContainer(frame_);
    resize(container, wxSize(150, 90));
    auto* page = new CountingPage(container);
    container->addPage(page);
    // Pushes the page out of place by hand, so that the refill caused by the next call can be seen
    // in its rectangle.
    page->SetSize(10, 10, 20, 20);
    const int before = page->sizeEvents;
    container->setCurrentPage(frame_);
    EXPECT_EQ(container->currentPage(), page);
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(page->GetRect(), wxRect(container->GetClientSize()));
    EXPECT_GT(page->sizeEvents, before);
}

TEST_F(PageContainerTest, BestSizeIsTheLargestPageInEachDirection)
{
    auto* container = new PageContainer(frame_);
    EXPECT_EQ(container->GetBestSize(), wxSize(16, 16));
    container->addPage(new CountingPage(container, wxSize(80, 20)));
    auto* tall = new CountingPage(container, wxSize(30, 50));
    // The larger minimum height of 70 overrides the best height of 50. With the first page's width
    // of 80 the result is 80 by 70, a size that neither page has by itself.
    tall->SetMinSize(wxSize(30, 70));
    container->addPage(tall);
    EXPECT_EQ(container->GetBestSize(), wxSize(80, 70));
}

TEST_F(PageContainerTest, APageHeldByASizerElsewhereMovesOverCleanly)
{
    auto* other = new wxPanel(frame_);
    auto* box = new wxBoxSizer(wxVERTICAL);
    other->SetSizer(box);
    auto* page = new CountingPage(other);
    // The box still holds the page when the container takes it. Without being detached it would go
    // on laying out a window that is no longer a child of its panel.
    box->Add(page);
    auto* container = new PageContainer(frame_);
    container->addPage(page);
    EXPECT_EQ(page->GetContainingSizer(), nullptr);
    EXPECT_EQ(box->GetItemCount(), 0u);
    EXPECT_EQ(page->GetParent(), container);
}

TEST_F(PageContainerTest, ADestroyedPageLeavesTheListAndADeadContainerIgnoresItsDeferredPass)
{
    auto* container = new PageContainer(frame_);
    auto* page = new CountingPage(container);
    container->addPage(page);
    // A child window's Destroy deletes it at once, so the list can be checked without pumping.
    page->Destroy();
    EXPECT_EQ(container->pageCount(), 0);
    EXPECT_EQ(container->currentPage(), nullptr);

    resize(container, wxSize(120, 60));
    // The resize before this may have queued a pass, and the container is gone when the queue is
    // run, so that call must not touch it.
    container->Destroy();
    pumpDelegates();
}

// Idle -----------------------------------------------------------------------

// A window that counts the idle events it gets; askFor sets the style with
// which a window asks for them.
class IdleCounter : public wxPanel {
public:
    IdleCounter(wxWindow* parent, bool askFor, bool wantMore = false) : wxPanel(parent)
    {
        if (askFor)
            SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
        // wantMore is captured by value, because the handler runs long after the constructor's
        // parameters are gone.
        Bind(wxEVT_IDLE, [this, wantMore](wxIdleEvent& event) {
            ++idleEvents;
            if (wantMore)
                event.RequestMore();
        });
    }
    int idleEvents = 0;
};

TEST_F(PageContainerTest, HiddenPagesGetIdleEventsOnlyWhereAskedForButStillTheirUpdateUi)
{
    auto* container = new PageContainer(frame_);
    auto* shown = new wxPanel(frame_);
    auto* hidden = new wxPanel(frame_);
    container->addPage(shown);
    container->addPage(hidden);
    auto* onShown = new IdleCounter(shown, false);
    auto* plain = new IdleCounter(hidden, false);
    // The asking window sits below a plain panel that does not ask, so the search for such windows
    // has to go down through hidden ones that get no event themselves.
    auto* asking = new IdleCounter(new wxPanel(hidden), true, true);
    int hiddenUpdates = 0;
    hidden->SetId(wxWindow::NewControlId());
    hidden->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& event) {
        // Update-UI events travel up from child windows, so those that started in a child are left
        // out of the count.
        if (event.GetEventObject() == hidden)
            ++hiddenUpdates;
        event.Skip();
    });
    ASSERT_FALSE(hidden->IsShown());
    frame_->Show();

    wxIdleEvent idle;
    // The asking window's request for more reaches the application.
    EXPECT_TRUE(frame_->SendIdleEvents(idle));
    EXPECT_EQ(onShown->idleEvents, 1);
    EXPECT_EQ(plain->idleEvents, 0);
    EXPECT_EQ(asking->idleEvents, 1);
    // The page itself may be shown by its update-UI handler.
    EXPECT_EQ(hiddenUpdates, 1);

    // Shown, the page's windows get them all; the other page's no longer.
    container->setCurrentPage(hidden);
    wxIdleEvent again;
    frame_->SendIdleEvents(again);
    // The plain window gets its first idle event and the asking one its second, while the window
    // on the page now hidden stays at 1.
    EXPECT_EQ(plain->idleEvents, 1);
    EXPECT_EQ(asking->idleEvents, 2);
    EXPECT_EQ(onShown->idleEvents, 1);
}

// Sizer ----------------------------------------------------------------------

class PageContainerSizerTest : public PageContainerTest {
protected:
    void SetUp() override
    {
        // The base class makes the frame that the panel needs as its parent, so it has to run
        // first.
        PageContainerTest::SetUp();
        panel_ = new wxPanel(frame_);
        sizer_ = new PageContainerSizer;
        panel_->SetSizer(sizer_);
    }
    wxPanel* panel_ = nullptr;
    PageContainerSizer* sizer_ = nullptr;
};

TEST_F(PageContainerSizerTest, OnlyTheCurrentItemIsShownAndOnlyWhileTheSizerIsShown)
{
    auto* a = new wxPanel(panel_);
    auto* b = new wxPanel(panel_);
    sizer_->addPage(a);
    sizer_->addPage(b);
    // Adding a page does not make it current here, whereas the container shows its first page
    // straight away.
    EXPECT_FALSE(a->IsShown());
    EXPECT_FALSE(b->IsShown());
    EXPECT_FALSE(sizer_->hasCurrentItem());

    sizer_->setCurrentPage(a);
    EXPECT_TRUE(a->IsShown());
    sizer_->setCurrentPage(b);
    EXPECT_FALSE(a->IsShown());
    EXPECT_TRUE(b->IsShown());

    sizer_->ShowItems(false);
    EXPECT_FALSE(b->IsShown());
    // The current page may change while the sizer is hidden. The choice is kept, and a appears
    // when the items are shown again.
    sizer_->setCurrentPage(a);
    EXPECT_FALSE(a->IsShown());
    sizer_->ShowItems(true);
    EXPECT_TRUE(a->IsShown());
    EXPECT_FALSE(b->IsShown());

    // The cast picks the overload for windows, since a bare nullptr would fit the one for sizers
    // as well.
    sizer_->setCurrentPage(static_cast<wxWindow*>(nullptr));
    EXPECT_FALSE(sizer_->hasCurrentItem());
    EXPECT_FALSE(a->IsShown());
}

TEST_F(PageContainerSizerTest, DisablingReachesEveryPageAlsoThoseAddedLater)
{
    auto* a = new wxPanel(panel_);
    sizer_->addPage(a);
    auto* nested = new EnableSizer;
    sizer_->addSizerPage(nested);
    sizer_->setEnabled(false);
    EXPECT_FALSE(sizer_->isEnabled());
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FALSE(nested->enabled);

    auto* later = new wxPanel(panel_);
    // The sizer is disabled at this point and passes that on as a page is added, so a page cannot
    // come in enabled by being late.
    sizer_->addPage(later);
    auto* laterSizer = new EnableSizer;
    sizer_->addSizerPage(laterSizer);
    EXPECT_FALSE(later->IsEnabled());
    EXPECT_FALSE(laterSizer->enabled);

    sizer_->setEnabled(true);
    EXPECT_TRUE(a->IsEnabled());
    EXPECT_TRUE(later->IsEnabled());
    EXPECT_TRUE(laterSizer->enabled);
}

TEST_F(PageContainerSizerTest, MinimumCountsHiddenPagesAndEveryItemGetsTheWholeRectangle)
{
    EXPECT_EQ(sizer_->CalcMin(), wxSize(0, 0));
    auto* a = new wxPanel(panel_);
    a->SetMinSize(wxSize(60, 10));
    auto* b = new wxPanel(panel_);
    b->SetMinSize(wxSize(20, 45));
    sizer_->addPage(a);
    sizer_->addPage(b);
    sizer_->setCurrentPage(a);
    // The width of 60 comes from a and the height of 45 from b, which is hidden, so switching
    // pages does not change the room asked for.
    EXPECT_EQ(sizer_->CalcMin(), wxSize(60, 45));

    panel_->SetSize(0, 0, 180, 110);
    panel_->Layout();
    EXPECT_EQ(a->GetRect(), wxRect(0, 0, 180, 110));
    // The hidden page is laid out along with the current one and so is already in place when it is
    // switched to.
    EXPECT_EQ(b->GetRect(), wxRect(0, 0, 180, 110));
}

TEST_F(PageContainerSizerTest, RemovingOrClearingTheCurrentItemForgetsIt)
{
    auto* a = new wxPanel(panel_);
    auto* b = new wxPanel(panel_);
    sizer_->addPage(a);
    sizer_->addPage(b);
    auto* nested = new wxBoxSizer(wxVERTICAL);
    sizer_->addSizerPage(nested);

    sizer_->setCurrentPage(a);
    // Detach leaves the window alive as a child of the panel, but the sizer must stop treating it
    // as its current item.
    sizer_->Detach(a);
    EXPECT_FALSE(sizer_->hasCurrentItem());

    sizer_->setCurrentPage(nested);
    EXPECT_TRUE(sizer_->hasCurrentItem());
    sizer_->Remove(nested);
    EXPECT_FALSE(sizer_->hasCurrentItem());

    sizer_->setCurrentPage(b);
    // Destroying the window takes it out of its sizer. As a and nested have left already, the item
    // count drops to 0.
    b->Destroy();
    EXPECT_FALSE(sizer_->hasCurrentItem());
    EXPECT_EQ(sizer_->GetItemCount(), 0u);

    auto* c = new wxPanel(panel_);
    sizer_->addPage(c);
    sizer_->setCurrentPage(c);
    // With true, Clear deletes the windows too, so c must not be used after this line.
    sizer_->Clear(true);
    EXPECT_FALSE(sizer_->hasCurrentItem());
    // Out-of-range and null requests are ignored.
    EXPECT_FALSE(sizer_->Detach(5));
    EXPECT_FALSE(sizer_->Remove(-1));
}

TEST_F(PageContainerSizerTest, TeardownWithNestedPagesIsClean)
{
    auto* nested = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxPanel(panel_);
    nested->Add(inner);
    sizer_->addSizerPage(nested);
    sizer_->addPage(new wxPanel(panel_));
    sizer_->setCurrentPage(nested);
    // The inner window belongs to a sub-sizer, so making that page current has to show the windows
    // inside it.
    EXPECT_TRUE(inner->IsShown());
    // The panel goes while the nested page is still current. Trouble during this would show in the
    // assertion count that TearDown checks.
    panel_->Destroy();
}

} // namespace
