/*
 * Checks that a TabControl keeps its bar, its page panel and its listeners in step while pages are
 * added, selected, hidden and closed. Selecting a tab shows its page and hides the one before, and
 * the changes are announced first by key and then by window. A closed page is hidden at once but
 * deleted only when the delegate queue is pumped, so tests pump before they look for the deletion.
 * The fixture's frame is never shown; the checks read each window's own shown flag, which does not
 * depend on its parent.
 */
#include "zarn/gui/wx/tabs/TabControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/tabs/PageContainerSizer.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Runs the work queued for the manual dispatcher, including the deletion of closed pages. Without
// this call a closed page stays alive.
void pumpControlDelegates() { MessageDelegateServer::instance().manualDispatcher().pump(); }

struct ControlReceiver : GuardedObject {
    std::vector<std::string> seen;
};

// Provides a control with the plain bar and flat flags, its signals logged. A test that needs
// other flags makes a second control in the same frame, and that one is not logged.
class TabControlTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // Clears out work queued earlier, so that it cannot run in the middle of this test.
        pumpControlDelegates();
        frame_ = new wxFrame(nullptr, wxID_ANY, "tabs", wxDefaultPosition, wxSize(500, 300));
        control_ = new TabControl(frame_, TabControl::kPlainBar | TabControl::kFlat);
        control_->SetSize(0, 0, 480, 260);
        watch(control_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        pumpControlDelegates();
        // The counter is a member and exists before SetUp, so a toolkit assertion raised anywhere
        // from there to this point fails the test.
        EXPECT_EQ(asserts_.count(), 0);
    }

    // Logs both forms of each change, by key and by window, into one list, which makes their
    // relative order visible.
    void watch(TabControl* control)
    {
        control->currentTabChanged.connect(&log_, [this](TabKey k) { log_.seen.push_back("tab " + name(k)); });
        control->currentPageChanged.connect(&log_, [this](wxWindow* w) { log_.seen.push_back("page " + name(w)); });
        control->tabClosed.connect(&log_, [this](TabKey k) { log_.seen.push_back("closed tab " + name(k)); });
        control->pageClosed.connect(&log_, [this](wxWindow* w) { log_.seen.push_back("closed page " + name(w)); });
    }
    // The panel is created as a child of the frame, and appendPage moves it into the page panel.
    // One name serves as window name, which the log prints, and as tab title.
    wxPanel* page(const char* pageName)
    {
        auto* p = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, pageName);
        control_->appendPage(p, ClientTabInfo(String(std::string(pageName))));
        return p;
    }
    std::string name(wxWindow* w) const { return w == nullptr ? "none" : w->GetName().ToStdString(); }
    // Any key that is neither a window nor null prints as "sizer", even one made from an invented
    // address. Only a window key may be turned back into a window.
    std::string name(const TabKey& k) const
    {
        if (k.isWindow)
            return name(k.asWindow());
        return k.value == nullptr ? "none" : "sizer";
    }

    test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    TabControl* control_ = nullptr;
    ControlReceiver log_;
};

TEST_F(TabControlTest, ThePageShownIsThePageOfTheSelectedTab)
{
    wxPanel* a = page("a");
    wxPanel* b = page("b");
    wxPanel* c = page("c");
    // The first page added is selected by itself; the two after it leave the selection alone and
    // are added hidden.
    EXPECT_EQ(log_.seen, (std::vector<std::string>{"tab a", "page a"}));
    EXPECT_EQ(a->GetParent(), control_->pagePanel());
    EXPECT_EQ(control_->pageCount(), 3);
    EXPECT_TRUE(a->IsShown());
    EXPECT_FALSE(b->IsShown());

    control_->setSelection(2);
    EXPECT_EQ(control_->selection(), 2);
    EXPECT_FALSE(a->IsShown());
    EXPECT_TRUE(c->IsShown());
    // The flat style draws a border of 1 on every side, so the page is 2 smaller than the panel in
    // each direction.
    EXPECT_EQ(c->GetSize(), control_->pagePanel()->GetClientSize() - wxSize(2, 2));

    EXPECT_TRUE(control_->selectPage(b));
    EXPECT_TRUE(b->IsShown());
    EXPECT_FALSE(c->IsShown());
    EXPECT_EQ(control_->currentPageKey(), TabKey::window(b));
    // The frame is a window but no page of this control, so the call fails and the last log entry
    // is still "page b".
    EXPECT_FALSE(control_->selectPage(frame_));
    EXPECT_EQ(log_.seen.back(), "page b");
}

