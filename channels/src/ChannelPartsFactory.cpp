/*
 * Hands the caller sole ownership of this library's UnifiedChannelModel, seen through its
 * setupparts base.
 */
#include <channels/ChannelPartsFactory.h>

#include <channels/UnifiedChannelModel.h>

namespace channels {

std::unique_ptr<setupparts::UnifiedChannelModel> ChannelPartsFactory::makeChannelModel(SetupModel& setup)
{
    return std::make_unique<UnifiedChannelModel>(setup);
}

} // namespace channels
