#pragma once
// The link between a real-valued property and a knob editor: what range and
// step the knob offers.

namespace zarn {

struct KnobRange {
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.1;
};

class RealPropertyEditorTarget {
public:
    virtual ~RealPropertyEditorTarget() = default;
    // A plain real property sets no bounds of its own.
    virtual KnobRange rangeAndStep() const { return KnobRange{0.0, 0.0, 0.1}; }
};

} // namespace zarn
