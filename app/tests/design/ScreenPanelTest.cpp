// The screen canvas on real setups in a shown frame: binding, fitting, the
// outline and handles (also scrolled), the layout lock, cursors, keys, drops,
// command states and the context menu. Each case saves a picture of the
// canvas beside the build.
#include "ScreenTestDocument.h"

#include <gtest/gtest.h>

#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <opalite5/Identifiers.h>

#include "design/ScreenPanel.h"
#include "settings/ThemeColours.h"
#include "screens/gauges/Gauge.h"
#include "screens/gauges/GaugeDropText.h"
#include "screens/gauges/GaugeFactory.h"
#include "screens/gauges/GaugeModel.h"
#include "screens/gauges/MultiProperties.h"
#include "screens/pages/ScreenPage.h"
#include "screens/gauges/ShapeGauge.h"
#include "setup/document/SetupUndoScope.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace screentest {
// Declared by hand, in the namespace of its definition; shown() below is its one caller here.
wxImage readBackWindow(const wxWindow& window);
}

namespace vantic::design {
namespace {

namespace gw = zarn::gui::wx;
using screentest::ScreenDocumentTest;

// Binds a canvas inside a shown frame to the document of the base fixture. A test usually calls
// bindWithGauges(), selects, and then drives the canvas either through window events (pressAt) or
// by calling the drag callbacks directly. Points for pressAt, cursorAt and the handles are client
// coordinates, those for clicked, dragStarted, dragMoved, drop and dragFinished are screen
// coordinates, so tests convert with ClientToScreen.
class ScreenPanelTest : public zarn::test::WxAppTest<ScreenDocumentTest> {
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the document fixture is up for the
        // whole life of the window.
        ScreenDocumentTest::SetUp();
        settings::defineThemeColours();
        frame = new wxFrame(nullptr, wxID_ANY, wxS("canvas"), wxPoint(20, 20), wxDefaultSize);
        // The fitting test counts on this size: 320 by 240 at scale 2 is 640 by 480, which leaves
        // 10 pixels on each side.
        frame->SetClientSize(660, 500);
        panel = new ScreenPanel(frame);
        panel->SetSize(frame->GetClientSize());
        frame->Show();
        // Made checkable before the panel gets it, because the lock tests switch the layout lock
        // through setChecked alone.
        lock.setCheckable();
        panel->setLockAction(&lock);
    }
    void TearDown() override
    {
        // A test that fails an ASSERT returns at once and can leave the drag of its last press
        // running; it has to end while the panel it refers to still exists.
        if (gw::DragEventHandler::instance().isActive())
            gw::DragEventHandler::instance().endDrag(true);
        // Unbinds the canvas while model and screen are still there, ahead of the window and the
        // document.
        panel->setSetup(nullptr);
        frame->Destroy();
        // Destroy() on a frame only queues it for deletion; the idle pass deletes it, and the
        // panel with it, before the document is torn down.
        wxTheApp->ProcessIdle();
        ScreenDocumentTest::TearDown();
    }
    // A gauge of a kind the page keeps unchanged; its outline shows where it is.
    void addStoredGauge(uint16_t id, int16_t x, int16_t y, int16_t width, int16_t height)
    {
        // Setting up the page must not count as an edit, since tests compare history positions and
        // entry counts afterwards.
        SetupUndoSuspension quiet(*model);
        const zarn::RCPtr<SetupItem> gauge = page(id).item()->insertItem(TID_GAUGE, -1);
        // No gauge can be created for this kind: addGaugeAt(99, ...) returns nothing in the drop
        // test.
        gauge->insertValueT<uint16_t>(VID_GAUGE, 99);
        gauge->insertValueT<int16_t>(VID_POSX, x);
        gauge->insertValueT<int16_t>(VID_POSY, y);
        gauge->insertValueT<int16_t>(VID_SIZEX, width);
        gauge->insertValueT<int16_t>(VID_SIZEY, height);
        // The page builds its gauge objects from the items, so it is loaded once all five values
        // are in place. A second call loads the page again; look gauges up by item afterwards
        // instead of keeping pointers.
        page(id).load();
        // The position in this list is the index that gauge() takes, so the order of the
        // addStoredGauge calls matters.
        items.push_back(gauge);
    }
    // A setup of a 320 by 240 display with two gauges on its first page.
    void bindWithGauges()
    {
        // Opening the document comes first: screen and its page ids are read right after it.
        open(2);
        const uint16_t first = screen->pageIds().front();
        addStoredGauge(first, 10, 20, 30, 40);
        addStoredGauge(first, 100, 100, 50, 20);
        // Bound last, so the canvas meets a page that already holds both gauges. Nothing is
        // selected at this point.
        panel->setSetup(model);
    }
    // The gauges added here, not the page's own page-number text.
    std::shared_ptr<Gauge> gauge(std::size_t index) const { return panel->page()->findGauge(items.at(index)); }
    // Paints the canvas into a bitmap of its client size, saves it and returns it for pixel
    // checks. This goes through paintTo() and not through the window, so it needs no exposed
    // frame; shown() is the one that reads the real window.
    wxBitmap picture(const wxString& name)
    {
        wxBitmap bitmap(panel->GetClientSize(), 24);
        {
            // The inner block ends the DC's hold on the bitmap; a bitmap still selected into a
            // memory DC must not be saved or converted.
            wxMemoryDC dc(bitmap);
            panel->paintTo(dc);
        }
        EXPECT_TRUE(zarn::test::saveBitmapPng(bitmap, name));
        return bitmap;
    }
    // Converts the whole bitmap for a single pixel, which is fine for a few probes but too slow
    // for a loop over an area.
    static wxColour pixel(const wxBitmap& bitmap, int x, int y)
    {
        const wxImage image = bitmap.ConvertToImage();
        return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    }
    // The middle of the handle with that mask, in painted coordinates.
    wxPoint handleCentre(uint32_t mask) const
    {
        // Handles are 7 pixels square, so the middle is 3 pixels in from the corner. A mask
        // without a handle is recorded as a failure and gives (0, 0), and the test runs on. In a
        // scrolled view the caller adds the scroll origin to get window coordinates.
        for (const ResizeHandle& handle : panel->handles().handles)
            if (handle.mask == mask)
                return handle.rect.GetPosition() + wxPoint(handle.rect.width / 2, handle.rect.height / 2);
        ADD_FAILURE() << "no handle " << mask;
        return {};
    }
    // What the window shows now, read back without asking it to repaint.
    wxImage shown()
    {
        // A failed read is recorded but does not stop the test, so a caller that can meet an
        // unreadable window checks IsOk() itself before it takes pixels.
        const wxImage pixels = screentest::readBackWindow(*panel);
        EXPECT_TRUE(pixels.IsOk()) << "window not readable";
        return pixels;
    }
    // Sends a left press straight to the panel's handlers and returns when they have run. The
    // press decides what a following drag will be: resizeMask() is set on a handle, isMoving()
    // turns true on a selected gauge, and neither happens on empty canvas. Tests then call the
    // drag callbacks themselves and end the engine's drag with endDrag().
    void pressAt(const wxPoint& window)
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(window);
        press.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(press);
    }

