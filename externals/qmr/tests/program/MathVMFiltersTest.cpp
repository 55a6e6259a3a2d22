// The FIR filters over a 100 Hz channel: each kind's limits, swapped bands,
// the defaults of taps, the log's start, block order, and variable rates.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MathSeriesLog.h"
#include "zarn/dsp/FirKernel.h"

namespace qmr::series {
namespace {

// Three seconds at 100 Hz. It is not a multiple of 64, so runs by 64 end in a block of 44 samples.
constexpr int64_t kSamples = 300;

// A sine on a ramp: no two neighbouring samples are equal, so a window shifted by one sample gives
// other results. The values stay below 31, as the ramp ends at 29.9.
std::vector<double> wave()
{
    std::vector<double> values(kSamples);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(0.3 * double(i)) + 0.1 * double(i);
    return values;
}

class MathVMFiltersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A period of 10 ms is 100 Hz, which puts the highest frequency the channel can hold at 50
        // Hz. The band limits in the tests follow from that.
        log.fixed(u"a", 10 * kMillisecond, input);
        // The gaps are 10 ms and 20 ms, so the channel has no single rate.
        log.variable(u"v", {1.0, 2.0, 3.0}, {0, 10 * kMillisecond, 30 * kMillisecond});
        log.open();
    }

    // Prepares a new program for each run, so a run cannot profit from what an earlier one left
    // behind.
    std::vector<double> run(const std::string& script, int64_t length = 64, bool backwards = false)
    {
        std::unique_ptr<MathProgram> program = prepared(script, log);
        return runBlocks(*program, length, kSamples, blockStarts(length, kSamples, backwards));
    }

    // The centred convolution the filters compute, missing samples as 0.
    std::vector<double> convolved(const zarn::FirKernel& kernel) const
    {
        const int64_t t = int64_t(kernel.size());
        std::vector<double> out(kSamples);
        for (int64_t i = 0; i < kSamples; ++i) {
            double sum = 0.0;
            for (int64_t q = 0; q < t; ++q) {
                // The window starts t / 2 samples before i: with five taps, sample 0 reads -2 to
                // 2.
                const int64_t j = i - t / 2 + q;
                const double x = j < 0 || j >= kSamples ? 0.0 : input[size_t(j)];
                // Coefficients run against the samples, as a convolution demands: the oldest
                // sample in the window meets the last coefficient.
                sum += x * kernel.coefficients().data()[t - 1 - q];
            }
            out[size_t(i)] = sum;
        }
        return out;
    }

    void expectNear(const std::vector<double>& got, const std::vector<double>& expected, const std::string& what)
    {
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-9) << what << " sample " << i;
    }

    const std::vector<double> input = wave();
    SeriesLog log;
};

TEST_F(MathVMFiltersTest, OutsideTheirBandsFiltersPassOrZero)
{
    const std::vector<double> zero(kSamples, 0.0);
    // At or above 50 Hz a low pass lets everything through and a high pass nothing; at or below 0
    // Hz it is the other way round. A band stop over 0 to 50 Hz removes everything, while one
    // wholly outside that range removes nothing, and a band pass does the opposite. An average of
    // 0 taps leaves the input as it is.
    const struct {
        const char* script;
        bool unchanged;
    } cases[] = {
        {"filter_lp('a', 50)", true},    {"filter_lp('a', 80, 7)", true},  {"filter_lp('a', 0)", false},
        {"filter_lp('a', -3)", false},   {"filter_hp('a', 50)", false},    {"filter_hp('a', 0)", true},
        {"filter_hp('a', -1, 9)", true}, {"filter_bs('a', 0, 50)", false}, {"filter_bp('a', 0, 50)", true},
        {"filter_bs('a', 50, 60)", true}, {"filter_bp('a', 50, 60)", false}, {"filter_bs('a', -2, -1)", true},
        {"filter_bp('a', -2, -1)", false}, {"filter_avg('a', 0)", true},
    };
    for (const auto& c : cases)
        expectNear(run(c.script), c.unchanged ? input : zero, c.script);
}

