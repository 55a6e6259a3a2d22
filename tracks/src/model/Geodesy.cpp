/*
 * Converts positions between longitude, latitude and altitude and Earth-centred Cartesian
 * coordinates, and flattens them onto a local plane. Angles are radians throughout.
 * LocalProjection runs its reference through toEcef once; each project call converts a point the
 * same way and reads the difference along the axes EnuRotation built at the reference.
 */
#include "tracks/model/Geodesy.h"

#include <cmath>

namespace tracks {

// WGS 84 semi-axes in metres; the cosine of alpha is b / a, so e and c2 (1 - e²) follow from it.
Ellipsoid::Ellipsoid() : Ellipsoid(6378137.0, 6356752.3142, std::acos(0.996647189328169)) {}

Ellipsoid::Ellipsoid(double a, double b, double alpha)
    : a(a), b(b), alpha(alpha), e(std::sin(alpha)), c2(std::cos(alpha) * std::cos(alpha))
{
}

Vec3 Ellipsoid::toEcef(const GeoPoint& point) const
{
    const double sinLat = std::sin(point.latitude);
    const double cosLat = std::cos(point.latitude);
    const double n = a / std::sqrt(1.0 - e * e * sinLat * sinLat);
    return {(n + point.altitude) * cosLat * std::cos(point.longitude),
            (n + point.altitude) * cosLat * std::sin(point.longitude), (n * c2 + point.altitude) * sinLat};
}

GeoPoint Ellipsoid::toGeodetic(const Vec3& ecef) const
{
    const double x = ecef[0];
    const double y = ecef[1];
    const double z = ecef[2];
    const double p = std::sqrt(x * x + y * y);
    // At the centre f below would be zero and k a division by zero.
    if (p <= 1e-5 && std::abs(z) < 1e-7)
        return {0.0, 0.0, -a};
    const double theta = std::atan2(b * z, a * p);
    const double f = std::sqrt((a * p) * (a * p) + (b * z) * (b * z));
    const double k = (a * a - b * b) / f;
    double beta = std::atan2(a * z, b * p);
    // Slope for the Newton steps on the reduced latitude beta, computed once and kept for both.
    const double g = 2.0 * (std::cos(beta - theta) - k * std::cos(2.0 * beta));
    for (int step = 0; step < 2; ++step)
        beta -= (2.0 * std::sin(beta - theta) - k * std::sin(2.0 * beta)) / g;
    // p is never negative, so beta stays within a quarter turn and atan suffices.
    const double latitude = std::atan(a / b * std::sin(beta) / std::cos(beta));
    const double longitude = std::atan2(y, x);
    const double height =
        std::sin(latitude) * (z - b * std::sin(beta)) + std::cos(latitude) * (p - a * std::cos(beta));
    return {longitude, latitude, height};
}

EnuRotation::EnuRotation(const GeoPoint& at)
{
    const double sl = std::sin(at.longitude);
    const double cl = std::cos(at.longitude);
    const double sp = std::sin(at.latitude);
    const double cp = std::cos(at.latitude);
    east = {-sl, cl, 0.0};
    north = {-sp * cl, -sp * sl, cp};
    up = {cp * cl, cp * sl, sp};
}

LocalProjection::LocalProjection(const Ellipsoid& ellipsoid, const GeoPoint& reference)
    : ellipsoid_(ellipsoid), reference_(ellipsoid.toEcef(reference)), rotation_(reference)
{
}

std::array<double, 2> LocalProjection::project(const GeoPoint& point) const
{
    const Vec3 p = ellipsoid_.toEcef(point);
    const Vec3 d{p[0] - reference_[0], p[1] - reference_[1], p[2] - reference_[2]};
    const auto dot = [&d](const Vec3& axis) { return axis[0] * d[0] + axis[1] * d[1] + axis[2] * d[2]; };
    // The up component is dropped; the reference itself gives (0, 0).
    return {dot(rotation_.east), dot(rotation_.north)};
}

} // namespace tracks
