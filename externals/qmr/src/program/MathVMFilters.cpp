// The FIR filters: every output sample is a centred window of the
// expression's samples convolved with a kernel designed once per change of
// length or edges. Window samples outside the block are evaluated there, one
// sample at a time; the window slides, so most come from the previous one.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathVM.h"
#include "zarn/base/Format.h"

namespace qmr {
namespace {

// A script may ask for any count; a kernel past this would not fit in memory.
constexpr int64_t kVmFilterMaxTaps = 1048576;

int64_t vmFilterTaps(bool given, int64_t asked, int64_t fallback)
{
    int64_t taps = given ? asked : fallback;
    if (taps < 0)
        taps = 51;
    if (taps % 2 == 0)
        ++taps;
    return taps;
}

// Room for this many slides of a window before its values move to the front.
constexpr size_t kVmFilterSlides = 4096;

// The window times the taps; four sums, so that the additions do not wait
// on one another.
double vmFilterDot(const double* window, const double* taps, int64_t t)
{
    double s0 = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
    double s3 = 0.0;
    int64_t q = 0;
    for (; q + 4 <= t; q += 4) {
        s0 += window[q] * taps[q];
        s1 += window[q + 1] * taps[q + 1];
        s2 += window[q + 2] * taps[q + 2];
        s3 += window[q + 3] * taps[q + 3];
    }
    for (; q < t; ++q)
        s0 += window[q] * taps[q];
    return (s0 + s1) + (s2 + s3);
}

} // namespace

bool MathVM::filter(FilterKind kind)
{
    const MathFunction& function = calledFunction();
    const int64_t n = function.argumentCount;
    const double rate = program_ != nullptr ? program_->timeBaseRateHz() : -1.0;
    if (!(rate > 0.0))
        throw MathVMException(zarn::String(
            u"Cannot filter variable rate maths.  Channels can be resampled to enable filtering features."));

    const bool band = kind == FilterKind::BandStop || kind == FilterKind::BandPass;
    const bool smoothing = kind == FilterKind::Gaussian || kind == FilterKind::Average;
    const int64_t edges = band ? 2 : smoothing ? 0 : 1;
    const bool tapsGiven = n > edges + 1;
    for (int64_t a = 0; a < n; ++a) {
        MathValueBlock& block = fromTop(n - a);
        if (tapsGiven && a == n - 1)
            castInt(block);
        else
            castReal(block);
    }

    MathValueBlock& expression = fromTop(n);
    MathProgram::Context& context = currentState();
    const MathProgram::ArgumentRange range = currentArgumentRange();
    const int64_t s0 = currentSample_;
    const int64_t count = expression.count;
    const int64_t total = sampleCount();
    const double nyquist = rate / 2.0;
    std::vector<double>& current = context.window;
    std::vector<double>& previous = context.previousWindow;

    for (int64_t k = 0; k < count; ++k) {
        const int64_t i = s0 + k;
        seek(s0);
        const double value = expression.elements[k].asReal();
        double a = edges >= 1 ? fromTop(n - 1).elements[k].asReal() : 0.0;
        double b = edges >= 2 ? fromTop(n - 2).elements[k].asReal() : a;
        if (band && b < a)
            std::swap(a, b);
        const int64_t taps =
            vmFilterTaps(tapsGiven, tapsGiven ? fromTop(1).elements[k].asInt() : 0, smoothing ? 5 : 51);
        if (taps > kVmFilterMaxTaps)
            throw MathVMException(zarn::format(u"Maximum filter size of %0 taps exceeded in %1() at sample %2")
                                      .arg(kVmFilterMaxTaps)
                                      .arg(function.name)
                                      .arg(i));

        // The cases that need no kernel.
        bool unchanged = false;
        bool zero = false;
        switch (kind) {
        case FilterKind::LowPass:
            unchanged = a >= nyquist;
            zero = !unchanged && a <= 0.0;
            break;
        case FilterKind::HighPass:
            zero = a >= nyquist;
            unchanged = !zero && a <= 0.0;
            break;
        case FilterKind::BandStop:
            unchanged = (a >= nyquist && b > nyquist) || (a < 0.0 && b < 0.0);
            zero = !unchanged && a <= 0.0 && b >= nyquist;
            break;
        case FilterKind::BandPass:
            zero = (a >= nyquist && b > nyquist) || (a < 0.0 && b < 0.0);
            unchanged = !zero && a <= 0.0 && b >= nyquist;
            break;
        default:
            break;
        }
        if (unchanged || zero) {
            expression.elements[k] = MathValue::real(zero ? 0.0 : value);
            continue;
        }

        const double f1 = smoothing ? 0.0 : a / rate;
        const double f2 = smoothing ? 0.0 : (band ? b / rate : f1);
        zarn::FirKernel& kernel = context.kernel;
        if (context.kernelTaps != taps || !(kernel.frequency1() == f1) || !(kernel.frequency2() == f2)) {
            const size_t length = static_cast<size_t>(taps);
            switch (kind) {
            case FilterKind::LowPass:
                kernel.designLowPass(f1, length);
                break;
            case FilterKind::HighPass:
                kernel.designHighPass(f1, length);
                break;
            case FilterKind::BandStop:
                kernel.designBandStop(f1, f2, length);
                break;
            case FilterKind::BandPass:
                kernel.designBandPass(f1, f2, length);
                break;
            case FilterKind::Gaussian:
                kernel.designGaussian(length);
                break;
            case FilterKind::Average:
                kernel.designMovingAverage(length);
                break;
            }
            context.kernelTaps = taps;
            const double* designed = kernel.coefficients().data();
            context.reversedTaps.assign(designed, designed + kernel.size());
            std::reverse(context.reversedTaps.begin(), context.reversedTaps.end());
        }

        const int64_t t = static_cast<int64_t>(kernel.size());
        const int64_t first = i - t / 2;
        const int64_t previousFirst = context.windowStart;
        const int64_t previousLength = context.windowLength;
        // The sample j of the window by the rules below, past the previous
        // window; false when a nested run stopped.
        const auto windowSample = [&](int64_t j, double& sample) {
            if (j < 0 || j >= total) {
                sample = 0.0;
            } else if (j == i) {
                sample = value;
            } else if (j > i && j < s0 + count) {
                // Later elements of this block still hold their input.
                sample = expression.elements[j - s0].asReal();
            } else {
                const int64_t aheadEnd = context.aheadStart + static_cast<int64_t>(context.ahead.size());
                if (context.aheadStart < 0 || j < context.aheadStart || j >= aheadEnd) {
                    // A run of the expression from j on, which the windows of
                    // the next outputs read too: one nested run, not one per
                    // sample. With variables a run is one sample long.
                    const int64_t length =
                        program_->variables().empty() ? std::min<int64_t>(MathValueBlock::kCapacity, total - j) : 1;
                    MathValueBlock arguments[4];
                    if (!argumentsAt(range, j, n, arguments, length))
                        return false;
                    castReal(arguments[0]);
                    const int64_t got = std::clamp<int64_t>(arguments[0].count, 1, length);
                    context.ahead.resize(static_cast<size_t>(got));
                    for (int64_t m = 0; m < got; ++m)
                        context.ahead[static_cast<size_t>(m)] = arguments[0].elements[m].asReal();
                    context.aheadStart = j;
                }
                sample = context.ahead[static_cast<size_t>(j - context.aheadStart)];
            }
            return true;
        };
        const auto stoppedRun = [&] {
            // The nested run stopped: so does this call, with the stack as a
            // finished call leaves it.
            context.windowStart = -1;
            context.windowLength = 0;
            pop(n - 1);
            seek(s0);
            return false;
        };

        if (previousFirst >= 0 && first == previousFirst + 1 && previousLength == t && t > 0) {
            // Slid by one: every sample but the last is the previous window's.
            size_t offset = context.windowOffset + 1;
            if (offset + static_cast<size_t>(t) > current.size()) {
                std::copy(current.begin() + static_cast<std::ptrdiff_t>(offset),
                          current.begin() + static_cast<std::ptrdiff_t>(offset) + t - 1, current.begin());
                offset = 0;
            }
            double sample = 0.0;
            if (!windowSample(first + t - 1, sample))
                return stoppedRun();
            current[offset + static_cast<size_t>(t) - 1] = sample;
            // Sample i is the expression's own, whatever the window held.
            current[offset + static_cast<size_t>(t / 2)] = value;
            context.windowOffset = offset;
        } else {
            const size_t previousOffset = context.windowOffset;
            std::swap(current, previous);
            current.resize(static_cast<size_t>(t) + std::max<size_t>(kVmFilterSlides, static_cast<size_t>(t)));
            for (int64_t q = 0; q < t; ++q) {
                const int64_t j = first + q;
                double sample = 0.0;
                if (j != i && j >= 0 && j < total && previousFirst >= 0 && j >= previousFirst &&
                    j < previousFirst + previousLength)
                    sample = previous[previousOffset + static_cast<size_t>(j - previousFirst)];
                else if (!windowSample(j, sample))
                    return stoppedRun();
                current[static_cast<size_t>(q)] = sample;
            }
            context.windowOffset = 0;
        }
        context.windowStart = first;
        context.windowLength = t;

        const double sum = vmFilterDot(current.data() + context.windowOffset, context.reversedTaps.data(), t);
        expression.elements[k] = MathValue::real(sum);
    }
    pop(n - 1);
    fromTop(1).uniform = true;
    seek(s0);
    return true;
}

bool MathVM::filterLowPass()
{
    return filter(FilterKind::LowPass);
}

bool MathVM::filterHighPass()
{
    return filter(FilterKind::HighPass);
}

bool MathVM::filterBandStop()
{
    return filter(FilterKind::BandStop);
}

bool MathVM::filterBandPass()
{
    return filter(FilterKind::BandPass);
}

bool MathVM::filterGaussian()
{
    return filter(FilterKind::Gaussian);
}

bool MathVM::filterAverage()
{
    return filter(FilterKind::Average);
}

} // namespace qmr
