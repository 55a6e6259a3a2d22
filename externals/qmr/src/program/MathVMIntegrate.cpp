// The integrations: running integrals (or sums) from the start of the log to
// each sample, the same whichever block is asked for first. Each call keeps
// in its context the integral at every 128th sample it ever produced and the
// last input and output, so a block that continues the one before costs one
// step per sample and a jump re-integrates from the nearest checkpoint.

#include <array>
#include <cstdint>
#include <new>
#include <type_traits>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/LogDataLapInfo.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathVM.h"
#include "zarn/base/Format.h"

namespace qmr {

// --- laps ---

bool MathVM::isLapStart(int64_t offset)
{
    selectLayerFor(offset);
    const LogDataLapInfo* laps = program_ != nullptr ? program_->currentLaps() : nullptr;
    if (laps == nullptr)
        return false;
    const int64_t t = sampleTime(offset);
    const int32_t i = laps->lapAt(t);
    if (i < 0)
        return false;
    const int64_t start = laps->laps[static_cast<size_t>(i)].start;
    if ((i == 0 && t == 0) || t == start)
        return true;
    const int64_t sample = currentSample_ + offset;
    const int64_t previous = sample <= 0 ? 0 : toLayerTime(timeOfSample(sample - 1), offset);
    return previous < start;
}

// --- integration ---

namespace {

// Blocks made only when a call needs them: a block zeroes its elements when
// made, and an empty std::optional of blocks was zeroed on every call.
template <size_t N>
class LazyBlocks {
public:
    static_assert(std::is_trivially_destructible_v<MathValueBlock>);
    LazyBlocks() {}
    ~LazyBlocks() {}
    LazyBlocks(const LazyBlocks&) = delete;
    LazyBlocks& operator=(const LazyBlocks&) = delete;

