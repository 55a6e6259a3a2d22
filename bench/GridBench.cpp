// The owner-drawn grid against wxGrid over a table of the same texts:
// 100,000 rows of 8 columns, scrolled by a line, by a page and by random
// jumps, each scroll followed by a forced paint. The model-bound grid over a
// 100,000-row model goes against wxDataViewCtrl over a virtual list model in
// the same scrolls, and in selecting every row by a Shift range and clearing
// it again. The model grid over a filter and a sort proxy goes against
// wxDataViewCtrl sorting the same rows through its model's Compare: each
// re-sorts by the next column and paints the first page. Needs a display
// (run it under xvfb-run -a -s "-screen 0 1920x1080x24").

#include <benchmark/benchmark.h>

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
#include "zarn/testing/TableModel.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 8;
constexpr int kRowHeight = 20;
constexpr int kColumnWidth = 110;

wxString cellString(int row, int column)
{
    return wxString::Format("r%dc%d", row, column);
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
    ListGrid* sortedGrid = nullptr;
    wxDataViewCtrl* sortedView = nullptr;
};

Windows* windows()
{
    static Windows* made = [] () -> Windows* {
        static int argc = 1;
        static char name[] = "zarn_grid_bench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv))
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
        for (int i = 0; i < 50; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
        return w;
    }();
    return made;
}

// Scrolls a window to a row and paints what the scroll exposed.
void scrollOurs(Windows& w, int row)
{
    w.ours->Scroll(0, row);
    w.ours->viewport()->Update();
}

void scrollTheirs(Windows& w, int row)
{
    w.theirs->Scroll(0, row);
    w.theirs->GetGridWindow()->Update();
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
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

void scrollModelGrid(Windows& w, int row)
{
    w.modelGrid->Scroll(0, row);
    w.modelGrid->viewport()->Update();
}

// GTK's tree view paints only when its frame clock ticks, so Update() alone
// paints nothing: the view is drawn into an image of its size instead, which
// costs it no less than drawing on the screen.
void paintDataView(wxDataViewCtrl* view)
{
#if defined(ZARN_BENCH_HAVE_GTK)
    GtkWidget* tree = view->GtkGetTreeView();
    const int width = gtk_widget_get_allocated_width(tree);
    const int height = gtk_widget_get_allocated_height(tree);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(tree, cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
#else
    view->Update();
#endif
}

void paintDataView(Windows& w)
{
    paintDataView(w.dataView);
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
    paintDataView(w);
}

template <void (*Scroll)(Windows&, int)>
constexpr Pair pairOf()
{
    return Scroll == scrollModelGrid || Scroll == scrollDataView ? Pair::Models : Pair::Texts;
}

int rowsPerPage(Windows& w)
{
    return w.ours->viewport()->GetClientSize().y / kRowHeight;
}

template <void (*Scroll)(Windows&, int)>
void byLine(benchmark::State& state)
{
    Windows* w = windows();
    if (w == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    showPair(*w, pairOf<Scroll>());
    int row = 0;
    for (auto _ : state) {
        row = row + 1 < kRows - 100 ? row + 1 : 0;
        Scroll(*w, row);
    }
}

template <void (*Scroll)(Windows&, int)>
void byPage(benchmark::State& state)
{
    Windows* w = windows();
    if (w == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    showPair(*w, pairOf<Scroll>());
    const int page = rowsPerPage(*w);
    int row = 0;
    for (auto _ : state) {
        row = row + page < kRows - 100 ? row + page : 0;
        Scroll(*w, row);
    }
}

template <void (*Scroll)(Windows&, int)>
void randomJumps(benchmark::State& state)
{
    Windows* w = windows();
    if (w == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    showPair(*w, pairOf<Scroll>());
    std::mt19937 random(25);
    std::uniform_int_distribution<int> rows(0, kRows - 100);
    for (auto _ : state)
        Scroll(*w, rows(random));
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

// Row 0 pressed, the last row Shift-pressed (as a user does after scrolling
// there), then the selection cleared; painted after each step.
void ModelGridSelectAllByShiftRange(benchmark::State& state)
{
    Windows* w = windows();
    if (w == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    showPair(*w, Pair::Models);
    ListGrid& grid = *w->modelGrid;
    auto press = [&](int row, bool shift) {
        const wxRect cell = grid.cellRect(row, 0);
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(cell.GetPosition() + wxPoint(4, cell.height / 2));
            event.SetShiftDown(shift);
            event.SetEventObject(grid.viewport());
            grid.onMouse(event);
        }
    };
    for (auto _ : state) {
        scrollModelGrid(*w, 0);
        press(0, false);
        scrollModelGrid(*w, kRows);
        press(kRows - 1, true);
        grid.viewport()->Update();
        if (static_cast<int>(grid.selection().size()) != kRows) {
            state.SkipWithError("the range did not select every row");
            return;
        }
        grid.clearSelection();
        grid.viewport()->Update();
    }
}

// GTK's tree view selects a Shift range through the same call as select-all.
void DataViewSelectAllByShiftRange(benchmark::State& state)
{
    Windows* w = windows();
    if (w == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    showPair(*w, Pair::Models);
    auto* list = static_cast<wxDataViewVirtualListModel*>(w->dataView->GetModel());
    for (auto _ : state) {
        scrollDataView(*w, 0);
        w->dataView->Select(list->GetItem(0));
        scrollDataView(*w, kRows);
        w->dataView->SelectAll();
        paintDataView(*w);
        if (w->dataView->GetSelectedItemsCount() != kRows) {
            state.SkipWithError("not every row selected");
            return;
        }
        w->dataView->UnselectAll();
        paintDataView(*w);
    }
}

// The grid over the filter and sort proxies re-sorted, as a header click
// does, then its first page painted.
void resortProxyGrid(Windows& w, int column)
{
    w.sort->setSort(column, zarn::ModelSortMode::Ascending);
    w.sortedGrid->Scroll(0, 0);
    w.sortedGrid->viewport()->Refresh();
    w.sortedGrid->viewport()->Update();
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
    paintDataView(&view);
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
    Windows* w = windows();
    if (w == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    showPair(*w, Pair::Sorted);
    int column = 0;
    for (auto _ : state) {
        column = (column + 1) % kColumns;
        Resort(*w, column);
    }
    int smallest = 1000;
    for (const auto& row : w->keys->rows())
        smallest = std::min(smallest, row[static_cast<std::size_t>(column)]);
    const int top = TopRow(*w);
    if (top < 0 || w->keys->cell(top, column) != smallest)
        state.SkipWithError("the first row shown is not the smallest");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void ProxyGridResortAndPaint(benchmark::State& state) { resortAndPaint<resortProxyGrid, proxyGridTopRow>(state); }
void DataViewResortAndPaint(benchmark::State& state) { resortAndPaint<resortDataView, dataViewTopRow>(state); }

BENCHMARK(OursByLine);
BENCHMARK(WxGridByLine);
BENCHMARK(OursByPage);
BENCHMARK(WxGridByPage);
BENCHMARK(OursRandomJumps);
BENCHMARK(WxGridRandomJumps);
BENCHMARK(ModelGridByLine);
BENCHMARK(DataViewByLine);
BENCHMARK(ModelGridByPage);
BENCHMARK(DataViewByPage);
BENCHMARK(ModelGridRandomJumps);
BENCHMARK(DataViewRandomJumps);
BENCHMARK(ModelGridSelectAllByShiftRange);
BENCHMARK(DataViewSelectAllByShiftRange);
BENCHMARK(ProxyGridResortAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(DataViewResortAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
