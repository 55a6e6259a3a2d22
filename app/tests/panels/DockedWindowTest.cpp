// A docked window in the main dock panel: its tab strip rule, closing by
// its button, focus on tab switches, its size on reading, a drag that ends
// unhandled and the events its tool windows receive.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "DockWindowTestSupport.h"
#include "panels/docked/DockButton.h"
#include "panels/docking/DockEvents.h"
#include "panels/docking/DockWindowSerialization.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace docktest {
namespace {

using S = DockState;

// A tool window that counts what the docked window tells it.
class ListeningPanel : public ToolPanel {
public:
    explicit ListeningPanel(wxWindow* parent) : ToolPanel(parent, "Listening")
    {
        Bind(EVT_NOTIFY_DOCKED_WINDOW, [this](NotifyDockedWindowEvent& event) {
            ++notified;
            lastHolder = event.dockedWindow();
            event.Skip();
        });
        Bind(EVT_DOCKED_WINDOW_FLAGS, [this](DockedWindowFlagsEvent&) { ++flags; });
    }
    int notified = 0;
    int flags = 0;
    DockedWindow* lastHolder = nullptr;
};

class DockedWindowTest : public DockWindowTest<> {
protected:
    void SetUp() override { makeFrame(wxSize(560, 440), zarn::test::inputAreaFor(wxSize(560, 440))); }

    // Clicks the caption's close button once the toolkit has the caption
    // where the layout put it.
    bool clickClose(DockedWindow& docked)
    {
        DockButton* close = docked.closeButton();
        if (close == nullptr || !zarn::test::waitUntil([&] { return zarn::test::isLaidOut(*docked.caption()); }))
            return false;
        const wxRect rect = close->rect();
        const wxPoint at = docked.caption()->ClientToScreen(wxPoint(rect.x + 8, rect.y + 8));
        return arrivals_.click(sim_, at);
    }

    void TearDown() override
    {
        // A check that failed while the button was down leaves no press behind.
        if (wxGetMouseState().LeftIsDown())
            sim_.MouseUp();
        DockWindowTest<>::TearDown();
    }

    zarn::test::UiInputLock lock_;
    wxUIActionSimulator sim_;
    zarn::test::InputArrivals arrivals_;
};

TEST_F(DockedWindowTest, TheTabStripIsWantedOnlyForSeveralVisibleTabsAndNeverWhenPinnedAway)
{
    DockedWindow* docked = dockTool("One", DockPosition::Bottom);
    EXPECT_FALSE(docked->wantsTabStrip());
    auto* second = new ToolPanel(frame_, "Two");
    docked->addTab(DockedWindowInfoPtr(new DockedWindowInfo(second, u"Two", gw::Icon(), 0, second->GetBestSize())));
    EXPECT_TRUE(docked->wantsTabStrip());
    EXPECT_EQ(second->GetParent(), docked->panel());
    docked->setState(S::AutoHide);
    EXPECT_FALSE(docked->wantsTabStrip());
    dock_->setAutoHide(docked, false, true);
    docked->closeTab(docked->tabs().active().get());
    EXPECT_FALSE(docked->wantsTabStrip());
    EXPECT_EQ(docked->tabs().tabs().size(), 1u);
}

TEST_F(DockedWindowTest, ClosingANonDestructiveWindowHidesItUntilItsTabIsActivated)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ToolPanel* tool = nullptr;
    DockedWindow* docked = dockTool("Kept", DockPosition::Bottom, nullptr, kDockedWindowNonDestructiveClose, &tool);
    dock_->layout();
    ASSERT_TRUE(clickClose(*docked));
    zarn::test::drainEvents();
    EXPECT_EQ(docked->state(), S::Hidden);
    EXPECT_EQ(docked->previousState(), S::Docked);
    EXPECT_FALSE(docked->panel()->IsShown());
    EXPECT_TRUE(docked->tabs().allHidden());
    EXPECT_EQ(dock_->findComponentByWindow(tool), docked) << "still in the tree";
    dock_->layout();
    EXPECT_EQ(document_->GetSize(), dock_->contentWindow()->GetClientSize());

    EXPECT_TRUE(docked->activateWindow(tool));
    EXPECT_EQ(docked->state(), S::Docked);
    EXPECT_TRUE(docked->panel()->IsShown());
    EXPECT_TRUE(tool->IsShown());
}

