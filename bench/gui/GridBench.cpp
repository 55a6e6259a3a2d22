// The owner-drawn grid against wxGrid over a table of the same texts:
// 100,000 rows of 8 columns, scrolled by a line, by a page and by random
// jumps. The model-bound grid over a 100,000-row model goes against
// wxDataViewCtrl over a virtual list model in the same scrolls. The model
// grid over a filter and a sort proxy goes against wxDataViewCtrl sorting the
// same rows through its model's Compare. Needs a display (run it under
// xvfb-run -a -s "-screen 0 1920x1080x24").
//
// Every view draws the same way after every step: the whole view into an
// image of its size through GTK (drawWidget), since GTK's tree view paints
// only on its frame clock and so cannot be asked to repaint what a scroll
// exposed. The cases, ours | peer:
//   ByLine, ByPage, RandomJumps  Scroll, draw | the same (wxGrid: Scroll;
//                                tree view: its scroll bar's adjustment)
//   FirstPaint     a fresh row count or model, first page drawn | a fresh
//                  table (SetTable) or model (AssociateModel), drawn
//   SelectAll      every row selected through the selection call, drawn,
//                  cleared, drawn | wxGrid SelectAll, tree view SelectAll,
//                  the same steps
//   SelectRange    row 0 pressed, the last row Shift-pressed, drawn,
//                  cleared, drawn | wxGrid the same mouse events; the tree
//                  view takes no made-up clicks and is left out
//   ResortAndPaint re-sort by the next column, first page drawn | the same
// Every view shows the same texts (the row's number times 8 plus the
// column's, in decimal) in cells of the same size. After each case the first
// row shown (or the rows selected) are checked against what the step asked
// for.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <algorithm>
#include <random>
#include <vector>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/utils.h>

#if defined(ZARN_BENCH_HAVE_GTK)
#include <gtk/gtk.h>
#endif

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelRowMap.h"
#include "zarn/model/ModelSortPolicy.h"
#include "zarn/testing/TableModel.h"

namespace {

const int kRows = vantic::bench::scaled(100000, 2000);
constexpr int kColumns = 8;
constexpr int kRowHeight = 20;
constexpr int kColumnWidth = 110;

// The texts every view shows: r * 8 + c in decimal, as the models below
// hold them, so that the grids and the tree views draw the same cells.
wxString cellString(int row, int column)
{
    return wxString::Format("%d", row * kColumns + column);
}

class TextGrid : public zarn::gui::wx::AbstractGrid {
public:
    explicit TextGrid(wxWindow* parent) : AbstractGrid(parent)
    {
        setColumnCount(kColumns);
        setDefaultColumnWidth(kColumnWidth);
        const int widths[kColumns] = {kColumnWidth, kColumnWidth, kColumnWidth, kColumnWidth,
                                      kColumnWidth, kColumnWidth, kColumnWidth, kColumnWidth};
        setColumnWidths(widths);
        setGridLineWidth(1);
        setRowHeight(kRowHeight);
        setRowCount(kRows);
    }
    zarn::String cellText(int row, int column) const override { return zarn::gui::wx::fromWx(cellString(row, column)); }
};

class TextTable : public wxGridTableBase {
public:
    int GetNumberRows() override { return kRows; }
    int GetNumberCols() override { return kColumns; }
    wxString GetValue(int row, int column) override { return cellString(row, column); }
    void SetValue(int, int, const wxString&) override {}
};

// The model grid as the list views use it: whole rows, extended selection.
class ListGrid : public zarn::gui::wx::ModelGrid {
public:
    explicit ListGrid(wxWindow* parent) : ModelGrid(parent)
    {
        setGridLineWidth(1);
        setRowHeight(kRowHeight);
        setSelectionMode(kSelectExtended);
        setHotUnit(kUnitRows);
    }
};

// Rows of r * 8 + c, written as decimal text in both views.
std::vector<zarn::test::TableModel::Row> numberRows()
{
    std::vector<zarn::test::TableModel::Row> rows(kRows, zarn::test::TableModel::Row(kColumns));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = r * kColumns + c;
    return rows;
}

class NumberList : public wxDataViewVirtualListModel {
public:
    NumberList() : wxDataViewVirtualListModel(kRows) {}
    unsigned GetColumnCount() const override { return kColumns; }
    wxString GetColumnType(unsigned) const override { return wxS("string"); }
    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override
    {
        value = wxString::Format("%u", row * kColumns + column);
    }
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }
};

