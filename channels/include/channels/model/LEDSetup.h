#pragma once
// The display's alarm LEDs as the document keeps them: each of the left and
// right alarm LEDs has an alarm channel, the OR of its trigger channels (each
// "greater than 0"), referenced by the display model's LED gauge on page 0.
// The alarm channel lives only while it has a trigger. Every edit is one
// labelled undo step. The held alarm channels follow the document: at the
// end of each update they are looked up again and repaired, and `changed`
// tells of any change of them, undo and redo included.

#include <setup/displays/LEDLayout.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/Exception.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class Channel;
class SetupItem;
class SetupModel;

namespace channels {

// A trigger beyond the alarm's 64 condition inputs.
class NoFreeAlarmSlotsException : public zarn::Exception {
public:
    using zarn::Exception::Exception;
};

class LEDSetup : public setupparts::LEDSetup, public SetupNodeListener, public SetupUpdateListener {
public:
    // The alarm's condition inputs are references 1 to 64 of its channel.
    static constexpr uint16_t kMaxAlarmInputs = 64;

    // Finds the LED gauge and, for a display with alarm LEDs, repairs their
    // channels in one step "Validate LED Setup".
    explicit LEDSetup(SetupModel& setup);
    ~LEDSetup() override;
    LEDSetup(const LEDSetup&) = delete;
    LEDSetup& operator=(const LEDSetup&) = delete;

    // The LED's alarm channel name and LED gauge reference id; empty and 0
    // for a value that names no LED.
    static zarn::String alarmLedName(OvkLedId led);
    static uint16_t alarmLedReference(OvkLedId led);

    const LEDLayout& description() const noexcept { return leds_; }
    const zarn::RCPtr<SetupItem>& ledGaugeItem() const noexcept { return ledGauge_; }
    // The held alarm channel of the LED; null while it has no trigger or the
    // held item has left the store.
    zarn::RCPtr<SetupItem> alarmChannelItem(OvkLedId led) const;

    // Shift lights: each shift-light LED's alarm channel lights it while the
    // input is greater than the LED's threshold. Without an input the LED's
    // alarm channel goes, when it is the one the LED gauge reads. Null when
    // the setup has no LED gauge. zarn::InternalException "Invalid auto shift
    // light alarm" for an alarm channel without a logic sensor.
    zarn::RCPtr<SetupItem> setShiftLightAlarm(const DisplayLED& led, double threshold,
                                              const zarn::RCPtr<SetupItem>& input);
    // Thresholds start, start + increment ... over the shift lights in order,
    // as one step "Calculate shift lights", taken back whole on a throw.
    void calculateShiftLights(double start, double increment, const zarn::RCPtr<SetupItem>& input);
    // The shift lights that have a threshold read the new input.
    void setShiftLightInput(const zarn::RCPtr<SetupItem>& input);
    // The LED's alarm channel found or made as the shift lights make it, and
    // read by the LED gauge; for a setup read from another form (an XML
    // document), which then gives the channel its input and conditions.
    // Null without an LED gauge or an alarm channel name.
    zarn::RCPtr<SetupItem> ensureLedAlarmChannel(const DisplayLED& led);
    // NaN when the LED has no alarm condition.
    double shiftLightThreshold(size_t index) const;
    // The input of the first shift light that has one.
    zarn::RCPtr<SetupItem> shiftLightInput() const;
    zarn::RCPtr<SetupItem> ledAlarmChannel(size_t index) const;
    zarn::RCPtr<SetupItem> ledAlarmSensor(size_t index) const;
    zarn::RCPtr<SetupItem> ledAlarmInput(size_t index) const;
    // The LED gauge's reference id for the LED.
    static uint16_t referenceSlot(const DisplayLED& led);

    // The names the LED panels use.
    void setShiftLightThresholds(double start, double increment, const zarn::RCPtr<SetupItem>& input)
    {
        calculateShiftLights(start, increment, input);
    }
    void reapplyShiftLightThresholds(const zarn::RCPtr<SetupItem>& input) { setShiftLightInput(input); }
    zarn::RCPtr<SetupItem> setShiftLightThreshold(const DisplayLED& led, double threshold,
                                                  const zarn::RCPtr<SetupItem>& input)
    {
        return setShiftLightAlarm(led, threshold, input);
    }
    zarn::RCPtr<SetupItem> shiftLightSource() const { return shiftLightInput(); }

