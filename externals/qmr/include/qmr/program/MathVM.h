#pragma once
// qmr::MathVM: runs a linked maths program over a block of up to 64
// consecutive samples at once. Every operand on its stack is a block of
// values, one per sample; handlers loop over blocks and work in place.

#include <cstdint>
#include <vector>

#include "qmr/grammar/MathOp.h"
#include "qmr/program/LookupTable.h"
#include "qmr/program/MathBlockPlan.h"
#include "qmr/program/MathProgram.h"
#include "qmr/channels/LogDataLapInfo.h"

namespace qmr {

class ChannelCursor;

// Same fields, order and widths as an instruction's kind, operand and extra,
// so a constant or reference is pushed by copying them.
struct MathValue {
    MathOp kind = MathOp::None;
    uint64_t payload = 0;
    uint64_t extra = 0;

    int64_t asInt() const noexcept { return static_cast<int64_t>(payload); }
    uint64_t asUnsigned() const noexcept { return payload; }
    double asReal() const noexcept { return std::bit_cast<double>(payload); }
    ChannelCursor* asCursor() const noexcept { return reinterpret_cast<ChannelCursor*>(static_cast<uintptr_t>(payload)); }

    static MathValue integer(int64_t v) noexcept { return {MathOp::Integer, static_cast<uint64_t>(v), 0}; }
    static MathValue unsignedValue(uint64_t v) noexcept { return {MathOp::Unsigned, v, 0}; }
    static MathValue real(double v) noexcept { return {MathOp::Real, std::bit_cast<uint64_t>(v), 0}; }
};

struct MathValueBlock {
    static constexpr int64_t kCapacity = 64;

    MathValue elements[kCapacity]{};
    int64_t count = 0;
    bool uniform = false;

    // Clears uniform when an element in use differs from element 0 in kind
    // (or, for references, in payload); never sets it.
    void updateUniform() noexcept;
    // A uniform block of bound channel references (kind Channel) may hold its
    // reference in element 0 alone: pushing one is on every sample's path and
    // its next reader resolves it from element 0. Readers that walk such a
    // block element by element spread it first.
    bool isSparseChannel() const noexcept { return uniform && elements[0].kind == MathOp::Channel; }
    void spreadChannel() noexcept;
};

class MathVM {
public:
    using Handler = MathFunction::Callback;

    // Saves the variables on construction and puts them back on destruction,
    // so a nested evaluation at another sample leaves the outer ones alone.
    class FrameScope {
    public:
        explicit FrameScope(MathVM& vm);
        ~FrameScope();
        FrameScope(const FrameScope&) = delete;
        FrameScope& operator=(const FrameScope&) = delete;

    private:
        MathVM& vm_;
    };

    struct LayerRecord {
        int64_t count = 0;
        int32_t layer[MathValueBlock::kCapacity]{};
    };

    // The state of the call being run and its argument's value at any other
    // sample: cached by sample in the call's context, else evaluated there
    // (one sample, inside a frame) and cached. The VM is left on the sample
    // evaluated; callers seek back.
    class InstructionState {
    public:
        explicit InstructionState(MathVM& vm);
        InstructionState(const InstructionState&) = delete;
        InstructionState& operator=(const InstructionState&) = delete;

        // For a call whose argument list has one more argument above the
        // expression (derivative's window): the expression lies one deeper.
        void setExtraResults(int32_t count) noexcept { extra_ = count; }
        // False when the nested run stopped.
        bool cachedValue(int64_t sample, double& out);
        MathProgram::Context& context() noexcept { return context_; }

    private:
        MathVM& vm_;
        MathProgram::Context& context_;
        SampleCache<FlaggedSample>& cache_;
        int32_t extra_ = 0;
    };

    MathVM();
    ~MathVM();
    MathVM(const MathVM&) = delete;
    // A deep copy: the operand blocks are copied, empty slots stay empty.
    MathVM& operator=(const MathVM& source);

