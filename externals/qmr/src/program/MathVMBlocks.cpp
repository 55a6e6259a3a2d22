/*
 * Turns a list of stack instructions into a flat list of steps over arrays, then runs those steps
 * on a whole block of elements at once. BlockCompiler walks the instructions with a simulated
 * stack of operand descriptions, so each step knows its source and target arrays before anything
 * runs. MathBlockPlan::compile gives null when an instruction has no block form.
 * MathVM::runBlockPlan still reads cursors and unit conversions from the instructions by index, so
 * it needs the list the plan was compiled from. Intermediate values live in planReals_ and
 * planIntegers_; only the final result goes to the VM's value stack.
 */
#include "qmr/program/MathBlockPlan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathProgram.h"
#include "qmr/program/MathVM.h"

namespace qmr {
namespace {

using BlockOp = MathBlockPlan::Op;
using BlockStep = MathBlockPlan::Step;

// Also the stride between arrays: array n starts at element n * kBlockWidth.
constexpr int64_t kBlockWidth = MathValueBlock::kCapacity;
// Operands at depth d are written to array d of their kind; channel reads
// and constants lie above these.
constexpr int32_t kBlockTemporaries = 32;

// An operand on the stack as compiling sees it.
struct BlockOperand {
    // Integer and Unsigned share the integer arrays and differ only in how their bits turn into a
    // real. Channel marks a read that has been pushed but not yet emitted.
    enum class Kind { Real, Integer, Unsigned, Channel };
    Kind kind = Kind::Real;
    // The array holding it: reals for Real, integers otherwise; for Channel
    // the array its read goes to.
    int32_t array = 0;
    // The extra word the result will carry. Constants bring their instruction's word and Negate
    // keeps it; a channel read, a conversion or any other operation sets it to 0.
    uint64_t extra = 0;
    // Index of the instruction that pushed the operand; load passes it on so that the cursor can
    // be found at run time.
    uint32_t instruction = 0;
};

// Meant for one run: the stack, the array counters and the plan are filled as it goes, and run
// hands out the plan itself. The instruction list is held by reference and must outlive the
// compiler.
class BlockCompiler {
public:
    explicit BlockCompiler(const std::vector<MathInstruction>& instructions) : instructions_(instructions) {}

    std::shared_ptr<const MathBlockPlan> run()
    {
        // One refused instruction refuses the whole program, so a plan is never partial. A list
        // that runs out without End or Stop is accepted too.
        for (size_t i = 0; i < instructions_.size(); ++i) {
            const MathInstruction& instruction = instructions_[i];
            if (instruction.handler == nullptr)
                return nullptr;
            if (instruction.kind == MathOp::End || instruction.kind == MathOp::Stop) {
                if (instruction.handler != MathVM::handlerFor(instruction.kind))
                    return nullptr;
                break;
            }
            if (!take(instruction, static_cast<uint32_t>(i)))
                return nullptr;
        }
        if (stack_.empty())
            return nullptr;
        // A program that only pushes a channel has no Load step yet, and without this one nothing
        // would fill the result's array.
        BlockOperand& top = stack_.back();
        // The result is loaded as bind loads it.
        load(top);
        plan_->resultIsReal = top.kind == BlockOperand::Kind::Real;
        plan_->resultKind = top.kind == BlockOperand::Kind::Real      ? MathOp::Real
                            : top.kind == BlockOperand::Kind::Integer ? MathOp::Integer
                                                                      : MathOp::Unsigned;
        plan_->result = top.array;
        plan_->resultExtra = top.extra;
        // The number of operands left, not the deepest point reached; runBlockPlan puts the result
        // at this height.
        plan_->depth = static_cast<int64_t>(stack_.size());
        plan_->realArrays = nextReal_;
        plan_->integerArrays = nextInteger_;
        return plan_;
    }

private:
    using Kind = BlockOperand::Kind;