    wxFrame* frame = nullptr;
    ScreenPanel* panel = nullptr;
    // The panel holds a pointer to this action. As a member it outlives the panel, which TearDown
    // destroys.
    gw::Action lock;
    // The stored items, not the gauge objects: an item stays the same when the page rebuilds its
    // gauges, so gauge() can find the current object each time.
    std::vector<zarn::RCPtr<SetupItem>> items;
};

// Covers the canvas before and after binding. Unbound it still reports a size and a title and
// paints plain background; binding picks the first page and signals its id once.
TEST_F(ScreenPanelTest, BindsTheFirstPageAndOnlyChangesToAnotherOne)
{
    EXPECT_EQ(panel->screenSize(), (GaugeSize{320, 240}));
    EXPECT_EQ(panel->pageTitle(), u"0");
    const wxBitmap empty = picture(wxS("ScreenPanel-unbound"));
    EXPECT_EQ(pixel(empty, 100, 100), panel->GetBackgroundColour());

    std::vector<uint16_t> ids;
    // Connected before the setup is bound, so the signal of the first binding is counted too.
    panel->pageIdChanged.connect([&](uint16_t id) { ids.push_back(id); });
    open(2);
    panel->setSetup(model);
    ASSERT_NE(panel->page(), nullptr);
    EXPECT_EQ(panel->pageId(), screen->pageIds().front());
    EXPECT_EQ(ids, std::vector<uint16_t>{screen->pageIds().front()});
    EXPECT_FALSE(panel->pageTitle().empty());
    // Setting the page that is already shown must stay silent, otherwise listeners that set the
    // page in turn could go round in circles.
    panel->setPageId(panel->pageId());
    EXPECT_EQ(ids.size(), 1u);
    panel->setPageId(screen->pageIds().at(1));
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(panel->page(), screen->page(screen->pageIds().at(1)));
    picture(wxS("ScreenPanel-bound"));
    // Painting brings the kept page image up to date, so the picture just taken leaves it clean.
    EXPECT_FALSE(panel->isImageDirty());
}

TEST_F(ScreenPanelTest, FitPutsThePageInTheMiddleOfTheWindow)
{
    // The numbers below hold for this size alone; if the platform gave the frame another one, stop
    // here with a clear message.
    ASSERT_EQ(panel->GetClientSize(), wxSize(660, 500));
    int zooms = 0;
    panel->zoomChanged.connect([&] { ++zooms; });
    // Without a setup the page counts as 320 by 240.
    panel->setAutoScale(true);
    // Turning fitting on is one zoom change: the scale becomes 2.0, and the 20 pixels left over in
    // each direction are split into offsets of 10.
    EXPECT_EQ(zooms, 1);
    EXPECT_DOUBLE_EQ(panel->viewScale(), 2.0);
    EXPECT_DOUBLE_EQ(panel->view().offsetX, 10.0);
    EXPECT_DOUBLE_EQ(panel->view().offsetY, 10.0);
    // Already on, so no second signal.
    panel->setAutoScale(true);
    EXPECT_EQ(zooms, 1);
    open(2);
    panel->setSetup(model);
    const wxBitmap bitmap = picture(wxS("ScreenPanel-fit"));
    // (3, 3) lies in the 10 pixel margin and shows the window background; (330, 250) is the middle
    // of the window, page point (160, 120), and must show something else.
    EXPECT_EQ(pixel(bitmap, 3, 3), panel->GetBackgroundColour());
        EXPECT_NE(pixel(bitmap, 330, 250), pixel(bitmap, 5, 5)) << pixel(bitmap, 330, 250).GetAsString().ToStdString() << " " << pixel(bitmap, 5, 5).GetAsString().ToStdString();
    // Choosing a scale by hand ends the fitting; otherwise the next layout would overwrite the
    // 1.5.
    panel->setZoomScale(1.5);
    EXPECT_FALSE(panel->autoScale());
    EXPECT_DOUBLE_EQ(panel->viewScale(), 1.5);
}