    // --- execution ---
    // Runs the whole program once at the time base's current sample and gives
    // the resolved top block (the empty block when nothing is left), valid
    // until the VM runs again.
    const MathValueBlock& bind(MathProgram& program, int64_t blockLength);
    bool run(const MathProgram::ArgumentRange& range, int64_t blockLength);
    bool evaluate(const MathProgram::ArgumentRange& range, MathValueBlock& out, int64_t blockLength);

    // --- operand stack ---
    void push(const MathValueBlock& block);
    void pushConstant(const MathValue& value);
    // The same from an instruction's fields, which arrive in registers: a
    // value just built in memory is read back slowly when read whole.
    void pushConstant(MathOp kind, uint64_t payload, uint64_t extra);
    // A bound channel reference, in element 0 of a uniform block.
    void pushChannel(const MathValue& value);
    void pushResultBlock();
    void growStack();
    // The block n below the top pointer: 1 is the top of the stack.
    MathValueBlock& fromTop(int64_t n) noexcept { return *stack_[top_ - n]; }
    void pop(int64_t n = 1) noexcept { top_ -= n; }
    int64_t depth() const noexcept { return top_; }

    // --- variables ---
    void assignVariable(const MathValue& target, const MathValue& source, int64_t element);
    MathValue readVariable(const MathValue& source, int64_t element) const;
    const MathValueBlock& variableBlock(uint64_t index) const;

    // --- layers and channels ---
    void selectLayerFor(int64_t element);
    ChannelCursor& channelFor(const MathValue& value, int64_t element);
    ChannelCursor& channelOfElement(const MathValueBlock& block, const MathValue* element);

    // --- sample position ---
    bool seek(int64_t sample);
    int64_t timeAt(int64_t offset);
    int64_t timeOfSample(int64_t sample);
    int64_t toLayerTime(int64_t time, int64_t element);
    int64_t sampleTime(int64_t element);
    int64_t absoluteSample(int64_t offset) const noexcept { return currentSample_ + offset; }
    int64_t sampleCount();
    // Whether the sample at offset from the current one is the first sample
    // of a lap on its layer: it lies on the lap's start (or at time 0 in the
    // first lap), or the sample before it lies before that start. False
    // without laps.
    bool isLapStart(int64_t offset);
    // The program's time base; null without one.
    ChannelCursor* timeCursor() const noexcept { return timeBase_; }

    // --- laps and distance of an element, on its layer ---
    // -1 without laps.
    int32_t lapIndex(int64_t offset);
    // Null without laps.
    const LogDataLap* lapAt(int64_t offset);
    // 0 without a lap.
    int64_t lapStartTime(int64_t offset);
    int64_t lapEndTime(int64_t offset);
    // The lap that holds time on the element's layer; null without laps.
    const LogDataLap* lapContaining(int64_t time, int64_t offset);
    int64_t lapStartTimeFor(int64_t time, int64_t offset);
    // The element's time since its lap's start (0 without a lap).
    int64_t lapTime(int64_t offset);
    // Metres; 0 for an element outside every lap.
    double lapStartDistance(int64_t offset);
    double lapEndDistance(int64_t offset);
    double distanceAt(int64_t offset);
    double lapDistance(int64_t offset);
    // In layer mode from the layer's aligned start (time) or its start
    // distance; otherwise the plain time and distance.
    int64_t layerTime(int64_t offset);
    double layerDistance(int64_t offset);

    // --- resolving references ---
    void load(MathValueBlock& block);
    MathValue loadElement(MathValue value, int64_t element);
    double loadElementAsReal(MathValue value);

    // --- casts (in place) ---
    void castReal(MathValueBlock& block);
    void castInt(MathValueBlock& block);
    void castUnsigned(MathValueBlock& block);
    void castBool(MathValueBlock& block);
    void castRaw(MathValueBlock& block);
    void loadRaw(MathValueBlock& block);
    MathValue loadRawElement(MathValue value, int64_t element);
    MathValue castRawElement(MathValue value, int64_t element);
    void unifyKinds(MathValueBlock& left, MathValueBlock& right);
    void prepareOperands(MathValueBlock& left, MathValueBlock& right);
    void prepareIntegerOperands(MathValueBlock& left, MathValueBlock& right);

