// The channel editor's selection switch over 500 channels of every conversion
// type it has a page for (21: linear, function, library, text, filter,
// bitmask, differentiator, maths, ETA, If, case, integrator, on change, ECU
// text, audio control, toggle, freeze and the four counters), all in one
// setup, the channels in turn so that every switch changes the page. Each
// switch is timed to the end of its repaint (Refresh, then Update, which
// paints at once; every switch must have painted); both sides are timed in
// real time and report the median and 95th percentile of one switch as
// counters (the goal: under 50 ms). Each repetition steps through all the
// channels once. Needs a display.
//   ChannelEditor/Select  ChannelEditor::setSelection with the channel's row
//                         of the list's model: name, primary input, units,
//                         filter row, type selector, the type's page bound
//   PlainPanel/Select     a plain wx panel of the same kinds of controls
//                         (name box, a text and button picker, three
//                         choices, a radio column of the types, a page of
//                         labelled text boxes) filled from the channel's
//                         store item with the store's own calls, laid out
// Before the cases run, every channel is shown on both sides: each page is
// made then, outside the timing, and both must show the same name, primary
// input and conversion type, the type the channel was made with (so that no
// switch converts a channel).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "ConversionChannels.h"
#include "GuiSupport.h"
#include "ProgramApp.h"
#include "StepTimes.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelSensorTypeSelector.h>
#include <channels/pages/ConversionPages.h>
#include <channels/pickers/ChannelPicker.h>

#include <opalite5/IdentifierNames.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>
#include <setup/channels/Channel.h>
#include <setup/channels/ChannelSensorType.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/SensorKinds.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/model/ModelSelection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace channeleditorbench {

using Type = ChannelSensorType;

struct Conversion {
    Type type;
    uint16_t tid;
};

// Every type the editor has a page for, in the order the channels take them.
constexpr std::array<Conversion, 21> kConversions{{
    {Type::Linear, TID_SCALAR},
    {Type::Function, TID_FUNCTION},
    {Type::SensorLibrary, TID_SENSOR_LIBRARY},
    {Type::Text, TID_BIT_STRING},
    {Type::Filter, TID_MAX},
    {Type::Bitmask, TID_BITMASK},
    {Type::Differentiator, TID_DIFFERENTIATOR},
    {Type::Maths, TID_MATHS},
    {Type::CalibrationFactor, TID_USER_MODIFIER},
    {Type::Eta, TID_ETA_SSR},
    {Type::DistanceCountdown, TID_DIST_COUNTDOWN},
    {Type::DistanceTrip, TID_VX99_DISTANCE},
    {Type::Fuel, TID_FUEL},
    {Type::If, TID_IF_SENSOR},
    {Type::Case, TID_CASE},
    {Type::Integrator, TID_INTEGRATOR},
    {Type::OnChange, TID_ON_CHANGE},
    {Type::Toggle, TID_TOGGLE_SSR},
    {Type::EcuText, TID_COMSTR},
    {Type::Freeze, TID_FREEZE},
    {Type::AudioControl, TID_AUDIO_CONTROL},
}};

// Two of each type in the smoke run.
const int kChannels = vantic::bench::scaled(500, 2 * static_cast<int>(kConversions.size()));
constexpr int kInputs = 12;
// The peer's page: as many boxes as the largest page shows values.
constexpr int kFields = 10;

const Conversion& conversionOf(size_t i)
{
    return kConversions[i % kConversions.size()];
}

std::string channelName(size_t i)
{
    return "Conv " + std::to_string(i);
}

// --- read straight from the store ---

std::string storeText(OP5_ITEM item, uint16_t vid)
{
    if (!item)
        return {};
    char buffer[256];
    const uint32_t needed = OP5_getUtf8(item, vid, buffer, sizeof buffer);
    if (needed == 0)
        return {};
    if (needed <= sizeof buffer)
        return std::string(buffer, needed - 1);
    std::string text(needed, '\0');
    OP5_getUtf8(item, vid, text.data(), needed);
    text.resize(needed - 1);
    return text;
}

bool storeFlag(OP5_ITEM item, uint16_t vid)
{
    uint8_t flag = 0;
    return OP5_getValue(item, vid, &flag, sizeof flag) == sizeof flag && flag != 0;
}

