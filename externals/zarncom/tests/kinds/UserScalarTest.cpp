/*
 * Checks how a user scalar turns a raw value into an engineering value and back. The forward path
 * is the scalar's own gain and offset or function table, then its base scalar, then the display
 * unit; toRawValue and parseRaw undo these steps in reverse. A Zin owns the scalars and options
 * and refers to them by list position, so the order of appending decides the indexes used. Other
 * tests cover gains driven by an option, reference limits and the fields each record version
 * keeps.
 */
#include <gtest/gtest.h>

#include "../comtype/ComTypeFixtures.h"
#include "../objects/RecordFixture.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/UserScalar.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

ScalarValue realValue(double v) { return ScalarValue::fromDouble(v); }

// Gives zin the ownership and returns a plain pointer, usable while zin holds the scalar. On a
// fresh Zin the first call makes index 0 and the second index 1, the numbers setReference takes.
// Enabling is explicit because a scalar starts disabled.
UserScalar* addScalar(Zin& zin, const char16_t* name)
{
    auto scalar = std::make_unique<UserScalar>(&zin, name);
    scalar->setEnabled(true);
    return zin.userScalars.append(std::move(scalar));
}

// Gain and offset are set while the scalar is disabled: they are kept but have no effect until
// setEnabled(true). Then 2 gives 2 * 3 + 1 = 7, and 7 gives (7 - 1) / 3 = 2.
TEST(UserScalarTest, ADisabledScalarPassesValuesThrough)
{
    Zin zin;
    UserScalar scalar(&zin);
    EXPECT_FALSE(scalar.enabled()) << "enabled by the definition after reading";
    scalar.setGain(realValue(3));
    scalar.setOffset(realValue(1));
    EXPECT_EQ(scalar.toEngineeringValue(realValue(2)).toDouble(), 2.0);
    EXPECT_EQ(scalar.toRawValue(realValue(2)).toDouble(), 2.0);
    scalar.setEnabled(true);
    EXPECT_EQ(scalar.toEngineeringValue(realValue(2)).toDouble(), 7.0);
    EXPECT_EQ(scalar.toRawValue(realValue(7)).toDouble(), 2.0);
}

zarn::units::UnitID unit(const char16_t* text) { return zarn::units::UnitID(zarn::String(text)); }

// Raw 1 becomes 1 * 3 + 1 = 4 in the scalar, 4 * 2 = 8 in the base and 8 * 3.6 = 28.8 with the
// unit conversion. The order matters: with the base first the result would be 1 * 2 * 3 + 1 = 7
// before conversion.
TEST(UserScalarTest, ADisplayUnitConvertsAfterGainOffsetAndBase)
{
    Zin zin;
    UserScalar* base = addScalar(zin, u"base");
    base->setGain(realValue(2));
    base->ownUnitId = unit(u"speed:m/s");
    UserScalar* scalar = addScalar(zin, u"s");
    scalar->setGain(realValue(3));
    scalar->setOffset(realValue(1));
    scalar->setReference(0);
    EXPECT_EQ(scalar->units(), unit(u"speed:m/s")) << "the base's units";
    EXPECT_EQ(scalar->toEngineeringValue(realValue(1)).toDouble(), 8.0);

    const int32_t revision = zin.userScalarRevision;
    scalar->setDisplayUnit(unit(u"speed:km/h"));
    EXPECT_GT(zin.userScalarRevision, revision);
    EXPECT_TRUE(scalar->hasUnitConversion());
    // 3.6 has no exact binary form, so results that pass through it are compared with a small
    // tolerance.
    EXPECT_DOUBLE_EQ(scalar->unitGain(), 3.6);
    EXPECT_EQ(scalar->units(), unit(u"speed:km/h"));
    EXPECT_DOUBLE_EQ(scalar->toEngineeringValue(realValue(1)).toDouble(), 8.0 * 3.6);
    EXPECT_DOUBLE_EQ(scalar->toRawValue(realValue(8.0 * 3.6)).toDouble(), 1.0);
    ScalarValue g, o;
    scalar->linearCoefficients(g, o);
    // The chain folded into one line: gain 3 * 2 * 3.6 = 21.6 and offset 1 * 2 * 3.6 = 7.2, since
    // the base and the unit factor scale the offset too.
    EXPECT_DOUBLE_EQ(g.toDouble(), 6 * 3.6);
    EXPECT_DOUBLE_EQ(o.toDouble(), 2 * 3.6);
    EXPECT_DOUBLE_EQ(scalar->displayScaling().evaluate(realValue(1)).toDouble(), 8.0 * 3.6);

    // A source unit that no table converts: no conversion, the source unit shown.
    scalar->setSourceUnit(unit(u"distance:m"));
    EXPECT_FALSE(scalar->hasUnitConversion());
    EXPECT_EQ(scalar->units(), unit(u"distance:m"));
    EXPECT_EQ(scalar->toEngineeringValue(realValue(1)).toDouble(), 8.0);
    scalar->setSourceUnit({});
    scalar->setDisplayUnit({});
    EXPECT_EQ(scalar->displayScaling().evaluate(realValue(1)).toDouble(), 8.0);
}