    // --- instruction state ---
    MathProgram::Context& currentState();
    MathProgram::ArgumentRange& currentArgumentRange();
    const MathInstruction* currentInstruction() const noexcept { return instruction_; }
    // The optimiser runs a call's handler on a VM of its own with this set.
    void setCurrentInstruction(const MathInstruction* instruction) noexcept { instruction_ = instruction; }
    MathProgram* program() const noexcept { return program_; }
    int64_t blockLength() const noexcept { return blockLength_; }
    void setBlockLength(int64_t length) noexcept { blockLength_ = length; }
    int64_t currentSample() const noexcept { return currentSample_; }
    int64_t currentTime() const noexcept { return currentTime_; }

    // The handler that linking stores in an instruction of this kind; the
    // handler of a call is its function's own.
    static Handler handlerFor(MathOp kind);
    // The handler of a call to function: its own callback, the table query
    // for a lookup-table function, the VM's operation for a library function
    // built here; null when there is none.
    static Handler handlerForCall(const MathFunction& function);
    // What an element-wise real handler does, over a block; null for others.
    static MathBlockPlan::RealFunction realFunctionOf(Handler handler) noexcept;
    static MathBlockPlan::RealFunction2 realFunction2Of(Handler handler) noexcept;
    // base ** exponent for each of count elements, as "**" gives it; out
    // may be base.
    static void realPowers(const double* base, const double* exponent, double* out, int64_t count) noexcept;

    // A typed sample as the VM's value: floating codes give reals, signed
    // integers Integer, the others Unsigned.
    static MathValue valueFromVariant(const zarncom::ScalarValue& value) noexcept;

    // --- history, resampling and declick (each a handler) ---
    // With the window argument or without it.
    bool derivative_i(bool window);
    bool delta();
    bool absDelta();
    bool prevExpr();
    bool prevSelf();
    bool atSample();
    bool atSeconds();
    bool atSecondsLerp();
    bool declick();
    bool declickIf();

    // --- integration ---
    enum class IntegrationRule { Trapezoid, Add, Sum };
    // Mode 0: from the start of the log; 1: restarting where the second
    // argument is true; 2: restarting at every lap. By the trapezoid rule.
    bool integrate(int32_t mode);
    // value x time step, and the plain running sum of the values.
    bool integrateAdd();
    bool integrateSum();

    // --- handlers (each follows the VM's calling convention) ---
    bool handleStop();
    bool handleEnd();
    bool handlePush();
    bool handleUnresolvedUnits();
    bool handleUnhandled();
    bool handleCall();
    bool handleNegate();
    bool handleLogicalNot();
    bool handleBitNot();
    template <void (MathVM::*Op)(MathValueBlock&, MathValueBlock&)>
    bool handleBinary();
    bool handleMultiplyConstant();
    bool handleAddConstant();
    bool handleSubtractFromConstant();
    bool handleDivideConstant();
    bool handleConvertUnits();
    bool handleConvertUnitsPerLayer();
    bool handleLayerBegin();
    bool handleLayerEnd();
    bool lookupTableQuery();
    // Element-wise real functions of one and of two arguments.
    template <double (*Function)(double)>
    bool handleRealFunction();
    template <double (*Function)(double, double)>
    bool handleRealFunction2();
    // Numeric, selection, cast, bit and CAN decoding functions; max, min,
    // avg and avg_nonzero take their argument count from the call.
    bool handleAsinh();
    bool handleAcosh();
    bool handleAtanh();
    bool handleAbs();
    bool handleSgn();
    bool handleMax();
    bool handleMin();
    bool handleAvg();
    bool handleAvgNonzero();
    bool handleIf();
    bool handleInvalid();
    bool handleIsValid();
    bool handleInt();
    bool handleUint();
    bool handleBool();
    bool handleReal();
    bool handleRaw();
    bool handleReinterpretFloat32();
    bool handleReinterpretFloat64();
    bool handleReinterpretInt();
    bool handleReinterpretUint();
    bool handleMask();
    bool handleMaskShifted();
    bool handleCombine();
    bool handleCombine8();
    bool handleCombine16();
    bool handleCombine16Float32();
    bool handleComplement();
    bool handleEswap16();
    bool handleEswap32();
    bool handleEswap64();
    bool handleBitrev8();
    bool handleBitrev16();
    bool handleBitrev32();
    bool handleBitrev64();
    bool handleLog2();
    bool handleCanDecodeLe();
    bool handleCanDecodeBe();
    bool handleDerivative();
    bool handleDerivativeWindow();
    bool handleIntegrate();
    bool handleIntegrateReset();
    bool handleIntegrateLap();

