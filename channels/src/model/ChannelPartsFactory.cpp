/*
 * Hands out this library's channel model, unit preferences and LED setup through their setupparts
 * types, building a new object for the given setup on each call and giving the unit preferences
 * shared ownership.
 */
#include <channels/model/ChannelPartsFactory.h>

#include <channels/model/LEDSetup.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/model/UnitPreferences.h>

namespace channels {

std::unique_ptr<setupparts::UnifiedChannelModel> ChannelPartsFactory::makeChannelModel(SetupModel& setup)
{
    return std::make_unique<UnifiedChannelModel>(setup);
}

std::shared_ptr<setupparts::UnitPreferencesModel> ChannelPartsFactory::makeUnitPreferences(SetupModel& setup)
{
    return std::make_shared<UnitPreferences>(setup);
}

std::unique_ptr<setupparts::LEDSetup> ChannelPartsFactory::makeLedSetup(SetupModel& setup)
{
    return std::make_unique<LEDSetup>(setup);
}

} // namespace channels
