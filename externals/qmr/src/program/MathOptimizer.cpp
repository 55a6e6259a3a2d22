#include "qmr/program/MathOptimizer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/grammar/MathVMException.h"
#include "zarn/base/Format.h"

namespace qmr {

namespace {

[[noreturn]] void optimizerThrowInternal()
{
    throw MathVMException(zarn::format(u"Optimizer internal error"));
}

bool optimizerIsNumber(MathOp kind)
{
    return kind == MathOp::Integer || kind == MathOp::Unsigned || kind == MathOp::Real;
}

bool optimizerIsFusable(MathOp kind)
{
    return kind == MathOp::Add || kind == MathOp::Subtract || kind == MathOp::Multiply || kind == MathOp::Divide;
}

// Whether x * (1 / value) is x / value for every x: value and its reciprocal
// are both finite powers of two.
bool optimizerHasExactReciprocal(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return false;
    const double reciprocal = 1.0 / value;
    if (!std::isfinite(reciprocal) || reciprocal == 0.0)
        return false;
    int exponent = 0;
    return std::fabs(std::frexp(value, &exponent)) == 0.5 && std::fabs(std::frexp(reciprocal, &exponent)) == 0.5;
}

const MathValue kOptimizerVaries{};

} // namespace

MathOptimizer::MathOptimizer(MathInstruction* instructions, size_t count)
    : list_(instructions), end_(static_cast<ptrdiff_t>(count))
{
}

size_t MathOptimizer::run(MathInstruction* instructions, size_t count)
{
    if (instructions == nullptr || count == 0)
        return 0;
    MathOptimizer optimizer(instructions, count);
    return optimizer.walk();
}

size_t MathOptimizer::walk()
{
    // The kept instructions are written up to current_, behind the ones still
    // to read, so a removal moves only what was kept after it.
    current_ = -1;
    for (ptrdiff_t read = 0; read < end_; ++read) {
        ++current_;
        if (current_ != read)
            list_[current_] = list_[read];
        MathInstruction& instruction = list_[current_];
        switch (instruction.kind) {
        case MathOp::Channel: {
            const MathValue channel{instruction.kind, instruction.operand, instruction.extra};
            if (isConstant(channel)) {
                const MathValue value = readConstantChannel(channel);
                instruction.kind = value.kind;
                instruction.operand = value.payload;
                instruction.extra = value.extra;
            }
            push({instruction.kind, instruction.operand, instruction.extra});
            break;
        }
        case MathOp::Integer:
        case MathOp::Unsigned:
        case MathOp::Real:
        case MathOp::ChannelByName:
        case MathOp::Variable:
            push({instruction.kind, instruction.operand, instruction.extra});
            break;
        case MathOp::Negate:
        case MathOp::LogicalNot:
        case MathOp::BitNot:
            foldUnaryOp();
            break;
        case MathOp::Add:
        case MathOp::Subtract:
        case MathOp::Multiply:
        case MathOp::Divide:
            foldBinaryOp(true);
            break;
        case MathOp::ShiftLeft:
        case MathOp::ShiftRight:
        case MathOp::Modulo:
        case MathOp::Power:
        case MathOp::BitAnd:
        case MathOp::BitOr:
        case MathOp::BitXor:
        case MathOp::LogicalAnd:
        case MathOp::LogicalOr:
        case MathOp::Equal:
        case MathOp::NotEqual:
        case MathOp::Greater:
        case MathOp::Less:
        case MathOp::GreaterEqual:
        case MathOp::LessEqual:
            foldBinaryOp(false);
            break;
        case MathOp::Assign:
        case MathOp::AddAssign:
        case MathOp::SubtractAssign:
        case MathOp::MultiplyAssign:
        case MathOp::DivideAssign:
        case MathOp::ShiftLeftAssign:
        case MathOp::ShiftRightAssign:
        case MathOp::ModuloAssign:
        case MathOp::BitAndAssign:
        case MathOp::BitOrAssign:
        case MathOp::BitXorAssign:
            foldKeepFirstOp();
            break;
        case MathOp::FunctionCall:
            foldCall();
            break;
        case MathOp::ConvertUnits:
            foldConvertUnits();
            break;
        case MathOp::ConvertUnitsPerLayer:
            // Which layers the array covers is not in the list; its operand
            // always reads a named channel, so it is never constant anyway.
            requireDepth(1);
            fromTop(1) = kOptimizerVaries;
            break;
        case MathOp::LayerBegin:
            pop();
            break;
        case MathOp::LayerEnd:
            endLayer();
            break;
        case MathOp::End:
            return static_cast<size_t>(current_ + 1);
        case MathOp::Units:
            throw MathVMException(zarn::format(u"Unresolved Units."));
        default:
            throw MathVMException(zarn::format(u"Unhandled Instruction."));
        }
    }
    return static_cast<size_t>(current_ + 1);
}

// --- constant entries ---

bool MathOptimizer::isConstant(const MathValue& entry)
{
    if (optimizerIsNumber(entry.kind))
        return true;
    if (entry.kind != MathOp::Channel)
        return false;
    const ChannelCursor* cursor = entry.asCursor();
    return cursor != nullptr && cursor->isConstant();
}

double MathOptimizer::constantAsReal(MathValue& entry)
{
    switch (entry.kind) {
    case MathOp::Integer:
        entry = MathValue::real(static_cast<double>(entry.asInt()));
        break;
    case MathOp::Unsigned:
        entry = MathValue::real(static_cast<double>(entry.asUnsigned()));
        break;
    case MathOp::Real:
        break;
    default:
        optimizerThrowInternal();
    }
    return entry.asReal();
}

MathValue MathOptimizer::readConstantChannel(const MathValue& entry)
{
    ChannelCursor& cursor = *entry.asCursor();
    cursor.seek(0);
    return MathValue::real(cursor.currentValue().toDouble());
}

// --- the constant stack ---

void MathOptimizer::requireDepth(size_t n) const
{
    // The builder's lists are well formed; anything else is ours to report.
    if (stack_.size() < n)
        optimizerThrowInternal();
}

void MathOptimizer::pop(size_t n)
{
    requireDepth(n);
    stack_.resize(stack_.size() - n);
}

MathValue& MathOptimizer::fromTop(size_t n)
{
    requireDepth(n);
    return stack_[stack_.size() - n];
}

// --- the list ---

ptrdiff_t MathOptimizer::skipOperand(ptrdiff_t position) const
{
    // Counts operands still owed, as operandStart does: no recursion, so a
    // long chain cannot exhaust the stack.
    int64_t need = 1;
    for (; position >= 0; --position) {
        const MathInstruction& instruction = list_[position];
        int64_t arity = 0;
        if (instruction.kind == MathOp::FunctionCall)
            arity = static_cast<int64_t>(instruction.extra);
        else if (instruction.kind == MathOp::LayerEnd)
            arity = 2;  // the layer number (left by LayerBegin) and the body
        else
            arity = MathProgram::getArity(instruction.kind);
        need += arity - 1;
        if (need == 0)
            return position - 1;
    }
    optimizerThrowInternal();
}

void MathOptimizer::remove(ptrdiff_t position, ptrdiff_t n)
{
    std::move(list_ + position + n, list_ + current_ + 1, list_ + position);
    current_ -= n;
}

void MathOptimizer::foldTop(size_t count)
{
    MathValue& top = fromTop(1);
    if (top.kind == MathOp::Channel && isConstant(top))
        top = readConstantChannel(top);
    if (!optimizerIsNumber(top.kind))
        throw MathVMException(zarn::format(u"Optimizer: unexpected fold of non-const result."));
    const auto n = static_cast<ptrdiff_t>(count);
    if (current_ < n)
        optimizerThrowInternal();
    for (ptrdiff_t i = current_ - n; i < current_; ++i)
        if (!optimizerIsNumber(list_[i].kind))
            throw MathVMException(zarn::format(u"Optimizer: unexpected fold of non-const expression."));
    const ptrdiff_t first = current_ - n;
    list_[first].kind = top.kind;
    list_[first].operand = top.payload;
    list_[first].extra = top.extra;
    remove(first + 1, n);
}

// --- steps ---

MathValue MathOptimizer::evaluate(MathVM::Handler handler, const MathInstruction& instruction, size_t count)
{
    requireDepth(count);
    MathVM vm;
    vm.setBlockLength(1);
    for (size_t i = count; i > 0; --i)
        vm.pushConstant(fromTop(i));
    vm.setCurrentInstruction(&instruction);
    (vm.*handler)();
    if (vm.depth() < 1)
        optimizerThrowInternal();
    const MathValue result = vm.fromTop(1).elements[0];
    pop(count);
    push(result);
    return result;
}

void MathOptimizer::foldUnaryOp()
{
    const MathInstruction& instruction = list_[current_];
    if (!isConstant(fromTop(1)))
        return;
    evaluate(MathVM::handlerFor(instruction.kind), instruction, 1);
    foldTop(1);
}

void MathOptimizer::foldBinaryOp(bool fuse)
{
    const MathInstruction& instruction = list_[current_];
    MathValue& left = fromTop(2);
    MathValue& right = fromTop(1);
    const bool leftConstant = isConstant(left);
    const bool rightConstant = isConstant(right);
    if (leftConstant && rightConstant) {
        evaluate(MathVM::handlerFor(instruction.kind), instruction, 2);
        foldTop(2);
        return;
    }
    if (fuse && rightConstant && fuseRight(instruction.kind, right))
        return;
    if (fuse && leftConstant && fuseLeft(instruction.kind, left))
        return;
    left = kOptimizerVaries;
    pop();
}

// The VM's + - * / work on reals, so the constant is taken as a real; a NaN
// is not fused, for the order of the operands would decide which NaN comes out.
bool MathOptimizer::fuseRight(MathOp kind, MathValue& right)
{
    if (!optimizerIsNumber(right.kind) || (right.kind == MathOp::Real && std::isnan(right.asReal())))
        return false;
    const double value = constantAsReal(right);
    double immediate = value;
    MathOp fused = MathOp::AddConstant;
    switch (kind) {
    case MathOp::Add:
        break;
    case MathOp::Subtract:
        immediate = -value;
        break;
    case MathOp::Multiply:
        fused = MathOp::MultiplyConstant;
        break;
    case MathOp::Divide:
        // Only an exact reciprocal keeps every quotient.
        if (!optimizerHasExactReciprocal(value))
            return false;
        fused = MathOp::MultiplyConstant;
        immediate = 1.0 / value;
        break;
    default:
        return false;
    }
    const ptrdiff_t constant = current_ - 1;
    if (constant < 0 || !optimizerIsNumber(list_[constant].kind))
        optimizerThrowInternal();
    list_[constant].kind = fused;
    list_[constant].setReal(immediate);
    list_[constant].extra = 0;
    remove(current_, 1);
    pop();
    fromTop(1) = kOptimizerVaries;
    return true;
}

bool MathOptimizer::fuseLeft(MathOp kind, MathValue& left)
{
    if (!optimizerIsNumber(left.kind) || (left.kind == MathOp::Real && std::isnan(left.asReal())) ||
        !optimizerIsFusable(kind))
        return false;
    MathOp fused = MathOp::AddConstant;
    switch (kind) {
    case MathOp::Subtract:
        fused = MathOp::SubtractFromConstant;
        break;
    case MathOp::Multiply:
        fused = MathOp::MultiplyConstant;
        break;
    case MathOp::Divide:
        fused = MathOp::DivideConstant;
        break;
    default:
        break;
    }
    const double value = constantAsReal(left);
    const ptrdiff_t constant = skipOperand(current_ - 1);
    if (constant < 0 || !optimizerIsNumber(list_[constant].kind))
        optimizerThrowInternal();
    MathInstruction& instruction = list_[current_];
    instruction.kind = fused;
    instruction.setReal(value);
    instruction.extra = 0;
    remove(constant, 1);
    left = kOptimizerVaries;
    pop();
    return true;
}

void MathOptimizer::foldKeepFirstOp()
{
    const MathInstruction& instruction = list_[current_];
    MathValue& left = fromTop(2);
    if (isConstant(left) && isConstant(fromTop(1))) {
        // The VM's handler decides what a constant target means.
        evaluate(MathVM::handlerFor(instruction.kind), instruction, 2);
        foldTop(2);
        return;
    }
    left = kOptimizerVaries;
    pop();
}

void MathOptimizer::foldCall()
{
    const MathInstruction& instruction = list_[current_];
    const auto count = static_cast<size_t>(instruction.extra);
    const auto* function = instruction.pointerOperand<const MathFunction>();
    const MathVM::Handler handler = function != nullptr ? MathVM::handlerForCall(*function) : nullptr;
    const bool pure = function != nullptr && !function->needs(MathFunction::TimeBase) &&
                      !function->needs(MathFunction::Sequential) && handler != nullptr;
    bool constant = pure;
    for (size_t i = 1; constant && i <= count; ++i)
        constant = isConstant(fromTop(i));
    if (constant) {
        if (isConstant(evaluate(handler, instruction, count)))
            foldTop(count);
        else
            fromTop(1) = kOptimizerVaries;
        return;
    }
    if (count == 0) {
        push(kOptimizerVaries);
        return;
    }
    pop(count - 1);
    fromTop(1) = kOptimizerVaries;
}

void MathOptimizer::foldConvertUnits()
{
    const MathInstruction& instruction = list_[current_];
    if (instruction.operand == 0) {
        // A conversion that does nothing: the next instruction is examined next.
        remove(current_, 1);
        return;
    }
    if (!isConstant(fromTop(1)))
        return;
    evaluate(MathVM::handlerFor(instruction.kind), instruction, 1);
    foldTop(1);
}

void MathOptimizer::endLayer()
{
    // The body's value is read under the layer's scope at run time; folding
    // it with what lies outside would reach over the layer's instructions.
    fromTop(1) = kOptimizerVaries;
}

} // namespace qmr
