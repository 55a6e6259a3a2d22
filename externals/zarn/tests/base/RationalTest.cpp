#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "zarn/base/Rational.h"

using zarn::Rational;

using testing::StrEq;
using testing::ThrowsMessage;

namespace {

constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();

} // namespace

TEST(RationalTest, NormalizeReducesAndMovesTheSign)
{
    struct Case {
        Rational<int64_t> in;
        Rational<int64_t> out;
    };
    const Case cases[] = {
        {{6, -4}, {-3, 2}},
        {{-6, -4}, {3, 2}},
        {{6, 4}, {3, 2}},
        {{-6, 4}, {-3, 2}},
        {{3, 9}, {1, 3}},
        {{7, 5}, {7, 5}},
        {{1000, 1000}, {1, 1}},
        {{10000000, 1000000000}, {1, 100}},
        {{kHighest, kHighest}, {1, 1}},
        {{kHighest, -1}, {-kHighest, 1}},
        // A zero numerator is never changed, whatever the denominator.
        {{0, -4}, {0, -4}},
        {{0, 0}, {0, 0}},
        {{0, kLowest}, {0, kLowest}},
    };
    for (const Case& c : cases) {
        Rational<int64_t> r = c.in;
        r.normalize();
        EXPECT_EQ(r, c.out) << c.in.numerator << "/" << c.in.denominator;
    }
}

TEST(RationalTest, NormalizeRefusesWhatHasNoPositiveDivisor)
{
    const auto notPositive = ThrowsMessage<std::runtime_error>(StrEq("gcd: x and y must be positive"));
    const Rational<int64_t> cases[] = {{5, 0}, {-5, 0}, {kLowest, 1}, {kLowest, -1}, {1, kLowest}};
    for (const Rational<int64_t>& c : cases) {
        Rational<int64_t> r = c;
        EXPECT_THAT([&] { r.normalize(); }, notPositive)
            << c.numerator << "/" << c.denominator;
        EXPECT_EQ(r, c);
    }
}

TEST(RationalTest, NormalizeWorksOnNarrowerIntegers)
{
    Rational<int32_t> r{-8, -12};
    r.normalize();
    EXPECT_EQ(r, (Rational<int32_t>{2, 3}));
}

TEST(RationalTest, GcdAndLcm)
{
    struct Case {
        int64_t x, y, gcd, lcm;
    };
    const Case cases[] = {
        {4, 6, 2, 12},
        {6, 4, 2, 12},
        {3, 9, 3, 9},
        {9, 3, 3, 9},
        {7, 7, 7, 7},
        {1, 1, 1, 1},
        {17, 5, 1, 85},
        {1000, 1000000000, 1000, 1000000000},
        {kHighest, 1, 1, kHighest},
        {kHighest, kHighest, kHighest, kHighest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zarn::gcd(c.x, c.y), c.gcd) << c.x << ", " << c.y;
        EXPECT_EQ(zarn::lcm(c.x, c.y), c.lcm) << c.x << ", " << c.y;
    }
}

TEST(RationalTest, GcdAndLcmRefuseNonPositiveArguments)
{
    const auto notPositive = ThrowsMessage<std::runtime_error>(StrEq("gcd: x and y must be positive"));
    const int64_t bad[][2] = {{0, 5}, {5, 0}, {0, 0}, {-1, 5}, {5, -1}, {kLowest, 3}};
    for (const auto& b : bad) {
        EXPECT_THAT([&] { (void)zarn::gcd(b[0], b[1]); }, notPositive);
        EXPECT_THAT([&] { (void)zarn::lcm(b[0], b[1]); }, notPositive);
    }
}
