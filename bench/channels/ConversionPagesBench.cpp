// The channel editor stepping through 200 channels of fourteen conversion
// kinds (linear, function, library, text, bitmask, differentiator, maths,
// ETA, If, case, integrator, on change, ECU text, audio control), each
// selection timed to the end of its repaint, against a plain wx panel per
// kind whose controls are set by SetValue from the same store values. Each
// kind is shown once before the timing, so its page is made outside it.
// Before the cases run, both views are checked to show the same channel
// names and the same first values. Needs a display.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "ConversionChannels.h"
#include "GuiSupport.h"
#include "ProgramApp.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelEditorPageLinear.h>
#include <channels/pages/ConversionPages.h>

#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/model/ModelSelection.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace conversionpages {

// The count must be at least the number of kinds, because the checks in shown() index the first
// fourteen channels without wrapping. 28 is two full rounds of the kinds; 200 is fourteen rounds
// and four more, so the first four kinds get one channel more than the others.
const int kChannels = vantic::bench::scaled(200, 28);

// The kinds, in the order the channels cycle through them.
constexpr std::array<uint16_t, 14> kKinds = {TID_SCALAR,        TID_FUNCTION,   TID_SENSOR_LIBRARY, TID_BIT_STRING,
                                             TID_BITMASK,       TID_DIFFERENTIATOR, TID_MATHS,      TID_ETA_SSR,
                                             TID_IF_SENSOR,     TID_CASE,       TID_INTEGRATOR,     TID_ON_CHANGE,
                                             TID_COMSTR,        TID_AUDIO_CONTROL};

// The store values a kind's page shows, read the same way by the peer.
struct Shown {
    // Seven values in a fixed order, one for each edit of a peer page, or none without a sensor.
    std::vector<double> numbers;
    // Input and output of each table row, I/O pairs first, then groups.
    std::vector<std::pair<double, double>> rows;
};

Shown shownOf(const SetupItem& channel, const zarn::RCPtr<SetupItem>& sensor)
{
    Shown shown;
    // The stored size picks the type to read: eight bytes as a double, shorter ones as unsigned
    // integers, so a single byte 0xFF gives 255. Any other size, or a failed read, gives the
    // fallback.
    const auto number = [&](const SetupItem& item, uint16_t vid, double fallback) {
        double d = 0;
        uint32_t u32 = 0;
        uint16_t u16 = 0;
        uint8_t u8 = 0;
        switch (item.valueSize(vid)) {
        case 8: return item.getValueTP<double>(vid, &d) ? d : fallback;
        case 4: return item.getValueTP<uint32_t>(vid, &u32) ? double(u32) : fallback;
        case 2: return item.getValueTP<uint16_t>(vid, &u16) ? double(u16) : fallback;
        case 1: return item.getValueTP<uint8_t>(vid, &u8) ? double(u8) : fallback;
        default: return fallback;
        }
    };
    if (!sensor)
        return shown;
    // A value the sensor lacks is added as 0 rather than skipped, so each position keeps its
    // meaning. The multiplier must stay first: firstValue() reads that edit and shown() compares
    // it with the editor's scale.
    for (uint16_t vid : {VID_MULTIPLIER, VID_OFFSET, VID_RATE, VID_LONG_BITMASK, VID_COUNT, VID_MILLISECS})
        shown.numbers.push_back(number(*sensor, vid, 0));
    // This one comes from the channel's own item, not the sensor, and fills the seventh edit.
    shown.numbers.push_back(number(channel, VID_TYPE, 0));
    // The tag decides which two values make a row: bitmask and priority for a group, the two
    // function table doubles for an I/O pair. A sensor with neither leaves the list empty.
    for (const uint16_t tid : {TID_FT_IOPAIR, TID_GROUP})
        for (int i = 0; i < sensor->itemCount(tid); ++i) {
            const zarn::RCPtr<SetupItem> row = sensor->item(tid, i);
            shown.rows.emplace_back(number(*row, tid == TID_GROUP ? VID_LONG_BITMASK : VID_FTI_DOUBLE, 0),
                                    number(*row, tid == TID_GROUP ? VID_PRIORITY : VID_FTO_DOUBLE, 0));
        }
    return shown;
}