    // --- time, sample, rate, lap and layer queries ---
    bool handleUsecs();
    bool handleMsecs();
    bool handleSeconds();
    bool handleSamplePos();
    bool handleSampleCount();
    bool handleSampleCountOf();
    bool handleRateHz();
    bool handleRateHzOf();
    bool handleRateSeconds();
    bool handleRateSecondsOf();
    bool handleMetresAbs();
    bool handleLap();
    bool handleLapStartSeconds();
    bool handleLapEndSeconds();
    bool handleLapSeconds();
    bool handleLapStartMetres();
    bool handleLapEndMetres();
    bool handleLapMetres();
    bool handleLayerSeconds();
    bool handleLayerMetres();
    bool handleIsLapStart();
    bool handleLapDurationSeconds();
    bool handleLapDurationSecondsOf();

    // --- geodesy, noise and G-sensor correction ---
    bool handleGpsHaversineMetres();
    bool handleGpsHaversineDelta();
    bool handleNoise();
    bool handleNoiseGaussian();
    bool handleGCorrectX();
    bool handleGCorrectY();
    bool handleGCorrectZ();

    // --- filters: one handler per name, both argument counts ---
    bool filterLowPass();
    bool filterHighPass();
    bool filterBandStop();
    bool filterBandPass();
    bool filterGaussian();
    bool filterAverage();

    // --- operators (left block is written) ---
    void opAdd(MathValueBlock& left, MathValueBlock& right);
    void opSubtract(MathValueBlock& left, MathValueBlock& right);
    void opMultiply(MathValueBlock& left, MathValueBlock& right);
    void opDivide(MathValueBlock& left, MathValueBlock& right);
    void opShiftLeft(MathValueBlock& left, MathValueBlock& right);
    void opShiftRight(MathValueBlock& left, MathValueBlock& right);
    void opModulo(MathValueBlock& left, MathValueBlock& right);
    void opPower(MathValueBlock& left, MathValueBlock& right);
    void opBitAnd(MathValueBlock& left, MathValueBlock& right);
    void opBitOr(MathValueBlock& left, MathValueBlock& right);
    void opBitXor(MathValueBlock& left, MathValueBlock& right);
    void opLogicalAnd(MathValueBlock& left, MathValueBlock& right);
    void opLogicalOr(MathValueBlock& left, MathValueBlock& right);
    void opEqual(MathValueBlock& left, MathValueBlock& right);
    void opNotEqual(MathValueBlock& left, MathValueBlock& right);
    void opGreater(MathValueBlock& left, MathValueBlock& right);
    void opLess(MathValueBlock& left, MathValueBlock& right);
    void opGreaterEqual(MathValueBlock& left, MathValueBlock& right);
    void opLessEqual(MathValueBlock& left, MathValueBlock& right);
    void opAssign(MathValueBlock& target, MathValueBlock& value);
    void opAddAssign(MathValueBlock& target, MathValueBlock& value);
    void opSubtractAssign(MathValueBlock& target, MathValueBlock& value);
    void opMultiplyAssign(MathValueBlock& target, MathValueBlock& value);
    void opDivideAssign(MathValueBlock& target, MathValueBlock& value);
    void opShiftLeftAssign(MathValueBlock& target, MathValueBlock& value);
    void opShiftRightAssign(MathValueBlock& target, MathValueBlock& value);
    void opModAssign(MathValueBlock& target, MathValueBlock& value);
    void opAndAssign(MathValueBlock& target, MathValueBlock& value);
    void opOrAssign(MathValueBlock& target, MathValueBlock& value);
    void opXorAssign(MathValueBlock& target, MathValueBlock& value);
    void opNegate(MathValueBlock& block);
    void opLogicalNot(MathValueBlock& block);
    void opBitNot(MathValueBlock& block);

private:
    friend class FrameScope;

