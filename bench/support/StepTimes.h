// The wall-clock time of each step of a case that waits for the toolkit
// (a repaint, a device), so that the case can report the median and the 95th
// percentile of one step as counters next to the mean Google Benchmark gives.

#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace vantic::bench {

class StepTimes {
public:
    explicit StepTimes(size_t expected = 0) { micros_.reserve(expected); }

    // Runs the step and keeps its time.
    template <class Step>
    void time(Step&& step)
    {
        const auto begin = std::chrono::steady_clock::now();
        step();
        const auto end = std::chrono::steady_clock::now();
        micros_.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }

    size_t count() const noexcept { return micros_.size(); }

    // The step time that the share (0 to 1) of the steps stay within.
    double percentile(double share) const
    {
        if (micros_.empty())
            return 0;
        std::vector<double> sorted = micros_;
        const auto rank = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), sorted.end());
        return sorted[rank];
    }

    // "median_us" and "p95_us" on the case's report.
    void report(benchmark::State& state) const
    {
        if (micros_.empty())
            return;
        state.counters["median_us"] = percentile(0.5);
        state.counters["p95_us"] = percentile(0.95);
    }

private:
    std::vector<double> micros_;
};

} // namespace vantic::bench
