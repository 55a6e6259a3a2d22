/*
 * Shows the setup's channels in a sorted grid and feeds them with values from telemetry or from a
 * direct call. The setup's channel list triggers rebuild, which filters the channels into fresh
 * rows, or only notes that a rebuild is due while the panel is not on screen. Incoming values go
 * through applyChannelValues to the rows by name. A change reported by the model makes the
 * simulator send its channel values and, with the watched filter on, may rebuild the rows.
 */
#include "simulator/view/SimChannelsPanel.h"

#include <deque>

#include <wx/sizer.h>

#include "channels/model/UnifiedChannelModel.h"
#include "devices/gui/QmrTelemetryTimerLink.h"
#include "setup/channels/MasterChannelModel.h"
#include "setup/document/SetupModel.h"
#include "simulator/host/Simulator.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/model/ModelSelection.h"

namespace simulator {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr int kSimMinColumnWidth = 48;

// Null when the setup's channel model is of another kind; rebuild then has no list to work from
// and stays pending.
MasterChannelModel* simChannelListOf(SetupModel& setup)
{
    auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel());
    return unified ? &unified->master() : nullptr;
}

} // namespace

SimChannelsPanel::SimChannelsPanel(wxWindow* parent, zarn::ISettings* settings)
    : gw::Panel(parent, wxS("SimChannelsPanel")), settings_(settings), model_(std::make_unique<SimChannelsModel>()),
      sorted_(std::make_unique<zarn::ModelProxySort>())
{
    // The grid reads the model through the sorting proxy, so its row numbers are sorted positions
    // and not indexes into the model's rows. Editors and the renderer come from the model itself.
    sorted_->setSource(model_.get());
    sorted_->setSort(0, zarn::ModelSortMode::Ascending);
    grid_ = new gw::ModelGridAuto(this);
    grid_->setMinColumnWidth(static_cast<float>(gw::scaleByDpi(grid_, kSimMinColumnWidth)));
    grid_->setAlternateRows(true);
    const wxColour alternate = gw::SmartColour(String(u"Preferences/AltRowColour")).colour();
    // A colour that is not set, or is plain black, leaves the grid's own alternate colour in
    // place.
    if (alternate.IsOk() && alternate != *wxBLACK)
        grid_->setAlternateRowColour(gw::SmartColour(alternate));
    grid_->setCellRenderer(model_->createRenderer());
    grid_->setModel(sorted_.get());
    grid_->setEditorFactory(model_.get());
    gw::GridHeader::create(*grid_);
    model_->traits().setDefaultColumnWidths(*grid_);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);

    model_->selectionChanged.connect(this, &SimChannelsPanel::onModelChanged);
}

// The grid is a child window, deleted by the base class only after this class's members are gone.
// It must therefore let go of the model and the proxy here, and the signals are cut before that so
// none arrives during the teardown.
SimChannelsPanel::~SimChannelsPanel()
{
    disconnectTelemetry();
    followChannelList(nullptr);
    model_->selectionChanged.disconnectReceiver(this);
    if (Simulator* simulator = simulator_.get())
        simulator->channelValuesChanged.disconnectReceiver(this);
    grid_->setEditorFactory(nullptr);
    grid_->setModel(nullptr);
}

// Follows one list at a time: the old one is disconnected before the new one is taken. Null just
// stops following.
void SimChannelsPanel::followChannelList(MasterChannelModel* list)
{
    if (auto* old = dynamic_cast<MasterChannelModel*>(channelList_.get()))
        old->listChanged.disconnectReceiver(this);
    channelList_ = list;
    if (list)
        list->listChanged.connect(this, [this] { rebuild(); });
}

void SimChannelsPanel::closeCellEditor()
{
    grid_->closeEditor(zarn::CloseEditorAction::Cancel);
}

// The rows are built from references to channels of the setup, so the list connection, the open
// editor and the rows all go before setup_ is replaced and the old setup can be freed.
void SimChannelsPanel::setSetup(std::shared_ptr<SetupModel> setup)
{
    followChannelList(nullptr);
    closeCellEditor();
    model_->clear();
    setup_ = std::move(setup);
    if (!setup_)
        return;
    followChannelList(simChannelListOf(*setup_));
    rebuild();
}