// Random keys of 0..999, so that every column sorts differently and ties
// are common, as in a real list.
std::vector<zarn::test::TableModel::Row> keyRows()
{
    std::mt19937 random(27);
    std::uniform_int_distribution<int> key(0, 999);
    std::vector<zarn::test::TableModel::Row> rows(kRows, zarn::test::TableModel::Row(kColumns));
    for (auto& row : rows)
        for (int& cell : row)
            cell = key(random);
    return rows;
}

// The same keys as a stored list that the tree view sorts itself; ties go
// by item, as the default Compare breaks them.
class KeyList : public wxDataViewIndexListModel {
public:
    explicit KeyList(const std::vector<zarn::test::TableModel::Row>& rows)
        : wxDataViewIndexListModel(static_cast<unsigned>(rows.size())), rows_(rows)
    {
    }
    unsigned GetColumnCount() const override { return kColumns; }
    wxString GetColumnType(unsigned) const override { return wxS("string"); }
    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override
    {
        value = wxString::Format("%d", rows_[row][column]);
    }
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }
    int Compare(const wxDataViewItem& first, const wxDataViewItem& second, unsigned column,
                bool ascending) const override
    {
        const unsigned a = GetRow(first);
        const unsigned b = GetRow(second);
        const int left = rows_[a][column];
        const int right = rows_[b][column];
        if (left != right)
            return (left < right) == ascending ? -1 : 1;
        return a < b ? -1 : (a > b ? 1 : 0);
    }

private:
    const std::vector<zarn::test::TableModel::Row>& rows_;
};

// Hides nothing, but asks the source for every row as a real filter does.
bool hideNegative(const zarn::Model* source, int row)
{
    return source->value(zarn::ModelIndex(row, 0), zarn::kSortRole).toInt() < 0;
}

// The proxy's own stable sort, counted, so that a pass can be checked to
// have sorted rather than shown what an earlier pass sorted.
class CountedSort : public zarn::ModelSortPolicy {
public:
    void sort(const zarn::Model* model, zarn::ModelSortRows rows, int column, zarn::ModelSortMode mode) override
    {
        ++sorts;
        zarn::rowmap::stableSort(rows.rows, *model, column, mode);
    }
    int sorts = 0;
};

struct Windows {
    wxFrame* frame = nullptr;
    TextGrid* ours = nullptr;
    wxGrid* theirs = nullptr;
    zarn::test::TableModel* model = nullptr;
    ListGrid* modelGrid = nullptr;
    wxDataViewCtrl* dataView = nullptr;
    zarn::test::TableModel* keys = nullptr;
    zarn::ModelProxyHide* hide = nullptr;
    zarn::ModelProxySort* sort = nullptr;
    CountedSort* sorts = nullptr;
    ListGrid* sortedGrid = nullptr;
    wxDataViewCtrl* sortedView = nullptr;
};