    MathValueBlock* make()
    {
        if (!made_) {
            new (&blocks_) std::array<MathValueBlock, N>();
            made_ = true;
        }
        return blocks_.data();
    }

private:
    union {
        std::array<MathValueBlock, N> blocks_;
    };
    bool made_ = false;
};

// One step of rule from input previous to input value dt seconds later.
template <MathVM::IntegrationRule Rule>
[[gnu::always_inline]] inline double integralStep(double integral, double dt, double previous, double value) noexcept
{
    if constexpr (Rule == MathVM::IntegrationRule::Trapezoid)
        return integral + dt * (value + previous) * 0.5;
    else if constexpr (Rule == MathVM::IntegrationRule::Add)
        return integral + dt * value;
    else
        return integral + value;
}

// Elements first to count - 1 of a block of real inputs whose samples lie dt
// seconds apart, from the integral and input of the sample before first:
// each element becomes its integral, the grid's go into the checkpoints. The
// running integral stays in a register: a reference handed on would keep it
// in memory, one store and load on every sample's chain.
template <MathVM::IntegrationRule Rule>
double integrateEvenly(MathValue* elements, int64_t first, int64_t count, int64_t sample, double dt,
                       double previous, double integral, SampleCacheView<double>& checkpoints)
{
    const uint64_t grid = checkpoints.step() - 1;
    for (int64_t e = first; e < count; ++e) {
        const double value = elements[e].asReal();
        integral = integralStep<Rule>(integral, dt, previous, value);
        previous = value;
        const uint64_t j = static_cast<uint64_t>(sample + e);
        if ((j & grid) == 0) {
            const double kept = integral;
            checkpoints.put(j, kept);
        }
        elements[e] = MathValue::real(integral);
    }
    return integral;
}

double integrateEvenlyBy(MathVM::IntegrationRule rule, MathValue* elements, int64_t first, int64_t count,
                         int64_t sample, double dt, double previous, double integral,
                         SampleCacheView<double>& checkpoints)
{
    using Rule = MathVM::IntegrationRule;
    switch (rule) {
    case Rule::Trapezoid:
        return integrateEvenly<Rule::Trapezoid>(elements, first, count, sample, dt, previous, integral, checkpoints);
    case Rule::Add:
        return integrateEvenly<Rule::Add>(elements, first, count, sample, dt, previous, integral, checkpoints);
    case Rule::Sum:
        break;
    }
    return integrateEvenly<Rule::Sum>(elements, first, count, sample, dt, previous, integral, checkpoints);
}

} // namespace

bool MathVM::integrateBy(int32_t mode, IntegrationRule rule)
{
    MathProgram::Context& context = currentState();
    SampleCacheView<double>& checkpoints = context.checkpoints;
    const int64_t s = currentSample_;

    // Blocks are large and zeroed when made: only the ones a call needs are.
    LazyBlocks<1> resetsBlock;
    MathValueBlock* resets = nullptr;
    if (mode == 1) {
        resets = resetsBlock.make();
        *resets = fromTop(1);
        castBool(*resets);
        pop();
    }
    MathValueBlock& block = fromTop(1);
    if (checkpoints.cache().ranges().empty() && timeBase_ != nullptr)
        checkpoints.cache().openFile(timeBase_->count() >> checkpoints.shift());
    const MathProgram::ArgumentRange* range = nullptr;
    castReal(block);
    const int64_t count = block.count;
    // Mode 0 reads each input from the block just before its integral
    // replaces it.
    double inputs[MathValueBlock::kCapacity];
    if (mode != 0)
        for (int64_t k = 0; k < count; ++k)
            inputs[k] = block.elements[k].asReal();

    // One step from sample a to sample b, their times given.
    const auto step = [rule](int64_t ta, double va, int64_t tb, double vb, double& integral) {
        if (!(ta < tb))
            throw MathVMException(zarn::format(u"Integration time ordering error."));
        const double dt = double(tb - ta) / 1e9;
        switch (rule) {
        case IntegrationRule::Trapezoid:
            integral += dt * (vb + va) * 0.5;
            break;
        case IntegrationRule::Add:
            integral += dt * vb;
            break;
        case IntegrationRule::Sum:
            integral += vb;
            break;
        }
    };
    // Inputs (and whether each resets) of length samples from first on.
    const int64_t arguments = mode == 1 ? 2 : 1;
    LazyBlocks<2> chunks;
    MathValueBlock* chunk = nullptr;
    int64_t chunkStart = -1;
    const auto evaluateChunk = [&](int64_t first, int64_t length) {
        if (range == nullptr)
            range = &callArguments();
        if (chunk == nullptr)
            chunk = chunks.make();
        if (!argumentsAt(*range, first, arguments, chunk, length))
            return false;
        castReal(chunk[0]);
        if (mode == 1)
            castBool(chunk[1]);
        chunkStart = first;
        return true;
    };
    const auto chunkResets = [&](int64_t sample) {
        if (mode == 1)
            return chunk[1].elements[sample - chunkStart].payload != 0;
        if (mode == 2) {
            seek(sample);
            return isLapStart(0);
        }
        return false;
    };

    // The integral and input at i - 1, from the nearest point known before
    // i; every integral of the gap is kept. False when a nested run stopped.
    const auto reachBefore = [&](int64_t i, double& integral, double& previousInput) {
        int64_t k = i - 1;
        bool known = false;
        if (context.lastOutputIndex == i - 1 && i - 1 != -1) {
            integral = context.lastOutputValue;
        } else {
            const uint64_t before = checkpoints.lastIndexBefore(static_cast<uint64_t>(i));
            if (before == kNoSampleIndex) {
                checkpoints.put(0, 0.0);
                k = 0;
                integral = 0.0;
            } else {
                k = static_cast<int64_t>(before);
                checkpoints.get(before, integral);
            }
        }
        if (k == context.lastInputIndex) {
            previousInput = context.lastInputValue;
            known = true;
        }
        if (!known) {
            if (!evaluateChunk(k, std::min<int64_t>(i - k, MathValueBlock::kCapacity)))
                return false;
            previousInput = chunk[0].elements[0].asReal();
            if (chunkResets(k))
                integral = 0.0;
        }
        int64_t previousTime = timeOfSample(k);
        for (int64_t j = k + 1; j < i; ++j) {
            if (chunkStart < 0 || j >= chunkStart + chunk[0].count || j < chunkStart) {
                if (!evaluateChunk(j, std::min<int64_t>(i - j, MathValueBlock::kCapacity)))
                    return false;
            }
            const double value = chunk[0].elements[j - chunkStart].asReal();
            const int64_t time = timeOfSample(j);
            if (chunkResets(j))
                integral = 0.0;
            else
                step(previousTime, previousInput, time, value, integral);
            checkpoints.put(static_cast<uint64_t>(j), integral);
            previousTime = time;
            previousInput = value;
        }
        return true;
    };

    if (mode == 0) {
        int64_t first = 0;
        double integral = 0.0;
        double previousInput = block.elements[0].asReal();
        const double lastInput = block.elements[count - 1].asReal();
        if (checkpoints.get(static_cast<uint64_t>(s), integral) != nullptr) {
            block.elements[0] = MathValue::real(integral);
            first = 1;
        } else if (s > 0) {
            if (!reachBefore(s, integral, previousInput))
                return false;
        } else {
            checkpoints.put(0, 0.0);
            block.elements[0] = MathValue::real(0.0);
            first = 1;
        }
        int64_t previousTime = timeOfSample(s + first - 1);
        // A fixed rate's times are arithmetic: no call per sample, and every
        // step after the first spans one period.
        const bool fixedTimes = timeBase_ != nullptr && timeBase_->rate().kind == SampleRate::Fixed;
        const int64_t period = fixedTimes ? timeBase_->periodNs() : 0;
        const int64_t origin = fixedTimes ? timeBase_->startTime() : 0;
        int64_t e = first;
        for (; e < count; ++e) {
            const int64_t j = s + e;
            const int64_t time = fixedTimes ? j * period + origin : timeOfSample(j);
            const double input = block.elements[e].asReal();
            step(previousTime, previousInput, time, input, integral);
            checkpoints.put(static_cast<uint64_t>(j), integral);
            block.elements[e] = MathValue::real(integral);
            previousTime = time;
            previousInput = input;
            if (fixedTimes && period > 0) {
                ++e;
                break;
            }
        }
        if (e < count) {
            // (j * period + origin) - ((j - 1) * period + origin) is period:
            // the same dt the step above computes.
            const double dt = double(period) / 1e9;
            integral = integrateEvenlyBy(rule, block.elements, e, count, s, dt, previousInput, integral, checkpoints);
        }
        context.lastInputIndex = s + count - 1;
        context.lastOutputIndex = s + count - 1;
        context.lastInputValue = lastInput;
        context.lastOutputValue = integral;
    } else {
        for (int64_t j = 0; j < count; ++j) {
            const int64_t i = s + j;
            double integral = 0.0;
            if (checkpoints.get(static_cast<uint64_t>(i), integral) != nullptr) {
                block.elements[j] = MathValue::real(integral);
                continue;
            }
            seek(s);
            const double input = inputs[j];
            const bool reset = mode == 1 ? resets->elements[j].payload != 0 : isLapStart(j);
            if (reset || i == 0) {
                integral = 0.0;
            } else {
                double previousInput = 0.0;
                if (!reachBefore(i, integral, previousInput))
                    return false;
                step(timeOfSample(i - 1), previousInput, timeOfSample(i), input, integral);
            }
            checkpoints.put(static_cast<uint64_t>(i), integral);
            context.lastInputIndex = i;
            context.lastInputValue = input;
            context.lastOutputValue = integral;
            context.lastOutputIndex = i;
            block.elements[j] = MathValue::real(integral);
        }
    }
    block.uniform = true;
    seek(s);
    return true;
}

bool MathVM::integrate(int32_t mode)
{
    return integrateBy(mode, IntegrationRule::Trapezoid);
}

bool MathVM::integrateAdd()
{
    return integrateBy(0, IntegrationRule::Add);
}

bool MathVM::integrateSum()
{
    return integrateBy(0, IntegrationRule::Sum);
}

bool MathVM::handleIntegrate()
{
    return integrate(0);
}

bool MathVM::handleIntegrateReset()
{
    return integrate(1);
}

bool MathVM::handleIntegrateLap()
{
    return integrate(2);
}

} // namespace qmr
