// A docking drag over the main window: 500 pointer moves along a fixed path
// (window to window, over the dock sites of each) over a layout of 20 docked
// windows around the document, each timed from
// the move to the end of the hint frame's repaint. Both sides are timed in
// real time: the step waits for the toolkit's painting.
//   DockDrag/TrackerMove  the dock drag tracker: the component under the
//                         pointer found, its dock sites made and shown when
//                         it changes, the site under the pointer highlighted,
//                         the hint placed by the splitter's algorithm and
//                         repainted
//   wxFrame/HintMove      a plain wxFrame moved to the same rectangles (hidden
//                         where the tracker hides its hint) and repainted
// The rectangles the tracker shows are first checked equal to those the
// splitter's algorithm gives for the same target and position.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"
#include "ProgramApp.h"
#include "StepTimes.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowPanel.h"
#include "panels/docking/DockDocument.h"
#include "panels/dragging/DockDragTracker.h"
#include "panels/dragging/DockSite.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "settings/ThemeColours.h"
#include "settings/ThemeGradients.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace {

using namespace vantic::panels;

constexpr int kDockDragWindows = 20;

// The main window's docking panel with the document and 20 tool windows
// around it, and one more docked window, out of the tree, that is dragged.
struct DockDragLayout {
    wxFrame* frame = nullptr;
    MainDockPanelDocking* dock = nullptr;
    DockComponentPtr dragged;
    // The windows the path visits: the document and the tool windows.
    std::vector<wxWindow*> windows;

