#pragma once
// Latitudes and longitudes as people read them: whole degrees, minutes and
// seconds with two decimals, then the hemisphere, as in 51° 30'00.00" N.

#include "zarn/base/String.h"

namespace zarn::geo {

// Angles in radians.
String latitudeText(double radians);
String longitudeText(double radians);
// "N" for latitudes of 0 and above, else "S".
String latitudeHemisphere(double radians);
// "E" for longitudes of 0 and above, else "W".
String longitudeHemisphere(double radians);

} // namespace zarn::geo
