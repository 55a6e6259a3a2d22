// Typed ECU values: 1,000,000 raw U16 values to engineering and back through
// the converter routines a ComType chose: linear in doubles, linear with a
// denominator, reciprocal in doubles.
//
//   ours: the ComType's cached routine, each way
//   peer: the same arithmetic written plainly in doubles, with the same
//         rounding (half away from zero), saturation to 0..65535 and sign fill
// Every value's results (type code and payload, both ways) are the same on
// both sides (checked) before timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <zarncom/comtype/Parameter.h>
#include <zarncom/definition/Zin.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using zarncom::ScalarValue;

namespace {

// Times the conversion of one list of 16-bit raws to engineering values and back through two
// interchangeable sides. Ours sets up a Parameter and calls the routine pointers it chose; Peer
// does the arithmetic in plain doubles. Both take their numbers from scalingOf() and offer the
// same convert(), so the run() template can time either one. checked() compares the sides over the
// whole list before a Case is first timed.
enum class Case { Linear, Denominator, Reciprocal };

size_t comTypeBenchCount() { return vantic::bench::scaled<size_t>(1'000'000, 1'000); }

const std::vector<uint16_t>& comTypeBenchInputs()
{
    static const std::vector<uint16_t> inputs = [] {
        // Both ends of the range and 1 come first, so they are covered at any count from 3 up; the
        // resize below trims the list for a smaller count.
        std::vector<uint16_t> out = {0, 1, 65535};
        uint32_t state = 4242;
        while (out.size() < comTypeBenchCount()) {
            state = state * 1664525u + 1013904223u;
            out.push_back(uint16_t(state >> 16));
        }
        out.resize(comTypeBenchCount());
        return out;
    }();
    return inputs;
}

struct Scaling {
    double gain;
    double offset;
    // 0 stands for no denominator: Ours then leaves it unset, and Peer does not read it.
    double denominator;
    bool reciprocal;
};

Scaling scalingOf(Case c)
{
    // Worked values: Linear turns raw 100 into 40 and back by (40 + 10) / 0.5. Denominator turns
    // 100 into 300 / 4 + 1 = 76. Reciprocal turns 99 into 1000 / 100 = 10.
    switch (c) {
    case Case::Linear:
        return {0.5, -10.0, 0.0, false};
    case Case::Denominator:
        return {3.0, 1.0, 4.0, false};
    case Case::Reciprocal:
        break;
    }
    return {1000.0, 1.0, 0.0, true};
}

struct Ours {
    explicit Ours(Case c) : value(&zin, u"value", zarncom::DataRef(0x100, 2, 0))
    {
        const Scaling s = scalingOf(c);
        value.setGain(ScalarValue::fromDouble(s.gain));
        value.setOffset(ScalarValue::fromDouble(s.offset));
        if (s.denominator != 0)
            value.setDenominator(ScalarValue::fromDouble(s.denominator));
        value.setReciprocal(s.reciprocal);
        value.setFractional(true);
        // The scaling has to be complete by now, because forward and reverse are plain copies of
        // the chosen pointers. A setter called later would not change them.
        value.prepare();
        // The first conversion chooses both routines.
        value.rawToEngineering(ScalarValue(1, ScalarValue::kU16));
        forward = value.toEngineeringPipeline().routine;
        reverse = value.toRawPipeline().routine;
        vantic::bench::require(forward != nullptr && reverse != nullptr, "no routine was chosen");
    }
    void convert(uint16_t raw, ScalarValue& engineering, ScalarValue& back)
    {
        forward(value, engineering, ScalarValue(raw, ScalarValue::kU16), zarncom::kWholeObject, nullptr);
        reverse(value, back, engineering, zarncom::kWholeObject, nullptr);
    }
    // Declared before value, whose constructor takes its address: members are built in this order
    // and destroyed in reverse, so zin outlives value.
    zarncom::Zin zin;
    zarncom::Parameter value;
    zarncom::ComType::Routine forward = nullptr;
    zarncom::ComType::Routine reverse = nullptr;
};

// Rounding half away from zero, never -0.0.
inline double roundAway(double x) { return x < 0 ? std::ceil(x - 0.5) + 0.0 : std::floor(x + 0.5); }

// An unsigned 16-bit raw: below zero 0, else rounded, held at 65535.
inline ScalarValue rawOf(double r)
{
    // Returns the same U16 type as the normal path, since the comparison with Ours covers the type
    // as well as the number.
    if (r < 0)
        return ScalarValue(0, ScalarValue::kU16);
    r = roundAway(r);
    // The cap comes before the cast to an integer, which is undefined for a double out of range.
    // 65535.5 rounds to 65536 and is held at 65535.
    if (r > 65535.0)
        r = 65535.0;
    return ScalarValue(uint64_t(r) & 0xFFFF, ScalarValue::kU16);
}

struct Peer {
    explicit Peer(Case c) : kind(c), s(scalingOf(c)) {}
    void convert(uint16_t raw, ScalarValue& engineering, ScalarValue& back) const
    {
        const double x = raw;
        switch (kind) {
        case Case::Linear: {
            const double e = x * s.gain + s.offset;
            engineering = ScalarValue::fromDouble(e);
            back = rawOf((e - s.offset) / s.gain);
            return;
        }
        case Case::Denominator: {
            // Multiplies before it divides, here and on the way back: raw 1 gives 3 / 4 + 1 =
            // 1.75, then 0.75 x 4 / 3 = 1. Another order can round differently and fail the exact
            // comparison.
            const double e = ((s.gain * x) / s.denominator) + s.offset;
            engineering = ScalarValue::fromDouble(e);
            back = rawOf(((e - s.offset) * s.denominator) / s.gain);
            return;
        }
        case Case::Reciprocal: {
            const double sum = x + s.offset;
            // A sum of 0 has no reciprocal, so both results are a default ScalarValue. With offset
            // 1 and raws from 0 to 65535 the sum lies between 1 and 65536.
            if (sum == 0.0) {
                engineering = ScalarValue();
                back = ScalarValue();
                return;
            }
            const double e = s.gain / sum;
            engineering = ScalarValue::fromDouble(e);
            if (e == 0.0 && !std::signbit(e)) {
                back = ScalarValue();
                return;
            }
            // Raw 2 gives 333.33..., and 1000 divided by that may miss 3 by a last bit; rounding
            // brings it back to a whole number.
            back = rawOf(roundAway(s.gain / e - s.offset));
            return;
        }
        }
    }
    Case kind;
    Scaling s;
};

void comTypeBenchRequireSame(Case c)
{
    Ours ours(c);
    const Peer peer(c);
    for (uint16_t raw : comTypeBenchInputs()) {
        ScalarValue e1, b1, e2, b2;
        ours.convert(raw, e1, b1);
        peer.convert(raw, e2, b2);
        vantic::bench::require(e1 == e2 && b1 == b2, "raw " + std::to_string(raw) + " converts differently");
    }
}

template <typename Side>
void run(benchmark::State& state, Side& side)
{
    const std::vector<uint16_t>& inputs = comTypeBenchInputs();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint16_t raw : inputs) {
            ScalarValue engineering;
            ScalarValue back;
            side.convert(raw, engineering, back);
            // Both payloads go into the sum so that neither conversion can be dropped as unused.
            // Unsigned overflow just wraps, and the sum is not compared with anything.
            sum += back.payload() ^ engineering.payload();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(inputs.size()));
}

void checked(Case c)
{
    // Indexed by the value of Case, so a fourth case needs a longer array. An entry is set after
    // the check has returned, so a check that throws is repeated.
    static bool done[3] = {false, false, false};
    if (!done[int(c)]) {
        comTypeBenchRequireSame(c);
        done[int(c)] = true;
    }
}

// Name is pasted into the function names: Linear gives LinearRoutines and LinearDoubles, the
// strings used in the ratios below. Both functions check and build their side before run() starts
// the timed loop.
#define COMTYPE_BENCH_PAIR(Name, c)                                                                               \
    void Name##Routines(benchmark::State& state)                                                                 \
    {                                                                                                            \
        checked(c);                                                                                              \
        Ours ours(c);                                                                                            \
        run(state, ours);                                                                                        \
    }                                                                                                            \
    BENCHMARK(Name##Routines)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);                        \
    void Name##Doubles(benchmark::State& state)                                                                  \
    {                                                                                                            \
        checked(c);                                                                                              \
        Peer peer(c);                                                                                            \
        run(state, peer);                                                                                        \
    }                                                                                                            \
    BENCHMARK(Name##Doubles)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

COMTYPE_BENCH_PAIR(Linear, Case::Linear)
COMTYPE_BENCH_PAIR(Denominator, Case::Denominator)
COMTYPE_BENCH_PAIR(Reciprocal, Case::Reciprocal)

#undef COMTYPE_BENCH_PAIR

} // namespace

VANTIC_BENCH_RATIO("LinearRoutines", "LinearDoubles", "1,000,000 U16 raws, 0.5x - 10, both ways");
VANTIC_BENCH_RATIO("DenominatorRoutines", "DenominatorDoubles", "1,000,000 U16 raws, (3x / 4) + 1, both ways");
VANTIC_BENCH_RATIO("ReciprocalRoutines", "ReciprocalDoubles", "1,000,000 U16 raws, 1000 / (x + 1), both ways");
