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
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitsModel.h"

namespace qmr {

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

    // --- compiling ---
    // The unit pass: turns every Units instruction into a resolved conversion.
    // Throws MathVMException; an Error instruction reached throws its build
    // error, with its position and length.
    void compile();
    // The re-run ranges of sequential calls and of the whole program.
    void buildArgumentRanges();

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

    int32_t currentLayerIndex_ = -1;
    std::vector<MathInstruction> instructions_;
    std::vector<zarn::String> unitTexts_;
    std::vector<zarn::String> variables_;
    std::vector<zarn::String> channelNames_;
    std::vector<BuildError> errors_;
    // Instructions point at the elements: a deque never moves them.
    std::deque<UnitConversion> conversions_;
    std::deque<std::vector<UnitConversion>> layerConversions_;
    double timeBaseRateHz_ = -1.0;
    std::map<const MathInstruction*, ArgumentRange> argumentRanges_;
    std::set<zarn::String> referencedChannels_;
    std::set<zarn::String> usedFunctions_;
    // Calls point at these records; held so they outlive the symbol table.
    std::vector<zarn::RCPtrConst<MathFunction>> calledFunctions_;
    bool usesLaps_ = false;
    bool usesDistance_ = false;
    bool layerMode_ = false;
    bool usesFilters_ = false;
    bool sequential_ = false;
    bool alignByDistance_ = false;
    MathInfoRef info_;
    zarn::String source_;
};

} // namespace qmr
