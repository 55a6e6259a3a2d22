#pragma once
// One output row of the PDU page: whether the output is enabled, the channel
// that switches it, its current limit and whether it retries after an
// overcurrent. The row is no window: its controls are children of the page,
// which lays them out in its grid and owns the row.

#include <array>
#include <cstdint>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

class SetupModel;
class wxWindow;

namespace can {
class PduConfig;
}

namespace channels {
class ChannelPicker;
}

namespace zarn::gui::wx {
class CheckBox;
class ComboBox;
class Label;
class SpinBoxDouble;
} // namespace zarn::gui::wx

namespace vantic::pdu {

class PduTabChannel : public zarn::GuardedObject {
public:
    // The limit the unit can be set to, in amps.
    static constexpr double kMaxCurrentLimit = 102.3;
    static constexpr double kCurrentLimitStep = 0.1;
    // The retry count written when "Overcurrent Retry?" is ticked.
    static constexpr uint16_t kRetryCount = 3;

    PduTabChannel(wxWindow* parent, uint8_t output);
    ~PduTabChannel() override;
    PduTabChannel(const PduTabChannel&) = delete;
    PduTabChannel& operator=(const PduTabChannel&) = delete;

    uint8_t outputIndex() const noexcept { return output_; }

    // Shows what the setup holds for the row's output of the PDU.
    void refresh(const can::PduConfig& config);
    // Writes the changed control's value to the output, one step. A control
    // input the channel layer refuses puts the picker back and tells the
    // user why; a control not of this row is an internal fault.
    void apply(const can::PduConfig& config, wxWindow* changed);
    // All six controls, only when the label's state differs.
    void setRowEnabled(bool enabled);
    // The channels the picker offers: the setup's numeric and alarm channels.
    void setChannelModel(SetupModel* setup);

    // In grid order: label, mode, input, limit, units, retry.
    std::array<wxWindow*, 6> controls() const;
    zarn::gui::wx::Label* label() const noexcept { return label_; }
    zarn::gui::wx::ComboBox* mode() const noexcept { return mode_; }
    channels::ChannelPicker* input() const noexcept { return input_; }
    zarn::gui::wx::SpinBoxDouble* currentLimit() const noexcept { return limit_; }
    zarn::gui::wx::Label* currentUnits() const noexcept { return units_; }
    zarn::gui::wx::CheckBox* retry() const noexcept { return retry_; }

    // A control of the row was changed: the row and that control.
    zarn::Signal<PduTabChannel*, wxWindow*> changed;

private:
    void emitChanged(wxWindow* control);

    uint8_t output_;
    zarn::gui::wx::Label* label_ = nullptr;
    zarn::gui::wx::ComboBox* mode_ = nullptr;
    channels::ChannelPicker* input_ = nullptr;
    zarn::gui::wx::SpinBoxDouble* limit_ = nullptr;
    zarn::gui::wx::Label* units_ = nullptr;
    zarn::gui::wx::CheckBox* retry_ = nullptr;
};

} // namespace vantic::pdu
