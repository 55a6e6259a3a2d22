#pragma once
// qmr::MathProgram: the compiled form of one log maths script. The grammar
// drives it as a builder; it keeps the instructions in postfix order, the name
// tables they index into and the errors found while building.

#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "qmr/grammar/IMathProgramBuilder.h"
#include "qmr/grammar/MathFunction.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/grammar/MathOp.h"
#include "qmr/program/MathBlockPlan.h"
#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/DistanceMap.h"
#include "qmr/channels/FlaggedSample.h"
#include "qmr/channels/LogChannel.h"
#include "qmr/channels/LogDataLapInfo.h"
#include "qmr/channels/SampleCache.h"
#include "zarn/base/RCPtr.h"
#include "zarn/dsp/FirKernel.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitsModel.h"

namespace qmr {

// What a maths program reads of a layer's data source. The log data source
// implements it; the program comes before the sources that hold programs.
class MathLayerSource {
public:
    virtual ~MathLayerSource();
    virtual LogChannel::Ptr findChannelByName(const zarn::String& name) const = 0;
    virtual LogChannel::Ptr distanceChannel() const = 0;
    virtual void channels(std::vector<LogChannel::Ptr>& out) const = 0;
    // The laps the log shows now; may be null.
    virtual LogDataLapInfo::Ptr effectiveLapInfo() const = 0;
    // Nanoseconds.
    virtual int64_t logDuration() const = 0;
    // A channel of the current set by identifier; null when none has it.
    virtual LogChannel::Ptr findByGuid(const zarn::Uuid& identifier) const = 0;
    // The host's current symbol table; empty without a host.
    virtual MathInfoRef mathInfo() const = 0;
};

// One instruction. kind, operand and extra have the layout of the VM's value
// element, so constant instructions are pushed by copying them.
struct MathInstruction {
    MathFunction::Callback handler = nullptr;  // empty until linked
    MathOp kind = MathOp::None;
    uint64_t operand = 0;
    uint64_t extra = 0;  // a call's argument count; a constant's extra word

    double realOperand() const noexcept { return std::bit_cast<double>(operand); }
    int64_t intOperand() const noexcept { return static_cast<int64_t>(operand); }
    template <typename T>
    T* pointerOperand() const noexcept
    {
        return reinterpret_cast<T*>(static_cast<uintptr_t>(operand));
    }

    void setReal(double value) noexcept { operand = std::bit_cast<uint64_t>(value); }
    void setInt(int64_t value) noexcept { operand = static_cast<uint64_t>(value); }
    void setPointer(const void* pointer) noexcept { operand = reinterpret_cast<uintptr_t>(pointer); }
};
static_assert(sizeof(uintptr_t) <= sizeof(uint64_t), "pointer operands are held in 64 bits");

// Final: the builder interface has no virtual destructor.
class MathProgram final : public IMathProgramBuilder {
public:
    struct BuildError {
        uint8_t flags = 0;
        int32_t position = 0;  // UTF-16 code units from the start of the script
        int32_t length = 0;
        zarn::String message;
    };

    // A converted value is value * scale + offset.
    struct UnitConversion {
        double scale = 1.0;
        double offset = 0.0;
    };

    // {first, last} instruction of a re-run range.
    using ArgumentRange = std::pair<const MathInstruction*, const MathInstruction*>;

    // One layer as the maths channel describes it.
    struct LayerInfo {
        LayerInfo() = default;
        // Keeps the source alive as long as the descriptor; takes the
        // source's laps, with no lap distance computed yet.
        template <typename Source>
        explicit LayerInfo(const zarn::RCPtr<Source>& counted) : source(counted.get()), keep_(counted)
        {
            takeLaps();
        }
        // The same for a source known by its layer interface; counted keeps
        // it alive (may be null).
        LayerInfo(MathLayerSource& layerSource, zarn::thread::RCObjectBase* counted)
            : source(&layerSource), keep_(counted)
        {
            takeLaps();
        }

        // The owner's word for the layer; not read here.
        uint64_t id = 0;
        // Start of the layer's region of interest, nanoseconds.
        int64_t startTime = 0;
        // Added to startTime.
        int64_t timeOffset = 0;
        // Metres the layer is shifted by against the others; 0 for none.
        double distanceOffset = 0.0;
        LogDataLapInfo::Ptr laps;
        // Metres at each lap's start and end; -1 until computed.
        std::vector<double> lapStartDistances;
        std::vector<double> lapEndDistances;
        MathLayerSource* source = nullptr;

    private:
        void takeLaps();

        zarn::RCPtr<zarn::thread::RCObjectBase> keep_;
    };

