/*
 * Fixes the behaviour of the value policies for whole numbers, yes/no words, booleans and reals:
 * how they write a value as text, read texts and variants back, clamp or round, and decide whether
 * a value is the default. Most tests join a policy to a local variable through propertyOver and
 * drive it through the general property interface, so that the conversion and the write are
 * checked together. The others call a policy or a formatting function directly. Where a text is
 * refused, BadStringConversion is thrown and the variable keeps its value.
 */
#include "zarn/property/PropertyDescription.h"
#include "zarn/property/PropertyPolicies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "PropertyTestSupport.h"
#include "zarn/base/BadStringConversion.h"
#include "zarn/text/NumberText.h"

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
    // A remainder as small as 1e-9 counts as no decimals at all, and a third stops at 15 places
    // although its digits go on.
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
    // The decimals are an upper limit and the minimum pads with zeros; -1 switches either one off.
    // Writing 2.5 with no decimals gives "2", whereas reading the text "2.5" with no decimals
    // stores 3, so the two directions treat a tie differently.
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
        // Without decimals the shortest text that reads back as the value.
        {-1, -1, false, 1234567.0, u"1234567"},
        {-1, -1, false, 0.1, u"0.1"},
        {-1, -1, false, 1.0 / 3.0, u"0.3333333333333333"},
        {-1, -1, false, 1e-20, u"1e-20"},
        {-1, -1, false, 0.5, u"0.5"},
        {0, -1, false, 2.5, u"2"},
        {3, -1, false, 100.0, u"100"},
        {2, -1, true, nan, u""},
        {2, 2, true, nan, u""},
    };
    for (const auto& c : cases) {
        zarn::RealPropertyPolicy policy;
        policy.maxDecimals = c.decimals;
        policy.minDecimals = c.minimumDecimals;
        policy.allowEmpty = c.emptyForNaN;
        EXPECT_EQ(policy.text(c.value), String(c.text))
            << c.value << " decimals " << c.decimals << " minimum " << c.minimumDecimals;
    }
}



} // namespace

