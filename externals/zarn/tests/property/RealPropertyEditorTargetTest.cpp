#include "zarn/property/RealPropertyEditorTarget.h"

#include <gtest/gtest.h>

#include <limits>

#include "PropertyTestSupport.h"
#include "zarn/property/PropertyPolicies.h"

namespace {

using proptest::info;
using proptest::over;
using zarn::PropertyPtr;

using KnobRealBase = zarn::PropertyBase2<zarn::IntToType<1>, double, zarn::RealPropertyPolicy>;
using Target = zarn::RealPropertyEditorTarget<KnobRealBase>;

struct KnobFixture {
    explicit KnobFixture(double start) : stored(start), property(over<KnobRealBase, double>(stored, info("gain"))) {}
    KnobRealBase* typed() const { return dynamic_cast<KnobRealBase*>(property.get()); }
    double stored;
    PropertyPtr property;
};

TEST(RealPropertyEditorTargetTest, ValuesAreRoundedThenClampedToTheKnob)
{
    const struct {
        double set;
        double stored;
    } cases[] = {{123.456, 100.0}, {12.345, 12.3}, {-5.0, 0.0}, {12.35, 12.4}, {99.96, 100.0}};
    for (const auto& c : cases) {
        KnobFixture knob(50.0);
        Target target(knob.typed(), 0.0, 100.0, 1);
        target.setValue(c.set);
        EXPECT_DOUBLE_EQ(knob.stored, c.stored) << c.set;
    }
    const zarn::KnobMapping mapping{0.0, 10.0, 1};
    EXPECT_DOUBLE_EQ(mapping.round(-1.25), -1.3);  // halves away from zero
}

TEST(RealPropertyEditorTargetTest, APositionMapsOntoTheRangeRoundedThenClamped)
{
    const struct {
        zarn::KnobMapping mapping;
        double position;
        double value;
    } cases[] = {
        {{0.0, 10.0, 2}, 0.3333, 3.33},
        {{0.0, 10.0, 2}, -0.2, 0.0},
        {{0.0, 10.0, 2}, 1.5, 10.0},
        // -2.5 rounds away from zero.
        {{-5.0, 10.0, 0}, 0.25, -3.0},
        // No rounding with negative decimals.
        {{0.0, 1.0, -1}, 0.123456, 0.123456},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.mapping.valueAt(c.position), c.value) << c.position;
        KnobFixture knob(1.0);
        Target target(knob.typed(), c.mapping.minimum, c.mapping.range, c.mapping.digits);
        target.setPosition(c.position);
        EXPECT_DOUBLE_EQ(knob.stored, c.value) << c.position;
    }
}

TEST(RealPropertyEditorTargetTest, StepsAreADecimalFractionOfTheRange)
{
    const struct {
        double range;
        double start;
        double afterOneStep;
    } cases[] = {{100.0, 50.0, 51.0}, {1.0, 0.5, 0.6}, {0.5, 0.25, 0.26}, {1000.0, 10.0, 11.0}};
    for (const auto& c : cases) {
        KnobFixture knob(c.start);
        Target target(knob.typed(), 0.0, c.range, 3);
        target.step(1);
        EXPECT_NEAR(knob.stored, c.afterOneStep, 1e-9) << c.range;
    }
}

TEST(RealPropertyEditorTargetTest, ARangeThatSpansNoKnobNeverSteps)
{
    // Such a range used to scale forever towards 10.
    const double ranges[] = {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double range : ranges) {
        KnobFixture knob(5.0);
        Target target(knob.typed(), 0.0, range, 1);
        EXPECT_EQ(target.mapping().stepFraction(), 0.0) << range;
        target.step(1);
        target.setPosition(0.5);
        EXPECT_EQ(knob.stored, 5.0) << range;
        EXPECT_EQ(target.position(), 0.0);
    }
}

TEST(RealPropertyEditorTargetTest, APositionBetweenRoundedValuesIsKept)
{
    KnobFixture knob(0.0);
    Target target(knob.typed(), 0.0, 10.0, 0);
    target.setPosition(0.42);  // 4.2 rounds to 4
    EXPECT_EQ(knob.stored, 4.0);
    EXPECT_DOUBLE_EQ(target.position(), 0.42);
    knob.stored = 7.0;  // changed elsewhere
    EXPECT_DOUBLE_EQ(target.position(), 0.7);
}

TEST(RealPropertyEditorTargetTest, ADeadOrExpiredPropertyIsLeftAlone)
{
    KnobFixture knob(2.0);
    Target target(knob.typed(), 0.0, 10.0, 1);
    knob.property->expire();
    target.setValue(3.0);
    target.setText(u"4");
    EXPECT_EQ(knob.stored, 2.0);
    EXPECT_EQ(target.value(), 0.0);
    knob.property.reset();
    EXPECT_EQ(target.text(), u"");
    EXPECT_EQ(target.position(), 0.0);
    target.step(1);
    const zarn::KnobRange range = target.rangeAndStep();
    EXPECT_EQ(range.step, 0.1);
}

} // namespace
