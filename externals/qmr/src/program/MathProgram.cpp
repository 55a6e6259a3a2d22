#include "qmr/program/MathProgram.h"

#include "qmr/grammar/MathConstant.h"
#include "qmr/grammar/MathVMException.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/units/UnitID.h"

namespace qmr {

namespace {

using zarn::units::Unit;

int32_t textLength(const zarn::String& text)
{
    return zarn::narrow_cast<int32_t>(text.size());
}

[[noreturn]] void throwUnhandledInstruction()
{
    throw MathVMException(zarn::format(u"Unhandled Instruction."));
}

bool namesUnit(const Unit* unit)
{
    return unit != nullptr && (!unit->id.prefix.empty() || !unit->id.mainPart.empty());
}

} // namespace

MathProgram::MathProgram(MathInfoRef info) : info_(std::move(info)) {}

MathProgram::~MathProgram() = default;

// --- builder ---

void MathProgram::setSource(const zarn::String& text)
{
    source_ = text;
}

void MathProgram::begin()
{
    prepared_ = false;
    blockPlan_.reset();
    instructions_.clear();
    unitTexts_.clear();
    errors_.clear();
    // Layers point into the cursor list: their arrays go with it.
    for (Layer& layer : layers_)
        layer.clearBinding();
    timeBase_ = nullptr;
    distanceCursor_ = nullptr;
    cursors_.clear();
    contexts_.clear();
    argumentRanges_.clear();
    usedFunctions_.clear();
    calledFunctions_.clear();
    callSpans_.clear();
    timeBaseRateHz_ = -1.0;
    usesLaps_ = false;
    usesDistance_ = false;
    layerMode_ = false;
    usesFilters_ = false;
    sequential_ = false;
    readsEarlierSamples_ = false;
}

void MathProgram::append(MathOp kind, uint64_t operand, uint64_t extra)
{
    blockPlan_.reset();
    instructions_.push_back(MathInstruction{nullptr, kind, operand, extra});
}

void MathProgram::addError(zarn::String message, int32_t position, int32_t length)
{
    errors_.push_back(BuildError{0, position, length, std::move(message)});
    append(MathOp::Error, errors_.size() - 1);
}

void MathProgram::addOperator(MathOp kind)
{
    append(kind);
    if (kind == MathOp::LayerBegin)
        layerMode_ = true;
}

void MathProgram::addInteger(int64_t value)
{
    append(MathOp::Integer, static_cast<uint64_t>(value));
}

void MathProgram::addUnsigned(uint64_t value)
{
    append(MathOp::Unsigned, value);
}

void MathProgram::addReal(double value)
{
    append(MathOp::Real, std::bit_cast<uint64_t>(value));
}

namespace {

// The index of the name, appended when absent.
size_t nameIndex(std::vector<zarn::String>& table, const zarn::String& name)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == name)
            return i;
    table.push_back(name);
    return table.size() - 1;
}

} // namespace

void MathProgram::addChannel(const zarn::String& name, int32_t, const MathInfoRef&)
{
    append(MathOp::ChannelByName, nameIndex(channelNames_, name));
}

void MathProgram::addVariable(const zarn::String& name, int32_t, const MathInfoRef&)
{
    append(MathOp::Variable, nameIndex(variables_, name));
    // Until preparing shows otherwise.
    readsEarlierSamples_ = true;
}

void MathProgram::addUnits(const zarn::String& units, int32_t position, const MathInfoRef& info)
{
    append(MathOp::Units, unitTexts_.size());
    unitTexts_.push_back(units);
    if (!info)
        return;
    const bool known = info->units && info->units->active().findUnit(zarn::units::UnitID(units)) != nullptr;
    if (!known)
        addError(zarn::translate(u"Undefined units: '%0'.").arg(units), position, textLength(units));
}

void MathProgram::addFunction(const zarn::String& name, uint32_t argumentCount, int32_t position,
                              const MathInfoRef& info)
{
    usedFunctions_.insert(name);
    MathFunctionLookupReport report;
    const auto count = zarn::narrow_cast<int32_t>(argumentCount);
    if (info && info->functions && info->functions->rowCount() > 0) {
        if (auto function = info->functions->lookup(name, count, &report)) {
            callSpans_[instructions_.size()] = {position, textLength(name)};
            append(MathOp::FunctionCall, reinterpret_cast<uintptr_t>(function.get()), argumentCount);
            calledFunctions_.push_back(std::move(function));
            return;
        }
    }
    const int32_t length = textLength(name);
    if (report.noFunctionOfThatName)
        addError(zarn::translate(u"Undefined function: '%0'.").arg(name), position, length);
    else if (report.smallestCount == report.largestCount)
        addError(zarn::translate(u"Invalid number of arguments for function: '%0'. %1 expected.")
                     .arg(name)
                     .arg(report.smallestCount),
                 position, length);
    else
        addError(zarn::translate(u"Invalid number of arguments for function: '%0'. Between %1 and %2 arguments "
                                 u"expected.")
                     .arg(name)
                     .arg(report.smallestCount)
                     .arg(report.largestCount),
                 position, length);
}

