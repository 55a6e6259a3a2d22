// The ECU library's value pipeline: 1,000,000 raw U16 values through a
// 64-breakpoint table, the scaling 2x + 1 and the display mask "#.##".
//
//   ours: FunctionTable::lookup through its prepared search (as the log
//         model converts blocks), RationalFunction::evaluate and
//         ValueFormat::format, all in ScalarValue's arithmetic
//   peer: GSL's linear gsl_interp_eval with a gsl_interp_accel over the same
//         breakpoints as doubles, 2x + 1 in doubles, and the same rounding to
//         two decimals written by std::to_chars
// Every input's text is the same on both sides (checked) before timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <zarncom/values/FunctionTable.h>
#include <zarncom/values/RationalFunction.h>
#include <zarncom/values/ScalarValue.h>
#include <zarncom/values/ValueFormat.h>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using zarncom::ScalarValue;

namespace {

constexpr size_t kValuesBreakpoints = 64;

size_t valuesBenchCount()
{
    return vantic::bench::scaled<size_t>(1'000'000, 1'000);
}

// Raws spread over the whole U16 range, reals along a bent curve so that
// every segment has a slope of its own.
const std::vector<double>& valuesBenchRaws()
{
    static const std::vector<double> raws = [] {
        std::vector<double> out;
        for (size_t i = 0; i < kValuesBreakpoints; ++i)
            out.push_back(std::round(double(i) * 65535.0 / double(kValuesBreakpoints - 1)));
        return out;
    }();
    return raws;
}

const std::vector<double>& valuesBenchReals()
{
    static const std::vector<double> reals = [] {
        std::vector<double> out;
        for (size_t i = 0; i < kValuesBreakpoints; ++i)
            out.push_back(0.02 * double(i * i) + 3.7 * double(i) - 12.5 * std::sin(double(i) * 0.3));
        return out;
    }();
    return reals;
}

// The same raws every run; the ends and the breakpoints themselves among them.
const std::vector<uint16_t>& valuesBenchInputs()
{
    static const std::vector<uint16_t> inputs = [] {
        std::vector<uint16_t> out;
        out.reserve(valuesBenchCount());
        out.push_back(0);
        out.push_back(65535);
        for (double raw : valuesBenchRaws())
            out.push_back(uint16_t(raw));
        uint32_t state = 12345;
        while (out.size() < valuesBenchCount()) {
            state = state * 1664525u + 1013904223u;
            out.push_back(uint16_t(state >> 16));
        }
        out.resize(valuesBenchCount());
        return out;
    }();
    return inputs;
}

struct ValuesBenchOurs {
    ValuesBenchOurs()
        : function(zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(2.0), ScalarValue::fromDouble(1.0))),
          format(u"#.##")
    {
        for (size_t i = 0; i < kValuesBreakpoints; ++i)
            table.breakpoints().push_back({ScalarValue::fromUnsigned(uint64_t(valuesBenchRaws()[i]), ScalarValue::kU16),
                                           ScalarValue::fromDouble(valuesBenchReals()[i])});
        table.updateEnds();
        search = table.prepareSearch();
    }
    zarn::String text(uint16_t raw) const
    {
        return format.format(function.evaluate(table.lookup(ScalarValue::fromUnsigned(raw, ScalarValue::kU16), search)));
    }
    zarncom::FunctionTable table;
    zarncom::FunctionTable::Search search;
    zarncom::RationalFunction function;
    zarncom::ValueFormat format;
};

class ValuesBenchGsl {
public:
    ValuesBenchGsl() : interp_(gsl_interp_alloc(gsl_interp_linear, kValuesBreakpoints)), accel_(gsl_interp_accel_alloc())
    {
        vantic::bench::require(interp_ && accel_, "GSL could not allocate its interpolation");
        vantic::bench::require(gsl_interp_init(interp_, valuesBenchRaws().data(), valuesBenchReals().data(),
                                               kValuesBreakpoints) == GSL_SUCCESS,
                               "GSL refused the breakpoints");
    }
    ~ValuesBenchGsl()
    {
        gsl_interp_accel_free(accel_);
        gsl_interp_free(interp_);
    }
    ValuesBenchGsl(const ValuesBenchGsl&) = delete;
    ValuesBenchGsl& operator=(const ValuesBenchGsl&) = delete;

    // The text's length; the text itself in out.
    size_t text(uint16_t raw, std::array<char, 32>& out)
    {
        const double real = gsl_interp_eval(interp_, valuesBenchRaws().data(), valuesBenchReals().data(), double(raw),
                                            accel_);
        double v = 2.0 * real + 1.0;
        char* at = out.data();
        char* const end = out.data() + out.size();
        if (v < 0) {
            *at++ = '-';
            v = -v;
        }
        // Hundredths rounded half up, as the mask does.
        const auto hundredths = uint64_t(v * 100.0 + 0.5);
        at = std::to_chars(at, end, hundredths / 100).ptr;
        *at++ = '.';
        const uint64_t fraction = hundredths % 100;
        if (fraction < 10)
            *at++ = '0';
        at = std::to_chars(at, end, fraction).ptr;
        return size_t(at - out.data());
    }

private:
    gsl_interp* interp_;
    gsl_interp_accel* accel_;
};

// Both sides give every input the same text.
void valuesBenchRequireSameTexts()
{
    static const bool checked = [] {
        gsl_set_error_handler_off();
        const ValuesBenchOurs ours;
        ValuesBenchGsl peer;
        std::array<char, 32> buffer{};
        for (uint16_t raw : valuesBenchInputs()) {
            const std::string mine = zarn::toUtf8(ours.text(raw));
            const std::string theirs(buffer.data(), peer.text(raw, buffer));
            vantic::bench::require(mine == theirs, "raw " + std::to_string(raw) + " reads \"" + mine +
                                                       "\" here, \"" + theirs + "\" through GSL");
        }
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void ValuesPipeline(benchmark::State& state)
{
    valuesBenchRequireSameTexts();
    const ValuesBenchOurs ours;
    const std::vector<uint16_t>& inputs = valuesBenchInputs();
    for (auto _ : state) {
        size_t length = 0;
        for (uint16_t raw : inputs)
            length += ours.text(raw).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(inputs.size()));
}
BENCHMARK(ValuesPipeline)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void GslPipeline(benchmark::State& state)
{
    valuesBenchRequireSameTexts();
    ValuesBenchGsl peer;
    const std::vector<uint16_t>& inputs = valuesBenchInputs();
    std::array<char, 32> buffer{};
    for (auto _ : state) {
        size_t length = 0;
        for (uint16_t raw : inputs) {
            length += peer.text(raw, buffer);
            benchmark::DoNotOptimize(buffer.data());
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(inputs.size()));
}
BENCHMARK(GslPipeline)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("ValuesPipeline", "GslPipeline", "1,000,000 raws: table, 2x + 1, \"#.##\"");
