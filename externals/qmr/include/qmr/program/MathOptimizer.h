#pragma once
// qmr::MathOptimizer: folds the constant subexpressions of a prepared
// program and fuses a constant operand of + - * / into the instruction. The
// folds run the VM's own handlers on constant blocks, so a folded program
// computes exactly what the unfolded one does.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qmr/program/MathProgram.h"
#include "qmr/program/MathVM.h"

namespace qmr {

class MathOptimizer {
public:
    // Rewrites instructions[0..count) in place up to and including End and
    // gives the number of instructions kept.
    static size_t run(MathInstruction* instructions, size_t count);

private:
    MathOptimizer(MathInstruction* instructions, size_t count);

    size_t walk();

    // --- constant entries ---
    static bool isConstant(const MathValue& entry);
    // Integer and Unsigned become Real; the value as a double.
    static double constantAsReal(MathValue& entry);
    // A constant channel's value at sample 0 as a real.
    static MathValue readConstantChannel(const MathValue& entry);

    // --- the constant stack ---
    void push(const MathValue& entry) { stack_.push_back(entry); }
    void pop(size_t n = 1);
    MathValue& fromTop(size_t n);
    void requireDepth(size_t n) const;

    // --- the list ---
    // The position just before the operand whose last instruction is at
    // position.
    ptrdiff_t skipOperand(ptrdiff_t position) const;
    // Closes up n kept instructions from position; the current one moves back.
    void remove(ptrdiff_t position, ptrdiff_t n);
    // Replaces the current instruction and the count constant instructions
    // before it with the top entry.
    void foldTop(size_t count);

    // --- steps ---
    // Runs the VM's handler for the current instruction on the top count
    // entries (popped) and pushes what it leaves.
    MathValue evaluate(MathVM::Handler handler, const MathInstruction& instruction, size_t count);
    void foldUnaryOp();
    void foldBinaryOp(bool fuse);
    bool fuseRight(MathOp kind, MathValue& right);
    bool fuseLeft(MathOp kind, MathValue& left);
    void foldKeepFirstOp();
    void foldCall();
    void foldConvertUnits();
    void endLayer();

    MathInstruction* list_;
    // The last kept instruction, the one being examined.
    ptrdiff_t current_ = -1;
    ptrdiff_t end_;
    std::vector<MathValue> stack_;
};

} // namespace qmr
