/*
 * Runs prepared maths programs on a stack of value blocks, each holding up to 64 consecutive
 * samples. The caller places the time base; bind then runs the whole program from there, through a
 * block plan if there is one, or else instruction by instruction through the linked handlers.
 * Operands may stay references to channels or variables until an operator needs numbers, when the
 * load and cast methods resolve them in place. Reading a channel can move the time base cursor, so
 * the loaders seek it back to the current sample. The uniform flag says that a block's elements
 * share one kind, which lets the casts test the first element instead of each.
 */
#include "qmr/program/MathVM.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/grammar/MathVMException.h"
#include "zarn/base/Format.h"

namespace qmr {
namespace {

constexpr size_t kVmStackStep = 32;
// Reached in 16 steps of 32 blocks. As push grows the stack once it is full, the 512th value
// already fails.
constexpr size_t kVmStackLimit = 512;
constexpr uint64_t kVmSmallest = uint64_t(1) << 63;

// For these kinds the payload names what is read, so two elements are alike only if their payloads
// agree as well.
bool vmIsReference(MathOp kind) noexcept
{
    return kind == MathOp::ChannelByName || kind == MathOp::Channel || kind == MathOp::Variable;
}

bool vmIsNumber(MathOp kind) noexcept
{
    return kind == MathOp::Integer || kind == MathOp::Unsigned || kind == MathOp::Real;
}

MathValue vmRealOf(const zarncom::ScalarValue& value) noexcept
{
    return MathValue::real(value.toDouble());
}

// Any kind other than the two integer ones is read as a real, so callers test vmIsNumber first.
double vmNumberToReal(const MathValue& value) noexcept
{
    switch (value.kind) {
    case MathOp::Integer:
        return static_cast<double>(value.asInt());
    case MathOp::Unsigned:
        return static_cast<double>(value.asUnsigned());
    default:
        return value.asReal();
    }
}

// 0.9 and -0.9 are false, 1.0 and -1.0 true.
bool vmRealIsTrue(double value) noexcept
{
    // A real truncated to 32 bits: NaN and huge magnitudes give the non-zero
    // pattern 0x80000000, so they count as true.
    return std::isnan(value) || std::fabs(value) >= 1.0;
}

[[noreturn]] void vmThrow(const char16_t* message)
{
    throw MathVMException(zarn::String(message));
}

// With such a cursor the time of a later sample follows by adding periods, without a lookup.
bool vmIsRate(const ChannelCursor& cursor) noexcept
{
    return cursor.rate().kind == SampleRate::Fixed && cursor.periodNs() > 0;
}

// Puts the VM's program, instruction and block length back on every way out.
class VmRunGuard {
public:
    VmRunGuard(const MathInstruction*& instruction, int64_t& blockLength)
        : instruction_(instruction), blockLength_(blockLength), savedInstruction_(instruction),
          savedLength_(blockLength)
    {
    }
    ~VmRunGuard()
    {
        instruction_ = savedInstruction_;
        blockLength_ = savedLength_;
    }
    VmRunGuard(const VmRunGuard&) = delete;
    VmRunGuard& operator=(const VmRunGuard&) = delete;

private:
    const MathInstruction*& instruction_;
    int64_t& blockLength_;
    const MathInstruction* savedInstruction_;
    int64_t savedLength_;
};

} // namespace

// --- scalar conversions ---

int64_t realToSigned(double value) noexcept
{
    // 2.9 gives 2 and -2.9 gives -2. The upper bound is exclusive because 2^63 itself does not
    // fit. NaN fails both comparisons and ends as the smallest integer, like values out of range.
    if (value >= -0x1p63 && value < 0x1p63)
        return static_cast<int64_t>(value);
    return std::numeric_limits<int64_t>::min();
}

uint64_t realToUnsigned(double value) noexcept
{
    // Negative values pass through the signed conversion and wrap: -1.0 becomes 2^64 - 1.
    if (value < 0x1p63)
        return static_cast<uint64_t>(realToSigned(value));
    // The upper half does not fit a signed cast, so 2^63 is taken off first and put back as the
    // top bit: 2^63 + 2048 is cast as 2048. NaN and values from 2^64 on give 2^63.
    if (value < 0x1p64)
        return static_cast<uint64_t>(static_cast<int64_t>(value - 0x1p63)) | kVmSmallest;
    return kVmSmallest;
}

// --- blocks ---

void MathValueBlock::spreadChannel() noexcept
{
    // pushChannel writes element 0 alone; code that looks at elements one by one needs the others
    // filled.
    for (int64_t i = 1; i < count; ++i)
        elements[i] = elements[0];
}

// Can clear the flag but not set it, so a block already marked as mixed stays mixed. Numbers of
// one kind are uniform whatever their values.
void MathValueBlock::updateUniform() noexcept
{
    const MathValue& first = elements[0];
    for (int64_t i = 1; i < count && i < kCapacity; ++i) {
        const MathValue& e = elements[i];
        if (e.kind != first.kind || (vmIsReference(first.kind) && e.payload != first.payload)) {
            uniform = false;
            return;
        }
    }
}

// Saves a copy of the variables and leaves the live ones as they are, so code inside the scope
// still sees their values; its own assignments are undone at the end.
MathVM::FrameScope::FrameScope(MathVM& vm) : vm_(vm)
{
    vm_.frames_.push_back(vm_.variables_);
}

MathVM::FrameScope::~FrameScope()
{
    // Takes the last saved set, so scopes must end in the reverse order of their creation.
    vm_.variables_ = std::move(vm_.frames_.back());
    vm_.frames_.pop_back();
}

MathVM::MathVM() = default;

// The VM owns the blocks through plain pointers.
MathVM::~MathVM()
{
    for (MathValueBlock* block : stack_)
        delete block;
}

// Copies the blocks themselves, since each VM deletes its own, but shares the program, instruction
// and time base pointers with the source.
MathVM& MathVM::operator=(const MathVM& source)
{
    if (this != &source) {
        // Built aside first: if a block cannot be allocated, the present stack is still whole.
        std::vector<MathValueBlock*> copied;
        // With the room reserved, push_back cannot fail and lose the block just made.
        copied.reserve(source.stack_.size());
        try {
            for (const MathValueBlock* block : source.stack_)
                copied.push_back(block != nullptr ? new MathValueBlock(*block) : nullptr);
        } catch (...) {
            for (MathValueBlock* block : copied)
                delete block;
            throw;
        }
        for (MathValueBlock* block : stack_)
            delete block;
        stack_ = std::move(copied);
        layers_ = source.layers_;
        variables_ = source.variables_;
        frames_ = source.frames_;
        lookupArguments_ = source.lookupArguments_;
        lookupScratch_ = source.lookupScratch_;
    }
    top_ = source.top_;
    currentTime_ = source.currentTime_;
    currentSample_ = source.currentSample_;
    blockLength_ = source.blockLength_;
    program_ = source.program_;
    layerMode_ = source.layerMode_;
    instruction_ = source.instruction_;
    currentLayer_ = source.currentLayer_;
    timeBase_ = source.timeBase_;
    return *this;
}

// --- execution ---

void MathVM::checkBlockLength(int64_t blockLength)
{
    // A block holds at most 64 elements; a longer run would write past it.
    if (blockLength < 1 || blockLength > MathValueBlock::kCapacity)
        throw MathVMException(
            zarn::format(u"Block length %0 lies outside 1 to %1").arg(blockLength).arg(MathValueBlock::kCapacity));
}

void MathVM::refreshPosition()
{
    // A program without a time base is evaluated once, as sample 0 at time 0.
    if (timeBase_ == nullptr) {
        currentTime_ = 0;
        currentSample_ = 0;
        return;
    }
    currentTime_ = timeBase_->currentTime();
    // Past the end the cursor has no index; the sample last sought stays.
    if (timeBase_->isValid())
        currentSample_ = static_cast<int64_t>(timeBase_->currentIndex());
}

// Evaluates the program for blockLength samples from the time base's present position, which the
// caller sets beforehand. The result refers to a block inside the VM or to a shared empty one, so
// it has to be used or copied before the VM runs again.
const MathValueBlock& MathVM::bind(MathProgram& program, int64_t blockLength)
{
    static const MathValueBlock empty{};
    checkBlockLength(blockLength);
    layerMode_ = program.layerMode();
    blockLength_ = blockLength;
    if (stack_.empty())
        growStack();
    layers_.clear();
    timeBase_ = program.timeBase();
    refreshPosition();
    currentLayer_ = program.currentLayerIndex();
    const std::vector<MathInstruction>& instructions = program.instructions();
    if (instructions.empty())
        return empty;

    // The program and instruction are cleared on every way out.
    struct BindGuard {
        MathVM& vm;
        ~BindGuard()
        {
            vm.program_ = nullptr;
            vm.instruction_ = nullptr;
        }
    } guard{*this};
    program_ = &program;
    // Drops operands that a run ended by an exception may have left behind.
    top_ = 0;
    // Plans are for programs without layers; in layer mode the handlers do the work.
    if (const MathBlockPlan* plan = program.blockPlan(); plan != nullptr && !layerMode_) {
        const MathValueBlock& result = runBlockPlan(*plan, instructions);
        keepLastSampleOfVariables();
        return result;
    }
    for (const MathInstruction& instruction : instructions) {
        instruction_ = &instruction;
        if (instruction.handler == nullptr)
            handleUnhandled();
        // A handler that returns false ends the program; what is on the stack by then is the
        // result.
        if (!(this->*instruction.handler)())
            break;
    }
    if (top_ <= 0) {
        keepLastSampleOfVariables();
        return empty;
    }
    MathValueBlock& result = fromTop(1);
    // The result may still be a reference. It is resolved while program_ is set, because looking
    // up a name or switching layers needs it.
    load(result);
    // Follows load, since a result that refers to a variable needs that variable's whole block,
    // which this call cuts down to one sample.
    keepLastSampleOfVariables();
    return result;
}

// Carries variables into the next block, where a read at element 0 must see the sample before it.
// Of 64 elements, element 63 moves to element 0 and the count becomes 1.
void MathVM::keepLastSampleOfVariables() noexcept
{
    for (MathValueBlock& block : variables_) {
        if (block.count <= 1 || block.count > MathValueBlock::kCapacity)
            continue;
        block.elements[0] = block.elements[block.count - 1];
        block.count = 1;
        block.uniform = true;
    }
}

// Executes just the instructions of one argument, leaving their value on the stack. It may be
// called from within a handler, with another block length and after the time base was moved, so
// the position is read again and the caller's instruction and length are restored afterwards.
bool MathVM::run(const MathProgram::ArgumentRange& range, int64_t blockLength)
{
    checkBlockLength(blockLength);
    VmRunGuard guard(instruction_, blockLength_);
    blockLength_ = blockLength;
    refreshPosition();
    if (range.first == nullptr || range.second == nullptr)
        return true;
    for (const MathInstruction* record = range.first;; ++record) {
        instruction_ = record;
        if (record->handler == nullptr)
            handleUnhandled();
        // Stopping early is passed on to the caller, but an End instruction inside an argument is
        // an error.
        if (!(this->*record->handler)()) {
            if (record->kind == MathOp::End)
                vmThrow(u"Unexpected program termination");
            return false;
        }
        // Tested after execution because the range includes its last instruction.
        if (record == range.second)
            return true;
    }
}

// Runs a range and moves its value from the stack to out, or gives a default block if the stack is
// empty. References are copied unresolved, so the caller still has to load or cast them.
bool MathVM::evaluate(const MathProgram::ArgumentRange& range, MathValueBlock& out, int64_t blockLength)
{
    const bool result = run(range, blockLength);
    if (top_ > 0) {
        out = fromTop(1);
        pop();
    } else {
        out = MathValueBlock{};
    }
    return result;
}

// --- operand stack ---

void MathVM::push(const MathValueBlock& block)
{
    ensureSlot();
    *stack_[static_cast<size_t>(top_)] = block;
    ++top_;
    // Growing as soon as the stack is full leaves a free slot above the top for the next push.
    if (static_cast<size_t>(top_) == stack_.size())
        growStack();
}

void MathVM::pushConstant(const MathValue& value)
{
    pushConstant(value.kind, value.payload, value.extra);
}

void MathVM::pushConstant(MathOp kind, uint64_t payload, uint64_t extra)
{
    ensureSlot();
    const MathValue value{kind, payload, extra};
    MathValueBlock& block = *stack_[static_cast<size_t>(top_)];
    // Every constant and reference fills a block: a full block gets a loop of
    // fixed length, which the compiler unrolls.
    if (blockLength_ == MathValueBlock::kCapacity) {
        for (MathValue& element : block.elements)
            element = value;
    } else {
        for (int64_t i = 0; i < blockLength_; ++i)
            block.elements[i] = value;
    }
    block.count = blockLength_;
    block.uniform = true;
    ++top_;
    if (static_cast<size_t>(top_) == stack_.size())
        growStack();
}

// Writes the channel to element 0 only, although count covers the whole block. Whoever reads the
// other elements must go through channelOfElement or call spreadChannel first.
void MathVM::pushChannel(const MathValue& value)
{
    ensureSlot();
    MathValueBlock& block = *stack_[static_cast<size_t>(top_)];
    block.elements[0] = value;
    block.count = blockLength_;
    block.uniform = true;
    ++top_;
    if (static_cast<size_t>(top_) == stack_.size())
        growStack();
}

void MathVM::pushResultBlock()
{
    ensureSlot();
    MathValueBlock& block = *stack_[static_cast<size_t>(top_)];
    block.count = blockLength_;
    // The caller fills the elements; what the slot held says nothing of them.
    block.uniform = false;
    ++top_;
    if (static_cast<size_t>(top_) == stack_.size())
        growStack();
}

void MathVM::ensureSlot()
{
    // A VM that was never bound (the optimiser's) has no blocks yet.
    if (static_cast<size_t>(top_) >= stack_.size())
        growStack();
}

// Each block is allocated separately, so references to operands stay valid while the pointer list
// grows.
void MathVM::growStack()
{
    if (stack_.size() >= kVmStackLimit)
        vmThrow(u"Stack overflow error");
    // Reserved ahead so that push_back cannot fail and lose a new block.
    stack_.reserve(stack_.size() + kVmStackStep);
    for (size_t i = 0; i < kVmStackStep; ++i)
        stack_.push_back(new MathValueBlock);
}

// --- variables ---

void MathVM::assignVariable(const MathValue& target, const MathValue& source, int64_t element)
{
    // The target must be a variable reference, whose payload is the variable's index. The source
    // is stored as it is and may be a reference itself.
    if (target.kind != MathOp::Variable)
        vmThrow(u"Internal error: assigning to non-variable.");
    const uint64_t index = target.payload;
    if (index >= variables_.size()) {
        const size_t first = variables_.size();
        variables_.resize(static_cast<size_t>(index) + 1);
        // Variables below this one that were never assigned hold kind 0,
        // which casts reject, rather than no elements at all.
        for (size_t i = first; i < variables_.size(); ++i)
            variables_[i].count = blockLength_;
    }
    MathValueBlock& block = variables_[static_cast<size_t>(index)];
    block.count = blockLength_;
    block.elements[element] = source;
    // Element 0 starts the uniform flag afresh and later elements are compared with it, so a block
    // has to be assigned from element 0 upwards.
    if (element == 0) {
        block.uniform = true;
    } else {
        const MathValue& first = block.elements[0];
        if (source.kind != first.kind || (vmIsReference(first.kind) && source.payload != first.payload))
            block.uniform = false;
    }
}

// Throws for an index beyond the variables assigned so far, giving the name if the program knows
// it and the number otherwise. A lower variable that was skipped passes here and is rejected by
// the casts, through its kind 0.
const MathValueBlock& MathVM::variableBlock(uint64_t index) const
{
    if (index >= variables_.size()) {
        zarn::String name;
        if (program_ != nullptr && index < program_->variables().size())
            name = program_->variables()[static_cast<size_t>(index)];
        else
            name = zarn::format(u"%0").arg(index).str();
        throw MathVMException(zarn::format(u"Variable '%0' does not have a value").arg(name));
    }
    return variables_[static_cast<size_t>(index)];
}

// Follows one reference only: the result may be another variable, which is why the loaders call
// this in a loop.
MathValue MathVM::readVariable(const MathValue& source, int64_t element) const
{
    if (source.kind != MathOp::Variable)
        vmThrow(u"Can not assign a value to a non-variable.");
    return variableBlock(source.payload).elements[element];
}

// --- layers and channels ---

int32_t MathVM::layerOfElement(int64_t element) const noexcept
{
    // Offsets outside a block (samples before it, say) lie on element 0's layer.
    if (layers_.empty())
        return 0;
    // The last entry is the layer block in force.
    return layers_.back().layer[element >= 0 && element < MathValueBlock::kCapacity ? element : 0];
}

void MathVM::selectLayerFor(int64_t element)
{
    if (!layerMode_ || program_ == nullptr)
        return;
    const int32_t layer = layerOfElement(element);
    // currentLayer_ mirrors the program's selection, so runs of elements on one layer cost a
    // single switch.
    if (layer == currentLayer_)
        return;
    program_->selectLayer(layer);
    currentLayer_ = program_->currentLayerIndex();
}

ChannelCursor& MathVM::channelFor(const MathValue& value, int64_t element)
{
    // The layer comes first, because cursorFor looks the name up on whichever layer the program
    // has selected.
    selectLayerFor(element);
    if (value.kind == MathOp::Channel && value.asCursor() != nullptr)
        return *value.asCursor();
    if (value.kind == MathOp::ChannelByName && program_ != nullptr)
        return program_->cursorFor(value.payload);
    vmThrow(u"Failure to get channel from non-channel instruction");
}

// element must point into block, as its index is taken from the distance between the two. In a
// sparse block the channel is read from element 0, while the index still decides the layer.
ChannelCursor& MathVM::channelOfElement(const MathValueBlock& block, const MathValue* element)
{
    const int64_t index = element - block.elements;
    return channelFor(block.isSparseChannel() ? block.elements[0] : *element, index);
}

// --- sample position ---

bool MathVM::seek(int64_t sample)
{
    if (timeBase_ == nullptr)
        return false;
    timeBase_->seek(static_cast<uint64_t>(sample));
    // Kept even past the end, so that offsets in timeAt count from the sample asked for.
    currentSample_ = sample;
    currentTime_ = timeBase_->currentTime();
    return timeBase_->isValid();
}

// The offset counts from the current sample: at sample 128, offset 3 asks for sample 131. Offset 0
// is answered from the stored time.
int64_t MathVM::timeAt(int64_t offset)
{
    return offset == 0 ? currentTime_ : timeOfSample(currentSample_ + offset);
}

int64_t MathVM::timeOfSample(int64_t sample)
{
    return timeBase_ != nullptr ? timeBase_->timeAt(static_cast<uint64_t>(sample)) : 0;
}

// Translates a time of the time base into the time to read on the element's layer. Layer 0 sets
// the reference and is returned unchanged.
int64_t MathVM::toLayerTime(int64_t time, int64_t element)
{
    if (!layerMode_ || program_ == nullptr)
        return time;
    const int32_t index = layerOfElement(element);
    if (index == 0)
        return time;
    MathProgram::Layer& layer = program_->layerAt(index);
    if (program_->alignByDistance()) {
        // The same distance from each layer's aligned start.
        MathProgram::Layer& main = program_->layerAt(0);
        // Needed although the layers were aligned before: alignment accepts a layer without a
        // distance channel as long as it has no distance offset.
        if (!layer.distance.channel())
            throw MathVMException(zarn::format(u"Invalid distance channel on layer %0").arg(int64_t(index) + 1));
        if (!main.distance.channel())
            throw MathVMException(zarn::format(u"Invalid distance channel on main layer"));
        // With start distances of 100 on the main layer and 250 on this one, a main distance of
        // 130 lies 30 past the start, so this layer is read where it reaches 280.
        const double d = main.distance.distanceAtTime(time + main.timeShift);
        return layer.distance.timeAtDistance(d - main.startDistance + layer.startDistance);
    }
    return time + layer.timeShift;
}

int64_t MathVM::sampleTime(int64_t element)
{
    return toLayerTime(timeAt(element), element);
}

int64_t MathVM::sampleCount()
{
    return timeBase_ != nullptr ? static_cast<int64_t>(timeBase_->count()) : 1;
}

// --- resolving references ---

namespace {

// The two overloads let one reading loop fill either value blocks or plain arrays of doubles.
void vmPutReal(MathValue& out, double value) noexcept
{
    out = MathValue::real(value);
}

void vmPutReal(double& out, double value) noexcept
{
    out = value;
}

// A stored double is already a real's payload.
void vmPutPayload(MathValue& out, uint64_t payload) noexcept
{
    out = MathValue{MathOp::Real, payload, 0};
}

void vmPutPayload(double& out, uint64_t payload) noexcept
{
    out = std::bit_cast<double>(payload);
}

// Samples first .. first + count - 1 of a cursor as reals, as a seek and a
// current value at each would give them, straight from the cursor's block
// while it holds them.
template <typename T>
void vmReadRun(ChannelCursor& cursor, uint64_t first, int64_t count, T* out)
{
    int64_t i = 0;
    while (i < count) {
        // Each round seeks again, so the cursor holds the block with the next sample wanted.
        cursor.seek(first + static_cast<uint64_t>(i));
        const RawSampleBlock& held = cursor.blockA();
        const uint64_t position = cursor.position();
        const uint64_t end = std::min<uint64_t>(held.count, held.values.size());
        // Samples that the held block cannot supply, and those of constant channels, are read one
        // by one through the cursor.
        if (!cursor.isValid() || cursor.isConstant() || position >= end) {
            vmPutReal(out[i++], cursor.currentValue().toDouble());
            continue;
        }
        // Takes what both sides allow: with 64 samples wanted at position 250 of a 256-sample
        // block, 6 come from this block and 58 from the next rounds.
        const int64_t n = std::min<int64_t>(count - i, static_cast<int64_t>(end - position));
        const FlaggedSample* samples = held.values.data() + position;
        const double gain = cursor.gain();
        const double offset = cursor.offset();
        // The block holds stored samples, so the channel's gain and offset are applied here.
        // Without them a double is copied bit for bit.
        if (gain != 1.0 || offset != 0.0) {
            for (int64_t k = 0; k < n; ++k)
                vmPutReal(out[i + k], gain * samples[k].value().toDouble() + offset);
        } else {
            for (int64_t k = 0; k < n; ++k) {
                const FlaggedSample& sample = samples[k];
                if (sample.typeCode() == zarncom::ScalarValue::kDouble)
                    vmPutPayload(out[i + k], sample.payload());
                else
                    vmPutReal(out[i + k], sample.value().toDouble());
            }
        }
        i += n;
    }
}

} // namespace

// Reads count samples of a channel at the time base's samples, in the cheapest way their rates
// allow: straight runs for the time base itself or an equal period, and lookups by time otherwise.
template <typename T>
void MathVM::loadCursorInto(ChannelCursor& cursor, int64_t count, T* out)
{
    ChannelCursor* const base = timeBase_;
    if (&cursor == base) {
        vmReadRun(*base, static_cast<uint64_t>(currentSample_), count, out);
        // The run moved the time base; it goes back to the first sample of the block.
        base->seek(static_cast<uint64_t>(currentSample_));
        return;
    }
    if (base == nullptr || !vmIsRate(*base)) {
        // The samples are not evenly spaced, so the time of each is asked for.
        for (int64_t i = 0; i < count; ++i)
            vmPutReal(out[i], cursor.valueAt(timeAt(i)).toDouble());
        return;
    }
    const int64_t period = base->periodNs();
    // With equal periods, sample numbers stand in for times and no lookup by time is needed.
    if (vmIsRate(cursor) && cursor.periodNs() == period) {
        vmReadRun(cursor, static_cast<uint64_t>(currentSample_), count, out);
        return;
    }
    // Times follow by adding periods: from 5000000 ns with a period of 1000000 ns, element 3 is
    // read at 8000000 ns.
    for (int64_t i = 0; i < count; ++i)
        vmPutReal(out[i], cursor.valueAt(currentTime_ + i * period).toDouble());
}

void MathVM::loadCursorChannel(MathValueBlock& block)
{
    // The cursor is taken from element 0 before the results overwrite it.
    loadCursorInto(*block.elements[0].asCursor(), block.count, block.elements);
}

void MathVM::loadCursorReals(ChannelCursor& cursor, int64_t count, double* out)
{
    loadCursorInto(cursor, count, out);
}

bool MathVM::sharesChannelLoads() const noexcept
{
    return timeBase_ != nullptr && vmIsRate(*timeBase_);
}

void MathVM::loadChannelsByName(MathValueBlock& block)
{
    const int64_t count = block.count;
    if (layerMode_) {
        // Neighbouring elements may lie on different layers, so each resolves the name for itself,
        // which needs the name in every element and not in element 0 alone.
        for (int64_t i = 0; i < count; ++i) {
            selectLayerFor(i);
            ChannelCursor& cursor = channelFor(block.elements[i], i);
            block.elements[i] = vmRealOf(cursor.valueAt(sampleTime(i)));
        }
    } else {
        // Outside layer mode one cursor serves the block; it is fetched before element 0 is
        // overwritten.
        ChannelCursor& cursor = channelFor(block.elements[0], 0);
        if (&cursor == timeBase_) {
            vmReadRun(cursor, static_cast<uint64_t>(currentSample_), count, block.elements);
            cursor.seek(static_cast<uint64_t>(currentSample_));
        } else {
            for (int64_t i = 0; i < count; ++i)
                block.elements[i] = vmRealOf(cursor.valueAt(sampleTime(i)));
        }
    }
    // Looking up values by time may have moved the time base.
    seek(currentSample_);
}

// Resolves references in place: channels become reals at each element's time, while integers and
// unsigned numbers keep their kind. Other kinds are left alone for the casts to reject.
void MathVM::load(MathValueBlock& block)
{
    // A variable's block may itself hold references: copy, then resolve again.
    // Only the elements in use are copied: a block of one sample is the common
    // case of a script with variables.
    while (block.uniform && block.elements[0].kind == MathOp::Variable) {
        const MathValueBlock& source = variableBlock(block.elements[0].payload);
        if (&source == &block)
            break;
        const int64_t used = std::clamp<int64_t>(source.count, 0, MathValueBlock::kCapacity);
        std::copy_n(source.elements, used, block.elements);
        block.count = source.count;
        block.uniform = source.uniform;
    }
    if (block.uniform) {
        switch (block.elements[0].kind) {
        case MathOp::Integer:
        case MathOp::Unsigned:
        case MathOp::Real:
            // Already numbers, so the elements need not be visited.
            return;
        case MathOp::Channel:
            if (block.elements[0].asCursor() != nullptr) {
                loadCursorChannel(block);
                return;
            }
            break;
        case MathOp::ChannelByName:
            loadChannelsByName(block);
            return;
        default:
            break;
        }
    }
    // Mixed blocks are resolved element by element, each reference on its own.
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        switch (e.kind) {
        case MathOp::Channel:
        case MathOp::ChannelByName:
        case MathOp::Variable:
            e = loadElement(e, i);
            break;
        default:
            break;
        }
    }
}

