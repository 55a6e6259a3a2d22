// The Monitored Channels page of a setup with 2,000 channels and 500 entries:
// Add (the entry's store write, its undo step and the page's refresh) and
// Remove of the last row, each timed to the end of the idle refresh with the
// list drawn. The undo that puts the document back between iterations is
// not timed.
//
// The peer is a plain wxGrid over a wxGridTableBase: the same store write in
// the same undo step, then the rows read back from the store and the grid
// told and drawn. Both lists' texts are checked equal before any timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/MonitorChannelModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <opalite/Session.h>
#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/MonitorGauges.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "document/DocumentParts.h"
#include "help/HelpIdentifiers.h"
#include "setuptab/MonitorSetupPanel.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds one setup document, keeps it for the whole run and shows it in two lists side by side:
// the page's own panel, and a plain grid whose table copies its rows from the store. A timed edit
// goes through one of the two and is then taken back through the undo history both share, so the
// next iteration starts from the same rows. An edit on one side leaves the other list stale, so
// that one has to be refreshed before their texts are compared. The four benchmarks are one
// template with two switches.
const int kMonitorBenchChannels = vantic::bench::scaled(2000, 40);
const int kMonitorBenchEntries = vantic::bench::scaled(500, 10);

// The rows as the store holds them: the channel's name, or the stored one in
// braces when the channel is gone; the program's hidden channels left out.
std::vector<wxString> monitorRowsFromStore(const zarn::RCPtr<SetupGroup>& group)
{
    std::vector<wxString> rows;
    for (const zarn::RCPtr<SetupItem>& item : group->items()) {
        // The panel's own test decides what counts as an entry, so both lists apply the same rule
        // to a group that may also hold null items or other gauges.
        if (!item || !vantic::setuptab::MonitorSetupPanel::isMonitorEntry(*item))
            continue;
        std::string name;
        if (const zarn::RCPtr<SetupItem> target = item->getReference(setupgauges::kMonitorReference)) {
            uint8_t hidden = 0;
            // An entry is dropped only when the value can be read and is not zero. A channel that
            // lacks the value stays listed.
            if (target->getValueTP<uint8_t>(VID_HIDDEN, &hidden) && hidden != 0)
                continue;
            target->getUtf8(VID_NAME, name);
        } else {
            // Without a target the name comes from the entry itself, which is why adding an entry
            // also copies the channel's name into it: "channel 7" is then shown as "{channel 7}".
            item->getUtf8(VID_NAME, name);
            name = "{" + name + "}";
        }
        rows.push_back(wxString::FromUTF8(name));
    }
    return rows;
}

class MonitorBenchTable : public wxGridTableBase {
public:
    int GetNumberRows() override { return static_cast<int>(rows.size()); }
    int GetNumberCols() override { return 1; }
    // The row is not range-checked, so the grid must never believe in more rows than the vector
    // holds. That is what the announcement in reload keeps true.
    wxString GetValue(int row, int) override { return rows[static_cast<std::size_t>(row)]; }
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int) override { return "Channel"; }

    // Reads the rows again and tells the grid how their number changed.
    void reload(const zarn::RCPtr<SetupGroup>& group)
    {
        // The old count has to be taken before the rows are replaced. wxGrid keeps its own row
        // count and changes it only when the table tells it to.
        const int before = GetNumberRows();
        rows = monitorRowsFromStore(group);
        vantic::bench::announceRowCount(*this, before, GetNumberRows());
    }

    std::vector<wxString> rows;
};

struct MonitorBenchDocument {
    ProgramDocumentParts parts;
    // The setup gets a pointer to this history. Declared before setup, it is destroyed after it.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    // The raw pointers below own nothing: the frame owns panel and peer as its child windows, and
    // the grid owns its table.
    wxFrame* frame = nullptr;
    vantic::setuptab::MonitorSetupPanel* panel = nullptr;
    wxGrid* peer = nullptr;
    MonitorBenchTable* table = nullptr;
    zarn::RCPtr<SetupGroup> group;
    int next = 0;

