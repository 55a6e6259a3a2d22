#pragma once
// The pages of the counting channels: the fuel trip meter, the distance
// trip, the distance countdown and the calibration factor. A page converts
// the channel it is bound to into its kind, shows its settings (the default
// where the store lacks one), writes every
// edit as one step "Configure ... channel: <name>" in which only the
// settings that differ reach the store, and lists the events that reset,
// increase or decrease the channel. An optional setting is in the store
// only while its box is ticked. Unbound, a page shows its empty state and
// leaves the last channel's events alone.

#include <channels/events/TriggerSelectorUI.h>
#include <channels/pages/ChannelEditorPage.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zarn::gui::wx {
class CheckBox;
class DoubleEdit;
class Hyperlink;
class Label;
class LabelDivider;
class RadioButton;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageCounter : public ChannelEditorPage {
public:
    // The VID_EVENT_TYPE of the events that target the channel.
    static constexpr uint8_t kResetEvent = 2;
    static constexpr uint8_t kIncreaseEvent = 3;
    static constexpr uint8_t kDecreaseEvent = 4;

    enum class SettingKind {
        Number,         // a label and its edit
        Flag,           // a check box
        OptionalNumber, // a check box whose edit's value is stored only while it is ticked
        FuelChoice,     // "Fuel Level" (true) or "Fuel Used" (false)
    };
    struct Setting {
        SettingKind kind;
        uint16_t vid;
        // A flag's default is 0 or 1.
        double defaultValue;
        const char16_t* label;
        // Help suffixes: the label's (or the first radio button's) and the control's.
        const char* labelHelp;
        const char* controlHelp;
        // The flag that enables this setting's controls; 0 for none.
        uint16_t enabledBy = 0;
    };
    struct TriggerRow {
        uint8_t event;
        const char16_t* label;
        const char* help;
    };
    struct Design {
        const char* className;
        uint16_t tid;
        const char16_t* title;
        // Translated, "%0" the channel's name.
        const char16_t* stepLabel;
        // In control order.
        std::vector<Setting> settings;
        // Indexes into settings in the order they are read and written.
        std::vector<int> order;
        std::vector<TriggerRow> triggers;
        // The kind's sensor is one item the display's channels of the kind
        // share: per-channel settings live on the channel's own item.
        bool settingsOnChannel = false;
    };

    ChannelEditorPageCounter(wxWindow* parent, Design design);
    ~ChannelEditorPageCounter() override;

    // A live channel gets a sensor of the page's kind first.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    void update() override;
    // Writes every setting from its control as one step; nothing while filling or unbound.
    void applyChanges();
    void updateEnableState();

    const Design& design() const noexcept { return design_; }
    // The controls of the setting of the VID; null when the page has none.
    zarn::gui::wx::DoubleEdit* numberEdit(uint16_t vid) const;
    zarn::gui::wx::CheckBox* checkBox(uint16_t vid) const;
    zarn::gui::wx::Label* label(uint16_t vid) const;
    zarn::gui::wx::RadioButton* fuelLevel() const noexcept { return fuelLevel_; }
    zarn::gui::wx::RadioButton* fuelUsed() const noexcept { return fuelUsed_; }
    zarn::gui::wx::LabelDivider* triggersHeading() const noexcept { return triggersHeading_; }
    zarn::gui::wx::Hyperlink* eventsLink() const noexcept { return link_; }
    TriggerSelectorUI& triggerSelector(size_t row) const { return *selectors_.at(row); }
    size_t triggerCount() const noexcept { return selectors_.size(); }

private:
    struct Controls {
        zarn::gui::wx::Label* label = nullptr;
        zarn::gui::wx::CheckBox* box = nullptr;
        zarn::gui::wx::DoubleEdit* edit = nullptr;
    };
    const Controls* controlsOf(uint16_t vid) const;
    void bindHelp(const char* suffix, wxWindow* window) const;
    // The item that holds the page's settings; null unbound.
    zarn::RCPtr<SetupItem> settingsItem() const;

    Design design_;
    std::vector<Controls> controls_;
    zarn::gui::wx::RadioButton* fuelLevel_ = nullptr;
    zarn::gui::wx::RadioButton* fuelUsed_ = nullptr;
    zarn::gui::wx::Hyperlink* link_ = nullptr;
    zarn::gui::wx::LabelDivider* triggersHeading_ = nullptr;
    std::vector<std::unique_ptr<TriggerSelectorUI>> selectors_;
};

// TID_USER_MODIFIER: initial value, resolution, limits with wrap-around, and
// whether the initial value is taken at every start.
class ChannelEditorPageCalibrationFactor final : public ChannelEditorPageCounter {
public:
    explicit ChannelEditorPageCalibrationFactor(wxWindow* parent);
};

// TID_DIST_COUNTDOWN: initial value, resolution and an optional reset value.
class ChannelEditorPageDistanceCountdown final : public ChannelEditorPageCounter {
public:
    explicit ChannelEditorPageDistanceCountdown(wxWindow* parent);
};

// TID_VX99_DISTANCE: resolution and an optional reset value.
class ChannelEditorPageDistanceTrip final : public ChannelEditorPageCounter {
public:
    explicit ChannelEditorPageDistanceTrip(wxWindow* parent);
};

// TID_FUEL: counting the fuel level down or the fuel used up, and an optional reset value.
class ChannelEditorPageFuel final : public ChannelEditorPageCounter {
public:
    explicit ChannelEditorPageFuel(wxWindow* parent);
};

} // namespace channels