// Works on a copy, so the block the value came from keeps its reference.
MathValue MathVM::loadElement(MathValue value, int64_t element)
{
    while (value.kind == MathOp::Variable)
        value = readVariable(value, element);
    if (value.kind != MathOp::Channel && value.kind != MathOp::ChannelByName)
        return value;
    ChannelCursor& cursor = channelFor(value, element);
    const MathValue result = vmRealOf(cursor.valueAt(sampleTime(element)));
    // Only a read through the time base's own cursor disturbs the position.
    if (&cursor == timeBase_)
        seek(currentSample_);
    return result;
}

double MathVM::loadElementAsReal(MathValue value)
{
    const MathValue loaded = loadElement(value, 0);
    if (!vmIsNumber(loaded.kind))
        vmThrow(u"castReal: invalid argument type.");
    return vmNumberToReal(loaded);
}

// --- casts ---

void MathVM::castReal(MathValueBlock& block)
{
    load(block);
    // Read after load, which may replace the count with that of a variable's block.
    const int64_t count = block.count;
    if (block.uniform) {
        switch (block.elements[0].kind) {
        case MathOp::Real:
            return;
        case MathOp::Integer:
            for (int64_t i = 0; i < count; ++i)
                block.elements[i] = MathValue::real(static_cast<double>(block.elements[i].asInt()));
            return;
        case MathOp::Unsigned:
            for (int64_t i = 0; i < count; ++i)
                block.elements[i] = MathValue::real(static_cast<double>(block.elements[i].asUnsigned()));
            return;
        default:
            vmThrow(u"castReal: invalid argument type.");
        }
    }
    for (int64_t i = 0; i < count; ++i) {
        MathValue& e = block.elements[i];
        if (!vmIsNumber(e.kind))
            vmThrow(u"castReal: invalid argument type.");
        e = MathValue::real(vmNumberToReal(e));
    }
    // Each element is a real by now, whatever mixture came in.
    block.uniform = true;
}

