#include <channels/model/TripChannelModel.h>

namespace channels {

TripChannelModelTraits::TripChannelModelTraits()
{
    Column name;
    name.textFn = [](const TripChannel& trip) { return trip.name; };
    columns.push_back(std::move(name));
}

} // namespace channels
