#pragma once
// qmr::MathOp: the kinds of operators, operands and instructions that the
// grammar, both builders, the compiled program and the virtual machine share.
// The numbers are stored and compared, so they never change.

#include <cstdint>

namespace qmr {

enum class MathOp : int32_t {
    None = 0,
    Error = 1,
    Stop = 2,
    Negate = 3,
    LogicalNot = 4,
    BitNot = 5,
    Add = 6,
    Subtract = 7,
    Multiply = 8,
    Divide = 9,
    ShiftLeft = 10,
    ShiftRight = 11,
    Modulo = 12,
    Power = 13,
    BitAnd = 14,
    BitOr = 15,
    BitXor = 16,
    LogicalAnd = 17,
    LogicalOr = 18,
    Equal = 19,
    NotEqual = 20,
    Greater = 21,
    Less = 22,
    GreaterEqual = 23,
    LessEqual = 24,
    Integer = 25,
    Unsigned = 26,
    Real = 27,
    ChannelByName = 28,
    Channel = 29,
    Units = 30,
    Variable = 31,
    FunctionCall = 32,
    MultiplyConstant = 33,
    AddConstant = 34,
    SubtractFromConstant = 35,
    DivideConstant = 36,
    Assign = 37,
    AddAssign = 38,
    SubtractAssign = 39,
    MultiplyAssign = 40,
    DivideAssign = 41,
    ShiftLeftAssign = 42,
    ShiftRightAssign = 43,
    ModuloAssign = 44,
    BitAndAssign = 45,
    BitOrAssign = 46,
    BitXorAssign = 47,
    ConvertUnits = 48,
    ConvertUnitsPerLayer = 49,
    LayerBegin = 50,
    LayerEnd = 51,
    End = 52,
};

constexpr int32_t toInt(MathOp op) noexcept { return static_cast<int32_t>(op); }

// Printing precedence, lower binds tighter, 0 for atoms. Throws
// MathVMException "GetPrecedenceOf: operator not handled" for Error, Stop, End
// and anything outside 0 to 51.
uint8_t GetPrecedenceOf(MathOp op);

// Operand count, or -1 for None, Error, Stop, FunctionCall (its own count
// decides), End and anything unknown.
int arityOf(MathOp op) noexcept;

} // namespace qmr