void MathVM::castInt(MathValueBlock& block)
{
    const int64_t count = block.count;
    // Only the kind changes and the bits stay: an unsigned 2^64 - 1 becomes -1.
    if (block.uniform && (block.elements[0].kind == MathOp::Integer || block.elements[0].kind == MathOp::Unsigned)) {
        for (int64_t i = 0; i < count; ++i)
            block.elements[i].kind = MathOp::Integer;
        return;
    }
    load(block);
    if (block.uniform) {
        switch (block.elements[0].kind) {
        case MathOp::Integer:
        case MathOp::Unsigned:
            for (int64_t i = 0; i < block.count; ++i)
                block.elements[i].kind = MathOp::Integer;
            return;
        case MathOp::Real:
            // Reals lose their fraction, and NaN or values out of range become the smallest
            // integer, as realToSigned defines.
            for (int64_t i = 0; i < block.count; ++i)
                block.elements[i] = MathValue::integer(realToSigned(block.elements[i].asReal()));
            return;
        default:
            vmThrow(u"castInt: invalid argument type.");
        }
    }
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        if (e.kind == MathOp::Real)
            e = MathValue::integer(realToSigned(e.asReal()));
        else if (e.kind == MathOp::Unsigned)
            vmThrow(u"castInt: invalid argument type.");
        else
            e.kind = MathOp::Integer;
    }
    block.uniform = true;
}