    // Takes the slot's index from its address, so the operand must be a reference into stack_
    // itself; a copy would give a meaningless number.
    int32_t depthOf(const BlockOperand& operand) const noexcept
    {
        return static_cast<int32_t>(&operand - stack_.data());
    }

    // Callers that need a constant, bits or a function set them on plan_->steps.back() straight
    // afterwards, so no other step may be added in between.
    void emit(BlockOp op, int32_t target, int32_t first, int32_t second = 0)
    {
        BlockStep step;
        step.op = op;
        step.target = target;
        step.first = first;
        step.second = second;
        plan_->steps.push_back(step);
    }

    // What load gives: a channel's read.
    void load(BlockOperand& operand)
    {
        if (operand.kind != Kind::Channel)
            return;
        BlockStep step;
        step.op = BlockOp::Load;
        step.target = operand.array;
        step.instruction = operand.instruction;
        // True only for the first Load step of an array. If one channel is pushed twice and both
        // are used, the second step gets false and can be skipped at run time when loads are
        // shared.
        step.firstLoad = std::find(loaded_.begin(), loaded_.end(), operand.array) == loaded_.end();
        if (step.firstLoad)
            loaded_.push_back(operand.array);
        plan_->steps.push_back(step);
        // The slot is now an ordinary real, so later casts of it emit no second Load.
        operand.kind = Kind::Real;
        operand.extra = 0;
    }

    // What castReal gives.
    void castReal(BlockOperand& operand)
    {
        load(operand);
        // A real stays in its present array, even one that holds a constant or a channel;
        // operations write to depth arrays, so that array is not overwritten.
        if (operand.kind == Kind::Real)
            return;
        // The converted copy goes to this slot's own array, which leaves an integer constant's
        // array intact.
        const int32_t depth = depthOf(operand);
        emit(operand.kind == Kind::Integer ? BlockOp::IntegerToReal : BlockOp::UnsignedToReal, depth, operand.array);
        operand = BlockOperand{Kind::Real, depth, 0, 0};
    }

    // What castBool gives: integers 0 and 1.
    void castBool(BlockOperand& operand)
    {
        load(operand);
        const int32_t depth = depthOf(operand);
        // Emitted for integers as well, since an operand may hold 5 while And, Or and Not work on
        // bits and need exactly 0 or 1.
        emit(operand.kind == Kind::Real ? BlockOp::RealTruth : BlockOp::IntegerTruth, depth, operand.array);
        operand = BlockOperand{Kind::Integer, depth, 0, 0};
    }

    // Refuses a 33rd operand: its depth array would be number 32, where the constants and channels
    // begin.
    bool push(const BlockOperand& operand)
    {
        if (stack_.size() >= static_cast<size_t>(kBlockTemporaries))
            return false;
        stack_.push_back(operand);
        return true;
    }

    // Both operands cast, left then right; the result replaces the left one.
    bool pair(BlockOp op, void (BlockCompiler::*cast)(BlockOperand&), Kind result)
    {
        if (stack_.size() < 2)
            return false;
        // Both references stay valid because the casts change slots but never grow stack_.
        // Example: real 2 is in real array 32 and integer 3 in integer array 32. For Add, the left
        // cast emits nothing, the right one emits IntegerToReal from 32 to real array 1, and Add
        // then reads 32 and 1 and writes real array 0.
        BlockOperand& left = stack_[stack_.size() - 2];
        BlockOperand& right = stack_.back();
        (this->*cast)(left);
        (this->*cast)(right);
        const int32_t depth = depthOf(left);
        emit(op, depth, left.array, right.array);
        // Must follow the emit, which still reads the left operand's old array.
        left = BlockOperand{result, depth, 0, 0};
        stack_.pop_back();
        return true;
    }

    // Comparisons cast to real as well, so integers are compared as doubles: 9007199254740993
    // equals 9007199254740992 here, because the first rounds to the second.
    bool realPair(BlockOp op, bool truth)
    {
        return pair(op, &BlockCompiler::castReal, truth ? Kind::Integer : Kind::Real);
    }