    // The LED setup types: page 0's gauge of the kind; null for kind 0.
    zarn::RCPtr<SetupItem> setupTypeItem(uint16_t kind) const;
    zarn::RCPtr<SetupItem> ruleSetupItem() const { return setupTypeItem(leds_.rulesGaugeType); }
    // Enables the kind's gauge and disables the other type's, as one step
    // "Change LED Setup Type"; false, changing nothing, for a kind the
    // display does not offer.
    bool changeSetupType(uint16_t kind);

    bool isTrigger(OvkLedId led, const zarn::GuardedPtr<Channel>& channel) const;
    // One step "Edit LED Triggers"; the last trigger removed takes the alarm
    // channel with it; `changed` follows at the end of the update. NoFree-
    // AlarmSlotsException for a 65th trigger, with nothing changed.
    void setTrigger(OvkLedId led, const zarn::GuardedPtr<Channel>& channel, bool on);
    // Finds or makes the LED's alarm channel when none is held yet.
    void ensureAlarmLed(OvkLedId led);
    // Gives the channel a logic sensor when it lacks one and normalises its
    // conditions.
    void validateAlarmChannel(const zarn::RCPtr<SetupItem>& channel, const zarn::String& name);

    // setupparts::LEDSetup
    // With the rule-based LED setup: compiles the LED rules onto the rules
    // gauge, in one unnamed step that a rule which cannot be compiled takes
    // back whole (its message names the rule). Nothing without it.
    void rebuildDerivedData() override;
    bool rebuildsDerivedData() const override;
    std::vector<zarn::String> derivedDataWarnings() const override { return compileWarnings_; }
    bool hasOvkLed(OvkLedId led) const override;
    bool isOvkLedTrigger(OvkLedId led, const setupparts::Channel& channel) const override;
    bool setOvkLedTrigger(OvkLedId led, const setupparts::Channel& channel, bool on) override;

    // SetupNodeListener: a held alarm channel changed.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    // SetupUpdateListener: at the end of the outermost update the held
    // channels are looked up again and repaired, then `changed` is emitted
    // when they changed.
    void updateBegun() override;
    void updateEnded() override;

private:
    // Holds the item as the LED's alarm channel and listens to it; a change
    // of what is held marks the LEDs changed.
    void hold(OvkLedId led, const zarn::RCPtr<SetupItem>& channel);
    void revalidateAlarmLed(OvkLedId led);
    bool validLed(OvkLedId led) const noexcept;
    zarn::RCPtr<SetupItem> findOrMakeAlarmChannel(const zarn::String& name);
    zarn::RCPtr<SetupItem> alarmLedChannel(OvkLedId led);
    // Renumbers the inputs 1, 2 ... and fits the conditions to them; true
    // when an input's id was written.
    bool normaliseAlarm(SetupItem& channel);
    // Whether normalising would write anything.
    bool needsNormalising(SetupItem& channel) const;
    void addInput(SetupItem& channel, const zarn::RCPtr<SetupItem>& input);
    void removeInput(SetupItem& channel, const SetupItem& input);
    void removeIfEmpty(OvkLedId led);
    bool hasInput(const SetupItem& channel, const SetupItem& input) const;

    SetupModel* setup_;
    zarn::RCPtr<SetupItem> page_;
    zarn::RCPtr<SetupItem> ledGauge_;
    LEDLayout leds_;
    std::array<zarn::RCPtr<SetupItem>, 2> alarms_;
    bool dirty_ = false;
    bool listening_ = false;
    // Updates nest: only the outermost end looks again.
    int updateDepth_ = 0;
    uint64_t countAtBegin_ = 0;
    // The repair's own update ends inside ours.
    bool revalidating_ = false;
    std::vector<zarn::String> compileWarnings_;
};

} // namespace channels
