#pragma once
// The builder calls the grammar sends for a script, replayed onto a program,
// so that program tests do not depend on the parser.

#include <functional>
#include <initializer_list>
#include <vector>

#include "qmr/grammar/MathInfo.h"
#include "qmr/program/MathProgram.h"
#include "zarn/base/RCPtr.h"

namespace qmr::program_calls {

using BuilderCall = std::function<void(IMathProgramBuilder&, const MathInfoRef&)>;
using BuilderCalls = std::vector<BuilderCall>;

inline BuilderCall op(MathOp kind)
{
    return [kind](IMathProgramBuilder& b, const MathInfoRef&) { b.addOperator(kind); };
}
inline BuilderCall integer(int64_t value)
{
    return [value](IMathProgramBuilder& b, const MathInfoRef&) { b.addInteger(value); };
}
inline BuilderCall unsignedInteger(uint64_t value)
{
    return [value](IMathProgramBuilder& b, const MathInfoRef&) { b.addUnsigned(value); };
}
inline BuilderCall real(double value)
{
    return [value](IMathProgramBuilder& b, const MathInfoRef&) { b.addReal(value); };
}
inline BuilderCall channel(const char16_t* name, int32_t position = 0)
{
    return [name, position](IMathProgramBuilder& b, const MathInfoRef& info) { b.addChannel(name, position, info); };
}
inline BuilderCall units(const char16_t* text, int32_t position = 0)
{
    return [text, position](IMathProgramBuilder& b, const MathInfoRef& info) { b.addUnits(text, position, info); };
}
inline BuilderCall variable(const char16_t* name, int32_t position = 0)
{
    return [name, position](IMathProgramBuilder& b, const MathInfoRef& info) { b.addVariable(name, position, info); };
}
inline BuilderCall call(const char16_t* name, uint32_t count, int32_t position = 0)
{
    return [name, count, position](IMathProgramBuilder& b, const MathInfoRef& info) {
        b.addFunction(name, count, position, info);
    };
}
inline BuilderCall constant(const char16_t* name, int32_t position = 0)
{
    return [name, position](IMathProgramBuilder& b, const MathInfoRef& info) { b.addConstant(name, position, info); };
}

// begin, then the calls, each handed the given symbol table.
inline void replay(MathProgram& program, const MathInfoRef& info, const BuilderCalls& calls)
{
    program.begin();
    for (const BuilderCall& c : calls)
        c(program, info);
}

inline zarn::RCPtrConst<MathFunction> makeFunction(const char16_t* name, int32_t count, uint32_t flags = 0)
{
    return zarn::RCPtrConst<MathFunction>(new MathFunction(name, count, zarn::String(name) + u"(...)", {}, flags));
}

// A symbol table with a few functions (sin, atan2, integrate with one or two
// arguments, a sequential s of two, a variadic max, now without arguments)
// and one constant K = 7 carrying extra 9, plus a PI of its own.
inline MathInfoRef makeTestInfo(bool withFunctions = true)
{
    zarn::RCPtr<MathInfo> info(new MathInfo());
    if (withFunctions) {
        zarn::RCPtr<ConstMathFunctionModel> model(new ConstMathFunctionModel());
        model->append(makeFunction(u"sin", 1));
        model->append(makeFunction(u"atan2", 2));
        model->append(makeFunction(u"integrate", 1, MathFunction::Sequential));
        model->append(makeFunction(u"integrate", 2, MathFunction::Sequential));
        model->append(makeFunction(u"s", 2, MathFunction::Sequential));
        model->append(makeFunction(u"max", -1, MathFunction::Sequential));
        model->append(makeFunction(u"now", 0, MathFunction::TimeBase | MathFunction::Sequential));
        info->functions = model;
    }
    MathConstant k = MathConstant::integer(u"K", 7);
    k.extra = 9;
    info->constants.push_back(k);
    info->constants.push_back(MathConstant::real(u"PI", 3.0));
    return info;
}

} // namespace qmr::program_calls