Windows* windows()
{
    static Windows* made = [] () -> Windows* {
        if (!vantic::bench::startWx())
            return nullptr;
        auto* w = new Windows;
        w->frame = new wxFrame(nullptr, wxID_ANY, "grids", wxPoint(0, 0), wxSize(1800, 700));
        w->ours = new TextGrid(w->frame);
        w->ours->SetSize(0, 0, 880, 640);
        w->theirs = new wxGrid(w->frame, wxID_ANY, wxPoint(900, 0), wxSize(880, 640));
        w->theirs->SetTable(new TextTable, true);
        w->theirs->SetRowLabelSize(0);
        w->theirs->SetColLabelSize(0);
        w->theirs->SetDefaultColSize(kColumnWidth, true);
        w->theirs->SetDefaultRowSize(kRowHeight, true);
        w->theirs->SetScrollLineY(kRowHeight);
        w->theirs->EnableEditing(false);
        w->theirs->SetSelectionMode(wxGrid::wxGridSelectRows);
        w->model = new zarn::test::TableModel(kColumns, numberRows());
        w->modelGrid = new ListGrid(w->frame);
        w->modelGrid->SetSize(0, 0, 880, 640);
        w->modelGrid->setModel(w->model);
        const int widths[kColumns] = {kColumnWidth, kColumnWidth, kColumnWidth, kColumnWidth,
                                      kColumnWidth, kColumnWidth, kColumnWidth, kColumnWidth};
        w->modelGrid->setColumnWidths(widths);
        w->modelGrid->Hide();
        w->dataView = new wxDataViewCtrl(w->frame, wxID_ANY, wxPoint(900, 0), wxSize(880, 640),
                                         wxDV_MULTIPLE | wxDV_NO_HEADER);
        w->dataView->SetRowHeight(kRowHeight);
        for (unsigned c = 0; c < kColumns; ++c)
            w->dataView->AppendTextColumn(wxString::Format("c%u", c), c, wxDATAVIEW_CELL_INERT, kColumnWidth);
        auto* list = new NumberList;
        w->dataView->AssociateModel(list);
        list->DecRef();
        w->dataView->Hide();
        w->keys = new zarn::test::TableModel(kColumns, keyRows());
        w->hide = new zarn::ModelProxyHide;
        w->hide->setSource(w->keys);
        w->hide->setFilter(&hideNegative);
        w->hide->refilter();
        w->sort = new zarn::ModelProxySort;
        w->sorts = new CountedSort;
        w->sort->setSorter(w->sorts);
        w->sort->setSource(w->hide);
        w->sort->setSort(0, zarn::ModelSortMode::Ascending);
        w->sortedGrid = new ListGrid(w->frame);
        w->sortedGrid->SetSize(0, 0, 880, 640);
        w->sortedGrid->setModel(w->sort);
        w->sortedGrid->setColumnWidths(widths);
        w->sortedGrid->Hide();
        w->sortedView = new wxDataViewCtrl(w->frame, wxID_ANY, wxPoint(900, 0), wxSize(880, 640),
                                           wxDV_MULTIPLE | wxDV_NO_HEADER);
        w->sortedView->SetRowHeight(kRowHeight);
        for (unsigned c = 0; c < kColumns; ++c)
            w->sortedView->AppendTextColumn(wxString::Format("c%u", c), c, wxDATAVIEW_CELL_INERT, kColumnWidth)
                ->SetSortable(true);
        auto* keyList = new KeyList(w->keys->rows());
        w->sortedView->AssociateModel(keyList);
        keyList->DecRef();
        w->sortedView->Hide();
        w->frame->Show();
        vantic::bench::settleWindows(50);
        return w;
    }();
    return made;
}

// Draws the whole widget into an image of its size, as a paint of the
// whole view on the screen would draw it.
void drawWidget(wxWindow* window, GtkWidget* widget = nullptr)
{
#if defined(ZARN_BENCH_HAVE_GTK)
    if (widget == nullptr)
        widget = window->GetHandle();
    // The layout that the frame clock makes before it draws, where one is
    // due (a scrolled tree view asks for one); nothing when none is.
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    gtk_widget_size_allocate(widget, &allocation);
    const int width = std::max(1, gtk_widget_get_allocated_width(widget));
    const int height = std::max(1, gtk_widget_get_allocated_height(widget));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
#else
    (void)widget;
    window->Refresh();
    window->Update();
#endif
}

void drawOurs(Windows& w) { drawWidget(w.ours->viewport()); }
void drawTheirs(Windows& w) { drawWidget(w.theirs->GetGridWindow()); }
void drawModelGrid(Windows& w) { drawWidget(w.modelGrid->viewport()); }

void drawDataView(wxDataViewCtrl* view)
{
#if defined(ZARN_BENCH_HAVE_GTK)
    drawWidget(view, view->GtkGetTreeView());
#else
    drawWidget(view);
#endif
}

void drawDataView(Windows& w) { drawDataView(w.dataView); }

void scrollOurs(Windows& w, int row)
{
    w.ours->Scroll(0, row);
    drawOurs(w);
}

void scrollTheirs(Windows& w, int row)
{
    w.theirs->Scroll(0, row);
    drawTheirs(w);
}