void MathProgram::addConstant(const zarn::String& name, int32_t position, const MathInfoRef& info)
{
    const MathConstant* constant = nullptr;
    if (info && !info->constants.empty())
        constant = OpaliteMath::findConstant(info->constants.data(), info->constants.data() + info->constants.size(),
                                             name);
    if (constant == nullptr)
        constant = OpaliteMath::findBuiltinConstant(name);
    if (constant == nullptr) {
        addError(zarn::translate(u"Undefined constant: '%0'.").arg(name), position, textLength(name));
        return;
    }
    append(constant->kind, constant->value, constant->extra);
}

// --- units ---

std::shared_ptr<const zarn::units::UnitsModel> MathProgram::unitsModel() const
{
    if (!info_ || !info_->units)
        return nullptr;
    return std::shared_ptr<const zarn::units::UnitsModel>(info_->units, &info_->units->active());
}

const Unit* MathProgram::findUnit(const zarn::String& text) const
{
    if (!info_ || !info_->units)
        return nullptr;
    return info_->units->active().findUnit(zarn::units::UnitID(text));
}

const Unit* MathProgram::targetUnit(const MathInstruction& instruction) const
{
    const zarn::String& text = unitTexts_[instruction.operand];
    const Unit* unit = findUnit(text);
    if (unit == nullptr)
        throw MathVMException(zarn::format(u"Invalid Unit Reference [%0]").arg(text));
    return unit;
}

MathProgram::UnitConversion MathProgram::unitConversion(const MathInstruction& instruction,
                                                        const Unit& source) const
{
    const Unit& target = *targetUnit(instruction);
    if (source.id.mainPart.empty())
        throw MathVMException(
            zarn::format(u"Cannot convert from [%0] to [%1].  Source unit scaling is not defined in this project.")
                .arg(source.id.toString())
                .arg(target.id.mainPart));
    if (source.id.prefix != target.id.prefix)
        throw MathVMException(zarn::format(u"Cannot convert between quantities: [%0] and [%1]")
                                  .arg(source.id.prefix)
                                  .arg(target.id.prefix));
    zarn::units::LinearConversion conversion{1.0, 0.0};
    // Units of one quantity always convert; a missing factor leaves the identity.
    info_->units->active().isCompatible(source.id, target.id, conversion);
    return UnitConversion{conversion.m, conversion.c};
}

const Unit* MathProgram::channelUnit(const ChannelCursor& cursor) const
{
    const LogChannelInfo::Ptr& definition = cursor.info();
    if (!definition || !info_ || !info_->units)
        return nullptr;
    return info_->units->active().findUnit(definition->effectiveUnits());
}

std::vector<const Unit*> MathProgram::channelUnitsPerLayer(uint64_t nameIndex)
{
    std::vector<const Unit*> units(layers_.size(), nullptr);
    for (size_t i = 0; i < layers_.size(); ++i) {
        selectLayer(zarn::narrow_cast<int32_t>(i));
        units[i] = channelUnit(cursorFor(nameIndex));
    }
    return units;
}