TEST_F(ScreenPanelTest, SelectedGaugesGetTheOutlineAndTheHandles)
{
    bindWithGauges();
    // Window = page * 2 + offset, so gauge 0 starts at 10 * 2 + 20 = 40 and 20 * 2 + 10 = 50.
    panel->setZoom(2.0, 20, 10);
    EXPECT_FALSE(panel->isAnimating());
    panel->selection().add(gauge(0));
    // The outline marches on the animation clock while something is selected.
    EXPECT_TRUE(panel->isAnimating());
    panel->onAnimationTick();
    const wxBitmap bitmap = picture(wxS("ScreenPanel-outline"));
    // Gauge (10, 20, 30, 40) paints at (40, 50, 60, 80); the outline is one pixel out.
    const wxColour edge = pixel(bitmap, 39, 70);
    // The outline is dashed in two greys and the tick has shifted the dashes, so either grey may
    // lie on this pixel.
    EXPECT_TRUE(edge == wxColour(102, 102, 102) || edge == wxColour(204, 204, 204));
    // The frame that carries the handles lies 4 pixels outside the painted gauge: 40 - 4 = 36, 50
    // - 4 = 46, 60 + 8 = 68 and 80 + 8 = 88.
    EXPECT_EQ(panel->handles().frame, wxRect(36, 46, 68, 88));
    // The first handle is the top one: x = 36 + 61 / 2 = 66 and y = 40. Its rows run from 40 to
    // 46, so its lowest row covers the top row of the frame.
    EXPECT_EQ(panel->handles().handles[0].rect, wxRect(36 + (68 - 7) / 2, 46 + 1 - 7, 7, 7));
    const wxColour handle = pixel(bitmap, handleCentre(kEdgeTop).x, handleCentre(kEdgeTop).y);
    EXPECT_EQ(handle, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    panel->selection().clear();
    // Without a selection the clock has nothing to animate, so the canvas must stop asking for
    // ticks.
    EXPECT_FALSE(panel->isAnimating());
}

// Handles are drawn where the scrolled parent shifted the painting; a press
// arrives in window coordinates and must find the handle drawn under it.
TEST_F(ScreenPanelTest, ScrolledViewGrabsTheHandleUnderThePointer)
{
    bindWithGauges();
    panel->setZoom(2.0, 0, 0);
    panel->selection().add(gauge(1));
    // From here painted and window coordinates differ by the scroll origin.
    panel->setScrollOrigin(wxPoint(60, 90));
    picture(wxS("ScreenPanel-scrolled"));
    // Read back from the view, so the test uses the origin the canvas really works with.
    const wxPoint origin = panel->view().scrollOrigin;
    for (const uint32_t mask : ResizeHandles::kMasks) {
        // The handle rectangles are in painted coordinates. Adding the origin gives the point
        // under the pointer; a hit test without this shift would miss the handle.
        const wxPoint window = handleCentre(mask) + origin;
        EXPECT_NE(panel->cursorAt(window), wxCURSOR_ARROW) << mask;
        pressAt(window);
        EXPECT_EQ(panel->resizeMask(), mask);
        // Each press starts a drag in the engine. It has to end before the next handle is pressed,
        // or the next press would meet a drag still running.
        gw::DragEventHandler::instance().endDrag(true);
    }
}

// With the lock on, keys, moveBy, handles and presses on a gauge must leave the rectangle alone,
// while a click still changes the selection. The last lines unlock again to show that the lock,
// and nothing else, held the gauge.
TEST_F(ScreenPanelTest, LockedLayoutRefusesMovesAndResizesButClicksSelect)
{
    bindWithGauges();
    panel->selection().add(gauge(0));
    const GaugeRect before = gauge(0)->rect();
    lock.setChecked(true);
    ASSERT_TRUE(panel->isLayoutLocked());
    const wxBitmap bitmap = picture(wxS("ScreenPanel-locked"));
    // The handle rectangles are still computed under the lock, which is why handleCentre() finds
    // one; they are just not painted in the highlight colour.
    EXPECT_NE(pixel(bitmap, handleCentre(kEdgeTop).x, handleCentre(kEdgeTop).y),
              wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    panel->handleKey(WXK_RIGHT, false, false);
    panel->moveBy({5, 5});
    EXPECT_EQ(gauge(0)->rect(), before);
    // (15, 25) lies in the selected gauge 0, which spans 10 to 40 and 20 to 60. Unlocked, a
    // selected gauge gives the sizing cursor instead.
    EXPECT_EQ(panel->cursorAt(wxPoint(15, 25)), wxCURSOR_NONE);
    pressAt(handleCentre(kEdgeTop));
    // A mask of 0 means that no handle was taken.
    EXPECT_EQ(panel->resizeMask(), 0u);
    gw::DragEventHandler::instance().endDrag(true);
    pressAt(wxPoint(15, 25));
    EXPECT_FALSE(panel->isMoving());
    gw::DragEventHandler::instance().endDrag(true);
    // A click takes screen coordinates. (110, 105) lies in gauge 1, which replaces gauge 0 in the
    // selection.
    panel->clicked(panel->ClientToScreen(wxPoint(110, 105)));
    ASSERT_EQ(panel->selection().size(), 1u);
    EXPECT_EQ(panel->selection().current(), gauge(1).get());
    lock.setChecked(false);
    panel->moveBy({5, 5});
    // Both coordinates go from 100 to 105 and the size stays.
    EXPECT_EQ(gauge(1)->rect(), (GaugeRect{105, 105, 50, 20}));
}

TEST_F(ScreenPanelTest, CursorsFollowHandlesGaugesAndPlacement)
{
    bindWithGauges();
    panel->selection().add(gauge(0));
    picture(wxS("ScreenPanel-cursors"));
    // A mask has one bit for each edge: 0x0001 and 0x0100 are the two edges that move up and down,
    // 0x0010 and 0x1000 the two that move sideways. A corner joins one of each, as 0x0001 | 0x0010
    // = 0x0011, and opposite corners share a diagonal cursor.
    const struct {
        uint32_t mask;
        int cursor;
    } cases[] = {
        {0x0001, wxCURSOR_SIZENS},   {0x0100, wxCURSOR_SIZENS},   {0x0010, wxCURSOR_SIZEWE},
        {0x1000, wxCURSOR_SIZEWE},   {0x0011, wxCURSOR_SIZENWSE}, {0x1100, wxCURSOR_SIZENWSE},
        {0x0110, wxCURSOR_SIZENESW}, {0x1001, wxCURSOR_SIZENESW},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel->cursorAt(handleCentre(c.mask)), c.cursor) << c.mask;
    // The middle of gauge 0, clear of its handles: 10 + 30 / 2 and 20 + 40 / 2.
    EXPECT_EQ(panel->cursorAt(wxPoint(25, 40)), wxCURSOR_SIZING);
    // Pointer motion sets it.
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(25, 40));
    motion.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(motion);
    EXPECT_TRUE(panel->GetCursor().IsOk());
    // No gauge lies here. The same point is asked again below with a placement armed, so the
    // change to the cross comes from the arming alone.
    EXPECT_EQ(panel->cursorAt(wxPoint(200, 200)), wxCURSOR_ARROW);
    panel->armPlacement(ShapeGauge::kTypeCode);
    EXPECT_EQ(panel->cursorAt(wxPoint(200, 200)), wxCURSOR_CROSS);
}

// The second argument of handleKey asks for a one pixel step, the third walks to the next gauge
// instead of moving. Gauge 0 starts at (10, 20).
TEST_F(ScreenPanelTest, KeysMoveByTheGridOrOnePixelAndWalkTheGauges)
{
    bindWithGauges();
    panel->selection().add(gauge(0));
    panel->selection().setSnapEnabled(true);
    panel->selection().setGridSize(10);
    panel->handleKey(WXK_RIGHT, false, false);
    // One grid step to the right: 10 + 10 = 20, and y keeps its value.
    EXPECT_EQ(gauge(0)->rect().origin(), (GaugePoint{20, 20}));
    panel->handleKey(WXK_DOWN, true, false);
    // The one pixel step ignores the grid and ends at 21, between two grid lines.
    EXPECT_EQ(gauge(0)->rect().origin(), (GaugePoint{20, 21}));
    // A fine step may not leave snapping switched off behind it.
    EXPECT_TRUE(panel->selection().snapEnabled());
    EXPECT_EQ(lastStep(), "Move Gauges");
    panel->handleKey(WXK_RIGHT, false, true);
    // Walking changes the selection and moves nothing; the check further down still starts from
    // gauge 0 at (20, 21).
    EXPECT_EQ(panel->selection().current(), gauge(1).get());
    // The same through the window's key events: Ctrl with Left steps one pixel.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_LEFT;
    key.SetControlDown(true);
    key.SetEventObject(panel);
    // The walk left gauge 1 selected, so gauge 0 has to be selected again for the window event.
    panel->selection().clear();
    panel->selection().add(gauge(0));
    panel->GetEventHandler()->ProcessEvent(key);
    // 20 - 1 = 19: the Control state of the event arrives as the one pixel step.
    EXPECT_EQ(gauge(0)->rect().origin(), (GaugePoint{19, 21}));
    int activations = 0;
    panel->activated.connect([&] { ++activations; });
    panel->handleKey(WXK_RETURN, false, false);
    EXPECT_EQ(activations, 1);
    picture(wxS("ScreenPanel-keys"));
}

TEST_F(ScreenPanelTest, CancelledResizePutsTheGaugesBack)
{
    bindWithGauges();
    panel->selection().add(gauge(1));
    // With snapping on, the width would change in grid steps; here it should follow the pointer.
    panel->selection().setSnapEnabled(false);
    const GaugeRect before = gauge(1)->rect();
    pressAt(handleCentre(kEdgeRight));
    ASSERT_EQ(panel->resizeMask(), static_cast<uint32_t>(kEdgeRight));
    // Taken before the first motion, because the handle moves along with the edge being dragged.
    const wxPoint start = panel->ClientToScreen(handleCentre(kEdgeRight));
    panel->dragStarted(start);
    panel->dragMoved(start + wxPoint(30, 0));
    // The edge was dragged 30 pixels right at scale 1, so the width grows from 50 to about 80. The
    // check leaves room for rounding.
    EXPECT_GT(gauge(1)->rect().width, before.width + 20);
    picture(wxS("ScreenPanel-resizing"));
    // The first argument says that the drag was cancelled. A cancelled drop is not taken, and
    // dragFinished() then puts the old rectangle back.
    EXPECT_FALSE(panel->drop(true, start));
    panel->dragFinished(true, start);
    EXPECT_EQ(gauge(1)->rect(), before);
    panel->handleKey(WXK_ESCAPE, false, false);
    // The press had gone through the window to the engine; after Escape no drag may be left there.
    EXPECT_FALSE(gw::DragEventHandler::instance().isActive());
}

// A click clears and adds, a band changes the selection at every step: each
// is one signal per change and one undo step, which undo and redo restore.
TEST_F(ScreenPanelTest, AClickAndABandAreOneSelectionStepEach)
{
    bindWithGauges();
    int signals = 0;
    panel->selectionChanged.connect([&](CanvasSelection&) { ++signals; });
    // Positions are compared with this one, so the test does not depend on what the document
    // recorded before.
    const int start = history.position();
    // Gauge 0 is (10, 20, 30, 40), gauge 1 (100, 100, 50, 20), unzoomed.
    panel->clicked(panel->ClientToScreen(wxPoint(15, 25)));
    panel->clicked(panel->ClientToScreen(wxPoint(110, 105)));
    // The second click drops gauge 0 and adds gauge 1, yet listeners hear of it once.
    EXPECT_EQ(signals, 2);
    EXPECT_EQ(history.position(), start + 2);
    EXPECT_EQ(lastStep(), "Selection change");
    history.undo();
    ASSERT_EQ(panel->selection().size(), 1u);
    EXPECT_EQ(panel->selection().current(), gauge(0).get());
    history.redo();
    ASSERT_EQ(panel->selection().size(), 1u);
    EXPECT_EQ(panel->selection().current(), gauge(1).get());

    // The drag is recognised a little away from the press; the band starts
    // at the press all the same, so it holds gauge 0's left edge at x = 10.
    pressAt(wxPoint(5, 5));
    // (5, 5) is empty canvas, left of and above gauge 0, so this press leads to a band and not to
    // a move.
    ASSERT_FALSE(panel->isMoving());
    const wxPoint press = panel->ClientToScreen(wxPoint(5, 5));
    panel->dragStarted(press + wxPoint(8, 8));
    ASSERT_TRUE(panel->isRubberBanding());
    // The band now runs from (5, 5) to (55, 75) and holds gauge 0, which ends at (40, 60). The
    // next motion takes it to (205, 205), around gauge 1 as well.
    panel->dragMoved(press + wxPoint(50, 70));
    ASSERT_EQ(panel->selection().size(), 1u);
    EXPECT_EQ(panel->selection().current(), gauge(0).get());
    panel->dragMoved(press + wxPoint(200, 200));
    EXPECT_EQ(panel->selection().size(), 2u);
    picture(wxS("ScreenPanel-band-drag"));
    EXPECT_TRUE(panel->drop(false, press + wxPoint(200, 200)));
    panel->dragFinished(false, press + wxPoint(200, 200));
    // The callbacks were called directly, so the drag that the press started in the engine still
    // has to be ended.
    gw::DragEventHandler::instance().endDrag(true);
    // Two clicks and one band make three steps, although the band changed the selection twice on
    // its way.
    EXPECT_EQ(history.position(), start + 3);
    EXPECT_EQ(lastStep(), "Selection change");
    // One undo takes the whole band back, to gauge 1 from the second click and not to the band's
    // first stage.
    history.undo();
    ASSERT_EQ(panel->selection().size(), 1u);
    EXPECT_EQ(panel->selection().current(), gauge(1).get());
}

// Escape during a move or a resize puts the gauges back and leaves no step.
TEST_F(ScreenPanelTest, ACancelledMoveOrResizeLeavesNoStep)
{
    bindWithGauges();
    panel->selection().add(gauge(1));
    panel->selection().setSnapEnabled(false);
    const GaugeRect before = gauge(1)->rect();
    // Both kinds of drag run on the same gauge, so the second pass also shows that the first left
    // nothing behind.
    for (const bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "resize" : "move");
        const int start = history.position();
        const wxPoint grip = resize ? handleCentre(kEdgeRight) : wxPoint(110, 105);
        pressAt(grip);
        ASSERT_TRUE(resize ? panel->resizeMask() == kEdgeRight : panel->isMoving());
        const wxPoint from = panel->ClientToScreen(grip);
        panel->dragStarted(from);
        panel->dragMoved(from + wxPoint(30, 0));
        // Two motions, so that putting back only the last one would not be enough.
        panel->dragMoved(from + wxPoint(60, 10));
        EXPECT_NE(gauge(1)->rect(), before);
        EXPECT_FALSE(panel->drop(true, from + wxPoint(60, 10)));
        panel->dragFinished(true, from + wxPoint(60, 10));
        gw::DragEventHandler::instance().endDrag(true);
        EXPECT_EQ(gauge(1)->rect(), before);
        EXPECT_EQ(history.position(), start);
        // The position alone would also match if the edit had been recorded and then undone; the
        // entry count shows that nothing is left to redo either.
        EXPECT_EQ(history.entryCount(), static_cast<size_t>(start));
    }
}

