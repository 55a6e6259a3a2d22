#pragma once
// qmr::DistanceSettings: how a log finds its distance channel: a logged
// distance channel by name, else one calculated from a speed channel, else
// from GPS positions (LogDataSource::updateDistanceChannel).

#include <vector>

#include "zarn/base/String.h"

namespace qmr {

struct DistanceSettings {
    // Look for a logged distance channel first.
    bool useNamedDistance = false;
    // In order of preference; matched ignoring case.
    std::vector<zarn::String> distanceNames;
    // Without a distance channel, integrate a speed channel.
    bool useSpeed = false;
    std::vector<zarn::String> speedNames;
    // Without either, sum the distances between GPS positions.
    bool useGps = false;
    std::vector<zarn::String> latitudeNames;
    std::vector<zarn::String> longitudeNames;
    // A channel that is non-zero while the position is valid.
    std::vector<zarn::String> gpsValidNames;
    // Given to a logged distance channel that has no display units.
    zarn::String distanceUnits;
    // Assumed for a speed channel without units.
    zarn::String speedUnits;
    // Assumed for a latitude or longitude channel without units.
    zarn::String gpsUnits;
};

} // namespace qmr