// A disabled scalar takes 2.5 as it stands although it is not fractional. Enabled and not
// fractional, it refuses 4294967296, which is 2^32 and one more than 32 bits hold; fractional, it
// gives (2.5 - 1) / 3 = 0.5. A refused text gives the empty value as well as ok false.
TEST(UserScalarTest, ParseRawByTheScalarsKind)
{
    const struct {
        bool enabled, fractional, withBase;
        const char16_t* text;
        bool ok;
        double raw;
    } cases[] = {
        {false, false, false, u"2.5", true, 2.5},
        {true, false, false, u"7", true, 2.0},       // (7 - 1) / 3
        {true, false, false, u"4294967296", false, 0},
        {true, true, false, u"2.5", true, 0.5},
        {true, false, true, u"15", true, 5.0 / 3},    // the base first: (15 - 3) / 2, then (6 - 1) / 3
        {true, false, false, u"abc", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.text)));
        Zin zin;
        UserScalar* base = addScalar(zin, u"base");
        base->setGain(realValue(2));
        base->setOffset(realValue(3));
        UserScalar* scalar = addScalar(zin, u"s");
        scalar->setGain(realValue(3));
        scalar->setOffset(realValue(1));
        scalar->setEnabled(c.enabled);
        scalar->setFractional(c.fractional);
        if (c.withBase)
            scalar->setReference(0);
        // Starts as the opposite of the expected answer, so a parseRaw that leaves the flag
        // unwritten fails here.
        bool ok = !c.ok;
        const ScalarValue raw = scalar->parseRaw(c.text, kNoIndexes, &ok);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(raw.toDouble(), c.raw);
        } else {
            EXPECT_EQ(raw.code(), ScalarValue::kEmpty);
        }
    }
}

TEST(UserScalarTest, SettersClearTheCoefficientsAndRaiseTheRevision)
{
    Zin zin;
    UserScalar* scalar = addScalar(zin, u"s");
    scalar->setGain(realValue(2));
    // This conversion has to come before the gain changes: it lets the scalar cache coefficients
    // for gain 2, which the next setGain must drop to reach 5 * 4 = 20.
    EXPECT_EQ(scalar->toEngineeringValue(realValue(5)).toDouble(), 10.0);
    const int32_t revision = zin.userScalarRevision;
    scalar->setGain(realValue(4));
    EXPECT_GT(zin.userScalarRevision, revision);
    EXPECT_EQ(scalar->toEngineeringValue(realValue(5)).toDouble(), 20.0) << "not the cached gain 2";
    scalar->setGain(realValue(0));
    EXPECT_EQ(scalar->toEngineeringValue(realValue(5)).toDouble(), 5.0) << "a gain of 0 counts as 1";
}

// The offset given to setGainOptionScaling is part of the gain, not of the result. With raw 2,
// option value 4 gives 2 * (4 * 3 + 1) = 26 when multiplying and 2 * (3 / 4 + 1) = 3.5 when
// dividing. A divisor of 0 leaves the 3 as it is, so the result is 2 * (3 + 1) = 8.
TEST(UserScalarTest, OptionsDriveGainAndOffset)
{
    Zin zin;
    testing::FakeCalibration cal;
    zin.setCalibration(&cal);
    auto option = std::make_unique<Option>(&zin, u"o", DataRef(0x10, 1, 0));
    option->setGain(realValue(1));
    option->setOffset(realValue(0));
    // The option is finished before it moves into the list, because the local pointer is null
    // afterwards.
    option->prepare();
    zin.options.append(std::move(option));
    UserScalar* scalar = addScalar(zin, u"s");
    scalar->setGainOption(0);
    const struct {
        uint8_t optionValue;
        bool multiplies;
        double gain;
    } cases[] = {{4, true, 4 * 3 + 1}, {4, false, 3.0 / 4 + 1}, {0, false, 3 + 1}};
    for (const auto& c : cases) {
        cal.setBytes(0x10, c.optionValue, 1);
        scalar->setGainOptionScaling(realValue(3), realValue(1), c.multiplies);
        EXPECT_EQ(scalar->toEngineeringValue(realValue(2), &cal).toDouble(), 2 * c.gain)
            << int(c.optionValue) << " " << c.multiplies;
    }
}

