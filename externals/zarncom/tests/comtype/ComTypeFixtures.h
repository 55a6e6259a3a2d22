#pragma once
// Typed values set up for the conversion tests.

#include <memory>

#include "zarncom/comtype/Parameter.h"
#include "zarncom/definition/Zin.h"

namespace zarncom::test {

inline ScalarValue real(double value) { return ScalarValue::fromDouble(value); }

inline ScalarValue u(uint64_t v, uint32_t code) { return ScalarValue(v, code); }

struct Scaling {
    Scaling(ScalarValue g = real(1.0), ScalarValue o = real(0.0), ScalarValue d = {}, bool r = false, bool f = true)
        : gain(g), offset(o), denominator(d), reciprocal(r), fractional(f)
    {
    }
    ScalarValue gain;
    ScalarValue offset;
    ScalarValue denominator;
    bool reciprocal;
    bool fractional;
};

// A parameter of size bytes at address 0x100 of zin.
inline std::unique_ptr<Parameter> typedValue(Zin& zin, uint32_t size, bool isSigned, const Scaling& s = {})
{
    auto p = std::make_unique<Parameter>(&zin, u"value", DataRef(0x100, size, 0));
    p->setSigned(isSigned);
    p->setGain(s.gain);
    p->setOffset(s.offset);
    p->setDenominator(s.denominator);
    p->setReciprocal(s.reciprocal);
    p->setFractional(s.fractional);
    p->prepare();
    return p;
}

// An inverted-lookup table stand-in: it converts through the object that feeds its axis.
class LookupTable : public Parameter {
public:
    using Parameter::Parameter;
    bool convertsThroughAxisSource(ICalibration*) override { return source != nullptr; }
    ComType* axisSource(ICalibration*) override { return source; }
    ComType* source = nullptr;
};

} // namespace zarncom::test
