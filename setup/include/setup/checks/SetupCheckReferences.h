#pragma once
// Keeps the references between the setup's channels sound: breaks cycles,
// reports references to channels that are gone, removes modifier channels
// and auto-created sensors that nothing uses, and reports outputs without a
// sensor. Each run also applies the rules of particular channel kinds (maths,
// alarm, on-change, graphic selector, resettable filter, audio volume, ECU
// text, sensors the display supports). Repairs are reported as sticky messages.

#include <setup/checks/SetupCheckAlgorithm.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <map>
#include <string>
#include <vector>

class SetupCheckModel;
class SetupItem;

class SetupCheckReferences final : public SetupCheckAlgorithm {
public:
    explicit SetupCheckReferences(SetupCheckModel& model);

    void run() override;

    // Registers the class as the model's references check.
    static void registerCheck();

    // The display name of the item's channel; its VID_NAME when no channel
    // presents it.
    static zarn::String channelName(SetupItem& item);
    // A gauge of the hidden kind on the global page.
    static bool isGlobalHiddenGauge(const SetupItem* item);
    // A modifier channel that nothing but, at most, one global hidden gauge uses.
    static bool isUnreferencedModifier(SetupItem& item);
    // The item itself unless it is hidden and used: then the first owner of
    // a referrer that the user can see.
    static zarn::RCPtr<SetupItem> visibleOwner(const zarn::RCPtr<SetupItem>& item);
    static zarn::String ownerName(SetupItem& item);
    // Removes the screen events (event gauges and their keypad events of the
    // same key) that use the channel item; whether any went.
    static bool removeEventsUsing(SetupItem& output);

private:
    void checkOutput(const zarn::RCPtr<SetupItem>& output);
    bool removeCircularInput(const zarn::RCPtr<SetupItem>& output);
    // The input of `start` through which the search from `at` comes back to it.
    zarn::RCPtr<SetupItem> searchCycle(const zarn::RCPtr<SetupItem>& at, const SetupItem* start);
    void removeReferencesTo(SetupItem& output, const SetupItem& input);
    void checkMissingReferences(const zarn::RCPtr<SetupItem>& output);
    void checkAutoSensors();

    // The channel-kind rules, each for outputs whose sensor has its kind.
    void checkMathChannel(const zarn::RCPtr<SetupItem>& output, const zarn::RCPtr<SetupItem>& sensor);
    void checkAlarmChannel(const zarn::RCPtr<SetupItem>& output, const zarn::RCPtr<SetupItem>& sensor);
    void checkOnChangeChannel(const zarn::RCPtr<SetupItem>& output);
    void checkGraphicSelector(const zarn::RCPtr<SetupItem>& output);
    void checkResettableFilter(const zarn::RCPtr<SetupItem>& output);
    void checkAudioVolumeControl(const zarn::RCPtr<SetupItem>& output);
    void checkSensorSupported(const zarn::RCPtr<SetupItem>& output, const zarn::RCPtr<SetupItem>& sensor);
    void checkEcuText(const zarn::RCPtr<SetupItem>& output);
    // Once per run, after the outputs.
    void checkAudioVolumeText();

    SetupCheckModel& model_;
    std::vector<zarn::RCPtr<SetupItem>> visited_;
    std::map<std::u16string, zarn::String> systemItemNames_;
};