    MonitorBenchDocument()
    {
        const fs::path file = vantic::bench::scratchFolder("monitor") / "monitor-bench.vx24.zvs";
        {
            // The inner block ends the writing session before the file is opened again as a
            // document.
            Opalite5::Session session;
            OP5_ITEM item = Opalite5::appendItem(session.root(), EQUIP_VX24);
            // Values go in as raw bytes with their size, so the width of the C++ type is the width
            // stored: two bytes here, four for the compatibility version.
            const uint16_t type = 1;
            const uint32_t compatibility = 1;
            OP5_setValue(item, VID_DISPLAY_TYPE, &type, sizeof type);
            OP5_setValue(item, VID_COMPATIBILITY_VERSION, &compatibility, sizeof compatibility);
            std::vector<OP5_ITEM> outputs;
            for (int c = 0; c < kMonitorBenchChannels; ++c) {
                OP5_ITEM output = Opalite5::appendItem(item, TID_OUTPUT);
                OP5_setUtf8(output, VID_NAME, ("channel " + std::to_string(c)).c_str());
                outputs.push_back(output);
            }
            OP5_ITEM page = Opalite5::appendItem(item, TID_SCREEN_PAGES);
            const uint16_t zero = 0;
            OP5_setValue(page, VID_IDNUM, &zero, sizeof zero);
            for (int e = 0; e < kMonitorBenchEntries; ++e) {
                OP5_ITEM gauge = Opalite5::appendItem(page, TID_GAUGE);
                const uint16_t kind = setupgauges::kMonitorGaugeType;
                OP5_setValue(gauge, VID_GAUGE, &kind, sizeof kind);
                // Entry e watches channel 3e, wrapped at the channel count. With 500 entries over
                // 2,000 channels the last one, 499, watches channel 1497, so nothing wraps and no
                // channel is watched twice.
                OP5_ITEM watched = outputs[static_cast<std::size_t>(e * 3 % kMonitorBenchChannels)];
                std::string name;
                Opalite5::getUtf8(watched, VID_NAME, name);
                OP5_setUtf8(gauge, VID_NAME, name.c_str());
                vantic::bench::require(OP5_createReference(gauge, setupgauges::kMonitorReference, VID_NAME, watched),
                                       "entry refers to its channel");
            }
            vantic::bench::require(session.saveToFile(zarn::fromUtf8(file.string())) == OP5_OK, "setup written");
        }
        // The factory holds a plain pointer to the parts. It is set for the one call that builds
        // the document and cleared straight after, so it is not left pointing into this object.
        setupparts::SetupPartsFactory::install(&parts);
        setup = SetupModel::create(zarn::fromUtf8(file.string()));
        setupparts::SetupPartsFactory::install(nullptr);
        fs::remove(file);
        // Attached after the load, so the history holds nothing of the loading itself and an undo
        // takes back an edit.
        setup->setUndoHandler(&history);
        vantic::help::registerHelpIdentifiers();
        frame = new wxFrame(nullptr, wxID_ANY, "Monitored Channels", wxDefaultPosition, wxSize(900, 600));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        panel = new vantic::setuptab::MonitorSetupPanel(frame);
        peer = new wxGrid(frame, wxID_ANY);
        table = new MonitorBenchTable;
        // Passing true hands the table to the grid, which deletes it. It must therefore come from
        // new and must not be deleted here.
        peer->SetTable(table, true);
        peer->SetRowLabelSize(0);
        // Equal proportions give the two lists the same width, so neither side has the larger area
        // to draw.
        sizer->Add(panel, 1, wxEXPAND);
        sizer->Add(peer, 1, wxEXPAND);
        frame->SetSizer(sizer);
        panel->setSetup(setup);
        group = panel->gaugeGroup();
        vantic::bench::require(group != nullptr, "page 0's gauges");
        // The first reload goes from zero rows to the full list, so the grid learns of all its
        // rows here.
        table->reload(group);
        // A window that is not shown is not painted. Without this the Update calls in the timed
        // edits would draw nothing.
        frame->Show();
        frame->Layout();
        vantic::bench::settleWindows(4);
        // At least, not exactly: the opened document may list more entries or offer more channels
        // than were written above.
        vantic::bench::require(panel->model().rowCount() >= kMonitorBenchEntries, "entries listed");
        vantic::bench::require(offered().rowCount() >= kMonitorBenchChannels, "channels offered");
        checkEqual();
    }

    channels::ChannelFilterModel& offered() const { return *panel->chooser()->channelModel(); }