    // A layer inside the program: its descriptor and what binding made of
    // it. The program's layer table holds one per layer.
    struct Layer : LayerInfo {
        // Back to a descriptor's defaults: no cursors, laps, lap distances
        // or distance channel; no alignment.
        void clearBinding();

        // One entry per channel name; the cursors live in the program's list.
        std::vector<ChannelCursor*> cursorsByName;
        // The layer's distance channel, read in metres both ways.
        DistanceMap distance;
        // Metres at the aligned start, distanceOffset included.
        double startDistance = 0.0;
        // alignedStart - startTime.
        int64_t timeShift = 0;
        int64_t alignedStart = 0;
    };
    using LayerBinding = Layer;

    // The evaluation state of one stateful instruction, created on its first
    // run and kept until the program resets its contexts. Each function uses
    // the members named beside them.
    class Context {
    public:
        Context();
        ~Context();
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

        // The argument's value by sample, typed: InstructionState, prev(), declick.
        SampleCache<FlaggedSample> argumentCache{455};
        // Every 128th typed sample.
        SampleCacheView<FlaggedSample> flaggedView{7, 455};
        SampleCache<double> valueCache{512};
        // The integral at every 128th sample ever computed: the integrations.
        SampleCacheView<double> checkpoints{7, 512};
        // The last sample whose input is known, and that input: the
        // integrations; delta, for the sample before the next block.
        int64_t lastInputIndex = -1;
        double lastInputValue = 0.0;
        // One-entry memos: at_sample, at_seconds, at_seconds_lerp (its first
        // pair), prev() (its last sample).
        int32_t memoLayer = -1;
        int64_t memoIndex = -1;
        double memoValue = 0.0;
        int64_t memoTime = -1;
        // The last sample whose integral was produced, and that integral.
        int64_t lastOutputIndex = -1;
        double lastOutputValue = 0.0;
        // at_seconds_lerp's second pair.
        int64_t secondIndex = -1;
        double secondValue = 0.0;
        // declick's windows and the first sample of the previous one.
        std::vector<double> window;
        std::vector<double> previousWindow;
        int64_t windowStart = -1;
        std::vector<double> filterBuffer;
        // A filter's kernel, its tap count and whether it was designed.
        zarn::FirKernel kernel;
        int64_t kernelTaps = -1;
        // A filter's window: windowLength samples from windowStart, held in
        // window from windowOffset on, so that a window slid by one sample
        // moves its start instead of its values; and the kernel's taps in
        // window order.
        size_t windowOffset = 0;
        int64_t windowLength = 0;
        std::vector<double> reversedTaps;
        // The expression's values from aheadStart on, evaluated ahead of the
        // block for the windows to come.
        int64_t aheadStart = -1;
        std::vector<double> ahead;
        // gps_haversine_delta: the last sample computed and its position.
        int64_t haversineIndex = -1;
        double haversineLon = 0.0;
        double haversineLat = 0.0;
        // declick_if's good samples either side of a run: index (-1 for
        // none), time and value; and its sticky never-true flag.
        int64_t goodBeforeIndex = -1;
        int64_t goodAfterIndex = -1;
        int64_t goodBeforeTime = -1;
        int64_t goodAfterTime = -1;
        double goodBeforeValue = 0.0;
        double goodAfterValue = 0.0;
        bool neverTrue = false;
        // The argument cache has been prepared for the time base's samples.
        bool argumentCacheOpen = false;
    };

    explicit MathProgram(MathInfoRef info);
    MathProgram(const MathProgram&) = delete;
    MathProgram& operator=(const MathProgram&) = delete;
    ~MathProgram();

    // --- builder ---
    void setSource(const zarn::String& text) override;
    // The variable and channel-name tables stay: later builds reuse their entries.
    void begin() override;
    void addOperator(MathOp kind) override;
    void addInteger(int64_t value) override;
    void addUnsigned(uint64_t value) override;
    void addReal(double value) override;
    void addChannel(const zarn::String& name, int32_t position, const MathInfoRef& info) override;
    void addUnits(const zarn::String& units, int32_t position, const MathInfoRef& info) override;
    void addVariable(const zarn::String& name, int32_t position, const MathInfoRef& info) override;
    void addFunction(const zarn::String& name, uint32_t argumentCount, int32_t position,
                     const MathInfoRef& info) override;
    void addConstant(const zarn::String& name, int32_t position, const MathInfoRef& info) override;