// A fixed-size value as the page's text box shows it; a text as it is.
wxString storeValueText(OP5_ITEM item, const OP5_VALUE_INFO& value)
{
    if (OP5_isVariableSize(value.vid))
        return wxString::FromUTF8(storeText(item, value.vid));
    uint8_t bytes[8] = {};
    const uint32_t size = OP5_getValue(item, value.vid, bytes, sizeof bytes);
    const auto as = [&bytes]<class T>(T) {
        T v{};
        std::memcpy(&v, bytes, sizeof v);
        return v;
    };
    switch (size) {
    case 8: return wxString::FromCDouble(as(double{}));
    case 4: return wxString::Format("%u", as(uint32_t{}));
    case 2: return wxString::Format("%u", unsigned{as(uint16_t{})});
    case 1: return wxString::Format("%u", unsigned{as(uint8_t{})});
    default: return wxString();
    }
}

// The conversion type as the store holds it: a library sensor, else the
// type of the referenced sensor's item type.
Type storeType(OP5_ITEM channel)
{
    if (storeFlag(channel, VID_FROM_LIBRARY))
        return Type::SensorLibrary;
    const OP5_ITEM sensor = OP5_getReference(channel, ChannelRid::Sensor);
    return sensor ? channelSensorTypeOfTid(OP5_getTid(sensor, nullptr)) : Type::None;
}

// --- the peer ---

class PlainChannelPanel final : public wxPanel {
public:
    explicit PlainChannelPanel(wxWindow* parent) : wxPanel(parent)
    {
        auto* rows = new wxFlexGridSizer(2, 4, 8);
        rows->AddGrowableCol(1);
        const auto row = [&](const char* label, wxWindow* control) {
            rows->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
            rows->Add(control, 1, wxEXPAND);
        };
        name_ = new wxTextCtrl(this, wxID_ANY);
        row("Name", name_);
        auto* picker = new wxBoxSizer(wxHORIZONTAL);
        input_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        picker->Add(input_, 1, wxEXPAND);
        picker->Add(new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxLEFT, 2);
        rows->Add(new wxStaticText(this, wxID_ANY, "Primary input"), 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(picker, 1, wxEXPAND);
        const wxString modes[] = {"None", "Override", "Match Preferences", "Match Output"};
        mode_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, modes);
        row("Units mode", mode_);
        outputUnits_ = new wxChoice(this, wxID_ANY);
        row("Output units", outputUnits_);
        inputUnits_ = new wxChoice(this, wxID_ANY);
        row("Input units", inputUnits_);

        auto* types = new wxBoxSizer(wxVERTICAL);
        for (uint32_t t = 1; t <= static_cast<uint32_t>(Type::AudioControl); ++t) {
            auto* radio = new wxRadioButton(this, wxID_ANY, zarn::gui::wx::toWx(channelSensorTypeName(t)),
                                            wxDefaultPosition, wxDefaultSize, t == 1 ? wxRB_GROUP : 0);
            radios_.emplace_back(static_cast<Type>(t), radio);
            types->Add(radio, 0, wxBOTTOM, 2);
        }
        auto* page = new wxFlexGridSizer(2, 4, 8);
        page->AddGrowableCol(1);
        for (int i = 0; i < kFields; ++i) {
            labels_.push_back(new wxStaticText(this, wxID_ANY, wxString()));
            fields_.push_back(new wxTextCtrl(this, wxID_ANY));
            page->Add(labels_.back(), 0, wxALIGN_CENTER_VERTICAL);
            page->Add(fields_.back(), 1, wxEXPAND);
        }
        auto* conversion = new wxBoxSizer(wxHORIZONTAL);
        conversion->Add(types, 0, wxALL, 4);
        conversion->Add(page, 1, wxEXPAND | wxALL, 4);

        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(rows, 0, wxEXPAND | wxALL, 4);
        sizer->Add(conversion, 1, wxEXPAND);
        SetSizer(sizer);
    }

