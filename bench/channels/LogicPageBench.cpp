// One limit edit on a logic channel of 64 conditions shown in the logic
// channel page, timed from the write to the end of the page's repaint, against
// a plain wxGrid of the same 256 texts with one cell changed and repainted.
// Both sides are timed in real time (the step waits for the toolkit's
// painting); the median and 95th percentile of a step are reported as
// counters. Each side invalidates what it decides to and the step ends when
// that is painted; every step must have painted its grid. Before the cases
// run, both grids are checked to show the same texts. Needs a display.
//   LogicPage/LimitEdit  the limit written as the grid's cell editor writes
//                        it (one undo step "Set alarm limit value"), the
//                        page refreshed by the document's notification, then
//                        its repaint
//   WxGrid/CellEdit      the new limit's text set into its cell of a wxGrid
//                        of the same size that holds the same texts, then
//                        its repaint

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/LogicConditionList.h>
#include <channels/model/LogicConditionModel.h>
#include <channels/model/OperatorNames.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/LogicEditorPageChannel.h>

#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/MasterChannelModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/frame.h>
#include <wx/grid.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/model/Model.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace logicpage {

constexpr int kConditions = 64;
constexpr int kColumns = 4;
// The limits' row: the middle of the grid, shown on both sides.
constexpr int kEditedRow = 20;
const wxSize kGridSize(560, 900);

// The text of a limit, as the condition grid writes it.
wxString limitText(double limit)
{
    return zarn::gui::wx::toWx(zarn::String::number(limit, 'g', 6));
}

struct Windows {
    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    zarn::RCPtr<SetupItem> sensor;
    wxFrame* frame = nullptr;
    channels::LogicEditorPageChannel* page = nullptr;
    wxGrid* peer = nullptr;
    double next = 1000;
    // Paints of each side's grid window.
    int pagePaints = 0;
    int peerPaints = 0;
};

void countPaints(wxWindow* window, int& paints)
{
    window->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
}

// Logic: 64 conditions, condition n reading In<n> with the limit n, the
// comparators in turn and AND between them.
zarn::GuardedPtr<Channel> addLogicChannel(Windows& w)
{
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(w.setup->channelModel());
    for (int n = 1; n <= kConditions; ++n)
        unified.createChannel(1, zarn::fromUtf8("In" + std::to_string(n)));
    const std::shared_ptr<setupparts::Channel> made =
        w.setup->addChannelWithTID(TID_ALARM, zarn::String(u"Logic")).lock();
    vantic::bench::require(made != nullptr, "the logic channel was not made");
    SetupChannel* logic = unified.master().findByName(zarn::String(u"Logic"));
    vantic::bench::require(logic != nullptr && logic->sensor(), "the logic channel has no sensor");
    w.sensor = logic->sensor();
    channels::LogicConditionList conditions(logic->item(), w.sensor, logic->name());
    while (conditions.count() < kConditions)
        conditions.add();
    for (int row = 0; row < kConditions; ++row) {
        conditions.setInput(row, unified.master().findByName(zarn::fromUtf8("In" + std::to_string(row + 1))));
        conditions.setLimitValue(row, row + 1);
        channels::LogicConditionTraits::setComparator(conditions.conditionAt(row),
                                                      static_cast<uint8_t>(1 + row % 6));
    }
    return zarn::GuardedPtr<Channel>(unified.findByName(zarn::String(u"Logic")));
}

// The peer's texts, read from the store as the page's columns read them.
void fillPeer(Windows& w)
{
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(w.setup->channelModel());
    const SetupChannel* logic = unified.master().findByName(zarn::String(u"Logic"));
    w.peer->CreateGrid(kConditions, kColumns);
    w.peer->HideRowLabels();
    const char* headers[kColumns] = {"Input", "Condition", "Limit", "Logic"};
    for (int column = 0; column < kColumns; ++column)
        w.peer->SetColLabelValue(column, headers[column]);
    for (int row = 0; row < kConditions; ++row) {
        const zarn::RCPtr<SetupItem> condition = w.sensor->item(TID_GROUP, row);
        const zarn::RCPtr<SetupItem> input = logic->item()->getReference(static_cast<uint16_t>(row + 1));
        std::string name;
        if (input)
            input->getUtf8(VID_NAME, name);
        w.peer->SetCellValue(row, 0, wxString::FromUTF8(name));
        w.peer->SetCellValue(row, 1,
                             zarn::gui::wx::toWx(channels::comparisonOperatorSymbol(
                                 channels::LogicConditionList::conditionValue<uint8_t>(condition, VID_COMPARATOR, 1))));
        w.peer->SetCellValue(row, 2,
                             limitText(channels::LogicConditionList::conditionValue<double>(condition, VID_DOUBLE, 0)));
        w.peer->SetCellValue(row, 3,
                             zarn::gui::wx::toWx(channels::logicOperationName(
                                 channels::LogicConditionList::conditionValue<uint8_t>(condition, VID_LOGIC, 0))));
    }
}