// The shown page can go in the middle of a band (its creation undone, say):
// the band ends, its open selection-undo scope records nothing, and the
// canvas shows the first page left instead of the one that went.
TEST_F(ScreenPanelTest, APageThatGoesInTheMiddleOfABandLeavesNothingBehind)
{
    bindWithGauges();
    // Noted now, because the canvas moves to another page when this one goes.
    const uint16_t gone = panel->pageId();
    pressAt(wxPoint(5, 5));
    const wxPoint press = panel->ClientToScreen(wxPoint(5, 5));
    panel->dragStarted(press);
    panel->dragMoved(press + wxPoint(200, 200));
    ASSERT_EQ(panel->selection().size(), 2u);
    // Taken in the middle of the band. It must still hold at the end, so neither the band nor the
    // removal may add a step.
    const int start = history.position();
    std::vector<uint16_t> shown;
    panel->pageIdChanged.connect([&](uint16_t id) { shown.push_back(id); });
    {
        // Keeps the removal itself out of the history, so a changed position could come only from
        // the band.
        SetupUndoSuspension quiet(*model);
        page(gone).item()->remove();
    }
    ASSERT_EQ(screen->page(gone), nullptr);
    EXPECT_FALSE(panel->isRubberBanding());
    // The canvas has to end the engine's drag too, otherwise later motions would be delivered for
    // a page that no longer exists.
    EXPECT_FALSE(gw::DragEventHandler::instance().isActive());
    ASSERT_FALSE(screen->pageIds().empty());
    EXPECT_EQ(panel->pageId(), screen->pageIds().front());
    // Exactly one signal, for the page now shown.
    EXPECT_EQ(shown, std::vector<uint16_t>{screen->pageIds().front()});
    EXPECT_NE(panel->page(), nullptr);
    EXPECT_TRUE(panel->selection().isEmpty());
    // What the engine might still deliver changes nothing.
    panel->dragMoved(press + wxPoint(100, 100));
    panel->dragFinished(false, press + wxPoint(100, 100));
    EXPECT_EQ(history.position(), start);
    // Carries out any pending repaint at once, so painting after the loss of the page is exercised
    // here and not at some later moment.
    panel->Update();
    picture(wxS("ScreenPanel-page-gone"));
}

