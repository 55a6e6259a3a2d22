#pragma once
// The "Speed / Odometer" page: the sources of the display's own speed,
// odometer and trip channels, and the settings of each trip channel on the
// channel editor page of its kind. Inputs are reference 1 of the display's
// fixed channels, which the page finds by name and never creates.

#include <map>

#include "setuptab/SetupPanel.h"

#include <channels/model/TripChannelModel.h>

#include <setup/channels/ChannelSensorType.h>

#include "zarn/base/GuardedObject.h"

class Channel;
class SetupGroup;
class wxWindow;

namespace channels {
class ChannelEditorPage;
class ChannelPicker;
} // namespace channels

namespace zarn::gui::wx {
class Label;
class LabelDivider;
class ModelComboBox;
class PageContainerSizer;
class Panel;
class ScrolledWindow;
} // namespace zarn::gui::wx

namespace vantic::setuptab {

class OdometerSetupPanel : public SetupPanel {
public:
    explicit OdometerSetupPanel(wxWindow* parent);
    ~OdometerSetupPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;
    // The "Speed Input" and "Odometer" channels are this page's; without
    // them in the setup the page owns nothing.
    bool ownsItem(const zarn::RCPtr<SetupItem>& item) override;

    channels::ChannelPicker* speedPicker() const noexcept { return speed_; }
    channels::ChannelPicker* odometerPicker() const noexcept { return odometer_; }
    channels::ChannelPicker* fuelPicker() const noexcept { return fuel_; }
    channels::ChannelPicker* distancePicker() const noexcept { return distance_; }
    zarn::gui::wx::ModelComboBox* tripOptions() const noexcept { return tripOptions_; }
    const channels::TripChannelModel& tripModel() const noexcept { return trips_; }
    // The editor page on show below the trip options; null for none.
    channels::ChannelEditorPage* shownTripPage() const;
    // Whether the trip section is on show.
    bool tripSectionShown() const;

    // The display's fixed channels; InternalException when the setup lacks one.
    Channel& speedChannel();
    Channel& odometerChannel();

private:
    void onSpeedOrOdometerChanged();
    void onFuelChanged();
    void onDistanceChanged();
    void onTripOptionChanged();
    // Reference 1 of each of the named channels the setup has becomes the
    // pick, as one step of the label; nothing when all of them have it already.
    void setTripInputs(std::initializer_list<const char16_t*> names, const channels::ChannelPicker& picker,
                       const char* label);
    // Null when the setup lacks it.
    Channel* findFixedChannel(zarn::GuardedPtr<Channel>& cache, const char16_t* name);
    Channel& fixedChannel(zarn::GuardedPtr<Channel>& cache, const char16_t* name, const char16_t* missing);
    void unwatchOutputs();
    channels::ChannelEditorPage* pageFor(ChannelSensorType type);
    // The scrolled area takes the height of what the page shows now.
    void fitBody();
    bool hasOdometer() const;

    zarn::gui::wx::ScrolledWindow* scroller_ = nullptr;
    // The page's controls, on the scrolled window.
    zarn::gui::wx::Panel* body_ = nullptr;
    zarn::gui::wx::LabelDivider* tripDivider_ = nullptr;
    zarn::gui::wx::Label* fuelLabel_ = nullptr;
    zarn::gui::wx::Label* distanceLabel_ = nullptr;
    zarn::gui::wx::LabelDivider* tripOptionsDivider_ = nullptr;
    channels::ChannelPicker* speed_ = nullptr;
    channels::ChannelPicker* odometer_ = nullptr;
    channels::ChannelPicker* fuel_ = nullptr;
    channels::ChannelPicker* distance_ = nullptr;
    zarn::gui::wx::ModelComboBox* tripOptions_ = nullptr;
    zarn::gui::wx::PageContainerSizer* pageArea_ = nullptr;

    channels::TripChannelModel trips_;
    std::map<ChannelSensorType, channels::ChannelEditorPage*> pages_;
    zarn::GuardedPtr<Channel> speedChannel_;
    zarn::GuardedPtr<Channel> odometerChannel_;
    // The channel list of the setup: any change there marks the page dirty.
    zarn::RCPtr<SetupGroup> outputs_;
};

} // namespace vantic::setuptab