enum class Pair { Texts, Models, Sorted };

// Each pair of views is shown alone while it is measured, so that one
// pair's paints do not land in another's time.
void showPair(Windows& w, Pair pair)
{
    if (w.ours->IsShown() == (pair == Pair::Texts) && w.modelGrid->IsShown() == (pair == Pair::Models) &&
        w.sortedGrid->IsShown() == (pair == Pair::Sorted))
        return;
    w.ours->Show(pair == Pair::Texts);
    w.theirs->Show(pair == Pair::Texts);
    w.modelGrid->Show(pair == Pair::Models);
    w.dataView->Show(pair == Pair::Models);
    w.sortedGrid->Show(pair == Pair::Sorted);
    w.sortedView->Show(pair == Pair::Sorted);
    vantic::bench::settleWindows(20);
}

void scrollModelGrid(Windows& w, int row)
{
    w.modelGrid->Scroll(0, row);
    drawModelGrid(w);
}

// Scrolls the tree view's adjustment as its scroll bar does.
void scrollDataView(Windows& w, int row)
{
#if defined(ZARN_BENCH_HAVE_GTK)
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(w.dataView->GtkGetTreeView()));
    gtk_adjustment_set_value(adjustment, static_cast<double>(row) * kRowHeight);
#else
    auto* list = static_cast<wxDataViewVirtualListModel*>(w.dataView->GetModel());
    w.dataView->EnsureVisible(list->GetItem(static_cast<unsigned>(row)));
#endif
    drawDataView(w);
}

// The first row each view shows.
int topOurs(Windows& w)
{
    int first = -1, last = -1;
    w.ours->visibleRows(first, last);
    return first;
}
int topTheirs(Windows& w) { return w.theirs->GetFirstFullyVisibleRow(); }
int topModelGrid(Windows& w)
{
    int first = -1, last = -1;
    w.modelGrid->visibleRows(first, last);
    return first;
}
// The tree view moves its rows on its next layout: its scroll bar's value
// tells the row it was scrolled to.
int topDataView(Windows& w)
{
#if defined(ZARN_BENCH_HAVE_GTK)
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(w.dataView->GtkGetTreeView()));
    return static_cast<int>(gtk_adjustment_get_value(adjustment)) / kRowHeight;
#else
    const wxDataViewItem top = w.dataView->GetTopItem();
    return top.IsOk() ? static_cast<int>(static_cast<wxDataViewVirtualListModel*>(w.dataView->GetModel())->GetRow(top))
                      : -1;
#endif
}

template <void (*Scroll)(Windows&, int)>
constexpr Pair pairOf()
{
    return Scroll == scrollModelGrid || Scroll == scrollDataView ? Pair::Models : Pair::Texts;
}

template <void (*Scroll)(Windows&, int)>
int topOf(Windows& w)
{
    if constexpr (Scroll == scrollOurs)
        return topOurs(w);
    else if constexpr (Scroll == scrollTheirs)
        return topTheirs(w);
    else if constexpr (Scroll == scrollModelGrid)
        return topModelGrid(w);
    else
        return topDataView(w);
}

int rowsPerPage(Windows& w)
{
    return w.ours->viewport()->GetClientSize().y / kRowHeight;
}

Windows* shown(benchmark::State&, Pair pair)
{
    Windows* w = windows();
    vantic::bench::require(w != nullptr, "no display");
    showPair(*w, pair);
    return w;
}

// After the steps, the view shows the row the last step asked for.
template <void (*Scroll)(Windows&, int)>
void checkTop(int row)
{
    Windows& w = *windows();
    vantic::bench::require(topOf<Scroll>(w) == row, "a view does not show the row it was scrolled to");
}

template <void (*Scroll)(Windows&, int)>
void byLine(benchmark::State& state)
{
    Windows* w = shown(state, pairOf<Scroll>());
    int row = 0;
    for (auto _ : state) {
        row = row + 1 < kRows - 100 ? row + 1 : 0;
        Scroll(*w, row);
    }
    checkTop<Scroll>(row);
}