// Gauge 1 starts at (100, 100) with a grid of 10. The offset counts from the press: 4 pixels would
// give 104 and the gauge stays, 12 would give 112 and it goes to 110.
TEST_F(ScreenPanelTest, DragsMoveOnlyWhenTheNextGridLineIsReached)
{
    bindWithGauges();
    panel->selection().add(gauge(1));
    panel->selection().setSnapEnabled(true);
    panel->selection().setGridSize(10);
    pressAt(wxPoint(110, 105));
    ASSERT_TRUE(panel->isMoving());
    // A move needs no minimum distance before it starts, so the first motion already counts.
    EXPECT_TRUE(panel->startsImmediately(wxPoint()));
    const wxPoint start = panel->ClientToScreen(wxPoint(110, 105));
    panel->dragStarted(start);
    panel->dragMoved(start + wxPoint(4, 0));
    EXPECT_EQ(gauge(1)->rect().origin(), (GaugePoint{100, 100}));
    panel->dragMoved(start + wxPoint(12, 0));
    EXPECT_EQ(gauge(1)->rect().origin(), (GaugePoint{110, 100}));
    picture(wxS("ScreenPanel-moving"));
    EXPECT_TRUE(panel->drop(false, start));
    panel->dragFinished(false, start + wxPoint(12, 0));
    EXPECT_FALSE(panel->isMoving());
    // Finishing keeps the place of the last motion; it neither goes back nor moves a second time.
    EXPECT_EQ(gauge(1)->rect().origin(), (GaugePoint{110, 100}));
    EXPECT_EQ(lastStep(), "Move Gauges");
}

// The window repaints only what changed, from a picture kept between paints:
// after each edit it shows what a whole repaint shows, the gauge where it is now.
TEST_F(ScreenPanelTest, RepaintsOfWhatChangedShowWhatAWholeRepaintShows)
{
    bindWithGauges();
    panel->setZoom(2.0, 20, 10);
    // Until the server shows the frame, nothing can be read back.
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        // Events are drained first so that the frame can be mapped and exposed; then the whole
        // window is painted and a corner pixel compared with the background.
        zarn::test::drainEvents();
        panel->Refresh();
        panel->Update();
        const wxImage pixels = shown();
        return pixels.IsOk() && pixels.GetRed(5, 5) == panel->GetBackgroundColour().Red() &&
               pixels.GetGreen(5, 5) == panel->GetBackgroundColour().Green();
    }));
    panel->selection().add(gauge(1));
    panel->selection().setSnapEnabled(true);
    panel->selection().setGridSize(10);
    // Gauge (100, 100, 50, 20) paints at (220, 210, 100, 40).
    pressAt(wxPoint(270, 230));
    // The press fell on the middle of the selected gauge, away from its handles, so the drag is a
    // move.
    ASSERT_TRUE(panel->isMoving());
    const wxPoint start = panel->ClientToScreen(wxPoint(270, 230));
    panel->dragStarted(start);
    // Kept to return to this page later and to tell which steps can look for the gauge.
    const uint16_t firstPage = panel->pageId();
    const struct {
        const char* what;
        // The steps run in order and each builds on the state the one before left. Both drag steps
        // give their offset from the press, not from the previous step.
        std::function<void()> edit;
    } steps[] = {
        {"drag step", [&] { panel->dragMoved(start + wxPoint(24, 0)); }},
        {"drag step down", [&] { panel->dragMoved(start + wxPoint(24, 44)); }},
        {"drag end",
         [&] {
             EXPECT_TRUE(panel->drop(false, start));
             panel->dragFinished(false, start + wxPoint(24, 44));
         }},
        {"key move", [&] { panel->handleKey(WXK_LEFT, false, false); }},
        {"undo", [&] { history.undo(); }},
        {"undo the drag", [&] { history.undo(); }},
        {"redo", [&] { history.redo(); }},
        {"zoom", [&] { panel->setZoom(1.5, 10, 30); }},
        {"key move zoomed", [&] { panel->handleKey(WXK_DOWN, false, false); }},
        {"selection cleared", [&] { panel->selection().clear(); }},
        {"other page", [&] { panel->setPageId(screen->pageIds().at(1)); }},
        {"first page again", [&] { panel->setPageId(firstPage); }},
        {"setup dropped", [&] { panel->setSetup(nullptr); }},
    };
    GaugePoint last;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        // Paints just the region that the edit marked as changed. Calling Refresh() before this
        // read would mark the whole window and hide a missing invalidation.
        panel->Update();
        const wxImage partial = shown();
        // Now the whole window is marked and painted again, as the picture to compare with.
        panel->Refresh();
        panel->Update();
        const wxImage whole = shown();
        ASSERT_EQ(partial.GetSize(), whole.GetSize());
        // Between whole steps of zoom the scaling filter rounds a level or two
        // apart on part of a window and on all of it (as on any exposure);
        // a stale picture differs by far more.
        const int tolerance = panel->viewScale() == 1.0 || panel->viewScale() >= 2.0 ? 0 : 3;
        // wxImage holds three bytes per pixel, and the loop compares each colour byte on its own.
        const size_t bytes = size_t(whole.GetWidth()) * size_t(whole.GetHeight()) * 3;
        size_t differing = 0;
        for (size_t i = 0; i < bytes; ++i)
            differing += std::abs(int(partial.GetData()[i]) - int(whole.GetData()[i])) > tolerance;
        EXPECT_EQ(differing, 0u);
        // gauge(1) searches the page on show, so without a page, or on another one, there is
        // nothing to look for. The comparison of the two pictures has been made by then.
        if (panel->page() == nullptr || panel->pageId() != firstPage)
            continue;
        // The gauge's red frame: its left edge, half way down.
        const GaugeRect now = gauge(1)->rect();
        // Comparing two paintings would not notice if both showed the old place, so the frame is
        // also looked for where the gauge's rectangle says it is.
        const wxRect at = panel->view().pageToWindow(wxRect(now.x, now.y, now.width, now.height));
        bool red = false;
        // Two columns to either side, because at 150 % the edge can fall between whole pixels and
        // be spread over neighbours; for the same reason half strength red is enough.
        for (int x = at.x - 2; x <= at.x + 2; ++x) {
            const int y = at.y + at.height / 2;
            red = red || (partial.GetRed(x, y) >= 128 && partial.GetGreen(x, y) == 0 && partial.GetBlue(x, y) == 0);
        }
        EXPECT_TRUE(red) << now.x << ", " << now.y;
        last = now.origin();
    }
    // The drag of (24, 44) window pixels at 200 % is (12, 22) on the page and snaps (100, 100) to
    // (110, 120). The left key gives (100, 120), two undos go back to (100, 100), the redo brings
    // (110, 120), and the down key ends at (110, 130).
    EXPECT_EQ(last, (GaugePoint{110, 130}));
}

