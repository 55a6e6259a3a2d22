#pragma once
// The page of a timer channel: a stopwatch, a count-down timer or a
// performance timer (one that an input starts and stops, 0 to 60 mph or a
// quarter mile, say). It edits the name, the kind, the initial value and
// adjust delta, the performance setup with its quick setups, and the trigger
// rows the display offers for the kind. Every edit is one undo step
// "Modified Timer Channel". The timer's own values live on the channel item
// and its triggers on the screen pages, which the page's sensor listener does
// not hear: the page reloads at the next update-UI event after the setup
// changed.

#include <channels/events/TriggerSelectorUI.h>
#include <channels/pages/ChannelEditorPage.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/units/UnitID.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class Setup;
class wxSizer;
class wxUpdateUIEvent;

namespace qmr {
class UnitSelector;
}

namespace zarn::gui::wx {
class Button;
class DoubleEdit;
class Label;
class LabelDivider;
class RadioButton;
class TextEdit;
class UIntEdit;
} // namespace zarn::gui::wx

namespace channels {

class ChannelPicker;

class TimerEditor : public ChannelEditorPage {
public:
    // Effects of the trigger rows, in row order: Start, Stop, Reset, Stop
    // until reset, Toggle, Increase, Decrease.
    static constexpr std::array<uint8_t, 7> kTriggerEffects{0, 1, 2, 19, 17, 3, 4};
    static constexpr size_t kResetRow = 2;
    // The value operations of "Stop when".
    static constexpr uint16_t kInputValue = 0;
    static constexpr uint16_t kIntegratedValue = 41;
    static constexpr uint16_t kSummedValue = 1;
    static constexpr uint16_t kValueOffset = 2;
    // The hidden gauge that shows a timer on the display.
    static constexpr uint16_t kWatchGaugeKind = 10;

    using EffectSet = std::set<uint16_t>;
    using ComparatorBox = zarn::gui::wx::DataBoundComboBox<uint8_t>;
    using OperationBox = zarn::gui::wx::DataBoundComboBox<uint16_t>;

    explicit TimerEditor(wxWindow* parent);
    ~TimerEditor() override;

    // Binds without converting: showing a channel never changes its kind.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // Refills every control from the channel; unbound, the page is disabled
    // with no trigger row shown.
    void update() override;
    // All controls into the document as one step; nothing unbound or while
    // loading.
    void writeChannel();

    // The quick-setup button's menu: "Distance Timer...", "Speed Range Timer...".
    void onPerfConfigureClick();
    void showSpeedTimerDialog();
    void showDistanceTimerDialog();
    // Fill the performance controls for a range or a distance and write, as
    // one step "Configure Speed Timer" or "Configure Distance Timer".
    void configureSpeedTimer(double from, double to, const zarn::units::UnitID& units);
    void configureDistanceTimer(double distance, const zarn::units::UnitID& units);
    // On the display without per-screen timer triggers, an empty Reset row
    // gets the Reset button.
    void applyResetDefault();
    // Reloads when the setup changed since the last load.
    void onUpdateUi();

    // The text beside the value operation: the input's unit, or what
    // integrating it gives ("mi/s" integrated reads "mi", kph "∫kph").
    static zarn::String valueUnitsText(uint16_t operation, const zarn::units::UnitID& inputUnits);
    void showSupportedTriggers(const EffectSet& effects);
    void resetUnsupportedTriggers(const EffectSet& effects);

    // The quick-setup dialogs, modal; tests answer them instead. Each returns
    // false for Cancel.
    struct SpeedRange {
        double from = 0.0;
        double to = 0.0;
        zarn::units::UnitID units;
    };
    struct Distance {
        double distance = 0.0;
        zarn::units::UnitID units;
    };
    using SpeedAsker = std::function<bool(wxWindow* parent, const Setup* setup, SpeedRange& answer)>;
    using DistanceAsker = std::function<bool(wxWindow* parent, Distance& answer)>;
    static void setSpeedAsker(SpeedAsker asker);
    static void setDistanceAsker(DistanceAsker asker);