TEST_F(DockedWindowTest, ClosingADestructiveWindowRemovesItAtOnceAndEndsItAfterTheClick)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    DockedWindow* clicked = dockTool("Clicked", DockPosition::Right);
    DockedWindow* direct = dockTool("Direct", DockPosition::Left);
    dock_->layout();
    // The close button's own action: out of the tree at once, alive until
    // the event that closed it is over.
    const zarn::GuardedPtr<DockComponent> directWatch(direct);
    direct->closeActiveTab();
    EXPECT_TRUE(directWatch.isValid());
    EXPECT_EQ(direct->parent(), nullptr);
    EXPECT_FALSE(direct->panel()->IsShown());
    zarn::test::drainEvents();
    EXPECT_FALSE(directWatch.isValid());

    const zarn::GuardedPtr<DockComponent> watch(clicked);
    const wxWeakRef<wxWindow> panel(clicked->panel());
    ASSERT_TRUE(clickClose(*clicked));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !watch.isValid(); }));
    EXPECT_EQ(panel.get(), nullptr);
    dock_->pruneEmpty();
    dock_->layout();
    EXPECT_EQ(document_->GetSize(), dock_->contentWindow()->GetClientSize());
}

TEST_F(DockedWindowTest, SwitchingTabsMovesTheFocusExceptWhilePinnedAway)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ToolPanel* first = nullptr;
    DockedWindow* docked = dockTool("First", DockPosition::Bottom, nullptr, 0, &first);
    auto* second = new ToolPanel(frame_, "Second");
    docked->addTab(DockedWindowInfoPtr(new DockedWindowInfo(second, u"Second", gw::Icon(), 0, wxSize(-1, -1))));
    dock_->layout();
    ASSERT_TRUE(zarn::test::focus(*document_->field));
    ASSERT_TRUE(docked->activateWindow(first));
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus == first || (focus != nullptr && focus->GetParent() == first);
    }));
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(docked->caption()->title(), zarn::String(u"First"));
    docked->setState(S::AutoHide);
    ASSERT_TRUE(zarn::test::focus(*document_->field));
    ASSERT_TRUE(docked->activateWindow(second));
    zarn::test::drainEvents();
    EXPECT_EQ(wxWindow::FindFocus(), document_->field);
    EXPECT_EQ(docked->caption()->title(), zarn::String(u"Second"));
}

TEST_F(DockedWindowTest, AWindowStoredSmallerThanItsMinimumReadsBackAtTheMinimum)
{
    const std::string xml = "<layout><component class=\"DockedWindow\" show_title_bar=\"true\" show_border=\"true\">"
                            "<size><horz position=\"30\" size=\"50\"/><vert position=\"40\" size=\"40\"/></size>"
                            "<info title=\"Small\"><window class=\"ToolPanel\"/></info></component></layout>";
    zarn::ArchiveXmlDoc reading(1);
    reading.parse(xml);
    ASSERT_TRUE(reading.beginElement(L"layout"));
    DockComponentPtr read;
    {
        const ParentWindowScope parent(dock_->contentWindow());
        // The tool window made by name is this small at least.
        gw::registerWindowClass<ToolPanel>(u"ToolPanel", [](wxWindow* parent) -> wxWindow* {
            auto* panel = new ToolPanel(parent);
            panel->SetMinSize(wxSize(120, 80));
            return panel;
        });
        ASSERT_TRUE(serializeDockComponent(reading, read, dock_, dock_));
        registerToolWindowClasses();
    }
    ASSERT_NE(read.get(), nullptr);
    const DockLayout& layout = read->dockLayout();
    EXPECT_EQ(layout.horz.min, 120);
    EXPECT_EQ(layout.vert.min, 80) << "the caption is made after the size rules are read";
    EXPECT_EQ(layout.horz.size, layout.horz.min);
    EXPECT_EQ(layout.vert.size, layout.vert.min);
    EXPECT_EQ(layout.horz.position, 30);
    EXPECT_EQ(layout.vert.position, 40);
    EXPECT_EQ(read->title(), zarn::String(u"Small"));
    EXPECT_EQ(read->getPanel()->GetParent(), dock_->contentWindow());
}

TEST_F(DockedWindowTest, ADragThatEndsUnhandledGivesBackTheStateBeforeIt)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    DockedWindow* docked = dockTool("Dragged", DockPosition::Bottom);
    dock_->layout();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isLaidOut(*docked->caption()); }));
    const wxPoint start = docked->caption()->ClientToScreen(wxPoint(40, docked->caption()->GetClientSize().y / 2));
    ASSERT_TRUE(zarn::test::movePointer(sim_, start));
    ASSERT_TRUE(arrivals_.press(sim_));
    // Past the start delay and distance, the drag begins and the window goes.
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::movePointer(sim_, start + wxPoint(40, -60));
        zarn::test::movePointer(sim_, start + wxPoint(60, -80));
        return docked->state() == S::Dragging;
    }));
    EXPECT_FALSE(docked->panel()->IsShown());
    ASSERT_TRUE(arrivals_.release(sim_));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return docked->state() == S::Docked; }));
    EXPECT_TRUE(docked->panel()->IsShown());
    EXPECT_EQ(dock_->findComponentByWindow(docked->tabs().active()->window()), docked);

    // Floating before the drag, floating after it.
    docked->setState(S::Floating);
    docked->startDrag(*dock_);
    EXPECT_EQ(docked->state(), S::Dragging);
    docked->sourceFinished(true);
    EXPECT_EQ(docked->state(), S::Floating);
}