// A drag renders the page again only where the dragged gauge was and is: at
// every step over the other gauges of the palette, on a display that draws
// anti-aliased, the canvas paints what it paints once the whole page is
// rendered again.
TEST_F(ScreenPanelTest, DragStepsPaintWhatAWholeRenderingPaints)
{
    open(3);
    const uint16_t first = screen->pageIds().front();
    std::vector<std::shared_ptr<Gauge>> made;
    {
        // All the gauges are created as one undo step, which is then cleared so that the drag
        // starts with an empty history.
        SetupUndoScope scope(*model, zarn::String(u"Gauges"));
        int i = 0;
        for (uint16_t code = 1; code < 256; ++code)
            if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr) {
                // Six gauges a row, 70 pixels apart but asked for 84 wide, so neighbours overlap
                // by 14: the first spans 10 to 94 and the second starts at 80. Overlaps matter
                // here, as a partial rendering must draw the neighbours again in the right order.
                made.push_back(page(first).createGauge(code, {(i % 6) * 70 + 10, (i / 6) * 80 + 20, 84, 60}));
                ++i;
            }
        scope.close();
    }
    history.clear();
    // More than eight gauges fill a second row, so the drag has gauges below it to cross as well.
    ASSERT_GT(made.size(), 8u);
    panel->setSetup(model);
    panel->setZoom(1.0, 10, 10);
    const auto painted = [&] {
        wxBitmap bitmap(panel->GetClientSize(), 24);
        {
            wxMemoryDC dc(bitmap);
            panel->paintTo(dc);
        }
        return bitmap.ConvertToImage();
    };
    // The result is not needed. This first painting renders the page, so the first drag step
    // starts from a finished picture and not from a full rendering.
    painted();
    const std::shared_ptr<Gauge> dragged = made.front();
    panel->selection().add(dragged);
    panel->selection().setSnapEnabled(true);
    panel->selection().setGridSize(10);
    const GaugeRect r = dragged->rect();
    // The middle of the gauge, as a one pixel page rectangle turned into window coordinates, stays
    // clear of the handles at the edges.
    const wxPoint grip = panel->view().pageToWindow(wxRect(r.x + r.width / 2, r.y + r.height / 2, 1, 1)).GetPosition();
    pressAt(grip);
    ASSERT_TRUE(panel->isMoving());
    const wxPoint start = panel->ClientToScreen(grip);
    panel->dragStarted(start);
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        const GaugePoint before = dragged->rect().origin();
        // 23 pixels a step is more than the grid of 10, so each step passes at least one grid line
        // and the gauge really moves, as the check below demands.
        panel->dragMoved(start + wxPoint(step * 23, step * 11));
        ASSERT_FALSE(dragged->rect().origin() == before);
        const wxImage stepped = painted();
        // Throws the kept rendering away, so the next painting renders the whole page with the
        // gauge in the same place.
        panel->invalidatePage();
        const wxImage whole = painted();
        ASSERT_EQ(stepped.GetSize(), whole.GetSize());
        // Compared byte for byte: at scale 1 nothing is resampled, so there is no rounding to
        // allow for.
        EXPECT_EQ(std::memcmp(stepped.GetData(), whole.GetData(), size_t(whole.GetWidth()) * whole.GetHeight() * 3), 0);
    }
    EXPECT_TRUE(panel->drop(false, start));
    panel->dragFinished(false, start + wxPoint(8 * 23, 8 * 11));
    EXPECT_EQ(lastStep(), "Move Gauges");
}

// Looks at both limits of a resize: an edge pulled past the opposite one, and an edge pulled
// beyond the display.
TEST_F(ScreenPanelTest, ResizingKeepsOnePixelAndStaysOnTheDisplay)
{
    bindWithGauges();
    panel->selection().add(gauge(1));
    panel->selection().setSnapEnabled(false);
    pressAt(handleCentre(kEdgeTop));
    ASSERT_EQ(panel->resizeMask(), static_cast<uint32_t>(kEdgeTop));
    const wxPoint start = panel->ClientToScreen(handleCentre(kEdgeTop));
    panel->dragStarted(start);
    // Past the bottom edge: one pixel high, the bottom edge where it was.
    panel->dragMoved(start + wxPoint(0, 60));
    // The top edge would go to 100 + 60 = 160, past the bottom at 120. It stops at 119, so the
    // gauge keeps one pixel and does not turn over.
    EXPECT_EQ(gauge(1)->rect().height, 1);
    EXPECT_EQ(gauge(1)->rect().bottom(), 120);
    panel->dragFinished(false, start);
    EXPECT_EQ(lastStep(), "Resize Gauges");

    // The handle is looked up again, because the first resize moved it.
    pressAt(handleCentre(kEdgeRight));
    ASSERT_EQ(panel->resizeMask(), static_cast<uint32_t>(kEdgeRight));
    const wxPoint right = panel->ClientToScreen(handleCentre(kEdgeRight));
    panel->dragStarted(right);
    // The right edge would land at 150 + 500 = 650, far beyond the 320 pixels of the display.
    panel->dragMoved(right + wxPoint(500, 0));
    // Cut to the display (the selection maps the last pixel column, not the edge).
    EXPECT_LE(gauge(1)->rect().right(), 320);
    // The lower limit makes sure that the gauge really reached the edge of the display and was not
    // just held back.
    EXPECT_GE(gauge(1)->rect().right(), 319);
    picture(wxS("ScreenPanel-resized"));
    panel->dragFinished(false, right);
}

