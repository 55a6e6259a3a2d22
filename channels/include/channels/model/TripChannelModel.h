#pragma once
// The odometer setup's list of trip channels: one untitled column of names.

#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"

namespace channels {

struct TripChannel {
    zarn::String name;
};

class TripChannelModelTraits : public zarn::ModelTraits<TripChannel> {
public:
    TripChannelModelTraits();
};

class TripChannelModel : public zarn::VectorModel<TripChannel, TripChannelModelTraits> {};

} // namespace channels