void MathVM::castUnsigned(MathValueBlock& block)
{
    // The bits are kept here too, so the integer -1 turns into 2^64 - 1.
    if (block.uniform && (block.elements[0].kind == MathOp::Integer || block.elements[0].kind == MathOp::Unsigned)) {
        for (int64_t i = 0; i < block.count; ++i)
            block.elements[i].kind = MathOp::Unsigned;
        return;
    }
    load(block);
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        switch (e.kind) {
        case MathOp::Integer:
        case MathOp::Unsigned:
            e.kind = MathOp::Unsigned;
            break;
        case MathOp::Real:
            e = MathValue::unsignedValue(realToUnsigned(e.asReal()));
            break;
        default:
            vmThrow(u"castInt: invalid argument type.");
        }
    }
    block.uniform = true;
}

void MathVM::castBool(MathValueBlock& block)
{
    // The result is the integer 0 or 1. A real needs a magnitude of at least 1 to be true: 0.5
    // gives 0, as does -0.5, while the integer 2 gives 1.
    load(block);
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        switch (e.kind) {
        case MathOp::Real:
            e = MathValue::integer(vmRealIsTrue(e.asReal()) ? 1 : 0);
            break;
        case MathOp::Integer:
        case MathOp::Unsigned:
            e = MathValue::integer(e.payload != 0 ? 1 : 0);
            break;
        default:
            vmThrow(u"castBool: invalid argument type.");
        }
    }
    block.uniform = true;
}

