#pragma once
// The parts factory of the channel layer: documents opened while it is
// installed get the unified channel model in place of the plain channel list.

#include <opalite/ProgramSetupParts.h>

namespace channels {

// Derived from the program's parts so that the built-in items stay.
class ChannelPartsFactory : public ProgramSetupParts {
public:
    std::unique_ptr<setupparts::UnifiedChannelModel> makeChannelModel(SetupModel& setup) override;
    std::shared_ptr<setupparts::UnitPreferencesModel> makeUnitPreferences(SetupModel& setup) override;
};

} // namespace channels
