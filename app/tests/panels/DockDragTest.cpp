// Docking by dragging: a caption dragged over the main window shows the dock
// sites and the hint of where the window goes, the drop docks it there and
// Escape puts everything back. The drag's start delay runs on the test's clock.
#include <gtest/gtest.h>

#include <stdexcept>

#include <wx/uiaction.h>

#include "DockWindowTestSupport.h"
#include "panels/docking/DockDragTracker.h"
#include "panels/docking/DockSite.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"

namespace docktest {
namespace {

using S = DockState;

class DockDragTest : public DockWindowTest<> {
protected:
    void SetUp() override
    {
        gw::DragEventHandler::instance().setClock([this] { return clockMs_; });
        makeFrame(wxSize(560, 400), zarn::test::kInputArea);
        ASSERT_TRUE(zarn::test::activate(*frame_));
        dock_->layout();
    }
    void TearDown() override
    {
        if (wxGetMouseState().LeftIsDown())
            sim_.MouseUp();
        gw::DragEventHandler::instance().setClock({});
        DockWindowTest<>::TearDown();
    }
    bool moveTo(const wxPoint& point) { return zarn::test::movePointer(sim_, point); }
    // Presses on the caption and moves past the start delay until the drag runs.
    bool startDragging(DockedWindow& docked)
    {
        const wxPoint start = docked.caption()->ClientToScreen(wxPoint(30, docked.caption()->GetClientSize().y / 2));
        if (!moveTo(start))
            return false;
        sim_.MouseDown();
        if (!zarn::test::waitUntil([] { return gw::DragEventHandler::instance().isActive(); }))
            return false;
        clockMs_ += 1000;
        return zarn::test::waitUntil([&] {
            sim_.MouseMove(start + wxPoint(30, 30));
            zarn::test::movePointer(sim_, start + wxPoint(20, 40));
            return dock_->dragTracker() != nullptr;
        });
    }
    static wxPoint centreOf(const wxWindow& window)
    {
        const wxRect rect = window.GetScreenRect();
        return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
    }
    DockSite* siteOf(DockComponent* component, DockPosition position) const
    {
        for (DockSite* site : dock_->dragTracker()->sites())
            if (site->component() == component && site->position() == position)
                return site;
        return nullptr;
    }

    double clockMs_ = 0;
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
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dock_->dragTracker()->sitesFor() == document; }));
    EXPECT_EQ(dock_->dragTracker()->sites().size(), 8u) << "four edge sites and four around the document";
    EXPECT_EQ(siteOf(document, DockPosition::Inside), nullptr);
    EXPECT_FALSE(dock_->dragTracker()->hint()->IsShown());

    DockSite* left = siteOf(document, DockPosition::Left);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(moveTo(centreOf(*left)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dock_->dragTracker()->hoveredSite() == left; }));
    EXPECT_TRUE(left->hover());
    EXPECT_EQ(dock_->dragTracker()->lastTarget(), document);
    EXPECT_EQ(dock_->dragTracker()->lastPosition(), DockPosition::Left);
    DockHintFrame* hint = dock_->dragTracker()->hint();
    ASSERT_TRUE(hint->IsShown());
    const wxRect hinted = hint->GetScreenRect();
    const wxRect documentBefore = document_->GetScreenRect();
    EXPECT_EQ(hinted.x, documentBefore.x) << "the hint takes the document's left part";
    EXPECT_LT(hinted.width, documentBefore.width);
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        left->Refresh();
        left->Update();
        EXPECT_TRUE(zarn::test::saveControlPng(*left, dark ? "dock-site-hover-dark" : "dock-site-hover-light"));
    }

    ASSERT_TRUE(arrivals_.release(sim_));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tool->state() == S::Docked && dock_->dragTracker() == nullptr; }));
    zarn::test::drainEvents();
    EXPECT_EQ(dock_->dragFrame(), nullptr);
    EXPECT_TRUE(tool->panel()->IsShown());
    const wxRect docked = tool->panel()->GetScreenRect();
    EXPECT_EQ(docked.x, hinted.x) << "the window went where the hint was";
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
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dock_->dragTracker()->sitesFor() == document; }));
    DockSite* top = siteOf(document, DockPosition::Top);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(moveTo(centreOf(*top)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dock_->dragTracker()->hoveredSite() == top; }));
    EXPECT_TRUE(arrivals_.type(sim_, WXK_ESCAPE));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !gw::DragEventHandler::instance().isActive(); }));
    sim_.MouseUp();
    zarn::test::drainEvents();
    EXPECT_EQ(dock_->dragTracker(), nullptr);
    EXPECT_EQ(dock_->dragFrame(), nullptr);
    EXPECT_EQ(tool->state(), S::Docked);
    dock_->layout();
    EXPECT_EQ(tool->panel()->GetScreenRect(), before);
}

TEST(DockPreview, TheHintIsTheSplittersPlaceForTheDraggedLayout)
{
    struct Case {
        DockPosition position;
        bool sameX, sameY, fullWidth, fullHeight;
    };
    DockDocument target(nullptr);
    target.setRect(10, 20, 400, 300, 0);
    DockLayout dragged;
    dragged.horz.best = 120;
    dragged.vert.best = 90;
    for (const Case& c : {Case{DockPosition::Left, true, true, false, true}, Case{DockPosition::Right, false, true, false, true},
                          Case{DockPosition::Top, true, true, true, false}, Case{DockPosition::Bottom, true, false, true, false},
                          Case{DockPosition::Inside, true, true, true, true}}) {
        const DockRect rect = DockDragTracker::previewRect(nullptr, dragged, target, c.position);
        SCOPED_TRACE(static_cast<int>(c.position));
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
    for (int code = 1; code <= 6; ++code) {
        const auto position = static_cast<DockPosition>(code);
        auto* site = new DockSite(document, position);
        const DockButtonImagePair& pair = DockButtonImages::instance().imagesFor(position);
        EXPECT_EQ(site->shownImage().source(), pair.normal.source());
        site->setHover(true);
        EXPECT_EQ(site->shownImage().source(), pair.hover.source());
        EXPECT_EQ(site->GetSize(), wxSize(32, 32));
        EXPECT_EQ(site->GetName(), "DockSite");
        site->Destroy();
    }
    for (const int code : {0, 7}) {
        try {
            DockButtonImages::instance().imagesFor(static_cast<DockPosition>(code));
            ADD_FAILURE() << code;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Unable to locate dock button image");
        }
    }
    wxWindow* frame = dock_->makeCaptionDragFrame(u"A", gw::Icon());
    EXPECT_GE(frame->GetSize().x, 150);
    EXPECT_GE(frame->GetSize().y, 20);
    EXPECT_EQ(frame->GetName(), "DragFrame");
    frame->Destroy();
}

} // namespace
} // namespace docktest