// Integer gains and offsets of a user scalar on signed values (and signed
// ones on unsigned values): the engineering value read from the calibration
// keeps its sign, writing it back gives the raw it came from, and so does
// the text typed for the scalar itself.
TEST(UserScalarTest, IntegerGainsKeepTheSignOfTheValue)
{
    using test::real;
    using test::u;
    const ScalarValue u3 = u(3, ScalarValue::kU32);
    // In each row, raw is the stored integer, input is raw after the object's own scaling, and
    // engineering is input after the user scalar. In the own gain row, -4 * 3 / 4 = -3 and then -3
    // * 3 = -9. Losing the sign of a one-byte -1 would give 255 * 3 = 765 instead of -3.
    const struct {
        const char* name;
        test::Scaling own;
        ScalarValue gain, offset;
        bool optionDivides;
        bool rawSigned;
        int64_t raw;
        double input; // what the object's own conversion gives the scalar
        double engineering;
    } cases[] = {
        {"gain U32 3", {}, u3, ScalarValue::fromSigned(0, ScalarValue::kS32), false, true, -1, -1.0, -3.0},
        {"gain U32 3, offset U32 1", {}, u3, u(1, ScalarValue::kU32), false, true, -1, -1.0, -2.0},
        {"gain S32 -3 on an unsigned raw", {}, ScalarValue::fromSigned(-3, ScalarValue::kS32), u(0, ScalarValue::kU32),
         false, false, 1, 1.0, -3.0},
        {"own gain U32 3 over U32 4, gain U32 3",
         {u3, u(0, ScalarValue::kU32), u(4, ScalarValue::kU32)}, u3, u(0, ScalarValue::kU32), false, true, -4, -3.0,
         -9.0},
        // The gain option (one signed byte, -1) divides U32 3: the gain is -3.
        {"gain U32 3 over the option", {}, u3, u(0, ScalarValue::kU32), true, true, -1, -1.0, 3.0},
    };
    for (const uint32_t size : {1u, 2u, 4u, 8u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << size << " bytes");
            Zin zin;
            testing::FakeCalibration memory;
            zin.setCalibration(&memory);
            auto option = std::make_unique<Option>(&zin, u"divisor", DataRef(0x10, 1, 0));
            option->setSigned(true);
            option->setGain(real(1.0));
            option->setOffset(real(0.0));
            option->prepare();
            zin.options.append(std::move(option));
            // Read as one signed byte, 0xFF is -1, which is why the option was made signed;
            // unsigned, it would divide the gain by 255.
            memory.setBytes(0x10, 0xFF, 1);
            UserScalar* scalar = addScalar(zin, u"s");
            scalar->setGain(c.gain);
            scalar->setOffset(c.offset);
            if (c.optionDivides) {
                scalar->setGainOption(0);
                scalar->setGainOptionScaling(c.gain, u(0, ScalarValue::kU32), false);
            }
            auto p = test::typedValue(zin, size, c.rawSigned, c.own);
            p->setFractional(false);
            p->setUserScalarIndex(0);
            const ScalarValue raw = c.rawSigned ? ScalarValue::fromSigned(c.raw, ScalarValue::signedTypeOfSize(size))
                                                : u(uint64_t(c.raw), size);
            ASSERT_TRUE(p->writeValue(raw, kNoIndexes, 0, &memory));
            const ScalarValue engineering = p->readEngineering(kNoIndexes, nullptr, &memory);
            EXPECT_EQ(engineering.toDouble(), c.engineering);
            // Overwrites the stored bytes, so that the raw read back can only come from
            // writeEngineering and not from the earlier writeValue.
            memory.setBytes(0x100, 0x55, size);
            ASSERT_TRUE(p->writeEngineering(engineering, kNoIndexes, 0, &memory));
            EXPECT_EQ(p->readValue(kNoIndexes, nullptr, &memory).toDouble(), raw.toDouble());
            // The text typed for the scalar: an integer through its inverse.
            bool ok = false;
            // The result is the scalar's input, not the stored raw: in the own gain row the text
            // -9 gives -3, while the object holds -4.
            const ScalarValue back =
                scalar->parseRaw(zarn::String::number(c.engineering, 'g', 6), kNoIndexes, &ok, &memory);
            EXPECT_TRUE(ok);
            EXPECT_EQ(back.toDouble(), c.input);
            // Locals are destroyed in reverse order, so memory goes before zin; clearing the
            // pointer keeps zin from holding a dangling one.
            zin.setCalibration(nullptr);
        }
    }
}

