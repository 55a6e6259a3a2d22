/*
 * Runs a parsed program as postfix code: operands are pushed, and each operator pops its own and
 * pushes its result, so the order of the list alone fixes the grouping. Values of variables and
 * channels come from the caller's leaf, which gets the whole instruction; everything else is
 * computed here in doubles. The walk ends at End with the one value left, and a list that breaks
 * the stack discipline or holds an unknown kind or function raises an error instead of giving a
 * number.
 */
#pragma once
// The reference the maths benches check the program against: its parsed
// instruction list computed by a plain double stack.

#include "BenchSupport.h"

#include <qmr/grammar/MathFunction.h>
#include <qmr/program/MathProgram.h>

#include <cmath>
#include <string>
#include <vector>

namespace vantic::bench {

// leaf gives the value of a variable or channel instruction.
template <typename Leaf>
double walkMathProgram(const qmr::MathProgram& program, Leaf&& leaf)
{
    using qmr::MathOp;
    std::vector<double> stack;
    auto pop = [&stack] {
        require(!stack.empty(), "instruction list takes more operands than it pushes");
        const double v = stack.back();
        stack.pop_back();
        return v;
    };
    for (const qmr::MathInstruction& i : program.instructions()) {
        switch (i.kind) {
        case MathOp::End:
            // Exactly one value may remain: more would mean an operand no operator took.
            // Instructions after End are not looked at.
            require(stack.size() == 1, "instruction list leaves other than one value");
            return stack.back();
        case MathOp::Real: stack.push_back(i.realOperand()); continue;
        case MathOp::Integer: stack.push_back(double(i.intOperand())); continue;
        case MathOp::Variable:
        case MathOp::ChannelByName: stack.push_back(leaf(i)); continue;
        case MathOp::FunctionCall: {
            const zarn::String& name = i.pointerOperand<const qmr::MathFunction>()->name;
            // Each function known here takes one argument, so a single pop is enough.
            const double a = pop();
            if (name == u"sin")
                stack.push_back(std::sin(a));
            else if (name == u"cos")
                stack.push_back(std::cos(a));
            else if (name == u"sqrt")
                stack.push_back(std::sqrt(a));
            else if (name == u"exp")
                stack.push_back(std::exp(a));
            else if (name == u"abs")
                stack.push_back(std::fabs(a));
            else
                throw Mismatch("unexpected function " + zarn::toUtf8(name));
            // This continues the for loop, as the other finished cases do; a break would fall into
            // the two-operand code below and pop twice more.
            continue;
        }
        case MathOp::Negate: stack.push_back(-pop()); continue;
        case MathOp::LogicalNot: stack.push_back(double(pop() == 0)); continue;
        default: break;
        }
        // The right operand was pushed last and comes off first: 5, 3, Subtract gives b = 3, a = 5
        // and r = 2.
        const double b = pop();
        const double a = pop();
        double r = 0;
        switch (i.kind) {
        case MathOp::Add: r = a + b; break;
        case MathOp::Subtract: r = a - b; break;
        case MathOp::Multiply: r = a * b; break;
        case MathOp::Divide: r = a / b; break;
        case MathOp::Power: r = std::pow(a, b); break;
        case MathOp::Greater: r = a > b; break;
        case MathOp::Less: r = a < b; break;
        case MathOp::GreaterEqual: r = a >= b; break;
        case MathOp::LessEqual: r = a <= b; break;
        case MathOp::Equal: r = a == b; break;
        case MathOp::NotEqual: r = a != b; break;
        // Both sides are already computed and popped, so nothing is short-circuited; comparisons
        // and logic push 1 or 0.
        case MathOp::LogicalAnd: r = a != 0 && b != 0; break;
        case MathOp::LogicalOr: r = a != 0 || b != 0; break;
        default: throw Mismatch("unexpected instruction kind " + std::to_string(qmr::toInt(i.kind)));
        }
        stack.push_back(r);
    }
    throw Mismatch("instruction list without End");
}

} // namespace vantic::bench