namespace {

using proptest::info;
using proptest::over;
using zarn::PropertyPtr;

template <typename T, typename Policy>
using PolicyTyped = zarn::PropertyBase2<zarn::IntToType<1>, T, Policy>;

// A property of value type T over `stored` with the policy.
template <typename T, typename Policy>
PropertyPtr propertyOver(T& stored, const Policy& policy)
{
    // The property writes straight into the variable, which must therefore outlive it. T is taken
    // from the variable and decides the limits that the integer policies clamp to.
    return over<PolicyTyped<T, Policy>, T>(stored, info("value"), policy);
}

// The bounds are 64 bits wide, so they may lie outside the range of the value type; a test below
// does this with a short.
zarn::BoundedIntPolicy bounded(int64_t minimum, int64_t maximum)
{
    zarn::BoundedIntPolicy policy;
    policy.minimum = minimum;
    policy.maximum = maximum;
    return policy;
}

// The policy type cannot be deduced from the base and has to be named at the call. Settings other
// than the base stay as the policy sets them.
template <typename Policy>
Policy inBase(int base)
{
    Policy policy;
    policy.base = base;
    return policy;
}

TEST(PropertyPoliciesTest, BoundedIntegersClampAfterParsingInto64Bits)
{
    // Cutting 300 to eight bits would leave 44, so this case tells clamping from truncation. An
    // empty text reads as 0 and is not refused, unlike a word.
    const struct {
        const char16_t* text;
        unsigned char stored;
    } cases[] = {
        {u"250", 200},   // above the bound
        {u"300", 200},   // beyond the type: clamped, not cut to its low bits
        {u"65736", 200}, // low 8 bits would be 200 by chance; low 16 would be 200 too
        {u"0x10", 16},
        {u"0b101", 5},
        {u"-5", 0},
        {u"", 0},
        {u"199", 199},
    };
    for (const auto& c : cases) {
        unsigned char stored = 100;
        PropertyPtr property = propertyOver(stored, bounded(0, 200));
        property->setStringValue(c.text);
        EXPECT_EQ(stored, c.stored) << zarn::toUtf8(String(c.text));
        // The text comes back in decimal however it was typed: after "0x10" it reads "16".
        EXPECT_EQ(property->stringValue(), zarn::intToString(static_cast<int32_t>(c.stored), 10));
    }
    unsigned char stored = 1;
    PropertyPtr property = propertyOver(stored, bounded(0, 200));
    EXPECT_THROW(property->setStringValue(u"many"), zarn::BadStringConversion);
    EXPECT_EQ(stored, 1);
}

TEST(PropertyPoliciesTest, BoundedIntegersClampToTheTypeWhenTheBoundsReachBeyondIt)
{
    short stored = 0;
    // Both bounds lie beyond a short, so the limits of the type itself, -32768 and 32767, must
    // take over.
    PropertyPtr property = propertyOver(stored, bounded(-40000, 40000));
    property->setStringValue(u"70000");  // the low 16 bits would read 4464
    EXPECT_EQ(stored, 32767);
    property->setStringValue(u"-70000");
    EXPECT_EQ(stored, -32768);
    // Far beyond any 64-bit integer. Converting such a double straight to an integer is undefined
    // in C++, so the range has to be checked first.
    property->setVariantValue(zarn::Variant(1e30));
    EXPECT_EQ(stored, 32767);
    // A text inside a variant understands the same prefixes as a typed one.
    property->setVariantValue(zarn::Variant(u"0x20"));
    EXPECT_EQ(stored, 32);
    EXPECT_EQ(property->variantValue(), zarn::Variant(32));
    // The value is stored as a short but handed out as an int variant.
    EXPECT_EQ(property->variantValue().type(), zarn::Variant::TypeInt);
}

TEST(PropertyPoliciesTest, SignedAndUnsignedIntegersClampToTheirType)
{
    short signedStored = 0;
    PropertyPtr signedProperty = propertyOver(signedStored, inBase<zarn::SignedIntPolicy>(10));
    signedProperty->setStringValue(u"40000");  // the low bits would read -25536
    EXPECT_EQ(signedStored, 32767);
    signedProperty->setStringValue(u"-40000");
    EXPECT_EQ(signedStored, -32768);

    unsigned short unsignedStored = 0;
    PropertyPtr unsignedProperty = propertyOver(unsignedStored, inBase<zarn::UnsignedIntPolicy>(10));
    unsignedProperty->setStringValue(u"70000");
    EXPECT_EQ(unsignedStored, 65535);
    // Must stop at 0; wrapping round would give 65535.
    unsignedProperty->setStringValue(u"-1");
    EXPECT_EQ(unsignedStored, 0);

    unsigned int wide = 0;
    PropertyPtr wideProperty = propertyOver(wide, inBase<zarn::UnsignedIntPolicy>(10));
    // This is 2 to the power 32, one more than the type holds. Its low 32 bits are all zero, so
    // truncation would store 0 instead of the maximum. The same is true of the shifted value
    // below.
    wideProperty->setStringValue(u"4294967296");
    EXPECT_EQ(wide, 4294967295u);
    wideProperty->setVariantValue(zarn::Variant(static_cast<unsigned long long>(1) << 40));
    EXPECT_EQ(wide, 4294967295u);
    EXPECT_EQ(wideProperty->variantValue().type(), zarn::Variant::TypeUInt);
}

TEST(PropertyPoliciesTest, IntegerTextsByBase)
{
    // Bases 16 and 2 pad to the full width of the type, four hexadecimal digits for a short and
    // eight for an unsigned int, and show a negative number by its bits. Bases 10 and 8 give bare
    // digits, so 8 in base 8 reads "10".
    const struct {
        int base;
        int value;
        bool isShort;
        const char16_t* text;
    } cases[] = {
        {16, 255, true, u"0x00FF"},
        {2, 5, true, u"0b0000000000000101"},
        {16, -1, true, u"0xFFFF"},
        {10, -12, true, u"-12"},
        {16, 0xABC, false, u"0x00000ABC"},
        {2, 3, false, u"0b00000000000000000000000000000011"},
        {10, 4000, false, u"4000"},
        {8, 8, true, u"10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.text)));
        if (c.isShort) {
            short stored = static_cast<short>(c.value);
            PropertyPtr property = propertyOver(stored, inBase<zarn::SignedIntPolicy>(c.base));
            EXPECT_EQ(property->stringValue(), String(c.text));
            // Each text reads back as the value it came from.
            stored = 7;
            // "0xFFFF" is 65535 as a plain number and would clamp to 32767. It must come back as
            // -1, so a hexadecimal text that fits the width is taken as the bits of the value.
            property->setStringValue(c.text);
            EXPECT_EQ(stored, static_cast<short>(c.value));
        } else {
            unsigned int stored = static_cast<unsigned int>(c.value);
            PropertyPtr property = propertyOver(stored, inBase<zarn::UnsignedIntPolicy>(c.base));
            EXPECT_EQ(property->stringValue(), String(c.text));
            // No case holds 7, so a text that was ignored would show up below.
            stored = 7;
            property->setStringValue(c.text);
            EXPECT_EQ(stored, static_cast<unsigned int>(c.value));
        }
    }
    // The 16-bit formatter keeps its bare digits.
    EXPECT_EQ(zarn::formatInt16(255, 16), u"FF");
}

TEST(PropertyPoliciesTest, IntegerDefaultsAreConvertedToTheValueType)
{
    unsigned short stored = 5;
    auto policy = inBase<zarn::UnsignedIntPolicy>(10);
    PropertyPtr without = propertyOver(stored, policy);
    // The policy has no default switched on, so no value counts as one.
    EXPECT_FALSE(without->isDefault());
    policy.hasDefault = true;
    policy.defaultValue = 5;
    PropertyPtr with = propertyOver(stored, policy);
    EXPECT_TRUE(with->isDefault());
    // A default is cut down to the value type, whereas typed input is clamped. Clamping 65541
    // would give 65535 and the comparison with 5 would fail.
    policy.defaultValue = 65536 + 5;  // the low 16 bits are 5
    EXPECT_TRUE(propertyOver(stored, policy)->isDefault());
    unsigned char small = 0;
    EXPECT_FALSE(propertyOver(small, bounded(0, 10))->isDefault());  // no default of its own
}

TEST(PropertyPoliciesTest, BooleanWords)
{
    bool yesNo = true;
    zarn::YesNoPolicy yesNoPolicy;
    PropertyPtr yn = propertyOver(yesNo, yesNoPolicy);
    EXPECT_EQ(yn->stringValue(), u"Yes");
    yn->setStringValue(u"maybe");  // unknown words count as No
    EXPECT_FALSE(yesNo);
    EXPECT_EQ(yn->stringValue(), u"No");
    // Case does not matter when reading, although the policy writes the word with a capital.
    yn->setStringValue(u"yes");
    EXPECT_TRUE(yesNo);
    EXPECT_EQ(yn->variantValue().type(), zarn::Variant::TypeBool);
    EXPECT_FALSE(yn->isDefault());
    yesNoPolicy.hasDefault = true;
    yesNoPolicy.defaultValue = true;
    EXPECT_TRUE(propertyOver(yesNo, yesNoPolicy)->isDefault());

    bool flag = true;
    PropertyPtr bp = propertyOver(flag, zarn::BoolPropertyPolicy{});
    EXPECT_EQ(bp->stringValue(), u"1");
    // Unlike the yes/no policy above, the plain boolean refuses an unknown word, both as a text
    // and inside a variant, and keeps its value.
    EXPECT_THROW(bp->setStringValue(u"maybe"), zarn::BadStringConversion);
    EXPECT_TRUE(flag);
    bp->setStringValue(u"false");
    EXPECT_EQ(bp->stringValue(), u"0");
    EXPECT_THROW(bp->setVariantValue(zarn::Variant(u"maybe")), zarn::BadStringConversion);
    // A number other than 1 can count as true as well.
    bp->setVariantValue(zarn::Variant(3));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(bp->isDefault());
}

TEST(PropertyPoliciesTest, RealTextsParseRoundAndIgnore)
{
    zarn::RealPropertyPolicy two;
    two.maxDecimals = 2;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A leading number is enough, so "3.5 V" stores 3.5 and the unit is dropped. Halves are
    // rounded away from zero, which takes "1.235" to 1.24.
    const struct {
        const char16_t* text;
        double stored;
    } cases[] = {
        {u"1.236", 1.24}, {u"-1.236", -1.24}, {u"1.235", 1.24}, {u"2", 2.0}, {u"3.5 V", 3.5},
        {u"volts", 9.0},  // no number: ignored
        {u"", 9.0},       // empty without allowEmpty: ignored
    };
    for (const auto& c : cases) {
        double stored = 9.0;
        PropertyPtr property = propertyOver(stored, two);
        property->setStringValue(c.text);
        EXPECT_DOUBLE_EQ(stored, c.stored) << zarn::toUtf8(String(c.text));
    }

    zarn::RealPropertyPolicy empty;
    empty.allowEmpty = true;
    double stored = 1.0;
    PropertyPtr property = propertyOver(stored, empty);
    // With this setting an empty text and NaN stand for each other in both directions: the text
    // stores NaN, and NaN is shown as an empty text.
    property->setStringValue(u"");
    EXPECT_TRUE(std::isnan(stored));
    EXPECT_EQ(property->stringValue(), u"");
    EXPECT_FALSE(property->isDefault());  // NaN is never the default

    // The shifted value is 2 to the power 63, one more than a signed 64-bit integer can hold, so
    // it must be converted as unsigned or it would come out negative.
    const struct {
        zarn::Variant value;
        double stored;
    } variants[] = {
        {zarn::Variant(true), 1.0},
        {zarn::Variant(-4), -4.0},
        {zarn::Variant(7u), 7.0},
        {zarn::Variant(static_cast<unsigned long long>(1) << 63), 9223372036854775808.0},
        {zarn::Variant(2.345), 2.35},
        {zarn::Variant(u"1.004"), 1.0},
        {zarn::Variant(zarn::Variant::Bytes{'4', '.', '5'}), 4.5},
    };
    for (const auto& v : variants) {
        // Starting from NaN makes an ignored variant fail, because NaN is near no number.
        double target = nan;
        PropertyPtr p = propertyOver(target, two);
        p->setVariantValue(v.value);
        EXPECT_NEAR(target, v.stored, 1e-9) << v.value.type();
    }
    double kept = 6.0;
    PropertyPtr p = propertyOver(kept, two);
    // A text that is no number is refused, never taken as 0.
    EXPECT_THROW(p->setVariantValue(zarn::Variant(u"none")), zarn::BadStringConversion);
    EXPECT_EQ(kept, 6.0);
    EXPECT_EQ(p->variantValue().type(), zarn::Variant::TypeDouble);
    EXPECT_TRUE(p->isDefault() == false);
    // Changes the variable directly. With this policy 0 counts as the default without being set
    // up, whereas the integer policies need theirs switched on.
    kept = 0.0;
    EXPECT_TRUE(p->isDefault());
}

// A real without decimals reads back equal from its own text and from an
// archive: nothing is lost to a fixed count of significant digits.
TEST(PropertyPoliciesTest, RealsWithoutDecimalsReadBackEqual)
{
    // The values cover large, small and endless fractions. With six significant digits 1234567
    // would come back as 1234570.
    const double values[] = {1234567.0, 0.1, 1.0 / 3.0, 123456789.125, -2.5e-8, 1e-20, 6.02214076e23, 1e300};
    for (const double value : values) {
        SCOPED_TRACE(zarn::toUtf8(zarn::shortestNumberText(value)));
        double stored = value;
        PropertyPtr property = propertyOver(stored, zarn::RealPropertyPolicy{});

        double typed = 0.0;
        PropertyPtr retyped = propertyOver(typed, zarn::RealPropertyPolicy{});
        retyped->setStringValue(property->stringValue());
        // An exact comparison on purpose: the text must give back the very same double, not one
        // close to it.
        EXPECT_EQ(typed, value);

        zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
        {
            zarn::ArchiveElementScope scope(writer, L"value");
            property->serialize(writer);
        }
        double read = 0.0;
        PropertyPtr reread = propertyOver(read, zarn::RealPropertyPolicy{});
        // The archive is turned into text and parsed again, so the number really passes through
        // its written form.
        auto doc = proptest::reader(proptest::documentText(writer));
        {
            zarn::ArchiveElementScope scope(*doc, L"value");
            ASSERT_TRUE(scope);
            reread->serialize(*doc);
        }
        EXPECT_EQ(read, value);
    }
}

// Text that is no number says which text and what is read, in every base.
TEST(PropertyPoliciesTest, IntegerTextsThatAreNoNumberNameTheTextAndWhy)
{
    // Gives the message of the refusal, or "accepted" when nothing was thrown. Any other exception
    // escapes and fails the test. Both returns must have the same type for the lambda to compile,
    // hence the explicit std::string.
    const auto refusal = [](const PropertyPtr& property, const char16_t* text) {
        try {
            property->setStringValue(text);
        } catch (const zarn::BadStringConversion& error) {
            return zarn::toUtf8(error.message());
        }
        return std::string("accepted");
    };
    unsigned char small = 1;
    short signedValue = 2;
    unsigned short hexValue = 3;
    unsigned short binaryValue = 4;
    // The bounded policy reads three notations and names them all, while the others name the
    // digits of their own base. In "102" the last digit alone is wrong: a whole number must be
    // valid to its end, unlike a real, which may be followed by a unit.
    const struct {
        PropertyPtr property;
        const char16_t* text;
        std::string message;
    } cases[] = {
        {propertyOver(small, bounded(0, 200)), u"abc",
         "\"abc\" is not a whole number: only decimal digits, hexadecimal digits after \"0x\" or binary digits "
         "after \"0b\" are read"},
        {propertyOver(small, bounded(0, 200)), u"-x",
         "\"-x\" is not a whole number: only decimal digits, hexadecimal digits after \"0x\" or binary digits "
         "after \"0b\" are read"},
        {propertyOver(signedValue, inBase<zarn::SignedIntPolicy>(10)), u"abc",
         "\"abc\" is not a whole number: only digits of base 10 are read"},
        {propertyOver(hexValue, inBase<zarn::UnsignedIntPolicy>(16)), u"0xZZ",
         "\"0xZZ\" is not a whole number: only hexadecimal digits (0 to 9 and A to F) are read"},
        {propertyOver(binaryValue, inBase<zarn::UnsignedIntPolicy>(2)), u"102",
         "\"102\" is not a whole number: only binary digits (0 and 1) are read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.text)));
        EXPECT_EQ(refusal(c.property, c.text), c.message);
    }
    // Each variable still holds its own start value, so no refused text wrote part of a number.
    EXPECT_EQ(small, 1);
    EXPECT_EQ(signedValue, 2);
    EXPECT_EQ(hexValue, 3);
    EXPECT_EQ(binaryValue, 4);
}

TEST(PropertyPoliciesTest, AKnobNeedsAFinitePositiveRange)
{
    // Testing for a range above zero would not be enough, since infinity passes that test. NaN
    // fails any ordering comparison, and zero and negative ranges give no knob either.
    const struct {
        double range;
        bool knob;
    } cases[] = {{100.0, true}, {0.5, true}, {0.0, false}, {-1.0, false},
                 {std::numeric_limits<double>::quiet_NaN(), false},
                 {std::numeric_limits<double>::infinity(), false}};
    for (const auto& c : cases) {
        zarn::RealPropertyPolicy policy;
        policy.knobRange = c.range;
        EXPECT_EQ(policy.hasKnob(), c.knob) << c.range;
    }
}

} // namespace