// A page can be a sizer in place of a window. Its windows, including those of nested sizers, get
// the page panel as parent and are shown and hidden together.
TEST_F(TabControlTest, ASizerPageMovesItsWindowsIntoThePagePanel)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "top");
    auto* nested = new wxBoxSizer(wxHORIZONTAL);
    auto* inner = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "inner");
    sizer->Add(top);
    nested->Add(inner);
    sizer->Add(nested);
    wxPanel* a = page("a");
    const TabKey key{false, sizer};
    control_->addPage(key, ClientTabInfo(String(u"Sizer")), 0);
    EXPECT_EQ(top->GetParent(), control_->pagePanel());
    EXPECT_EQ(inner->GetParent(), control_->pagePanel());
    // Inserting at index 0 does not select the new page: "a" is still current, so the windows of
    // the sizer start hidden.
    EXPECT_FALSE(top->IsShown());

    log_.seen.clear();
    EXPECT_TRUE(control_->selectPage(key));
    EXPECT_TRUE(top->IsShown());
    EXPECT_TRUE(inner->IsShown());
    EXPECT_FALSE(a->IsShown());
    // A sizer page has no window of its own, so the window signal carries null.
    EXPECT_EQ(log_.seen, (std::vector<std::string>{"tab sizer", "page none"}));

    // Only the item of "a" is left in the page sizer, and "a" is shown again as the remaining
    // neighbour.
    control_->closePage(key);
    EXPECT_EQ(control_->pageSizer()->GetItemCount(), 1u);
    EXPECT_TRUE(a->IsShown());
}

TEST_F(TabControlTest, ATabWithoutAPageShowsNothingButIsStillAnnounced)
{
    wxPanel* a = page("a");
    const TabKey stray{false, reinterpret_cast<const void*>(uintptr_t(0x4000))};
    // Inserted into the bar directly, so the control has no page for this key. Selecting it still
    // succeeds, because the bar knows the tab, and the page shown before is hidden.
    control_->tabBar()->insertTab(stray, ClientTabInfo(String(u"Stray")), -1);
    log_.seen.clear();
    EXPECT_TRUE(control_->selectPage(stray));
    EXPECT_FALSE(a->IsShown());
    EXPECT_FALSE(control_->pageSizer()->hasCurrentItem());
    EXPECT_EQ(log_.seen, (std::vector<std::string>{"tab sizer", "page none"}));
}

// The bar's close button asks; who decides depends on who listens.
struct CloseCase {
    const char* label;
    bool keyListener;
    bool windowListener;
    bool closable;
    bool closed;
};

class TabControlCloseTest : public TabControlTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TabControlCloseTest, TheCloseButtonClosesOnlyWhatItMay)
{
    const CloseCase& c = GetParam();
    wxPanel* a = page("a");
    ClientTabInfo info(String(u"b"));
    info.closable = c.closable;
    auto* b = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "b");
    control_->appendPage(b, info);
    control_->selectPage(b);
    // Turns null when the window is destroyed, so the check never has to touch b itself.
    wxWeakRef<wxWindow> watchB(b);
    ControlReceiver listener;
    if (c.keyListener)
        control_->closeRequested.connect(&listener, [&](TabKey k) { listener.seen.push_back("asked " + name(k)); });
    if (c.windowListener)
        control_->pageCloseRequested.connect(&listener,
                                             [&](wxWindow* w) { listener.seen.push_back("asked " + name(w)); });
    log_.seen.clear();

    control_->tabBar()->requestClose();
    // The request only takes the page out; this call carries out the deletion that watchB waits
    // for.
    pumpControlDelegates();

    EXPECT_EQ(watchB.get() == nullptr, c.closed);
    EXPECT_EQ(control_->pageCount(), c.closed ? 1 : 2);
    // With both listeners connected still only one is asked, so the count is 1 and never 2.
    EXPECT_EQ(listener.seen.size(), c.keyListener || c.windowListener ? 1u : 0u);
    if (c.closed) {
        // The neighbour is selected and announced before the closing is, so a listener of the
        // closed signals already finds "a" current.
        EXPECT_EQ(log_.seen, (std::vector<std::string>{"tab a", "page a", "closed tab b", "closed page b"}));
        EXPECT_TRUE(a->IsShown());
    } else {
        EXPECT_TRUE(log_.seen.empty());
        EXPECT_TRUE(b->IsShown());
    }
}

