#include "qmr/testing/RecordingBuilder.h"

#include <cmath>
#include <cstdio>

namespace qmr::testing {

bool BuilderCall::operator==(const BuilderCall& other) const
{
    const bool realsEqual = (std::isnan(real) && std::isnan(other.real)) || real == other.real;
    return kind == other.kind && op == other.op && integer == other.integer
        && unsignedValue == other.unsignedValue && realsEqual && text == other.text
        && argumentCount == other.argumentCount && position == other.position;
}

namespace {

std::string quoted(const zarn::String& text)
{
    return '"' + zarn::toUtf8(text) + '"';
}

std::string at(int32_t position)
{
    return ", @" + std::to_string(position);
}

} // namespace

std::string toString(const BuilderCall& call)
{
    using Kind = BuilderCall::Kind;
    switch (call.kind) {
    case Kind::SetSource:
        return "setSource(" + quoted(call.text) + ")";
    case Kind::Begin:
        return "begin()";
    case Kind::Operator:
        return "addOperator(" + std::to_string(toInt(call.op)) + ")";
    case Kind::Integer:
        return "addInteger(" + std::to_string(call.integer) + ")";
    case Kind::Unsigned:
        return "addUnsigned(" + std::to_string(call.unsignedValue) + ")";
    case Kind::Real: {
        char value[40];
        std::snprintf(value, sizeof value, "%.17g", call.real);
        return std::string("addReal(") + value + ")";
    }
    case Kind::Channel:
        return "addChannel(" + quoted(call.text) + at(call.position) + ")";
    case Kind::Units:
        return "addUnits(" + quoted(call.text) + at(call.position) + ")";
    case Kind::Variable:
        return "addVariable(" + quoted(call.text) + at(call.position) + ")";
    case Kind::Function:
        return "addFunction(" + quoted(call.text) + ", " + std::to_string(call.argumentCount) + at(call.position)
            + ")";
    case Kind::Constant:
        return "addConstant(" + quoted(call.text) + at(call.position) + ")";
    }
    return "?";
}

std::string toString(const std::vector<BuilderCall>& calls)
{
    std::string text;
    for (const BuilderCall& call : calls) {
        if (!text.empty())
            text += ' ';
        text += toString(call);
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const BuilderCall& call)
{
    return out << toString(call);
}

namespace calls {

namespace {

BuilderCall named(BuilderCall::Kind kind, const zarn::String& text, int32_t position)
{
    BuilderCall call;
    call.kind = kind;
    call.text = text;
    call.position = position;
    return call;
}

} // namespace

BuilderCall setSource(const zarn::String& text)
{
    return named(BuilderCall::Kind::SetSource, text, 0);
}

BuilderCall begin()
{
    return BuilderCall{};
}

BuilderCall op(MathOp kind)
{
    BuilderCall call;
    call.kind = BuilderCall::Kind::Operator;
    call.op = kind;
    return call;
}

BuilderCall end()
{
    return op(MathOp::End);
}

BuilderCall integer(int64_t value)
{
    BuilderCall call;
    call.kind = BuilderCall::Kind::Integer;
    call.integer = value;
    return call;
}

BuilderCall unsignedValue(uint64_t value)
{
    BuilderCall call;
    call.kind = BuilderCall::Kind::Unsigned;
    call.unsignedValue = value;
    return call;
}

BuilderCall real(double value)
{
    BuilderCall call;
    call.kind = BuilderCall::Kind::Real;
    call.real = value;
    return call;
}

BuilderCall channel(const zarn::String& name, int32_t position)
{
    return named(BuilderCall::Kind::Channel, name, position);
}

BuilderCall units(const zarn::String& units, int32_t position)
{
    return named(BuilderCall::Kind::Units, units, position);
}

BuilderCall variable(const zarn::String& name, int32_t position)
{
    return named(BuilderCall::Kind::Variable, name, position);
}

BuilderCall function(const zarn::String& name, uint32_t argumentCount, int32_t position)
{
    BuilderCall call = named(BuilderCall::Kind::Function, name, position);
    call.argumentCount = argumentCount;
    return call;
}

BuilderCall constant(const zarn::String& name, int32_t position)
{
    return named(BuilderCall::Kind::Constant, name, position);
}

} // namespace calls

void RecordingBuilder::setSource(const zarn::String& text)
{
    calls.push_back(calls::setSource(text));
}

void RecordingBuilder::begin()
{
    calls.push_back(calls::begin());
}

void RecordingBuilder::addOperator(MathOp kind)
{
    calls.push_back(calls::op(kind));
}

void RecordingBuilder::addInteger(int64_t value)
{
    calls.push_back(calls::integer(value));
}

void RecordingBuilder::addUnsigned(uint64_t value)
{
    calls.push_back(calls::unsignedValue(value));
}

void RecordingBuilder::addReal(double value)
{
    calls.push_back(calls::real(value));
}

void RecordingBuilder::addChannel(const zarn::String& name, int32_t position, const MathInfoRef& info)
{
    calls.push_back(calls::channel(name, position));
    infos.push_back(info.get());
}

void RecordingBuilder::addUnits(const zarn::String& units, int32_t position, const MathInfoRef& info)
{
    calls.push_back(calls::units(units, position));
    infos.push_back(info.get());
}

void RecordingBuilder::addVariable(const zarn::String& name, int32_t position, const MathInfoRef& info)
{
    calls.push_back(calls::variable(name, position));
    infos.push_back(info.get());
}

void RecordingBuilder::addFunction(const zarn::String& name, uint32_t argumentCount, int32_t position,
                                   const MathInfoRef& info)
{
    calls.push_back(calls::function(name, argumentCount, position));
    infos.push_back(info.get());
}

void RecordingBuilder::addConstant(const zarn::String& name, int32_t position, const MathInfoRef& info)
{
    calls.push_back(calls::constant(name, position));
    infos.push_back(info.get());
}

std::vector<BuilderCall> RecordingBuilder::build() const
{
    for (size_t i = calls.size(); i-- > 0;)
        if (calls[i].kind == BuilderCall::Kind::Begin)
            return {calls.begin() + static_cast<std::ptrdiff_t>(i) + 1, calls.end()};
    return calls;
}

} // namespace qmr::testing
