// Great-circle distances, noise and the G-sensor correction.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MathSeriesLog.h"

namespace qmr::series {
namespace {

// Evaluates short maths scripts as single constants and, for the distance between successive
// positions, as blocks over a logged series. Numbers go into the script as text and come back as
// one bound element, so a check covers parsing, preparation and evaluation together. The series
// test takes one in-order run as its reference and compares runs in other block orders with it.
constexpr double kPi = 3.141592653589793;

// The log is opened without channels, so the script must not name one. If binding gives other than
// one element, the result is NaN, which equals nothing, so the caller's own check fails as well.
double constantOf(const std::string& script)
{
    SeriesLog log;
    log.open();
    std::unique_ptr<MathProgram> program = prepared(script, log);
    MathVM vm;
    const MathValueBlock block = vm.bind(*program, 1);
    EXPECT_EQ(block.count, 1) << script;
    return block.count == 1 ? realOf(block.elements[0]) : std::nan("");
}

std::string number(double value)
{
    // Seventeen significant digits are enough to bring a double back unchanged from its text.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

TEST(MathVMGeodesyTest, HaversineGivesTheWorkedDistances)
{
    EXPECT_EQ(constantOf("gps_haversine_metres(0, 0, 0, 0)"), 0.0);
    // Arguments are radians. One degree giving 111196 m within 1 m puts the sphere's radius
    // between about 6371004 and 6371119 m; an arc second is 1/3600 of that, about 30.9 m.
    EXPECT_NEAR(constantOf("gps_haversine_metres(0, 0, 0, " + number(kPi / 180) + ")"), 111196.0, 1.0);
    EXPECT_NEAR(constantOf("gps_haversine_metres(0, 0, 0, " + number(kPi / 180 / 3600) + ")"), 30.9, 0.05);
}

TEST(MathVMGeodesyTest, NoiseIsReproducible)
{
    EXPECT_NEAR(constantOf("noise(0)"), -0.28179, 1e-5);
    // The fraction of the seed plays no part: 2.9 and 2 give one value.
    EXPECT_EQ(constantOf("noise(2.9)"), constantOf("noise(2)"));
    EXPECT_EQ(constantOf("noise(12345)"), constantOf("noise(12345)"));
    for (const char* seed : {"0", "1", "-1", "2147483647", "4294967296", "99"}) {
        SCOPED_TRACE(seed);
        const double value = constantOf(std::string("noise_gaussian(") + seed + ")");
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_EQ(value, constantOf(std::string("noise_gaussian(") + seed + ")"));
        const double plain = constantOf(std::string("noise(") + seed + ")");
        EXPECT_GT(plain, -1.0);
        EXPECT_LE(plain, 1.0);
    }
}

TEST(MathVMGeodesyTest, GCorrectRotatesToTheRestVector)
{
    // The rest vector's fourth number is an angle. A reading equal to the rest vector comes out as
    // (0, 0, 1); with rest (0, 0, -1) x and z change sign and y stays; the last row's quarter turn
    // takes x to y.
    const struct {
        const char* reading;
        const char* rest;
        double x, y, z;
    } cases[] = {
        {"0.3, -0.2, 0.9", "0, 0, 1, 0", 0.3, -0.2, 0.9},
        {"0.3, -0.2, 0.9", "0, 0, -1, 0", -0.3, -0.2, -0.9},
        {"1, 0, 0", "1, 0, 0, 0", 0.0, 0.0, 1.0},
        {"1, 0, 0", "0, 0, 1, 1.5707963267948966", 0.0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        const std::string arguments = std::string("(") + c.reading + ", " + c.rest + ")";
        SCOPED_TRACE(arguments);
        EXPECT_NEAR(constantOf("g_correct_x" + arguments), c.x, 1e-12);
        EXPECT_NEAR(constantOf("g_correct_y" + arguments), c.y, 1e-12);
        EXPECT_NEAR(constantOf("g_correct_z" + arguments), c.z, 1e-12);
    }
}

TEST(MathVMGeodesyTest, HaversineDeltaIsTheSameInAnyBlockOrder)
{
    SeriesLog log;
    const int64_t n = 200;
    std::vector<double> lon(n);
    std::vector<double> lat(n);
    for (int64_t i = 0; i < n; ++i) {
        // Each sample moves 1e-6 rad in longitude, a few metres, while the step of 0.1 rad in
        // latitude is some 637 km, far above the limit of 1000.
        lon[size_t(i)] = 0.001 * double(i) * 1e-3;
        lat[size_t(i)] = i < 100 ? 0.5 : 0.6;  // a jump at 100
    }
    log.fixed(u"lon", 10 * kMillisecond, lon);
    log.fixed(u"lat", 10 * kMillisecond, lat);
    log.fixed(u"still", 10 * kMillisecond, std::vector<double>(size_t(n), 0.25));
    log.open();

    std::unique_ptr<MathProgram> program = prepared("gps_haversine_delta('lon', 'lat', 1000)", log);
    const std::vector<double> inOrder64 = inOrder(*program, 64, n);
    EXPECT_EQ(inOrder64[0], 0.0);
    EXPECT_EQ(inOrder64[100], 0.0);  // the jump is above the limit
    // Sample 101 is measured from sample 100, although that one lay past the limit. Measured from
    // sample 99 it would be over the limit again and give 0.
    EXPECT_GT(inOrder64[101], 0.0);
    for (const auto& order : {blockStarts(64, n, true), blockStarts(1, n), std::vector<int64_t>{128, 0, 64, 192}}) {
        std::unique_ptr<MathProgram> other = prepared("gps_haversine_delta('lon', 'lat', 1000)", log);
        // As many starts as samples means blocks of one sample; the other orders have four starts.
        const int64_t length = order.size() == size_t(n) ? 1 : 64;
        expectSameValues(runBlocks(*other, length, n, order), inOrder64, "block order");
    }

    std::unique_ptr<MathProgram> still = prepared("gps_haversine_delta('still', 'still', 1000)", log);
    for (const double d : inOrder(*still, 64, n))
        EXPECT_EQ(d, 0.0);
}

} // namespace
} // namespace qmr::series