// Every motion of a resize sets the edge to where the pointer is now: the
// offset from the press applies to the rectangle at the press, however many
// motions came in between.
TEST_F(ScreenPanelTest, ResizeHandlesFollowThePointerExactly)
{
    bindWithGauges();
    panel->setZoom(2.0, 20, 10);
    panel->selection().add(gauge(1));
    panel->selection().setSnapEnabled(false);
    const GaugeRect before = gauge(1)->rect();
    const struct {
        // The edges to drag, the window offset of one motion, and the rectangle expected after
        // four of them.
        uint32_t mask;
        wxPoint step;
        GaugeRect after;
    } cases[] = {
        // Four steps of 10 window pixels at 200 %: 20 page pixels in all.
        {kEdgeRight, {10, 0}, {before.x, before.y, before.width + 20, before.height}},
        {kEdgeBottom, {0, 10}, {before.x, before.y, before.width, before.height + 20}},
        {kEdgeLeft, {-10, 0}, {before.x - 20, before.y, before.width + 20, before.height}},
        {kEdgeTop, {0, -10}, {before.x, before.y - 20, before.width, before.height + 20}},
        {kEdgeRight | kEdgeBottom, {10, 10}, {before.x, before.y, before.width + 20, before.height + 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        pressAt(handleCentre(c.mask));
        ASSERT_EQ(panel->resizeMask(), c.mask);
        const wxPoint start = panel->ClientToScreen(handleCentre(c.mask));
        panel->dragStarted(start);
        // Each motion passes its whole offset from the press. Were the offsets applied on top of
        // each other, 10 + 20 + 30 + 40 = 100 window pixels would add 50 page pixels instead of
        // 20.
        for (int motion = 1; motion <= 4; ++motion)
            panel->dragMoved(start + c.step * motion);
        EXPECT_EQ(gauge(1)->rect(), c.after);
        // Back at the press: the rectangle of the press.
        panel->dragMoved(start);
        EXPECT_EQ(gauge(1)->rect(), before);
        // Cancelled, so the next case starts from the same rectangle.
        EXPECT_FALSE(panel->drop(true, start));
        panel->dragFinished(true, start);
        EXPECT_EQ(gauge(1)->rect(), before);
    }

    // Snapped, the edge stays on the grid line at or before the pointer.
    panel->selection().setSnapEnabled(true);
    panel->selection().setGridSize(10);
    pressAt(handleCentre(kEdgeRight));
    ASSERT_EQ(panel->resizeMask(), static_cast<uint32_t>(kEdgeRight));
    const wxPoint start = panel->ClientToScreen(handleCentre(kEdgeRight));
    panel->dragStarted(start);
    // The edge goes down to a grid line and not to the nearest one: 156 and 159 stay at 150, width
    // 50, and 162 is the first to reach 160, width 60.
    const int widths[] = {50, 50, 50, 50, 60};
    for (int motion = 0; motion < 5; ++motion) {
        SCOPED_TRACE(motion);
        // Three page pixels a motion: the edge at 150, 153, 156, 159, 162.
        panel->dragMoved(start + wxPoint(6 * motion, 0));
        EXPECT_EQ(gauge(1)->rect(), (GaugeRect{before.x, before.y, widths[motion], before.height}));
    }
    EXPECT_TRUE(panel->drop(false, start));
    panel->dragFinished(false, start + wxPoint(24, 0));
    // The last offset of 24 window pixels is 12 page pixels: 150 + 12 = 162, on the grid 160.
    EXPECT_EQ(gauge(1)->rect().right(), 160);
}

TEST_F(ScreenPanelTest, DroppedTextsNameAKindOrAddNothing)
{
    // Here -1 stands for a text that names no kind. A kind has to be written in plain digits:
    // signs, blanks and an empty value are refused, and so is 70000, which does not fit 16 bits.
    // An element that is not closed names nothing either.
    const struct {
        const char16_t* text;
        int kind;
    } cases[] = {
        {u"<vs:create_gauge type=\"7\"/>", 7},
        {u"<vs:create_gauge type=\"14\"></vs:create_gauge>", 14},
        {u"<vs:create_gauge type=\"x\"/>", -1},
        {u"<vs:create_gauge type=\"-3\"/>", -1},
        {u"<vs:create_gauge type=\"70000\"/>", -1},
        {u"<vs:create_gauge type=\"+7\"/>", -1},
        {u"<vs:create_gauge type=\" 7\"/>", -1},
        {u"<vs:create_gauge type=\"\"/>", -1},
        {u"<vs:create_gauge/>", -1},
        {u"<other type=\"7\"/>", -1},
        {u"<vs:create_gauge type=\"7\"", -1},
        {u"plain text", -1},
        {u"", -1},
    };
    for (const auto& c : cases) {
        const auto kind = ScreenPanel::droppedGaugeKind(c.text);
        EXPECT_EQ(kind ? int(*kind) : -1, c.kind) << zarn::toUtf8(zarn::String(c.text));
    }
    EXPECT_TRUE(ScreenPanel::isGaugeDragText(u"<vs:create_gauge type=\"7\"/>"));
    EXPECT_FALSE(ScreenPanel::isGaugeDragText(u"<gauge/>"));

    bindWithGauges();
    const auto before = panel->page()->gaugeModel().size();
    // A well formed number is not enough: nothing can be created for kind 99, so the page stays as
    // it was.
    EXPECT_FALSE(panel->addGaugeAt(99, {50, 60}));
    EXPECT_EQ(panel->page()->gaugeModel().size(), before);
    const std::shared_ptr<Gauge> added = panel->addGaugeAt(ShapeGauge::kTypeCode, {50, 60});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->rect().origin(), (GaugePoint{50, 60}));
    EXPECT_EQ(panel->page()->gaugeModel().size(), before + 1);
    // The new gauge becomes the selection, ready for further editing.
    EXPECT_EQ(panel->selection().current(), added.get());
    EXPECT_NE(lastStep().find("Gauge"), std::string::npos);
    // The step has a more specific name than the bare "Add Gauge".
    EXPECT_NE(lastStep(), "Add Gauge");
    // A bar drawn in a box takes the place its kind gives it there (a fifth
    // of the length off its breadth, a twentieth of the breadth off its
    // length, centred); a dropped one arrives at its kind's size, its corner
    // at the drop; both keep their place when the page reloads.
    const struct {
        // For the drawn bar in a 30 by 30 box, a fifth is 6 on each side: x = 50 + 6 and width =
        // 30 - 12 = 18. A twentieth is 1.5, cut to 1: y = 60 + 1 and height = 30 - 2 = 28.
        bool dropped;
        GaugeRect placed;
    } bars[] = {{false, {56, 61, 18, 28}}, {true, {50, 60, 40, 100}}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.dropped ? "dropped" : "drawn");
        const std::shared_ptr<Gauge> bar =
            b.dropped ? panel->addGaugeAt(3, {50, 60}) : panel->addGauge(3, {50, 60, 30, 30});
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->rect(), b.placed);
        // Reloading builds the gauges again from the stored items, so the place must have been
        // written to the item and not just to the object. The new object is found through that
        // item.
        panel->page()->gaugeModel().reload();
        const std::shared_ptr<Gauge> reloaded = panel->page()->gaugeModel().findByItem(bar->item().get());
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(reloaded->rect(), b.placed);
    }
    picture(wxS("ScreenPanel-drop"));
}

