// The functions whose value at a sample needs their argument at other
// samples: derivative, delta, prev, the resampling and declick functions.

#include "qmr/program/MathVM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "MathSeriesLog.h"

namespace qmr::history_test {

using namespace qmr::series;
using qmr::testing::MemoryChannel;

// Runs functions that look at neighbouring or distant samples over small logs whose results can be
// worked out by hand. The scripts are mostly run at several block lengths, so that a needed
// neighbour falls now inside the block, now outside it. Other tests look at what the program keeps
// between runs: the argument cache of a call, and an error reported only once. The last test drops
// hand-made values and holds in-order results against other lengths, other orders and a clone.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int64_t kTenthSecond = 100 * kMillisecond;

// Sample i holds i times the step, so the line starts at 0 and its slope per second is the step
// divided by the sample period.
std::vector<double> line(size_t n, double perSample)
{
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = double(i) * perSample;
    return values;
}

TEST(MathVMHistoryTest, DerivativeOfAStraightLine)
{
    SeriesLog log;
    // 10 Hz, slope 3 per second.
    log.fixed(u"line", kTenthSecond, line(20, 0.3));
    log.open();
    // Length 64 takes the 20 samples in one block, length 1 gives each sample its own, and length
    // 7 splits them 7, 7 and 6, so slopes must also be formed across block borders.
    for (const int64_t length : {int64_t(64), int64_t(1), int64_t(7)}) {
        SCOPED_TRACE(length);
        std::unique_ptr<MathProgram> program = prepared("derivative('line')", log);
        for (const double value : inOrder(*program, length, 20))
            EXPECT_NEAR(value, 3.0, 1e-9);
        std::unique_ptr<MathProgram> windowed = prepared("derivative('line', 0)", log);
        const std::vector<double> values = inOrder(*windowed, length, 20);
        // The backward difference; none before the first sample.
        EXPECT_EQ(values[0], 0.0);
        for (size_t i = 1; i < values.size(); ++i)
            EXPECT_NEAR(values[i], 3.0, 1e-9) << i;
    }
}

TEST(MathVMHistoryTest, WindowedDerivativeMeansTheSlopesAroundTheSample)
{
    SeriesLog log;
    log.fixed(u"x", kTenthSecond, {0.0, 1.0, 4.0, 9.0, 16.0, 25.0});
    log.open();
    std::unique_ptr<MathProgram> program = prepared("derivative('x', 1)", log);
    // At the ends the mean takes just the slopes that exist: sample 0 has only the 10 ahead and
    // sample 5 only the 90 behind, while sample 1 gives (10 + 30) / 2 = 20.
    const std::vector<double> values = inOrder(*program, 64, 6);
    // Slopes per second: 10, 30, 50, 70, 90; the window is 1 back, 1 ahead.
    expectSameValues(values, {10.0, 20.0, 40.0, 60.0, 80.0, 90.0}, "window 1");
    // A negative window counts by its size.
    std::unique_ptr<MathProgram> negative = prepared("derivative('x', -1)", log);
    expectSameValues(inOrder(*negative, 64, 6), values, "window -1");
}

TEST(MathVMHistoryTest, DeltaAndAbsDelta)
{
    SeriesLog log;
    log.fixed(u"fall", kTenthSecond, {10.0, 7.0, 6.0, 2.0, 1.5});
    log.open();
    // With length 2, sample 2 opens a block, so its difference 6 - 7 = -1 needs a value from the
    // block before. Sample 0 has no predecessor and gives 0 instead of NaN.
    for (const int64_t length : {int64_t(64), int64_t(1), int64_t(2)}) {
        SCOPED_TRACE(length);
        std::unique_ptr<MathProgram> delta = prepared("delta('fall')", log);
        expectSameValues(inOrder(*delta, length, 5), {0.0, -3.0, -1.0, -4.0, -0.5}, "delta");
        std::unique_ptr<MathProgram> absolute = prepared("abs_delta('fall')", log);
        expectSameValues(inOrder(*absolute, length, 5), {0.0, 3.0, 1.0, 4.0, 0.5}, "abs_delta");
    }
}

TEST(MathVMHistoryTest, PrevOfAnExpression)
{
    SeriesLog log;
    log.fixed(u"x", kTenthSecond, {5.0, 6.0, 7.0, 8.0});
    log.open();
    for (const int64_t length : {int64_t(64), int64_t(1), int64_t(3)}) {
        SCOPED_TRACE(length);
        std::unique_ptr<MathProgram> program = prepared("prev('x')", log);
        expectSameValues(inOrder(*program, length, 4), {0.0, 5.0, 6.0, 7.0}, "prev");
    }
    // The whole program's value at the sample before: a counter.
    std::unique_ptr<MathProgram> counter = prepared("prev() + 1 + 0 * 'x'", log);
    // Before the first sample prev() counts as 0, so the results run 0 + 1, 1 + 1 and so on. The
    // term 0 * 'x' brings a channel into the script without changing the sum.
    expectSameValues(inOrder(*counter, 64, 4), {1.0, 2.0, 3.0, 4.0}, "prev()");
}

TEST(MathVMHistoryTest, PrevAtTheFirstSampleKeepsTheExpressionsKind)
{
    SeriesLog log;
    log.fixed(u"x", kTenthSecond, {5.0, 6.0, 7.0, 8.0});
    log.open();
    // Sample 0 has no predecessor, so its zero is made up, not read. It must still carry the
    // argument's kind: a real zero ahead of integer values would break the promise of the uniform
    // flag.
    const struct {
        const char* script;
        MathOp kind;
    } cases[] = {{"prev(int('x'))", MathOp::Integer}, {"prev(uint('x'))", MathOp::Unsigned}, {"prev('x')", MathOp::Real}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::unique_ptr<MathProgram> program = prepared(c.script, log);
        MathVM vm;
        program->seekTimeBase(0);
        const MathValueBlock block = vm.bind(*program, 4);
        // The checks below index four elements, so a shorter block has to end the test here.
        ASSERT_EQ(block.count, 4);
        // One kind in every element under the uniform flag.
        EXPECT_TRUE(block.uniform);
        for (int64_t i = 0; i < 4; ++i)
            EXPECT_EQ(block.elements[i].kind, c.kind) << i;
        EXPECT_EQ(realOf(block.elements[0]), 0.0);
        EXPECT_EQ(realOf(block.elements[3]), 7.0);
    }
}

TEST(MathVMHistoryTest, ValuesAtOtherSamplesAndTimes)
{
    SeriesLog log;
    log.fixed(u"x", kTenthSecond, {10.0, 20.0, 30.0, 40.0});
    log.open();
    // The two ends are not treated alike. An index before the start gives the first sample and one
    // past the end gives NaN, whereas a time past the end gives the last sample. The time 0.15 s
    // lies halfway between 20 at 0.1 s and 30 at 0.2 s, hence 20 or, interpolated, 25. The NaN
    // rows rely on expectSameValues taking two NaNs as equal.
    const struct {
        const char* script;
        std::vector<double> values;
    } cases[] = {
        {"at_sample('x', -5)", {10.0, 10.0, 10.0, 10.0}},
        {"at_sample('x', 2)", {30.0, 30.0, 30.0, 30.0}},
        // Past the time base there is no sample.
        {"at_sample('x', 4)", {kNaN, kNaN, kNaN, kNaN}},
        // Between two samples: the earlier one's value, or the line between them.
        {"at_seconds('x', 0.15)", {20.0, 20.0, 20.0, 20.0}},
        {"at_seconds_lerp('x', 0.15)", {25.0, 25.0, 25.0, 25.0}},
        {"at_seconds('x', -3)", {10.0, 10.0, 10.0, 10.0}},
        // After the log: its last sample.
        {"at_seconds('x', 99)", {40.0, 40.0, 40.0, 40.0}},
        {"at_seconds_lerp('x', 99)", {40.0, 40.0, 40.0, 40.0}},
        // A time no nanosecond count can hold gives no sample.
        {"at_seconds('x', 1e300)", {kNaN, kNaN, kNaN, kNaN}},
        {"at_seconds('x', invalid())", {kNaN, kNaN, kNaN, kNaN}},
        {"at_seconds_lerp('x', 1e300)", {kNaN, kNaN, kNaN, kNaN}},
        {"at_seconds_lerp('x', invalid())", {kNaN, kNaN, kNaN, kNaN}},
        // Per sample: the times of the samples themselves.
        {"at_seconds('x', seconds_of_sample)", {10.0, 20.0, 30.0, 40.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string script = c.script;
        const std::string placeholder = "seconds_of_sample";
        if (const size_t at = script.find(placeholder); at != std::string::npos)
            script.replace(at, placeholder.size(), "('x' - 10) / 100");
        for (const int64_t length : {int64_t(64), int64_t(1)}) {
            std::unique_ptr<MathProgram> program = prepared(script, log);
            expectSameValues(inOrder(*program, length, 4), c.values, std::to_string(length));
        }
    }
}

TEST(MathVMHistoryTest, DeclickReplacesAClickAndLeavesAStep)
{
    SeriesLog log;
    std::vector<double> spike(12, 0.0);
    // A single sample leaves the level and comes back, which makes it a click. The step below
    // rises by the same 10 but stays there, so it must pass unchanged.
    spike[5] = 10.0;
    log.fixed(u"spike", kTenthSecond, spike);
    std::vector<double> step(12, 0.0);
    for (size_t i = 5; i < step.size(); ++i)
        step[i] = 10.0;
    log.fixed(u"step", kTenthSecond, step);
    std::vector<double> ramped(12, 0.0);
    for (size_t i = 0; i < ramped.size(); ++i)
        ramped[i] = double(i);
    // The neighbours of sample 6 are 5 and 7, so the repaired value is 6, not a repeat of sample
    // 5.
    ramped[6] = 30.0;
    log.fixed(u"ramp", kTenthSecond, ramped);
    log.open();
    // Length 5 makes sample 5 the first of its block, so the good value before the spike lies in
    // the previous block and the one after it in the same block.
    for (const int64_t length : {int64_t(64), int64_t(1), int64_t(5)}) {
        SCOPED_TRACE(length);
        std::unique_ptr<MathProgram> clicked = prepared("declick('spike', 5, 2)", log);
        expectSameValues(inOrder(*clicked, length, 12), std::vector<double>(12, 0.0), "spike");
        std::unique_ptr<MathProgram> stepped = prepared("declick('step', 5, 2)", log);
        expectSameValues(inOrder(*stepped, length, 12), step, "step");
        // On a slope the click gives way to the line between its neighbours.
        std::unique_ptr<MathProgram> sloped = prepared("declick('ramp', 5, 2)", log);
        std::vector<double> expected = ramped;
        expected[6] = 6.0;
        expectSameValues(inOrder(*sloped, length, 12), expected, "ramp");
    }
}

TEST(MathVMHistoryTest, DeclickRefusesAWindowPastItsLimit)
{
    SeriesLog log;
    log.fixed(u"x", kTenthSecond, line(8, 1.0));
    log.open();
    std::unique_ptr<MathProgram> program = prepared("declick('x', 1, 1048577)", log);
    // The limit itself is still accepted, as the second program shows, even though the log has
    // only 8 samples. When no error is raised, value_or gives an empty text, which fails the
    // comparison.
    EXPECT_EQ(runError(*program, 64, 8).value_or(""), "Maximum window size of 1048576 exceeded in declick() at sample 0");
    std::unique_ptr<MathProgram> widest = prepared("declick('x', 1, 1048576)", log);
    EXPECT_FALSE(runError(*widest, 64, 8).has_value());
}

TEST(MathVMHistoryTest, DeclickIfInterpolatesOverWhereTheConditionHolds)
{
    SeriesLog log;
    log.fixed(u"x", kTenthSecond, {1.0, 2.0, 3.0, 10.0, 20.0, 6.0, 7.0, 8.0});
    log.fixed(u"c", kTenthSecond, {1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0});
    log.fixed(u"always", kTenthSecond, std::vector<double>(8, 1.0));
    log.open();
    // Samples 3 and 4 lie between the good values 3 at sample 2 and 6 at sample 5, which gives 4
    // and 5. With length 3 the left one of these is in an earlier block than the samples being
    // repaired.
    for (const int64_t length : {int64_t(64), int64_t(1), int64_t(3)}) {
        SCOPED_TRACE(length);
        std::unique_ptr<MathProgram> program = prepared("declick_if('x', 'c')", log);
        // At the start the first good value is repeated backward; at the end
        // the last one forward; between, the line between the good samples.
        expectSameValues(inOrder(*program, length, 8), {3.0, 3.0, 3.0, 4.0, 5.0, 6.0, 7.0, 7.0}, "declick_if");
    }
    std::unique_ptr<MathProgram> never = prepared("declick_if('x', 'always')", log);
    // With the condition set at every sample there is no good value to draw on, and the run ends
    // in an error. The run after it has to use the same program, because it checks what that
    // failure left behind.
    EXPECT_EQ(runError(*never, 64, 8).value_or(""), "declick_if: condition is never true");
    // Once only: afterwards the values pass unchanged.
    expectSameValues(inOrder(*never, 64, 8), {1.0, 2.0, 3.0, 10.0, 20.0, 6.0, 7.0, 8.0}, "after the failure");
}

TEST(MathVMHistoryTest, DeclickIfLeavesTheVMOnItsBlock)
{
    SeriesLog log;
    log.fixed(u"x", kTenthSecond, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0});
    // The last sample searches back for a good one, and finds it.
    log.fixed(u"c", kTenthSecond, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0});
    // Sample 7 takes 7 from sample 6 and adds its own 800, giving 807. If the search left the VM
    // at the sample it found, 'y' would be read from the wrong place and the sum would differ.
    log.fixed(u"y", kTenthSecond, {100.0, 200.0, 300.0, 400.0, 500.0, 600.0, 700.0, 800.0});
    log.open();
    // The channel after the call is read at the block's own samples.
    std::unique_ptr<MathProgram> program = prepared("declick_if('x', 'c') + 'y'", log);
    expectSameValues(inOrder(*program, 64, 8), {101.0, 202.0, 303.0, 404.0, 505.0, 606.0, 707.0, 807.0}, "sum");
}

TEST(MathVMHistoryTest, CachedArgumentValuesAreUsedAsTheyStand)
{
    SeriesLog log;
    log.fixed(u"x", kTenthSecond, line(10, 1.0));
    log.open();
    std::unique_ptr<MathProgram> program = prepared("derivative('x')", log);
    // This run is made for its side effect: it fills the argument cache of the derivative call
    // with samples 0 to 9. The context is looked up by the call itself.
    inOrder(*program, 64, 10);
    MathProgram::Context& context = program->contextFor(&callOf(*program, u"derivative"));
    for (uint64_t i = 0; i < 10; ++i) {
        FlaggedSample sample;
        ASSERT_NE(context.argumentCache.get(i, sample), nullptr) << i;
        EXPECT_EQ(sample.typeCode(), 0x48) << i;
        EXPECT_EQ(sample.value().toDouble(), double(i)) << i;
    }
    // A value found in the cache is not evaluated again.
    context.argumentCache.put(1, FlaggedSample::from(zarncom::ScalarValue::fromDouble(101.0)));
    // The planted 101 stands where the channel holds 1, so a result shows whether the cache was
    // used. Sample 3 averages four slopes, -990 and three times 10, to -240; with the true value
    // it would be 10.
    const std::vector<double> values = inOrder(*program, 64, 10);
    // Sample 3's window starts at sample 1, whose cached value it takes:
    // slopes (2 - 101) / 0.1, then 10, 10 and 10 per second.
    EXPECT_NEAR(values[3], (-990.0 + 10.0 + 10.0 + 10.0) / 4.0, 1e-6);
    // The block's own sample is its own value: sample 1's window.
    EXPECT_NEAR(values[1], 10.0, 1e-9);
}

TEST(MathVMHistoryTest, TypedSamplesAsVMValues)
{
    using zarncom::ScalarValue;
    // A float arrives as its 32-bit pattern and is widened to a real. Signed and unsigned integers
    // keep their own kinds. For the last two codes the stored integer is converted by value: the
    // pattern of -3 becomes the real -3.0, not the double those bits would spell.
    const struct {
        ScalarValue sample;
        MathOp kind;
        double value;
    } cases[] = {
        {ScalarValue::fromDouble(2.5), MathOp::Real, 2.5},
        {ScalarValue(std::bit_cast<uint32_t>(1.25f), ScalarValue::kFloat), MathOp::Real, 1.25},
        {ScalarValue::fromSigned(-7, ScalarValue::kS64), MathOp::Integer, -7.0},
        {ScalarValue::fromSigned(-7, ScalarValue::kS32), MathOp::Integer, -7.0},
        {ScalarValue(9, ScalarValue::kU64), MathOp::Unsigned, 9.0},
        {ScalarValue(9, 2), MathOp::Unsigned, 9.0},
        // Another floating code holds an integer pattern.
        {ScalarValue(uint64_t(-3), 0xC2), MathOp::Real, -3.0},
        {ScalarValue(3, 0x42), MathOp::Real, 3.0},
    };
    for (const auto& c : cases) {
        const MathValue value = MathVM::valueFromVariant(c.sample);
        EXPECT_EQ(value.kind, c.kind) << c.sample.code();
        EXPECT_EQ(realOf(value), c.value) << c.sample.code();
    }
}

// Every function of the family gives the same values at block length 64 or
// 1, on a clone, and whichever block is asked for first.
TEST(MathVMHistoryTest, AnyBlockOrderAnyLengthAnyCopy)
{
    SeriesLog log;
    // The fixed seed makes the inputs the same on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> x(300);
    std::vector<double> c(300);
    std::vector<double> w(300);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = std::sin(double(i) * 0.05) * 10.0 + noise(random);
        // The condition holds for seven samples in every 21. It holds for samples 0 to 6 and again
        // for 294 to 299, so declick_if has to deal with a missing good sample at both ends of the
        // log.
        c[i] = (i / 7) % 3 == 0 ? 1.0 : 0.0;
        // The other values stay within -11 and 11, so each 50, at samples 5, 42, 79 and so on,
        // stands at least 39 above its surroundings, clear of the 20 given to declick.
        w[i] = (i % 37 == 5) ? 50.0 : x[i];
    }
    // The offsets of 0, 1 and 2 ms make the intervals 101, 101 and 98 ms. Times still rise, but
    // code that assumed one fixed period would give other slopes and interpolated values.
    std::vector<int64_t> times;
    for (int64_t i = 0; i < 300; ++i)
        times.push_back(i * kTenthSecond + (i % 3) * kMillisecond);
    log.variable(u"x", x, times);
    log.variable(u"c", c, times);
    log.variable(u"w", w, times);
    log.open();
    const char* scripts[] = {
        "derivative('x')",
        "derivative('x', 3)",
        "delta('x')",
        "abs_delta('x')",
        "prev('x')",
        "prev() * 0.5 + 'x'",
        "at_sample('x', 17 + 'c' * 5)",
        "at_seconds('x', 2.51 + 'c')",
        "at_seconds_lerp('x', 12.345 - 'c' * 3)",
        "declick('w', 20, 3)",
        "declick_if('x', 'c')",
        "delta(derivative('x'))",
    };
    const int64_t count = 300;
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        std::unique_ptr<MathProgram> reference = prepared(script, log);
        const std::vector<double> expected = inOrder(*reference, 64, count);
        // The reference must hold real numbers that vary. Results that were NaN throughout would
        // agree in any order and prove nothing.
        ASSERT_TRUE(std::none_of(expected.begin(), expected.end(), [](double v) { return std::isnan(v); }));
        ASSERT_NE(*std::min_element(expected.begin(), expected.end()), *std::max_element(expected.begin(), expected.end()))
            << "a constant says little of block order";
        // A new program is prepared for each order, so that nothing kept from an earlier run can
        // supply the values.
        std::unique_ptr<MathProgram> single = prepared(script, log);
        expectSameValues(inOrder(*single, 1, count), expected, "length 1");
        std::unique_ptr<MathProgram> backwards = prepared(script, log);
        expectSameValues(runBlocks(*backwards, 64, count, blockStarts(64, count, true)), expected, "backwards");
        std::unique_ptr<MathProgram> middle = prepared(script, log);
        expectSameValues(runBlocks(*middle, 64, count, {192, 0, 256, 64, 128}), expected, "middle first");
        // The clone is taken after the reference has run through the log, and it starts in the
        // middle, at sample 128, so neither the earlier run nor the new order may show in its
        // values.
        std::unique_ptr<MathProgram> copy = reference->clone();
        expectSameValues(runBlocks(*copy, 64, count, {128, 0, 64, 192, 256}), expected, "clone");
    }
}

} // namespace qmr::history_test
