#pragma once
// Scripts parsed and compiled into programs whose instructions are linked to
// the VM's handlers, for tests that run them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathProgram.h"
#include "qmr/program/MathVM.h"

namespace qmr::vm_scripts {

// The program owns its instructions; tests that stand in for linking reach
// the list through the read-only accessor.
inline std::vector<MathInstruction>& mutableInstructions(MathProgram& program)
{
    return const_cast<std::vector<MathInstruction>&>(program.instructions());
}

inline void linkForTest(MathProgram& program)
{
    for (MathInstruction& instruction : mutableInstructions(program)) {
        if (instruction.kind == MathOp::FunctionCall)
            instruction.handler = MathVM::handlerForCall(*instruction.pointerOperand<const MathFunction>());
        else
            instruction.handler = MathVM::handlerFor(instruction.kind);
    }
}

inline MathInfoRef scriptInfo()
{
    zarn::RCPtr<MathInfo> info(new MathInfo);
    info->functions = allMathFunctionsModel();
    return MathInfoRef(info);
}

// Parsed only; fails the test when the script does not parse.
inline std::unique_ptr<MathProgram> parseScript(const zarn::String& text)
{
    const MathInfoRef info = scriptInfo();
    auto program = std::make_unique<MathProgram>(info);
    const MathParseResult parsed = parseMathScriptString(text, *program, nullptr, info);
    EXPECT_TRUE(parsed.ok) << zarn::toUtf8(text) << ": " << zarn::toUtf8(parsed.message);
    return program;
}

// Parsed, compiled and linked.
inline std::unique_ptr<MathProgram> compileScript(const zarn::String& text)
{
    auto program = parseScript(text);
    program->compile();
    linkForTest(*program);
    return program;
}

// The message bind throws, if any (UTF-8, so that failures read).
inline std::optional<std::string> bindError(MathVM& vm, MathProgram& program, int64_t blockLength)
{
    try {
        vm.bind(program, blockLength);
    } catch (const MathVMException& e) {
        return zarn::toUtf8(e.message());
    }
    return std::nullopt;
}

} // namespace qmr::vm_scripts
