#pragma once
// qmr::MathOptimizer: folds the constant subexpressions of a prepared
// program and fuses a constant operand of + - * / into the instruction. The
// folds run the VM's own handlers on constant blocks, so a folded program
// computes exactly what the unfolded one does.

#include <cstddef>

#include "qmr/program/MathProgram.h"

namespace qmr {

class MathOptimizer {
public:
    // Rewrites instructions[0..count) in place up to and including End and
    // gives the number of instructions kept.
    static size_t run(MathInstruction* instructions, size_t count);
};

} // namespace qmr
