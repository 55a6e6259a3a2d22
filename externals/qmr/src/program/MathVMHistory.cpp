// The library's history, resampling and declick functions: each needs its
// argument at samples other than the block's, which it evaluates there one
// sample at a time and keeps in the call's context, so that neighbouring
// blocks reuse the work. Every handler leaves the VM on the block's first
// sample.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathVM.h"
#include "zarn/base/Format.h"

namespace qmr {
namespace {

using zarncom::ScalarValue;

// The answer of the functions that read at another place when that place has no sample.
constexpr double kVmHistNaN = std::numeric_limits<double>::quiet_NaN();
// declick's widest half window.
constexpr int64_t kVmHistMaxDeclickWidth = 1048576;

// The low 32 bits as a signed number, made positive in 64 bits (so the
// smallest int32 stays representable).
int64_t vmHistWidth(const MathValue& value) noexcept
{
    // A payload whose low half is 0xFFFFFFFB reads as -5 and gives 5, so the sign of a width has
    // no effect.
    return std::llabs(int64_t(static_cast<int32_t>(static_cast<uint32_t>(value.payload))));
}

// Nanoseconds of a number of seconds at or after 0; none for NaN and for
// what int64 cannot hold.
bool vmHistSecondsToNs(double seconds, int64_t& out) noexcept
{
    // Negative seconds become 0. NaN must be the first argument of max, which then returns it, so
    // that the range test below can reject it.
    const double ns = std::max(seconds, 0.0) * 1e9;
    if (!(ns >= 0.0 && ns < 0x1p63))
        return false;
    out = static_cast<int64_t>(ns);
    return true;
}

// The zero of a value's kind, so that a block keeps one kind where it had one.
MathValue vmHistZeroOfKind(MathOp kind) noexcept
{
    // prev() uses this at the first sample, where there is no earlier value to take the kind from.
    switch (kind) {
    case MathOp::Integer:
        return MathValue::integer(0);
    case MathOp::Unsigned:
        return MathValue::unsignedValue(0);
    default:
        return MathValue::real(0.0);
    }
}

// A leading edge of a click, scanning back from position from: the earliest
// of the consecutive steps of at least the threshold in one direction.
struct VmHistEdge {
    // -1 means that no edge was found. Otherwise position is the sample just before the step and
    // level its value, that is, the signal before the click.
    int64_t position = -1;
    double level = 0.0;
    bool up = false;
};

VmHistEdge vmHistLeadingEdge(const std::vector<double>& window, int64_t from, double previous, double threshold)
{
    VmHistEdge edge;
    // previous is the later neighbour, so diff is the step forward in time. For a window of 1, 5
    // followed by 9 and a threshold of 3, both steps of 4 belong together: the edge ends at
    // position 0 with level 1, upwards.
    for (int64_t n = from; n >= 0; --n) {
        const double value = window[static_cast<size_t>(n)];
        const double diff = previous - value;
        if (std::fabs(diff) < threshold) {
            // Once an edge is found, a small change ends it, but equal neighbours do not: a stair
            // with a flat tread still counts as one edge.
            if (edge.position >= 0 && diff != 0.0)
                break;
        } else {
            if (edge.position >= 0 && (diff > 0.0) != edge.up)
                break;
            edge.up = diff > 0.0;
            edge.level = value;
            edge.position = n;
        }
        previous = value;
    }
    return edge;
}

// The top block, converted, taken off the stack: the argument the result
// is not written into.
MathValueBlock vmHistPop(MathVM& vm, void (MathVM::*cast)(MathValueBlock&))
{
    // Copied by value, since the stack slot is given up by the pop and may be filled again by
    // nested runs.
    MathValueBlock block = vm.fromTop(1);
    (vm.*cast)(block);
    vm.pop();
    return block;
}

} // namespace

// --- argument values at other samples ---

const MathProgram::ArgumentRange& MathVM::callArguments()
{
    const MathProgram::ArgumentRange& range = currentArgumentRange();
    // Only the calls that keep state have a range; one without would run nothing.
    if (range.first == nullptr || range.second == nullptr)
        throw MathVMException(zarn::format(u"The arguments of '%0' cannot be evaluated at other samples")
                                  .arg(calledFunction().name));
    return range;
}

// Runs the call's argument code at another sample and fills out[0] to out[count - 1] in argument
// order; out must have room for count blocks. The VM stays on that sample, so the caller has to
// seek back before it reads anything relative to its own block.
bool MathVM::argumentsAt(const MathProgram::ArgumentRange& range, int64_t sample, int64_t count, MathValueBlock* out,
                         int64_t length)
{
    const int64_t depth = top_;
    seek(sample);
    FrameScope frame(*this);
    // evaluate hands over the last argument, while the earlier ones remain on the stack. With
    // three arguments, out[2] comes from here, then out[1] and out[0] are taken off from the top
    // down.
    MathValueBlock last;
    if (!evaluate(range, last, length))
        return false;
    // References resolve here, at this sample and with these variables.
    load(last);
    out[count - 1] = last;
    for (int64_t k = count - 2; k >= 0; --k) {
        // Going below the starting depth would take blocks that belong to the caller.
        if (top_ <= depth)
            throw MathVMException(zarn::format(u"Unexpected program termination"));
        out[k] = fromTop(1);
        pop();
        load(out[k]);
    }
    // Statements before the last leave blocks of their own: scratch here.
    top_ = depth;
    return true;
}

// Gives the first argument's value as a double. The other arguments are evaluated and dropped, but
// must be counted so that the first is found. The local array allows three at most.
bool MathVM::expressionAt(int64_t sample, int64_t arguments, double& out)
{
    MathValueBlock blocks[3];
    if (!argumentsAt(callArguments(), sample, arguments, blocks))
        return false;
    castReal(blocks[0]);
    out = blocks[0].elements[0].asReal();
    return true;
}

MathVM::InstructionState::InstructionState(MathVM& vm)
    : vm_(vm), context_(vm.currentState()), cache_(context_.argumentCache)
{
    // The cache belongs to the call's context and outlives this object, so it is opened for the
    // time base's sample count just once and later blocks find the values already stored.
    if (!context_.argumentCacheOpen && cache_.ranges().empty() && vm.timeBase_ != nullptr) {
        cache_.openFile(vm.timeBase_->count());
        context_.argumentCacheOpen = true;
    }
}

// sample must not be negative, as it is converted to an unsigned key. A hit leaves the VM where it
// is, while a miss leaves it on sample, so callers cannot rely on the position afterwards.
bool MathVM::InstructionState::cachedValue(int64_t sample, double& out)
{
    FlaggedSample held;
    if (cache_.get(static_cast<uint64_t>(sample), held) != nullptr) {
        out = held.value().toDouble();
        return true;
    }
    // The extra results are the arguments after the first, such as derivative's window width.
    if (!vm_.expressionAt(sample, extra_ + 1, out))
        return false;
    cache_.put(static_cast<uint64_t>(sample), FlaggedSample::from(ScalarValue::fromDouble(out)));
    return true;
}

MathValue MathVM::valueFromVariant(const ScalarValue& value) noexcept
{
    // Bit 0x40 selects a real result and bit 0x80 a signed reading of the payload. An all-ones
    // payload with 0x80 alone becomes the integer -1; without either bit it stays the largest
    // unsigned value.
    const uint32_t code = value.code();
    if ((code & 0x40) != 0) {
        // A double's bits pass through unchanged, whereas a float has to be widened first.
        if (code == ScalarValue::kDouble)
            return MathValue{MathOp::Real, value.payload(), 0};
        if (code == ScalarValue::kFloat)
            return MathValue::real(double(std::bit_cast<float>(static_cast<uint32_t>(value.payload()))));
        return MathValue::real((code & 0x80) != 0 ? double(static_cast<int64_t>(value.payload()))
                                                  : double(value.payload()));
    }
    if ((code & 0x80) != 0)
        return MathValue::integer(static_cast<int64_t>(value.payload()));
    return MathValue::unsignedValue(value.payload());
}

// --- derivative ---

bool MathVM::derivative_i(bool window)
{
    MathValueBlock windows;
    // The widths lie on top of the values, so they are copied and popped before the value block
    // can be addressed as the top.
    if (window) {
        windows = fromTop(1);
        castInt(windows);
        for (int64_t i = 0; i < windows.count; ++i)
            if (windows.elements[i].kind != MathOp::Integer)
                throw MathVMException(zarn::format(u"Fatal error in MathVM::derivative_i"));
        pop();
    }
    MathValueBlock& block = fromTop(1);
    castReal(block);
    InstructionState state(*this);
    if (window)
        state.setExtraResults(1);
    const int64_t s0 = currentSample_;
    for (int64_t k = 0; k < block.count; ++k) {
        const int64_t s = s0 + k;
        // Earlier elements already hold slopes by now, so neighbours inside this block are also
        // fetched through the cache and not read from the block.
        const double v = block.elements[k].asReal();
        // sampleTime counts from the VM's current sample, and the previous round left the VM
        // elsewhere.
        seek(s0);
        const int64_t ts = sampleTime(k);
        const int64_t w = window ? vmHistWidth(windows.elements[k]) : 2;
        // At least one step back is taken, even for width 0. For s = 10, a width of 2 starts at 8
        // and averages the four steps ending at 9 to 12; a width of 0 takes only the step from 9
        // to 10.
        const int64_t m = std::max<int64_t>(w, 1);
        const int64_t j = s >= m ? s - m : 0;
        seek(j);
        int64_t previousTime = sampleTime(0);
        double previous = 0.0;
        if (!state.cachedValue(j, previous))
            return false;
        double sum = 0.0;
        int64_t terms = 0;
        for (int64_t i = j + 1; i <= s + w; ++i) {
            double vi = v;
            int64_t ti = ts;
            if (i != s) {
                // Past the end of the samples the window simply stops, and the mean covers the
                // steps found so far.
                if (!seek(i))
                    break;
                ti = sampleTime(0);
                if (!state.cachedValue(i, vi))
                    return false;
            }
            // Times are nanoseconds, hence the division by 1e9. Each step has equal weight,
            // however long it lasted.
            sum += (vi - previous) / (double(ti - previousTime) / 1e9);
            ++terms;
            previous = vi;
            previousTime = ti;
        }
        // Without a single step, as at sample 0 with width 0, the derivative is 0.
        block.elements[k] = MathValue::real(terms == 0 ? 0.0 : sum / double(terms));
    }
    block.uniform = true;
    seek(s0);
    return true;
}

bool MathVM::handleDerivative()
{
    return derivative_i(false);
}

bool MathVM::handleDerivativeWindow()
{
    return derivative_i(true);
}

// --- delta and abs_delta ---

bool MathVM::deltaOf(bool absolute)
{
    MathValueBlock& block = fromTop(1);
    castReal(block);
    const int64_t s0 = currentSample_;
    const int64_t count = block.count;
    MathProgram::Context& context = currentState();
    // At sample 0 the first value stands in for its own predecessor, which makes the first
    // difference 0.
    double before = block.elements[0].asReal();
    if (s0 > 0) {
        // The last input of the block before, when it was this one's
        // predecessor: the value a nested run at s0 - 1 would give again.
        // A program with variables may read other values there: it always
        // asks.
        if (context.lastInputIndex == s0 - 1 && program_->variables().empty()) {
            before = context.lastInputValue;
        } else {
            // After a jump in the log, or in a program with variables, the predecessor comes from
            // the cache or a nested run.
            InstructionState state(*this);
            if (!state.cachedValue(s0 - 1, before))
                return false;
        }
    }
    // Saved now, because the loop overwrites the inputs with differences and the next block needs
    // the input.
    const double lastInput = block.elements[count - 1].asReal();
    // Going backwards keeps element k - 1 an input until it has been used. Inputs 3, 5, 4 at the
    // start of the log become 0, 2, -1, or 0, 2, 1 for the absolute form.
    for (int64_t k = count - 1; k >= 0; --k) {
        const double previous = k == 0 ? before : block.elements[k - 1].asReal();
        const double d = block.elements[k].asReal() - previous;
        block.elements[k] = MathValue::real(absolute ? std::fabs(d) : d);
    }
    block.uniform = true;
    context.lastInputIndex = s0 + count - 1;
    context.lastInputValue = lastInput;
    seek(s0);
    return true;
}

bool MathVM::delta()
{
    return deltaOf(false);
}

bool MathVM::absDelta()
{
    return deltaOf(true);
}

// --- prev ---

bool MathVM::prevExpr()
{
    MathValueBlock& block = fromTop(1);
    load(block);
    // The shift reads from this copy. Inputs 3, 5, 4 at sample 0 become 0, 3, 5.
    const MathValueBlock copy = block;
    const int64_t s0 = currentSample_;
    seek(s0);
    MathValue first = vmHistZeroOfKind(copy.elements[0].kind);
    if (s0 > 0) {
        MathValueBlock argument;
        if (!argumentsAt(callArguments(), s0 - 1, 1, &argument))
            return false;
        // Taken over with the kind the nested run gave it, without a conversion to real.
        first = argument.elements[0];
    }
    for (int64_t k = copy.count - 1; k >= 1; --k)
        block.elements[k] = copy.elements[k - 1];
    block.elements[0] = first;
    block.uniform = true;
    block.updateUniform();
    seek(s0);
    return true;
}

// Gives the program's own result at the sample before. It has no argument block to overwrite, so
// it pushes one, and the code it runs again is the range of the program's first instruction.
bool MathVM::prevSelf()
{
    pushResultBlock();
    MathValueBlock& block = fromTop(1);
    const std::vector<MathInstruction>& instructions = program_->instructions();
    const MathProgram::ArgumentRange range =
        instructions.empty() ? MathProgram::ArgumentRange{} : program_->argumentRange(&instructions.front());
    MathProgram::Context& context = currentState();
    SampleCache<FlaggedSample>& cache = context.argumentCache;
    if (!context.argumentCacheOpen && cache.ranges().empty() && timeBase_ != nullptr) {
        cache.openFile(timeBase_->count());
        context.argumentCacheOpen = true;
    }
    const int64_t s0 = currentSample_;
    for (int64_t k = 0; k < block.count; ++k) {
        const int64_t s = s0 + k;
        // The recursion ends here: sample 0 has no earlier result and reads 0.
        if (s == 0) {
            block.elements[k] = MathValue::real(0.0);
            continue;
        }
        // The most recent result is kept outside the cache as well, which answers the common case
        // of moving on by one sample.
        if (s - 1 == context.memoIndex) {
            block.elements[k] = MathValue::real(context.memoValue);
            continue;
        }
        // The last cached sample before s tells how much history is still to be computed; c is -1
        // when nothing is cached.
        const uint64_t before = cache.lastIndexBefore(static_cast<uint64_t>(s));
        const int64_t c = before == kNoSampleIndex ? -1 : static_cast<int64_t>(before);
        FlaggedSample held;
        if (c == s - 1 && cache.get(static_cast<uint64_t>(c), held) != nullptr) {
            block.elements[k] = valueFromVariant(held.value());
            continue;
        }
        if (range.first == nullptr || range.second == nullptr)
            throw MathVMException(zarn::format(u"The arguments of '%0' cannot be evaluated at other samples")
                                      .arg(calledFunction().name));
        // The history in order, one sample at a time: each run finds the one before.
        for (int64_t i = c + 1; i <= s - 1; ++i) {
            const int64_t depth = top_;
            seek(i);
            double value = 0.0;
            {
                FrameScope frame(*this);
                MathValueBlock result;
                if (!evaluate(range, result, 1))
                    return false;
                // Read inside the frame, so that a result which refers to a variable resolves with
                // this run's variables.
                value = loadElementAsReal(result.elements[0]);
            }
            // The nested run may leave blocks behind; the stack must be as before for the next
            // run.
            top_ = depth;
            cache.put(static_cast<uint64_t>(i), FlaggedSample::from(ScalarValue::fromDouble(value)));
            // Stored before the next round, whose nested run asks for exactly this sample.
            context.memoIndex = i;
            context.memoValue = value;
        }
        block.elements[k] = MathValue::real(context.memoValue);
        seek(s0);
    }
    block.updateUniform();
    seek(s0);
    return true;
}

// --- values at other samples ---

bool MathVM::atSample()
{
    // The sample numbers are the second argument. The first argument's block serves only as the
    // place for the results, as its value here is not wanted.
    const MathValueBlock samples = vmHistPop(*this, &MathVM::castInt);
    MathValueBlock& block = fromTop(1);
    MathProgram::Context& context = currentState();
    const int64_t s0 = currentSample_;
    const int64_t total = sampleCount();
    for (int64_t k = 0; k < block.count; ++k) {
        seek(s0);
        // Negative sample numbers read sample 0.
        const int64_t n = std::max<int64_t>(samples.elements[k].asInt(), 0);
        double value = kVmHistNaN;
        // A constant sample number is therefore evaluated once and then repeated for the whole
        // log.
        if (n == context.memoIndex) {
            value = context.memoValue;
        } else if (n < total) {
            // Past the time base there is no sample to read.
            if (!expressionAt(n, 2, value))
                return false;
            context.memoIndex = n;
            context.memoValue = value;
        }
        block.elements[k] = MathValue::real(value);
    }
    block.uniform = true;
    seek(s0);
    return true;
}

namespace {

// The time base's sample at or before a time, within its samples.
int64_t vmHistIndexAt(MathProgram& program, int64_t time)
{
    const int64_t count = program.sampleCount();
    const int64_t index = program.timeBaseIndexAt(time);
    // A time before the first sample maps to sample 0, and one after the end to the last sample.
    if (index < 0)
        return 0;
    return count > 0 ? std::min(index, count - 1) : 0;
}

} // namespace

bool MathVM::atSeconds()
{
    const MathValueBlock seconds = vmHistPop(*this, &MathVM::castReal);
    MathValueBlock& block = fromTop(1);
    MathProgram::Context& context = currentState();
    const int64_t s0 = currentSample_;
    for (int64_t k = 0; k < block.count; ++k) {
        // Outside layer mode the layer is 0. It is part of the memo's key, so a value found for
        // one layer is not given to another.
        const int32_t layer = layerMode_ && !layers_.empty() ? layers_.back().layer[k] : 0;
        int64_t time = 0;
        double value = kVmHistNaN;
        // Times that cannot be expressed in nanoseconds keep the NaN; negative ones have become 0.
        if (!vmHistSecondsToNs(seconds.elements[k].asReal(), time)) {
            // No time of the log: no sample.
        } else if (time == context.memoTime && layer == context.memoLayer) {
            value = context.memoValue;
        } else {
            const int64_t n = vmHistIndexAt(*program_, time);
            if (!expressionAt(n, 2, value))
                return false;
            context.memoIndex = n;
            context.memoValue = value;
            context.memoLayer = layer;
            context.memoTime = time;
        }
        block.elements[k] = MathValue::real(value);
    }
    block.uniform = true;
    seek(s0);
    return true;
}

bool MathVM::atSecondsLerp()
{
    const MathValueBlock seconds = vmHistPop(*this, &MathVM::castReal);
    MathValueBlock& block = fromTop(1);
    MathProgram::Context& context = currentState();
    const int64_t s0 = currentSample_;
    const int64_t total = sampleCount();
    // Both slots are searched, whichever one is to be filled. With samples 7 and 8 held, the pair
    // 8 and 9 finds 8 in the second slot and evaluates only 9, so a steady advance costs one
    // nested run per sample.
    const auto valueAt = [&](int64_t n, bool first, double& out) {
        if (n == context.memoIndex) {
            out = context.memoValue;
            return true;
        }
        if (n == context.secondIndex) {
            out = context.secondValue;
            return true;
        }
        if (!expressionAt(n, 2, out))
            return false;
        (first ? context.memoIndex : context.secondIndex) = n;
        (first ? context.memoValue : context.secondValue) = out;
        return true;
    };
    for (int64_t k = 0; k < block.count; ++k) {
        int64_t time = 0;
        double value = kVmHistNaN;
        if (vmHistSecondsToNs(seconds.elements[k].asReal(), time)) {
            const int64_t e = vmHistIndexAt(*program_, time);
            double a = 0.0;
            if (!valueAt(e, true, a))
                return false;
            if (e + 1 >= total) {
                // Nothing after the last sample to draw a line to.
                value = a;
            } else {
                double b = 0.0;
                if (!valueAt(e + 1, false, b))
                    return false;
                seek(s0);
                const int64_t te = program_->timeBaseTimeAt(e);
                const int64_t tf = program_->timeBaseTimeAt(e + 1);
                // A straight line between the two samples: with 4 at 10 s and 8 at 12 s, the time
                // 11 s gives 6.
                value = (double(time - te) / 1e9) / (double(tf - te) / 1e9) * (b - a) + a;
            }
        }
        block.elements[k] = MathValue::real(value);
    }
    block.uniform = true;
    seek(s0);
    return true;
}

// --- declick ---

bool MathVM::declick()
{
    // Arguments come off in reverse order: width, then threshold, which leaves the values on top.
    const MathValueBlock widths = vmHistPop(*this, &MathVM::castInt);
    const MathValueBlock thresholds = vmHistPop(*this, &MathVM::castReal);
    MathValueBlock& block = fromTop(1);
    castReal(block);
    const int64_t total = sampleCount();
    MathProgram::Context& context = currentState();
    SampleCache<FlaggedSample>& cache = context.argumentCache;
    if (!context.argumentCacheOpen && cache.ranges().empty() && timeBase_ != nullptr) {
        cache.openFile(timeBase_->count());
        context.argumentCacheOpen = true;
    }
    const int64_t s0 = currentSample_;
    double inputs[MathValueBlock::kCapacity];
    for (int64_t k = 0; k < block.count; ++k)
        inputs[k] = block.elements[k].asReal();

    std::vector<double>& window = context.window;
    for (int64_t k = 0; k < block.count; ++k) {
        const int64_t D = s0 + k;
        const double v = inputs[k];
        const double threshold = std::fabs(thresholds.elements[k].asReal());
        seek(s0);
        if (widths.elements[k].kind != MathOp::Integer)
            throw MathVMException(zarn::format(u"Fatal error in MathVM::declick"));
        const int64_t G = vmHistWidth(widths.elements[k]);
        // The window holds up to four widths plus one sample, so this limit also bounds its
        // memory, at 4194305 values.
        if (G > kVmHistMaxDeclickWidth)
            throw MathVMException(zarn::format(u"Maximum window size of %0 exceeded in declick() at sample %1")
                                      .arg(kVmHistMaxDeclickWidth)
                                      .arg(D));
        double result = v;
        // Two widths to either side, cut off at the ends of the log. For sample 100 and width 5
        // the window runs from 90 to 110, and d below is 10; for sample 3 it starts at 0 and d is
        // 3.
        const int64_t lo = std::max<int64_t>(D - 2 * G, 0);
        const int64_t hi = std::min<int64_t>(D + 2 * G, total - 1);
        // A sample the time base does not hold has no window around it.
        if (hi < D) {
            block.elements[k] = MathValue::real(v);
            continue;
        }
        int64_t last = hi - lo;
        const int64_t d = D - lo;

        // Neighbouring samples share most of their windows, so the old one is kept to copy from.
        // Both hold inputs, not declicked results, so one correction cannot influence the next.
        context.previousWindow = window;
        const int64_t previousStart = context.windowStart;
        const auto previousSize = static_cast<int64_t>(context.previousWindow.size());
        window.assign(static_cast<size_t>(last + 1), 0.0);
        for (int64_t i = 0; i <= last; ++i) {
            const int64_t sample = lo + i;
            double& slot = window[static_cast<size_t>(i)];
            if (sample == D) {
                slot = v;
                continue;
            }
            if (previousStart >= 0 && sample >= previousStart && sample < previousStart + previousSize) {
                slot = context.previousWindow[static_cast<size_t>(sample - previousStart)];
                continue;
            }
            FlaggedSample held;
            if (cache.get(static_cast<uint64_t>(sample), held) != nullptr) {
                slot = held.value().toDouble();
                continue;
            }
            if (!seek(sample)) {
                // The window is cut to the samples that exist, and last must follow it, because
                // later loops use it as their bound.
                window.resize(static_cast<size_t>(i));
                last = i - 1;
                break;
            }
            if (!expressionAt(sample, 3, slot))
                return false;
            cache.put(static_cast<uint64_t>(sample), FlaggedSample::from(ScalarValue::fromDouble(slot)));
        }
        // The start has to be stored along with the window: the next sample uses it to turn sample
        // numbers into slots.
        context.windowStart = lo;
        seek(s0);

        if (D >= 1 && d >= 1 && d <= last) {
            // The step into the current value counts too, since v is passed as the later
            // neighbour.
            VmHistEdge leading = vmHistLeadingEdge(window, d - 1, v, threshold);
            if (leading.position >= 0) {
                // The closing edge must lie within one width of the opening edge, not of the
                // current sample.
                const int64_t P = std::min(leading.position + G, last);
                int64_t S = -1;
                double h = 0.0;
                if (P >= d + 1) {
                    bool fall = !leading.up;
                    double previous = v;
                    // Scans forward for steep steps against the leading edge. Further ones in the
                    // same direction move S on, so the whole closing edge is covered and h is the
                    // level after it.
                    for (int64_t i = d + 1; i <= P; ++i) {
                        const double x = window[static_cast<size_t>(i)];
                        const double diff = x - previous;
                        if (std::fabs(diff) < threshold) {
                            if (S >= 0 && diff != 0.0)
                                break;
                        } else {
                            if (S >= 0 && (diff < 0.0) != fall)
                                break;
                            fall = diff < 0.0;
                            if (leading.up == fall) {
                                S = i;
                                h = x;
                            } else {
                                // A step in the same direction means the edge found may lie inside
                                // the click. For 0, 9, 5, 0 with a threshold of 3, seen from the
                                // 5, the leading edge is first the fall from 9. The rise from 0
                                // before it then takes its place, and the last 0 closes the click,
                                // given a width of at least 3.
                                const VmHistEdge earlier =
                                    vmHistLeadingEdge(window, leading.position - 1, leading.level, threshold);
                                if (earlier.position >= 0 && i - earlier.position <= G) {
                                    leading = earlier;
                                    if (leading.up == fall) {
                                        S = i;
                                        h = x;
                                    }
                                }
                            }
                        }
                        previous = x;
                    }
                }
                if (S >= 0) {
                    // Not a click when the current value lies nearer the
                    // window's level than either edge.
                    double sum = 0.0;
                    int64_t flat = 0;
                    // The window's level is the mean of those values that differ from their
                    // predecessor by no more than the threshold, which keeps steep steps out of
                    // it.
                    for (int64_t j = 1; j <= last; ++j) {
                        const double w = window[static_cast<size_t>(j)];
                        if (std::fabs(window[static_cast<size_t>(j - 1)] - w) <= threshold) {
                            sum += w;
                            ++flat;
                        }
                    }
                    bool click = true;
                    if (flat > 0) {
                        const double mean = sum / double(flat);
                        const double away = std::fabs(v - mean);
                        // With a mean of 1, edge levels of 1 and a current value of 9, the value
                        // is 8 away and both edges 0, so it is a click. Without flat samples there
                        // is no level to compare with, and the edges alone decide.
                        click = !(std::fabs(leading.level - mean) > away || std::fabs(h - mean) > away);
                    }
                    if (click) {
                        // Edge positions are window slots; adding lo makes them sample numbers.
                        const int64_t t1 = program_->timeBaseTimeAt(lo + leading.position);
                        const int64_t t2 = program_->timeBaseTimeAt(lo + S);
                        seek(s0);
                        const int64_t t = timeAt(k);
                        // Interpolates by time, so uneven sampling is respected: from 0 at 1 s to
                        // 4 at 3 s, the sample at 2 s becomes 2.
                        result = double(t - t1) / double(t2 - t1) * (h - leading.level) + leading.level;
                    }
                }
            }
        }
        block.elements[k] = MathValue::real(result);
    }
    block.uniform = true;
    seek(s0);
    return true;
}

// Replaces values whose condition is true with a line between the nearest samples where it is
// false. Values with a false condition stay as they are.
bool MathVM::declickIf()
{
    const MathValueBlock conditions = vmHistPop(*this, &MathVM::castBool);
    MathValueBlock& block = fromTop(1);
    castReal(block);
    MathProgram::Context& context = currentState();
    const int64_t s0 = currentSample_;
    const int64_t count = block.count;
    const int64_t total = sampleCount();
    // goodAt may look back at elements already replaced, so it needs the original inputs.
    double inputs[MathValueBlock::kCapacity];
    for (int64_t k = 0; k < count; ++k)
        inputs[k] = block.elements[k].asReal();

    // Whether the condition is false at sample j, with the value and time there.
    const auto goodAt = [&](int64_t j, bool& good, double& value, int64_t& time) {
        // Samples of this block are known already and need no nested run, but the VM still has to
        // move there to provide the time.
        if (j >= s0 && j < s0 + count) {
            good = conditions.elements[j - s0].payload == 0;
            value = inputs[j - s0];
            seek(j);
            time = currentTime_;
            return true;
        }
        MathValueBlock arguments[2];
        if (!argumentsAt(callArguments(), j, 2, arguments))
            return false;
        castBool(arguments[1]);
        castReal(arguments[0]);
        good = arguments[1].elements[0].payload == 0;
        value = arguments[0].elements[0].asReal();
        // argumentsAt leaves the VM on sample j, so the current time belongs to j.
        time = currentTime_;
        return true;
    };

    // Once neverTrue is set, later calls skip the loop and return their values unchanged.
    for (int64_t k = 0; k < count && !context.neverTrue; ++k) {
        if (conditions.elements[k].payload == 0)
            continue;
        const int64_t D = s0 + k;
        seek(s0);
        // One search serves a whole run of bad samples: with good ones at 10 and 15, samples 11 to
        // 14 use the same pair. If nothing good follows, the good sample before covers everything
        // after it.
        const bool covered = context.goodBeforeIndex < D &&
                             (D < context.goodAfterIndex ||
                              (context.goodAfterIndex == -1 && context.goodBeforeIndex != -1));
        if (!covered) {
            // The nearest samples with a false condition either side.
            const auto search = [&](int64_t from, int64_t step, int64_t& index, int64_t& time, double& value) {
                // -1 stands for no good sample on this side. Time and value are then left over
                // from the last sample tried, so they may be used only when the index is 0 or
                // more.
                index = -1;
                for (int64_t j = from; j >= 0 && j < total; j += step) {
                    bool good = false;
                    if (!goodAt(j, good, value, time))
                        return false;
                    if (good) {
                        index = j;
                        return true;
                    }
                }
                return true;
            };
            if (!search(D - 1, -1, context.goodBeforeIndex, context.goodBeforeTime, context.goodBeforeValue) ||
                !search(D + 1, 1, context.goodAfterIndex, context.goodAfterTime, context.goodAfterValue))
                return false;
            // The searches moved the VM; the block's own sample is read below.
            seek(s0);
        }
        const bool before = context.goodBeforeIndex >= 0;
        const bool after = context.goodAfterIndex >= 0;
        double result = 0.0;
        if (before && after) {
            // timeAt counts from the block's first sample, where the VM stands again at this
            // point.
            const int64_t t = timeAt(k);
            // With 2 at 1 s and 6 at 5 s, a bad sample at 2 s becomes 3.
            result = (double(t - context.goodBeforeTime) / 1e9) /
                         (double(context.goodAfterTime - context.goodBeforeTime) / 1e9) *
                         (context.goodAfterValue - context.goodBeforeValue) +
                     context.goodBeforeValue;
        } else if (before) {
            // With a good sample on one side only, its value is held, as there is no second point
            // for a line.
            result = context.goodBeforeValue;
        } else if (after) {
            result = context.goodAfterValue;
        } else {
            // Set before the exception, so that the full search and the exception are not repeated
            // for each later block.
            context.neverTrue = true;
            seek(s0);
            throw MathVMException(zarn::format(u"declick_if: condition is never true"));
        }
        block.elements[k] = MathValue::real(result);
    }
    block.uniform = true;
    seek(s0);
    return true;
}

} // namespace qmr
