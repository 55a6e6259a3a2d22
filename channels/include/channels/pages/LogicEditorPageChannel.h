#pragma once
// The logic editor's page of one logic channel: its conditions in a grid
// with Add and Remove, the delay before it triggers and the time after which
// it may trigger again, latching with an optional reset channel, and the two
// alarm LEDs it may light. Every refresh re-reads the document; a shared
// sensor is made the channel's own first, as a repair step.

#include <channels/model/LogicChannelInfo.h>
#include <channels/model/LogicConditionList.h>
#include <channels/model/LogicConditionModel.h>
#include <channels/pages/LogicEditorPage.h>

#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/settings/SettingsProperty.h"

class SetupChannel;

namespace zarn::gui::wx {
class CheckBox;
class DoubleEdit;
class Label;
class LabelDivider;
} // namespace zarn::gui::wx

namespace channels {

class ChannelPicker;
class LEDSetup;

class LogicEditorPageChannel : public LogicEditorPage {
public:
    using LedId = setupparts::LEDSetup::OvkLedId;

    explicit LogicEditorPageChannel(wxWindow* parent);
    // Stores the grid's state under its key.
    ~LogicEditorPageChannel() override;

    // The refresh: the grid, the times, latching and the LED boxes from the
    // document. A shared sensor is first made the channel's own, inside the
    // step "Validate alarm setup (%0)", and the page binds its channel again.
    void update() override;

    // The setup's LED setup, or none; the LED boxes act on it and follow its
    // changes. Once it is gone (its setup closed) the page has none.
    void setLedSetup(LEDSetup* leds);
    LEDSetup* ledSetup() const;
    // False without an LED setup or a live channel.
    bool isLedTrigger(LedId led) const;
    // One step "Edit LED Triggers", then the boxes show what is stored;
    // nothing without an LED setup or a live channel.
    void setLedTrigger(LedId led, bool on);
    void updateLedBoxes();

    // The buttons' work: a new last condition, selected; the selected rows
    // removed, the last remaining row selected.
    void onAddCondition();
    void onRemoveConditions();
    // Remove follows whether a row is selected.
    void onSelectionChanged();

    zarn::gui::wx::GenericModelEditor& conditionEditor() noexcept { return editor_; }
    LogicConditionModel& conditionModel() noexcept { return model_; }
    const LogicChannelInfo& info() const noexcept { return info_; }
    const zarn::GuardedPtr<SetupChannel>& setupChannel() const noexcept { return setupChannel_; }
    zarn::gui::wx::DoubleEdit* preDelayEdit() const noexcept { return preDelay_; }
    zarn::gui::wx::DoubleEdit* retriggerEdit() const noexcept { return retrigger_; }
    zarn::gui::wx::CheckBox* latchBox() const noexcept { return latch_; }
    ChannelPicker* resetPicker() const noexcept { return resetPicker_; }
    zarn::gui::wx::CheckBox* leftLedBox() const noexcept { return leftLed_; }
    zarn::gui::wx::CheckBox* rightLedBox() const noexcept { return rightLed_; }

private:
    // False when the page bound its channel again instead.
    bool refresh();
    LogicConditionList conditions() const;
    // The record's times, latch and reset channel, announcing nothing.
    void showValues();
    template <class Write>
    void writeThenShow(Write&& write);
    void selectLastRow();

    LogicConditionModel model_;
    zarn::GuardedPtr<SetupChannel> setupChannel_;
    LogicChannelInfo info_;
    zarn::gui::wx::GenericModelEditor editor_;
    zarn::SettingsPropertyList settings_;
    zarn::gui::wx::DoubleEdit* preDelay_ = nullptr;
    zarn::gui::wx::DoubleEdit* retrigger_ = nullptr;
    zarn::gui::wx::LabelDivider* latchHeading_ = nullptr;
    zarn::gui::wx::CheckBox* latch_ = nullptr;
    zarn::gui::wx::Label* resetLabel_ = nullptr;
    ChannelPicker* resetPicker_ = nullptr;
    zarn::gui::wx::LabelDivider* ledHeading_ = nullptr;
    zarn::gui::wx::CheckBox* leftLed_ = nullptr;
    zarn::gui::wx::CheckBox* rightLed_ = nullptr;
    LEDSetup* leds_ = nullptr;
    // Also tells whether leds_ is still alive: it ends with its signal.
    zarn::SignalConnection ledsChanged_;
};

} // namespace channels