    // Fills every control from the channel's store item and lays them out.
    void show(OP5_ITEM channel)
    {
        name_->ChangeValue(wxString::FromUTF8(storeText(channel, VID_NAME)));
        input_->ChangeValue(wxString::FromUTF8(storeText(OP5_getReference(channel, ChannelRid::Source), VID_NAME)));
        const OP5_ITEM sensor = OP5_getReference(channel, ChannelRid::Sensor);
        const int mode = storeFlag(channel, VID_IS_UNITS_OVERRIDE)  ? 1
                         : storeFlag(channel, VID_UNITS_PASSTHROUGH) ? 3
                                                                     : 2;
        mode_->SetSelection(mode);
        choose(outputUnits_, storeText(channel, VID_UNITS));
        const bool instance = sensor && isInstanceSensorKind(OP5_getTid(sensor, nullptr));
        choose(inputUnits_, storeText(instance ? channel : sensor, VID_INPUT_UNITS));
        const Type type = storeType(channel);
        for (const auto& [each, radio] : radios_)
            if (each == type && !radio->GetValue())
                radio->SetValue(true);
        uint32_t count = 0;
        const OP5_VALUE_INFO* values = sensor ? OP5_viewValues(sensor, &count) : nullptr;
        // The view lasts until the next one: the values are read first.
        std::vector<OP5_VALUE_INFO> shown(values, values + std::min<uint32_t>(count, kFields));
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (i < shown.size()) {
                const char* label = vidName(shown[i].vid);
                labels_[i]->SetLabel(label ? wxString::FromUTF8(label) : wxString::Format("%u", shown[i].vid));
                fields_[i]->ChangeValue(storeValueText(sensor, shown[i]));
            } else {
                labels_[i]->SetLabel(wxString());
                fields_[i]->ChangeValue(wxString());
            }
        }
        Layout();
    }

    wxString name() const { return name_->GetValue(); }
    wxString input() const { return input_->GetValue(); }
    Type type() const
    {
        for (const auto& [each, radio] : radios_)
            if (radio->GetValue())
                return each;
        return Type::None;
    }

private:
    static void choose(wxChoice* choice, const std::string& text)
    {
        const wxString item = wxString::FromUTF8(text);
        int at = choice->FindString(item, true);
        if (at == wxNOT_FOUND)
            at = choice->Append(item);
        choice->SetSelection(at);
    }

    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* input_ = nullptr;
    wxChoice* mode_ = nullptr;
    wxChoice* outputUnits_ = nullptr;
    wxChoice* inputUnits_ = nullptr;
    std::vector<std::pair<Type, wxRadioButton*>> radios_;
    std::vector<wxStaticText*> labels_;
    std::vector<wxTextCtrl*> fields_;
};

// --- the setup ---

struct Windows {
    channels::ChannelPartsFactory factory;
    std::shared_ptr<SetupModel> setup;
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> list;
    std::vector<zarn::GuardedPtr<Channel>> channels;
    // Each channel's row of the list and its store item.
    std::vector<zarn::ModelSelection> rows;
    std::vector<OP5_ITEM> items;
    wxFrame* frame = nullptr;
    channels::ChannelEditor* editor = nullptr;
    PlainChannelPanel* peer = nullptr;
    int editorPaints = 0;
    int peerPaints = 0;
};

// The setup of every channel, each channel's row of the list and its store item.
void makeSetup(Windows& w)
{
    w.setup = SetupModel::createNew(17);
    vantic::bench::require(w.setup != nullptr, "no setup could be made");
    std::vector<uint16_t> kinds;
    for (const Conversion& conversion : kConversions)
        kinds.push_back(conversion.tid);
    vantic::bench::addSensorInstances(*w.setup, kinds);
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(w.setup->channelModel());
    std::vector<zarn::GuardedPtr<Channel>> inputs;
    for (int n = 0; n < kInputs; ++n) {
        const zarn::String name = zarn::fromUtf8("Input " + std::to_string(n));
        unified.createChannel(1, name);
        inputs.emplace_back(unified.findByName(name));
        vantic::bench::require(inputs.back().get() != nullptr, "an input was not made");
    }
    for (int i = 0; i < kChannels; ++i) {
        const Conversion& conversion = conversionOf(static_cast<size_t>(i));
        const zarn::String name = zarn::fromUtf8(channelName(static_cast<size_t>(i)));
        // A filter is made as the Add Channel command makes one.
        unified.createChannel(conversion.type == Type::Filter ? 12 : 4, name);
        const zarn::GuardedPtr<Channel> channel(unified.findByName(name));
        vantic::bench::require(channel.get() != nullptr, "a channel was not made");
        channel->setSource(1, inputs[static_cast<size_t>(i % kInputs)]);
        channel->setSource(2, inputs[static_cast<size_t>((i + 5) % kInputs)]);
        const zarn::RCPtr<SetupItem> sensor = vantic::bench::convertChannel(*channel, conversion.tid);
        vantic::bench::fillConversionValues(channel->primaryChannel()->item(), sensor, conversion.tid, i);
        w.channels.push_back(channel);
    }
    w.list = unified.getFilterModel(0);
    for (const zarn::GuardedPtr<Channel>& channel : w.channels) {
        const zarn::ModelIndex row = w.list->indexOf(channel);
        vantic::bench::require(row.isValid(), zarn::toUtf8(channel->name()) + " is not in the list");
        w.rows.emplace_back(zarn::ModelIndex(row.row(), 0));
        w.items.push_back(channel->primaryChannel()->item()->storeItem());
        vantic::bench::require(w.items.back() != nullptr, zarn::toUtf8(channel->name()) + " has no store item");
    }
}