    static void checkBlockLength(int64_t blockLength);
    // Current sample and time from the time base.
    void refreshPosition();
    // After a run of several samples each variable keeps its last sample's
    // value alone, as runs of one sample each leave it.
    void keepLastSampleOfVariables() noexcept;
    void ensureSlot();
    void loadCursorChannel(MathValueBlock& block);
    template <typename T>
    void loadCursorInto(ChannelCursor& cursor, int64_t count, T* out);
    // The block's samples of a bound channel as loadCursorChannel reads them.
    void loadCursorReals(ChannelCursor& cursor, int64_t count, double* out);
    // Whether each channel read moves its own cursor alone (the time base
    // has a fixed rate), so a second read of a cursor in one run gives what
    // the first gave and leaves the cursors as it did.
    bool sharesChannelLoads() const noexcept;
    // The program's block plan run over the current block: the result in the
    // slot the instruction list would leave it in.
    const MathValueBlock& runBlockPlan(const MathBlockPlan& plan, const std::vector<MathInstruction>& instructions);
    void loadChannelsByName(MathValueBlock& block);
    // The raw sample of a channel at an element's time, as a number.
    MathValue readRaw(ChannelCursor& cursor, int64_t element);
    int32_t layerOfElement(int64_t element) const noexcept;
    const MathFunction& calledFunction() const;
    // The current call's count arguments evaluated at sample for length
    // samples, inside a frame, each resolved to values there: out[0] the
    // first argument. The stack is left as it was. False when the run stopped.
    bool argumentsAt(const MathProgram::ArgumentRange& range, int64_t sample, int64_t count, MathValueBlock* out,
                     int64_t length = 1);
    const MathProgram::ArgumentRange& callArguments();
    // argumentsAt for one sample, the first argument as a real.
    bool expressionAt(int64_t sample, int64_t arguments, double& out);
    bool deltaOf(bool absolute);
    bool integrateBy(int32_t mode, IntegrationRule rule);
    enum class FilterKind { LowPass, HighPass, BandStop, BandPass, Gaussian, Average };
    bool filter(FilterKind kind);
    // Fills a block of the current length, element by element.
    template <typename F>
    bool pushEach(F value);
    bool channelQuery(const char16_t* name, int32_t what);
    bool gCorrect(int component);

    std::vector<MathValueBlock*> stack_;
    int64_t top_ = 0;
    std::vector<LayerRecord> layers_;
    int64_t currentTime_ = 0;
    int64_t currentSample_ = 0;
    int64_t blockLength_ = 1;
    MathProgram* program_ = nullptr;
    bool layerMode_ = false;
    const MathInstruction* instruction_ = nullptr;
    std::vector<MathValueBlock> variables_;
    std::vector<std::vector<MathValueBlock>> frames_;
    int32_t currentLayer_ = 0;
    ChannelCursor* timeBase_ = nullptr;
    std::vector<double> lookupArguments_;
    LookupTable::Scratch lookupScratch_;
    // A block plan's arrays of 64 elements each.
    std::vector<double> planReals_;
    std::vector<int64_t> planIntegers_;
};

// The scalar conversions every cast uses; each defined for every input.
int64_t realToSigned(double value) noexcept;
uint64_t realToUnsigned(double value) noexcept;

} // namespace qmr
