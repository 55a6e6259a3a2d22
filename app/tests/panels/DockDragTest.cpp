// Docking by dragging: a caption dragged over the main window shows the dock
// sites and the hint of where the window goes, the drop docks it there and
// Escape puts everything back. The drag's start delay runs on the test's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

#include <wx/uiaction.h>

#include "DockWindowTestSupport.h"
#include "panels/dragging/DockDragTracker.h"
#include "panels/dragging/DockPalette.h"
#include "panels/dragging/DockSite.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/testing/ToolkitPlacement.h"

namespace docktest {
namespace {

using S = DockState;

// Drives real pointer and key input through the simulator, while the drag engine reads its time
// from clockMs_. Each step makes its input and then waits for the state it should lead to, so a
// test runs as fast as the machine allows and its outcome does not hang on timing.
class DockDragTest : public DockWindowTest<> {
protected:
    // A loaded machine delays the drag's windows and events; the steps wait
    // for the drag's state, never for a time.
    static constexpr std::chrono::milliseconds kDragLimit{30000};

    void SetUp() override
    {
        // The engine is one object shared by all tests, so a drag left running would mix with this
        // one. A fatal failure here skips the test's body, but TearDown still runs and ends that
        // drag.
        ASSERT_FALSE(engine().isActive()) << "a drag is left over from before";
        // The lambda reads a member of this fixture, so the engine must let go of it before the
        // fixture dies; TearDown does that.
        engine().setClock([this] { return clockMs_; });
        makeFrame(wxSize(560, 400), zarn::test::inputAreaFor(wxSize(560, 400)));
        ASSERT_TRUE(zarn::test::activate(*frame_));
        dock_->layout();
    }
    void TearDown() override
    {
        // A failed step may leave the drag running: it ends here, not in the
        // next test or on a dying frame.
        if (engine().isActive())
            engine().endDrag(true);
        // The button's state belongs to the desktop and outlasts the test. It is released just
        // when it is still down, which happens when a step failed between press and release.
        if (wxGetMouseState().LeftIsDown()) {
            EXPECT_TRUE(arrivals_.release(sim_));
        }
        // Takes back the clock that refers to this fixture. The engine lives on, and would
        // otherwise call into a destroyed object.
        engine().setClock({});
        DockWindowTest<>::TearDown();
    }
    static gw::DragEventHandler& engine() { return gw::DragEventHandler::instance(); }
    bool moveTo(const wxPoint& point) { return zarn::test::movePointer(sim_, point, kDragLimit); }
    // Polls the condition until it holds or the limit runs out, and gives false in the second
    // case. The condition is run many times, so it has to bear repetition.
    template <class Done>
    static bool waitFor(Done&& done)
    {
        return zarn::test::waitUntil(std::forward<Done>(done), kDragLimit);
    }
    // Presses on the caption once the toolkit has it where the layout put
    // it, waits until the press has armed the drag, lets the start delay
    // pass on the test's clock and moves past the drag distance until the
    // tracker follows the drag.
    bool startDragging(DockedWindow& docked)
    {
        if (!waitFor([&] { return zarn::test::isLaidOut(*docked.caption()); }))
            return false;
        // A point on the caption 30 pixels from its left end and at half its height, in screen
        // coordinates, because the simulated pointer moves on the screen.
        const wxPoint start = docked.caption()->ClientToScreen(wxPoint(30, docked.caption()->GetClientSize().y / 2));
        if (!moveTo(start) || !arrivals_.press(sim_, kDragLimit))
            return false;
        if (!waitFor([&] { return engine().isDragging(dock_); }))
            return false;
        // The clock jumps after the press has armed the drag. A jump before it would move the time
        // of the press as well, and no delay would seem to have passed.
        clockMs_ += 1000;
        int step = 0;
        return waitFor([&] {
            if (dock_->dragTracker() != nullptr)
                return true;
            // A drag that ended on its way never starts: stop at once.
            if (!engine().isDragging(dock_))
                return false;
            // Each move goes to a new point, so that the toolkit reports it.
            ++step;
            // The steps alternate between two points: odd ones go to start plus (30, 30), even
            // ones to start plus (20, 40). The result of the move is not used, since a move that
            // went astray is followed by another at the next poll.
            moveTo(start + wxPoint(20 + step % 2 * 10, 40 - step % 2 * 10));
            // Looked at again after the move, which may have started the drag, so that no further
            // move is made once the tracker exists.
            return dock_->dragTracker() != nullptr;
        });
    }
    // The running drag's tracker, null without one: waits test it first.
    DockDragTracker* tracker() const { return dock_->dragTracker(); }
    bool tracking(DockComponent* component) const { return tracker() != nullptr && tracker()->sitesFor() == component; }
    bool hovering(DockSite* site) const { return tracker() != nullptr && tracker()->hoveredSite() == site; }
    static wxPoint centreOf(const wxWindow& window)
    {
        const wxRect rect = window.GetScreenRect();
        return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
    }
    // Compares the component as well as the position, because an edge site and one around a window
    // can share a position such as Left. Gives null when no drag is running or no such site is
    // offered, and the tests use that to show that a site is absent.
    DockSite* siteOf(DockComponent* component, DockPosition position) const
    {
        if (tracker() == nullptr)
            return nullptr;
        for (DockSite* site : tracker()->sites())
            if (site->component() == component && site->position() == position)
                return site;
        return nullptr;
    }