    DockDragLayout()
    {
        vantic::settings::defineThemeColours();
        vantic::settings::defineThemeGradients();
        frame = new wxFrame(nullptr, wxID_ANY, wxS("dock drag"), wxPoint(0, 0), wxSize(1400, 900));
        dock = new MainDockPanelDocking(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(dock, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        auto* document = new wxPanel(dock, wxID_ANY);
        dock->dockComponent(DockComponentPtr(new DockDocument(document)), DockPosition::Inside);
        DockComponent* target = dock->findComponentByWindow(document);
        windows.push_back(document);
        const DockPosition sides[] = {DockPosition::Left, DockPosition::Right, DockPosition::Top, DockPosition::Bottom};
        std::vector<DockComponent*> placed;
        for (int i = 0; i < kDockDragWindows; ++i) {
            auto* window = new wxPanel(frame, wxID_ANY);
            window->SetMinSize(wxSize(60, 40));
            const DockComponentPtr docked(new DockedWindow(window, zarn::String(u"Tool ") + zarn::fromUtf8(std::to_string(i + 1)),
                                                           zarn::gui::wx::Icon(), 0));
            // The first four around the document, the others beside or under earlier ones.
            DockComponent* beside = i < 4 ? target : placed[static_cast<size_t>(i % 4 + (i / 8) * 4)];
            vantic::bench::require(dock->dockComponent(docked, sides[i % 4], beside), "a tool window did not dock");
            placed.push_back(docked.get());
            windows.push_back(docked->asDockedWindow()->panel());
        }
        auto* carried = new wxPanel(frame, wxID_ANY);
        carried->Hide();
        dragged = DockComponentPtr(new DockedWindow(carried, zarn::String(u"Dragged"), zarn::gui::wx::Icon(), 0));
        frame->Show();
        dock->layout();
        vantic::bench::settleWindows(10);
    }
    IDragDockSource* source() const { return dragged->asDockedWindow(); }
};

wxPoint centreOf(const wxRect& rect)
{
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}

DockDragLayout& dockDragLayout()
{
    static DockDragLayout* layout = new DockDragLayout;
    return *layout;
}

// What the splitter's algorithm gives for the tracker's target and position,
// on screen.
wxRect dockDragExpected(DockDragTracker& tracker, IDragDockSource* source, MainDockPanel& main)
{
    DockComponent* target = tracker.lastTarget();
    DockLayout layout;
    source->dragLayout(layout);
    const DockRect rect = DockDragTracker::previewRect(source, layout, *target, tracker.lastPosition());
    DockPanel* panel = target->getHostPanel() != nullptr ? target->getHostPanel() : &main;
    const wxRect inWindow = panel->componentToWindow(wxRect(rect.x, rect.y, rect.width, rect.height));
    return wxRect(panel->window()->ClientToScreen(inWindow.GetPosition()), inWindow.GetSize());
}

// The pointer's path, the same each run: from window to window, to the
// middle of each and then over each dock site shown there; and the hint's
// rectangle at each point (none where the hint hides), checked against the
// splitter's algorithm.
struct DockDragPath {
    std::vector<wxPoint> points;
    std::vector<std::optional<wxRect>> rects;
};

const DockDragPath& dockDragPath(int moves)
{
    static DockDragPath path;
    if (!path.points.empty())
        return path;
    DockDragLayout& layout = dockDragLayout();
    DockDragTracker tracker(*layout.dock);
    int shown = 0;
    const auto visit = [&](const wxPoint& point) {
        if (static_cast<int>(path.points.size()) >= moves)
            return;
        path.points.push_back(point);
        tracker.update(point, layout.source());
        if (!tracker.hint()->IsShown()) {
            path.rects.emplace_back();
            return;
        }
        ++shown;
        const wxRect rect = tracker.hint()->GetScreenRect();
        wxRect expected = dockDragExpected(tracker, layout.source(), *layout.dock);
        // A window is at least one pixel wide and high.
        expected.width = std::max(expected.width, 1);
        expected.height = std::max(expected.height, 1);
        vantic::bench::require(rect == expected,
                               "the hint is not where the splitter would put the window");
        path.rects.emplace_back(rect);
    };
    for (size_t next = 0; static_cast<int>(path.points.size()) < moves; ++next) {
        visit(centreOf(layout.windows[next % layout.windows.size()]->GetScreenRect()));
        std::vector<wxPoint> sites;
        for (DockSite* site : tracker.sites())
            sites.push_back(centreOf(site->GetScreenRect()));
        for (const wxPoint& site : sites)
            visit(site);
    }
    vantic::bench::require(shown > 0, "the path never showed the hint");
    return path;
}

void BM_DockDrag_Tracker(benchmark::State& state)
{
    if (!vantic::bench::startProgramApp("bench_dock_drag")) {
        state.SkipWithError("no display");
        return;
    }
    const std::vector<wxPoint>& path = dockDragPath(vantic::bench::scaled(500, 20)).points;
    DockDragLayout& layout = dockDragLayout();
    vantic::bench::StepTimes steps(path.size());
    for (auto _ : state) {
        DockDragTracker tracker(*layout.dock);
        for (const wxPoint& point : path)
            steps.time([&] {
                tracker.update(point, layout.source());
                if (DockHintFrame* hint = tracker.hint(); hint->IsShown()) {
                    hint->Refresh();
                    hint->Update();
                }
            });
    }
    vantic::bench::settleWindows(2);
    steps.report(state);
}

void BM_DockDrag_Frame(benchmark::State& state)
{
    if (!vantic::bench::startProgramApp("bench_dock_drag")) {
        state.SkipWithError("no display");
        return;
    }
    const std::vector<std::optional<wxRect>>& rects = dockDragPath(vantic::bench::scaled(500, 20)).rects;
    DockDragLayout& layout = dockDragLayout();
    auto* hint = new wxFrame(layout.dock, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, 200),
                             wxBORDER_STATIC | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR);
    hint->SetBackgroundColour(*wxBLUE);
    vantic::bench::StepTimes steps(rects.size());
    for (auto _ : state) {
        for (const std::optional<wxRect>& rect : rects)
            steps.time([&] {
                if (!rect) {
                    hint->Hide();
                    return;
                }
                hint->SetSize(*rect);
                if (!hint->IsShown())
                    hint->ShowWithoutActivating();
                hint->Refresh();
                hint->Update();
            });
        hint->Hide();
    }
    hint->Destroy();
    vantic::bench::settleWindows(2);
    steps.report(state);
}

} // namespace

static const bool dockDragBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("DockDrag/TrackerMove", BM_DockDrag_Tracker),
                        benchmark::RegisterBenchmark("wxFrame/HintMove", BM_DockDrag_Frame)})
        bench->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    return true;
}();

VANTIC_BENCH_RATIO_REAL("DockDrag/TrackerMove", "wxFrame/HintMove", "500 pointer moves of a docking drag over 20 docked windows");
