#pragma once
// The "Lap Timing / GPS" page: laps timed by beacon or by GPS, the beacon
// system the display listens to, the speed channel of the average-speed and
// predicted-lap calculations, the GPS position and course channels and the
// track width. Every edit writes the whole page as one step; the store work
// is the contained LapTimingSetup's, which tells the page of every change.

#include <setup/predefined/LapTimingSetup.h>

#include "setuptab/SetupPanel.h"

class wxCommandEvent;

namespace channels {
class ChannelPicker;
}

namespace zarn::gui::wx {
class LabelDivider;
class Panel;
class RadioButton;
class SpinBox;
} // namespace zarn::gui::wx

namespace vantic::setuptab {

class LapTimingSetupPanel : public SetupPanel {
public:
    explicit LapTimingSetupPanel(wxWindow* parent);
    ~LapTimingSetupPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;
    // The lap-timing collator is this page's.
    bool ownsItem(const zarn::RCPtr<SetupItem>& item) override;

    // Writes the controls' values into the setup as one step.
    void applyChanges();
    // Shows the stored values; writes nothing.
    void updateControls();

    LapTimingSetup& lapTiming() noexcept { return lapTiming_; }
    zarn::gui::wx::RadioButton* beaconMode() const noexcept { return beaconMode_; }
    zarn::gui::wx::RadioButton* gpsMode() const noexcept { return gpsMode_; }
    zarn::gui::wx::Panel* innerArea() const noexcept { return inner_; }
    zarn::gui::wx::LabelDivider* beaconTypeBox() const noexcept { return beaconTypeBox_; }
    zarn::gui::wx::RadioButton* standardBeacon() const noexcept { return standardBeacon_; }
    zarn::gui::wx::RadioButton* aimBeacon() const noexcept { return aimBeacon_; }
    channels::ChannelPicker* speedPicker() const noexcept { return speed_; }
    channels::ChannelPicker* longitudePicker() const noexcept { return longitude_; }
    channels::ChannelPicker* latitudePicker() const noexcept { return latitude_; }
    channels::ChannelPicker* coursePicker() const noexcept { return course_; }
    zarn::gui::wx::SpinBox* trackWidthBox() const noexcept { return trackWidth_; }

private:
    void onRadio(wxCommandEvent& event);

    LapTimingSetup lapTiming_;
    zarn::gui::wx::RadioButton* beaconMode_ = nullptr;
    zarn::gui::wx::RadioButton* gpsMode_ = nullptr;
    zarn::gui::wx::Panel* inner_ = nullptr;
    zarn::gui::wx::LabelDivider* beaconTypeBox_ = nullptr;
    zarn::gui::wx::RadioButton* standardBeacon_ = nullptr;
    zarn::gui::wx::RadioButton* aimBeacon_ = nullptr;
    channels::ChannelPicker* speed_ = nullptr;
    channels::ChannelPicker* longitude_ = nullptr;
    channels::ChannelPicker* latitude_ = nullptr;
    channels::ChannelPicker* course_ = nullptr;
    zarn::gui::wx::SpinBox* trackWidth_ = nullptr;
};

} // namespace vantic::setuptab
