#include "qmr/grammar/MathOp.h"

#include "qmr/grammar/MathVMException.h"

namespace qmr {

uint8_t GetPrecedenceOf(MathOp op)
{
    switch (op) {
    case MathOp::None:
    case MathOp::Integer:
    case MathOp::Unsigned:
    case MathOp::Real:
    case MathOp::ChannelByName:
    case MathOp::Channel:
    case MathOp::Variable:
        return 0;
    case MathOp::Units:
    case MathOp::FunctionCall:
    case MathOp::ConvertUnits:
    case MathOp::ConvertUnitsPerLayer:
    case MathOp::LayerBegin:
    case MathOp::LayerEnd:
        return 1;
    case MathOp::Negate:
    case MathOp::LogicalNot:
    case MathOp::BitNot:
        return 2;
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Modulo:
    case MathOp::Power:
    case MathOp::MultiplyConstant:
    case MathOp::DivideConstant:
        return 3;
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::AddConstant:
    case MathOp::SubtractFromConstant:
        return 4;
    case MathOp::ShiftLeft:
    case MathOp::ShiftRight:
        return 5;
    case MathOp::Greater:
    case MathOp::Less:
    case MathOp::GreaterEqual:
    case MathOp::LessEqual:
        return 6;
    case MathOp::Equal:
    case MathOp::NotEqual:
        return 7;
    case MathOp::BitAnd:
        return 8;
    case MathOp::BitXor:
        return 9;
    case MathOp::BitOr:
        return 10;
    case MathOp::LogicalAnd:
        return 11;
    case MathOp::LogicalOr:
        return 12;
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
        return 14;
    case MathOp::Error:
    case MathOp::Stop:
    case MathOp::End:
        break;
    }
    throw MathVMException(zarn::String("GetPrecedenceOf: operator not handled"));
}

int arityOf(MathOp op) noexcept
{
    const int32_t kind = toInt(op);
    switch (op) {
    case MathOp::Integer:
    case MathOp::Unsigned:
    case MathOp::Real:
    case MathOp::ChannelByName:
    case MathOp::Channel:
    case MathOp::Variable:
    case MathOp::LayerEnd:
        return 0;
    case MathOp::Negate:
    case MathOp::LogicalNot:
    case MathOp::BitNot:
    case MathOp::Units:
    case MathOp::MultiplyConstant:
    case MathOp::AddConstant:
    case MathOp::SubtractFromConstant:
    case MathOp::DivideConstant:
    case MathOp::ConvertUnits:
    case MathOp::ConvertUnitsPerLayer:
    case MathOp::LayerBegin:
        return 1;
    default:
        break;
    }
    const bool binaryOperator = kind >= toInt(MathOp::Add) && kind <= toInt(MathOp::LessEqual);
    const bool assignment = kind >= toInt(MathOp::Assign) && kind <= toInt(MathOp::BitXorAssign);
    return binaryOperator || assignment ? 2 : -1;
}

} // namespace qmr