// Gives whole numbers for operators that work on bits. Signed and unsigned elements keep their
// kind, so the block may stay mixed; a real of 2.7 becomes 2.
void MathVM::castRaw(MathValueBlock& block)
{
    loadRaw(block);
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        switch (e.kind) {
        case MathOp::Integer:
        case MathOp::Unsigned:
            break;
        case MathOp::Real:
            e = MathValue::integer(realToSigned(e.asReal()));
            break;
        default:
            vmThrow(u"castRaw: invalid argument type.");
        }
    }
}

// Reads a sample in its stored kind instead of as a real, so that large integers keep their low
// bits. The cursor is moved and not put back: the callers do that.
MathValue MathVM::readRaw(ChannelCursor& cursor, int64_t element)
{
    cursor.seekTime(sampleTime(element));
    uint32_t type = 0;
    zarncom::ScalarValue stored;
    const RawSampleBlock& a = cursor.blockA();
    if (cursor.isValid() && cursor.position() < a.values.size()) {
        stored = a.values[cursor.position()].value();
        type = stored.code();
    }
    // Floating samples, and positions without a sample, are returned as reals.
    if (type == 0 || zarncom::ScalarValue::isFloating(type))
        return MathValue::real(stored.toDouble());
    // An integer sample whose conversion gives a floating value is cut back to a whole number;
    // otherwise its payload is used unchanged.
    const zarncom::ScalarValue converted = cursor.convertedValue();
    const bool floating = converted.isFloating();
    // Only 64-bit unsigned samples stay unsigned; the other integer types become signed integers.
    if (type == zarncom::ScalarValue::kU64)
        return MathValue::unsignedValue(floating ? realToUnsigned(converted.toDouble()) : converted.payload());
    return MathValue::integer(floating ? realToSigned(converted.toDouble())
                                       : static_cast<int64_t>(converted.payload()));
}