// Three times the largest 8-byte raw is beyond every 64-bit integer: the
// value becomes a double instead of wrapping, and writes back the same raw.
TEST(UserScalarTest, AnIntegerGainBeyond64BitsGivesADouble)
{
    Zin zin;
    testing::FakeCalibration memory;
    zin.setCalibration(&memory);
    UserScalar* scalar = addScalar(zin, u"s");
    scalar->setGain(ScalarValue(3, ScalarValue::kU32));
    scalar->setOffset(ScalarValue(0, ScalarValue::kU32));
    auto p = test::typedValue(zin, 8, false);
    p->setFractional(false);
    p->setUserScalarIndex(0);
    const ScalarValue largest(~uint64_t(0), ScalarValue::kU64);
    ASSERT_TRUE(p->writeValue(largest, kNoIndexes, 0, &memory));
    const ScalarValue engineering = p->readEngineering(kNoIndexes, nullptr, &memory);
    // (2^64 - 1) * 3 is 3 * 2^64 - 3, and the nearest double is 3 * 2^64, as doubles of that size
    // lie 8192 apart.
    EXPECT_EQ(engineering.toDouble(), 3 * 0x1p64);
    memory.setBytes(0x100, 0, 8);
    ASSERT_TRUE(p->writeEngineering(engineering, kNoIndexes, 0, &memory));
    // A third of that double is 2^64, one more than 8 bytes hold, so the write must end at the
    // largest raw and not wrap to 0. The comparison stays in ScalarValue because 2^64 - 1 and 2^64
    // are equal once converted to double.
    EXPECT_EQ(p->readValue(kNoIndexes, nullptr, &memory), largest);
    zin.setCalibration(nullptr);
}

// A chain of integer gains of both signs: the whole map, its direction and
// its rational form agree with the values the chain gives.
TEST(UserScalarTest, AChainOfSignedAndUnsignedGainsIsOneLinearMap)
{
    Zin zin;
    UserScalar* base = addScalar(zin, u"base");
    base->setGain(ScalarValue(3, ScalarValue::kU32));
    base->setOffset(ScalarValue(0, ScalarValue::kU32));
    UserScalar* scalar = addScalar(zin, u"s");
    scalar->setGain(ScalarValue::fromSigned(-2, ScalarValue::kS32));
    scalar->setOffset(ScalarValue::fromSigned(1, ScalarValue::kS32));
    scalar->setReference(0);
    const ScalarValue minusOne = ScalarValue::fromSigned(-1, ScalarValue::kS8);
    // The scalar gives -1 * -2 + 1 = 3 and the base 3 * 3 = 9.
    EXPECT_EQ(scalar->toEngineeringValue(minusOne).toDouble(), 9.0);
    ScalarValue g;
    ScalarValue o;
    scalar->linearCoefficients(g, o);
    // Folded, the gain is -2 * 3 = -6 and the offset 1 * 3 = 3. The single negative gain makes the
    // whole chain decreasing, while the base alone still rises.
    EXPECT_EQ(g.toDouble(), -6.0);
    EXPECT_EQ(o.toDouble(), 3.0);
    EXPECT_FALSE(scalar->isIncreasing(nullptr));
    EXPECT_EQ(scalar->displayScaling().evaluate(minusOne).toDouble(), 9.0);
    EXPECT_EQ(base->displayScaling().evaluate(minusOne).toDouble(), -3.0);
    EXPECT_TRUE(base->isIncreasing(nullptr));
}

// Here a has index 0 and b index 1, so a->setReference(0) points a at itself, the shortest cycle.
// A refused call throws and leaves the earlier reference, here -1 for none.
TEST(UserScalarTest, ReferencesThatCloseACycleAreRefused)
{
    Zin zin;
    UserScalar* a = addScalar(zin, u"a");
    UserScalar* b = addScalar(zin, u"b");
    EXPECT_THROW(a->setReference(0), RecursiveUserScalarException);
    EXPECT_EQ(a->reference(), -1);
    a->setReference(1);
    try {
        b->setReference(0);
        ADD_FAILURE() << "a -> b -> a";
    } catch (const RecursiveUserScalarException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Cannot set a circular user scalar reference");
    }
    EXPECT_EQ(b->reference(), -1) << "the old reference stays";
    a->setGain(realValue(2));
    b->setGain(realValue(3));
    EXPECT_EQ(a->toEngineeringValue(realValue(1)).toDouble(), 6.0) << "through the base";
    EXPECT_EQ(a->toRawValue(realValue(6)).toDouble(), 1.0);
}