template <void (*Scroll)(Windows&, int)>
void byPage(benchmark::State& state)
{
    Windows* w = shown(state, pairOf<Scroll>());
    const int page = rowsPerPage(*w);
    int row = 0;
    for (auto _ : state) {
        row = row + page < kRows - 100 ? row + page : 0;
        Scroll(*w, row);
    }
    checkTop<Scroll>(row);
}

template <void (*Scroll)(Windows&, int)>
void randomJumps(benchmark::State& state)
{
    Windows* w = shown(state, pairOf<Scroll>());
    std::mt19937 random(25);
    std::uniform_int_distribution<int> rows(0, kRows - 100);
    int row = 0;
    for (auto _ : state) {
        row = rows(random);
        Scroll(*w, row);
    }
    checkTop<Scroll>(row);
}

void OursByLine(benchmark::State& state) { byLine<scrollOurs>(state); }
void WxGridByLine(benchmark::State& state) { byLine<scrollTheirs>(state); }
void OursByPage(benchmark::State& state) { byPage<scrollOurs>(state); }
void WxGridByPage(benchmark::State& state) { byPage<scrollTheirs>(state); }
void OursRandomJumps(benchmark::State& state) { randomJumps<scrollOurs>(state); }
void WxGridRandomJumps(benchmark::State& state) { randomJumps<scrollTheirs>(state); }

void ModelGridByLine(benchmark::State& state) { byLine<scrollModelGrid>(state); }
void DataViewByLine(benchmark::State& state) { byLine<scrollDataView>(state); }
void ModelGridByPage(benchmark::State& state) { byPage<scrollModelGrid>(state); }
void DataViewByPage(benchmark::State& state) { byPage<scrollDataView>(state); }
void ModelGridRandomJumps(benchmark::State& state) { randomJumps<scrollModelGrid>(state); }
void DataViewRandomJumps(benchmark::State& state) { randomJumps<scrollDataView>(state); }

// A fresh row count or model, then the first page drawn.
void OursFirstPaint(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Texts);
    for (auto _ : state) {
        w->ours->setRowCount(0);
        w->ours->setRowCount(kRows);
        scrollOurs(*w, 0);
    }
    vantic::bench::require(topOurs(*w) == 0, "the grid does not show its first row");
}

void WxGridFirstPaint(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Texts);
    for (auto _ : state) {
        w->theirs->SetTable(new TextTable, true);
        scrollTheirs(*w, 0);
    }
    vantic::bench::require(topTheirs(*w) == 0, "wxGrid does not show its first row");
}

void ModelGridFirstPaint(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Models);
    for (auto _ : state) {
        w->modelGrid->setModel(nullptr);
        w->modelGrid->setModel(w->model);
        scrollModelGrid(*w, 0);
    }
    vantic::bench::require(topModelGrid(*w) == 0, "the model grid does not show its first row");
}

void DataViewFirstPaint(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Models);
    for (auto _ : state) {
        auto* list = new NumberList;
        w->dataView->AssociateModel(list);
        list->DecRef();
        scrollDataView(*w, 0);
    }
    checkTop<scrollDataView>(0);
}

// Presses a row of the model grid as the mouse does.
void pressModelGrid(ListGrid& grid, int row, bool shift)
{
    const wxRect cell = grid.cellRect(row, 0);
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(cell.GetPosition() + wxPoint(4, cell.height / 2));
        event.SetShiftDown(shift);
        event.SetEventObject(grid.viewport());
        grid.onMouse(event);
    }
}

// Presses a row of wxGrid as the mouse does.
void pressWxGrid(wxGrid& grid, int row, bool shift)
{
    wxWindow* window = grid.GetGridWindow();
    const wxRect cell = grid.CellToRect(row, 0);
    const wxPoint at = grid.CalcScrolledPosition(cell.GetPosition() + wxPoint(4, cell.height / 2));
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetShiftDown(shift);
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
}

bool everyRowSelected(wxGrid& grid)
{
    const wxGridBlocks blocks = grid.GetSelectedBlocks();
    int rows = 0;
    for (const wxGridBlockCoords& block : blocks)
        rows += block.GetBottomRow() - block.GetTopRow() + 1;
    return rows == kRows;
}

