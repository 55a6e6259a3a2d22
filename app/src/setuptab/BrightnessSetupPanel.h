#pragma once
// The two "Brightness" pages; a display has one of them. BrightnessSetupPanel
// sets fixed percentages for the screen and the shift and warning lights, in
// normal and in night mode; BrightnessInputSetupPanel picks the channel whose
// value sets the screen backlight. Both keep their values on the event
// manager output and watch the setup's outputs, so that an undo anywhere
// shows here.

#include "setuptab/SetupInputs.h"
#include "setuptab/SetupPanel.h"

#include <opalite5/Identifiers.h>

#include <array>
#include <cstdint>

class Channel;

namespace zarn {
template <typename T>
class GuardedPtr;
}

namespace zarn::gui::wx {
class Label;
class SpinBox;
} // namespace zarn::gui::wx

namespace channels {
class ChannelPicker;
}

namespace vantic::setuptab {

// One fixed level: where it is stored and what a setup without it shows.
struct BrightnessLevel {
    uint16_t vid;
    uint8_t defaultPercent;
};

// Screen normal, screen night, lights normal, lights night.
inline constexpr std::array<BrightnessLevel, 4> kBrightnessLevels{{
    {VID_SCREEN_BRIGHT_DAY, 100},
    {VID_SCREEN_BRIGHT_NIGHT, 40},
    {VID_SHIFTLIGHT_BRIGHT_DAY, 100},
    {VID_SHIFTLIGHT_BRIGHT_NIGHT, 40},
}};

class BrightnessSetupPanel : public SetupPanel {
public:
    explicit BrightnessSetupPanel(wxWindow* parent);

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;

    // In the order of kBrightnessLevels.
    zarn::gui::wx::SpinBox* spinBox(std::size_t level) const { return spins_.at(level); }
    // What the page last read or wrote for the level.
    uint8_t lastPercent(std::size_t level) const { return last_.at(level); }
    zarn::gui::wx::Label* infoLabel() const noexcept { return info_; }

private:
    void onSpinChanged();

    zarn::gui::wx::Label* info_ = nullptr;
    std::array<zarn::gui::wx::SpinBox*, kBrightnessLevels.size()> spins_{};
    std::array<uint8_t, kBrightnessLevels.size()> last_{};
    OutputGroupWatch outputs_{*this};
};

class BrightnessInputSetupPanel : public SetupPanel {
public:
    explicit BrightnessInputSetupPanel(wxWindow* parent);

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;

    channels::ChannelPicker* channelPicker() const noexcept { return picker_; }

private:
    void onChannelChanged(const zarn::GuardedPtr<Channel>& channel);

    channels::ChannelPicker* picker_ = nullptr;
    OutputGroupWatch outputs_{*this};
};

} // namespace vantic::setuptab