// The peer: one plain panel per kind, shown for the kind's channels, its
// controls set from the store.
class PeerEditor final : public wxPanel {
public:
    // All pages are built up front and hidden, so show() only switches and fills them. Each
    // control has a parent window, which destroys it; the pointers kept here own nothing.
    explicit PeerEditor(wxWindow* parent) : wxPanel(parent)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        name_ = new wxStaticText(this, wxID_ANY, "-");
        sizer->Add(name_, 0, wxALL, 4);
        for (const uint16_t kind : kKinds) {
            Page page;
            page.panel = new wxPanel(this);
            auto* rows = new wxBoxSizer(wxVERTICAL);
            auto* edits = new wxBoxSizer(wxHORIZONTAL);
            // Seven edits match the seven numbers of shownOf(); a value added there needs an edit
            // here, or it is not shown.
            for (int i = 0; i < 7; ++i) {
                page.edits.push_back(new wxTextCtrl(page.panel, wxID_ANY));
                edits->Add(page.edits.back(), 1, wxALL, 2);
            }
            page.box = new wxCheckBox(page.panel, wxID_ANY, "Advanced");
            edits->Add(page.box, 0, wxALL, 2);
            rows->Add(edits, 0, wxEXPAND);
            page.list = new wxListCtrl(page.panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
            page.list->AppendColumn("Input");
            page.list->AppendColumn("Output");
            rows->Add(page.list, 1, wxEXPAND | wxALL, 2);
            page.panel->SetSizer(rows);
            // A box sizer gives hidden windows no room, so the one page on show gets all the space
            // under the name.
            page.panel->Hide();
            sizer->Add(page.panel, 1, wxEXPAND);
            pages_[kind] = page;
        }
        SetSizer(sizer);
    }

    void show(Channel& channel)
    {
        const zarn::RCPtr<SetupItem> sensor = channel.sensor();
        const uint16_t kind = sensor ? sensor->tid() : 0;
        // at() throws for a kind without a page, where operator[] would add a Page of null
        // pointers.
        Page& page = pages_.at(kind);
        // Neighbouring channels differ in kind, so stepping through them normally takes this
        // branch, and the page switch and layout count in the peer's time. Showing the same kind
        // again only refills the controls.
        if (shown_ != &page) {
            if (shown_ != nullptr)
                shown_->panel->Hide();
            page.panel->Show();
            shown_ = &page;
            Layout();
        }
        name_->SetLabel(zarn::gui::wx::toWx(channel.name()));
        const Shown values = shownOf(*channel.primaryChannel()->item(), sensor);
        // ChangeValue sends no text event, unlike SetValue. Edits beyond the numbers are emptied,
        // so nothing stays from the channel shown before.
        for (size_t i = 0; i < page.edits.size(); ++i)
            page.edits[i]->ChangeValue(i < values.numbers.size() ? wxString::FromDouble(values.numbers[i]) : wxString());
        page.box->SetValue(false);
        page.list->DeleteAllItems();
        for (const auto& [in, out] : values.rows) {
            // InsertItem returns the index the row was given, which the second column needs.
            const long row = page.list->InsertItem(page.list->GetItemCount(), wxString::FromDouble(in));
            page.list->SetItem(row, 1, wxString::FromDouble(out));
        }
    }
    wxString name() const { return name_->GetLabel(); }
    wxString firstValue() const { return shown_ ? shown_->edits.front()->GetValue() : wxString(); }

private:
    struct Page {
        wxPanel* panel = nullptr;
        std::vector<wxTextCtrl*> edits;
        wxCheckBox* box = nullptr;
        wxListCtrl* list = nullptr;
    };
    wxStaticText* name_ = nullptr;
    std::map<uint16_t, Page> pages_;
    // Points into pages_. Map entries keep their address, and none is added or removed after the
    // constructor.
    Page* shown_ = nullptr;
};

// Shared by both benchmarks and kept until the process ends. The factory is a member because its
// address is handed to install().
struct Windows {
    channels::ChannelPartsFactory factory;
    std::shared_ptr<SetupModel> setup;
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> list;
    // Entry i has kind kKinds[i % 14]; the checks in shown() rely on this order.
    std::vector<zarn::GuardedPtr<Channel>> channels;
    wxFrame* frame = nullptr;
    channels::ChannelEditor* editor = nullptr;
    PeerEditor* peer = nullptr;
};

// Refresh only marks the window as needing paint; Update paints it at once. Without Update the
// painting could fall outside the timed iteration.
void repaint(wxWindow* window)
{
    window->Refresh();
    window->Update();
}

// Channels of every kind with values to show. The setup's display has audio
// control and timer triggers per screen, so the list offers every kind; the
// one shared sensor it lacks (ETA) is added, as a display that has one holds it.
void addChannels(Windows& w)
{
    vantic::bench::addSensorInstances(*w.setup, kKinds);
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(w.setup->channelModel());
    // The inputs must exist before the loop, which looks them up by name as sources.
    for (const char16_t* input : {u"Volts", u"Speed", u"Switch"})
        unified.createChannel(1, zarn::String(input));
    const auto named = [&](const char16_t* name) {
        return zarn::GuardedPtr<Channel>(unified.findByName(zarn::String(name)));
    };
    for (int i = 0; i < kChannels; ++i) {
        // Channel 16, for example, gets 16 % 14 = 2, the sensor library kind.
        const uint16_t kind = kKinds[static_cast<size_t>(i) % kKinds.size()];
        const zarn::String name = zarn::fromUtf8("conv " + std::to_string(i));
        unified.createChannel(4, name);
        const zarn::GuardedPtr<Channel> channel(unified.findByName(name));
        vantic::bench::require(channel.get() != nullptr, "a channel was not made");
        const zarn::RCPtr<SetupItem> item = channel->primaryChannel()->item();
        channel->setSource(1, named(u"Volts"));
        channel->setSource(2, named(u"Speed"));
        // Conversion comes before filling, since the values go into the sensor it returns.
        const zarn::RCPtr<SetupItem> sensor = vantic::bench::convertChannel(*channel, kind);
        vantic::bench::fillConversionValues(item, sensor, kind, i);
        w.channels.push_back(channel);
    }
}

