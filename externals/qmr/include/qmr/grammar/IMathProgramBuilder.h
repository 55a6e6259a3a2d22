#pragma once
// qmr::IMathProgramBuilder: what the grammar drives while it reads a script.
// Calls come in postfix order, operands first, and end with End after a
// successful parse. Builders record the errors they find themselves.

#include <cstdint>

#include "qmr/grammar/MathInfo.h"
#include "qmr/grammar/MathOp.h"
#include "zarn/base/String.h"

namespace qmr {

class IMathProgramBuilder {
public:
    virtual void setSource(const zarn::String& text) = 0;
    // A new build: drop what an earlier one left.
    virtual void begin() = 0;
    virtual void addOperator(MathOp kind) = 0;
    virtual void addInteger(int64_t value) = 0;
    virtual void addUnsigned(uint64_t value) = 0;
    virtual void addReal(double value) = 0;
    // Positions are offsets in UTF-16 code units of the name's first code
    // unit (inside quotes or brackets, at "$" for "$" variables).
    virtual void addChannel(const zarn::String& name, int32_t position, const MathInfoRef& info) = 0;
    virtual void addUnits(const zarn::String& units, int32_t position, const MathInfoRef& info) = 0;
    virtual void addVariable(const zarn::String& name, int32_t position, const MathInfoRef& info) = 0;
    virtual void addFunction(const zarn::String& name, uint32_t argumentCount, int32_t position,
                             const MathInfoRef& info) = 0;
    virtual void addConstant(const zarn::String& name, int32_t position, const MathInfoRef& info) = 0;

protected:
    // A builder is destroyed through its own type.
    ~IMathProgramBuilder() = default;
};

} // namespace qmr
