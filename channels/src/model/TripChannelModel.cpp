/*
 * Lists the trip channels that a setup has, one labelled row for each known channel name that is
 * found.
 */
#include <channels/model/TripChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"

namespace channels {

TripChannelModelTraits::TripChannelModelTraits()
{
    Column name;
    // The odometer panel keeps the column's width under this id.
    name.columnId = 7;
    name.textFn = [](const TripChannel& trip) { return trip.name; };
    columns.push_back(std::move(name));
}

void TripChannelModel::fill(const SetupModel* setup)
{
    // Clearing comes before the null check, so a null setup empties the list.
    clear();
    if (setup == nullptr)
        return;
    for (const Row& row : kRows)
        if (zarn::GuardedPtr<Channel> channel = setup->findChannelAs(zarn::String(row.channelName), kTripChannelMask))
            append(TripChannel{zarn::translate(row.label).str(), std::move(channel)});
}

int TripChannelModel::rowOf(const Channel* channel) const
{
    // Without this check, null would match a row whose guarded channel has since gone.
    if (channel == nullptr)
        return -1;
    for (int row = 0, n = rowCount(zarn::ModelIndex::invalid()); row < n; ++row)
        if (item(row).channel.get() == channel)
            return row;
    return -1;
}

} // namespace channels