    // --- preparing ---
    // Binds the channels over the layers, resolves units, folds constants,
    // links every instruction and records the argument ranges. False when an
    // input channel cannot be used; throws MathVMException otherwise.
    bool prepare(LogChannel* owner, const std::vector<LayerInfo>& layers, int32_t mode);
    // The input channel that made prepare fail; null when none did.
    LogChannel* unreadyInput() const noexcept { return unreadyInput_; }
    // Why that input cannot be read, as its status says; empty when none did.
    const zarn::String& unreadyReason() const noexcept { return unreadyReason_; }
    // Names to cursors over the current layers, the time base and the flags.
    bool bindChannels(LogChannel* owner);
    // Stores each instruction's VM handler; throws "Unresolved function call"
    // for a call whose function has none.
    void linkHandlers();
    // Folds constants and fuses constant operands; shortens the list.
    void optimise();
    // A copy for another thread: same instructions, cursors of its own.
    std::unique_ptr<MathProgram> clone() const;
    void sizeCursorArrays();
    void resetContexts();

    // --- layers ---
    Layer& layerAt(int32_t index);
    const Layer& layerAt(int32_t index) const;
    void selectLayer(int32_t index);
    size_t layerCount() const noexcept { return layers_.size(); }
    size_t layerCapacity() const noexcept { return layers_.capacity(); }
    // n layers: below n records of room, n fresh records replace the old
    // ones; otherwise the first n are kept as they are.
    void setLayerCount(size_t n);
    // The cursor serving a channel name on the current layer.
    ChannelCursor& cursorFor(uint64_t nameIndex);
    Layer* currentLayer() const noexcept { return currentLayer_; }
    // On the current layer, in metres: 0 for a lap past the caches; the
    // cached value once computed (the distance at the lap's start or end);
    // without laps the cache's uncomputed -1.
    double lapStartDistance(size_t lap);
    double lapEndDistance(size_t lap);
    // The current layer's distance at a time, metres.
    double distanceAt(int64_t time);
    // The current layer's laps; null without.
    const LogDataLapInfo* currentLaps() const noexcept;
    ChannelCursor* distanceCursor() const noexcept { return distanceCursor_; }
    // The synthetic fixed-rate time base's channel; null when binding made none.
    const LogChannel::Ptr& timeBaseChannel() const noexcept { return timeBaseChannel_; }

    // --- evaluation state ---
    Context& contextFor(const MathInstruction* instruction);
    ChannelCursor* timeBase() const noexcept { return timeBase_; }
    int64_t sampleCount() const;
    bool seekTimeBase(int64_t sample);
    int64_t timeBaseTimeAt(int64_t sample) const;
    int64_t timeBaseIndexAt(int64_t time) const;
    // 64, or 1 where a variable may be read before its assignment in a
    // sample: variables keep their value from one run to the next, so such a
    // read sees the sample before, which only runs of one sample give.
    int64_t preferredBlockLength() const noexcept { return readsEarlierSamples_ ? 1 : 64; }
    // The prepared instructions over plain arrays; null where their kinds
    // are not all known (see MathBlockPlan).
    const MathBlockPlan* blockPlan() const noexcept { return blockPlan_.get(); }

    // --- inputs ---
    void inputChannels(std::vector<LogChannel::Ptr>& out) const;
    bool readsChannel(const LogChannel& channel) const;
    bool inputsUpToDate() const;
    LogChannel* owner() const noexcept { return owner_; }

    // --- compiling ---
    // The unit pass: turns every Units instruction into a resolved conversion.
    // Throws MathVMException; an Error instruction reached throws its build
    // error, with its position and length.
    void compile();
    // The re-run ranges of sequential calls and of the whole program.
    void buildArgumentRanges();
    // Whether every variable read in a run is preceded, in that run, by its
    // assignment, so that each element of a block sees its own sample's
    // values only. False where that cannot be shown: a read that may come
    // first, a compound assignment of an unassigned variable, a sequential
    // call or a layer expression (both evaluate at other samples).
    bool assignsVariablesBeforeReading() const;

    // --- queries ---
    // Operand count of a kind; a call's count is its own extra (0 here). Throws
    // MathVMException for None, Error, Stop, End and unknown kinds.
    static int getArity(MathOp kind);
    // The first instruction of the operand subtree that ends at index (an
    // index of the list); 0 when the walk reaches the start.
    size_t operandStart(size_t index) const;
    // An absent key gets {null, null}.
    ArgumentRange& argumentRange(const MathInstruction* instruction);
    bool usesFunction(const zarn::String& name) const;
    void copyReferencedChannels(std::set<zarn::String>& out) const;
    // The units table of the symbol table; null when it has none.
    std::shared_ptr<const zarn::units::UnitsModel> unitsModel() const;

