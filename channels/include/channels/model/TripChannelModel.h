#pragma once
// The odometer setup's list of trip channels: one untitled column of names.
// Filled from a setup, it holds one row for each trip, fuel and countdown
// channel the display computes itself, in a fixed order, each shown by its
// translated label; a channel the setup lacks has no row.

#include <array>
#include <cstdint>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

class Channel;
class SetupModel;

namespace channels {

struct TripChannel {
    zarn::String name;
    zarn::GuardedPtr<Channel> channel;
};

class TripChannelModelTraits : public zarn::ModelTraits<TripChannel> {
public:
    TripChannelModelTraits();
};

class TripChannelModel : public zarn::DequeModel<TripChannel, TripChannelModelTraits> {
public:
    struct Row {
        const char16_t* channelName;
        const char16_t* label;
    };
    // The rows in the order the list shows them.
    static constexpr std::array<Row, 7> kRows{{
        {u"CalibFactor", u"Distance Calibration Factor"},
        {u"TotalTripRaw", u"Total Distance"},
        {u"IntTripRaw", u"Interval Distance"},
        {u"CDTripRaw", u"Countdown Distance"},
        {u"FuelTotal", u"Fuel Total"},
        {u"FuelInterval", u"Fuel Interval"},
        {u"CDTimer", u"Countdown Timer"},
    }};
    // The channel class of the display's own fixed channels.
    static constexpr uint32_t kTripChannelMask = 256;

    // Replaces the rows by those of the setup's trip channels; none without a setup.
    void fill(const SetupModel* setup);
    // The row of the channel; -1 when it has none.
    int rowOf(const Channel* channel) const;
};

} // namespace channels
