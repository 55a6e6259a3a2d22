// Dragging a gauge on the Design page's canvas at 200 % zoom with snapping on:
// every step crosses a grid line, moves the gauge and is timed to the end of
// the window's repaint of what changed. Pages of 50 and of 500 gauges; the median and 95th
// percentile of a step are reported as counters.
//
// The peer is Cairo drawing the whole page (a frame and a label per gauge, at
// the same zoom) straight into a window of the same size at every step.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"
#include <cairo.h>

#include <wx/dcclient.h>
#include <wx/frame.h>

#include <opalite5/Identifiers.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "DocumentParts.h"
#include "design/ScreenPanel.h"
#include "help/HelpIdentifiers.h"
#include "settings/ThemeColours.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using DesignCanvasClock = std::chrono::steady_clock;
// Shared by the canvas's zoom, the window size, the drag distance and Cairo's scale, so both sides
// draw the page at one size.
constexpr double kDesignCanvasZoom = 2.0;
// In page units. At zoom 2.0 one grid cell is 20 window pixels, the distance step() drags.
constexpr int kDesignCanvasGrid = 10;
// Steps in one pass of the benchmark loop. The library's own time covers a whole pass, so single
// steps are timed separately in designCanvasRun().
const int kDesignCanvasSteps = vantic::bench::scaled(200, 4);

// The page's gauges: the palette's kinds in turn, in a grid of cells.
std::vector<GaugeRect> designCanvasCells(int count, int width, int height)
{
    // Finds the smallest column count that makes the cells no wider than they are high, before
    // rounding. For 50 gauges on a page of 800 x 480 the loop stops at 10 columns, since 10 * 10 *
    // 480 is the first product to reach 50 * 800; that gives 5 rows and cells of 80 x 96. count
    // must be at least 1, or rows is zero and the division below fails.
    int columns = 1;
    while (columns * columns * height < count * width)
        ++columns;
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = width / columns;
    const int cellHeight = height / rows;
    std::vector<GaugeRect> cells;
    // Fills row by row, leaving 2 units free on each side of a cell. Cell 0 therefore starts at x
    // = 2, which is off the 10-unit grid, until the first snapped step moves its gauge.
    for (int i = 0; i < count; ++i)
        cells.emplace_back((i % columns) * cellWidth + 2, (i / columns) * cellHeight + 2, std::max(cellWidth - 4, 2),
                           std::max(cellHeight - 4, 2));
    return cells;
}

// Sorts the caller's vector in place, so the order of the steps is lost afterwards.
void designCanvasSummary(benchmark::State& state, std::vector<double>& steps)
{
    if (steps.empty())
        return;
    std::sort(steps.begin(), steps.end());
    // For 200 steps this is the value at index 100 and the 95th percentile the one at index 190;
    // for 4 steps the indexes are 2 and 3.
    state.counters["median_us"] = steps[steps.size() / 2];
    state.counters["p95_us"] = steps[std::min(steps.size() - 1, steps.size() * 95 / 100)];
    state.counters["gauges"] = static_cast<double>(state.range(0));
}

// A setup of display 7 with one page of the given number of gauges, shown in
// the canvas at 200 %, its first gauge selected and pressed for a drag.
struct DesignCanvasDocument {
    // Installed in the factory only while the constructor runs.
    ProgramDocumentParts parts;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    std::vector<GaugeRect> cells;
    wxFrame* frame = nullptr;
    vantic::design::ScreenPanel* panel = nullptr;
    // Where the gauge was gripped, in screen coordinates. Every step's target is computed from
    // this point and not from the last one, so the drag cannot drift.
    wxPoint start;
    // Whether the last step went right; step() flips it first, so the first step goes right.
    bool right = false;

