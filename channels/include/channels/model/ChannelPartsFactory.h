#pragma once
// The parts factory of the channel layer: documents opened while it is
// installed get the unified channel model in place of the plain channel list.

#include <setup/document/SetupParts.h>

namespace channels {

class ChannelPartsFactory : public setupparts::SetupPartsFactory {
public:
    std::unique_ptr<setupparts::UnifiedChannelModel> makeChannelModel(SetupModel& setup) override;
    std::shared_ptr<setupparts::UnitPreferencesModel> makeUnitPreferences(SetupModel& setup) override;
    std::unique_ptr<setupparts::LEDSetup> makeLedSetup(SetupModel& setup) override;
    // The alarm trigger model lives with the events (src/events/AlarmTriggerModel.cpp).
    std::unique_ptr<setupparts::AlarmTriggerModel> makeAlarmTriggerModel(SetupModel& setup) override;
};

} // namespace channels
