#pragma once
// A user scalar for tests: engineering values multiplied by a factor the test
// sets, per cell when it likes; the inverse divides. Disabled, it passes
// values through as a real one does.

#include <functional>

#include "zarncom/objects/ObjectKinds.h"

namespace zarncom::testing {

class FakeUserScalar : public UserScalar {
public:
    // Enabled from the start, as a definition enables its scalars after reading.
    explicit FakeUserScalar(Zin* definition = nullptr, const zarn::String& name = {}) : UserScalar(definition, name)
    {
        setEnabled(true);
    }

    ScalarValue apply(const ScalarValue& value, const IndexVector& cell, ICalibration* cal) override;
    ScalarValue invert(const ScalarValue& value, const IndexVector& cell, ICalibration* cal) override;
    bool isFractional(ICalibration* = nullptr) override { return fractional; }
    bool sameConversionInEveryCell(ICalibration*) override { return !factorOfCell; }
    bool isIncreasing(ICalibration*) override { return factor >= 0; }
    bool usesTypeLimits(ICalibration* = nullptr) override { return !factorOfCell; }
    zarn::String formatText(ICalibration*) override { return format; }

    double factor = 2.0;
    // The factor of a cell, in place of factor when set.
    std::function<double(const IndexVector&)> factorOfCell;
    bool fractional = true;
    zarn::String format;
    int applied = 0;
    int inverted = 0;

private:
    double factorAt(const IndexVector& cell) const { return factorOfCell ? factorOfCell(cell) : factor; }
};

} // namespace zarncom::testing
