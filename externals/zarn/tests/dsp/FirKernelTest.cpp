#include "zarn/dsp/FirKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

double sum(const zarn::Array<double>& a) { return std::accumulate(a.begin(), a.end(), 0.0); }

// Magnitude of the kernel's frequency response at f (a fraction of the sample rate).
double gain(const zarn::Array<double>& h, double f)
{
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < h.size(); ++i) {
        re += h[i] * std::cos(2.0 * std::numbers::pi * f * static_cast<double>(i));
        im -= h[i] * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i));
    }
    return std::hypot(re, im);
}

void expectCoefficients(const zarn::Array<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-15) << "tap " << i;
}

// Five taps worked by hand: the Blackman window is {0, 0.34, 1, 0.34, 0} and
// the sinc taps next to the centre are sin(0.2 pi) / pi, the centre 2 fc = 0.2.
TEST(FirKernelTest, LowPassByHand)
{
    zarn::FirKernel k;
    k.designLowPass(0.1, 5);
    EXPECT_EQ(k.frequency1(), 0.1);
    EXPECT_EQ(k.frequency2(), 0.1);
    const double side = 0.34 * std::sin(0.2 * std::numbers::pi) / std::numbers::pi;
    const double total = 0.2 + 2.0 * side;
    expectCoefficients(k.coefficients(), {0.0, side / total, 0.2 / total, side / total, 0.0});
}

// Reference taps computed independently with a short Python script (math
// module, double precision) from the windowed-sinc recipe of Smith, "The
// Scientist and Engineer's Guide to DSP", chapter 16.
TEST(FirKernelTest, KernelsAgainstReferenceValues)
{
    zarn::FirKernel k;
    k.designLowPass(0.25, 6);
    expectCoefficients(k.coefficients(), {1.5147889277520238e-18, 0.03652411972389661, 0.46347588027610337,
                                          0.46347588027610342, 0.036524119723896631, 1.5147889277520238e-18});
    k.designHighPass(0.2, 5);
    expectCoefficients(k.coefficients(), {2.1428364380560916e-18, -0.16988902851395654, 0.33977805702791319,
                                          -0.16988902851395662, 2.1428364380560916e-18});
    k.designBandStop(0.1, 0.3, 7);
    EXPECT_EQ(k.frequency1(), 0.1);
    EXPECT_EQ(k.frequency2(), 0.3);
    expectCoefficients(k.coefficients(),
                       {-3.8519020348898388e-18, 0.054123964655272278, 0.048834266064639961, 0.79408353856017566,
                        0.048834266064639989, 0.054123964655272278, -3.8519020348898388e-18});
    k.designBandPass(0.1, 0.3, 7);
    expectCoefficients(k.coefficients(),
                       {3.8519020348898388e-18, -0.054123964655272278, -0.048834266064639961, 0.20591646143982434,
                        -0.048834266064639989, -0.054123964655272278, 3.8519020348898388e-18});
    // Even N: the band-pass adds its 1 at tap (N - 1) / 2 = 2, not N / 2.
    k.designBandPass(0.1, 0.3, 6);
    expectCoefficients(k.coefficients(), {6.3447266642449073e-18, -0.070903502778393204, 1.0709035027783933,
                                          -0.92909649722160681, -0.070903502778393246, 6.3447266642449073e-18});
}

TEST(FirKernelTest, SumsAndResponses)
{
    zarn::FirKernel k;
    for (size_t n = 2; n <= 64; ++n) {
        k.designLowPass(0.1, n);
        EXPECT_NEAR(sum(k.coefficients()), 1.0, 1e-12) << n;
    }
    for (size_t n = 3; n <= 63; n += 2) {
        k.designHighPass(0.1, n);
        EXPECT_NEAR(sum(k.coefficients()), 0.0, 1e-12) << n;
    }

    // Long kernels behave like their names at frequencies well away from the edges.
    k.designLowPass(0.1, 101);
    EXPECT_NEAR(gain(k.coefficients(), 0.02), 1.0, 1e-3);
    EXPECT_LT(gain(k.coefficients(), 0.3), 1e-3);
    k.designHighPass(0.1, 101);
    EXPECT_LT(gain(k.coefficients(), 0.02), 1e-3);
    EXPECT_NEAR(gain(k.coefficients(), 0.3), 1.0, 1e-3);
    k.designBandPass(0.1, 0.3, 101);
    EXPECT_LT(gain(k.coefficients(), 0.01), 1e-3);
    EXPECT_NEAR(gain(k.coefficients(), 0.2), 1.0, 1e-3);
    EXPECT_LT(gain(k.coefficients(), 0.45), 1e-3);
}

TEST(FirKernelTest, BandPassIsTheSpectralInverseOfBandStopForOddN)
{
    for (size_t n : {1u, 3u, 31u, 101u}) {
        zarn::FirKernel stop, pass;
        stop.designBandStop(0.15, 0.35, n);
        pass.designBandPass(0.15, 0.35, n);
        for (size_t i = 0; i < n; ++i) {
            const double inverse = (i == n / 2 ? 1.0 : 0.0) - stop.coefficients()[i];
            EXPECT_EQ(pass.coefficients()[i], inverse) << n << " tap " << i;
        }
    }
}

TEST(FirKernelTest, GaussianAndMovingAverage)
{
    zarn::FirKernel k;
    k.designGaussian(1);
    expectCoefficients(k.coefficients(), {1.0});
    EXPECT_EQ(k.frequency1(), 0.0);

    // N = 7: sigma = 1, taps exp(-d^2 / 2) for d = -3..3, scaled to unit sum.
    k.designGaussian(7);
    std::vector<double> expected;
    double total = 0.0;
    for (int d = -3; d <= 3; ++d)
        total += std::exp(-0.5 * d * d);
    for (int d = -3; d <= 3; ++d)
        expected.push_back(std::exp(-0.5 * d * d) / total);
    expectCoefficients(k.coefficients(), expected);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(k.coefficients()[i], k.coefficients()[6 - i]);

    k.designMovingAverage(4);
    expectCoefficients(k.coefficients(), {0.25, 0.25, 0.25, 0.25});
    EXPECT_EQ(k.frequency2(), 0.0);
}

TEST(FirKernelTest, DegenerateSizesAndCutOffs)
{
    zarn::FirKernel k;
    k.designLowPass(0.2, 1); // a one-tap window passes unchanged
    expectCoefficients(k.coefficients(), {1.0});
    k.designHighPass(0.2, 1);
    expectCoefficients(k.coefficients(), {0.0});
    k.designLowPass(0.2, 0);
    EXPECT_EQ(k.size(), 0u);
    k.designBandPass(0.1, 0.2, 0);
    EXPECT_EQ(k.size(), 0u);
    k.designGaussian(0);
    EXPECT_EQ(k.size(), 0u);
    k.designMovingAverage(0);
    EXPECT_EQ(k.size(), 0u);
    // A cut-off of 0 has no gain to normalise to: the taps stay finite.
    k.designLowPass(0.0, 9);
    for (double c : k.coefficients())
        EXPECT_TRUE(std::isfinite(c));
}

} // namespace