void ModelGridSelectAll(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Models);
    ListGrid& grid = *w->modelGrid;
    scrollModelGrid(*w, 0);
    for (auto _ : state) {
        grid.select(zarn::ModelSelection(zarn::ModelIndex(0, -1), zarn::ModelIndex(kRows - 1, -1)));
        drawModelGrid(*w);
        vantic::bench::require(static_cast<int>(grid.selection().size()) == kRows, "not every row selected");
        grid.clearSelection();
        drawModelGrid(*w);
    }
}

void WxGridSelectAll(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Texts);
    scrollTheirs(*w, 0);
    for (auto _ : state) {
        w->theirs->SelectAll();
        drawTheirs(*w);
        vantic::bench::require(everyRowSelected(*w->theirs), "not every row selected");
        w->theirs->ClearSelection();
        drawTheirs(*w);
    }
}

void DataViewSelectAll(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Models);
    scrollDataView(*w, 0);
    for (auto _ : state) {
        w->dataView->SelectAll();
        drawDataView(*w);
        vantic::bench::require(w->dataView->GetSelectedItemsCount() == kRows, "not every row selected");
        w->dataView->UnselectAll();
        drawDataView(*w);
    }
}

void ModelGridSelectRange(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Models);
    ListGrid& grid = *w->modelGrid;
    for (auto _ : state) {
        scrollModelGrid(*w, 0);
        pressModelGrid(grid, 0, false);
        scrollModelGrid(*w, kRows);
        pressModelGrid(grid, kRows - 1, true);
        drawModelGrid(*w);
        vantic::bench::require(static_cast<int>(grid.selection().size()) == kRows,
                               "the range did not select every row");
        grid.clearSelection();
        drawModelGrid(*w);
    }
}

void WxGridSelectRange(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Texts);
    wxGrid& grid = *w->theirs;
    for (auto _ : state) {
        scrollTheirs(*w, 0);
        pressWxGrid(grid, 0, false);
        scrollTheirs(*w, kRows);
        pressWxGrid(grid, kRows - 1, true);
        drawTheirs(*w);
        vantic::bench::require(everyRowSelected(grid), "the range did not select every row");
        grid.ClearSelection();
        drawTheirs(*w);
    }
}

// The grid over the filter and sort proxies re-sorted, as a header click
// does, then its first page painted. The proxy sorts when it is next asked
// for a row and tells its views nothing, so the grid is told to draw its
// cells again, as the header's handler does; without that the paint only
// copies the grid's back buffer and no sort is ever measured.
void resortProxyGrid(Windows& w, int column)
{
    w.sort->setSort(column, zarn::ModelSortMode::Ascending);
    w.sortedGrid->Scroll(0, 0);
    w.sortedGrid->refreshAll();
    drawWidget(w.sortedGrid->viewport());
}

int proxyGridTopRow(Windows& w)
{
    const zarn::ModelIndex top = w.sort->mapToBase(zarn::ModelIndex(0, 0));
    return top.isValid() ? top.row() : -1;
}

// The tree view re-sorted as its header's click does: the sortable model
// given the column, which has the view's model re-sort through Compare.
void resortDataView(Windows& w, int column)
{
    wxDataViewCtrl& view = *w.sortedView;
#if defined(ZARN_BENCH_HAVE_GTK)
    GtkTreeView* tree = GTK_TREE_VIEW(view.GtkGetTreeView());
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(gtk_tree_view_get_model(tree)), column,
                                         GTK_SORT_ASCENDING);
    gtk_adjustment_set_value(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(tree)), 0.0);
    // The reorder asks for a new layout, which the frame clock would make
    // before drawing; without one the view refuses to draw.
    GtkAllocation allocation;
    gtk_widget_get_allocation(GTK_WIDGET(tree), &allocation);
    gtk_widget_size_allocate(GTK_WIDGET(tree), &allocation);
#else
    view.GetColumn(static_cast<unsigned>(column))->SetSortOrder(true);
    view.GetModel()->Resort();
#endif
    drawDataView(&view);
}

int dataViewTopRow(Windows& w)
{
    const wxDataViewItem top = w.sortedView->GetTopItem();
    if (!top.IsOk())
        return -1;
    return static_cast<int>(static_cast<const KeyList*>(w.sortedView->GetModel())->GetRow(top));
}

