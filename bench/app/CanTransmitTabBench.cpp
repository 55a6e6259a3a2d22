// The CAN Transmit page of a setup with 2,000 channels and 200 transmit
// messages of 8 signals on one port: a signal added to the selected message
// and a length change of it, each timed to the end of the page's refresh
// (the message list over the unified channels, the signals and the layout
// frame) with both grids drawn. Picking the row and what puts the document
// back between iterations are not timed.
//
// The peer is a plain wxDataViewListCtrl pair: the same store write in the
// same undo step, then the port's 200 rows and the message's signals read
// back from the store into the lists and drawn. Both sides' texts are
// checked equal before any timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>
#include <can/view/CanPortPanel.h>
#include <can/view/CanTransmitModel.h>
#include <can/view/CanTransmitSignalsModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "can/CanTransmitTab.h"
#include "document/DocumentParts.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"

#include <string>
#include <vector>

namespace {

const int kTxBenchChannels = vantic::bench::scaled(2000, 40);
const int kTxBenchMessages = vantic::bench::scaled(200, 6);
constexpr int kTxBenchSignals = 8;
constexpr uint16_t kTxBenchDisplay = 8;
constexpr int kTxBenchPort = 0;

// The port's messages as the store holds them, in the unified channels' order.
std::vector<can::CanTransmitMsg> messagesFromStore(SetupModel& setup)
{
    std::vector<can::CanTransmitMsg> found;
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup.channelModel());
    for (size_t row = 0; row < unified.size(); ++row)
        if (can::CanTransmitMsg message =
                can::CanTransmitMsg::fromChannel(zarn::GuardedPtr<Channel>(unified.at(row)), kTxBenchPort);
            message.isValid())
            found.push_back(std::move(message));
    return found;
}

wxString messageText(const can::CanTransmitMsg& message)
{
    return zarn::gui::wx::toWx(message.name());
}

wxString lengthText(const can::CanTransmitMsg& message) { return wxString::Format("%u", unsigned(message.dlc())); }

wxVector<wxVariant> rowOf(const wxString& first, const wxString& second)
{
    wxVector<wxVariant> row;
    row.push_back(wxVariant(first));
    row.push_back(wxVariant(second));
    return row;
}

struct TxBenchDocument {
    ProgramDocumentParts parts;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    wxFrame* frame = nullptr;
    vantic::cantab::CanTransmitTab* tab = nullptr;
    wxDataViewListCtrl* peerMessages = nullptr;
    wxDataViewListCtrl* peerSignals = nullptr;
    int next = 0;

