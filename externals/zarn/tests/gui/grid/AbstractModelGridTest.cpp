/*
 * Drives a grid widget bound to a table model and checks its selection, check boxes, editing,
 * dragging, proxy mapping, painting and scrolling. The base fixture puts the grid in a frame,
 * counts its two selection signals and hands synthetic mouse and key events straight to the grid's
 * handlers. The derived fixture adds a ten-row model and shows the window, so that its tests can
 * also send real pointer and keyboard input. Selections are compared as sorted row and column
 * pairs. A test that binds a local proxy moves the grid to another model, or to none, before that
 * proxy goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/DestroyLater.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/DoubleClickTime.h"
#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TableModel.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using zarn::test::TableModel;

namespace {

// Equals what signedColumn() gives for an entry that covers a whole row. Entries for a whole
// column carry -1 as their row instead, written out as in {-1, 1}.
constexpr int kAll = -1;

// Column 2 holds check boxes (its value: 0 off, 1 on, 2 third state); row 1
// has its own colours; rows listed in locked keep their box as it is.
class CheckModel : public TableModel {
public:
    // Three columns; row r starts as {r, 100 + r, 0}, so row 2 is {2, 102, 0}. Column 0 therefore
    // names the row a value came from, which the sorting and scrolling tests rely on.
    explicit CheckModel(int rows) : TableModel(3, makeRows(rows)) {}

    // Static because the constructor calls it to build the base class argument, before this object
    // exists. The reset test calls it too, to get a shorter table of the same shape.
    static std::vector<Row> makeRows(int rows)
    {
        std::vector<Row> made;
        for (int r = 0; r < rows; ++r)
            made.push_back(Row{r, 100 + r, 0});
        return made;
    }

    ModelFlags flags(const ModelIndex& index) const override
    {
        // The base flags are kept and only added to, so column 2 stays as selectable or editable
        // as TableModel makes it.
        ModelFlags flags = TableModel::flags(index);
        if (index.column() == 2) {
            flags |= ModelFlag::Checkable;
            // The lock comes on top of Checkable: the cell still counts as a check cell, but a
            // toggle must leave its value alone.
            if (locked.count(index.row()) != 0)
                flags |= ModelFlag::CheckLocked;
        }
        return flags;
    }
    Variant value(const ModelIndex& index, int role) const override
    {
        // The row is checked here because cell() is called with it directly; an index outside the
        // table falls through to TableModel. The stored number is returned as it is, so 2 reaches
        // the grid as the third state.
        if (role == kCheckStateRole && index.column() == 2 && index.row() >= 0 && index.row() < rowCount())
            return Variant(cell(index.row(), 2));
        if (index.row() == 1 && role == kBackgroundColourRole)
            return toVariant(wxColour(200, 40, 40));
        if (index.row() == 1 && role == kTextColourRole)
            return toVariant(wxColour(10, 100, 10));
        return TableModel::value(index, role);
    }
    bool setValue(const ModelIndex& index, int role, const Variant& value) override
    {
        if (role == kCheckStateRole && index.column() == 2 && index.row() >= 0 && index.row() < rowCount()) {
            // Refuses before anything is stored. The false result is what tells the grid that no
            // toggle took place, so it must not report one.
            if (refuseWrites)
                return false;
            // Any true value is stored as 1 and any false one as 0, so writing through this path
            // cannot produce the third state 2. Tests that need it put 2 into the rows themselves.
            quietRows()[static_cast<std::size_t>(index.row())][2] = value.toBool() ? 1 : 0;
            return true;
        }
        return TableModel::setValue(index, role, value);
    }

    // Holds row numbers and affects column 2 alone. It is looked up on each flags() call, so a
    // test can lock or unlock a row halfway through and the next key press sees it.
    std::set<int> locked;
    // Covers check state writes in column 2 only; other writes still go to TableModel.
    bool refuseWrites = false;
};

// The smallest concrete model grid; exposes the drawing hook.
class TestGrid : public AbstractModelGrid {
public:
    explicit TestGrid(wxWindow* parent) : AbstractModelGrid(parent) {}
    using AbstractModelGrid::afterPaint;
};

// Makes text editors and records what it is asked.
class TextEditorFactory : public ModelEditorFactory {
public:
    // The value passed in is ignored; the editor starts with the model's display text. Model and
    // index are recorded as received, which lets a test see whether the grid asked in terms of the
    // base model or of the proxy.
    wxWindow* createEditor(wxWindow* parent, Model& model, const ModelIndex& index, const Variant&,
                           ModelEditorHost* host) override
    {
        created.emplace_back(&model, index);
        hosts.push_back(host);
        return new wxTextCtrl(parent, wxID_ANY, toWx(model.text(index, kDisplayRole)));
    }
    void destroyEditor(wxWindow* editor, Model& model, const ModelIndex& index) override
    {
        destroyed.emplace_back(&model, index);
        // The call is recorded first and the window is then handed on for destruction, so tests
        // count entries in destroyed and need not look at the window itself.
        destroyLater(editor);
    }
    std::vector<std::pair<Model*, ModelIndex>> created;
    std::vector<std::pair<Model*, ModelIndex>> destroyed;
    // Filled in step with created: hosts[i] is the host passed along with created[i].
    std::vector<ModelEditorHost*> hosts;
};

using Cells = std::vector<std::pair<int, int>>;

// The selection's entries as (row, column), a whole row's column as kAll, sorted.
Cells cells(const ModelSelection& selection)
{
    // Sorting makes the comparison independent of the order in which the selection yields its
    // entries. Duplicates are kept, so a cell selected twice would fail a test instead of going
    // unnoticed. Entries (4, 0) and (2, kAll) come out as {2, -1}, {4, 0}.
    Cells result;
    for (const ModelIndex& index : selection)
        result.emplace_back(index.row(), index.signedColumn());
    std::sort(result.begin(), result.end());
    return result;
}

// Separate bits, tested with &, so ctrl and shift can be combined in one int.
enum Mods : int { kPlain = 0, kCtrl = 1, kShift = 2 };

// The input area lock is a member, so it is taken before SetUp and released after TearDown; the
// frame both appears and goes away while it is held.
class AbstractModelGridTest : public zarn::test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    void SetUp() override
    {
        // Leaves the delegate server without a dispatcher, so the tests run queued messages by
        // hand through pump().
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "model grid", zarn::test::inputAreaFor(wxSize(420, 320)), wxSize(420, 320));
        grid_ = new TestGrid(frame_);
        // The drop indicator test paints into a bitmap of this same size; change both together.
        grid_->SetSize(0, 0, 400, 300);
        // A fixed height keeps pixel positions predictable: the 44 pixels the scrolling test asks
        // for are two row heights, and its child window at y 66 stands three down.
        grid_->setRowHeight(22);
        // Both lambdas capture the fixture, which outlives the grid because TearDown destroys the
        // frame. Setup calls in a test may already emit signals, so tests that check exact counts
        // set the counters to 0 first.
        grid_->selectionChanged().connect([this](const ModelSelection&) { ++viewChanges_; });
        grid_->baseSelectionChanged().connect([this](const ModelSelection&) { ++baseChanges_; });
    }
    void TearDown() override
    {
        // The grid is a child of the frame and goes with it; nothing else may delete it.
        if (frame_ != nullptr)
            frame_->Destroy();
        // Destroy() on a top-level window only schedules the deletion, and the event loop carries
        // it out later. These turns give it the chance before the next test starts.
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxMilliSleep(2);
        }
        // Comes after the windows are gone, so messages queued during their destruction do not
        // stay behind for the next test.
        pump();
    }
    static void pump() { MessageDelegateServer::instance().manualDispatcher().pump(); }
    // The ASSERT macros return from this helper only. The calling test goes on after a failure
    // here, already marked as failed.
    void show()
    {
        ASSERT_TRUE(zarn::test::activate(*frame_));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
        // Paints now instead of at the next idle moment, so callers start from a grid that has
        // been drawn.
        grid_->viewport()->Update();
    }
    // The result is in viewport coordinates: it can be used directly as an event position, but
    // needs the viewport's ClientToScreen() for the real pointer. A cell 100 by 22 at (0, 44)
    // gives (50, 55).
    wxPoint centre(int row, int column) const
    {
        const wxRect cell = grid_->cellRect(row, column);
        return cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    }
    // A mouse event of the viewport as the toolkit delivers it.
    void mouse(wxEventType type, const wxPoint& at, int mods = kPlain, bool leftHeld = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetControlDown((mods & kCtrl) != 0);
        // On macOS ControlDown() means the Command key and RawControlDown() the physical Ctrl key;
        // elsewhere they are the same. Setting both makes a ctrl press look alike on each
        // platform.
        event.SetRawControlDown((mods & kCtrl) != 0);
        event.SetShiftDown((mods & kShift) != 0);
        // Motion counts as dragging only while a button is held, so drag tests must pass leftHeld
        // as true.
        event.SetLeftDown(leftHeld);
        event.SetEventObject(grid_->viewport());
        // Calls the handler directly and so returns when the grid has dealt with the event;
        // nothing needs to be waited for, and the real pointer does not move.
        grid_->onMouse(event);
    }
    // Leaves the button down as far as the grid knows, so a test can send motion events before the
    // matching release().
    void press(int row, int column, int mods = kPlain) { mouse(wxEVT_LEFT_DOWN, centre(row, column), mods); }
    void release(int row, int column) { mouse(wxEVT_LEFT_UP, centre(row, column)); }
    void click(int row, int column, int mods = kPlain)
    {
        press(row, column, mods);
        release(row, column);
    }
    // Only shift is passed on; kCtrl has no effect here. The key up follows because the grid has a
    // separate handler for it.
    void key(int code, int mods = kPlain)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.SetShiftDown((mods & kShift) != 0);
        down.SetEventObject(grid_->viewport());
        grid_->onKeyDown(down);
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = code;
        up.SetEventObject(grid_->viewport());
        grid_->onKeyUp(up);
    }

    wxFrame* frame_ = nullptr;
    TestGrid* grid_ = nullptr;
    int viewChanges_ = 0;
    int baseChanges_ = 0;
};

// Input through the toolkit's own events: holds the display's input.
class AbstractModelGridInputTest : public AbstractModelGridTest {
protected:
    // The model is bound before the window is shown, so the first paint already has its ten rows
    // and real clicks find cells.
    void SetUp() override
    {
        AbstractModelGridTest::SetUp();
        grid_->setModel(&model_);
        show();
    }
    // Taken while the base fixture already holds a lock of the same type, so UiInputLock has to
    // allow nesting on one thread.
    zarn::test::UiInputLock lock_;
    zarn::test::WxAssertCounter asserts_;
    // As a member it lives until after TearDown, which destroys the frame; the grid therefore does
    // not outlive its model.
    CheckModel model_{10};
};

} // namespace

TEST_F(AbstractModelGridInputTest, PressesSelectByModeAndUnit)
{
    struct Press {
        int row, column, mods;
    };
    struct Case {
        // In the table unit 0 yields cells, 1 whole rows, 2 whole columns, and 3 cells that turn
        // into rows once more than one is selected. Mode 0 selects nothing, mode 1 keeps the last
        // press even with ctrl, modes 2 and 5 toggle on a plain press, and mode 4 toggles on ctrl
        // only.
        int mode, unit;
        std::vector<Press> presses;
        // Shift ranges run from the anchor, which the last press without shift sets. In mode 4,
        // presses on 1, ctrl 3 and shift 2 give 2 to 3 and drop row 1. In mode 5, presses on 1, 5
        // and shift 3 add 3 to 5 to row 1.
        Cells expected;
    } cases[] = {
        {0, 0, {{1, 1, kPlain}}, {}},
        {1, 0, {{1, 1, kPlain}, {2, 2, kCtrl}}, {{2, 2}}},
        {1, 1, {{1, 1, kPlain}}, {{1, kAll}}},
        {1, 2, {{1, 1, kPlain}}, {{-1, 1}}},
        {2, 0, {{1, 1, kPlain}, {2, 2, kPlain}, {1, 1, kPlain}}, {{2, 2}}},
        // Shift without an anchor is a plain press that sets it.
        {3, 0, {{2, 0, kShift}, {4, 0, kShift}}, {{2, 0}, {3, 0}, {4, 0}}},
        {3, 0, {{2, 0, kPlain}, {4, 0, kCtrl}}, {{4, 0}}},
        // Shift after a ctrl-built selection replaces it with the range...
        {4, 0, {{1, 0, kPlain}, {3, 0, kCtrl}, {2, 0, kShift}}, {{2, 0}, {3, 0}}},
        {4, 0, {{1, 0, kPlain}, {3, 0, kCtrl}, {1, 0, kCtrl}}, {{3, 0}}},
        // ...and adds it in multiple mode.
        {5, 0, {{1, 0, kPlain}, {5, 0, kPlain}, {3, 0, kShift}}, {{1, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {5, 0, {{1, 0, kPlain}, {1, 0, kPlain}}, {}},
        {4, 1, {{1, 2, kPlain}, {3, 0, kShift}}, {{1, kAll}, {2, kAll}, {3, kAll}}},
        {4, 2, {{1, 0, kPlain}, {5, 2, kShift}}, {{-1, 0}, {-1, 1}, {-1, 2}}},
        // Cells while one is selected; rows once there are more.
        {4, 3, {{1, 0, kPlain}}, {{1, 0}}},
        {4, 3, {{1, 0, kPlain}, {3, 1, kCtrl}, {5, 2, kCtrl}}, {{1, kAll}, {3, kAll}, {5, kAll}}},
        // Two cells of one row widen to that row once, so one toggle clears it.
        {4, 3, {{1, 0, kPlain}, {1, 1, kCtrl}}, {{1, kAll}}},
        {4, 3, {{1, 0, kPlain}, {1, 1, kCtrl}, {1, 2, kCtrl}}, {}},
    };
    for (const Case& c : cases) {
        // One grid serves every case, so each must begin with an empty selection. Setting the mode
        // has to bring that about; otherwise presses of one case would leak into the next, hence
        // the ASSERT below.
        grid_->setSelectionMode(c.mode);
        grid_->setHotUnit(c.unit);
        ASSERT_TRUE(grid_->selection().isEmpty()) << "setting the mode clears";
        for (const Press& p : c.presses)
            click(p.row, p.column, p.mods);
        EXPECT_EQ(cells(grid_->selection()), c.expected) << "mode " << c.mode << " unit " << c.unit;
        EXPECT_EQ(cells(grid_->secondarySelection()), c.expected) << "no proxy: the base is the view";
    }
    EXPECT_EQ(asserts_.count(), 0);
}

TEST_F(AbstractModelGridInputTest, ChangesAreReportedOncePerRealChange)
{
    grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
    viewChanges_ = baseChanges_ = 0;
    click(2, 0);
    EXPECT_EQ(viewChanges_, 1);
    EXPECT_EQ(baseChanges_, 1);
    // The cell is already selected, so this press and release end with the selection they began
    // with; select() with its own selection is likewise silent.
    click(2, 0);
    grid_->select(grid_->selection());
    EXPECT_EQ(viewChanges_, 1) << "the same selection again is no change";
    // The range covers three cells, rows 2 to 4, but is applied as one change and reported once.
    click(4, 0, kShift);
    EXPECT_EQ(viewChanges_, 2);
    // A shift press moves the focus and leaves the anchor, so a further shift press would again
    // measure from row 2.
    EXPECT_EQ(grid_->anchor(), ModelIndex(2, 0));
    EXPECT_EQ(grid_->focusIndex(), ModelIndex(4, 0));
    grid_->clearSelection();
    EXPECT_EQ(viewChanges_, 3);
    // The anchor goes with the selection; a later shift press then has nothing to extend from and
    // acts as a plain one.
    EXPECT_FALSE(grid_->anchor().isValid());
    grid_->clearSelection();
    EXPECT_EQ(viewChanges_, 3);
}

TEST_F(AbstractModelGridInputTest, RightPressKeepsASelectionItHitsAndSelectsOtherwise)
{
    grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
    click(1, 0);
    click(3, 0, kShift);
    mouse(wxEVT_RIGHT_DOWN, centre(2, 0));
    mouse(wxEVT_RIGHT_UP, centre(2, 0));
    EXPECT_EQ(cells(grid_->selection()), (Cells{{1, 0}, {2, 0}, {3, 0}}));
    // Cell (6, 1) lies outside the selected rows 1 to 3, so the right press replaces the selection
    // with that single cell.
    mouse(wxEVT_RIGHT_DOWN, centre(6, 1));
    mouse(wxEVT_RIGHT_UP, centre(6, 1));
    EXPECT_EQ(cells(grid_->selection()), (Cells{{6, 1}}));
}

TEST_F(AbstractModelGridInputTest, PressOnSelectionArmsADragThatStartsBeyondTheDragDistance)
{
    grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
    std::vector<std::pair<int, int>> requests;
    // Having a receiver for this signal is what makes a motion ask for a drag. Without one the
    // same motion extends the selection, as the next test shows.
    grid_->dragRequested().connect([&](GridCellEvent& e) { requests.emplace_back(e.row, e.column); });
    click(1, 0);
    click(3, 0, kShift);

    // Pressed and released without moving: just that cell.
    press(2, 0);
    // The press does not yet narrow the selection, since it might begin a drag of all three cells.
    // The release decides: with no drag in between it narrows to the pressed cell.
    EXPECT_TRUE(grid_->dragArmed());
    EXPECT_EQ(cells(grid_->selection()), (Cells{{1, 0}, {2, 0}, {3, 0}}));
    release(2, 0);
    EXPECT_FALSE(grid_->dragArmed());
    EXPECT_EQ(cells(grid_->selection()), (Cells{{2, 0}}));
    EXPECT_TRUE(requests.empty());

    // The anchor is row 2, left by the press and release before, so this selects rows 2 to 4.
    click(4, 0, kShift);
    press(3, 0);
    const wxPoint from = centre(3, 0);
    // One pixel each way counts as an unsteady hand, not as a drag.
    mouse(wxEVT_MOTION, from + wxPoint(1, 1), kPlain, true);
    EXPECT_TRUE(requests.empty()) << "within the drag distance";
    mouse(wxEVT_MOTION, centre(6, 1), kPlain, true);
    mouse(wxEVT_MOTION, centre(7, 1), kPlain, true);
    // The request names the cell under the pointer when the drag began, (6, 1), and not the
    // pressed cell (3, 0). The second motion adds nothing.
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{6, 1}})) << "one request per drag";
    EXPECT_FALSE(grid_->dragSource().isValid());
    release(7, 1);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{2, 0}, {3, 0}, {4, 0}})) << "a started drag keeps the selection";
}

TEST_F(AbstractModelGridInputTest, DragWithoutDragHandlerExtendsTheSelection)
{
    grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
    press(1, 0);
    // The range is a rectangle between the pressed cell (1, 0) and the cell under the pointer (4,
    // 1): four rows by two columns, eight cells.
    mouse(wxEVT_MOTION, centre(4, 1), kPlain, true);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}}));
    // Each motion works out the range afresh from the anchor, so moving back shrinks it.
    mouse(wxEVT_MOTION, centre(2, 0), kPlain, true);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{1, 0}, {2, 0}}));
    release(2, 0);
    EXPECT_FALSE(grid_->dragArmed());
}

TEST_F(AbstractModelGridInputTest, CheckBoxesToggleOnceByClickSpaceAndReturn)
{
    std::vector<std::pair<int, bool>> toggled;
    grid_->checkToggled().connect([&](ModelIndex index, bool on) { toggled.emplace_back(index.row(), on); });
    // No user action opens an editor now, so clicks and keys reach the check box.
    grid_->setEditTriggers(0);
    GridCellRenderInfo info(grid_->viewport(), nullptr);
    // The box position is asked of the renderer instead of being assumed, so the click lands in
    // the box whatever its size or place in the cell.
    const wxRect box = grid_->cellRenderer().checkBoxRect(grid_->cellRectangle(2, 2), info);
    const wxPoint inBox = box.GetPosition() + wxPoint(box.width / 2, box.height / 2);

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(zarn::test::movePointer(sim, grid_->viewport()->ClientToScreen(inBox)));
    sim.MouseDown();
    // Simulated input travels through the window system's queue. The model may be read only after
    // the release is known to have arrived, hence the ASSERT before the checks.
    ASSERT_TRUE(arrivals.release(sim));
    EXPECT_EQ(model_.cell(2, 2), 1);
    EXPECT_EQ(toggled, (std::vector<std::pair<int, bool>>{{2, true}}));
    EXPECT_NE(grid_->cellDrawFlags(2, 2) & kCellChecked, 0);

    // A click on the cell beside its box selects and leaves the box.
    ASSERT_TRUE(zarn::test::movePointer(sim, grid_->viewport()->ClientToScreen(centre(4, 2) + wxPoint(40, 0))));
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    EXPECT_EQ(model_.cell(4, 2), 0);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{4, 2}}));
    ASSERT_TRUE(zarn::test::parkPointer());

    ASSERT_TRUE(zarn::test::focus(*grid_->viewport()));
    // Space and Return act on the selected cell, which is (4, 2) since the click beside its box.
    ASSERT_TRUE(arrivals.type(sim, WXK_SPACE));
    EXPECT_EQ(model_.cell(4, 2), 1);
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_EQ(model_.cell(4, 2), 0) << "Return toggles on key down, once";
    // The three are the click in row 2, then Space and Return in row 4. The key up that follows
    // Return must not add a fourth.
    EXPECT_EQ(toggled.size(), 3u);

    model_.locked.insert(4);
    ASSERT_TRUE(arrivals.type(sim, WXK_SPACE));
    EXPECT_EQ(model_.cell(4, 2), 0) << "locked";
    model_.locked.clear();
    // The write is attempted this time and the model declines it; unlike the lock, this is known
    // only from the result of setValue().
    model_.refuseWrites = true;
    ASSERT_TRUE(arrivals.type(sim, WXK_SPACE));
    EXPECT_EQ(toggled.size(), 3u) << "a refused write is no toggle";
}

TEST_F(AbstractModelGridInputTest, ActivationAndContextMenusNameTheRightRow)
{
    std::vector<std::string> events;
    // The text is captured as a pointer, which is fine for the string literals passed in; events
    // is captured by reference and must outlive the connections' use in this test.
    auto record = [&](const char* what) {
        return [&events, what](ModelIndex index) {
            events.push_back(std::string(what) + std::to_string(index.row()) + "," + std::to_string(index.column()));
        };
    };
    grid_->doubleClicked().connect(record("double "));
    grid_->activated().connect(record("activated "));
    grid_->doubleClickedBase().connect(record("base "));
    grid_->checkToggled().connect([&](ModelIndex index, bool) { events.push_back("toggled " + std::to_string(index.row())); });
    grid_->setEditTriggers(0);

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    // Aims beside the box. A double click toggles the check cell even there, while a single click
    // at that offset only selects.
    ASSERT_TRUE(zarn::test::movePointer(sim, grid_->viewport()->ClientToScreen(centre(3, 2) + wxPoint(40, 0))));
    sim.MouseDblClick();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return events.size() >= 4; }));
    // Waiting stops at the fourth event; draining the queue afterwards lets a surplus fifth one
    // show up in the comparison.
    zarn::test::drainEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"double 3,2", "activated 3,2", "base 3,2", "toggled 3"}));
    EXPECT_EQ(model_.cell(3, 2), 1);
    ASSERT_TRUE(zarn::test::parkPointer());

    // Return pressed and released on the selection activates its first index.
    events.clear();
    // Column 0 has no check box, so Return activates the cell instead of toggling it.
    click(5, 0);
    ASSERT_TRUE(zarn::test::focus(*grid_->viewport()));
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_EQ(events, (std::vector<std::string>{"activated 5,0"}));

    // The context menu names the first index of the base selection.
    ModelProxySort sorted;
    sorted.setSource(&model_);
    sorted.setSort(0, ModelSortMode::Descending);
    grid_->setModel(&sorted);
    click(0, 1);
    std::vector<std::pair<int, wxPoint>> menus;
    grid_->contextMenuAt().connect([&](ModelIndex index, wxPoint at) { menus.emplace_back(index.row(), at); });
    // The requested position is near the grid's corner and does not pick the row; the selection
    // made by the click on view row 0 does.
    wxContextMenuEvent request(wxEVT_CONTEXT_MENU, grid_->GetId(), grid_->ClientToScreen(wxPoint(10, 10)));
    request.SetEventObject(grid_);
    EXPECT_TRUE(grid_->GetEventHandler()->ProcessEvent(request));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].first, 9) << "view row 0 of a descending sort is base row 9";
    // Unbinds the local proxy before it is destroyed; the grid itself lives on until TearDown.
    grid_->setModel(nullptr);
}

// A quick second press near the first comes from the toolkit as a double
// click alone. On the row the first press selected it stays a double click;
// once the rows moved under the pointer in between (a re-sort) it is a click
// on the row now there, which it selects.
TEST_F(AbstractModelGridInputTest, AQuickClickWhereTheRowsMovedSelectsTheRowNowThere)
{
    // A long double click time keeps two simulated clicks a pair even on a slow machine. The
    // object is scoped, so the setting applies to this test alone.
    const zarn::test::ScopedDoubleClickTime quick(5000);
    ASSERT_TRUE(quick.applied());
    ModelProxySort sorted;
    sorted.setSource(&model_);
    sorted.setSort(0, ModelSortMode::Ascending);
    grid_->setModel(&sorted);
    grid_->setSelectionMode(AbstractModelGrid::kSelectSingle);
    grid_->setHotUnit(AbstractModelGrid::kUnitRows);
    // Makes the selection stick to its item when the order changes; the whole test depends on the
    // selected row moving away from the pointer.
    grid_->setPreserveSelection(true);
    grid_->setEditTriggers(0);
    std::vector<int> doubled;
    grid_->doubleClickedBase().connect([&](ModelIndex index) { doubled.push_back(index.row()); });
    const auto onScreen = [&](int row) { return grid_->viewport()->ClientToScreen(centre(row, 0)); };

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.click(sim, onScreen(2)));
    ASSERT_TRUE(arrivals.click(sim, onScreen(2)));
    EXPECT_EQ(doubled, std::vector<int>{2}) << "two quick clicks on one row are a double click";
    EXPECT_EQ(cells(grid_->secondarySelection()), (Cells{{2, kAll}}));

    ASSERT_TRUE(arrivals.click(sim, onScreen(5)));
    EXPECT_EQ(cells(grid_->secondarySelection()), (Cells{{5, kAll}}));
    // With ten rows, base row b is shown at view row 9 - b when descending. The selected base row
    // 5 moves to view row 4, and the pointer, still at view row 5, is now over base row 4.
    sorted.setSort(0, ModelSortMode::Descending);
    zarn::test::drainEvents();
    EXPECT_EQ(cells(grid_->selection()), (Cells{{4, kAll}})) << "the selected row moved away from the pointer";
    // Same spot and within the double click time, so the toolkit reports a double click although
    // this row was not pressed before. The grid has to treat it as a plain click.
    ASSERT_TRUE(arrivals.click(sim, onScreen(5)));
    EXPECT_EQ(cells(grid_->selection()), (Cells{{5, kAll}})) << "the click selects the row under the pointer";
    EXPECT_EQ(cells(grid_->secondarySelection()), (Cells{{4, kAll}}));
    EXPECT_EQ(doubled, std::vector<int>{2}) << "no double click on a row that was pressed once";
    EXPECT_EQ(asserts_.count(), 0);
    grid_->setModel(nullptr);
}

TEST_F(AbstractModelGridTest, ContextMenuWithoutReceiverIsPassedOn)
{
    CheckModel model(3);
    grid_->setModel(&model);
    // wxDefaultPosition is what a context menu asked for from the keyboard carries.
    wxContextMenuEvent request(wxEVT_CONTEXT_MENU, grid_->GetId(), wxDefaultPosition);
    request.SetEventObject(grid_);
    grid_->GetEventHandler()->ProcessEvent(request);
    // A skipped event goes on to other handlers, so a parent window can still offer its own menu.
    EXPECT_TRUE(request.GetSkipped());
}

TEST_F(AbstractModelGridTest, ArrowsStopAtTheEdgesAndStartFromTheEnds)
{
    CheckModel model(5);
    grid_->setModel(&model);
    // Up on nothing selects the last row, Down the first cell.
    EXPECT_TRUE(grid_->moveCursor(0, -1));
    // The arguments are steps in columns and rows. With nothing selected, a step up enters from
    // the end, at row 4 of five.
    EXPECT_EQ(cells(grid_->selection()), (Cells{{4, 0}}));
    grid_->clearSelection();
    EXPECT_TRUE(grid_->moveCursor(0, 1));
    EXPECT_EQ(cells(grid_->selection()), (Cells{{0, 0}}));
    EXPECT_FALSE(grid_->moveCursor(0, -1)) << "already at the top";
    EXPECT_FALSE(grid_->moveCursor(-1, 0));
    // Three columns allow two steps to the right; the third press finds the edge and changes
    // nothing.
    key(WXK_RIGHT);
    key(WXK_RIGHT);
    key(WXK_RIGHT);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{0, 2}}));
    grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
    grid_->select(ModelSelection(ModelIndex(3, 1)));
    // The first press extends the range from row 3 to row 4, the last one; the second has nowhere
    // to go.
    key(WXK_DOWN, kShift);
    key(WXK_DOWN, kShift);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{3, 1}, {4, 1}})) << "the range stops at the last row";
    // The whole selection moves, or nothing does.
    EXPECT_FALSE(grid_->moveCursor(0, 1));
    // With rows 3 and 4 selected, a step down would push row 4 out of the table, so it was refused
    // as a whole. In this mode only the current index counts: (4, 1) steps up to (3, 1) and the
    // rest is dropped.
    grid_->setMoveCurrentOnly(true);
    EXPECT_TRUE(grid_->moveCursor(0, -1));
    EXPECT_EQ(cells(grid_->selection()), (Cells{{3, 1}})) << "the current index alone moved";
}

TEST_F(AbstractModelGridTest, SideKeysInOneColumnGoToTheHook)
{
    struct OneColumn : TestGrid {
        using TestGrid::TestGrid;
        void onSideKeyInSingleColumn(const ModelIndex& index, bool forward) override
        {
            calls.emplace_back(index.row(), forward);
        }
        std::vector<std::pair<int, bool>> calls;
    };
    // A second grid in the same frame, which owns and deletes it. The fixture's own grid stays
    // without a model.
    auto* grid = new OneColumn(frame_);
    TableModel model(1, TableModel::column({1, 2, 3}));
    grid->setModel(&model);
    grid->select(ModelSelection(ModelIndex(1, 0)));
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    grid->onKeyDown(right);
    wxKeyEvent left(wxEVT_KEY_DOWN);
    left.m_keyCode = WXK_LEFT;
    grid->onKeyDown(left);
    // Both calls name row 1: with no other column to go to, the first key leaves the selection
    // where it was.
    EXPECT_EQ(grid->calls, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
}

TEST_F(AbstractModelGridTest, PreservedSelectionFollowsItsItemsThroughASortingProxy)
{
    TableModel base(1, TableModel::column({5, 3, 9, 1}));
    ModelProxySort sorted;
    // Ascending, view rows 0 to 3 show base rows 3, 1, 0, 2. The checks below translate between
    // the two numberings.
    sorted.setSource(&base);
    sorted.setSort(0, ModelSortMode::Ascending);  // 1 3 5 9
    grid_->setModel(&sorted);
    grid_->setPreserveSelection(true);
    grid_->select(ModelSelection(ModelIndex(0, 0)));
    EXPECT_EQ(cells(grid_->secondarySelection()), (Cells{{3, 0}})) << "the value 1 sits in base row 3";
    viewChanges_ = baseChanges_ = 0;

    sorted.setSort(0, ModelSortMode::Descending);  // 9 5 3 1
    EXPECT_EQ(cells(grid_->selection()), (Cells{{3, 0}}));
    EXPECT_EQ(cells(grid_->secondarySelection()), (Cells{{3, 0}}));
    // The view index moved from row 0 to row 3, so the view signal fires although the base
    // selection is unchanged.
    EXPECT_EQ(viewChanges_, 1);
    EXPECT_EQ(baseChanges_, 0) << "the same item stays selected";

    // Without preserving, the view keeps its row and the base follows it.
    grid_->setPreserveSelection(false);
    sorted.setSort(0, ModelSortMode::Ascending);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{3, 0}}));
    EXPECT_EQ(cells(grid_->secondarySelection()), (Cells{{2, 0}})) << "row 3 now shows 9, base row 2";

    // Through a filter: a hidden item leaves the selection.
    grid_->setPreserveSelection(true);
    ModelProxyHide hide;
    hide.setSource(&base);
    grid_->setModel(&hide);
    grid_->setBaseSelection(ModelSelection(ModelIndex(2, 0)));
    EXPECT_EQ(cells(grid_->selection()), (Cells{{2, 0}}));
    // The predicate answers true for rows to hide. Base rows 0 and 1 disappear, so base row 2
    // becomes view row 0.
    hide.setFilter([](const Model*, int row) { return row < 2; });
    hide.refilter();
    EXPECT_EQ(cells(grid_->selection()), (Cells{{0, 0}})) << "base row 2 is shown first";
    EXPECT_EQ(cells(grid_->secondarySelection()), (Cells{{2, 0}}));
    hide.setFilter([](const Model*, int row) { return row == 2; });
    hide.refilter();
    EXPECT_TRUE(grid_->selection().isEmpty());
    grid_->setModel(nullptr);
}

TEST_F(AbstractModelGridTest, ReplacingTheModelClearsFirstAndLeavesTheOldOne)
{
    CheckModel first(4);
    CheckModel second(7);
    std::vector<Model*> changed;
    grid_->modelChanged().connect([&](Model* m) { changed.push_back(m); });
    grid_->setModel(&first);
    EXPECT_EQ(grid_->rowAxis().count(), 4);
    EXPECT_EQ(grid_->columnAxis().count(), 3);
    grid_->select(ModelSelection(ModelIndex(2, 0)));
    // Binding the same model must not run the clearing that a real change brings, or the selection
    // would be lost.
    grid_->setModel(&first);
    EXPECT_EQ(changed.size(), 1u) << "the same model again does nothing";
    EXPECT_EQ(grid_->selection().size(), 1u);

    viewChanges_ = 0;
    grid_->setModel(&second);
    EXPECT_EQ(changed, (std::vector<Model*>{&first, &second}));
    EXPECT_TRUE(grid_->selection().isEmpty());
    // One cell was selected, and dropping it with the old model is reported once.
    EXPECT_EQ(viewChanges_, 1);
    EXPECT_EQ(grid_->rowAxis().count(), 7);
    first.insertRows(0, {{1, 1, 1}});
    EXPECT_EQ(grid_->rowAxis().count(), 7) << "the old model no longer reaches the grid";
    second.insertRows(0, {{1, 1, 1}});
    EXPECT_EQ(grid_->rowAxis().count(), 8);

    // A dead model leaves the grid unbound: nothing selected, no texts.
    {
        // Destroyed at the end of this block while still bound and with a cell selected. The grid
        // has to notice this, since it would otherwise keep a dangling pointer.
        CheckModel shortLived(2);
        grid_->setModel(&shortLived);
        grid_->select(ModelSelection(ModelIndex(1, 1)));
    }
    EXPECT_EQ(grid_->model(), nullptr);
    EXPECT_EQ(grid_->cellText(0, 0), String());
    // Works without a live model: it empties the selection and the axes and announces nullptr as
    // the new model.
    grid_->detachModel();
    EXPECT_TRUE(grid_->selection().isEmpty());
    EXPECT_EQ(grid_->rowAxis().count(), 0);
    EXPECT_EQ(changed.back(), nullptr);
}

TEST_F(AbstractModelGridTest, RowsRemovedOrResetDropSelectedRowsThatAreGone)
{
    CheckModel model(6);
    grid_->setModel(&model);
    grid_->setSelectionMode(AbstractModelGrid::kSelectMultiple);
    ModelSelection two;
    two.add(ModelIndex(1, 0));
    two.add(ModelIndex(5, 0));
    grid_->select(two);
    // Row 1 lies before the erased rows and keeps its entry. The table is now too short for a row
    // 5, so that entry is dropped.
    model.eraseRows(3, 5);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{1, 0}}));
    model.resetTo(CheckModel::makeRows(1));
    EXPECT_TRUE(grid_->selection().isEmpty());
    EXPECT_EQ(grid_->rowAxis().count(), 1);
}

TEST_F(AbstractModelGridTest, BatchedNotificationsRunOneDeferredUpdate)
{
    CheckModel model(3);
    grid_->setModel(&model);
    // While frozen, model changes only mark an update as pending. The axis stays at 3 rows
    // although the model has grown by 2 and then 1.
    grid_->freezeUpdates(true);
    model.insertRows(3, {{7, 7, 0}, {8, 8, 0}});
    model.insertRows(0, {{9, 9, 0}});
    EXPECT_EQ(grid_->rowAxis().count(), 3) << "held back while batching";
    EXPECT_TRUE(grid_->updatePending());
    // Even running the queued messages does not let the update through as long as the freeze
    // lasts.
    pump();
    EXPECT_EQ(grid_->rowAxis().count(), 3) << "still batching";
    // Ending the freeze applies the pending update at once, before any pump: 3 + 2 + 1 rows make
    // 6.
    grid_->freezeUpdates(false);
    EXPECT_FALSE(grid_->updatePending());
    EXPECT_EQ(grid_->rowAxis().count(), 6);
    pump();
}

TEST_F(AbstractModelGridTest, EditorsComeFromTheFactoryOverTheBaseModel)
{
    TableModel base(2, {{5, 50}, {3, 30}, {9, 90}});
    ModelProxySort sorted;
    sorted.setSource(&base);
    sorted.setSort(0, ModelSortMode::Ascending);  // 3 5 9
    TextEditorFactory factory;
    grid_->setModel(&sorted);
    EXPECT_EQ(grid_->editCell(0, 1, false), nullptr) << "no factory, no editor";
    grid_->setEditorFactory(&factory);
    wxWindow* editor = grid_->editCell(0, 1, false);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(factory.created.size(), 1u);
    // The factory sees the base model and a base index, so an editor writes to the source and need
    // not know about the proxy.
    EXPECT_EQ(factory.created[0].first, &base);
    EXPECT_EQ(factory.created[0].second, ModelIndex(1, 1)) << "view row 0 is base row 1";
    EXPECT_EQ(factory.hosts[0], static_cast<ModelEditorHost*>(grid_));
    EXPECT_EQ(static_cast<wxTextCtrl*>(editor)->GetValue(), "30");
    grid_->closeEditor(CloseEditorAction::Cancel);
    ASSERT_EQ(factory.destroyed.size(), 1u);
    EXPECT_EQ(factory.destroyed[0].second, ModelIndex(1, 1));

    // Selecting another cell commits and closes the open editor.
    grid_->select(ModelSelection(ModelIndex(0, 1)));
    grid_->startEditing(1);
    ASSERT_NE(grid_->editor(), nullptr);
    // Moving the selection ends the edit without an explicit closeEditor(); the factory is asked
    // to destroy its second editor.
    grid_->select(ModelSelection(ModelIndex(2, 0)));
    EXPECT_EQ(grid_->editor(), nullptr);
    EXPECT_EQ(factory.destroyed.size(), 2u);

    // The model must outlive the editor.
    auto doomed = std::make_unique<TableModel>(2, std::vector<TableModel::Row>{{1, 2}});
    grid_->setModel(doomed.get());
    ASSERT_NE(grid_->editCell(0, 0, false), nullptr);
    // The model goes while its editor is still open. Closing the editor would need that model for
    // destroyEditor(), so the grid throws an exception instead of using a dangling reference.
    doomed.reset();
    try {
        grid_->closeEditor(CloseEditorAction::Cancel);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Model must not be destroyed before the editor");
    }
    pump();
}

TEST_F(AbstractModelGridTest, DrawFlagsAndColoursComeFromTheModel)
{
    CheckModel model(4);
    // Set before the model is bound, so the grid reads these states from the start: row 0 is
    // checked, row 3 undetermined, row 1 plain off.
    model.quietRows()[0][2] = 1;
    model.quietRows()[3][2] = 2;
    grid_->setModel(&model);
    grid_->select(ModelSelection(ModelIndex(2, 0)));
    EXPECT_EQ(grid_->cellDrawFlags(0, 2), kCellCheckBox | kCellChecked);
    EXPECT_EQ(grid_->cellDrawFlags(3, 2), kCellCheckBox | kCellUndetermined);
    EXPECT_EQ(grid_->cellDrawFlags(1, 2), kCellCheckBox);
    // Column 0 has no check box, so only the selection shows in the flags.
    EXPECT_EQ(grid_->cellDrawFlags(2, 0), kCellSelected | kCellAlternateIcon);
    EXPECT_EQ(grid_->cellDrawFlags(1, 0), 0);

    GridCellRenderInfo info;
    info.grid = grid_;
    info.row = 1;
    info.column = 0;
    wxColour background;
    wxColour text;
    grid_->cellColours(info, background, text);
    EXPECT_EQ(background, wxColour(200, 40, 40));
    EXPECT_EQ(text, wxColour(10, 100, 10));
    info.state = kCellSelected;
    grid_->cellColours(info, background, text);
    wxColour selectedBackground;
    wxColour selectedText;
    // The qualified call skips the model grid's override and gives the plain grid's colours, which
    // a selected cell must use even where the model names its own.
    grid_->AbstractGrid::cellColours(info, selectedBackground, selectedText);
    EXPECT_EQ(background, selectedBackground) << "selection colours win";
    EXPECT_EQ(text, selectedText);

    // Disabled, the model's colours go halfway to the disabled ones.
    info.state = 0;
    grid_->Disable();
    grid_->cellColours(info, background, text);
    const wxColour disabled = grid_->disabledBackgroundColour().colour();
    // Halfway from the model's colour to the disabled one, cut to an integer. With a disabled red
    // of 241 the result is (241 - 200) * 0.5 + 200 = 220.5, so 220.
    EXPECT_EQ(background.Red(), static_cast<int>((disabled.Red() - 200) * 0.5 + 200));
    EXPECT_EQ(background.Blue(), static_cast<int>((disabled.Blue() - 40) * 0.5 + 40));
    grid_->Enable();
}

TEST_F(AbstractModelGridTest, DropIndicatorsDrawALineOrAFrame)
{
    CheckModel model(6);
    grid_->setModel(&model);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxRect row2 = grid_->rowRect(2);
    // Only the hook that runs after painting is called, on a white bitmap. Cells are not drawn, so
    // a pixel that is not white comes from an indicator.
    auto paint = [&] {
        wxBitmap bitmap(400, 300, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        grid_->afterPaint(dc, wxRect(0, 0, 400, 300));
        // A bitmap must be released from the memory DC before it is read or converted.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    auto at = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    EXPECT_EQ(at(paint(), 50, row2.y), *wxWHITE) << "no target, nothing drawn";

    // Column -1 addresses the row as a whole. A second argument of 1 puts the line at the row's
    // top edge, 0 at its bottom edge.
    grid_->setDropInsertion(ModelIndex(2, -1), 1);
    wxImage image = paint();
    EXPECT_EQ(at(image, 50, row2.y), highlight) << "a line at the top edge";
    EXPECT_EQ(at(image, 50, row2.GetBottom()), *wxWHITE);
    // Replaces the earlier insertion mark without clearing it first; there is one insertion mark
    // at a time.
    grid_->setDropInsertion(ModelIndex(2, -1), 0);
    image = paint();
    EXPECT_EQ(at(image, 50, row2.GetBottom()), highlight) << "at the bottom edge";
    EXPECT_EQ(at(image, 50, row2.y + row2.height / 2), *wxWHITE);

    grid_->clearDropIndicators();
    grid_->setDropHighlight(ModelIndex(3, 1));
    const wxRect cell = grid_->cellContentRect(3, 1);
    image = paint();
    EXPECT_EQ(at(image, cell.x, cell.y + cell.height / 2), highlight) << "a frame round the cell";
    // The centre stays white: the mark is an outline and does not fill the cell.
    EXPECT_EQ(at(image, cell.x + cell.width / 2, cell.y + cell.height / 2), *wxWHITE);
    grid_->clearDropIndicators();
    EXPECT_FALSE(grid_->dropHighlight().isValid());
    EXPECT_FALSE(grid_->dropInsertion().isValid());
}

TEST_F(AbstractModelGridTest, TabMovesBetweenCellsOnlyOnAnEditableCheckBox)
{
    CheckModel model(3);
    grid_->setModel(&model);
    wxKeyEvent tab(wxEVT_KEY_DOWN);
    tab.m_keyCode = WXK_TAB;
    // Cell (1, 2) is in the check box column, (1, 1) is not; the row is the same, so only the
    // column decides.
    grid_->select(ModelSelection(ModelIndex(1, 2)));
    EXPECT_TRUE(grid_->tabMovesBetweenCells(tab));
    grid_->select(ModelSelection(ModelIndex(1, 1)));
    EXPECT_FALSE(grid_->tabMovesBetweenCells(tab));
}

TEST_F(AbstractModelGridTest, PictureOfAModelGridWithASelection)
{
    // Showing the window parks the pointer, which input tests share.
    const zarn::test::UiInputLock lock;
    // Twelve rows of 22 pixels take 264 of the 300 available, so the selection and the insertion
    // mark at row 8 are all in the picture.
    CheckModel model(12);
    model.quietRows()[2][2] = 1;
    model.quietRows()[4][2] = 2;
    grid_->setModel(&model);
    grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
    grid_->setHotUnit(AbstractModelGrid::kUnitRows);
    grid_->setGridLineWidth(1);
    ModelSelection rows;
    // Column -1 at both ends selects rows 3 to 5 as whole rows, matching the row unit set above.
    rows.selectRange(ModelIndex(3, -1), ModelIndex(5, -1), &model);
    grid_->select(rows);
    grid_->setDropInsertion(ModelIndex(8, -1), 1);
    show();
    // The picture is taken of the viewport as painted; without the wait it could miss the
    // selection or the mark.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid_->isDirty(); }));
    EXPECT_TRUE(zarn::test::saveControlPng(*grid_->viewport(), "model-grid-selection"));
}

TEST_F(AbstractModelGridTest, SelectionsMapUpAndDownTheProxyChain)
{
    TableModel base(1, TableModel::column({5, 3, 9, 1}));
    ModelProxySort sorted;
    sorted.setSource(&base);
    sorted.setSort(0, ModelSortMode::Ascending);  // 1 3 5 9
    grid_->setModel(&sorted);
    viewChanges_ = baseChanges_ = 0;
    grid_->setBaseSelection(ModelSelection(ModelIndex(2, 0)));
    EXPECT_EQ(cells(grid_->selection()), (Cells{{3, 0}})) << "the value 9 is shown last";
    EXPECT_EQ(cells(grid_->secondarySelection()), (Cells{{2, 0}}));
    // Unlike select(), which stays silent when nothing changes, setting the same base selection
    // again fires both signals, so each counter reaches 2.
    grid_->setBaseSelection(ModelSelection(ModelIndex(2, 0)));
    EXPECT_EQ(viewChanges_, 2) << "a base selection is always reported";
    EXPECT_EQ(baseChanges_, 2);
    EXPECT_EQ(cells(grid_->selectionIn(&base)), (Cells{{2, 0}}));
    EXPECT_EQ(cells(grid_->selectionIn(&sorted)), (Cells{{3, 0}}));

    grid_->setSelectionFrom(ModelSelection(ModelIndex(1, 0)), &base);
    EXPECT_EQ(cells(grid_->selection()), (Cells{{1, 0}})) << "the value 3 is shown second";
    EXPECT_EQ(grid_->baseIndex(0, 0), ModelIndex(3, 0));
    // mapToView() and mapFromView() are inverse here: base row 3 holds 1, the smallest value, and
    // is view row 0.
    EXPECT_EQ(grid_->mapToView(ModelIndex(3, 0)), ModelIndex(0, 0));
    EXPECT_EQ(grid_->mapFromView(ModelIndex(0, 0)), ModelIndex(3, 0));
    const wxRect third = grid_->cellRect(2, 0);
    // Three pixels inside the cell's corner keeps the point off the cell's border.
    EXPECT_EQ(grid_->indexAtClient(third.x + 3, third.y + 3), ModelIndex(2, 0));

    TextEditorFactory factory;
    grid_->setEditorFactory(&factory);
    grid_->selectLastRowAndEdit();
    EXPECT_EQ(cells(grid_->selection()), (Cells{{3, 0}}));
    ASSERT_NE(grid_->editor(), nullptr);
    EXPECT_EQ(static_cast<wxTextCtrl*>(grid_->editor())->GetValue(), "9");
    grid_->closeEditor(CloseEditorAction::Cancel);
    grid_->setModel(nullptr);
    pump();
}

TEST_F(AbstractModelGridTest, AChangedRowRepaintsAloneAndTextsAreMeasuredOncePerFont)
{
    const zarn::test::UiInputLock lock;
    CheckModel model(10);
    grid_->setModel(&model);
    show();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid_->isDirty(); }));
    ASSERT_NE(grid_->paintCache(), nullptr);
    const auto measured = [&] { return grid_->paintCache()->measuredExtents(); };
    // The counter only grows with texts really measured, so it tells reuse from fresh work. The
    // cache has to exist already, which is why the first paint is awaited above.
    const long long first = measured();
    EXPECT_GT(first, 0);

    // The same texts painted again are not measured again.
    grid_->refreshAll();
    grid_->viewport()->Update();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid_->isDirty(); }));
    EXPECT_EQ(measured(), first);

    // One row changed: that row alone waits to be painted, and only its new text is measured.
    model.quietRows()[3][0] = 777;
    // The direct change to the row is announced here by a whole-row index, so the grid learns
    // which row to repaint.
    model.notifySelection(ModelSelection(ModelIndex(3, -1)));
    // A single changed row must not mark the whole grid as dirty; it goes into the pending cells,
    // and its neighbours stay out.
    EXPECT_FALSE(grid_->isDirty());
    EXPECT_TRUE(grid_->pendingCells().contains(ModelIndex(3, 0)));
    EXPECT_FALSE(grid_->pendingCells().contains(ModelIndex(2, 0)));
    EXPECT_FALSE(grid_->pendingCells().contains(ModelIndex(4, 0)));
    grid_->viewport()->Update();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->pendingCells().isEmpty(); }));
    // Only "777" is new. The other texts of row 3, such as 103, are the same as before and come
    // from the cache.
    EXPECT_EQ(measured(), first + 1);
    EXPECT_EQ(grid_->cellText(3, 0), u"777");

    // Another font: the texts are measured anew, in that font.
    wxFont bigger = grid_->viewport()->GetFont();
    // The bigger font makes extents kept for the old one wrong, so the cache has to tell fonts
    // apart. The count rises by more than the one text because visible texts are measured again.
    bigger.SetPointSize(bigger.GetPointSize() + 8);
    grid_->viewport()->SetFont(bigger);
    grid_->refreshAll();
    grid_->viewport()->Update();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid_->isDirty(); }));
    EXPECT_GT(measured(), first + 1);
    // The bitmap only provides a DC to measure with; nothing is drawn, so 8 by 8 pixels suffice.
    wxBitmap bitmap(8, 8, 32);
    wxMemoryDC dc(bitmap);
    dc.SetFont(bigger);
    EXPECT_EQ(grid_->paintCache()->textExtent(dc, "777"), dc.GetTextExtent("777"));
    const long long afterFont = measured();
    // Asked a second time with the same font, the extent comes from the cache: same size, counter
    // unchanged.
    EXPECT_EQ(grid_->paintCache()->textExtent(dc, "777"), dc.GetTextExtent("777"));
    EXPECT_EQ(measured(), afterFont);
    dc.SelectObject(wxNullBitmap);

    // A theme change forgets every kept extent.
    wxSysColourChangedEvent themed;
    themed.SetEventObject(grid_);
    grid_->GetEventHandler()->ProcessEvent(themed);
    // The cache is discarded at once and built again by the next paint, so code that uses
    // paintCache() has to expect null in between.
    EXPECT_EQ(grid_->paintCache(), nullptr);
    grid_->viewport()->Update();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid_->isDirty(); }));
    ASSERT_NE(grid_->paintCache(), nullptr);
    EXPECT_GT(measured(), 0);
}

TEST_F(AbstractModelGridTest, ScrollingWithAHiddenChildMovesTheShownOnesWithoutCriticals)
{
    const zarn::test::UiInputLock lock;
    // 200 rows of 22 pixels are 4400 pixels, far more than the viewport shows, so there is room to
    // scroll.
    CheckModel model(200);
    grid_->setModel(&model);
    // As an empty list's label, hidden while there are rows; and an editor.
    auto* hidden = new wxWindow(grid_->viewport(), wxID_ANY, wxPoint(4, 4), wxSize(40, 20));
    hidden->Hide();
    auto* shown = new wxWindow(grid_->viewport(), wxID_ANY, wxPoint(10, 66), wxSize(40, 20));
    show();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid_->isDirty(); }));
    // Created after the window is shown and painted, so it counts only what the scrolling causes.
    const zarn::test::GtkCriticalCounter criticals;
    const wxPoint before = shown->GetPosition();
    grid_->scrollTo(wxPoint(0, 44));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid_->isDirty(); }));
    int unitX = 1;
    int unitY = 1;
    grid_->GetScrollPixelsPerUnit(&unitX, &unitY);
    // The distance is read back in scroll units instead of assuming 44, since scrolling goes in
    // whole units and may end elsewhere. A move of 44 would take the child from y 66 to y 22.
    const int moved = grid_->GetViewStart().y * unitY;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(shown->GetPosition(), before - wxPoint(0, moved));
    EXPECT_EQ(criticals.count(), 0u) << (criticals.count() > 0 ? criticals.messages().front() : std::string());
    // Column 0 holds the row number, so the row found at the scrolled offset must show its own
    // index. At 44 pixels with rows of 22 that would be row 2 showing "2".
    EXPECT_EQ(grid_->cellText(grid_->rowAxis().indexAt(moved), 0),
              String(std::to_string(grid_->rowAxis().indexAt(moved))));
}
