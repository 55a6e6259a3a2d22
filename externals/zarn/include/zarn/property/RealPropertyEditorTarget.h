#pragma once
// The link between a real-valued property and a knob editor: the knob's
// position 0..1 maps onto [minimum, minimum + range], values are rounded to a
// number of decimals, and a step moves by a decimal fraction of the range.

#include <cmath>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

namespace zarn {

struct KnobRange {
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.1;
};

// The arithmetic of the knob, apart from the property it drives.
struct KnobMapping {
    double minimum = 0.0;
    double range = 0.0;
    int digits = -1;  // decimals kept; negative: no rounding

    // Only a finite range above zero spans a knob.
    static bool isUsableRange(double range) noexcept { return std::isfinite(range) && range > 0.0; }
    bool isUsable() const noexcept { return isUsableRange(range) && std::isfinite(minimum); }

    // Halves round away from zero.
    double round(double x) const noexcept;
    // Below the minimum gives the minimum, above minimum + range the top.
    double clamp(double x) const noexcept;
    double valueAt(double position) const noexcept { return clamp(round(minimum + range * position)); }
    double positionOf(double value) const noexcept { return (value - minimum) / range; }
    // The position change of one step: the range scaled by ten until it is at
    // least 10, so range 100 steps by one unit, range 1 by 0.1, 0.5 by 0.01;
    // 0 for a range that spans no knob.
    double stepFraction() const noexcept;
};

// P is a real-valued property (value(), assign(), isExpired(), valueText(),
// setValueText()). The operations are those of the knob edit's value target,
// which the editor side adapts.
template <typename P>
class RealPropertyEditorTarget {
public:
    RealPropertyEditorTarget(P* property, double minimum, double range, int digits)
        : property_(property), mapping_{minimum, range, digits}
    {
    }
    virtual ~RealPropertyEditorTarget() = default;

    void setText(const String& text)
    {
        if (P* property = live())
            property->setValueText(text);
    }
    void setPosition(double t)
    {
        if (live() == nullptr || !mapping_.isUsable())
            return;
        lastPosition_ = t;
        write(mapping_.valueAt(t));
    }
    void setValue(double x)
    {
        if (live() != nullptr)
            write(mapping_.clamp(mapping_.round(x)));
    }
    String text() const
    {
        const P* property = live();
        return property ? property->valueText() : String();
    }
    double position() const
    {
        if (live() == nullptr || !mapping_.isUsable())
            return 0.0;
        const double current = value();
        // A knob dragged between two rounded values keeps its place.
        if (lastPosition_ >= 0.0 && std::fabs(mapping_.valueAt(lastPosition_) - current) < 1e-6)
            return lastPosition_;
        lastPosition_ = mapping_.positionOf(current);
        return lastPosition_;
    }
    double value() const
    {
        const P* property = live();
        return property && !property->isExpired() ? property->value() : 0.0;
    }
    void step(int n)
    {
        const double fraction = mapping_.stepFraction();
        if (fraction > 0.0)
            setPosition(position() + n * fraction);
    }
    // A plain real property sets no bounds of its own.
    virtual KnobRange rangeAndStep() const { return KnobRange{0.0, 0.0, 0.1}; }

    const KnobMapping& mapping() const noexcept { return mapping_; }

private:
    P* live() const { return property_.get(); }
    void write(double x)
    {
        if (P* property = live())
            property->assign(x);
    }

    GuardedPtr<P> property_;
    KnobMapping mapping_;
    // Remembered by the reading too: a knob dragged between two rounded values
    // keeps its place until the value moves elsewhere.
    mutable double lastPosition_ = -1.0;
};

} // namespace zarn
