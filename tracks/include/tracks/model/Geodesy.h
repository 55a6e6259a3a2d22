#pragma once
// Positions on the earth: geodetic points, the reference ellipsoid with its
// earth-centred (ECEF) conversions both ways, and the flat east/north frame a
// track is drawn in.

#include <array>

namespace tracks {

// Longitude and latitude in radians (east and north positive), altitude in metres.
struct GeoPoint {
    double longitude = 0;
    double latitude = 0;
    double altitude = 0;

    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

using Vec3 = std::array<double, 3>;

class Ellipsoid {
public:
    // The WGS-84 values every track uses.
    Ellipsoid();
    Ellipsoid(double a, double b, double alpha);

    // Earth-centred coordinates of a geodetic point.
    Vec3 toEcef(const GeoPoint& point) const;
    // The inverse: two Newton steps on the parametric latitude. Within 1e-5 m
    // of the axis and 1e-7 m of the equator plane gives (0, 0, -a).
    GeoPoint toGeodetic(const Vec3& ecef) const;
    GeoPoint fromEcef(const Vec3& ecef) const { return toGeodetic(ecef); }

    double a = 0;
    double b = 0;
    double alpha = 0;
    double e = 0;
    double c2 = 0;  // 1 - e², (b / a)²
};

// The east, north and up axes at a point, as rows.
struct EnuRotation {
    explicit EnuRotation(const GeoPoint& at);
    Vec3 east{};
    Vec3 north{};
    Vec3 up{};
};

class LocalProjection {
public:
    LocalProjection(const Ellipsoid& ellipsoid, const GeoPoint& reference);

    // (east, north) in metres from the reference; up is dropped.
    std::array<double, 2> project(const GeoPoint& point) const;

    const Ellipsoid& ellipsoid() const noexcept { return ellipsoid_; }
    const Vec3& reference() const noexcept { return reference_; }

private:
    Ellipsoid ellipsoid_;
    Vec3 reference_{};
    EnuRotation rotation_;
};

} // namespace tracks