// Each pass sorts by the next column; afterwards the first row shown must
// hold the smallest key of the last column sorted.
template <void (*Resort)(Windows&, int), int (*TopRow)(Windows&)>
void resortAndPaint(benchmark::State& state)
{
    Windows* w = shown(state, Pair::Sorted);
    int column = 0;
    for (auto _ : state) {
        column = (column + 1) % kColumns;
        Resort(*w, column);
    }
    int smallest = 1000;
    for (const auto& row : w->keys->rows())
        smallest = std::min(smallest, row[static_cast<std::size_t>(column)]);
    const int top = TopRow(*w);
    vantic::bench::require(top >= 0 && w->keys->cell(top, column) == smallest, "the first row shown is not the smallest");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void ProxyGridResortAndPaint(benchmark::State& state)
{
    Windows* w = windows();
    const int before = w != nullptr ? w->sorts->sorts : 0;
    resortAndPaint<resortProxyGrid, proxyGridTopRow>(state);
    // The check above asks the model, which sorts when asked: the passes
    // themselves must have sorted, once each.
    if (w != nullptr)
        vantic::bench::require(w->sorts->sorts - before >= static_cast<int>(state.iterations()),
                               "a pass drew the grid without sorting");
}
void DataViewResortAndPaint(benchmark::State& state) { resortAndPaint<resortDataView, dataViewTopRow>(state); }

#define GRID_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair)
GRID_BENCHMARK(OursByLine);
GRID_BENCHMARK(WxGridByLine);
GRID_BENCHMARK(OursByPage);
GRID_BENCHMARK(WxGridByPage);
GRID_BENCHMARK(OursRandomJumps);
GRID_BENCHMARK(WxGridRandomJumps);
GRID_BENCHMARK(OursFirstPaint);
GRID_BENCHMARK(WxGridFirstPaint);
GRID_BENCHMARK(ModelGridByLine);
GRID_BENCHMARK(DataViewByLine);
GRID_BENCHMARK(ModelGridByPage);
GRID_BENCHMARK(DataViewByPage);
GRID_BENCHMARK(ModelGridRandomJumps);
GRID_BENCHMARK(DataViewRandomJumps);
GRID_BENCHMARK(ModelGridFirstPaint);
GRID_BENCHMARK(DataViewFirstPaint);
GRID_BENCHMARK(ModelGridSelectAll);
GRID_BENCHMARK(WxGridSelectAll);
GRID_BENCHMARK(DataViewSelectAll);
GRID_BENCHMARK(ModelGridSelectRange);
GRID_BENCHMARK(WxGridSelectRange);
BENCHMARK(ProxyGridResortAndPaint)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(DataViewResortAndPaint)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("OursByLine", "WxGridByLine", "grid / wxGrid: by line");
VANTIC_BENCH_RATIO("OursByPage", "WxGridByPage", "grid / wxGrid: by page");
VANTIC_BENCH_RATIO("OursRandomJumps", "WxGridRandomJumps", "grid / wxGrid: random jumps");
VANTIC_BENCH_RATIO("OursFirstPaint", "WxGridFirstPaint", "grid / wxGrid: first paint");
VANTIC_BENCH_RATIO("ModelGridByLine", "DataViewByLine", "model grid / data view: by line");
VANTIC_BENCH_RATIO("ModelGridByPage", "DataViewByPage", "model grid / data view: by page");
VANTIC_BENCH_RATIO("ModelGridRandomJumps", "DataViewRandomJumps", "model grid / data view: random jumps");
VANTIC_BENCH_RATIO("ModelGridFirstPaint", "DataViewFirstPaint", "model grid / data view: first paint");
VANTIC_BENCH_RATIO("ModelGridSelectAll", "WxGridSelectAll", "model grid / wxGrid: select all");
VANTIC_BENCH_RATIO("ModelGridSelectAll", "DataViewSelectAll", "model grid / data view: select all");
VANTIC_BENCH_RATIO("ModelGridSelectRange", "WxGridSelectRange", "model grid / wxGrid: Shift range");
VANTIC_BENCH_RATIO("ProxyGridResortAndPaint", "DataViewResortAndPaint", "proxy grid / data view: re-sort");

} // namespace