    bool logicPair(BlockOp op) { return pair(op, &BlockCompiler::castBool, Kind::Integer); }

    // A real function of the top operand, or a constant fused with it.
    bool realTop(BlockOp op, double constant, MathBlockPlan::RealFunction function, uint32_t instruction)
    {
        if (stack_.empty())
            return false;
        BlockOperand& top = stack_.back();
        // The cast may add a step of its own, so it comes before the emit whose step is completed
        // below.
        castReal(top);
        const int32_t depth = depthOf(top);
        emit(op, depth, top.array);
        plan_->steps.back().constant = constant;
        plan_->steps.back().function = function;
        plan_->steps.back().instruction = instruction;
        top = BlockOperand{Kind::Real, depth, 0, 0};
        return true;
    }

    // Pushes with the same operand value share one array, so a repeated channel takes no further
    // space. The search is linear over the distinct channels.
    int32_t channelArray(uint64_t cursor)
    {
        for (const auto& [known, array] : channels_)
            if (known == cursor)
                return array;
        channels_.emplace_back(cursor, nextReal_);
        return nextReal_++;
    }

    bool take(const MathInstruction& instruction, uint32_t index)
    {
        // A function call is recognised by its handler, so it has to branch off before the test
        // that demands the kind's standard handler.
        if (instruction.kind == MathOp::FunctionCall)
            return call(instruction, index);
        // With any other handler the kind no longer tells what the instruction does, so it can't
        // be mapped to a step.
        if (instruction.handler != MathVM::handlerFor(instruction.kind))
            return false;
        switch (instruction.kind) {
        case MathOp::Real: {
            // The fill and the pushed operand must name the same array, so the counter moves on
            // only in the push below.
            emit(BlockOp::FillReal, nextReal_, 0);
            plan_->steps.back().constant = instruction.realOperand();
            return push(BlockOperand{Kind::Real, nextReal_++, instruction.extra, index});
        }
        case MathOp::Integer:
        case MathOp::Unsigned: {
            emit(BlockOp::FillInteger, nextInteger_, 0);
            plan_->steps.back().bits = instruction.operand;
            const Kind kind = instruction.kind == MathOp::Integer ? Kind::Integer : Kind::Unsigned;
            return push(BlockOperand{kind, nextInteger_++, instruction.extra, index});
        }
        case MathOp::Channel:
            // No step is emitted yet; the read happens where the operand is first used. With
            // channels c1 and c2 pushed and then Negate and Add, c2 is loaded before c1.
            return push(BlockOperand{Kind::Channel, channelArray(instruction.operand), 0, index});
        case MathOp::Add: return realPair(BlockOp::Add, false);
        case MathOp::Subtract: return realPair(BlockOp::Subtract, false);
        case MathOp::Multiply: return realPair(BlockOp::Multiply, false);
        case MathOp::Divide: return realPair(BlockOp::Divide, false);
        case MathOp::Power: return realPair(BlockOp::Power, false);
        case MathOp::Equal: return realPair(BlockOp::Equal, true);
        case MathOp::NotEqual: return realPair(BlockOp::NotEqual, true);
        case MathOp::Greater: return realPair(BlockOp::Greater, true);
        case MathOp::Less: return realPair(BlockOp::Less, true);
        case MathOp::GreaterEqual: return realPair(BlockOp::GreaterEqual, true);
        case MathOp::LessEqual: return realPair(BlockOp::LessEqual, true);
        case MathOp::LogicalAnd: return logicPair(BlockOp::And);
        case MathOp::LogicalOr: return logicPair(BlockOp::Or);
        case MathOp::LogicalNot: {
            if (stack_.empty())
                return false;
            BlockOperand& top = stack_.back();
            castBool(top);
            // castBool has just moved the operand to its depth array, so working in place can't
            // alter a constant or a channel.
            emit(BlockOp::Not, top.array, top.array);
            return true;
        }
        case MathOp::Negate: {
            if (stack_.empty())
                return false;
            BlockOperand& top = stack_.back();
            load(top);
            // The kind and the extra word stay.
            const int32_t depth = depthOf(top);
            emit(top.kind == Kind::Real ? BlockOp::NegateReal : BlockOp::NegateInteger, depth, top.array);
            // Only the array changes. The result goes to the depth array, so a constant keeps its
            // value for this run.
            top.array = depth;
            return true;
        }
        case MathOp::MultiplyConstant:
            return realTop(BlockOp::MultiplyConstant, instruction.realOperand(), nullptr, index);
        case MathOp::AddConstant: return realTop(BlockOp::AddConstant, instruction.realOperand(), nullptr, index);
        case MathOp::SubtractFromConstant:
            return realTop(BlockOp::SubtractFromConstant, instruction.realOperand(), nullptr, index);
        case MathOp::DivideConstant:
            return realTop(BlockOp::DivideConstant, instruction.realOperand(), nullptr, index);
        case MathOp::ConvertUnits:
            // A null operand is settled here with no ConvertUnits step, though an integer operand
            // still gets its conversion to real.
            if (instruction.pointerOperand<const MathProgram::UnitConversion>() == nullptr) {
                // No conversion: the operand is only made real.
                if (stack_.empty())
                    return false;
                castReal(stack_.back());
                return true;
            }
            return realTop(BlockOp::ConvertUnits, 0.0, nullptr, index);
        default:
            return false;
        }
    }