TEST_F(MathVMFiltersTest, KernelsConvolveCentredWindowsInAnyBlockOrder)
{
    zarn::FirKernel lowPass;
    // Cutoffs are fractions of the sample rate, so the script's 10 Hz at 100 Hz is 0.1 here.
    lowPass.designLowPass(0.1, 51);
    zarn::FirKernel highPass;
    highPass.designHighPass(0.15, 21);
    zarn::FirKernel bandPass;
    bandPass.designBandPass(0.1, 0.2, 51);
    zarn::FirKernel bandStop;
    bandStop.designBandStop(0.1, 0.2, 31);
    zarn::FirKernel gaussian;
    gaussian.designGaussian(5);
    zarn::FirKernel average;
    average.designMovingAverage(5);
    // Several scripts share a kernel. A missing or negative number of taps means the default of
    // 51, an even number goes up to the next odd one (50 to 51, 30 to 31, 4 to 5), and band edges
    // given as 20, 10 are taken as 10 to 20.
    const struct {
        const char* script;
        const zarn::FirKernel& kernel;
    } cases[] = {
        {"filter_lp('a', 10)", lowPass},
        {"filter_lp('a', 10, -1)", lowPass},
        {"filter_lp('a', 10, 50)", lowPass},
        {"filter_hp('a', 15, 21)", highPass},
        {"filter_bp('a', 10, 20)", bandPass},
        {"filter_bp('a', 20, 10)", bandPass},
        {"filter_bs('a', 20, 10, 30)", bandStop},
        {"filter_gaussian('a')", gaussian},
        {"filter_gaussian('a', 4)", gaussian},
        {"filter_avg('a')", average},
    };
    for (const auto& c : cases) {
        // Computed once from the whole input, so the three runs are held to the same values
        // whatever their blocks.
        const std::vector<double> expected = convolved(c.kernel);
        expectNear(run(c.script, 64), expected, std::string(c.script) + " by 64");
        expectNear(run(c.script, 1), expected, std::string(c.script) + " by 1");
        expectNear(run(c.script, 64, true), expected, std::string(c.script) + " backwards");
    }
}

// With its lower edge at 0 Hz a band stop is a high pass and a band pass is a low pass, both at
// the other edge. The second row gives the edges in reverse.
TEST_F(MathVMFiltersTest, BandsFromZeroHertzAreTheLowAndHighPassesOfTheirUpperEdge)
{
    // A band stop from 0 Hz has no DC gain to scale to one.
    const struct {
        const char* band;
        const char* same;
    } cases[] = {
        {"filter_bs('a', 0, 20, 51)", "filter_hp('a', 20, 51)"},
        {"filter_bs('a', 20, 0, 51)", "filter_hp('a', 20, 51)"},
        {"filter_bp('a', 0, 20, 51)", "filter_lp('a', 20, 51)"},
        {"filter_bs('a', 0, 35, 31)", "filter_hp('a', 35, 31)"},
        {"filter_bp('a', 0, 5, 101)", "filter_lp('a', 5, 101)"},
    };
    for (const auto& c : cases) {
        const std::vector<double> got = run(c.band);
        expectNear(got, run(c.same), c.band);
        // The comparison alone would accept two results that are too large in the same way. The
        // input stays below 31, so 60 leaves room for overshoot but not for a kernel scaled by a
        // gain near zero.
        for (double value : got)
            ASSERT_LT(std::fabs(value), 60.0) << c.band;
    }
}

TEST_F(MathVMFiltersTest, AverageAtTheLogStartCountsMissingSamplesAsZero)
{
    // The default is five taps. Sample 0 has only three of them inside the log, yet the sum is
    // still divided by 5: (0 + 0.3955 + 0.7646) / 5 is about 0.232.
    const std::vector<double> got = run("filter_avg('a')");
    EXPECT_NEAR(got[0], (input[0] + input[1] + input[2]) / 5.0, 1e-12);
    EXPECT_NEAR(got[1], (input[0] + input[1] + input[2] + input[3]) / 5.0, 1e-12);
}

TEST_F(MathVMFiltersTest, VariableRateDataIsRefused)
{
    for (const char* script : {"filter_lp('v', 10)", "filter_avg('v')", "filter_bs('v', 1, 2, 9)"}) {
        SCOPED_TRACE(script);
        // Preparing succeeds; the refusal comes only when the program runs over the channel's
        // three samples.
        std::unique_ptr<MathProgram> program = prepared(script, log);
        EXPECT_EQ(runError(*program, 64, 3).value_or(""),
                  "Cannot filter variable rate maths.  Channels can be resampled to enable filtering features.");
    }
}

TEST_F(MathVMFiltersTest, TapsAboveTheLimitAreRefusedWithTheLimit)
{
    // The number of taps is the largest 32-bit signed integer. The message must name the limit and
    // the sample, not this number.
    std::unique_ptr<MathProgram> program = prepared("filter_avg('a', 2147483647)", log);
    EXPECT_EQ(runError(*program, 64, kSamples).value_or(""),
              "Maximum filter size of 1048576 taps exceeded in filter_avg() at sample 0");
    // One below the limit and already odd, so it is accepted. Only the first 64 samples are run.
    std::unique_ptr<MathProgram> largest = prepared("filter_avg('a', 1048575)", log);
    EXPECT_FALSE(runError(*largest, 64, 64).has_value());
}

} // namespace
} // namespace qmr::series