    void checkEqual() const
    {
        const channels::MonitorChannelModel& model = panel->model();
        // The counts are compared first because the loop below uses one row number for both lists.
        vantic::bench::require(model.rowCount() == static_cast<int>(table->rows.size()), "same row count");
        for (int row = 0; row < model.rowCount(); ++row)
            vantic::bench::require(zarn::gui::wx::toWx(model.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)) ==
                                       table->rows[static_cast<std::size_t>(row)],
                                   "same text in row " + std::to_string(row));
    }

    zarn::GuardedPtr<Channel> nextChannel()
    {
        // The first call gives index 7, the next 14. As 7 shares no factor with 2,000, all 2,000
        // indexes come up before one repeats. The constructor has checked that the offered list is
        // at least that long.
        next = (next + 7) % kMonitorBenchChannels;
        return offered().item(next);
    }

    // The page's Add, then its idle refresh with the list drawn.
    void pageAdd(const zarn::GuardedPtr<Channel>& channel)
    {
        // The refresh is called directly instead of waiting for an idle event, and Update paints
        // at once, so both fall inside the measured time.
        vantic::bench::require(panel->addChannel(channel), "added");
        panel->refreshIfDirty();
        panel->grid()->Update();
    }
    void pageRemoveLast()
    {
        // removeSelected works on the selection, so the last row is selected first: row 499 of
        // 500. An empty list would give row -1, which the entry count checked in the constructor
        // rules out.
        panel->grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(panel->model().rowCount() - 1, 0)));
        vantic::bench::require(panel->removeSelected(), "removed");
        panel->refreshIfDirty();
        panel->grid()->Update();
    }

    // The peer's same write in the same step, then its rows from the store.
    void peerAdd(const zarn::GuardedPtr<Channel>& channel)
    {
        const zarn::RCPtr<SetupItem> target = channel->partChannel()->item();
        {
            // The braces close the undo step before the rows are read back. The insertion and the
            // three values form one step, so the single undo in undoBoth removes the entry
            // completely.
            const SetupUndoScope scope = SetupUndoScope::openOrJoin(*setup, zarn::String(u"Add monitor channel"));
            const zarn::RCPtr<SetupItem> entry = group->insertItem(-1);
            entry->setValueT<uint16_t>(VID_GAUGE, setupgauges::kMonitorGaugeType);
            std::string name;
            target->getUtf8(VID_NAME, name);
            entry->setUtf8(VID_NAME, name.c_str());
            entry->setReference(setupgauges::kMonitorReference, VID_NAME, target);
        }
        peerShow();
    }
    void peerRemoveLast()
    {
        {
            const SetupUndoScope scope = SetupUndoScope::openOrJoin(*setup, zarn::String(u"Remove monitor channel"));
            // This takes the last item of the group, while the page takes its last listed row.
            // They are the same entry as long as the group ends with one that is listed.
            group->lastItem()->remove();
        }
        peerShow();
    }
    void peerShow()
    {
        table->reload(group);
        // ForceRefresh marks the whole grid for drawing and Update paints it now. Left to the
        // event loop, the painting would fall outside the measured time.
        peer->ForceRefresh();
        peer->Update();
    }

    // Back to the starting document, both lists refreshed; not timed.
    void undoBoth()
    {
        // One undo takes back one step, so an edit between two calls must leave exactly one step
        // in the history.
        history.undo();
        panel->refreshIfDirty();
        table->reload(group);
        // Long runs would otherwise pile up steps. The document is back at its start here, so
        // clearing loses no step that still has to be undone.
        if (history.entryCount() > 64)
            history.clear();
    }
};

MonitorBenchDocument* monitorBenchDocument()
{
    // wx must be running before a window is made. The callers get null when it cannot start and
    // have to check for it.
    if (!vantic::bench::startWx())
        return nullptr;
    static MonitorBenchDocument* document = [] {
        // Built on the first call and never deleted, so its windows are not torn down among the
        // static objects at exit.
        auto* made = new MonitorBenchDocument;
        // The same edits on both sides give the same rows.
        const zarn::GuardedPtr<Channel> channel = made->nextChannel();
        // The page has refreshed itself by now but the peer's table has not, hence the reload
        // before the comparison. After a peer edit it is the panel that needs the refresh.
        made->pageAdd(channel);
        made->table->reload(made->group);
        made->checkEqual();
        made->undoBoth();
        made->peerAdd(channel);
        made->panel->refreshIfDirty();
        made->checkEqual();
        made->undoBoth();
        made->pageRemoveLast();
        made->table->reload(made->group);
        made->checkEqual();
        made->undoBoth();
        made->peerRemoveLast();
        made->panel->refreshIfDirty();
        made->checkEqual();
        made->undoBoth();
        return made;
    }();
    return document;
}

template <bool Page, bool Add>
void BM_MonitorEdit(benchmark::State& state)
{
    MonitorBenchDocument* document = monitorBenchDocument();
    if (document == nullptr) {
        // SkipWithError only marks the run as failed; the return is what keeps the null document
        // from being used.
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Taken with the timer stopped, and in the removal runs too, where it is not used.
        const zarn::GuardedPtr<Channel> channel = document->nextChannel();
        state.ResumeTiming();
        // The choice is made at compile time, so an instance holds just its own edit and no branch
        // is timed.
        if constexpr (Page && Add)
            document->pageAdd(channel);
        else if constexpr (Page)
            document->pageRemoveLast();
        else if constexpr (Add)
            document->peerAdd(channel);
        else
            document->peerRemoveLast();
        state.PauseTiming();
        document->undoBoth();
        // The timer must be running again when the loop asks for the next iteration.
        state.ResumeTiming();
    }
    state.counters["channels"] = static_cast<double>(kMonitorBenchChannels);
    state.counters["entries"] = static_cast<double>(kMonitorBenchEntries);
}

} // namespace

// The variable exists so that its initializer runs: the benchmarks are registered during static
// initialization, before main looks for them.
static const bool monitorBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("MonitorSetup/Add", BM_MonitorEdit<true, true>),
                        benchmark::RegisterBenchmark("wxGrid/MonitorAdd", BM_MonitorEdit<false, true>),
                        benchmark::RegisterBenchmark("MonitorSetup/Remove", BM_MonitorEdit<true, false>),
                        benchmark::RegisterBenchmark("wxGrid/MonitorRemove", BM_MonitorEdit<false, false>)})
        bench->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    return true;
}();

// The strings repeat the names registered above, so renaming a benchmark means changing it here as
// well.
VANTIC_BENCH_RATIO_REAL("MonitorSetup/Add", "wxGrid/MonitorAdd", "monitor list: add");
VANTIC_BENCH_RATIO_REAL("MonitorSetup/Remove", "wxGrid/MonitorRemove", "monitor list: remove");