Windows* windows()
{
    static Windows* made = []() -> Windows* {
        if (!vantic::bench::startProgramApp("bench_channel_editor"))
            return nullptr;
        auto* w = new Windows;
        setupparts::SetupPartsFactory::install(&w->factory);
        channels::registerConversionPages();
        makeSetup(*w);
        w->frame = new wxFrame(nullptr, wxID_ANY, "channel editor", wxPoint(0, 0), wxSize(1500, 780));
        w->editor = new channels::ChannelEditor(w->frame, 0);
        w->editor->SetSize(0, 0, 740, 760);
        w->editor->setChannelModel(w->list);
        w->editor->setSetup(w->setup);
        w->peer = new PlainChannelPanel(w->frame);
        w->peer->SetSize(750, 0, 740, 760);
        w->editor->Bind(wxEVT_PAINT, [w](wxPaintEvent& event) {
            ++w->editorPaints;
            event.Skip();
        });
        w->peer->Bind(wxEVT_PAINT, [w](wxPaintEvent& event) {
            ++w->peerPaints;
            event.Skip();
        });
        w->frame->Show();
        vantic::bench::settleWindows(30);
        return w;
    }();
    return made;
}

// The step, then the window's repaint, which has to have happened.
template <class Step>
void thenPainted(wxWindow* window, const int& paints, Step&& step)
{
    const int before = paints;
    step();
    window->Refresh();
    window->Update();
    vantic::bench::require(paints > before, "a switch did not repaint its panel");
}

void editorSelect(Windows& w, size_t i)
{
    thenPainted(w.editor, w.editorPaints, [&] { w.editor->setSelection(w.rows[i]); });
}

void peerSelect(Windows& w, size_t i)
{
    thenPainted(w.peer, w.peerPaints, [&] { w.peer->show(w.items[i]); });
}

Windows& shown()
{
    Windows* w = windows();
    vantic::bench::require(w != nullptr, "no display");
    static const bool checked = [w] {
        for (size_t i = 0; i < w->channels.size(); ++i) {
            const std::string name = channelName(i);
            const Type made = conversionOf(i).type;
            editorSelect(*w, i);
            peerSelect(*w, i);
            vantic::bench::require(w->editor->channel().get() == w->channels[i].get(), "the editor edits another channel");
            vantic::bench::require(w->editor->currentPage() != nullptr, name + " has no page");
            vantic::bench::require(w->editor->nameField()->GetValue() == wxString::FromUTF8(name) &&
                                       w->peer->name() == wxString::FromUTF8(name),
                                   "the views do not both name " + name);
            const zarn::GuardedPtr<Channel> input = w->editor->primaryInput()->getChannel();
            vantic::bench::require(input && zarn::gui::wx::toWx(input->name()) == w->peer->input(),
                                   "the views show different inputs for " + name);
            vantic::bench::require(w->editor->typeSelector()->selectedType() == made && w->peer->type() == made,
                                   "the views show another conversion type for " + name + " than " +
                                       zarn::toUtf8(channelSensorTypeName(made)));
            vantic::bench::require(storeType(w->items[i]) == made, "showing " + name + " converted it");
        }
        return true;
    }();
    (void)checked;
    return *w;
}

// One repetition is one walk through every channel, each switch timed.
template <class Select>
void walk(benchmark::State& state, Select&& select)
{
    Windows& w = shown();
    vantic::bench::StepTimes steps(w.channels.size());
    size_t next = 0;
    for (auto _ : state) {
        steps.time([&] { select(w, next); });
        next = (next + 1) % w.channels.size();
    }
    steps.report(state);
}

void EditorSelect(benchmark::State& state)
{
    walk(state, editorSelect);
}

void PeerSelect(benchmark::State& state)
{
    walk(state, peerSelect);
}

} // namespace channeleditorbench
} // namespace

BENCHMARK(channeleditorbench::EditorSelect)
    ->Name("ChannelEditor/Select")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(channeleditorbench::kChannels)
    ->Apply(vantic::bench::fair);
BENCHMARK(channeleditorbench::PeerSelect)
    ->Name("PlainPanel/Select")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(channeleditorbench::kChannels)
    ->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO_REAL("ChannelEditor/Select", "PlainPanel/Select", "channel editor / plain panel: one switch");