    // The time the engine sees, in milliseconds. It stands still except for the jump in
    // startDragging, so the start delay cannot run out on a slow machine before the test means it
    // to.
    double clockMs_ = 0;
    // Declared ahead of the simulator and the arrivals: members are built in this order and
    // destroyed in reverse, so the lock is there before the input tools and goes after them.
    zarn::test::UiInputLock lock_;
    wxUIActionSimulator sim_;
    zarn::test::InputArrivals arrivals_;
};

TEST_F(DockDragTest, ACaptionDraggedOntoASiteShowsTheHintThereAndTheDropDocksItThere)
{
    DockedWindow* tool = dockTool("Dragged", DockPosition::Right);
    showFrame();
    ASSERT_TRUE(startDragging(*tool));
    EXPECT_EQ(tool->state(), S::Dragging);
    ASSERT_NE(dock_->dragFrame(), nullptr);
    EXPECT_GE(dock_->dragFrame()->GetSize().x, 150);
    EXPECT_GE(dock_->dragFrame()->GetSize().y, 20);

    // Over the document: its sites beside the edge ones, no site for a drop inside it.
    DockComponent* document = documentComponent();
    ASSERT_TRUE(moveTo(centreOf(*document_) + wxPoint(0, 80)));
    ASSERT_TRUE(waitFor([&] { return tracking(document); }));
    EXPECT_EQ(dock_->dragTracker()->sites().size(), 8u) << "four edge sites and four around the document";
    EXPECT_EQ(siteOf(document, DockPosition::Inside), nullptr);
    // The pointer is over the document but on none of its sites, and without a site there is no
    // place to hint at.
    EXPECT_FALSE(dock_->dragTracker()->hint()->IsShown());

    DockSite* left = siteOf(document, DockPosition::Left);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(moveTo(centreOf(*left)));
    ASSERT_TRUE(waitFor([&] { return hovering(left); }));
    EXPECT_TRUE(left->hover());
    EXPECT_EQ(dock_->dragTracker()->lastTarget(), document);
    EXPECT_EQ(dock_->dragTracker()->lastPosition(), DockPosition::Left);
    DockHintFrame* hint = dock_->dragTracker()->hint();
    ASSERT_TRUE(hint->IsShown());
    // Both rectangles are copied now, because the drop takes the tracker away and makes the
    // document smaller. They are the measure for where the window lands.
    const wxRect hinted = hint->GetScreenRect();
    const wxRect documentBefore = document_->GetScreenRect();
    EXPECT_EQ(hinted.x, documentBefore.x) << "the hint takes the document's left part";
    EXPECT_LT(hinted.width, documentBefore.width);
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // Refresh marks the site for painting and Update paints it at once, so the saved picture
        // shows the theme just set and not the one before.
        left->Refresh();
        left->Update();
        EXPECT_TRUE(zarn::test::saveControlPng(*left, dark ? "dock-site-hover-dark" : "dock-site-hover-light"));
    }