void MathVM::loadRaw(MathValueBlock& block)
{
    if (block.uniform && vmIsNumber(block.elements[0].kind))
        return;
    // The loop below looks at the kind of each element, so the single channel reference has to be
    // copied to all of them first.
    if (block.isSparseChannel())
        block.spreadChannel();
    bool moved = false;
    for (int64_t i = 0; i < block.count; ++i) {
        MathValue& e = block.elements[i];
        switch (e.kind) {
        case MathOp::Channel:
        case MathOp::ChannelByName:
            e = readRaw(channelFor(e, i), i);
            moved = true;
            break;
        case MathOp::Variable:
            e = castRawElement(readVariable(e, i), i);
            moved = true;
            break;
        default:
            break;
        }
    }
    if (moved) {
        // One seek for the whole block undoes the moves made by the reads.
        seek(currentSample_);
        // The samples of different layers may be stored in different kinds, which makes the block
        // mixed.
        block.updateUniform();
    }
}

// Like loadElement, but a channel's sample keeps its stored kind.
MathValue MathVM::loadRawElement(MathValue value, int64_t element)
{
    while (value.kind == MathOp::Variable)
        value = readVariable(value, element);
    if (value.kind != MathOp::Channel && value.kind != MathOp::ChannelByName)
        return value;
    ChannelCursor& cursor = channelFor(value, element);
    const MathValue result = readRaw(cursor, element);
    if (&cursor == timeBase_)
        seek(currentSample_);
    return result;
}