TEST_F(DockedWindowTest, TheToolWindowHearsWhereItLivesAndWhenTheButtonsChange)
{
    auto* listening = new ListeningPanel(frame_);
    const DockComponentPtr docked(new DockedWindow(listening, u"Listening", gw::Icon(), 0));
    EXPECT_EQ(listening->notified, 1);
    EXPECT_EQ(listening->lastHolder, docked->asDockedWindow());
    ASSERT_TRUE(dock_->dockComponent(docked, DockPosition::Left));
    EXPECT_EQ(listening->lastHolder, docked->asDockedWindow());
    const int flags = listening->flags;
    docked->updateFlags();
    EXPECT_EQ(listening->flags, flags + 1);
}

// A right click in the docked window is the active tab's window's business:
// it hears it once, also when it lets the event travel back up to the
// docked window; without an active tab the docked window passes it on.
TEST_F(DockedWindowTest, TheContextMenuGoesOnceToTheActiveTabsWindow)
{
    ToolPanel* tool = nullptr;
    DockedWindow* docked = dockTool("Tool", DockPosition::Bottom, nullptr, 0, &tool);
    int heardByTool = 0;
    int heardAbove = 0;
    tool->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent& event) {
        ++heardByTool;
        event.Skip();
    });
    dock_->contentWindow()->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent& event) {
        ++heardAbove;
        event.Skip();
    });
    const auto rightClick = [&] {
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, docked->panel()->GetId(), wxPoint(10, 10));
        event.SetEventObject(docked->panel());
        docked->panel()->GetEventHandler()->ProcessEvent(event);
    };
    rightClick();
    EXPECT_EQ(heardByTool, 1);
    rightClick();
    EXPECT_EQ(heardByTool, 2) << "the hand-over is open again";
    const int handedOver = heardAbove;

    docked->closeActiveTab();
    rightClick();
    EXPECT_EQ(heardByTool, 2);
    EXPECT_EQ(heardAbove, handedOver + 1);
    zarn::test::drainEvents();
}

TEST_F(DockedWindowTest, TheDockAreaAsPictures)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ToolPanel* right = nullptr;
    DockedWindow* first = dockTool("Right tool", DockPosition::Right, nullptr, 0, &right);
    DockedWindow* second = dockTool("Bottom tool", DockPosition::Bottom);
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        defineTheme();
        dock_->SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));
        frame_->Refresh();
        dock_->layout();
        ASSERT_TRUE(zarn::test::focus(*right->field));
        for (DockedWindow* docked : {first, second})
            EXPECT_TRUE(zarn::test::waitUntil([&] {
                docked->caption()->Refresh();
                docked->caption()->Update();
                return zarn::test::showsText(*docked->caption());
            }));
        EXPECT_TRUE(savePicture(*dock_, dark ? "dock-area-dark" : "dock-area-light"));
    }
    defineTheme();
}

} // namespace
} // namespace docktest

namespace docktest {
namespace {

// Automation's size and position: the component takes the rectangle and
// first keeps its old place as fractions of its container.
TEST_F(DockedWindowTest, ASizeOrPositionFromAutomationMovesTheComponent)
{
    DockedWindow* docked = dockTool("One", DockPosition::Bottom);
    showFrame();
    ASSERT_NE(docked->panel(), nullptr);
    frame_->Layout();
    const DockLayout before = docked->dockLayout();
    docked->panel()->setSize(wxSize(before.horz.size - 10, 77));
    EXPECT_EQ(docked->dockLayout().horz.position, before.horz.position);
    EXPECT_EQ(docked->dockLayout().vert.position, before.vert.position);
    EXPECT_EQ(docked->dockLayout().horz.size, before.horz.size - 10);
    EXPECT_EQ(docked->dockLayout().vert.size, 77);
    if (const DockComponent* container = docked->parent(); container != nullptr && container->dockLayout().horz.size > 1) {
        const double w = container->dockLayout().horz.size - 1;
        EXPECT_DOUBLE_EQ(docked->dockLayout().horz.frac1, before.horz.position / w);
        EXPECT_DOUBLE_EQ(docked->dockLayout().horz.frac2, (before.horz.position + before.horz.size - 1) / w);
    }
    docked->panel()->setPosition(wxPoint(5, 9));
    EXPECT_EQ(docked->dockLayout().horz.position, 5);
    EXPECT_EQ(docked->dockLayout().vert.position, 9);
    EXPECT_EQ(docked->dockLayout().vert.size, 77);
}

} // namespace
} // namespace docktest