    TxBenchDocument()
    {
        setupparts::SetupPartsFactory::install(&parts);
        setup = SetupModel::createDefault(kTxBenchDisplay);
        vantic::bench::require(setup != nullptr, "setup made");
        setup->setUndoHandler(&history);
        auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup->channelModel());
        {
            SetupUndoScope scope(*setup, zarn::String(u"bench channels"));
            constexpr int kScalarKind = 6;
            while (int(unified.size()) < kTxBenchChannels - kTxBenchMessages)
                unified.createChannel(kScalarKind);
            for (int m = 0; m < kTxBenchMessages; ++m) {
                can::CanTransmitMsg message = can::CanTransmitMsg::createOnPort(*setup, {}, kTxBenchPort);
                for (int s = 0; s < kTxBenchSignals; ++s)
                    message.insertSignal(s - 1);
            }
        }
        setup->flushChannelChanges();
        history.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "CAN Transmit", wxDefaultPosition, wxSize(1600, 800));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        tab = new vantic::cantab::CanTransmitTab(frame);
        peerMessages = new wxDataViewListCtrl(frame, wxID_ANY);
        peerMessages->AppendTextColumn("Message");
        peerMessages->AppendTextColumn("Length");
        peerSignals = new wxDataViewListCtrl(frame, wxID_ANY);
        peerSignals->AppendTextColumn("Channel");
        peerSignals->AppendTextColumn("Position");
        sizer->Add(tab, 3, wxEXPAND);
        sizer->Add(peerMessages, 1, wxEXPAND);
        sizer->Add(peerSignals, 1, wxEXPAND);
        frame->SetSizer(sizer);
        tab->setSetup(setup);
        frame->Show();
        frame->Layout();
        vantic::bench::settleWindows(4);
        vantic::bench::require(tab->messagesModel().rowCount() == kTxBenchMessages, "messages listed");
    }

    int columnOf(int id) const
    {
        const auto& columns = tab->messagesModel().traits().columns;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].columnId == id)
                return static_cast<int>(c);
        return -1;
    }
    int signalColumnOf(int id) const
    {
        const auto& columns = tab->signalsModel().traits().columns;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].columnId == id)
                return static_cast<int>(c);
        return -1;
    }

    void checkEqual()
    {
        tab->refresh();
        const zarn::gui::wx::AbstractModelGrid* messages = tab->messagesGrid();
        vantic::bench::require(tab->messagesModel().rowCount() == int(peerMessages->GetItemCount()), "same rows");
        const int name = columnOf(can::CanTransmitModelTraits::kMessage);
        const int length = columnOf(can::CanTransmitModelTraits::kLength);
        for (int row = 0; row < tab->messagesModel().rowCount(); ++row) {
            vantic::bench::require(zarn::gui::wx::toWx(messages->cellText(row, name)) ==
                                       peerMessages->GetTextValue(unsigned(row), 0),
                                   "same name in row " + std::to_string(row));
            vantic::bench::require(zarn::gui::wx::toWx(messages->cellText(row, length)) ==
                                       peerMessages->GetTextValue(unsigned(row), 1),
                                   "same length in row " + std::to_string(row));
        }
        const zarn::gui::wx::AbstractModelGrid* signals = tab->signalsGrid();
        vantic::bench::require(tab->signalsModel().rowCount() == int(peerSignals->GetItemCount()), "same signals");
        const int channel = signalColumnOf(can::CanTransmitSignalsModelTraits::kChannel);
        const int position = signalColumnOf(can::CanTransmitSignalsModelTraits::kPosition);
        for (int row = 0; row < tab->signalsModel().rowCount(); ++row) {
            vantic::bench::require(zarn::gui::wx::toWx(signals->cellText(row, channel)) ==
                                       peerSignals->GetTextValue(unsigned(row), 0),
                                   "same channel in row " + std::to_string(row));
            vantic::bench::require(zarn::gui::wx::toWx(signals->cellText(row, position)) ==
                                       peerSignals->GetTextValue(unsigned(row), 1),
                                   "same position in row " + std::to_string(row));
        }
    }

    int nextRow()
    {
        next = (next + 7) % kTxBenchMessages;
        return next;
    }
    can::CanTransmitMsg messageAt(int row) const { return tab->messagesModel().rows()[std::size_t(row)]; }

    // The user picks the message first; not timed.
    void select(int row)
    {
        tab->messagesGrid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
        tab->signalsGrid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
        tab->refresh();
        peerShow(row);
    }

    // The writes both sides make.
    static void addSignal(can::CanTransmitMsg message) { message.insertSignal(0); }
    static void changeLength(can::CanTransmitMsg message) { message.setDlc(message.dlc() == 8 ? 6 : 8); }

    // The page: the write, then its refresh with the grids drawn.
    template <class Write>
    void page(int row, Write write)
    {
        write(messageAt(row));
        tab->refresh();
        tab->messagesGrid()->Update();
        tab->signalsGrid()->Update();
    }
    // The peer: the same write, then every row read back from the store.
    template <class Write>
    void peer(int row, Write write)
    {
        write(messageAt(row));
        peerShow(row);
    }
    void peerShow(int row)
    {
        const std::vector<can::CanTransmitMsg> messages = messagesFromStore(*setup);
        peerMessages->DeleteAllItems();
        for (const can::CanTransmitMsg& message : messages)
            peerMessages->AppendItem(rowOf(messageText(message), lengthText(message)));
        peerSignals->DeleteAllItems();
        if (row >= 0 && std::size_t(row) < messages.size()) {
            const can::CanTransmitMsg& message = messages[std::size_t(row)];
            for (uint16_t s = 0, count = message.signalCount(); s < count; ++s) {
                const can::CanTransmitSignal signal(message.signalAt(s));
                peerSignals->AppendItem(rowOf(zarn::gui::wx::toWx(signal.channelText()),
                                              wxString::Format("%u", unsigned(signal.bytePosition()))));
            }
        }
        peerMessages->Update();
        peerSignals->Update();
    }

    // Back to the starting document; not timed.
    void restore(int row)
    {
        history.undo();
        tab->refresh();
        peerShow(row);
        if (history.entryCount() > 64)
            history.clear();
    }
};

TxBenchDocument* txBenchDocument()
{
    if (!vantic::bench::startWx())
        return nullptr;
    static TxBenchDocument* document = [] {
        auto* made = new TxBenchDocument;
        // The same edits on both sides give the same texts.
        const int row = made->nextRow();
        made->select(row);
        made->checkEqual();
        made->page(row, TxBenchDocument::addSignal);
        made->peerShow(row);
        made->checkEqual();
        made->restore(row);
        made->page(row, TxBenchDocument::changeLength);
        made->peerShow(row);
        made->checkEqual();
        made->restore(row);
        made->checkEqual();
        return made;
    }();
    return document;
}

template <bool Page, bool Length>
void BM_CanTransmitEdit(benchmark::State& state)
{
    TxBenchDocument* document = txBenchDocument();
    if (document == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    const auto write = Length ? TxBenchDocument::changeLength : TxBenchDocument::addSignal;
    for (auto _ : state) {
        state.PauseTiming();
        const int row = document->nextRow();
        document->select(row);
        state.ResumeTiming();
        if constexpr (Page)
            document->page(row, write);
        else
            document->peer(row, write);
        state.PauseTiming();
        document->restore(row);
        state.ResumeTiming();
    }
    state.counters["messages"] = static_cast<double>(kTxBenchMessages);
}

} // namespace

static const bool canTransmitBenchmarksRegistered = [] {
    for (auto* bench :
         {benchmark::RegisterBenchmark("CanTransmitTab/AddSignal", BM_CanTransmitEdit<true, false>),
          benchmark::RegisterBenchmark("wxDataViewListCtrl/CanTxAddSignal", BM_CanTransmitEdit<false, false>),
          benchmark::RegisterBenchmark("CanTransmitTab/SetLength", BM_CanTransmitEdit<true, true>),
          benchmark::RegisterBenchmark("wxDataViewListCtrl/CanTxSetLength", BM_CanTransmitEdit<false, true>)})
        bench->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    return true;
}();

VANTIC_BENCH_RATIO_REAL("CanTransmitTab/AddSignal", "wxDataViewListCtrl/CanTxAddSignal", "CAN transmit: add signal");
VANTIC_BENCH_RATIO_REAL("CanTransmitTab/SetLength", "wxDataViewListCtrl/CanTxSetLength", "CAN transmit: length");