    explicit DesignCanvasDocument(int count)
    {
        setupparts::SetupPartsFactory::install(&parts);
        setup = SetupModel::createNew(7);
        vantic::bench::require(setup != nullptr, "setup made");
        // From here the setup has this history as its undo handler; step() watches the history's
        // length.
        setup->setUndoHandler(&history);
        auto& screen = dynamic_cast<Screen&>(setup->screen());
        ScreenPage& page = *screen.page(screen.pageIds().front());
        const Screen::Size size = screen.screenSize();
        cells = designCanvasCells(count, int(size.width), int(size.height));
        // Codes 1 to 255 that have a row in the factory, without the group code. The list must not
        // end up empty, as the loop below takes a remainder by its size.
        std::vector<uint16_t> kinds;
        for (uint16_t code = 1; code < 256; ++code)
            if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr)
                kinds.push_back(code);
        {
            // One scope spans all the insertions. It is closed before the history is cleared, so
            // the building of the page does not count among the entries that step() sees.
            SetupUndoScope scope(*setup, zarn::String(u"Gauges"));
            for (size_t i = 0; i < cells.size(); ++i) {
                const zarn::RCPtr<SetupItem> item = page.item()->insertItem(TID_GAUGE, -1);
                std::shared_ptr<Gauge> gauge =
                    GaugeFactory::createGauge(&page.gaugeModel(), item, kinds[i % kinds.size()]);
                gauge->create(cells[i]);
                page.gaugeModel().appendAndRenumber(gauge, *page.gaugeModel().root());
            }
            scope.close();
        }
        history.clear();
        vantic::help::registerHelpIdentifiers();
        vantic::settings::defineThemeColours();
        // The zoomed page plus 20 pixels on each side, matching the offset passed to setZoom(). A
        // page of 800 x 480 gives 1640 x 1000.
        const wxSize client(int(size.width * kDesignCanvasZoom) + 40, int(size.height * kDesignCanvasZoom) + 40);
        frame = new wxFrame(nullptr, wxID_ANY, "Design canvas");
        frame->SetClientSize(client);
        panel = new vantic::design::ScreenPanel(frame);
        panel->SetSize(client);
        panel->setSetup(setup);
        panel->setZoom(kDesignCanvasZoom, 20, 20);
        panel->selection().setSnapEnabled(true);
        panel->selection().setGridSize(kDesignCanvasGrid);
        // Shown before the grip is converted to screen coordinates, because these depend on where
        // the window ends up.
        frame->Show();
        vantic::bench::settleWindows(4);
        // The drag takes ours in the first cell, away from the page's right edge.
        std::shared_ptr<Gauge> first;
        // Looked up by its rectangle, so nothing here rests on the order in which the model lists
        // its gauges.
        for (const auto& gauge : page.gaugeModel().gauges())
            if (gauge->rect() == cells.front())
                first = gauge;
        vantic::bench::require(first != nullptr, "first gauge found");
        const GaugeRect rect = first->rect();
        // The selection is emptied first so that it holds just this gauge; moved() reads the
        // selection's current one.
        panel->selection().clear();
        panel->selection().add(first);
        const wxRect shown = panel->view().pageToWindow(wxRect(rect.x, rect.y, rect.width, rect.height));
        // The middle of the gauge in window coordinates, which is what a mouse event carries.
        const wxPoint grip = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(grip);
        press.SetEventObject(panel);
        // ProcessEvent runs the handlers before it returns, so the result of the press can be
        // checked on the next line.
        panel->GetEventHandler()->ProcessEvent(press);
        vantic::bench::require(panel->isMoving(), "gauge pressed");
        // The drag calls take screen coordinates, unlike the press above.
        start = panel->ClientToScreen(grip);
        panel->dragStarted(start);
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // One grid cell right, then back: each step crosses a grid line.
    Gauge& moved() const { return *panel->selection().current(); }
    // Does the whole timed unit of work: the move, the repaint and the checks that both took
    // place.
    void step()
    {
        right = !right;
        const int before = moved().rect().x;
        // To the right the offset is 10 * 2.0 = 20 pixels, one grid cell; to the left it is 0,
        // back at the grip.
        panel->dragMoved(start + wxPoint(right ? int(kDesignCanvasGrid * kDesignCanvasZoom) : 0, 0));
        // Paints the invalidated region now. Without it the paint would wait for the event loop
        // and fall outside the measured time.
        panel->Update();
        // A changed x proves that the gauge moved; a multiple of 10 proves that it was snapped.
        vantic::bench::require(moved().rect().x != before && moved().rect().x % kDesignCanvasGrid == 0,
                               "snapped move");
        // The step was rendered and painted, not left for later.
        vantic::bench::require(!panel->isImageDirty(), "moved gauge rendered");
        // Keeps the history from growing through the run, which could make later steps differ from
        // earlier ones.
        if (history.entryCount() > 64)
            history.clear();
    }
};

// Keeps one document for counts up to 50 and one for larger counts, each built on first use and
// kept until the process ends. The count matters only at that first use: a later call with another
// count in the same range gets the existing document.
DesignCanvasDocument& designCanvasDocument(int count)
{
    static DesignCanvasDocument* small = nullptr;
    static DesignCanvasDocument* large = nullptr;
    DesignCanvasDocument*& document = count <= 50 ? small : large;
    if (document == nullptr)
        document = new DesignCanvasDocument(count);
    return *document;
}

