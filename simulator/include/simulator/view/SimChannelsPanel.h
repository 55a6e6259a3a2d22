#pragma once
// The simulator tab's channel list: the open setup's channels the simulator
// can set, filtered (predefined, used by a gauge, watched), each with its
// simulation value to edit. An edit reaches the running simulator at once.
// Values may also come from the analysis program's telemetry link and from
// automation (setChannelValue).

#include <memory>

#include "devices/telemetry/QmrTelemetry.h"
#include "simulator/device/SimChannel.h"
#include "simulator/view/SimChannelsModel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelProxySort.h"

class MasterChannelModel;
class SetupModel;

namespace zarn {
class ISettings;
class ModelSelection;
} // namespace zarn

namespace zarn::gui::wx {
class ModelGridAuto;
}

namespace simulator {

class Simulator;

class SimChannelsPanel : public zarn::gui::wx::Panel {
public:
    // Watching reads and writes the settings given (the user's when null).
    explicit SimChannelsPanel(wxWindow* parent, zarn::ISettings* settings = nullptr);
    ~SimChannelsPanel() override;

    void setSetup(std::shared_ptr<SetupModel> setup);
    void setSimulator(Simulator* simulator);
    Simulator* simulator() const noexcept { return simulator_.get(); }

    void setShowPredefined(bool on);
    void setUsedOnly(bool on);
    void setWatchedOnly(bool on);
    const SimChannelFilter& filter() const noexcept { return filter_; }

    // Makes the list again; only marks it pending while hidden or without channels.
    void rebuild();
    void rebuildIfPending();
    bool rebuildPending() const noexcept { return rebuildPending_; }

    bool connectTelemetry();
    void disconnectTelemetry();
    QmrTelemetry* telemetry() const noexcept { return telemetry_.get(); }
    void applyChannelValues(const QmrChannelValues* record);
    // One channel by name, as a telemetry record without the beacon.
    void setChannelValue(const zarn::String& name, double value);

    SimChannelsModel& model() noexcept { return *model_; }
    zarn::ModelProxySort& sorted() noexcept { return *sorted_; }
    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }

    // A telemetry record asked for the beacon.
    zarn::Signal<> beacon;

private:
    void onModelChanged(const zarn::ModelSelection& selection, const zarn::Model* model);
    void followChannelList(MasterChannelModel* list);
    void closeCellEditor();

    zarn::ISettings* settings_;
    zarn::GuardedPtr<Simulator> simulator_;
    std::shared_ptr<SetupModel> setup_;
    std::unique_ptr<SimChannelsModel> model_;
    std::unique_ptr<zarn::ModelProxySort> sorted_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    std::unique_ptr<QmrTelemetry> telemetry_;
    zarn::GuardedPtr<zarn::Model> channelList_;
    bool rebuildPending_ = false;
    SimChannelFilter filter_;
};

} // namespace simulator
