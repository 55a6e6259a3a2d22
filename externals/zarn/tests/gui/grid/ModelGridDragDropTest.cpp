// Row drag and drop in a model grid: drops before, after and into rows, no
// drop outside the grid or with Escape, marks always cleared, and a real
// drag with the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridDragDrop.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "zarn/testing/TableModel.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Rows listed in folders can take children; drops are recorded and accepted.
class DropModel : public zarn::test::TableModel {
public:
    DropModel() : TableModel(2, rowsOf(12)) {}
    static std::vector<Row> rowsOf(int n)
    {
        std::vector<Row> rows;
        for (int r = 0; r < n; ++r)
            rows.push_back(Row{r, 100 + r});
        return rows;
    }
    bool canHaveChildren(const ModelIndex& index) const override { return folders.count(index.row()) != 0; }
    bool insertSelection(int mode, const ModelIndex& target, const ModelSelection& selection,
                         ModelSelection* result) override
    {
        drops.push_back(std::to_string(mode) + "@" + std::to_string(target.row()) + " x" +
                        std::to_string(selection.size()));
        if (result != nullptr)
            *result = ModelSelection(ModelIndex(target.row(), 0));
        return true;
    }

    std::set<int> folders;
    std::vector<std::string> drops;
};

class ModelGridDragDropTest : public zarn::test::WxAppTest<> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "row drops", zarn::test::inputAreaFor(wxSize(620, 320)), wxSize(620, 320));
        grid_ = new ModelGrid(frame_);
        grid_->SetSize(0, 0, 400, 300);
        other_ = new wxPanel(frame_, wxID_ANY, wxPoint(410, 0), wxSize(200, 300));
        grid_->setRowHeight(24);
        grid_->setModel(&model_);
        grid_->setSelectionMode(AbstractModelGrid::kSelectExtended);
        dragDrop_ = std::make_unique<ModelGridDragDrop>(*grid_);
        wxTheApp->SetTopWindow(frame_);
        ASSERT_TRUE(zarn::test::activate(*frame_));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        engine().endDrag(true);
        dragDrop_.reset();
        if (frame_ != nullptr)
            frame_->Destroy();
        for (int i = 0; i < 5; ++i)
            wxYield();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    static DragEventHandler& engine() { return DragEventHandler::instance(); }
    // A screen point in a row, at a fraction of its height.
    wxPoint inRow(int row, double fraction) const
    {
        const wxRect rect = grid_->rowRect(row);
        return grid_->viewport()->ClientToScreen(
            wxPoint(rect.x + 40, rect.y + static_cast<int>(rect.height * fraction)));
    }
    void sendMouse(wxEventType type, const wxPoint& screen)
    {
        wxWindow* window = engine().captureWindow();
        ASSERT_NE(window, nullptr);
        wxMouseEvent event(type);
        event.SetPosition(window->ScreenToClient(screen));
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // Row 1 selected and pressed, as the grid's drag request hands it over.
    void pressRow1()
    {
        grid_->select(ModelSelection(ModelIndex(1, 0)));
        const wxRect rect = grid_->rowRect(1);
        wxMouseEvent press(wxEVT_MOTION);
        press.SetLeftDown(true);
        press.SetPosition(wxPoint(rect.x + 40, rect.y + rect.height / 2));
        press.SetEventObject(grid_->viewport());
        GridCellEvent event{0, 1, press.GetX(), press.GetY(), &press};
        dragDrop_->beginDrag(event);
        ASSERT_TRUE(engine().isDragging(dragDrop_.get()));
    }
    // Drags row 1 to a point and releases there.
    void dragTo(const wxPoint& screen)
    {
        pressRow1();
        sendMouse(wxEVT_MOTION, screen);
        ASSERT_TRUE(engine().isStarted());
        sendMouse(wxEVT_LEFT_UP, screen);
        EXPECT_FALSE(engine().isActive());
        EXPECT_FALSE(grid_->dropInsertion().isValid());
        EXPECT_FALSE(grid_->dropHighlight().isValid());
    }

    DropModel model_;
    wxFrame* frame_ = nullptr;
    ModelGrid* grid_ = nullptr;
    wxPanel* other_ = nullptr;
    std::unique_ptr<ModelGridDragDrop> dragDrop_;
};

