#pragma once
// qmr::MathBlockPlan: a program whose every operand has a kind known before
// it runs (channel reads, numeric constants, arithmetic, comparisons, logic
// and the element-wise real functions), compiled to steps over plain arrays
// of doubles and integers. The VM runs it in place of the instruction list
// and gives the same kinds and payloads.

#include <cstdint>
#include <memory>
#include <vector>

#include "qmr/grammar/MathOp.h"

namespace qmr {

struct MathInstruction;

struct MathBlockPlan {
    // An element-wise real function over count elements; out may be x.
    using RealFunction = void (*)(const double* x, double* out, int64_t count);
    using RealFunction2 = void (*)(const double* x, const double* y, double* out, int64_t count);

    enum class Op : uint8_t {
        FillReal,       // reals[target] = constant
        FillInteger,    // integers[target] = bits
        Load,           // reals[target] = the channel of instruction
        IntegerToReal,  // reals[target] = double(integers[first])
        UnsignedToReal, // reals[target] = double(uint64(integers[first]))
        RealTruth,      // integers[target] = first is true
        IntegerTruth,   // integers[target] = first != 0
        Add,
        Subtract,
        Multiply,
        Divide,
        Power,
        Equal,
        NotEqual,
        Greater,
        Less,
        GreaterEqual,
        LessEqual,
        And,            // integers, each 0 or 1
        Or,
        Not,
        NegateReal,
        NegateInteger,
        MultiplyConstant,
        AddConstant,
        SubtractFromConstant,
        DivideConstant,
        ConvertUnits,   // the conversion of instruction
        Function,       // reals[target] = function(reals[first])
        Function2,      // reals[target] = function2(reals[first], reals[second])
    };

    struct Step {
        Op op = Op::FillReal;
        int32_t target = 0;
        int32_t first = 0;
        int32_t second = 0;
        // Load: the first load of its cursor in a run.
        bool firstLoad = true;
        uint32_t instruction = 0;
        double constant = 0.0;
        uint64_t bits = 0;
        RealFunction function = nullptr;
        RealFunction2 function2 = nullptr;
    };

    std::vector<Step> steps;
    int32_t realArrays = 0;
    int32_t integerArrays = 0;
    // The top operand when the program ends, and the stack depth then.
    MathOp resultKind = MathOp::Real;
    bool resultIsReal = true;
    int32_t result = 0;
    uint64_t resultExtra = 0;
    int64_t depth = 0;

    // Null where an instruction's kind cannot be known, the program reads
    // layers, or it leaves nothing on the stack.
    static std::shared_ptr<const MathBlockPlan> compile(const std::vector<MathInstruction>& instructions,
                                                        bool layerMode);
};

} // namespace qmr
