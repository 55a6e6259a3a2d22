#include "zarn/property/PropertyDescription.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/RealPropertyEditorTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using zarn::String;

TEST(PropertyDescriptionTest, KeepsItsTexts)
{
    auto description = zarn::makePropertyDescription(u"leds", u"LEDs", u"LED States for this condition");
    EXPECT_EQ(description->key, u"leds");
    EXPECT_EQ(description->label, u"LEDs");
    EXPECT_EQ(description->description, u"LED States for this condition");
    EXPECT_EQ(description->flags, 0);
}

TEST(PropertyPoliciesTest, YesNoTexts)
{
    EXPECT_EQ(zarn::YesNoPolicy::text(true), u"Yes");
    EXPECT_EQ(zarn::YesNoPolicy::text(false), u"No");
}

TEST(PropertyPoliciesTest, DecimalPlaces)
{
    const struct {
        double value;
        int places;
    } cases[] = {
        {0.1, 1}, {2.75, 2}, {5.0, 0}, {1e-9, 0}, {0.0, 0}, {-1.25, 2}, {100.5, 1},
        // Remainders just below an integer once scaled.
        {2.7, 1}, {0.9, 1}, {1.23456, 5}, {0.3333333333333333, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::decimalPlaces(c.value), c.places) << c.value;
}

TEST(PropertyPoliciesTest, RealTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int decimals;
        int minimumDecimals;
        bool emptyForNaN;
        double value;
        const char16_t* text;
    } cases[] = {
        {2, -1, false, 2.5, u"2.5"},
        {2, -1, false, 3.0, u"3"},
        {2, -1, false, 1.23456, u"1.23"},
        {2, 2, false, 2.5, u"2.50"},      // fewer places than the minimum
        {2, 2, false, 1.23456, u"1.23"},  // enough places: the decimals setting
        {-1, 2, false, 1.23456, u"1.23456"},
        {-1, 2, false, 4.0, u"4.00"},
        {-1, -1, false, 1234567.0, u"1.23457e+06"},
        {-1, -1, false, 0.5, u"0.5"},
        {0, -1, false, 2.5, u"2"},
        {3, -1, false, 100.0, u"100"},
        {2, -1, true, nan, u""},
        {2, 2, true, nan, u""},
    };
    for (const auto& c : cases) {
        const zarn::RealPropertyPolicy policy{c.decimals, c.minimumDecimals, c.emptyForNaN};
        EXPECT_EQ(policy.text(c.value), String(c.text))
            << c.value << " decimals " << c.decimals << " minimum " << c.minimumDecimals;
    }
}

class NamedTarget : public zarn::GuardedObject {
public:
    explicit NamedTarget(String name) : name_(std::move(name)) {}
    String displayName() const { return name_; }

private:
    String name_;
};

TEST(PropertyPoliciesTest, ReferenceTextsFollowTheTarget)
{
    auto target = std::make_unique<NamedTarget>(u"Oil pressure");
    const zarn::GuardedPtr<NamedTarget> reference(target.get());
    EXPECT_EQ(zarn::InputChannelPolicy<NamedTarget>::text(reference), u"Oil pressure");
    EXPECT_EQ(zarn::GraphicPropertyPolicy<NamedTarget>::text(nullptr), u"");
    target.reset();
    EXPECT_EQ(zarn::ChannelEventPolicy<NamedTarget>::text(reference), u"");
    EXPECT_EQ(zarn::GraphicSourcePropertyPolicy<NamedTarget>::text(reference), u"");
}

TEST(RealPropertyEditorTargetTest, OffersNoBoundsAndATenthStep)
{
    const zarn::KnobRange range = zarn::RealPropertyEditorTarget().rangeAndStep();
    EXPECT_EQ(range.minimum, 0.0);
    EXPECT_EQ(range.maximum, 0.0);
    EXPECT_EQ(range.step, 0.1);
}

} // namespace