// A text dragged over the canvas by the drag engine (the palette's drags
// run there): the canvas answers the engine's question and takes the drop,
// adding the kind at the drop point as one step, or nothing at all.
TEST_F(ScreenPanelTest, DropsOfTheDragEngineAddTheKindAtThePointOrNothing)
{
    // Handler and source in one object. It owns the text the engine reads, so it must live until
    // endDrag() at the end of each case.
    struct TextDrag : gw::IDragHandler, gw::IDragSource {
        wxTextDataObject data;
        wxDataObject* dataObject() override { return &data; }
    };
    bindWithGauges();
    const struct {
        // taken is the answer while hovering, added the result of the drop. A text that starts
        // like a gauge element is taken even if its kind turns out to be useless, and the drop
        // then adds nothing.
        std::string text;
        bool taken;
        bool added;
    } cases[] = {
        {zarn::toUtf8(GaugeDropText::forKind(ShapeGauge::kTypeCode)), true, true},
        {"<vs:create_gauge type=\"x\"/>", true, false},
        {"<vs:create_gauge type=\"99\"/>", true, false},
        {"<vs:create_gauge", true, false},
        {"plain text", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto before = panel->page()->gaugeModel().size();
        // Together with the gauge count this shows that a refused drop leaves neither a gauge nor
        // an empty undo step.
        const int steps = history.position();
        TextDrag drag;
        drag.data.SetText(wxString::FromUTF8(c.text));
        const wxPoint at = panel->ClientToScreen(wxPoint(60, 70));
        gw::DragEventHandler::instance().startDrag(&drag, wxMOUSE_BTN_LEFT, at, &drag);
        ASSERT_TRUE(gw::DragEventHandler::instance().isActive());
        EXPECT_EQ(gw::isAcceptedResult(gw::queryDropAt(at, at)), c.taken);
        EXPECT_EQ(gw::isAcceptedResult(gw::dropAt(at, panel)), c.added);
        // Ended inside the loop, because drag and its text go out of scope with each case.
        gw::DragEventHandler::instance().endDrag(true);
        EXPECT_EQ(panel->page()->gaugeModel().size(), before + (c.added ? 1 : 0));
        EXPECT_EQ(history.position(), steps + (c.added ? 1 : 0));
        if (!c.added)
            continue;
        // The canvas is unzoomed, so client point (60, 70) is the same point on the page.
        EXPECT_EQ(panel->selection().current()->rect().origin(), (GaugePoint{60, 70}));
        EXPECT_NE(lastStep(), "Add Gauge");
        EXPECT_NE(lastStep().find("Gauge"), std::string::npos);
    }
}

TEST_F(ScreenPanelTest, CommandStatesFollowTheSelection)
{
    // Without a setup the commands are off, and selectAll() must cope with there being no page.
    EXPECT_FALSE(panel->canCut());
    EXPECT_FALSE(panel->canScreenEnable());
    panel->selectAll();
    EXPECT_TRUE(panel->selection().isEmpty());
    bindWithGauges();
    EXPECT_FALSE(panel->canCopy());
    EXPECT_FALSE(panel->canDelete());
    EXPECT_FALSE(panel->canGroup());
    EXPECT_TRUE(panel->canSelectAll());
    // This state follows the page and not the selection, so it is checked while nothing is
    // selected.
    EXPECT_EQ(panel->canScreenEnable(), panel->page()->supportsEnable());
    panel->selectAll();
    // Compared with the model and not with 2, because the page also holds its own page-number
    // text.
    EXPECT_EQ(panel->selection().size(), panel->page()->gaugeModel().size());
    EXPECT_TRUE(panel->canCut());
    EXPECT_TRUE(panel->canDelete());
    EXPECT_TRUE(panel->canGroup());
    // No group is among the selected gauges, so there is nothing to take apart.
    EXPECT_FALSE(panel->canUngroup());
    picture(wxS("ScreenPanel-all"));
    panel->selectNone();
    EXPECT_TRUE(panel->selection().isEmpty());
    panel->selectAll();
    EXPECT_TRUE(panel->deleteSelection());
    EXPECT_TRUE(panel->page()->gaugeModel().isEmpty());
    EXPECT_FALSE(panel->canDelete());
}

// Lists the keys of a property set in row order. Tests compare these lists, so two sets count as
// equal when they offer the same rows, whichever objects they are.
std::vector<std::string> screenPanelViewKeys(const zarn::Properties& set)
{
    std::vector<std::string> keys;
    for (const auto& row : set.flatList().rows())
        keys.push_back(zarn::toUtf8(row->description->key));
    return keys;
}

// A selected gauge that undo takes away leaves the page's properties shown.
TEST_F(ScreenPanelTest, PropertiesFollowTheSelectionThroughUndo)
{
    EXPECT_EQ(panel->propertiesView(), nullptr);
    bindWithGauges();
    ASSERT_NE(panel->propertiesView(), nullptr);
    // Taken while nothing is selected, as the list the view has to return to after the undo.
    const std::vector<std::string> pageKeys = screenPanelViewKeys(panel->page()->properties());
    EXPECT_EQ(screenPanelViewKeys(*panel->propertiesView()), pageKeys);

    const std::shared_ptr<Gauge> added = panel->addGauge(ShapeGauge::kTypeCode, {40, 40, 20, 20});
    ASSERT_TRUE(added);
    EXPECT_EQ(panel->selection().size(), 1u);
    // Adding selects the new gauge, so the view changes from the page's properties to those of the
    // gauge.
    EXPECT_EQ(screenPanelViewKeys(*panel->propertiesView()), screenPanelViewKeys(added->propertySet()));

    history.undo();
    // Undo removes the gauge, and the selection must let go of it before the view is asked again.
    EXPECT_TRUE(panel->selection().isEmpty());
    EXPECT_EQ(screenPanelViewKeys(*panel->propertiesView()), pageKeys);

    panel->setSetup(nullptr);
    EXPECT_EQ(panel->propertiesView(), nullptr);
}

TEST_F(ScreenPanelTest, RubberBandSelectsTheGaugesInside)
{
    bindWithGauges();
    panel->setZoom(2.0, 0, 0);
    // Page (0, 0, 60, 70) holds the first gauge only.
    panel->selectInWindowRect(wxRect(0, 0, 120, 140));
    // Gauge 0 ends at (40, 60), inside the band; gauge 1 starts at (100, 100), outside it.
    ASSERT_EQ(panel->selection().size(), 1u);
    EXPECT_EQ(panel->selection().current(), gauge(0).get());
    picture(wxS("ScreenPanel-band"));
}

TEST_F(ScreenPanelTest, ContextMenuListsTheEditingActions)
{
    const auto& keys = ScreenPanel::contextMenuKeys();
    ASSERT_EQ(keys.size(), 24u);
    EXPECT_STREQ(keys.front(), "actions/lockLayout");
    EXPECT_STREQ(keys.back(), "actions/screenEnable");
    // The empty strings name no action, which leaves 18 of the 24 keys that do.
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const char* k) { return *k == '\0'; }), 6);
    gw::MenuPopup menu;
    wxContextMenuEvent event;
    panel->fillContextMenu(menu, 0, event);
    // Not every key becomes a menu entry here: 24 keys give 6 entries.
    EXPECT_EQ(menu.GetMenuItemCount(), 6u);
}

} // namespace
} // namespace vantic::design
