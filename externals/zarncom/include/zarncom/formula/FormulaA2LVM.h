#pragma once
// zarncom::FormulaA2LVM: the formulas of ECU definition extensions (enable
// conditions, pin conditions, pull-up values) compiled into a linear postfix
// program and run on a stack against the current values of a calibration.
// Compile errors go to a reporter and leave no program; run errors throw
// FormulaA2LVMException.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/markup/parsers/Reporter.h"
#include "zarncom/formula/FormulaA2L.h"

namespace zarncom {

class ICalibration;
class MetaObject;

class FormulaA2LVMException : public zarn::Exception {
public:
    using zarn::Exception::Exception;
};

class FormulaA2LVM {
public:
    // One instruction of a program, and one value of the stack (16 bytes).
    struct Instruction {
        int32_t symbol = zarn::parsers::lang_formula_a2l::Undefined;
        union Operand {
            double number;
            MetaObject* object;
            uint32_t index;
            struct {
                uint32_t function;
                uint32_t argumentCount;
            } call;
            uint64_t target;
        } operand{.target = 0};
    };
    using Value = Instruction;

    // Nested system constants a formula may open at once.
    static constexpr uint32_t kMaxConstantDepth = 4096;

    // The machine behind the pointer, made empty when there is none.
    static FormulaA2LVM& instanceFor(std::unique_ptr<FormulaA2LVM>& owner);

    // True when the text compiled without a message; otherwise the program
    // is empty. The calibration is the context of object references and
    // system constants (none: no references resolve).
    bool compile(ICalibration* calibration, std::string_view text, zarn::parsers::Reporter& reporter);
    // NaN for an empty program or an empty stack at the end.
    double run();

    ICalibration* context() const noexcept { return context_; }
    const std::vector<Instruction>& program() const noexcept { return program_; }
    const std::vector<Value>& stack() const noexcept { return stack_; }
    // What X1, X2, ... name; inputs may name further inputs.
    std::vector<Value>& inputs() noexcept { return inputs_; }
    const std::vector<MetaObject*>& objects() const noexcept { return objects_; }
    size_t pc() const noexcept { return pc_; }
    const std::string& source() const noexcept { return source_; }

    // The function table: number of a name, or -1.
    static int32_t functionNumber(std::string_view name);

private:
    friend class FormulaA2LCompiler;
    friend class FormulaA2LRunner;
    void addObject(MetaObject* object);

    // The values of objects read since the calibration or its user scalars
    // last changed: reading an object through the definition costs far more
    // than running the formula.
    struct CachedValue {
        MetaObject* object;
        bool raw;
        double value;
    };
    std::vector<CachedValue> cache_;
    uint64_t cacheKey_ = 0;

    ICalibration* context_ = nullptr;
    std::vector<Instruction> program_;
    std::vector<Value> stack_;
    std::vector<Value> inputs_;
    std::vector<MetaObject*> objects_;
    size_t pc_ = 0;
    std::string source_;
};

bool compileFormula(std::unique_ptr<FormulaA2LVM>& owner, std::string_view text, ICalibration* calibration,
                    zarn::parsers::Reporter& reporter);
// NaN without a machine.
double runFormula(const std::unique_ptr<FormulaA2LVM>& owner);
size_t objectCount(const std::unique_ptr<FormulaA2LVM>& owner);
// None out of range or without a machine.
MetaObject* object(const std::unique_ptr<FormulaA2LVM>& owner, size_t i);
bool hasProgram(const std::unique_ptr<FormulaA2LVM>& owner);

} // namespace zarncom
