#pragma once
// qmr::testing::RecordingBuilder: a program builder that keeps every call it
// receives as a comparable record, so tests can state the expected stream.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "qmr/grammar/IMathProgramBuilder.h"

namespace qmr::testing {

struct BuilderCall {
    enum class Kind {
        SetSource,
        Begin,
        Operator,
        Integer,
        Unsigned,
        Real,
        Channel,
        Units,
        Variable,
        Function,
        Constant,
    };

    Kind kind = Kind::Begin;
    MathOp op = MathOp::None;
    int64_t integer = 0;
    uint64_t unsignedValue = 0;
    double real = 0.0;
    zarn::String text;
    uint32_t argumentCount = 0;
    int32_t position = 0;

    // Reals compare by value, and any NaN equals any NaN.
    bool operator==(const BuilderCall& other) const;
    bool operator!=(const BuilderCall& other) const { return !(*this == other); }
};

// "addReal(1)", "addFunction(\"sin\", 1, @5)": the call as a reader would write it.
std::string toString(const BuilderCall& call);
std::string toString(const std::vector<BuilderCall>& calls);
std::ostream& operator<<(std::ostream& out, const BuilderCall& call);

// The expected records, written as the calls they stand for.
namespace calls {
BuilderCall setSource(const zarn::String& text);
BuilderCall begin();
BuilderCall op(MathOp kind);
BuilderCall end();
BuilderCall integer(int64_t value);
BuilderCall unsignedValue(uint64_t value);
BuilderCall real(double value);
BuilderCall channel(const zarn::String& name, int32_t position);
BuilderCall units(const zarn::String& units, int32_t position);
BuilderCall variable(const zarn::String& name, int32_t position);
BuilderCall function(const zarn::String& name, uint32_t argumentCount, int32_t position);
BuilderCall constant(const zarn::String& name, int32_t position);
} // namespace calls

class RecordingBuilder : public IMathProgramBuilder {
public:
    void setSource(const zarn::String& text) override;
    void begin() override;
    void addOperator(MathOp kind) override;
    void addInteger(int64_t value) override;
    void addUnsigned(uint64_t value) override;
    void addReal(double value) override;
    void addChannel(const zarn::String& name, int32_t position, const MathInfoRef& info) override;
    void addUnits(const zarn::String& units, int32_t position, const MathInfoRef& info) override;
    void addVariable(const zarn::String& name, int32_t position, const MathInfoRef& info) override;
    void addFunction(const zarn::String& name, uint32_t argumentCount, int32_t position,
                     const MathInfoRef& info) override;
    void addConstant(const zarn::String& name, int32_t position, const MathInfoRef& info) override;

    // Every call in order, setSource and begin included.
    std::vector<BuilderCall> calls;
    // The symbol tables handed to the calls that take one, in order.
    std::vector<const MathInfo*> infos;

    // The calls after the last begin: what one build sent.
    std::vector<BuilderCall> build() const;
};

} // namespace qmr::testing
