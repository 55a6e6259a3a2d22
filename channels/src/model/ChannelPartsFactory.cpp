#include <channels/ChannelPartsFactory.h>

#include <channels/UnifiedChannelModel.h>
#include <channels/UnitPreferences.h>

namespace channels {

std::unique_ptr<setupparts::UnifiedChannelModel> ChannelPartsFactory::makeChannelModel(SetupModel& setup)
{
    return std::make_unique<UnifiedChannelModel>(setup);
}

std::shared_ptr<setupparts::UnitPreferencesModel> ChannelPartsFactory::makeUnitPreferences(SetupModel& setup)
{
    return std::make_shared<UnitPreferences>(setup);
}

} // namespace channels