    const std::vector<MathInstruction>& instructions() const noexcept { return instructions_; }
    const std::vector<zarn::String>& unitTexts() const noexcept { return unitTexts_; }
    const std::vector<zarn::String>& variables() const noexcept { return variables_; }
    const std::vector<zarn::String>& channelNames() const noexcept { return channelNames_; }
    const std::vector<BuildError>& errors() const noexcept { return errors_; }
    const std::deque<UnitConversion>& conversions() const noexcept { return conversions_; }
    const std::set<zarn::String>& usedFunctions() const noexcept { return usedFunctions_; }
    const zarn::String& source() const noexcept { return source_; }
    // The name of a variable, by its number; the error record of an Error
    // instruction's operand.
    const zarn::String& textAt(size_t index) const { return variables_.at(index); }
    const BuildError& errorAt(size_t index) const { return errors_.at(index); }
    const MathInfoRef& info() const noexcept { return info_; }
    int32_t currentLayerIndex() const noexcept { return currentLayerIndex_; }
    double timeBaseRateHz() const noexcept { return timeBaseRateHz_; }
    bool usesLaps() const noexcept { return usesLaps_; }
    bool usesDistance() const noexcept { return usesDistance_; }
    bool layerMode() const noexcept { return layerMode_; }
    bool usesFilters() const noexcept { return usesFilters_; }
    bool sequential() const noexcept { return sequential_; }
    bool alignByDistance() const noexcept { return alignByDistance_; }

private:
    void append(MathOp kind, uint64_t operand = 0, uint64_t extra = 0);
    // Records the error and leaves an Error instruction in its place.
    void addError(zarn::String message, int32_t position, int32_t length);
    // The unit that an instruction's unit text names, or null.
    const zarn::units::Unit* findUnit(const zarn::String& text) const;
    const zarn::units::Unit* targetUnit(const MathInstruction& instruction) const;
    UnitConversion unitConversion(const MathInstruction& instruction, const zarn::units::Unit& source) const;
    // The unit of the cursor's channel in the units model, or null.
    const zarn::units::Unit* channelUnit(const ChannelCursor& cursor) const;
    // The unit of a channel name on every layer, each layer's cursor made on the way.
    std::vector<const zarn::units::Unit*> channelUnitsPerLayer(uint64_t nameIndex);
    // A cursor of the current layer over a channel of that name, ignoring case.
    ChannelCursor* boundCursorNamed(const zarn::String& name) const;
    void offerTimeBase(ChannelCursor& cursor);
    // The binding steps after the instruction walk.
    void alignLayersByDistance();
    void makeSyntheticTimeBase(LogChannel& owner);
    void chooseFallbackTimeBase();
    double lapDistance(size_t lap, bool end);

    Layer* currentLayer_ = nullptr;
    int32_t currentLayerIndex_ = -1;
    std::vector<MathInstruction> instructions_;
    std::vector<zarn::String> unitTexts_;
    std::vector<zarn::String> variables_;
    std::vector<zarn::String> channelNames_;
    std::vector<BuildError> errors_;
    // Instructions point at the elements: a deque never moves them.
    std::deque<UnitConversion> conversions_;
    std::deque<std::vector<UnitConversion>> layerConversions_;
    // Cursors are pointed at by instructions and layers: a deque never moves them.
    std::deque<ChannelCursor> cursors_;
    LogChannel::Ptr timeBaseChannel_;
    ChannelCursor* timeBase_ = nullptr;
    ChannelCursor* distanceCursor_ = nullptr;
    double timeBaseRateHz_ = -1.0;
    std::map<const MathInstruction*, std::unique_ptr<Context>> contexts_;
    std::map<const MathInstruction*, ArgumentRange> argumentRanges_;
    std::vector<Layer> layers_;
    std::set<zarn::String> referencedChannels_;
    LogChannel* unreadyInput_ = nullptr;
    zarn::String unreadyReason_;
    std::set<zarn::String> usedFunctions_;
    // Calls point at these records; held so they outlive the symbol table.
    std::vector<zarn::RCPtrConst<MathFunction>> calledFunctions_;
    bool usesLaps_ = false;
    bool usesDistance_ = false;
    bool layerMode_ = false;
    bool usesFilters_ = false;
    bool sequential_ = false;
    bool alignByDistance_ = false;
    bool prepared_ = false;
    // Runs of one sample each: see preferredBlockLength.
    bool readsEarlierSamples_ = false;
    LogChannel* owner_ = nullptr;
    // Refers to instructions by index: a clone shares it.
    std::shared_ptr<const MathBlockPlan> blockPlan_;
    // Script spans of calls, by instruction index, for link errors; optimise
    // moves them with the calls it keeps.
    std::map<size_t, std::pair<int32_t, int32_t>> callSpans_;
    MathInfoRef info_;
    zarn::String source_;
};

} // namespace qmr