    bool call(const MathInstruction& instruction, uint32_t index)
    {
        // One-argument functions are tried first, then two-argument ones; a handler known to
        // neither refuses the program.
        if (const MathBlockPlan::RealFunction function = MathVM::realFunctionOf(instruction.handler))
            return realTop(BlockOp::Function, 0.0, function, index);
        const MathBlockPlan::RealFunction2 function2 = MathVM::realFunction2Of(instruction.handler);
        // The null test comes first, so realPair runs only for a known function. Its last step is
        // the one that receives the pointer.
        if (function2 == nullptr || !realPair(BlockOp::Function2, false))
            return false;
        plan_->steps.back().function2 = function2;
        return true;
    }

    const std::vector<MathInstruction>& instructions_;
    std::shared_ptr<MathBlockPlan> plan_ = std::make_shared<MathBlockPlan>();
    std::vector<BlockOperand> stack_;
    std::vector<std::pair<uint64_t, int32_t>> channels_;
    std::vector<int32_t> loaded_;
    // Reals and integers are numbered separately: real array 32 and integer array 32 are different
    // memory.
    int32_t nextReal_ = kBlockTemporaries;
    int32_t nextInteger_ = kBlockTemporaries;
};

// Two lanes at a time: SSE2, which every x86-64 has, gives each lane what
// the scalar operation gives.
using BlockReals = double __attribute__((vector_size(16)));
using BlockBits = int64_t __attribute__((vector_size(16)));
using BlockUnsigned = uint64_t __attribute__((vector_size(16)));

template <typename V, typename T>
[[gnu::always_inline]] inline V blockGet(const T* from) noexcept
{
    // Copying the bytes asks for no 16-byte alignment and lets the lane type differ from the
    // array's element type.
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <typename T, typename V>
[[gnu::always_inline]] inline void blockPut(T* to, V v) noexcept
{
    std::memcpy(to, &v, sizeof v);
}

// to[i] = f(a[i], b[i]) two lanes at a time over an even count: the arrays
// hold 64 elements, so the lane past an odd count is in bounds.
template <typename Out, typename V, typename T, typename F>
[[gnu::always_inline]] inline void blockPairs(Out* to, const T* a, const T* b, int64_t even, F f) noexcept
{
    // Both lanes are read before either is written, so the target may be one of the sources, as
    // happens when an operand is already in its depth array.
    for (int64_t i = 0; i < even; i += 2)
        blockPut(to + i, f(blockGet<V>(a + i), blockGet<V>(b + i)));
}

// The one-operand form of blockPairs, with the same need for an even count. Input and output types
// may differ, since all elements are 8 bytes wide.
template <typename Out, typename V, typename T, typename F>
[[gnu::always_inline]] inline void blockEach(Out* to, const T* a, int64_t even, F f) noexcept
{
    for (int64_t i = 0; i < even; i += 2)
        blockPut(to + i, f(blockGet<V>(a + i)));
}

// A comparison's lanes are -1 where true: the VM's truth is 1.
[[gnu::always_inline]] inline BlockBits blockTruth(BlockBits mask) noexcept
{
    return mask & BlockBits{1, 1};
}

// l / r, infinity where r is zero, as "/" gives it.
[[gnu::always_inline]] inline BlockReals blockQuotient(BlockReals l, BlockReals r) noexcept
{
    // Each lane is all ones where r is 0 or -0 and all zeros elsewhere, NaN included. The mask
    // picks positive infinity over the quotient, so -3 / 0 and 0 / 0 both give +infinity.
    const BlockBits zero = r == BlockReals{0.0, 0.0};
    const auto quotient = std::bit_cast<BlockBits>(l / r);
    const auto infinity = std::bit_cast<int64_t>(std::numeric_limits<double>::infinity());
    return std::bit_cast<BlockReals>((quotient & ~zero) | (BlockBits{infinity, infinity} & zero));
}

// Raised when a channel read is carried out, not when the plan is compiled.
[[noreturn]] void blockThrowNoChannel()
{
    throw MathVMException(zarn::String(u"Failure to get channel from non-channel instruction"));
}

} // namespace

std::shared_ptr<const MathBlockPlan> MathBlockPlan::compile(const std::vector<MathInstruction>& instructions,
                                                            bool layerMode)
{
    if (layerMode)
        return nullptr;
    return BlockCompiler(instructions).run();
}

const MathValueBlock& MathVM::runBlockPlan(const MathBlockPlan& plan, const std::vector<MathInstruction>& instructions)
{
    const auto reals = static_cast<size_t>(plan.realArrays * kBlockWidth);
    // The arrays only grow and are kept for later runs. Base pointers are taken after both
    // resizes, as a resize may move the storage.
    if (planReals_.size() < reals)
        planReals_.resize(reals);
    const auto integers = static_cast<size_t>(plan.integerArrays * kBlockWidth);
    if (planIntegers_.size() < integers)
        planIntegers_.resize(integers);
    double* const realBase = planReals_.data();
    int64_t* const integerBase = planIntegers_.data();
    const int64_t count = blockLength_;
    // Rounds an odd count up to whole pairs: 5 becomes 6, 64 stays 64. The extra lane may hold
    // leftovers, but the result copy stops at count.
    const int64_t even = (count + 1) & ~int64_t(1);
    const bool shared = sharesChannelLoads();

    for (const BlockStep& step : plan.steps) {
        double* const real = realBase + step.target * kBlockWidth;
        int64_t* const integer = integerBase + step.target * kBlockWidth;
        const double* const a = realBase + step.first * kBlockWidth;
        const double* const b = realBase + step.second * kBlockWidth;
        const int64_t* const ia = integerBase + step.first * kBlockWidth;
        const int64_t* const ib = integerBase + step.second * kBlockWidth;
        const double c = step.constant;
        const BlockReals cc{c, c};
        switch (step.op) {
        case BlockOp::FillReal:
            std::fill_n(real, kBlockWidth, c);
            break;
        case BlockOp::FillInteger:
            std::fill_n(integer, kBlockWidth, static_cast<int64_t>(step.bits));
            break;
        case BlockOp::Load: {
            // A repeated read is skipped only when the VM shares loads; otherwise each Load step
            // reads the cursor again into the same array.
            if (!step.firstLoad && shared)
                break;
            // The cursor comes from the instruction at every run; the plan itself stores no
            // pointer to it.
            auto* cursor = instructions[step.instruction].pointerOperand<ChannelCursor>();
            if (cursor == nullptr)
                blockThrowNoChannel();
            loadCursorReals(*cursor, count, real);
            break;
        }
        case BlockOp::IntegerToReal:
            for (int64_t i = 0; i < count; ++i)
                real[i] = static_cast<double>(ia[i]);
            break;
        case BlockOp::UnsignedToReal:
            // The bits are stored as int64_t, so they are viewed as unsigned first: all ones must
            // give about 1.8e19, not -1.
            for (int64_t i = 0; i < count; ++i)
                real[i] = static_cast<double>(static_cast<uint64_t>(ia[i]));
            break;
        case BlockOp::RealTruth:
            // NaN and magnitudes of 1 and more are true.
            blockEach<int64_t, BlockReals>(integer, a, even, [](BlockReals x) {
                // Clearing the sign bit gives the absolute value: -2.5 becomes 2.5 and yields 1,
                // while -0.5 becomes 0.5 and yields 0. NaN fails the magnitude test and is caught
                // by x != x.
                constexpr int64_t kAllButSign = std::numeric_limits<int64_t>::max();
                const auto magnitude = std::bit_cast<BlockReals>(std::bit_cast<BlockBits>(x) &
                                                                 BlockBits{kAllButSign, kAllButSign});
                return blockTruth((x != x) | (magnitude >= BlockReals{1.0, 1.0}));
            });
            break;
        case BlockOp::IntegerTruth:
            blockEach<int64_t, BlockBits>(integer, ia, even,
                                         [](BlockBits x) { return blockTruth(x != BlockBits{0, 0}); });
            break;
        case BlockOp::Add:
            blockPairs<double, BlockReals>(real, a, b, even, [](BlockReals l, BlockReals r) { return l + r; });
            break;
        case BlockOp::Subtract:
            blockPairs<double, BlockReals>(real, a, b, even, [](BlockReals l, BlockReals r) { return l - r; });
            break;
        case BlockOp::Multiply:
            blockPairs<double, BlockReals>(real, a, b, even, [](BlockReals l, BlockReals r) { return l * r; });
            break;
        case BlockOp::Divide:
            blockPairs<double, BlockReals>(real, a, b, even,
                                           [](BlockReals l, BlockReals r) { return blockQuotient(l, r); });
            break;
        case BlockOp::Power:
            realPowers(a, b, real, count);
            break;
        case BlockOp::Equal:
            blockPairs<int64_t, BlockReals>(integer, a, b, even,
                                            [](BlockReals l, BlockReals r) { return blockTruth(l == r); });
            break;
        case BlockOp::NotEqual:
            blockPairs<int64_t, BlockReals>(integer, a, b, even,
                                            [](BlockReals l, BlockReals r) { return blockTruth(l != r); });
            break;
        case BlockOp::Greater:
            blockPairs<int64_t, BlockReals>(integer, a, b, even,
                                            [](BlockReals l, BlockReals r) { return blockTruth(l > r); });
            break;
        case BlockOp::Less:
            blockPairs<int64_t, BlockReals>(integer, a, b, even,
                                            [](BlockReals l, BlockReals r) { return blockTruth(l < r); });
            break;
        case BlockOp::GreaterEqual:
            blockPairs<int64_t, BlockReals>(integer, a, b, even,
                                            [](BlockReals l, BlockReals r) { return blockTruth(l >= r); });
            break;
        case BlockOp::LessEqual:
            blockPairs<int64_t, BlockReals>(integer, a, b, even,
                                            [](BlockReals l, BlockReals r) { return blockTruth(l <= r); });
            break;
        case BlockOp::And:
            // Bitwise works as logical because castBool made both operands 0 or 1; on raw values 1
            // and 2 it would give 0.
            blockPairs<int64_t, BlockBits>(integer, ia, ib, even, [](BlockBits l, BlockBits r) { return l & r; });
            break;
        case BlockOp::Or:
            blockPairs<int64_t, BlockBits>(integer, ia, ib, even, [](BlockBits l, BlockBits r) { return l | r; });
            break;
        case BlockOp::Not:
            // Swaps 0 and 1, and is right only for those two values.
            blockEach<int64_t, BlockBits>(integer, ia, even, [](BlockBits x) { return x ^ BlockBits{1, 1}; });
            break;
        case BlockOp::NegateReal:
            // The sign bit alone flips, NaN's too.
            blockEach<double, BlockBits>(real, reinterpret_cast<const int64_t*>(a), even,
                                         [](BlockBits x) {
                                             // Just the top bit is set, so 0.0 becomes -0.0, where
                                             // subtracting from zero would give 0.0.
                                             constexpr int64_t kSign = std::numeric_limits<int64_t>::min();
                                             return x ^ BlockBits{kSign, kSign};
                                         });
            break;
        case BlockOp::NegateInteger:
            // Unsigned lanes make the subtraction wrap, so the smallest int64_t negates to itself
            // without signed overflow.
            blockEach<int64_t, BlockUnsigned>(integer, reinterpret_cast<const uint64_t*>(ia), even,
                                              [](BlockUnsigned x) { return BlockUnsigned{0, 0} - x; });
            break;
        case BlockOp::MultiplyConstant:
            blockEach<double, BlockReals>(real, a, even, [cc](BlockReals x) { return cc * x; });
            break;
        case BlockOp::AddConstant:
            blockEach<double, BlockReals>(real, a, even, [cc](BlockReals x) { return cc + x; });
            break;
        case BlockOp::SubtractFromConstant:
            blockEach<double, BlockReals>(real, a, even, [cc](BlockReals x) { return cc - x; });
            break;
        case BlockOp::DivideConstant:
            // The constant is the dividend: constant 1 and element 4 give 0.25, and element 0
            // gives infinity.
            blockEach<double, BlockReals>(real, a, even, [cc](BlockReals x) { return blockQuotient(cc, x); });
            break;
        case BlockOp::ConvertUnits: {
            const auto* conversion =
                instructions[step.instruction].pointerOperand<const MathProgram::UnitConversion>();
            // The pointer is read afresh at each run. Null passes the values through unchanged, in
            // line with what compiling does for a null conversion.
            if (conversion == nullptr) {
                std::copy_n(a, count, real);
                break;
            }
            const BlockReals scale{conversion->scale, conversion->scale};
            const BlockReals offset{conversion->offset, conversion->offset};
            // Scale first, then offset: scale 2, offset 1 and element 3 give 7.
            blockEach<double, BlockReals>(real, a, even, [&](BlockReals x) { return scale * x + offset; });
            break;
        }
        case BlockOp::Function:
            // Input and output can be the same array when the operand is already in its depth
            // array.
            step.function(a, real, count);
            break;
        case BlockOp::Function2:
            step.function2(a, b, real, count);
            break;
        }
    }

    // Grows until there is a slot beyond the result's, which sits at index depth - 1. This method
    // writes stack_ and top_ only after all steps, so a throw from a missing channel comes before
    // either changes here.
    while (stack_.size() <= static_cast<size_t>(plan.depth))
        growStack();
    MathValueBlock& out = *stack_[static_cast<size_t>(plan.depth - 1)];
    const MathOp kind = plan.resultKind;
    const uint64_t extra = plan.resultExtra;
    if (plan.resultIsReal) {
        // Reals are stored by bit pattern, so NaN payloads and -0.0 survive the copy.
        const double* from = realBase + plan.result * kBlockWidth;
        for (int64_t i = 0; i < count; ++i)
            out.elements[i] = MathValue{kind, std::bit_cast<uint64_t>(from[i]), extra};
    } else {
        const int64_t* from = integerBase + plan.result * kBlockWidth;
        for (int64_t i = 0; i < count; ++i)
            out.elements[i] = MathValue{kind, static_cast<uint64_t>(from[i]), extra};
    }
    out.count = count;
    // All elements just written have the same kind and extra word.
    out.uniform = true;
    top_ = plan.depth;
    return out;
}

} // namespace qmr