// A window of the canvas's size that Cairo draws the same page into.
struct DesignCanvasCairo {
    wxFrame* frame = nullptr;
    std::vector<GaugeRect> cells;
    // Offset of the first cell in page units, 0 or 10; it stands in for the dragged gauge.
    int shift = 0;

    // Takes the cells and the client size from a finished document, so both windows show the same
    // layout on the same area.
    explicit DesignCanvasCairo(const DesignCanvasDocument& document)
        : cells(document.cells)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Cairo page");
        frame->SetClientSize(document.frame->GetClientSize());
        frame->Show();
        vantic::bench::settleWindows(4);
    }

    void step()
    {
        shift = shift == 0 ? kDesignCanvasGrid : 0;
        // A client DC draws outside a paint event, so the step needs no invalidation or event
        // loop.
        wxClientDC dc(frame);
        auto* cr = static_cast<cairo_t*>(dc.GetHandle());
        vantic::bench::require(cr != nullptr, "cairo context");
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        // Runs before the transform is set and fills the whole window, margins included.
        cairo_paint(cr);
        // Translating before scaling keeps the margin at 20 window pixels; the other order would
        // make it 40.
        cairo_translate(cr, 20, 20);
        cairo_scale(cr, kDesignCanvasZoom, kDesignCanvasZoom);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 8);
        cairo_set_line_width(cr, 1);
        for (size_t i = 0; i < cells.size(); ++i) {
            const GaugeRect& r = cells[i];
            // Only the first cell shifts, yet every cell is drawn again.
            const int x = r.x + (i == 0 ? shift : 0);
            cairo_rectangle(cr, x, r.y, r.width, r.height);
            cairo_set_source_rgb(cr, 0.1, 0.12, 0.13);
            // Keeps the path, so that the stroke outlines the same rectangle.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
            cairo_stroke(cr);
            // Cairo places text by its baseline, so the label starts 9 units below the top edge.
            cairo_move_to(cr, x + 2, r.y + 9);
            cairo_show_text(cr, ("Gauge " + std::to_string(i)).c_str());
        }
        cairo_restore(cr);
        // Completes pending drawing on the surface while the step is still being timed.
        cairo_surface_flush(cairo_get_target(cr));
    }
};

// Peer needs nothing but a step() method. The times of all passes of a run collect in one vector
// before they are summarised.
template <class Peer>
void designCanvasRun(benchmark::State& state, Peer& peer, std::vector<double>& steps)
{
    for (auto _ : state) {
        for (int i = 0; i < kDesignCanvasSteps; ++i) {
            const auto begin = DesignCanvasClock::now();
            peer.step();
            // The end time is taken before push_back runs, so growth of the vector is not counted
            // in the step.
            steps.push_back(std::chrono::duration<double, std::micro>(DesignCanvasClock::now() - begin).count());
        }
    }
    designCanvasSummary(state, steps);
}

void BM_DesignCanvas_SnappedDrag(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<double> steps;
    // The document is an argument of the call, so it is built before the timed loop starts.
    designCanvasRun(state, designCanvasDocument(int(state.range(0))), steps);
}

void BM_DesignCanvas_Cairo(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    static DesignCanvasCairo* small = nullptr;
    static DesignCanvasCairo* large = nullptr;
    DesignCanvasCairo*& peer = state.range(0) <= 50 ? small : large;
    // Building the peer also builds the canvas document if that does not exist yet; both happen
    // before timing.
    if (peer == nullptr)
        peer = new DesignCanvasCairo(designCanvasDocument(int(state.range(0))));
    std::vector<double> steps;
    designCanvasRun(state, *peer, steps);
}

} // namespace

static const bool designCanvasBenchmarksRegistered = [] {
    // Each name gets its argument appended, as in "DesignCanvas/SnappedDrag/50". The ratio below
    // refers to these full names, so a changed name or argument must be changed there too.
    for (auto* bench : {benchmark::RegisterBenchmark("DesignCanvas/SnappedDrag", BM_DesignCanvas_SnappedDrag),
                        benchmark::RegisterBenchmark("Cairo/PageRedraw", BM_DesignCanvas_Cairo)})
        bench->Arg(50)->Arg(vantic::bench::scaled(500, 60))->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    return true;
}();

VANTIC_BENCH_RATIO("DesignCanvas/SnappedDrag/50", "Cairo/PageRedraw/50", "snapped drag step on 50 gauges at 200 %");
