// Vehicle-data helpers: great-circle distances between GPS positions,
// reproducible noise driven by an integer, and the correction of a
// three-axis acceleration sensor that is not mounted level.

#include <array>
#include <cmath>
#include <cstdint>

#include "qmr/program/MathVM.h"

namespace qmr {
namespace {

// The authalic radius, metres.
constexpr double kVmEarthRadius = 6371072.0;
// Dividing a 31-bit hash by 2^30 gives a number from 0 to just under 2, so one minus it lies above
// -1 and at most at 1.
constexpr double kVmTwoTo30 = 1073741824.0;

// Takes radians and returns metres. h is the squared half chord on a unit sphere, and atan2 turns
// it into half the angle between the points. From the equator to a pole, h is 0.5, the angle is
// pi/2 and the distance is about 10,008 km.
double vmHaversine(double lon1, double lat1, double lon2, double lat2) noexcept
{
    const double a = std::sin((lat2 - lat1) / 2.0);
    const double b = std::sin((lon2 - lon1) / 2.0);
    const double h = std::cos(lat1) * std::cos(lat2) * b * b + a * a;
    return 2.0 * std::atan2(std::sqrt(h), std::sqrt(1.0 - h)) * kVmEarthRadius;
}

// Unsigned arithmetic makes every step wrap at 32 bits, and the mask keeps 31 of them. For x = 0,
// y is 0 and the subtraction wraps to 3523796237, which the mask turns into 1376312589.
uint32_t vmNoiseHash(uint32_t x) noexcept
{
    const uint32_t y = x ^ (x << 13);
    return (y * (y * y * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
}

struct VmVector {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct VmQuaternion {
    double w = 1.0;
    VmVector v;
};

VmVector vmCross(const VmVector& a, const VmVector& b) noexcept
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double vmDot(const VmVector& a, const VmVector& b) noexcept
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

VmVector vmScaled(const VmVector& a, double s) noexcept
{
    return {a.x * s, a.y * s, a.z * s};
}

// A vector too short to have a direction comes back as it is, which avoids a division by zero.
VmVector vmNormalised(const VmVector& a) noexcept
{
    const double length = std::sqrt(vmDot(a, a));
    return length > 2.220446049250313e-16 ? vmScaled(a, 1.0 / length) : a;
}

// Used as a rotation, the product applies b first and a second, so swapping the arguments changes
// the result.
VmQuaternion vmProduct(const VmQuaternion& a, const VmQuaternion& b) noexcept
{
    const VmVector c = vmCross(a.v, b.v);
    return {a.w * b.w - vmDot(a.v, b.v),
            {a.w * b.v.x + b.w * a.v.x + c.x, a.w * b.v.y + b.w * a.v.y + c.y, a.w * b.v.z + b.w * a.v.z + c.z}};
}

// The shortest-arc rotation that turns a into b, without a fallback axis.
VmQuaternion vmShortestArc(const VmVector& a, const VmVector& b) noexcept
{
    const VmVector an = vmNormalised(a);
    const VmVector bn = vmNormalised(b);
    const double d = vmDot(an, bn);
    if (d >= 1.0)
        return {};
    // Near opposite directions 1 + d approaches 0 and the division by s below loses its meaning. A
    // half turn about an axis perpendicular to a replaces it: the cross product with X, or with Y
    // when a lies along X.
    if (d < -0.9999989867210388) {
        VmVector axis = vmCross({1.0, 0.0, 0.0}, a);
        if (vmDot(axis, axis) < 1e-12)
            axis = vmCross({0.0, 1.0, 0.0}, a);
        axis = vmNormalised(axis);
        const double half = 3.141592653589793 / 2.0;
        return {std::cos(half), vmScaled(axis, std::sin(half))};
    }
    // s is twice the cosine of half the angle, so s / 2 is the scalar part and the cross product
    // over s has the length of the half angle's sine. At a right angle d is 0, s is 1.4142 and w
    // is 0.7071.
    const double s = std::sqrt((1.0 + d) * 2.0);
    const VmVector c = vmScaled(vmCross(an, bn), 1.0 / s);
    VmQuaternion q{s / 2.0, c};
    const double norm = std::sqrt(q.w * q.w + vmDot(q.v, q.v));
    q.w /= norm;
    q.v = vmScaled(q.v, 1.0 / norm);
    return q;
}

// Expands q * v * conjugate(q) into two cross products. This holds for a unit quaternion only;
// another length would distort the vector.
VmVector vmRotate(const VmQuaternion& q, const VmVector& v) noexcept
{
    const VmVector t = vmCross(q.v, v);
    const VmVector t2 = vmCross(q.v, t);
    return {v.x + 2.0 * q.w * t.x + 2.0 * t2.x, v.y + 2.0 * q.w * t.y + 2.0 * t2.y,
            v.z + 2.0 * q.w * t.z + 2.0 * t2.z};
}

} // namespace

bool MathVM::handleGpsHaversineMetres()
{
    for (int64_t a = 1; a <= 4; ++a)
        castReal(fromTop(a));
    // The first argument lies deepest. Its block also receives the distances, so it is the one
    // left on top after the three pops.
    MathValueBlock& lon1 = fromTop(4);
    const MathValueBlock& lat1 = fromTop(3);
    const MathValueBlock& lon2 = fromTop(2);
    const MathValueBlock& lat2 = fromTop(1);
    for (int64_t i = 0; i < lon1.count; ++i)
        lon1.elements[i] = MathValue::real(vmHaversine(lon1.elements[i].asReal(), lat1.elements[i].asReal(),
                                                       lon2.elements[i].asReal(), lat2.elements[i].asReal()));
    pop(3);
    fromTop(1).uniform = true;
    return true;
}

bool MathVM::handleGpsHaversineDelta()
{
    for (int64_t a = 1; a <= 3; ++a)
        castReal(fromTop(a));
    MathProgram::Context& context = currentState();
    const int64_t first = currentSample_;
    const int64_t count = fromTop(3).count;
    double previousLon = 0.0;
    double previousLat = 0.0;
    // The log's first sample has no predecessor. It is compared with itself and gives 0.
    if (first == 0) {
        previousLon = fromTop(3).elements[0].asReal();
        previousLat = fromTop(2).elements[0].asReal();
    } else if (first > 0 && context.haversineIndex == first - 1) {
        previousLon = context.haversineLon;
        previousLat = context.haversineLat;
    } else if (first > 0) {
        // The preceding block was not the last one handled here, so the position before this block
        // is evaluated afresh. That moves the VM, hence the seek back to first.
        MathValueBlock arguments[3];
        if (!argumentsAt(callArguments(), first - 1, 3, arguments)) {
            pop(2);
            seek(first);
            return false;
        }
        castReal(arguments[0]);
        castReal(arguments[1]);
        previousLon = arguments[0].elements[0].asReal();
        previousLat = arguments[1].elements[0].asReal();
        seek(first);
    }
    MathValueBlock& lon = fromTop(3);
    const MathValueBlock& lat = fromTop(2);
    const MathValueBlock& limit = fromTop(1);
    for (int64_t i = 0; i < count; ++i) {
        const double x = lon.elements[i].asReal();
        const double y = lat.elements[i].asReal();
        const double d = vmHaversine(previousLon, previousLat, x, y);
        // A step longer than the limit counts as a jump and gives 0. The position still becomes
        // the next base: with a limit of 50, going 80 m away and back gives 0 twice.
        lon.elements[i] = MathValue::real(d > limit.elements[i].asReal() ? 0.0 : d);
        previousLon = x;
        previousLat = y;
    }
    context.haversineIndex = first + count - 1;
    context.haversineLon = previousLon;
    context.haversineLat = previousLat;
    pop(2);
    fromTop(1).uniform = true;
    return true;
}

bool MathVM::handleNoise()
{
    MathValueBlock& block = fromTop(1);
    castInt(block);
    for (int64_t i = 0; i < block.count; ++i) {
        // Only the low 32 bits act as the seed, so integers that differ by a multiple of 2^32 give
        // the same noise.
        const uint32_t s = static_cast<uint32_t>(block.elements[i].payload);
        block.elements[i] = MathValue::real(1.0 - double(vmNoiseHash(s)) / kVmTwoTo30);
    }
    block.uniform = true;
    return true;
}

bool MathVM::handleNoiseGaussian()
{
    MathValueBlock& block = fromTop(1);
    castInt(block);
    for (int64_t i = 0; i < block.count; ++i) {
        uint32_t s = static_cast<uint32_t>(block.elements[i].payload);
        double u = 0.0;
        double v = 0.0;
        double w = 1.0;
        bool found = false;
        // The polar method: draw points in a square until one falls inside the unit circle. Each
        // hash seeds the next, so the result depends on the integer alone, and the count of tries
        // is bounded.
        for (int attempt = 0; attempt < 11 && !found; ++attempt) {
            const uint32_t a = vmNoiseHash(s);
            const uint32_t b = vmNoiseHash(a);
            s = b;
            u = 1.0 - double(a) / kVmTwoTo30;
            v = 1.0 - double(b) / kVmTwoTo30;
            w = u * u + v * v;
            found = w < 1.0;
        }
        if (!found) {
            // After eleven misses the last point is scaled so that w becomes v / 2 + 0.5, which is
            // above 0 and at most 1, as the logarithm needs. With u = 0.9 and v = 0.8, w goes from
            // 1.45 to 0.9 and u to about 0.559.
            const double k = (v / 2.0 + 0.5) / w;
            u *= k;
            w *= k;
        }
        block.elements[i] = MathValue::real(w > 0.0 ? u * std::sqrt(-2.0 * std::log(w) / w) : w * u);
    }
    block.uniform = true;
    return true;
}

bool MathVM::gCorrect(int component)
{
    for (int64_t a = 1; a <= 7; ++a)
        castReal(fromTop(a));
    MathValueBlock& x = fromTop(7);
    // The zeros match the identity that rotation starts with, so an all-zero rest position leaves
    // readings unchanged without building anything.
    std::array<double, 4> cached{0.0, 0.0, 0.0, 0.0};
    VmQuaternion rotation;
    for (int64_t i = 0; i < x.count; ++i) {
        const std::array<double, 4> rest{fromTop(4).elements[i].asReal(), fromTop(3).elements[i].asReal(),
                                         fromTop(2).elements[i].asReal(), fromTop(1).elements[i].asReal()};
        // NaN never equals the cache, so it rebuilds every time.
        if (!(rest[0] == cached[0] && rest[1] == cached[1] && rest[2] == cached[2] && rest[3] == cached[3])) {
            // The rest reading is turned onto the Z axis. Its length does not matter, because both
            // directions are normalised first.
            const VmQuaternion level = vmShortestArc({rest[0], rest[1], rest[2]}, {0.0, 0.0, 1.0});
            const VmQuaternion turn{std::cos(rest[3] / 2.0), {0.0, 0.0, std::sin(rest[3] / 2.0)}};
            // Levelling comes first, then the turn about the vertical by the seventh argument, in
            // radians. With rest at (0, 0, 1) and a turn of pi/2, a reading of (1, 0, 0) becomes
            // (0, 1, 0).
            rotation = vmProduct(turn, level);
            cached = rest;
        }
        const VmVector reading{x.elements[i].asReal(), fromTop(6).elements[i].asReal(),
                               fromTop(5).elements[i].asReal()};
        const VmVector corrected = vmRotate(rotation, reading);
        x.elements[i] = MathValue::real(component == 0 ? corrected.x : component == 1 ? corrected.y : corrected.z);
    }
    pop(6);
    fromTop(1).uniform = true;
    return true;
}

bool MathVM::handleGCorrectX()
{
    return gCorrect(0);
}

bool MathVM::handleGCorrectY()
{
    return gCorrect(1);
}

bool MathVM::handleGCorrectZ()
{
    return gCorrect(2);
}

} // namespace qmr