void MathProgram::compile()
{
    blockPlan_.reset();
    conversions_.clear();
    layerConversions_.clear();
    // Looking channels up selects layers; the caller's selection comes back.
    struct LayerSelection {
        MathProgram& program;
        Layer* layer;
        int32_t index;
        ~LayerSelection()
        {
            program.currentLayer_ = layer;
            program.currentLayerIndex_ = index;
        }
    } restore{*this, currentLayer_, currentLayerIndex_};

    // The unit of each operand on the VM's stack: one slot per layer in layer
    // mode, else one; empty for none.
    using Entry = std::vector<const Unit*>;
    const size_t width = layerMode_ ? layers_.size() : 1;
    std::vector<Entry> stack;
    auto push = [&stack](Entry entry) { stack.push_back(std::move(entry)); };
    auto pop = [&stack] {
        if (!stack.empty())
            stack.pop_back();
    };
    auto setTop = [&stack](Entry entry) {
        if (stack.empty())
            stack.push_back(std::move(entry));
        else
            stack.back() = std::move(entry);
    };
    auto single = [](const Unit* unit) { return unit != nullptr ? Entry{unit} : Entry{}; };

    for (MathInstruction& instruction : instructions_) {
        switch (instruction.kind) {
        case MathOp::LayerBegin:
        case MathOp::LayerEnd:
            break;
        case MathOp::ChannelByName:
            if (layerMode_) {
                push(channelUnitsPerLayer(instruction.operand));
            } else {
                selectLayer(0);
                push(single(channelUnit(cursorFor(instruction.operand))));
            }
            break;
        case MathOp::Channel: {
            const auto* cursor = instruction.pointerOperand<const ChannelCursor>();
            const Unit* unit = cursor != nullptr ? channelUnit(*cursor) : nullptr;
            push(layerMode_ ? Entry(width, unit) : single(unit));
            break;
        }
        case MathOp::Units: {
            const Unit* target = targetUnit(instruction);
            if (!layerMode_) {
                const UnitConversion* conversion = nullptr;
                if (!stack.empty() && !stack.back().empty() && namesUnit(stack.back().front())) {
                    conversions_.push_back(unitConversion(instruction, *stack.back().front()));
                    conversion = &conversions_.back();
                }
                instruction.kind = MathOp::ConvertUnits;
                instruction.setPointer(conversion);
                setTop(single(target));
                break;
            }
            Entry converted(width, nullptr);
            if (!stack.empty() && !stack.back().empty()) {
                const Entry& source = stack.back();
                std::vector<UnitConversion>& perLayer = layerConversions_.emplace_back(width, UnitConversion{});
                for (size_t i = 0; i < width; ++i) {
                    if (!namesUnit(source[i]))
                        continue;
                    perLayer[i] = unitConversion(instruction, *source[i]);
                    converted[i] = target;
                }
                instruction.kind = MathOp::ConvertUnitsPerLayer;
                instruction.setPointer(perLayer.data());
            } else {
                instruction.kind = MathOp::ConvertUnits;
                instruction.setPointer(nullptr);
                converted.assign(width, target);
            }
            setTop(std::move(converted));
            break;
        }
        case MathOp::Integer:
        case MathOp::Unsigned:
        case MathOp::Real:
        case MathOp::Variable:
            push(Entry{});
            break;
        case MathOp::FunctionCall:
            if (instruction.extra == 0)
                push(Entry{});
            for (uint64_t i = 1; i < instruction.extra; ++i)
                pop();
            setTop(Entry{});
            break;
        case MathOp::Negate:
        case MathOp::LogicalNot:
        case MathOp::BitNot:
        case MathOp::MultiplyConstant:
        case MathOp::AddConstant:
        case MathOp::SubtractFromConstant:
        case MathOp::DivideConstant:
        case MathOp::ConvertUnits:
        case MathOp::ConvertUnitsPerLayer:
        case MathOp::End:
            break;
        case MathOp::Add:
        case MathOp::Subtract:
        case MathOp::Multiply:
        case MathOp::Divide:
        case MathOp::ShiftLeft:
        case MathOp::ShiftRight:
        case MathOp::Power:
        case MathOp::BitAnd:
        case MathOp::BitOr:
        case MathOp::BitXor:
            if (stack.size() >= 2) {
                const Entry& top = stack.back();
                Entry& below = stack[stack.size() - 2];
                // Units that differ on any layer leave none.
                if (top != below)
                    below = below.empty() ? top : (top.empty() ? below : Entry{});
            }
            pop();
            break;
        case MathOp::Modulo:
        case MathOp::LogicalAnd:
        case MathOp::LogicalOr:
        case MathOp::Equal:
        case MathOp::NotEqual:
        case MathOp::Greater:
        case MathOp::Less:
        case MathOp::GreaterEqual:
        case MathOp::LessEqual:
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
            pop();
            setTop(Entry{});
            break;
        case MathOp::Error: {
            const BuildError& error = errors_[instruction.operand];
            throw MathVMException(error.message, error.position, error.length);
        }
        default:
            throwUnhandledInstruction();
        }
    }
}

// --- structure ---

int MathProgram::getArity(MathOp kind)
{
    if (kind == MathOp::FunctionCall)
        return 0;
    const int arity = arityOf(kind);
    if (arity < 0)
        throw MathVMException(zarn::format(u"MathProgram::getArity unhandled instruction type"));
    return arity;
}

size_t MathProgram::operandStart(size_t index) const
{
    int64_t need = 1;
    while (index > 0) {
        const MathInstruction& instruction = instructions_[index];
        // A layer expression ends in LayerEnd, which closes its body and the
        // layer number that LayerBegin took: two operands to walk over.
        const int64_t arity = instruction.kind == MathOp::FunctionCall ? static_cast<int64_t>(instruction.extra)
                              : instruction.kind == MathOp::LayerEnd   ? 2
                                                                       : getArity(instruction.kind);
        need = need - 1 + arity;
        if (need == 0)
            return index;
        --index;
    }
    return 0;
}