// The first two rows are closable and still stay open: a listener is only asked, and the ones here
// close nothing. With no listener the closable flag decides.
INSTANTIATE_TEST_SUITE_P(Paths, TabControlCloseTest,
                         ::testing::Values(CloseCase{"KeyListenerDecides", true, true, true, false},
                                           CloseCase{"WindowListenerDecides", false, true, true, false},
                                           CloseCase{"NobodyListensClosable", false, false, true, true},
                                           CloseCase{"NobodyListensNotClosable", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TabControlTest, ClosingTheLastPageLeavesNoPageShown)
{
    wxPanel* a = page("a");
    wxWeakRef<wxWindow> watchA(a);
    log_.seen.clear();
    control_->closePage(TabKey::window(a));
    // The bar has no neighbour to select, so it announces no new tab.
    EXPECT_EQ(log_.seen, (std::vector<std::string>{"closed tab a", "closed page a"}));
    EXPECT_FALSE(control_->pageSizer()->hasCurrentItem());
    // Reading a is still allowed here, as its deletion waits for the pump below.
    EXPECT_FALSE(a->IsShown());
    EXPECT_EQ(control_->pageSizer()->GetItemCount(), 0u);
    EXPECT_EQ(control_->pageCount(), 0);
    pumpControlDelegates();
    EXPECT_EQ(watchA.get(), nullptr);
    // A key the control does not hold is ignored.
    log_.seen.clear();
    control_->closePage(TabKey::window(frame_));
    EXPECT_TRUE(log_.seen.empty());
}

// Destroying a child window deletes it at once, so the control and its bar vanish while their own
// signal is still being sent. The first pass does this in tabClosed, before pageClosed has had its
// turn, and the second in pageClosed.
TEST_F(TabControlTest, AClosedListenerMayDestroyTheControl)
{
    for (const bool onWindowSignal : {false, true}) {
        auto* control = new TabControl(frame_, 0);
        auto* p = new wxPanel(frame_);
        control->appendPage(p, ClientTabInfo(String(u"p")));
        wxWeakRef<wxWindow> watchControl(control);
        ControlReceiver killer;
        if (onWindowSignal)
            control->pageClosed.connect(&killer, [control](wxWindow*) { control->Destroy(); });
        else
            control->tabClosed.connect(&killer, [control](TabKey) { control->Destroy(); });
        control->tabBar()->requestClose();
        EXPECT_EQ(watchControl.get(), nullptr);
        // The page's queued work is run after its control is gone, which must do no harm either.
        pumpControlDelegates();
    }
}

TEST_F(TabControlTest, FlagsShapeTheBarAndTheFrameAroundThePages)
{
    TabBar* plain = control_->tabBar();
    for (const auto b : {TabBar::Button::Close, TabBar::Button::Group, TabBar::Button::WindowList,
                         TabBar::Button::ScrollLeft, TabBar::Button::ScrollRight})
        EXPECT_FALSE(plain->isButtonShown(b)) << int(b);
    EXPECT_EQ(plain->tabStyle(), 1);
    // The frame around the pages is the border of the item that holds the page sizer, so it is
    // read from the panel's outer sizer.
    auto* item = control_->pagePanel()->GetSizer()->GetItem(control_->pageSizer());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetBorder(), 1);

    auto* classic = new TabControl(frame_, 0);
    EXPECT_EQ(classic->tabBar()->tabStyle(), 0);
    EXPECT_TRUE(classic->tabBar()->isButtonShown(TabBar::Button::Close));
    auto* classicItem = classic->pagePanel()->GetSizer()->GetItem(classic->pageSizer());
    EXPECT_EQ(classicItem->GetBorder(), 0);
    // Changing the style later has the same effect as the flag at creation: the bar and the border
    // change together.
    classic->setStyle(1);
    EXPECT_EQ(classic->tabBar()->tabStyle(), 1);
    EXPECT_EQ(classicItem->GetBorder(), 1);
    // A sizer item uses its border only on the sides named in its flags, so a width of 1 without
    // wxALL would not frame the page.
    EXPECT_EQ(classicItem->GetFlag() & wxALL, wxALL);
}

// Hiding and showing each announce once, which makes 2. The hidden page keeps its key, index and
// description, and an index past the end gives the null key.
TEST_F(TabControlTest, HidingAPageIsAnnounced)
{
    wxPanel* a = page("a");
    int changes = 0;
    ControlReceiver r;
    control_->tabVisibilityChanged.connect(&r, [&changes] { ++changes; });
    control_->setPageHidden(TabKey::window(a), true);
    EXPECT_TRUE(control_->isPageHidden(TabKey::window(a)));
    control_->setPageHidden(TabKey::window(a), false);
    EXPECT_FALSE(control_->isPageHidden(TabKey::window(a)));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(control_->pageDescription(TabKey::window(a)).title, String(u"a"));
    EXPECT_EQ(control_->pageKeyAt(0), TabKey::window(a));
    EXPECT_EQ(control_->pageKeyAt(4), TabKey{});
}

// One switch sets both values: true gives border 1 and tab style 1, false gives 0 and 0.
TEST_F(TabControlTest, PageBorderSwitchesTheFrameAndTheTabStyle)
{
    auto* control = new TabControl(frame_, 0);
    auto* item = control->pagePanel()->GetSizer()->GetItem(control->pageSizer());
    ASSERT_NE(item, nullptr);
    control->setPageBorder(true);
    EXPECT_EQ(item->GetBorder(), 1);
    EXPECT_EQ(item->GetFlag() & wxALL, wxALL);
    EXPECT_EQ(control->tabBar()->tabStyle(), 1);
    control->setPageBorder(false);
    EXPECT_EQ(item->GetBorder(), 0);
    EXPECT_EQ(control->tabBar()->tabStyle(), 0);
}

TEST_F(TabControlTest, TheBarsInsertionsArePassedOnAsNotifications)
{
    auto* control = new TabControl(frame_, 0);
    std::vector<std::string> seen;
    ControlReceiver r;
    // Connected before the page is appended, since the insertion itself is what sends these
    // signals.
    control->tabNotified.connect(&r, [&seen](TabKey) { seen.push_back("tab"); });
    control->pageNotified.connect(&r, [&seen](wxWindow* w) { seen.push_back(w != nullptr ? "page" : "none"); });
    auto* p = new wxPanel(frame_);
    control->appendPage(p, ClientTabInfo(String(u"p")));
    EXPECT_EQ(seen, (std::vector<std::string>{"tab", "page"})) << "the key first, then the window";
}

TEST_F(TabControlTest, GroupRequestsAreForwarded)
{
    auto* control = new TabControl(frame_, 0);
    int newGroup = 0;
    int manage = 0;
    ControlReceiver r;
    control->newGroupRequested.connect(&r, [&newGroup] { ++newGroup; });
    control->manageGroupsRequested.connect(&r, [&manage] { ++manage; });
    // Selecting the bar's "new group" entry is what makes it emit the request. The manage signal
    // is emitted by hand, so only its forwarding is tested.
    control->tabBar()->selectGroup(control->tabBar()->newGroupEntry().id);
    control->tabBar()->manageGroupsRequested.emit();
    EXPECT_EQ(newGroup, 1);
    EXPECT_EQ(manage, 1);
}

TEST_F(TabControlTest, Picture)
{
    auto* control = new TabControl(frame_, TabControl::kFlat);
    control->SetSize(0, 0, 420, 160);
    double now = 1000;
    TabBar* bar = control->tabBar();
    bar->setClock([&now] { return now; });
    const char* names[] = {"Display", "Channels", "Alarms"};
    const wxColour colours[] = {wxColour(250, 250, 250), wxColour(230, 240, 250), wxColour(250, 235, 230)};
    for (int i = 0; i < 3; ++i) {
        auto* p = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, names[i]);
        p->SetBackgroundColour(colours[i]);
        control->appendPage(p, ClientTabInfo(String(std::string(names[i]))));
    }
    control->setSelection(1);
    // Places the panel and the pages now, because the drawing below reads their positions and
    // sizes.
    control->Layout();
    for (int i = 0; i < 20 && bar->animating(); ++i) {
        now += 50;
        bar->onAnimationTick();
    }
    // Painting the bar does not paint the child windows, so the page frame and the current page
    // are drawn here from their real geometry.
    EXPECT_TRUE(test::saveControlPng(*control, "TabControl", [control, bar](wxDC& dc) {
        bar->paint(dc);
        wxWindow* shown = control->currentPageKey().asWindow();
        const wxRect area(control->pagePanel()->GetPosition(), control->pagePanel()->GetSize());
        dc.SetPen(wxPen(wxColour(160, 160, 160)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(area);
        // The page's position is relative to the panel, so the panel's own position is added to
        // reach the control's coordinates.
        const wxRect pageRect(area.GetPosition() + shown->GetPosition(), shown->GetSize());
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(shown->GetBackgroundColour()));
        dc.DrawRectangle(pageRect);
        dc.DrawText(shown->GetName(), pageRect.GetPosition() + wxPoint(8, 8));
    }));
}

} // namespace