Windows* windows()
{
    // Built on the first call only. A failure is kept as well: later calls return the same null
    // without another try.
    static Windows* made = []() -> Windows* {
        if (!vantic::bench::startProgramApp("bench_conversion_pages"))
            return nullptr;
        auto* w = new Windows;
        // Installed before the setup is created. The reference casts to UnifiedChannelModel throw
        // std::bad_cast if the setup has another channel model.
        setupparts::SetupPartsFactory::install(&w->factory);
        channels::registerConversionPages();
        w->setup = SetupModel::createNew(17);
        if (!w->setup)
            return nullptr;
        addChannels(*w);
        auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(w->setup->channelModel());
        w->list = unified.getFilterModel(0);
        w->frame = new wxFrame(nullptr, wxID_ANY, "conversion pages", wxPoint(0, 0), wxSize(1400, 560));
        w->editor = new channels::ChannelEditor(w->frame, 0);
        w->editor->SetSize(0, 0, 680, 540);
        w->editor->setChannelModel(w->list);
        w->editor->setSetup(w->setup);
        w->peer = new PeerEditor(w->frame);
        // Same size as the editor and beside it (0 to 680 and 700 to 1380), so neither covers the
        // other and both repaint an equal area.
        w->peer->SetSize(700, 0, 680, 540);
        w->frame->Show();
        vantic::bench::settleWindows(30);
        return w;
    }();
    return made;
}

void selectInEditor(Windows& w, size_t i)
{
    // The row is looked up because the list follows the setup's channel model, not the order of
    // w.channels. This lookup is part of the editor's time; the peer gets its channel directly.
    const int row = w.list->indexOf(w.channels[i % w.channels.size()].get()).row();
    w.editor->setSelection(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
    repaint(w.editor);
}

void selectInPeer(Windows& w, size_t i)
{
    w.peer->show(*w.channels[i % w.channels.size()]);
    repaint(w.peer);
}

// Both benchmarks call this before their loops, so building and checking stay out of the timing
// whichever runs first.
Windows& shown()
{
    Windows* w = windows();
    vantic::bench::require(w != nullptr, "no display or no setup");
    static const bool checked = [w] {
        // Each kind's page made once, outside the timing; the views agree.
        for (size_t i = 0; i < kKinds.size(); ++i) {
            selectInEditor(*w, i);
            selectInPeer(*w, i);
            vantic::bench::require(w->editor->currentPage() != nullptr, "a kind has no page");
            vantic::bench::require(w->editor->nameField()->GetValue() == w->peer->name(),
                                   "the views name different channels");
            // Compares the sensor items themselves, so another sensor with equal values does not
            // pass.
            vantic::bench::require(w->editor->currentPage()->sensorItem() == w->channels[i]->sensor(),
                                   "the page shows another sensor");
        }
        // Channel 0 is the linear kind, the one whose page has a scale edit to compare.
        selectInEditor(*w, 0);
        selectInPeer(*w, 0);
        auto* linear = dynamic_cast<channels::ChannelEditorPageLinear*>(w->editor->currentPage());
        double peerScale = 0;
        // The null test must come first, as the later terms use linear. Exact comparison works
        // because 0.5 survives the trip through the peer's text unchanged.
        vantic::bench::require(linear != nullptr && w->peer->firstValue().ToDouble(&peerScale) &&
                                   linear->scaleEdit()->getValue() == peerScale && peerScale == 0.5,
                               "the views show different values");
        return true;
    }();
    (void)checked;
    return *w;
}

void EditorSelect(benchmark::State& state)
{
    Windows& w = shown();
    // Starts at channel 0 in each run and only grows; selectInEditor() wraps it round the channel
    // list.
    size_t next = 0;
    for (auto _ : state)
        selectInEditor(w, next++);
    vantic::bench::require(w.editor->currentPage() != nullptr, "the editor shows no page");
}

void PeerSelect(benchmark::State& state)
{
    Windows& w = shown();
    size_t next = 0;
    for (auto _ : state)
        selectInPeer(w, next++);
    vantic::bench::require(!w.peer->name().empty(), "the peer shows no channel");
}

} // namespace conversionpages
} // namespace

// The name is registered without its namespace, and the ratio below finds the two cases by exactly
// these strings.
#define CONVERSION_PAGES_BENCHMARK(name)                                                                         \
    BENCHMARK(conversionpages::name)->Name(#name)->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair)
CONVERSION_PAGES_BENCHMARK(EditorSelect);
CONVERSION_PAGES_BENCHMARK(PeerSelect);

VANTIC_BENCH_RATIO_REAL("EditorSelect", "PeerSelect", "editor / plain panels: select");