TEST_F(ModelGridDragDropTest, DropsGoBeforeAfterOrIntoARowByWhereThePointerIs)
{
    model_.folders = {5};
    const struct {
        int row;
        double fraction;
        const char* drop;
    } cases[] = {
        {5, 0.2, "0@5 x1"}, // upper part of a folder: before it
        {5, 0.5, "2@5 x1"}, // its middle third: into it
        {5, 0.85, "1@5 x1"}, // lower part: after it
        {7, 0.45, "0@7 x1"}, // a plain row: before above its middle
        {7, 0.55, "1@7 x1"}, // and after below it
    };
    for (const auto& c : cases) {
        model_.drops.clear();
        dragTo(inRow(c.row, c.fraction));
        EXPECT_EQ(model_.drops, (std::vector<std::string>{c.drop})) << c.row << " " << c.fraction;
        EXPECT_EQ(dragDrop_->cursor(), wxCURSOR_ARROW);
        EXPECT_TRUE(grid_->isCellSelected(c.row, 0)) << "the moved rows are selected";
    }
}

TEST_F(ModelGridDragDropTest, WhileDraggingTheGridShowsWhereTheRowsWouldGo)
{
    model_.folders = {4};
    pressRow1();
    sendMouse(wxEVT_MOTION, inRow(4, 0.5));
    EXPECT_EQ(grid_->dropHighlight().row(), 4);
    EXPECT_FALSE(grid_->dropInsertion().isValid());
    EXPECT_EQ(dragDrop_->cursor(), wxCURSOR_RIGHT_ARROW);
    EXPECT_EQ(dragDrop_->draggedRows().size(), 1u);
    sendMouse(wxEVT_MOTION, inRow(6, 0.2));
    EXPECT_EQ(grid_->dropInsertion().row(), 6);
    EXPECT_NE(grid_->dropInsertAbove(), 0);
    EXPECT_FALSE(grid_->dropHighlight().isValid());
    engine().endDrag(true);
}

TEST_F(ModelGridDragDropTest, OutsideTheGridOrWithEscapeNothingIsDropped)
{
    // Over another window: no-entry cursor, no marks, no drop.
    pressRow1();
    const wxPoint outside = other_->ClientToScreen(wxPoint(100, 100));
    sendMouse(wxEVT_MOTION, inRow(3, 0.2));
    ASSERT_TRUE(grid_->dropInsertion().isValid());
    sendMouse(wxEVT_MOTION, outside);
    EXPECT_EQ(dragDrop_->cursor(), wxCURSOR_NO_ENTRY);
    EXPECT_FALSE(grid_->dropInsertion().isValid());
    EXPECT_FALSE(grid_->dropHighlight().isValid());
    sendMouse(wxEVT_LEFT_UP, outside);
    EXPECT_TRUE(model_.drops.empty());

    // Escape over a row.
    pressRow1();
    sendMouse(wxEVT_MOTION, inRow(3, 0.2));
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(engine().captureWindow());
    engine().captureWindow()->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(engine().isActive());
    EXPECT_TRUE(model_.drops.empty());
    EXPECT_FALSE(grid_->dropInsertion().isValid());

    // Below the last row: no target row.
    grid_->setModel(nullptr);
    DropModel few;
    few.folders.clear();
    grid_->setModel(&few);
    few.drops.clear();
    dragTo(grid_->viewport()->ClientToScreen(wxPoint(40, 280)));
    EXPECT_EQ(few.drops, (std::vector<std::string>{"1@11 x1"})) << "twelve rows fill 288 pixels";
    grid_->setModel(nullptr);
}

TEST_F(ModelGridDragDropTest, AnOwnerGoneMidDragEndsItQuietly)
{
    pressRow1();
    sendMouse(wxEVT_MOTION, inRow(3, 0.2));
    dragDrop_.reset();
    // The engine notices at its next event and ends without calling the dead owner.
    sendMouse(wxEVT_MOTION, inRow(4, 0.2));
    EXPECT_FALSE(engine().isActive());
    EXPECT_TRUE(model_.drops.empty());
}

TEST_F(ModelGridDragDropTest, ARealDragWithThePointerMovesRows)
{
    grid_->setImmediateDrag(true);
    grid_->select(ModelSelection(ModelIndex(2, 0)));
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    // The press goes where GTK has the grid, which may lag where wx put it.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isLaidOut(*grid_->viewport()); }));
    ASSERT_TRUE(zarn::test::movePointer(sim, inRow(2, 0.5)));
    ASSERT_TRUE(arrivals.press(sim));
    // The grid asks for the drag on the first motion; the engine starts on the next.
    ASSERT_TRUE(zarn::test::movePointer(sim, inRow(2, 0.5) + wxPoint(0, 6)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return engine().isDragging(dragDrop_.get()); }));
    ASSERT_TRUE(zarn::test::movePointer(sim, inRow(8, 0.8)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return engine().isStarted(); }));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->dropInsertion().row() == 8; }));
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !engine().isActive(); }));
    EXPECT_EQ(model_.drops, (std::vector<std::string>{"1@8 x1"}));
    zarn::test::parkPointer();
}

} // namespace
