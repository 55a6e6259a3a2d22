/*
 * Checks how a ComType turns raw values into engineering values and back. The scaling given to
 * typedValue, together with a function table, axis source or user scalar, decides a conversion
 * Stage, and a conversion stores the chosen routine in the pipeline slot for its direction. Tests
 * compare results with hand-worked numbers, and some also compare the slot's routine pointer, so
 * that a right result from the wrong routine is noticed. Later tests write, refuse and read values
 * through a FakeCalibration at address 0x100. They detach it before it is destroyed, because the
 * Zin is declared first and outlives it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "ComTypeFixtures.h"
#include "zarn/base/Exception.h"
#include "zarncom/comtype/ComTypeConverters.h"
#include "zarncom/testing/FakeCalibration.h"
#include "zarncom/testing/FakeUserScalar.h"

namespace zarncom {
namespace {

using test::real;
using test::Scaling;
using test::typedValue;
using Stage = ComType::Stage;

using test::u;

// The set keeps one copy of each address, so its size reaches 72 + 46 = 118 only if no routine is
// listed twice, within one direction or across both. Adding or dropping a template instantiation
// changes these numbers.
TEST(ConvertersTest, ThereAre72ForwardAnd46ReverseRoutinesAllDistinct)
{
    const auto forward = ComType::toEngineeringRoutines();
    const auto reverse = ComType::toRawRoutines();
    EXPECT_EQ(forward.size(), 72u);
    EXPECT_EQ(reverse.size(), 46u);
    std::set<ComType::Routine> all(forward.begin(), forward.end());
    all.insert(reverse.begin(), reverse.end());
    EXPECT_EQ(all.size(), 118u);
}

// Neutral constants shorten the conversion, but -0.0 does not count as a neutral offset: scale 1
// with offset -0.0 stays on LinearDouble instead of Identity. The type of the constants matters
// too: a reciprocal with scale 100 is ReciprocalDouble when the scale is a double and
// ReciprocalValue when it is a U32.
TEST(ConvertersTest, TheStageRulesInTheirOrder)
{
    Zin zin;
    const ScalarValue nan = ScalarValue::fromDouble(std::nan(""));
    const struct {
        const char* name;
        Scaling scaling;
        Stage stage;
    } cases[] = {
        {"defaults", {}, Stage::Identity},
        {"scale U32 1", {u(1, ScalarValue::kU32), u(0, ScalarValue::kU32)}, Stage::Identity},
        {"denominator only", {real(1), real(0), real(4)}, Stage::DenominatorOnly},
        {"offset -0.0", {real(1), real(-0.0)}, Stage::LinearDouble},
        {"NaN scale", {nan, real(0)}, Stage::LinearDouble},
        {"with denominator", {real(2), real(1), real(4)}, Stage::LinearDenominator},
        {"integer scale", {u(2, ScalarValue::kU32), real(1)}, Stage::LinearValue},
        {"reciprocal doubles", {real(100), real(0), {}, true}, Stage::ReciprocalDouble},
        {"reciprocal integers", {u(100, ScalarValue::kU32), real(0), {}, true}, Stage::ReciprocalValue},
    };
    for (const auto& c : cases) {
        auto p = typedValue(zin, 1, false, c.scaling);
        EXPECT_EQ(p->conversionStage(nullptr), c.stage) << c.name;
    }
    // Scale 2 and offset 1 would give LinearDouble on their own; the function table takes
    // precedence over them. The lookup below then has both a source and a function table, which
    // fixes the order at the top of the rules.
    auto table = typedValue(zin, 1, false, {real(2), real(1)});
    table->setFunctionTable(zarn::RCPtr<FunctionTable>(new FunctionTable));
    EXPECT_EQ(table->conversionStage(nullptr), Stage::FunctionTable);
    test::LookupTable lookup(&zin, u"t", DataRef(0, 1, 0));
    auto source = typedValue(zin, 2, false);
    lookup.source = source.get();
    lookup.setFunctionTable(zarn::RCPtr<FunctionTable>(new FunctionTable));
    EXPECT_EQ(lookup.conversionStage(nullptr), Stage::AxisSource) << "axis source over function table";
}

// Engineering is raw * 0.5 - 10, so 128 gives 54 and (54 + 10) / 0.5 gives 128 again. The other
// two values leave the U8 range: -20 works out to raw -20 and is held at 0, 200 works out to raw
// 420 and is held at 255.
TEST(ConvertersTest, LinearU8BothWays)
{
    Zin zin;
    auto p = typedValue(zin, 1, false, {real(0.5), real(-10.0)});
    EXPECT_EQ(p->rawToEngineering(u(128, ScalarValue::kU8)), real(54.0));
    EXPECT_EQ(p->engineeringToRaw(real(54.0)), u(128, ScalarValue::kU8));
    EXPECT_EQ(p->engineeringToRaw(real(-20.0)), u(0, ScalarValue::kU8));
    EXPECT_EQ(p->engineeringToRaw(real(200.0)), u(255, ScalarValue::kU8));
    // The slots are read after the conversions above because those conversions fill them. The
    // pointer comparison proves that the double routine was chosen, which the numbers alone would
    // not show.
    EXPECT_EQ(p->toEngineeringPipeline().routine,
              (&ComType::ToEngineeringConverter<false, Stage::LinearDouble, false, false>::run));
    EXPECT_EQ(p->toRawPipeline().routine,
              (&ComType::ToRawConverter<false, Stage::LinearDouble, ComType::RawKind::Unsigned>::run));
}

TEST(ConvertersTest, SignedIdentityRoundsHalfAwayWithoutNegativeZero)
{
    Zin zin;
    auto p = typedValue(zin, 1, true);
    const struct {
        double engineering;
        int64_t raw;
    } cases[] = {{-1.0, -1}, {2.5, 3}, {-2.5, -3}, {-0.4, 0}, {127.6, 127}, {-300, -128}};
    for (const auto& c : cases) {
        const ScalarValue raw = p->engineeringToRaw(real(c.engineering));
        EXPECT_EQ(raw, ScalarValue::fromSigned(c.raw, ScalarValue::kS8)) << c.engineering;
    }
    // A zero payload is the bit pattern of +0.0, so this tells +0.0 from -0.0, which a numeric
    // comparison cannot do.
    const ScalarValue zero = ComType::roundByType(real(-0.3));
    EXPECT_EQ(zero.payload(), 0u) << "rounding never gives -0.0";
    EXPECT_EQ(ComType::roundByType(real(-0.5)), real(-1.0));
    // These values sit where adding 0.5 is itself inexact in a double. 0.49999999999999994 + 0.5
    // rounds to 1.0, so 1 is expected and not 0; 4503599627370497 + 0.5 is a tie that goes to the
    // even neighbour 4503599627370498. An implementation of roundByType that rounds exactly would
    // disagree here.
    const double wide[] = {4503599627370497.0, -4503599627370497.0, 1e300, -1e300, 0.49999999999999994, -4.5,
                           4.5, 9007199254740991.0, -0.0};
    for (double x : wide) {
        // Adding 0.0 turns the -0.0 that ceil returns for small negative values into +0.0, so the
        // expected value follows the same rule as the result.
        const double expected = x < 0 ? std::ceil(x - 0.5) + 0.0 : std::floor(x + 0.5);
        EXPECT_EQ(ComType::roundByType(real(x)), real(expected)) << x;
    }
    EXPECT_TRUE(std::isnan(ComType::roundByType(ScalarValue::nan()).toDouble()));
    // The float occupies the lower four payload bytes and the upper four are deliberately filled
    // with ones. The result must equal a plainly built 3.0f, so stray upper bits may neither
    // disturb the rounding nor survive it.
    const ScalarValue f = ComType::roundByType(ScalarValue(std::bit_cast<uint32_t>(2.5f) | 0xFFFF'FFFF'0000'0000ull,
                                                           ScalarValue::kFloat));
    EXPECT_EQ(f, ScalarValue::fromFloat(3.0f)) << "upper payload bytes cleared";
}

// Saturation uses the limits of the S16 raw type, not those of the 12-bit field. 3000 is therefore
// left as it is by saturation, and its bit 11, the field's top bit, then makes it negative: 3000 -
// 4096 = -1096.
TEST(ConvertersTest, SaturationFollowsTheRawTypeAndTheSignFillTheField)
{
    Zin zin;
    auto p = typedValue(zin, 2, true);
    p->setBitField(0xFFF);
    // The bit field is set first and prepare() run after it, before the first conversion uses the
    // field.
    p->prepare();
    EXPECT_EQ(p->engineeringToRaw(real(3000)), ScalarValue::fromSigned(-1096, ScalarValue::kS16));
    // 100000 is held at 32767 before the field is cut out, so both inputs must end in the same
    // field value.
    EXPECT_EQ(p->engineeringToRaw(real(100000)), p->engineeringToRaw(real(32767)));
}

// The reciprocal is scale / (raw + offset): 100 / 4 = 25 without an offset and 100 / (4 + 1) = 20
// with offset 1. A divisor of zero gives a value with code 0, meaning no value, instead of an
// infinity.
TEST(ConvertersTest, ReciprocalDoubleVariant)
{
    Zin zin;
    auto p = typedValue(zin, 1, false, {real(100), real(0), {}, true});
    EXPECT_EQ(p->rawToEngineering(u(4, ScalarValue::kU8)), real(25.0));
    EXPECT_EQ(p->rawToEngineering(u(0, ScalarValue::kU8)).code(), 0u);
    EXPECT_EQ(p->engineeringToRaw(real(25.0)), u(4, ScalarValue::kU8));
    EXPECT_EQ(p->engineeringToRaw(real(0.0)).code(), 0u) << "no value";
    // Only +0.0 is caught as "no value" on the way back. With -0.0 the division yields minus
    // infinity, which saturates to the lowest raw value: 0 for U8 here, -128 for the signed object
    // below.
    EXPECT_EQ(p->engineeringToRaw(real(-0.0)), u(0, ScalarValue::kU8)) << "-0.0 is divided: -inf";
    auto s = typedValue(zin, 1, true, {real(100), real(1), {}, true});
    EXPECT_EQ(s->rawToEngineering(u(4, ScalarValue::kS8)), real(20.0));
    // The divisor is raw + offset = -1 + 1 = 0, so the test for zero has to look at the sum and
    // not at the raw value alone.
    EXPECT_EQ(s->rawToEngineering(ScalarValue::fromSigned(-1, ScalarValue::kS8)).code(), 0u);
    EXPECT_EQ(s->engineeringToRaw(real(20.0)), ScalarValue::fromSigned(4, ScalarValue::kS8));
    EXPECT_EQ(s->engineeringToRaw(real(-0.0)), ScalarValue::lowest(ScalarValue::kS8));
}

// Raw and offset are both -0.0, so their sum stays -0.0; an offset of +0.0 would make it +0.0. The
// integer scale selects ReciprocalValue, which divides by that sum and gives an infinity, while
// the double scale further down treats the same sum as zero and returns no value.
TEST(ConvertersTest, ReciprocalValueVariantDividesMinusZero)
{
    Zin zin;
    auto p = typedValue(zin, 4, false, {u(1, ScalarValue::kU32), ScalarValue::fromFloat(-0.0f), {}, true});
    p->floatingPoint = true;
    p->setDataRef(DataRef(0x100, 4, 0));
    EXPECT_EQ(p->conversionStage(nullptr), Stage::ReciprocalValue);
    const ScalarValue e = p->rawToEngineering(ScalarValue::fromFloat(-0.0f));
    EXPECT_TRUE(std::isinf(e.toDouble()));
    auto d = typedValue(zin, 4, false, {real(1), real(-0.0), {}, true});
    d->floatingPoint = true;
    d->setDataRef(DataRef(0x100, 4, 0));
    EXPECT_EQ(d->rawToEngineering(ScalarValue::fromFloat(-0.0f)).code(), 0u) << "the double variant gives no value";
}

TEST(ConvertersTest, DenominatorAndIntegerDivision)
{
    Zin zin;
    auto real4 = typedValue(zin, 1, false, {real(1), real(0), real(4.0)});
    EXPECT_EQ(real4->rawToEngineering(u(10, ScalarValue::kU8)), real(2.5));
    EXPECT_EQ(real4->engineeringToRaw(real(2.5)), u(10, ScalarValue::kU8));
    // A non-fractional object rounds its engineering value, so the 2.5 from above becomes 3. This
    // differs from the integer denominator below, where the fraction is cut off by the division
    // itself.
    real4->setFractional(false);
    EXPECT_EQ(real4->rawToEngineering(u(10, ScalarValue::kU8)), real(3.0));
    auto int4 = typedValue(zin, 1, false, {real(1), real(0), u(4, ScalarValue::kU32)});
    EXPECT_EQ(int4->rawToEngineering(u(10, ScalarValue::kU8)).toDouble(), 2.0);
}

// Going back divides by the scale, and an integer division by zero has no result to saturate. The
// answer is code 0 instead, both from the stored routine and from the general convertToRaw, with
// or without a denominator.
TEST(ConvertersTest, AZeroIntegerScaleGivesNoValueBack)
{
    Zin zin;
    const struct {
        const char* name;
        Scaling scaling;
    } cases[] = {
        {"linear", {u(0, ScalarValue::kU32), u(1, ScalarValue::kU32)}},
        {"with denominator", {u(0, ScalarValue::kU32), u(1, ScalarValue::kU32), u(2, ScalarValue::kU32)}},
    };
    for (const auto& c : cases) {
        auto p = typedValue(zin, 2, false, c.scaling);
        EXPECT_EQ(p->engineeringToRaw(u(7, ScalarValue::kU32)).code(), 0u) << c.name;
        EXPECT_EQ(p->convertToRaw(u(7, ScalarValue::kU32), kWholeObject, nullptr).code(), 0u) << c.name;
    }
}

// 2^63 + 1 has its top bit set. Read as unsigned it is about 9.22e18; read as signed it would be
// about -9.22e18 and fail the comparison.
TEST(ConvertersTest, LinearDoubleReadsU64AsUnsigned)
{
    Zin zin;
    auto p = typedValue(zin, 8, false, {real(1.0), real(0.5)});
    EXPECT_GT(p->rawToEngineering(u((1ull << 63) + 1, ScalarValue::kU64)).toDouble(), 9.2e18);
}

// The conversion before each look at the slot is needed to choose the routine.
TEST(ConvertersTest, AnEnumeratedUnsignedValueIsMasked)
{
    Zin zin;
    zin.enumerations.append(std::make_unique<Enumeration>(&zin));
    auto p = typedValue(zin, 1, false, {real(2), real(0)});
    p->setEnumerationIndex(0);
    p->rawToEngineering(u(1, ScalarValue::kU8));
    ScalarValue out;
    // The routine is called directly with a payload wider than the U8 it is tagged with. The mask
    // reduces 0x1FF to 0xFF, so the result is 255 * 2 = 510; unmasked it would be 511 * 2 = 1022.
    p->toEngineeringPipeline().routine(*p, out, u(0x1FF, ScalarValue::kU8), kWholeObject, nullptr);
    EXPECT_EQ(out, real(510.0));
    auto s = typedValue(zin, 1, true, {real(2), real(0)});
    s->setEnumerationIndex(0);
    s->rawToEngineering(u(1, ScalarValue::kS8));
    EXPECT_EQ(s->toEngineeringPipeline().routine,
              (&ComType::ToEngineeringConverter<false, Stage::LinearDouble, false, true>::run))
        << "a signed value is not masked";
}

// The table has one-byte raws and its source two-byte raws, so the table's byte becomes the upper
// byte for the source: 0x12 turns into 0x1200, which the source scales by 2. The way back scales
// first and then drops the lower byte again.
TEST(ConvertersTest, TheAxisSourceAdaptsWidths)
{
    Zin zin;
    auto source = typedValue(zin, 2, false, {real(2), real(0)});
    test::LookupTable table(&zin, u"t", DataRef(0x200, 1, 0));
    table.source = source.get();
    table.setFractional(true);
    EXPECT_EQ(table.rawToEngineering(u(0x12, ScalarValue::kU8)), real(2.0 * 0x1200));
    EXPECT_EQ(table.engineeringToRaw(real(2.0 * 0x1200)), u(0x12, ScalarValue::kU8));
}

// The user scalar works on the result of the linear stage: raw 10 gives 10 + 1 = 11, and the fake
// doubles it to 22. Going back runs in the opposite order, 22 / 2 - 1 = 10.
TEST(ConvertersTest, AUserScalarThatDiedPassesValuesThrough)
{
    Zin zin;
    auto p = typedValue(zin, 2, false, {real(1), real(1)});
    auto scalar = std::make_unique<testing::FakeUserScalar>(&zin);
    p->setUserScalar(scalar.get());
    EXPECT_EQ(p->rawToEngineering(u(10, ScalarValue::kU16)), real(22.0));
    EXPECT_EQ(p->engineeringToRaw(real(22.0)), u(10, ScalarValue::kU16));
    EXPECT_EQ(p->toEngineeringPipeline().routine,
              (&ComType::ToEngineeringConverter<false, Stage::LinearDouble, true, false>::run));
    // The scalar is destroyed while the object is still set to use it, and no setter is called on
    // the object afterwards. Both directions must notice this and leave the scalar step out, so
    // raw 10 gives the plain 11.
    scalar.reset();
    EXPECT_EQ(p->rawToEngineering(u(10, ScalarValue::kU16)), real(11.0));
    EXPECT_EQ(p->engineeringToRaw(real(11.0)), u(10, ScalarValue::kU16));
}

// Integer constants (gain, denominator, offset) on signed raws: the value
// is read from and written to the calibration in its own signedness, never
// wrapped through the unsigned constant's type.
TEST(ConvertersTest, IntegerConstantsOnSignedRawsKeepTheSign)
{
    // Each expected value follows from signed arithmetic, for example 3 * -1 + 1 = -2 and 3 * -4 /
    // 4 + 1 = -2. If -1 were turned into the gain's U32 type, it would enter the product as
    // 4294967295.
    const struct {
        const char* name;
        Scaling scaling;
        int64_t raw;
        double engineering;
    } cases[] = {
        {"gain U32 3, offset 1.0", {u(3, ScalarValue::kU32), real(1.0)}, -1, -2.0},
        {"denominator U32 4", {real(1.0), real(0.0), u(4, ScalarValue::kU32)}, -8, -2.0},
        {"gain U32 3 over U32 4, offset 1.0", {u(3, ScalarValue::kU32), real(1.0), u(4, ScalarValue::kU32)}, -4, -2.0},
        {"gain U32 3, offset U32 1", {u(3, ScalarValue::kU32), u(1, ScalarValue::kU32)}, -1, -2.0},
        {"reciprocal U32 100", {u(100, ScalarValue::kU32), u(0, ScalarValue::kU32), {}, true}, -4, -25.0},
    };
    // Each width is run because the raw is narrower than, as wide as or wider than the four-byte
    // constants, and sign extension differs between these cases.
    for (const uint32_t size : {1u, 2u, 4u, 8u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << size << " bytes");
            Zin zin;
            testing::FakeCalibration memory;
            zin.setCalibration(&memory);
            auto p = typedValue(zin, size, true, c.scaling);
            const ScalarValue raw = ScalarValue::fromSigned(c.raw, ScalarValue::signedTypeOfSize(size));
            ASSERT_TRUE(p->writeValue(raw, kNoIndexes, 0, &memory));
            EXPECT_EQ(p->readEngineering(kNoIndexes, nullptr, &memory).toDouble(), c.engineering);
            // The memory is cleared so that the raw read back can only come from writeText and not
            // from the writeValue above.
            memory.setBytes(0x100, 0, size);
            EXPECT_TRUE(p->writeText(zarn::String::number(c.engineering, 'g', 6), kNoIndexes, 0, &memory));
            // The whole 64-bit payload is compared, so a narrow negative raw must come back
            // sign-extended: -1 from one byte has to read as -1, not 255.
            EXPECT_EQ(int64_t(p->readValue(kNoIndexes, nullptr, &memory).payload()), c.raw);
            zin.setCalibration(nullptr);
        }
    }
    // Three times the largest 8-byte raw is beyond every 64-bit integer.
    Zin zin;
    auto wide = typedValue(zin, 8, false, {u(3, ScalarValue::kU32), u(0, ScalarValue::kU32)});
    // 3 * (2^64 - 1) is not representable in a double and rounds to 3 * 2^64. On the way back the
    // division gives 2^64, one past the largest U64, and saturates to it.
    EXPECT_EQ(wide->rawToEngineering(u(~uint64_t(0), ScalarValue::kU64)).toDouble(), 3 * 0x1p64);
    EXPECT_EQ(wide->engineeringToRaw(real(3 * 0x1p64)), u(~uint64_t(0), ScalarValue::kU64));
}

// A falling integer conversion of an unsigned raw (engineering 100 / raw):
// the resolution is the smaller step to a neighbouring raw, never a
// difference wrapped through the raw's unsigned type.
TEST(ConvertersTest, TheResolutionOfAFallingUnsignedConversionIsItsSmallerStep)
{
    Zin zin;
    auto p = typedValue(zin, 1, false, {u(100, ScalarValue::kU32), u(0, ScalarValue::kU32), {}, true});
    p->setFractional(false);
    // The divisions are integer ones, as in the object. At raw 2 the value is 50; the step to raw
    // 3 is 50 - 33 = 17 and the step to raw 1 is 100 - 50 = 50, so 17 is the resolution.
    const struct {
        uint64_t raw;
        double step;
    } cases[] = {{2, 100 / 2 - 100 / 3}, {4, 100 / 4 - 100 / 5}, {10, 100 / 10 - 100 / 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(p->resolution(u(c.raw, ScalarValue::kU8)).toDouble(), c.step);
    }
}

// With a gain of 0 no raw value gives a typed value: the value is refused
// with a message, and the memory keeps what it held.
TEST(ConvertersTest, AZeroGainRefusesTypedValues)
{
    // Both signs of a double zero and an integer zero must be recognised, although they select
    // different stages.
    for (const ScalarValue gain : {real(0.0), real(-0.0), u(0, ScalarValue::kU32)}) {
        SCOPED_TRACE(zarn::toUtf8(gain.toText()));
        Zin zin;
        testing::FakeCalibration memory;
        zin.setCalibration(&memory);
        auto p = typedValue(zin, 2, false, {gain, real(5.0)});
        p->setName(u"Idle target");
        // A nonzero start value lets the later comparisons show that a refused write left the
        // bytes alone.
        memory.setBytes(0x100, 1234, 2);
        const ScalarValue before = p->readValue(kNoIndexes, nullptr, &memory);
        try {
            p->writeText(u"7", kNoIndexes, 0, &memory);
            ADD_FAILURE() << "a typed value was taken";
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()),
                      "\"Idle target\" has a gain of 0: no raw value gives a value typed for it");
        }
        EXPECT_EQ(p->readValue(kNoIndexes, nullptr, &memory), before);
        // A number handed over as it is: no raw value gives it either.
        for (const auto& [how, convert] : std::vector<std::pair<const char*, std::function<void()>>>{
                 {"toRaw", [&] { (void)p->toRaw(real(7.0), kNoIndexes, &memory); }},
                 {"writeEngineering", [&] { (void)p->writeEngineering(real(7.0), kNoIndexes, 0, &memory); }}}) {
            try {
                convert();
                ADD_FAILURE() << how << ": a number was taken";
            } catch (const zarn::Exception& e) {
                EXPECT_EQ(zarn::toUtf8(e.message()),
                          "\"Idle target\" has a gain of 0: no raw value gives a value typed for it")
                    << how;
            }
        }
        EXPECT_EQ(p->readValue(kNoIndexes, nullptr, &memory), before);
        zin.setCalibration(nullptr);
    }
}

// A typed value whose raw value lies past the raw type's ends is refused with
// the range the object takes, and the memory keeps what it held; one that
// rounds to a raw value inside is written.
TEST(ConvertersTest, ATypedValuePastTheRawRangeIsRefusedWithItsRange)
{
    // With gain 2 and offset 5 the U16 ends are 0 * 2 + 5 = 5 and 65535 * 2 + 5 = 131075. Rounding
    // comes before the range check: 131075.9 gives raw 65535.45, rounds to 65535 and is taken,
    // while 131076 gives 65535.5, rounds to 65536 and is refused. At the lower end, 4 gives -0.5,
    // which rounds away from zero to -1 and is refused.
    const struct {
        const char* text;
        uint32_t size;
        bool isSigned;
        Scaling scaling;
        const char* range; // empty: taken
        uint64_t raw;
    } cases[] = {
        {"1000000", 2, false, {real(2.0), real(5.0)}, "5 to 131075", 0},
        {"131076", 2, false, {real(2.0), real(5.0)}, "5 to 131075", 0},
        {"4", 2, false, {real(2.0), real(5.0)}, "5 to 131075", 0},
        {"-1000", 2, false, {real(2.0), real(5.0)}, "5 to 131075", 0},
        {"131075", 2, false, {real(2.0), real(5.0)}, "", 65535},
        {"131075.9", 2, false, {real(2.0), real(5.0)}, "", 65535},
        {"5", 2, false, {real(2.0), real(5.0)}, "", 0},
        {"7", 2, false, {real(1e-9), real(0.0)}, "0 to 0.000065535", 0},
        {"0.00001", 2, false, {real(1e-9), real(0.0)}, "", 10000},
        {"128", 1, true, {}, "-128 to 127", 0},
        {"-129", 1, true, {}, "-128 to 127", 0},
        {"-128", 1, true, {}, "", 0x80},
        {"300", 1, false, {u(1, ScalarValue::kU32), u(0, ScalarValue::kU32)}, "0 to 255", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Zin zin;
        testing::FakeCalibration memory;
        zin.setCalibration(&memory);
        auto p = typedValue(zin, c.size, c.isSigned, c.scaling);
        p->setName(u"Boost target");
        memory.setBytes(0x100, 0x1234, c.size);
        const ScalarValue before = p->readValue(kNoIndexes, nullptr, &memory);
        if (*c.range == 0) {
            EXPECT_TRUE(p->writeText(zarn::fromUtf8(c.text), kNoIndexes, 0, &memory));
            // The mask keeps only the object's own bytes, since a negative raw carries its sign
            // through the upper payload: -128 is compared as 0x80. The shift holds for sizes below
            // 8; the table uses 1 and 2.
            EXPECT_EQ(p->readValue(kNoIndexes, nullptr, &memory).payload() & ((uint64_t(1) << (8 * c.size)) - 1),
                      c.raw);
        } else {
            // The message repeats the text as it was typed, so the expected string is built from
            // c.text and not from a parsed number.
            const std::string expected =
                std::string("\"Boost target\" takes values from ") + c.range + ": " + c.text + " is outside that range";
            try {
                p->writeText(zarn::fromUtf8(c.text), kNoIndexes, 0, &memory);
                ADD_FAILURE() << "the value was taken";
            } catch (const zarn::Exception& e) {
                EXPECT_EQ(zarn::toUtf8(e.message()), expected);
            }
            EXPECT_EQ(p->readValue(kNoIndexes, nullptr, &memory), before);
        }
        zin.setCalibration(nullptr);
    }
    // A number handed over to be written is held to the same range.
    Zin zin;
    testing::FakeCalibration memory;
    zin.setCalibration(&memory);
    auto p = typedValue(zin, 2, false, {real(2.0), real(5.0)});
    p->setName(u"Boost target");
    try {
        p->writeEngineering(real(1e6), kNoIndexes, 0, &memory);
        ADD_FAILURE() << "the number was taken";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()),
                  "\"Boost target\" takes values from 5 to 131075: 1000000 is outside that range");
    }
    // The upper end itself belongs to the range: (131075 - 5) / 2 = 65535 is the largest U16 and
    // is written.
    EXPECT_TRUE(p->writeEngineering(real(131075.0), kNoIndexes, 0, &memory));
    EXPECT_EQ(p->readValue(kNoIndexes, nullptr, &memory), u(65535, ScalarValue::kU16));
    zin.setCalibration(nullptr);
}

// The slots belong to conversions against the object's own calibration. A call with another one
// gives the same numbers but stores nothing, so a choice made for a foreign calibration cannot be
// reused later.
TEST(ConvertersTest, AForeignCalibrationNeverFillsTheSlots)
{
    Zin zin;
    testing::FakeCalibration own;
    testing::FakeCalibration other;
    zin.setCalibration(&own);
    auto p = typedValue(zin, 1, false, {real(0.5), real(-10.0)});
    EXPECT_EQ(p->rawToEngineering(u(128, ScalarValue::kU8), kWholeObject, &other), real(54.0));
    EXPECT_EQ(p->engineeringToRaw(real(54.0), kWholeObject, &other), u(128, ScalarValue::kU8));
    EXPECT_FALSE(p->toEngineeringPipeline());
    EXPECT_FALSE(p->toRawPipeline());
    // The same conversion with the Zin's own calibration does fill the slot, which shows that the
    // calibration passed in made the difference.
    p->rawToEngineering(u(128, ScalarValue::kU8), kWholeObject, &own);
    EXPECT_TRUE(p->toEngineeringPipeline());
    zin.setCalibration(nullptr);
}

// A stored routine holds until the generation moves on or a setter runs. The test goes through
// both and checks that later conversions follow the new settings.
TEST(ConvertersTest, ANewGenerationChoosesAgain)
{
    Zin zin;
    auto p = typedValue(zin, 1, false, {real(2), real(0)});
    p->rawToEngineering(u(1, ScalarValue::kU8));
    EXPECT_TRUE(p->toEngineeringPipeline());
    ++zin.generation;
    p->engineeringToRaw(real(2));
    EXPECT_TRUE(p->toRawPipeline());
    // With gain 3, engineering -3 means raw -1. The unsigned object saturates that to 0; once the
    // object is signed and prepared again, the same input gives -1.
    p->setGain(real(3));
    EXPECT_FALSE(p->toEngineeringPipeline()) << "a setter empties both slots";
    EXPECT_EQ(p->engineeringToRaw(real(-3)), u(0, ScalarValue::kU8));
    p->setSigned(true);
    p->prepare();
    EXPECT_EQ(p->engineeringToRaw(real(-3)), ScalarValue::fromSigned(-1, ScalarValue::kS8)) << "a new raw type";
    EXPECT_EQ(p->toRawPipeline().routine,
              (&ComType::ToRawConverter<false, Stage::LinearDouble, ComType::RawKind::Signed>::run));
}

// The routines and the general conversion agree on every stage.
TEST(ConvertersTest, RoutinesAndTheGeneralConversionAgree)
{
    Zin zin;
    auto source = typedValue(zin, 2, false, {real(3), real(1)});
    auto functionTable = zarn::RCPtr<FunctionTable>(new FunctionTable);
    // The two breakpoints span raw 0 to 200 and engineering -5 to 95, a slope of 0.5. The loops
    // below also use values beyond both ends. updateEnds() runs once the breakpoints are in place
    // and before any conversion uses the table.
    functionTable->breakpoints().push_back({u(0, ScalarValue::kU32), real(-5)});
    functionTable->breakpoints().push_back({u(200, ScalarValue::kU32), real(95)});
    functionTable->updateEnds();
    // Together with the function table and the axis source added below, these scalings reach every
    // stage. LinearDouble occurs twice, the second time with a negative gain, so that a falling
    // conversion is compared as well. A new stage needs an object here, or the count at the end of
    // the loop no longer matches.
    const Scaling scalings[] = {
        {},
        {real(1), real(0), real(4)},
        {real(0.25), real(-3)},
        {u(3, ScalarValue::kS32), u(5, ScalarValue::kS32)},
        {real(3), real(2), real(2)},
        {real(100), real(1), {}, true},
        {u(100, ScalarValue::kS32), u(1, ScalarValue::kS32), {}, true},
        {real(-0.5), real(7), {}, false, false},
    };
    testing::FakeUserScalar scalar(&zin);
    scalar.factor = 1.5;
    const double engineering[] = {-1000, -2.5, -0.4, 0, 0.5, 3, 17.25, 254.6, 1e6};
    for (bool isSigned : {false, true}) {
        for (bool withScalar : {false, true}) {
            std::vector<std::unique_ptr<ComType>> objects;
            for (const Scaling& s : scalings)
                objects.push_back(typedValue(zin, 1, isSigned, s));
            auto tabled = typedValue(zin, 1, isSigned);
            tabled->setFunctionTable(functionTable);
            objects.push_back(std::move(tabled));
            auto lookup = std::make_unique<test::LookupTable>(&zin, u"t", DataRef(0x300, 1, 0));
            lookup->setSigned(isSigned);
            lookup->source = source.get();
            objects.push_back(std::move(lookup));
            std::set<Stage> stages;
            for (auto& object : objects) {
                if (withScalar)
                    object->setUserScalar(&scalar);
                stages.insert(object->conversionStage(nullptr));
                for (int raw = -128; raw < 256; raw += 7) {
                    // For unsigned objects the negative loop values are folded into a byte, so
                    // -128 is passed as 0x80.
                    const ScalarValue r = isSigned ? ScalarValue::fromSigned(raw, ScalarValue::kS8)
                                                   : u(uint64_t(raw) & 0xFF, ScalarValue::kU8);
                    // The first call goes through the stored routine and the second through the
                    // general conversion. They are compared with each other and not with a worked
                    // number, so this shows agreement only; the tests above pin the values.
                    const ScalarValue routine = object->rawToEngineering(r);
                    const ScalarValue general = object->convertToEngineering(r, kWholeObject, nullptr);
                    EXPECT_EQ(routine, general) << int(object->conversionStage(nullptr)) << " raw " << raw;
                }
                for (double e : engineering) {
                    const ScalarValue routine = object->engineeringToRaw(real(e));
                    const ScalarValue general = object->convertToRaw(real(e), kWholeObject, nullptr);
                    EXPECT_EQ(routine, general) << int(object->conversionStage(nullptr)) << " eng " << e;
                }
                // Filled slots confirm that the comparisons above really had a routine to use in
                // both directions.
                EXPECT_TRUE(object->toEngineeringPipeline());
                EXPECT_TRUE(object->toRawPipeline());
            }
            // Ten objects give a set of distinct stages; its size proves that none was skipped,
            // for either signedness, with or without the user scalar.
            EXPECT_EQ(stages.size(), ComType::kStageCount);
        }
    }
}

} // namespace
} // namespace zarncom
