/*
 * Builds the rows of trip channels for a setup from a fixed table of channel names, and maps a
 * channel back to its row. fill replaces the whole content each time, and a null setup leaves the
 * model empty.
 */
#include "setuptab/TripChannelModel.h"

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"

namespace vantic::setuptab {

TripChannelModelTraits::TripChannelModelTraits()
{
    Column label;
    label.textFn = [](const TripChannel& row) { return row.label; };
    columns.push_back(std::move(label));
}

void TripChannelModel::fill(const SetupModel* setup)
{
    clear();
    if (setup == nullptr)
        return;
    // A name the setup lacks adds no row, so a row number may differ from the position in kRows.
    for (const Row& row : kRows)
        if (zarn::GuardedPtr<Channel> channel = setup->findChannelAs(zarn::String(row.channelName), kTripChannelMask))
            append(TripChannel{zarn::translate(row.label).str(), std::move(channel)});
}

int TripChannelModel::rowOf(const Channel* channel) const
{
    // Without this test a null argument would match a row whose guarded pointer is empty.
    if (channel == nullptr)
        return -1;
    for (int row = 0, n = rowCount(zarn::ModelIndex::invalid()); row < n; ++row)
        if (item(row).channel.get() == channel)
            return row;
    return -1;
}

} // namespace vantic::setuptab
