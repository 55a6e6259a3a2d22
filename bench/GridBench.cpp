// The owner-drawn grid against wxGrid over a table of the same texts:
// 100,000 rows of 8 columns, scrolled by a line, by a page and by random
// jumps, each scroll followed by a forced paint. Needs a display (run it
// under xvfb-run -a -s "-screen 0 1920x1080x24").

#include <benchmark/benchmark.h>

#include <random>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/widgets/AbstractGrid.h"
#include "zarn/gui/wx/widgets/GridViewport.h"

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

struct Windows {
    wxFrame* frame = nullptr;
    TextGrid* ours = nullptr;
    wxGrid* theirs = nullptr;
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

BENCHMARK(OursByLine);
BENCHMARK(WxGridByLine);
BENCHMARK(OursByPage);
BENCHMARK(WxGridByPage);
BENCHMARK(OursRandomJumps);
BENCHMARK(WxGridRandomJumps);

} // namespace

BENCHMARK_MAIN();
