/*
 * Checks two lookups on MathOp: the precedence level of an operator and the number of operands it
 * takes. The precedence lookup throws for a kind that has no level, while the arity lookup answers
 * -1, so the two are probed in different ways. Raw integers are cast to the enum to reach values
 * that have no place in either table.
 */
#include "qmr/grammar/MathOp.h"
#include "qmr/grammar/MathVMException.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

TEST(MathOpTest, PrecedenceOfEachLevel)
{
    struct Case {
        MathOp op;
        int precedence;
    };
    const Case cases[] = {
        {MathOp::None, 0},          {MathOp::Real, 0},          {MathOp::Variable, 0},
        {MathOp::Units, 1},         {MathOp::FunctionCall, 1},  {MathOp::LayerEnd, 1},
        {MathOp::Negate, 2},        {MathOp::BitNot, 2},        {MathOp::Multiply, 3},
        {MathOp::Power, 3},         {MathOp::DivideConstant, 3}, {MathOp::Add, 4},
        {MathOp::SubtractFromConstant, 4}, {MathOp::ShiftRight, 5}, {MathOp::LessEqual, 6},
        {MathOp::NotEqual, 7},      {MathOp::BitAnd, 8},        {MathOp::BitXor, 9},
        {MathOp::BitOr, 10},        {MathOp::LogicalAnd, 11},   {MathOp::LogicalOr, 12},
        {MathOp::Assign, 14},       {MathOp::BitXorAssign, 14},
    };
    // A lower number binds tighter: Multiply at 3 comes before Add at 4, and the assignments at 14
    // come last. Power shares level 3 with Multiply.
    for (const Case& c : cases)
        EXPECT_EQ(GetPrecedenceOf(c.op), c.precedence) << toInt(c.op);
}

TEST(MathOpTest, PrecedenceRefusesKindsWithoutOne)
{
    for (int32_t kind : {1, 2, 52, 53, -1, 1000}) {
        try {
            GetPrecedenceOf(static_cast<MathOp>(kind));
            // Reached only when nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining kinds are still tried.
            ADD_FAILURE() << kind;
        } catch (const MathVMException& e) {
            EXPECT_EQ(e.message(), zarn::String("GetPrecedenceOf: operator not handled"));
            EXPECT_FALSE(e.position().has_value());
        }
    }
}

TEST(MathOpTest, ArityOfEachKind)
{
    // The loop runs past both ends of the known kinds, and whatever matches no branch keeps -1.
    // Kind 31 expects 0 operands, for instance, but its neighbour 32 expects -1.
    for (int32_t kind = -2; kind <= 60; ++kind) {
        const auto op = static_cast<MathOp>(kind);
        int expected = -1;
        if ((kind >= 25 && kind <= 29) || kind == 31 || kind == 51)
            expected = 0;
        else if ((kind >= 3 && kind <= 5) || kind == 30 || (kind >= 33 && kind <= 36) || kind == 48 ||
                 kind == 49 || kind == 50)
            expected = 1;
        else if ((kind >= 6 && kind <= 24) || (kind >= 37 && kind <= 47))
            expected = 2;
        EXPECT_EQ(arityOf(op), expected) << kind;
    }
}

} // namespace
} // namespace qmr