Windows* windows()
{
    static Windows* made = []() -> Windows* {
        if (!vantic::bench::startWx())
            return nullptr;
        auto* w = new Windows;
        setupparts::SetupPartsFactory::install(&w->factory);
        w->setup = SetupModel::createNew(17);
        if (!w->setup)
            return nullptr;
        const zarn::GuardedPtr<Channel> logic = addLogicChannel(*w);
        w->setup->setUndoHandler(&w->history);
        w->frame = new wxFrame(nullptr, wxID_ANY, "logic page", wxPoint(0, 0),
                               wxSize(2 * kGridSize.x + 40, kGridSize.y + 300));
        w->page = new channels::LogicEditorPageChannel(w->frame);
        w->page->SetSize(0, 0, kGridSize.x, kGridSize.y + 260);
        w->page->setChannel(logic);
        w->peer = new wxGrid(w->frame, wxID_ANY, wxPoint(kGridSize.x + 20, 0), kGridSize);
        fillPeer(*w);
        countPaints(w->page->conditionEditor().grid(), w->pagePaints);
        countPaints(w->peer->GetGridWindow(), w->peerPaints);
        w->frame->Show();
        vantic::bench::settleWindows(30);
        return w;
    }();
    return made;
}

// The texts of both grids, row by row.
std::vector<wxString> pageTexts(Windows& w)
{
    std::vector<wxString> texts;
    const channels::LogicConditionModel& model = w.page->conditionModel();
    for (int row = 0; row < model.rowCount(zarn::ModelIndex::invalid()); ++row)
        for (int column = 0; column < kColumns; ++column)
            texts.push_back(zarn::gui::wx::toWx(model.text(zarn::ModelIndex(row, column), zarn::kDisplayRole)));
    return texts;
}

std::vector<wxString> peerTexts(Windows& w)
{
    std::vector<wxString> texts;
    for (int row = 0; row < w.peer->GetNumberRows(); ++row)
        for (int column = 0; column < kColumns; ++column)
            texts.push_back(w.peer->GetCellValue(row, column));
    return texts;
}

Windows& shown()
{
    Windows* w = windows();
    vantic::bench::require(w != nullptr, "no display or no setup");
    static const bool checked = [w] {
        const std::vector<wxString> page = pageTexts(*w);
        vantic::bench::require(page.size() == static_cast<size_t>(kConditions * kColumns),
                               "the page does not show 64 conditions");
        vantic::bench::require(page == peerTexts(*w), "the grids show different texts");
        vantic::bench::require(page[kColumns] == "In2" && page[kColumns + 2] == "2",
                               "the page shows other conditions");
        return true;
    }();
    (void)checked;
    return *w;
}

void summary(benchmark::State& state, std::vector<double>& steps)
{
    if (steps.empty())
        return;
    std::sort(steps.begin(), steps.end());
    state.counters["median_us"] = steps[steps.size() / 2];
    state.counters["p95_us"] = steps[std::min(steps.size() - 1, steps.size() * 95 / 100)];
}

template <class Step>
void timedSteps(benchmark::State& state, Step&& step)
{
    std::vector<double> steps;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        step();
        steps.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    summary(state, steps);
}

void LimitEdit(benchmark::State& state)
{
    Windows& w = shown();
    const zarn::RCPtr<SetupItem> condition = w.sensor->item(TID_GROUP, kEditedRow);
    double limit = 0;
    timedSteps(state, [&] {
        const int paints = w.pagePaints;
        limit = w.next++;
        channels::LogicConditionTraits::setLimit(condition, limit);
        w.page->Update();
        vantic::bench::require(w.pagePaints > paints, "the page did not repaint its grid");
    });
    vantic::bench::require(w.page->conditionModel().text(zarn::ModelIndex(kEditedRow, 2), zarn::kDisplayRole) ==
                               zarn::String::number(limit, 'g', 6),
                           "the page does not show the new limit");
}

void CellEdit(benchmark::State& state)
{
    Windows& w = shown();
    wxString text;
    timedSteps(state, [&] {
        const int paints = w.peerPaints;
        text = limitText(w.next++);
        w.peer->SetCellValue(kEditedRow, 2, text);
        w.peer->Update();
        vantic::bench::require(w.peerPaints > paints, "the grid did not repaint");
    });
    vantic::bench::require(w.peer->GetCellValue(kEditedRow, 2) == text, "the grid does not show the new limit");
}

} // namespace logicpage
} // namespace

BENCHMARK(logicpage::LimitEdit)
    ->Name("LogicPage/LimitEdit")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(vantic::bench::fair);
BENCHMARK(logicpage::CellEdit)
    ->Name("WxGrid/CellEdit")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO_REAL("LogicPage/LimitEdit", "WxGrid/CellEdit", "logic page / wxGrid: one limit edit");