    // --- parts ---
    zarn::gui::wx::TextEdit* nameEdit() const noexcept { return name_; }
    zarn::gui::wx::RadioButton* stopwatchButton() const noexcept { return stopwatch_; }
    zarn::gui::wx::RadioButton* countDownButton() const noexcept { return countDown_; }
    zarn::gui::wx::RadioButton* performanceButton() const noexcept { return performance_; }
    zarn::gui::wx::LabelDivider* initialValueDivider() const noexcept { return initialDivider_; }
    zarn::gui::wx::UIntEdit* hoursEdit() const noexcept { return hours_; }
    zarn::gui::wx::UIntEdit* minutesEdit() const noexcept { return minutes_; }
    zarn::gui::wx::UIntEdit* secondsEdit() const noexcept { return seconds_; }
    zarn::gui::wx::UIntEdit* millisecondsEdit() const noexcept { return milliseconds_; }
    zarn::gui::wx::DoubleEdit* adjustDeltaEdit() const noexcept { return adjustDelta_; }
    zarn::gui::wx::LabelDivider* performanceDivider() const noexcept { return performanceDivider_; }
    zarn::gui::wx::Button* quickSetupButton() const noexcept { return quickSetup_; }
    ChannelPicker* inputPicker() const noexcept { return input_; }
    qmr::UnitSelector* unitSelector() const noexcept { return units_; }
    ComparatorBox* startComparator() const noexcept { return startComparator_; }
    zarn::gui::wx::DoubleEdit* startLimit() const noexcept { return startLimit_; }
    ChannelPicker* andPicker() const noexcept { return andInput_; }
    OperationBox* valueOperation() const noexcept { return operation_; }
    zarn::gui::wx::Label* valueUnitsLabel() const noexcept { return valueUnits_; }
    ComparatorBox* stopComparator() const noexcept { return stopComparator_; }
    zarn::gui::wx::DoubleEdit* stopLimit() const noexcept { return stopLimit_; }
    zarn::gui::wx::LabelDivider* triggersDivider() const noexcept { return triggersDivider_; }
    TriggerSelectorUI& trigger(size_t row) noexcept { return selectors_[row]; }
    const std::vector<TriggerSelectorUI*>& triggers() const noexcept { return triggerList_; }
    uint64_t savedChangeStamp() const noexcept { return savedStamp_; }

private:
    void build();
    void connectControls();
    void onUpdateUiEvent(wxUpdateUIEvent& event);
    void loadBound(const zarn::RCPtr<SetupItem>& item, uint16_t kind, bool& showDelta);
    void showUnbound();
    void writeInScope(Channel& live);
    void writePerformance(Channel& live, const zarn::RCPtr<SetupItem>& item);
    void ensureWatchGauge(Channel& live, const zarn::RCPtr<SetupItem>& item);
    // The performance controls set for a quick setup (no write), then the write.
    void configurePerformance(const char16_t* step, uint8_t startComparator, double startLimit, uint16_t operation,
                              double stopLimit, const zarn::units::UnitID& units);
    const EffectSet& effectsOf(uint16_t kind) const;

    zarn::gui::wx::Label* nameLabel_ = nullptr;
    zarn::gui::wx::TextEdit* name_ = nullptr;
    zarn::gui::wx::LabelDivider* typeDivider_ = nullptr;
    zarn::gui::wx::RadioButton* stopwatch_ = nullptr;
    zarn::gui::wx::RadioButton* countDown_ = nullptr;
    zarn::gui::wx::RadioButton* performance_ = nullptr;
    zarn::gui::wx::LabelDivider* initialDivider_ = nullptr;
    zarn::gui::wx::Label* hoursLabel_ = nullptr;
    zarn::gui::wx::Label* minutesLabel_ = nullptr;
    zarn::gui::wx::Label* secondsLabel_ = nullptr;
    zarn::gui::wx::Label* millisecondsLabel_ = nullptr;
    zarn::gui::wx::UIntEdit* hours_ = nullptr;
    zarn::gui::wx::UIntEdit* minutes_ = nullptr;
    zarn::gui::wx::UIntEdit* seconds_ = nullptr;
    zarn::gui::wx::UIntEdit* milliseconds_ = nullptr;
    zarn::gui::wx::Label* adjustDeltaLabel_ = nullptr;
    zarn::gui::wx::DoubleEdit* adjustDelta_ = nullptr;
    wxSizer* performanceSizer_ = nullptr;
    zarn::gui::wx::LabelDivider* performanceDivider_ = nullptr;
    zarn::gui::wx::Button* quickSetup_ = nullptr;
    zarn::gui::wx::Label* inputLabel_ = nullptr;
    ChannelPicker* input_ = nullptr;
    zarn::gui::wx::Label* unitsLabel_ = nullptr;
    qmr::UnitSelector* units_ = nullptr;
    zarn::gui::wx::Label* startLabel_ = nullptr;
    ComparatorBox* startComparator_ = nullptr;
    zarn::gui::wx::DoubleEdit* startLimit_ = nullptr;
    zarn::gui::wx::Label* andLabel_ = nullptr;
    ChannelPicker* andInput_ = nullptr;
    zarn::gui::wx::Label* andNote_ = nullptr;
    zarn::gui::wx::Label* stopLabel_ = nullptr;
    OperationBox* operation_ = nullptr;
    zarn::gui::wx::Label* valueUnits_ = nullptr;
    ComparatorBox* stopComparator_ = nullptr;
    zarn::gui::wx::DoubleEdit* stopLimit_ = nullptr;
    zarn::gui::wx::LabelDivider* triggersDivider_ = nullptr;
    std::array<zarn::gui::wx::Label*, 7> triggerCaptions_{};
    std::array<TriggerSelectorUI, 7> selectors_;
    std::vector<TriggerSelectorUI*> triggerList_;
    uint64_t savedStamp_ = 0;
    // The display's trigger sets of the bound setup, by kind.
    EffectSet stopwatchEffects_;
    EffectSet countdownEffects_;
    EffectSet performanceEffects_;
};

} // namespace channels
