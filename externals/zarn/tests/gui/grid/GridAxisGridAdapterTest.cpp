/*
 * Checks that a header grid laid along the top or left edge of a model grid shows the model's
 * titles and stays in step with it. The main grid creates and keeps the adapter, which links the
 * two grids: scrolling and resizing pass in both directions, a new model only from the main grid
 * to its header. Since each grid answers the other's signals, the tests count scroll signals to
 * show that a change is not echoed back. Changes are mostly made by direct calls; the last test
 * drags with the real pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/grid/GridAxisGridAdapter.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/thread/MessageDelegateServer.h"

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

// A table whose columns and rows have titles.
class TitledModel : public TableModel {
public:
    // Only the pointer to the prefix is kept, so the text must outlive the model; the string
    // literals used here do.
    TitledModel(int columns, int rows, const char* prefix = "Col") : TableModel(columns, makeRows(columns, rows)), prefix_(prefix) {}

    static std::vector<Row> makeRows(int columns, int rows)
    {
        std::vector<Row> made;
        for (int r = 0; r < rows; ++r) {
            Row row;
            // A cell holds ten times its row plus its column: row 2, column 3 holds 23. Values are
            // distinct only up to ten columns.
            for (int c = 0; c < columns; ++c)
                row.push_back(r * 10 + c);
            made.push_back(std::move(row));
        }
        return made;
    }
    Variant columnHeaderValue(const ModelIndex& index, int role) const override
    {
        // Titles are given for the display role alone; other roles get a null value, so the header
        // has nothing but text to show.
        if (role != kDisplayRole)
            return Variant::null();
        return Variant(String(std::string(prefix_) + " " + std::to_string(index.column())));
    }
    Variant rowHeaderValue(const ModelIndex& index, int role) const override
    {
        if (role != kDisplayRole)
            return Variant::null();
        return Variant(String("Row " + std::to_string(index.row())));
    }

private:
    const char* prefix_;
};

class GridAxisGridAdapterTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "axis headers", zarn::test::inputAreaFor(wxSize(420, 320)), wxSize(420, 320));
        grid_ = new ModelGrid(frame_);
        // The fixed sizes are what the pixel numbers in the tests rest on. Eight columns of 100
        // make 800 in a width of 400, and forty rows of 22 make 880 in a height of 300, so both
        // directions can scroll.
        grid_->SetSize(0, 0, 400, 300);
        grid_->setRowHeight(22);
        grid_->setModel(&model_);
        for (int c = 0; c < model_.columnCount(ModelIndex::invalid()); ++c)
            grid_->setColWidth(c, 100);
        // Connected last, so that scrolling caused by the setup is not recorded.
        grid_->scrolled().connect([this](int x, int y) { mainScrolls_.emplace_back(x, y); });
    }
    void TearDown() override
    {
        // A test that destroys the frame itself sets the pointer to null.
        if (frame_ != nullptr)
            frame_->Destroy();
        for (int i = 0; i < 5; ++i) {
            wxYield();
            wxMilliSleep(2);
        }
        pump();
    }
    static void pump() { MessageDelegateServer::instance().manualDispatcher().pump(); }
    // Asks the grid to create a header and does not look up an existing one, so call it once in a
    // test and keep the reference.
    GridAxisGridAdapter& columnHeader()
    {
        auto* adapter = dynamic_cast<GridAxisGridAdapter*>(grid_->createAxisHeader(wxHORIZONTAL));
        EXPECT_NE(adapter, nullptr);
        return *adapter;
    }

    TitledModel model_{8, 40};
    wxFrame* frame_ = nullptr;
    ModelGrid* grid_ = nullptr;
    std::vector<std::pair<int, int>> mainScrolls_;
};

} // namespace

TEST_F(GridAxisGridAdapterTest, ColumnHeaderShowsTheTitlesAboveTheCells)
{
    GridAxisGridAdapter& adapter = columnHeader();
    AbstractGrid& header = *adapter.headerGrid();
    EXPECT_EQ(adapter.kind(), GridHeader::kColumnHeader);
    EXPECT_EQ(adapter.window(), adapter.panel());
    EXPECT_EQ(adapter.panel()->GetParent(), grid_);
    EXPECT_EQ(adapter.panel()->GetName(), "panel");
    EXPECT_EQ(header.GetParent(), adapter.panel());
    EXPECT_EQ(adapter.count(), 8);
    EXPECT_EQ(header.rowAxis().count(), 1);
    EXPECT_EQ(header.cellText(0, 0), u"Col 0");
    EXPECT_EQ(header.cellText(0, 7), u"Col 7");
    // The header takes one row of the main grid's height; the cells start below.
    EXPECT_EQ(adapter.panel()->GetSize().y, 22);
    EXPECT_EQ(grid_->viewport()->GetPosition(), wxPoint(0, 22));
    EXPECT_EQ(adapter.panel()->GetRect(), wxRect(0, 0, grid_->viewport()->GetSize().x, 22));
    EXPECT_FLOAT_EQ(header.columnAxis().itemSize(3), 100.0f) << "widths follow the main grid";
}

TEST_F(GridAxisGridAdapterTest, HeaderFollowsHorizontalScrollWithoutScrollingTheMainGridBack)
{
    GridAxisGridAdapter& adapter = columnHeader();
    AbstractGrid& header = *adapter.headerGrid();
    std::vector<std::pair<int, int>> headerScrolls;
    header.scrolled().connect([&](int x, int y) { headerScrolls.emplace_back(x, y); });

    // Scroll counts in scroll units while the comparison below is in pixels, so the header has to
    // end on the same offset and not merely on the same column.
    grid_->Scroll(5, 0);
    ASSERT_GT(grid_->viewStartPixels().x, 0);
    EXPECT_EQ(header.viewStartPixels().x, grid_->viewStartPixels().x) << "same pixel offset";
    EXPECT_EQ(headerScrolls.size(), 1u);
    EXPECT_EQ(mainScrolls_.size(), 1u) << "the header's scroll is not echoed back";
    // The mark that holds back the echo must be cleared once the scroll is done, or later
    // scrolling would no longer be passed on.
    EXPECT_FALSE(adapter.syncing());

    // The header scrolled on its own: the main grid follows once, down the rows it stays.
    grid_->Scroll(-1, 4);
    // Drops the signals of the scrolls above, so the count below belongs to the header's scroll
    // alone. The -1 leaves the horizontal position as it is.
    mainScrolls_.clear();
    header.Scroll(2, 0);
    EXPECT_EQ(mainScrolls_.size(), 1u);
    EXPECT_EQ(grid_->viewStartPixels().x, header.viewStartPixels().x);
    EXPECT_EQ(grid_->GetViewStart().y, 4);
}

TEST_F(GridAxisGridAdapterTest, ResizingAHeaderColumnSetsTheMainColumnAndTheHeaderRowOnlyThePanel)
{
    GridAxisGridAdapter& adapter = columnHeader();
    AbstractGrid& header = *adapter.headerGrid();
    // The width goes from the header to the main grid here, against the usual direction.
    header.setColWidth(2, 150);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(2), 150.0f);
    EXPECT_EQ(header.GetSize().x, adapter.panel()->GetClientSize().x) << "the header grid fills the panel again";

    // The main grid's own resizing reaches the header, and the header's echo
    // does not change the main grid.
    grid_->setColWidth(4, 83);
    EXPECT_FLOAT_EQ(header.columnAxis().itemSize(4), 83.0f);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(4), 83.0f);

    // The header's single row sets the height of the panel: the cells of the main grid now start
    // at 40 and no longer at 22, and its own row 0 stays at 22.
    header.setRowSize(0, 40);
    EXPECT_EQ(adapter.panel()->GetSize().y, 40);
    EXPECT_EQ(grid_->viewport()->GetPosition().y, 40);
    EXPECT_FLOAT_EQ(grid_->rowAxis().itemSize(0), 22.0f) << "rows of the main grid keep their height";
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(2), 150.0f);
}

TEST_F(GridAxisGridAdapterTest, ResizableColumnsOfTheMainGridAreResizableInTheHeader)
{
    // Set before the header is created, so the header has to take over the existing flags of the
    // columns and not just later changes.
    grid_->columnAxis().setResizable(1, true);
    GridAxisGridAdapter& adapter = columnHeader();
    EXPECT_TRUE(adapter.headerGrid()->columnAxis().isResizable(1));
    EXPECT_FALSE(adapter.headerGrid()->columnAxis().isResizable(0));
}

TEST_F(GridAxisGridAdapterTest, RowHeaderShowsRowTitlesAndFollowsVerticalScroll)
{
    grid_->setAlternateRows(true);
    auto* adapter = dynamic_cast<GridAxisGridAdapter*>(grid_->createAxisHeader(wxVERTICAL));
    ASSERT_NE(adapter, nullptr);
    AbstractGrid& header = *adapter->headerGrid();
    EXPECT_EQ(adapter->kind(), GridHeader::kRowHeader);
    EXPECT_EQ(adapter->count(), 40);
    EXPECT_EQ(header.cellText(5, 0), u"Row 5");
    EXPECT_TRUE(header.alternateRows()) << "rows look alike in both grids";
    EXPECT_EQ(grid_->viewport()->GetPosition().x, adapter->panel()->GetSize().x);
    // The row header gets its width from the default column size of the main grid, not from the
    // 100 set on the columns.
    EXPECT_EQ(adapter->panel()->GetSize().x, static_cast<int>(grid_->columnAxis().defaultSize()));

    // The same two-way check as for columns, turned to the vertical: one signal from the main grid
    // for its own scroll, then one for the header's.
    grid_->Scroll(-1, 6);
    EXPECT_EQ(header.viewStartPixels().y, grid_->viewStartPixels().y);
    EXPECT_EQ(mainScrolls_.size(), 1u);
    mainScrolls_.clear();
    header.Scroll(0, 3);
    EXPECT_EQ(grid_->viewStartPixels().y, header.viewStartPixels().y);
    EXPECT_EQ(mainScrolls_.size(), 1u);

    grid_->setRowSize(0, 30);
    EXPECT_FLOAT_EQ(header.rowAxis().itemSize(0), 30.0f);
}

TEST_F(GridAxisGridAdapterTest, ReplacingTheMainModelUpdatesTheHeaderButNotAGenericHeader)
{
    GridAxisGridAdapter& adapter = columnHeader();
    // Fewer columns and another prefix, so an old count or an old title would be noticed.
    TitledModel other(3, 5, "Other");
    grid_->setModel(&other);
    EXPECT_EQ(adapter.headerProxy()->source(), &other);
    EXPECT_EQ(adapter.count(), 3);
    EXPECT_EQ(adapter.headerGrid()->cellText(0, 2), u"Other 2");

    // A generic adapter's owner gives its header grid a model.
    auto* second = new wxFrame(nullptr, wxID_ANY, "generic");
    auto* main = new ModelGrid(second);
    main->SetSize(0, 0, 300, 200);
    main->setModel(&model_);
    auto* headerGrid = new ModelGrid(main, wxBORDER_NONE);
    ModelProxyHeader own(ModelProxyHeader::kHorizontal);
    own.setSource(&other);
    headerGrid->setModel(&own);
    auto* generic = new GenericGridAxisGridAdapter(*main, *headerGrid, wxHORIZONTAL);
    main->setColumnHeader(static_cast<GridHeader*>(generic));
    // Connected by hand, so the adapter does hear of each new model and still has to leave the
    // header grid's own model alone.
    main->modelChanged().connect(generic, &GenericGridAxisGridAdapter::setModel);
    main->setModel(&other);
    // After two changes the main grid shows model_, while the header still takes its titles from
    // the other model through its own proxy.
    main->setModel(&model_);
    EXPECT_EQ(headerGrid->model(), &own);
    EXPECT_EQ(own.source(), &other);
    EXPECT_EQ(headerGrid->cellText(0, 0), u"Other 0");
    second->Destroy();
}

TEST_F(GridAxisGridAdapterTest, DestroyingTheAdapterLeavesLaterGridSignalsWithoutEffect)
{
    GridAxisGridAdapter& adapter = columnHeader();
    // Fetched before the deletion, since the adapter cannot be asked afterwards. The header grid
    // is a window of the panel and lives on without it.
    AbstractGrid* header = adapter.headerGrid();
    const int headerStart = header->viewStartPixels().x;
    delete &adapter;
    // The header's width no longer reaches the main grid, whose column keeps its 100. The calls
    // below try the opposite direction with a scroll, a width and a new model.
    header->setColWidth(1, 170);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(1), 100.0f);
    grid_->Scroll(4, 0);
    grid_->setColWidth(2, 60);
    TitledModel other(2, 2);
    grid_->setModel(&other);
    EXPECT_EQ(header->viewStartPixels().x, headerStart) << "nobody scrolls the header any more";
    EXPECT_FLOAT_EQ(header->columnAxis().itemSize(2), 100.0f);
}

TEST_F(GridAxisGridAdapterTest, TheMainGridKeepsItsHeaderUntilItGoes)
{
    GridAxisGridAdapter& adapter = columnHeader();
    const GuardedPtr<GridHeader> watch(&adapter);
    // The count is 1 although the guard already watches the adapter, so the guard holds no
    // reference and the one counted is the main grid's.
    EXPECT_EQ(adapter.referenceCount(), 1);
    wxWeakRef<wxPanel> panel(adapter.panel());
    frame_->Destroy();
    // Keeps TearDown from destroying the frame a second time.
    frame_ = nullptr;
    for (int i = 0; i < 5; ++i)
        wxYield();
    EXPECT_FALSE(watch.isValid());
    EXPECT_FALSE(panel);
}

TEST_F(GridAxisGridAdapterTest, PictureOfAGridWithColumnAndRowHeaders)
{
    const zarn::test::UiInputLock lock;
    grid_->setGridLineWidth(1);
    auto* columns = dynamic_cast<GridAxisGridAdapterBase*>(grid_->createAxisHeader(wxHORIZONTAL));
    auto* rows = dynamic_cast<GridAxisGridAdapterBase*>(grid_->createAxisHeader(wxVERTICAL));
    ASSERT_TRUE(columns != nullptr && rows != nullptr);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    grid_->Update();
    // Three grids paint on their own, so the picture waits until none of them has anything left to
    // draw.
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        return !grid_->isDirty() && !columns->headerGrid()->isDirty() && !rows->headerGrid()->isDirty();
    }));
    EXPECT_TRUE(zarn::test::saveControlPng(*grid_, "model-grid-axis-headers"));
}

TEST_F(GridAxisGridAdapterTest, DraggingAHeaderCellEdgeResizesTheMainColumn)
{
    const zarn::test::UiInputLock lock;
    zarn::test::WxAssertCounter asserts;
    grid_->columnAxis().setResizable(0, true);
    GridAxisGridAdapter& adapter = columnHeader();
    AbstractGrid& header = *adapter.headerGrid();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return header.viewport()->IsShownOnScreen(); }));

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    // The simulator takes screen coordinates, so positions inside the header are added to this
    // origin.
    const wxPoint origin = header.viewport()->GetScreenPosition();
    // Column 0 ends at 100: its grip is just left of the line.
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(40, 10)));
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(98, 10)));
    sim.MouseDown();
    // The drag starts at 98 and ends at 140, 42 pixels further right, which brings the column from
    // 100 to about 142. The check below asks only for more than 130, which leaves room for small
    // differences.
    ASSERT_TRUE(zarn::test::movePointer(sim, origin + wxPoint(140, 10)));
    ASSERT_TRUE(arrivals.release(sim));
    // Simulated input arrives through the event loop, so the new width is waited for and not read
    // at once.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return grid_->columnAxis().itemSize(0) > 130.0f; }));
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(0), header.columnAxis().itemSize(0));
    ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
    EXPECT_EQ(asserts.count(), 0);
}
