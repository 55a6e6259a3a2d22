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

TEST(RationalTest, MultiplyKeepsProductsThatFitUnreduced)
{
    struct Case {
        Rational<int64_t> a, b, product;
    };
    const Case cases[] = {
        {{0, 1}, {7, 3}, {0, 1}},
        {{7, 3}, {0, 5}, {0, 1}},
        {{1, 1}, {7, 3}, {7, 3}},
        {{7, 3}, {4, 4}, {7, 3}},
        {{3, 5}, {5, 9}, {3, 9}},
        {{5, 9}, {3, 5}, {3, 9}},
        {{2, 3}, {5, 7}, {10, 21}},
        {{4, 6}, {1, 5}, {4, 30}},
        {{-2, 3}, {5, 7}, {-10, 21}},
        {{kHighest, 2}, {1, 3}, {kHighest, 6}},
    };
    for (const Case& c : cases) {
        const Rational<int64_t> product = Rational<int64_t>::multiply(c.a, c.b);
        EXPECT_EQ(product, c.product) << c.a.numerator << "/" << c.a.denominator << " x " << c.b.numerator << "/"
                                      << c.b.denominator << " gave " << product.numerator << "/"
                                      << product.denominator;
    }
}

TEST(RationalTest, MultiplyReducesProductsThatOverflow)
{
    constexpr int64_t k2p62 = int64_t(1) << 62;
    struct Case {
        Rational<int64_t> a, b, product;
    };
    const Case cases[] = {
        // Numerator overflows: cancelled, then halved against the denominator.
        {{k2p62, 3}, {4, 5}, {k2p62, 3}},
        {{k2p62, 6}, {8, 3}, {k2p62, 2}},
        // Denominator overflows.
        {{3, k2p62}, {5, 4}, {3, k2p62}},
        // Both overflow: cross terms cancel first.
        {{3 * (int64_t(1) << 40), 7 * (int64_t(1) << 40)},
         {5 * (int64_t(1) << 30), 11 * (int64_t(1) << 30)},
         {15, 77}},
    };
    for (const Case& c : cases) {
        const Rational<int64_t> product = Rational<int64_t>::multiply(c.a, c.b);
        EXPECT_EQ(product, c.product) << c.a.numerator << "/" << c.a.denominator << " x " << c.b.numerator << "/"
                                      << c.b.denominator << " gave " << product.numerator << "/"
                                      << product.denominator;
        EXPECT_GT(product.denominator, 0);
    }
}

TEST(RationalTest, MultiplyRefusesToHalveATermToZero)
{
    constexpr int64_t k2p62 = int64_t(1) << 62;
    constexpr int64_t kRootOfHighest = 3037000500; // its square just overflows
    const auto cannotReduce = ThrowsMessage<std::domain_error>(StrEq("Rational: Can't reduce terms"));
    const Rational<int64_t> cases[][2] = {
        // Only the numerator overflows and the denominator is 1.
        {{k2p62, 1}, {4, 1}},
        {{-k2p62, 1}, {4, 1}},
        // Only the denominator overflows and the numerator is 1.
        {{1, k2p62}, {1, 4}},
        // Both overflow, and the denominators run out before the numerators fit.
        {{kHighest, kRootOfHighest}, {kHighest, kRootOfHighest}},
    };
    for (const auto& c : cases)
        EXPECT_THAT([&] { (void)Rational<int64_t>::multiply(c[0], c[1]); }, cannotReduce)
            << c[0].numerator << "/" << c[0].denominator << " x " << c[1].numerator << "/" << c[1].denominator;
}

TEST(RationalTest, MultiplyRefusesTheSmallestValueWhenItMustReduce)
{
    const auto notPositive = ThrowsMessage<std::runtime_error>(StrEq("gcd: x and y must be positive"));
    EXPECT_THAT([] { (void)Rational<int64_t>::multiply({kLowest, 3}, {5, 7}); }, notPositive);
    EXPECT_THAT([] { (void)Rational<int64_t>::multiply({3, kLowest}, {5, 7}); }, notPositive);
}