// The limit concerns the chain being referenced: scalar 0 may go in front of 255 scalars but not
// in front of 256. The loop links upward, so each target has no reference of its own yet and no
// step in it meets a long chain.
TEST(UserScalarTest, AChainOf256IsRefused)
{
    Zin zin;
    for (int i = 0; i < 257; ++i)
        addScalar(zin, u"s");
    // Scalars 1 to 256 form a chain of 256; 2 to 256 one of 255.
    for (int i = 1; i < 256; ++i)
        zin.userScalarAt(i)->setReference(i + 1);
    EXPECT_THROW(zin.userScalarAt(0)->setReference(1), RecursiveUserScalarException);
    EXPECT_EQ(zin.userScalarAt(0)->reference(), -1);
    EXPECT_NO_THROW(zin.userScalarAt(0)->setReference(2));
    EXPECT_EQ(zin.userScalarAt(0)->reference(), 2);
}

// The value 5 lies halfway between the breakpoints (0, 0) and (10, 100) and gives 50, which the
// base's gain turns into 500. The way back undoes the base first, 500 to 50, and then reads the
// table in reverse, 50 to 5.
TEST(UserScalarTest, AFunctionTableConvertsAndItsReverseIsTheExactInverse)
{
    Zin zin;
    UserScalar* base = addScalar(zin, u"base");
    base->setGain(realValue(10));
    UserScalar* scalar = addScalar(zin, u"table");
    auto table = zarn::RCPtr<FunctionTable>(new FunctionTable);
    table->breakpoints().push_back({realValue(0), realValue(0)});
    table->breakpoints().push_back({realValue(10), realValue(100)});
    table->updateEnds();
    scalar->setFunctionTable(table);
    scalar->setReference(0);
    const double forward = scalar->toEngineeringValue(realValue(5)).toDouble();
    EXPECT_EQ(forward, 500.0);
    EXPECT_EQ(scalar->toRawValue(realValue(forward)).toDouble(), 5.0);
}

TEST(UserScalarTest, RecordsByVersion)
{
    Zin zin;
    test::RecordFixture f;
    UserScalar scalar(&zin, u"speed");
    scalar.setGain(realValue(0.5));
    scalar.setOffset(realValue(2));
    scalar.setEnabled(true);
    // This zin has no options at all; the record holds just the index, so storing it does not need
    // the option to exist.
    scalar.setGainOption(3);
    scalar.setReference(-1);
    scalar.unitsOption = 1;
    scalar.setFormatText(u"#.#");
    EXPECT_EQ(f.written(kZinV315, [&](ZinArchive& a) { scalar.serializeRecord(a); }).size(), 207u);
    EXPECT_LT(f.written(kZinV316, [&](ZinArchive& a) { scalar.serializeRecord(a); }).size(), 207u);
    f.written(kZinV326, [&](ZinArchive& a) { scalar.serializeRecord(a); });
    // A field the version cannot hold is dropped with a warning, and the write still succeeds. The
    // order of the two messages is part of the check.
    ASSERT_EQ(f.warnings.size(), 2u);
    EXPECT_EQ(f.warnings[0], "Dynamic user scalar units cannot be stored in Zin file versions < 3.27");
    EXPECT_EQ(f.warnings[1], "speed: Format strings cannot be stored for User Scalars in Zin file versions < 3.29");
    for (int32_t version : {kZinV315, kZinV326, kZinV329, kZinV330, kZinV334}) {
        SCOPED_TRACE(version);
        const std::string bytes = f.written(version, [&](ZinArchive& a) { scalar.serializeRecord(a); });
        UserScalar read(&zin);
        ZinArchive& a = f.reading(version, bytes);
        read.serializeRecord(a);
        // Nothing may be left over: a reader that takes fewer bytes than were written would leave
        // whatever follows the record misaligned.
        EXPECT_EQ(a.remaining(), 0u);
        EXPECT_EQ(zarn::toUtf8(read.name()), "speed");
        EXPECT_EQ(read.gain().toDouble(), 0.5);
        EXPECT_EQ(read.offset().toDouble(), 2.0);
        EXPECT_TRUE(read.enabled());
        EXPECT_EQ(read.gainOption(), 3);
        // Below kZinV327 the units option falls back to -1, and below kZinV329 the format is null;
        // the fields checked above survive in each version.
        EXPECT_EQ(read.unitsOption, version >= kZinV327 ? 1 : -1);
        EXPECT_EQ(read.valueFormat() != nullptr, version >= kZinV329);
    }
}

} // namespace
} // namespace zarncom
