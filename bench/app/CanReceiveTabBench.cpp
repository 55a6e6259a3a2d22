// The CAN Receive page of a port with 2,000 receive signals: a CAN ID edit of
// the selected signal and a Delete of the selected row, each timed to the end
// of the page's refresh (rows, alias answers, message layout and the form)
// with the grid drawn. Picking the row and what puts the document back
// between iterations are not timed.
//
// The peer is a plain wxGrid over a wxGridTableBase: the same store write in
// the same undo step, then the port's rows (name and identifier) read back
// from the store and the grid told and drawn. Both grids' texts are checked
// equal before any timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>
#include <can/view/CanPortPanel.h>
#include <can/view/CanSignalsModelTraitsBase.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "can/CanReceiveTab.h"
#include "document/DocumentParts.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"

#include <string>
#include <vector>

namespace {

const int kCanBenchSignals = vantic::bench::scaled(2000, 40);
constexpr uint16_t kCanBenchDisplay = 8;

struct CanBenchRow {
    wxString name;
    wxString id;
};

wxString idText(zarn::CanId id)
{
    return wxString::Format("0x%03X", static_cast<unsigned>(id & 0x1FFFFFFFu));
}

// The port's rows as the store holds them.
std::vector<CanBenchRow> canRowsFromStore(const SetupModel& setup, int port)
{
    std::vector<CanBenchRow> rows;
    for (const zarn::GuardedPtr<Channel>& channel : can::CanPortSettings(setup, port).signals()) {
        if (!channel.isValid())
            continue;
        const can::CanSetupSignal signal(*channel);
        rows.push_back({zarn::gui::wx::toWx(signal.name()), idText(signal.canId())});
    }
    return rows;
}

class CanBenchTable : public wxGridTableBase {
public:
    int GetNumberRows() override { return static_cast<int>(rows.size()); }
    int GetNumberCols() override { return 2; }
    wxString GetValue(int row, int column) override
    {
        const CanBenchRow& r = rows[static_cast<std::size_t>(row)];
        return column == 0 ? r.name : r.id;
    }
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int column) override { return column == 0 ? "Signal" : "ID"; }

    void reload(const SetupModel& setup, int port)
    {
        const int before = GetNumberRows();
        rows = canRowsFromStore(setup, port);
        vantic::bench::announceRowCount(*this, before, GetNumberRows());
    }

    std::vector<CanBenchRow> rows;
};

struct CanBenchDocument {
    ProgramDocumentParts parts;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    wxFrame* frame = nullptr;
    vantic::cantab::CanReceiveTab* tab = nullptr;
    wxGrid* peer = nullptr;
    CanBenchTable* table = nullptr;
    int next = 0;