    ASSERT_TRUE(arrivals_.release(sim_, kDragLimit));
    // Waits for both ends of the drop, the tool's state and the tracker's removal, before the
    // events still pending are handled and the positions read.
    ASSERT_TRUE(waitFor([&] { return tool->state() == S::Docked && tracker() == nullptr; }));
    zarn::test::drainEvents();
    EXPECT_EQ(dock_->dragFrame(), nullptr);
    EXPECT_TRUE(tool->panel()->IsShown());
    const wxRect docked = tool->panel()->GetScreenRect();
    EXPECT_EQ(docked.x, hinted.x) << "the window went where the hint was";
    // GetRight() is the last column inside the rectangle, x + width - 1. A window at 0 that is 100
    // wide gives 99, so the strict comparison holds even if the document began right at 100.
    EXPECT_LT(docked.GetRight(), document_->GetScreenRect().x) << "left of the document now";
}

TEST_F(DockDragTest, EscapeEndsTheDragAndEverythingStaysWhereItWas)
{
    DockedWindow* tool = dockTool("Dragged", DockPosition::Bottom);
    showFrame();
    const wxRect before = tool->panel()->GetScreenRect();
    ASSERT_TRUE(startDragging(*tool));
    DockComponent* document = documentComponent();
    ASSERT_TRUE(moveTo(centreOf(*document_)));
    ASSERT_TRUE(waitFor([&] { return tracking(document); }));
    DockSite* top = siteOf(document, DockPosition::Top);
    ASSERT_NE(top, nullptr);
    // The pointer rests on a site when Escape comes, so there is a target the window could have
    // gone to. Without it, a drag that ended by docking could pass unnoticed.
    ASSERT_TRUE(moveTo(centreOf(*top)));
    ASSERT_TRUE(waitFor([&] { return hovering(top); }));
    EXPECT_TRUE(arrivals_.type(sim_, WXK_ESCAPE, wxMOD_NONE, kDragLimit));
    ASSERT_TRUE(waitFor([&] { return !engine().isActive(); }));
    // The button is still down after Escape has ended the drag. Its release comes afterwards and
    // must not count as a drop.
    ASSERT_TRUE(arrivals_.release(sim_, kDragLimit));
    zarn::test::drainEvents();
    EXPECT_EQ(dock_->dragTracker(), nullptr);
    EXPECT_EQ(dock_->dragFrame(), nullptr);
    EXPECT_EQ(tool->state(), S::Docked);
    // Lays the windows out again before the comparison, so that a changed layout would show in the
    // rectangle even if no layout had followed the drag.
    dock_->layout();
    EXPECT_EQ(tool->panel()->GetScreenRect(), before);
}

TEST_F(DockDragTest, TheSitesGoFromWindowToWindowAndThoseNotWantedThereHide)
{
    DockedWindow* tool = dockTool("Dragged", DockPosition::Right);
    DockedWindow* other = dockTool("Other", DockPosition::Bottom);
    showFrame();
    ASSERT_TRUE(startDragging(*tool));
    DockComponent* document = documentComponent();
    ASSERT_TRUE(moveTo(centreOf(*document_) + wxPoint(0, 80)));
    ASSERT_TRUE(waitFor([&] { return tracking(document); }));
    // Weak references, because a site may be destroyed while the drag goes on. They turn null
    // then, where plain pointers would dangle in the comparisons below.
    std::vector<wxWeakRef<DockSite>> overDocument;
    for (DockSite* site : tracker()->sites())
        overDocument.emplace_back(site);

    const wxPoint otherCentre = centreOf(*other->panel());
    ASSERT_TRUE(moveTo(otherCentre + wxPoint(70, 0)));
    ASSERT_TRUE(waitFor([&] { return tracking(other); }));
    const std::vector<DockSite*> overOther = tracker()->sites();
    // The edges alone account for four sites, so more than four means that the other window has
    // sites of its own.
    ASSERT_GT(overOther.size(), 4u);
    // The document had no site for a drop inside it: that one alone is new.
    for (DockSite* site : overOther) {
        SCOPED_TRACE(static_cast<int>(site->position()));
        if (site->position() != DockPosition::Inside) {
            // The comparison is by address: a site found here is the very window that served the
            // document, now moved to the other one. Only Inside is exempt, having had no window to
            // reuse.
            EXPECT_TRUE(std::any_of(overDocument.begin(), overDocument.end(),
                                    [&](const wxWeakRef<DockSite>& was) { return was.get() == site; }))
                << "the window of a site over the document, moved: no new one";
        }
        EXPECT_TRUE(site->IsShown());
    }
    DockSite* left = siteOf(other, DockPosition::Left);
    DockSite* right = siteOf(other, DockPosition::Right);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Being reused is not enough, the sites must also have moved: left and right now lie on either
    // side of the other window's centre.
    EXPECT_LT(left->GetScreenRect().GetRight(), otherCentre.x);
    EXPECT_GT(right->GetScreenRect().x, otherCentre.x);
    for (const wxWeakRef<DockSite>& was : overDocument) {
        DockSite* site = was.get();
        // For each earlier site two outcomes are accepted when it is not in the new list: its
        // window is gone, or it still exists and is hidden.
        if (site != nullptr && std::find(overOther.begin(), overOther.end(), site) == overOther.end()) {
            EXPECT_FALSE(site->IsShown()) << "a site the window has no use for hides";
        }
    }

    // Ends the drag before the button goes up, so that the release docks nothing.
    EXPECT_TRUE(arrivals_.type(sim_, WXK_ESCAPE, wxMOD_NONE, kDragLimit));
    ASSERT_TRUE(waitFor([&] { return !engine().isActive(); }));
    ASSERT_TRUE(arrivals_.release(sim_, kDragLimit));
}

// Needs no window: the preview is worked out from rectangles and a layout, so a target with a bare
// rectangle and a null host will do.
TEST(DockPreview, TheHintIsTheSplittersPlaceForTheDraggedLayout)
{
    struct Case {
        DockPosition position;
        bool sameX, sameY, fullWidth, fullHeight;
    };
    DockDocument target(nullptr);
    // The target spans 10 to 410 across and 20 to 320 down. These edges are the 410 and 320
    // checked further down.
    target.setRect(10, 20, 400, 300, 0);
    DockLayout dragged;
    dragged.horz.best = 120;
    dragged.vert.best = 90;
    for (const Case& c : {Case{DockPosition::Left, true, true, false, true}, Case{DockPosition::Right, false, true, false, true},
                          Case{DockPosition::Top, true, true, true, false}, Case{DockPosition::Bottom, true, false, true, false},
                          Case{DockPosition::Inside, true, true, true, true}}) {
        const DockRect rect = DockDragTracker::previewRect(nullptr, dragged, target, c.position);
        SCOPED_TRACE(static_cast<int>(c.position));
        // Both answers are checked, not just the true ones. For Right the x must differ from 10
        // while y and height match the target, and the right edge must be 410: a strip narrower
        // than the target that ends at its right side, whatever its exact width.
        EXPECT_EQ(rect.x == 10, c.sameX);
        EXPECT_EQ(rect.y == 20, c.sameY);
        EXPECT_EQ(rect.width == 400, c.fullWidth);
        EXPECT_EQ(rect.height == 300, c.fullHeight);
        if (c.position == DockPosition::Right) {
            EXPECT_EQ(rect.x + rect.width, 410);
        }
        if (c.position == DockPosition::Bottom) {
            EXPECT_EQ(rect.y + rect.height, 320);
        }
    }
}

TEST_F(DockDragTest, EachSiteShowsItsPositionsPicturesAndNoOtherPositionHasAny)
{
    DockComponent* document = documentComponent();
    // The codes 1 to 6 are the positions that have pictures; the loop with 0 and 7 tries the
    // neighbours on both sides, which must throw.
    for (int code = 1; code <= 6; ++code) {
        const auto position = static_cast<DockPosition>(code);
        auto* site = new DockSite(document, position);
        const DockButtonImagePair& pair = DockButtonImages::instance().imagesFor(position);
        // Compared by source, which tells whether it is the same picture without drawing anything.
        // The hover flag alone decides between the two pictures of the pair.
        EXPECT_EQ(site->shownImage().source(), pair.normal.source());
        site->setHover(true);
        EXPECT_EQ(site->shownImage().source(), pair.hover.source());
        EXPECT_EQ(site->GetSize(), wxSize(32, 32));
        EXPECT_EQ(site->GetName(), "DockSite");
        // wx windows are ended by Destroy(), not by delete.
        site->Destroy();
    }
    for (const int code : {0, 7}) {
        // Caught by hand because the text of the exception is checked too. The line after the call
        // is reached when nothing was thrown and records the failure.
        try {
            DockButtonImages::instance().imagesFor(static_cast<DockPosition>(code));
            ADD_FAILURE() << code;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Unable to locate dock button image");
        }
    }
    // A one-letter caption without a picture needs little room, so the size found here shows the
    // minimum of 150 by 20 and not the size of the content.
    wxWindow* frame = dock_->makeCaptionDragFrame(u"A", gw::Icon());
    EXPECT_GE(frame->GetSize().x, 150);
    EXPECT_GE(frame->GetSize().y, 20);
    EXPECT_EQ(frame->GetName(), "DragFrame");
    frame->Destroy();
}

// The tab strips' palette: ten colours, each following its source, so that a
// theme change reaches them.
class DockPaletteTest : public DockWindowTest<> {
protected:
    // The palette needs the toolkit that the suite starts but no frame, so the work of the base
    // class around each test is left out, at both ends.
    void SetUp() override {}
    void TearDown() override {}
};

TEST_F(DockPaletteTest, EachColourFollowsItsSource)
{
    namespace zw = zarn::gui::wx;
    const DockPalette& palette = DockComponent::palette();
    EXPECT_EQ(&palette, &DockPalette::instance());
    struct Case {
        // A reference, so that the palette's own member is examined and not a copy of it; the
        // expected colour is built for the row and held by value.
        const zw::SmartColour& colour;
        zw::SmartColour expected;
    };
    const Case cases[] = {
        {palette.background, zw::SmartColour(zw::SystemColour::ButtonFace)},
        {palette.outline, zw::SmartColour(zw::SystemColour::ButtonShadow)},
        {palette.inactiveTop, zw::SmartColour(zarn::String(u"Named/LightGray"))},
        {palette.inactiveBottom, zw::SmartColour(zarn::String(u"Named/White"))},
        {palette.topLine, zw::SmartColour(zw::SystemColour::Window)},
        {palette.activeFill, zw::SmartColour(zarn::String(u"Named/White"))},
        {palette.text, zw::SmartColour(zw::SystemColour::ButtonText)},
        {palette.inactiveText, zw::SmartColour(zw::SystemColour::ButtonText)},
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the row's index, which names the row in a
        // failure. It needs the loop to run by reference, as a copy would lie elsewhere.
        SCOPED_TRACE(&c - cases);
        // Two colours that both lacked a real source would be equal to each other, so the
        // comparison below could pass for nothing. This check rules that out first.
        EXPECT_NE(c.colour.source(), zw::SmartColour().source()) << "a source the program has";
        EXPECT_EQ(c.colour.source(), c.expected.source());
        EXPECT_EQ(c.colour.colour(), c.expected.colour());
    }
    // The last two of the ten are checked by their plain colour values, not by a source.
    EXPECT_EQ(palette.activeAccent.colour(), wxColour(255, 200, 60));
    EXPECT_EQ(palette.activeEdge.colour(), wxColour(230, 139, 44));
}

// The button pictures read the application's resources: a toolkit started
// again (as each test suite does) gets them from its own application, never
// from the one that has gone.
class DockButtonImagesRestart : public DockWindowTest<> {
protected:
    // The test restarts the toolkit by itself, so no frame may be set up around it that would
    // belong to the application it ends.
    void SetUp() override {}
    void TearDown() override {}
};

TEST_F(DockButtonImagesRestart, TheButtonPicturesComeFromTheRunningApplication)
{
    // Copied out of the pair and not kept as a reference to it, since the pictures are made anew
    // after the restart.
    const gw::IconSourcePtr before = DockButtonImages::instance().imagesFor(DockPosition::Left).normal.source();
    ASSERT_TRUE(before);
    // The suite's own hooks, called by hand: one application ends and another starts. The order
    // leaves a running application behind, which the test framework can then end in the usual way.
    TearDownTestSuite();
    SetUpTestSuite();
    // Fatal, because the windows made below cannot exist without an application.
    ASSERT_NE(wxTheApp, nullptr);
    const DockButtonImagePair& after = DockButtonImages::instance().imagesFor(DockPosition::Left);
    ASSERT_TRUE(after.normal.source());
    EXPECT_NE(after.normal.source(), before) << "made again after the restart";
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("restart"));
    auto* site = new DockSite(nullptr, DockPosition::Left);
    EXPECT_EQ(site->GetSize(), wxSize(32, 32));
    // A new source is not yet a usable one. Making a bitmap for a real window shows that the
    // picture can be loaded from the application now running.
    EXPECT_TRUE(gw::IconSource::bitmapForWindow(*after.hover.source(), frame).IsOk());
    site->Destroy();
    frame->Destroy();
    // Destroy() on a wx frame queues the deletion until events are handled. Draining them here
    // lets the frame go while its application still exists.
    zarn::test::drainEvents();
}

} // namespace
} // namespace docktest