void SimChannelsPanel::setSimulator(Simulator* simulator)
{
    if (Simulator* old = simulator_.get())
        old->channelValuesChanged.disconnectReceiver(this);
    simulator_ = simulator;
    if (simulator)
        simulator->channelValuesChanged.connect(this, [this] { model_->notifySelectionReset(); });
}

// An unchanged setting returns early in this and the next two setters, since a rebuild would
// cancel a cell edit in progress.
void SimChannelsPanel::setShowPredefined(bool on)
{
    if (filter_.showPredefined == on)
        return;
    filter_.showPredefined = on;
    rebuild();
}

void SimChannelsPanel::setUsedOnly(bool on)
{
    if (filter_.usedOnly == on)
        return;
    filter_.usedOnly = on;
    rebuild();
}

void SimChannelsPanel::setWatchedOnly(bool on)
{
    if (filter_.watchedOnly == on)
        return;
    filter_.watchedOnly = on;
    rebuild();
}

void SimChannelsPanel::rebuild()
{
    auto* list = dynamic_cast<MasterChannelModel*>(channelList_.get());
    // Building rows nobody sees is put off; rebuildIfPending does the work later, so it has to be
    // called once the panel is visible.
    if (!IsShownOnScreen() || !list) {
        rebuildPending_ = true;
        return;
    }
    rebuildPending_ = false;
    // An open editor belongs to a row that is about to be replaced, so its edit is cancelled
    // first.
    closeCellEditor();
    std::deque<SimChannelPtr> rows;
    // One row per channel as the user sees it: the companions behind a
    // channel (units, raw text, revert, modifier steps) get none of their own.
    const auto* unified = setup_ ? dynamic_cast<const channels::UnifiedChannelModel*>(&setup_->channelModel()) : nullptr;
    for (size_t i = 0; unified && i < unified->size(); ++i) {
        const channels::UnifiedChannel* channel = unified->at(i);
        SetupChannel* own = channel ? channel->primaryChannel().get() : nullptr;
        SetupChannel* shown = channel ? channel->partChannel().get() : nullptr;
        if (own && shown && filter_.accepts(*own, *shown, settings_))
            rows.push_back(std::make_shared<SimChannel>(*own, *shown, settings_));
    }
    model_->replaceRows(std::move(rows));
}

void SimChannelsPanel::rebuildIfPending()
{
    if (rebuildPending_)
        rebuild();
}

// Any earlier link is taken down first, so values never arrive twice. The signal is connected
// before connect() so that no early record is missed.
bool SimChannelsPanel::connectTelemetry()
{
    disconnectTelemetry();
    telemetry_ = std::make_unique<QmrTelemetry>(QmrTelemetry::Identity{}, qmrTelemetryWxHooks());
    telemetry_->valuesSignal().connect(this, &SimChannelsPanel::applyChannelValues);
    return telemetry_->connect();
}

void SimChannelsPanel::disconnectTelemetry()
{
    if (!telemetry_)
        return;
    telemetry_->valuesSignal().disconnectReceiver(this);
    telemetry_->stop();
    telemetry_.reset();
}

// Only rows now in the grid take a value; channels the filter left out do not, and rows the record
// does not name keep theirs. The model is notified once after the loop, not per row. The beacon is
// passed on even when no row matched.
void SimChannelsPanel::applyChannelValues(const QmrChannelValues* record)
{
    if (!record)
        return;
    bool changed = false;
    for (const SimChannelPtr& row : model_->rows()) {
        const auto found = record->values.find(row->name());
        if (found == record->values.end())
            continue;
        row->setValue(zarn::Variant(found->second));
        changed = true;
    }
    if (changed)
        model_->notifySelectionReset();
    if (record->beacon)
        beacon.emit();
}

void SimChannelsPanel::setChannelValue(const String& name, double value)
{
    QmrChannelValues record;
    record.values[name] = value;
    applyChannelValues(&record);
}

void SimChannelsPanel::onModelChanged(const zarn::ModelSelection&, const zarn::Model*)
{
    if (Simulator* simulator = simulator_.get())
        simulator->sendChannelValuesNow();
    if (!filter_.watchedOnly)
        return;
    // One unwatched row is enough to need a rebuild, so the search stops at the first and just one
    // rebuild is queued.
    for (const SimChannelPtr& row : model_->rows())
        if (!row->isWatched()) {
            // Deferred: the grid is still inside the toggle that got us here.
            CallAfter([this] { rebuild(); });
            return;
        }
}

} // namespace simulator