    CanBenchDocument()
    {
        setupparts::SetupPartsFactory::install(&parts);
        setup = SetupModel::createDefault(kCanBenchDisplay);
        vantic::bench::require(setup != nullptr, "setup made");
        setup->setUndoHandler(&history);
        {
            SetupUndoScope scope(*setup, zarn::String(u"bench signals"));
            for (int s = 0; s < kCanBenchSignals; ++s) {
                can::CanSetupSignal made = can::CanSetupSignal::create(*setup, can::CanSetupSignal(), 0);
                made.setCanId(zarn::CanId(0x100 + s / 8));
                made.setBitOffset(uint16_t(8 * (s % 8)));
                made.setBitLength(8);
            }
        }
        setup->flushChannelChanges();
        history.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "CAN Receive", wxDefaultPosition, wxSize(1400, 800));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        tab = new vantic::cantab::CanReceiveTab(frame);
        peer = new wxGrid(frame, wxID_ANY);
        table = new CanBenchTable;
        peer->SetTable(table, true);
        peer->SetRowLabelSize(0);
        sizer->Add(tab, 3, wxEXPAND);
        sizer->Add(peer, 1, wxEXPAND);
        frame->SetSizer(sizer);
        tab->setSetup(setup);
        table->reload(*setup, port());
        frame->Show();
        frame->Layout();
        vantic::bench::settleWindows(4);
        vantic::bench::require(tab->signalsModel().rowCount() >= kCanBenchSignals, "signals listed");
        checkEqual();
    }

    int port() const { return tab->portPanel()->portIndex(); }

    void checkEqual() const
    {
        tab->refresh();
        const can::CanSignalsModel& model = tab->signalsModel();
        vantic::bench::require(model.rowCount() == static_cast<int>(table->rows.size()), "same row count");
        const zarn::gui::wx::AbstractModelGrid* grid = tab->signalsGrid();
        const int idColumn = [&] {
            const auto& columns = model.traits().columns;
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c].columnId == can::CanSignalsModelTraitsBase::kId)
                    return static_cast<int>(c);
            return -1;
        }();
        for (int row = 0; row < model.rowCount(); ++row) {
            const CanBenchRow& expected = table->rows[static_cast<std::size_t>(row)];
            vantic::bench::require(zarn::gui::wx::toWx(grid->cellText(row, 0)) == expected.name,
                                   "same name in row " + std::to_string(row));
            vantic::bench::require(zarn::gui::wx::toWx(grid->cellText(row, idColumn)) == expected.id,
                                   "same identifier in row " + std::to_string(row));
        }
    }

    int nextRow()
    {
        next = (next + 7) % (tab->signalsModel().rowCount() - 1);
        return next;
    }
    can::CanSetupSignal signalAt(int row) const { return tab->signalsModel().rows()[static_cast<std::size_t>(row)]; }

    // The user picks the row first (the form is made for it); not timed.
    void pageSelect(int row)
    {
        tab->signalsGrid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
        tab->refresh();
        tab->signalsGrid()->Update();
    }
    // The page: the edit the form writes, then the refresh with the grid drawn.
    void pageSetId(int row)
    {
        can::CanSetupSignal signal = signalAt(row);
        signal.setCanId(zarn::CanId(0x7F0));
        tab->refresh();
        tab->signalsGrid()->Update();
    }
    void pageDelete()
    {
        tab->deleteSignals();
        tab->signalsGrid()->Update();
    }

    // The peer's same write in the same step, then its rows from the store.
    void peerSetId(int row)
    {
        can::CanSetupSignal signal = signalAt(row);
        signal.setCanId(zarn::CanId(0x7F0));
        peerShow();
    }
    void peerDelete(int row)
    {
        {
            SetupUndoScope scope(*setup, zarn::String(u"Delete CAN signals"));
            signalAt(row).erase();
        }
        peerShow();
    }
    void peerShow()
    {
        table->reload(*setup, port());
        peer->ForceRefresh();
        peer->Update();
    }

    // Back to the starting document, both grids refreshed; not timed. A
    // deleted signal is made again rather than undone: the channel layer
    // does not list a CAN channel that undo brought back as received.
    void restore(bool deleted)
    {
        if (deleted) {
            const SetupUndoScope scope(*setup, zarn::String(u"bench signal"));
            can::CanSetupSignal::create(*setup, can::CanSetupSignal(), 0).setBitLength(8);
        } else {
            history.undo();
        }
        setup->flushChannelChanges();
        tab->refresh();
        table->reload(*setup, port());
        if (history.entryCount() > 64)
            history.clear();
    }
};

CanBenchDocument* canBenchDocument()
{
    if (!vantic::bench::startWx())
        return nullptr;
    static CanBenchDocument* document = [] {
        auto* made = new CanBenchDocument;
        // The same edits on both sides give the same rows.
        const int row = made->nextRow();
        made->pageSelect(row);
        made->pageSetId(row);
        made->table->reload(*made->setup, made->port());
        made->checkEqual();
        made->restore(false);
        made->peerSetId(row);
        made->checkEqual();
        made->restore(false);
        made->pageSelect(row);
        made->pageDelete();
        made->table->reload(*made->setup, made->port());
        made->checkEqual();
        made->restore(true);
        made->peerDelete(row);
        made->checkEqual();
        made->restore(true);
        made->checkEqual();
        return made;
    }();
    return document;
}

template <bool Page, bool Delete>
void BM_CanReceiveEdit(benchmark::State& state)
{
    CanBenchDocument* document = canBenchDocument();
    if (document == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const int row = document->nextRow();
        if constexpr (Page)
            document->pageSelect(row);
        state.ResumeTiming();
        if constexpr (Page && Delete)
            document->pageDelete();
        else if constexpr (Page)
            document->pageSetId(row);
        else if constexpr (Delete)
            document->peerDelete(row);
        else
            document->peerSetId(row);
        state.PauseTiming();
        document->restore(Delete);
        state.ResumeTiming();
    }
    state.counters["signals"] = static_cast<double>(kCanBenchSignals);
}

} // namespace

static const bool canReceiveBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("CanReceiveTab/SetCanId", BM_CanReceiveEdit<true, false>),
                        benchmark::RegisterBenchmark("wxGrid/CanSetCanId", BM_CanReceiveEdit<false, false>),
                        benchmark::RegisterBenchmark("CanReceiveTab/Delete", BM_CanReceiveEdit<true, true>),
                        benchmark::RegisterBenchmark("wxGrid/CanDelete", BM_CanReceiveEdit<false, true>)})
        bench->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    return true;
}();

VANTIC_BENCH_RATIO_REAL("CanReceiveTab/SetCanId", "wxGrid/CanSetCanId", "CAN receive: identifier edit");
VANTIC_BENCH_RATIO_REAL("CanReceiveTab/Delete", "wxGrid/CanDelete", "CAN receive: delete");
