// The ellipsoid both ways on known points (ECEF values from the closed WGS-84
// formulas in a separate script), its special points, and the local frame.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tracks/model/Geodesy.h"

namespace {

using tracks::Ellipsoid;
using tracks::GeoPoint;

// Multiplying by this turns degrees into radians, and dividing turns radians back.
constexpr double kGeodesyDeg = std::numbers::pi / 180.0;

// Angles are in degrees, height and coordinates in metres.
struct EcefCase {
    double lat, lon, h;
    double x, y, z;
};

TEST(GeodesyTest, KnownPointsBothWays)
{
    // The rows cover both signs of latitude and longitude, a point close to the pole and one below
    // the ellipsoid.
    const EcefCase cases[] = {
        {45, 45, 0, 3194419.145061, 3194419.145061, 4487348.408866},
        {51.5, -0.12, 100, 3978702.055842, -8332.986284, 4968440.718107},
        {-33.86, 151.21, 50, -4646595.529621, 2553431.522857, -3533589.736856},
        {0, 0, 0, 6378137.000000, 0.000000, 0.000000},
        {89.9, 10, 1000, 11001.422819, 1939.847669, 6357742.565586},
        {-45.5, -170.25, -20, -4413431.564863, -758366.243008, -4526454.940816},
    };
    const Ellipsoid wgs84;
    for (const EcefCase& c : cases) {
        // GeoPoint takes longitude first, while the table lists latitude first.
        const auto ecef = wgs84.toEcef({c.lon * kGeodesyDeg, c.lat * kGeodesyDeg, c.h});
        EXPECT_NEAR(ecef[0], c.x, 1e-3) << c.lat << "," << c.lon;
        EXPECT_NEAR(ecef[1], c.y, 1e-3) << c.lat << "," << c.lon;
        EXPECT_NEAR(ecef[2], c.z, 1e-3) << c.lat << "," << c.lon;
        // The way back starts from the table's values, not from the result above, so errors in the
        // two directions cannot cancel out. A tolerance of 1e-8 degrees of latitude is about a
        // millimetre on the ground.
        const GeoPoint back = wgs84.toGeodetic({c.x, c.y, c.z});
        EXPECT_NEAR(back.latitude / kGeodesyDeg, c.lat, 1e-8) << c.lat << "," << c.lon;
        EXPECT_NEAR(back.longitude / kGeodesyDeg, c.lon, 1e-8) << c.lat << "," << c.lon;
        EXPECT_NEAR(back.altitude, c.h, 1e-3) << c.lat << "," << c.lon;
        const GeoPoint same = wgs84.fromEcef({c.x, c.y, c.z});
        EXPECT_EQ(same, back);
    }
}

TEST(GeodesyTest, CentrePolesAndEquator)
{
    const Ellipsoid wgs84;
    // The centre has no direction, so both angles are expected to be exactly zero and the altitude
    // minus the equatorial radius. The next line expects the same for a point about a micrometre
    // away.
    EXPECT_EQ(wgs84.toGeodetic({0, 0, 0}), (GeoPoint{0, 0, -wgs84.a}));
    EXPECT_EQ(wgs84.toGeodetic({1e-6, 0, 5e-8}), (GeoPoint{0, 0, -wgs84.a}));

    // Longitude has no meaning at a pole and is not checked. Heights there are measured from the
    // polar radius b, on the equator from a.
    const GeoPoint north = wgs84.toGeodetic({0, 0, 7000000});
    EXPECT_NEAR(north.latitude, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(north.altitude, 7000000 - wgs84.b, 1e-6);
    const GeoPoint south = wgs84.toGeodetic({0, 0, -6400000});
    EXPECT_NEAR(south.latitude, -std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(south.altitude, 6400000 - wgs84.b, 1e-6);

    const GeoPoint equator = wgs84.toGeodetic({0, 6400000, 0});
    EXPECT_DOUBLE_EQ(equator.latitude, 0);
    EXPECT_NEAR(equator.longitude, std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(equator.altitude, 6400000 - wgs84.a, 1e-6);
}

TEST(GeodesyTest, ProjectionIsEastAndNorthOfTheReference)
{
    const GeoPoint reference{10 * kGeodesyDeg, 50 * kGeodesyDeg, 0};
    const tracks::LocalProjection projection(Ellipsoid(), reference);
    const auto origin = projection.project(reference);
    EXPECT_NEAR(origin[0], 0, 1e-9);
    EXPECT_NEAR(origin[1], 0, 1e-9);
    // One thousandth of a degree north is about 111 m at 50°.
    const auto north = projection.project({10 * kGeodesyDeg, 50.001 * kGeodesyDeg, 0});
    EXPECT_NEAR(north[0], 0, 1e-6);
    EXPECT_NEAR(north[1], 111.229, 0.005);
    // At 50° a step in longitude is shorter than the same step in latitude, 71.7 m against 111.2
    // m. The looser north tolerance leaves room for the parallel curving away from the straight
    // east axis.
    const auto east = projection.project({10.001 * kGeodesyDeg, 50 * kGeodesyDeg, 0});
    EXPECT_NEAR(east[0], 71.696, 0.005);
    EXPECT_NEAR(east[1], 0, 0.01);
    // Height is dropped.
    const auto up = projection.project({10 * kGeodesyDeg, 50 * kGeodesyDeg, 500});
    EXPECT_NEAR(up[0], 0, 1e-6);
    EXPECT_NEAR(up[1], 0, 1e-6);
}

} // namespace