MathValue MathVM::castRawElement(MathValue value, int64_t element)
{
    MathValue e = loadRawElement(value, element);
    switch (e.kind) {
    case MathOp::Integer:
    case MathOp::Unsigned:
        return e;
    case MathOp::Real:
        return MathValue::integer(realToSigned(e.asReal()));
    default:
        vmThrow(u"castRaw: invalid argument type.");
    }
}

// Gives the two operands matching kinds, so that an operator needs one case per kind. Two uniform
// blocks follow the kind of the left one; otherwise each pair is settled by itself. The right
// block must have at least as many elements as the left.
void MathVM::unifyKinds(MathValueBlock& left, MathValueBlock& right)
{
    if (left.uniform && right.uniform) {
        switch (left.elements[0].kind) {
        case MathOp::Real:
            castReal(left);
            castReal(right);
            break;
        case MathOp::Unsigned:
            castUnsigned(left);
            castUnsigned(right);
            break;
        default:
            castInt(left);
            castInt(right);
            break;
        }
        return;
    }
    const auto isInteger = [](MathOp kind) { return kind == MathOp::Integer || kind == MathOp::Unsigned; };
    for (int64_t i = 0; i < left.count; ++i) {
        MathValue& l = left.elements[i];
        MathValue& r = right.elements[i];
        // Within a pair a real on either side wins over an integer: 3 and 0.5 become 3.0 and 0.5.
        // Next comes unsigned over signed, by changing the kind alone. Anything that is not a
        // number is left untouched.
        if (l.kind == MathOp::Real) {
            if (isInteger(r.kind))
                r = MathValue::real(vmNumberToReal(r));
        } else if (r.kind == MathOp::Real) {
            if (isInteger(l.kind))
                l = MathValue::real(vmNumberToReal(l));
        } else if (l.kind == MathOp::Unsigned) {
            if (r.kind == MathOp::Integer)
                r.kind = MathOp::Unsigned;
        } else if (r.kind == MathOp::Unsigned && l.kind == MathOp::Integer) {
            l.kind = MathOp::Unsigned;
        }
    }
    left.updateUniform();
    right.updateUniform();
}

// References are resolved first, because unifyKinds can pair up numbers but does not follow
// variables in mixed blocks.
void MathVM::prepareOperands(MathValueBlock& left, MathValueBlock& right)
{
    load(left);
    load(right);
    unifyKinds(left, right);
}

// Uses stored samples instead of reals, so that integer operators see a channel's whole numbers
// without a detour through double.
void MathVM::prepareIntegerOperands(MathValueBlock& left, MathValueBlock& right)
{
    loadRaw(left);
    loadRaw(right);
    unifyKinds(left, right);
}

// --- instruction state ---

MathProgram::Context& MathVM::currentState()
{
    // The state belongs to the instruction being run, so two calls of one function in a program do
    // not share it. It needs program_, which bind sets for the length of a run.
    return program_->contextFor(instruction_);
}

MathProgram::ArgumentRange& MathVM::currentArgumentRange()
{
    // Looked up by the running instruction as well; a handler passes the range to run or evaluate
    // to work out its argument.
    return program_->argumentRange(instruction_);
}

} // namespace qmr