MathProgram::ArgumentRange& MathProgram::argumentRange(const MathInstruction* instruction)
{
    return argumentRanges_[instruction];
}

void MathProgram::buildArgumentRanges()
{
    argumentRanges_.clear();
    for (size_t i = 0; i < instructions_.size(); ++i) {
        const MathInstruction& call = instructions_[i];
        if (call.kind != MathOp::FunctionCall || call.extra == 0)
            continue;
        const auto* function = call.pointerOperand<const MathFunction>();
        if (function == nullptr || !function->needs(MathFunction::Sequential) || function->argumentCount <= 0)
            continue;
        size_t start = i;
        for (uint64_t n = 0; n < call.extra; ++n) {
            // A call's arguments lie before it; a list cut short ends at its start.
            if (start == 0)
                break;
            start = operandStart(start - 1);
        }
        argumentRanges_[&call] = ArgumentRange{&instructions_[start], &instructions_[i - 1]};
    }
    if (instructions_.size() > 1)
        argumentRanges_[&instructions_.front()] =
            ArgumentRange{&instructions_.front(), &instructions_[instructions_.size() - 2]};
}

bool MathProgram::assignsVariablesBeforeReading() const
{
    // The operand stack walked once: an entry pushed by a variable remembers
    // whether the variable was assigned before the push. The VM reads a
    // variable no earlier than it pushes it, and an assignment is never
    // undone within a run, so a push after the assignment is a safe read.
    struct Entry {
        int64_t variable = -1;
        bool assigned = false;
    };
    std::vector<Entry> stack;
    std::vector<bool> assigned;
    const auto isAssigned = [&](uint64_t index) { return index < assigned.size() && assigned[index]; };
    const auto markAssigned = [&](uint64_t index) {
        if (index >= assigned.size())
            assigned.resize(static_cast<size_t>(index) + 1, false);
        assigned[static_cast<size_t>(index)] = true;
    };
    // A consumed entry is read unless it is the target of a plain assignment.
    const auto readIsSafe = [](const Entry& entry) { return entry.variable < 0 || entry.assigned; };
    const auto popRead = [&](size_t n) {
        if (stack.size() < n)
            return false;
        for (size_t i = stack.size() - n; i < stack.size(); ++i)
            if (!readIsSafe(stack[i]))
                return false;
        stack.resize(stack.size() - n);
        return true;
    };
    for (const MathInstruction& instruction : instructions_) {
        const MathOp kind = instruction.kind;
        const bool assignment = toInt(kind) >= toInt(MathOp::Assign) && toInt(kind) <= toInt(MathOp::BitXorAssign);
        if (kind == MathOp::Variable) {
            stack.push_back(Entry{static_cast<int64_t>(instruction.operand), isAssigned(instruction.operand)});
        } else if (assignment) {
            // The value is read, then a compound assignment reads its target.
            if (!popRead(1) || stack.empty())
                return false;
            Entry& target = stack.back();
            if (kind != MathOp::Assign && !readIsSafe(target))
                return false;
            // Any other target was read where it was made (an if() of
            // variables, say): nothing is known assigned through it.
            if (target.variable >= 0) {
                markAssigned(static_cast<uint64_t>(target.variable));
                target.assigned = true;
            }
        } else if (kind == MathOp::FunctionCall) {
            const auto* function = instruction.pointerOperand<const MathFunction>();
            if (function == nullptr || function->needs(MathFunction::Sequential) || !popRead(instruction.extra))
                return false;
            stack.push_back(Entry{});
        } else if (kind == MathOp::End) {
            // The result is read; what earlier statements left below it is not.
            return stack.empty() || readIsSafe(stack.back());
        } else {
            // Layer expressions and unresolved units are not shown; errors
            // and unknown kinds have no arity.
            const bool layered = kind == MathOp::LayerBegin || kind == MathOp::LayerEnd || kind == MathOp::Units ||
                                 kind == MathOp::ConvertUnitsPerLayer;
            const int arity = arityOf(kind);
            if (layered || arity < 0 || !popRead(static_cast<size_t>(arity)))
                return false;
            stack.push_back(Entry{});
        }
    }
    return false;
}

bool MathProgram::usesFunction(const zarn::String& name) const
{
    return usedFunctions_.contains(name);
}

void MathProgram::copyReferencedChannels(std::set<zarn::String>& out) const
{
    if (&out != &referencedChannels_)
        out = referencedChannels_;
}

} // namespace qmr
