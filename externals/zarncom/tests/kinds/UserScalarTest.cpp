#include <gtest/gtest.h>

#include "../objects/RecordFixture.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/UserScalar.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

ScalarValue real(double v) { return ScalarValue::fromDouble(v); }

UserScalar* addScalar(Zin& zin, const char16_t* name)
{
    auto scalar = std::make_unique<UserScalar>(&zin, name);
    scalar->setEnabled(true);
    return zin.userScalars.append(std::move(scalar));
}

TEST(UserScalarTest, ADisabledScalarPassesValuesThrough)
{
    Zin zin;
    UserScalar scalar(&zin);
    EXPECT_FALSE(scalar.enabled()) << "enabled by the definition after reading";
    scalar.setGain(real(3));
    scalar.setOffset(real(1));
    EXPECT_EQ(scalar.toEngineeringValue(real(2)).toDouble(), 2.0);
    EXPECT_EQ(scalar.toRawValue(real(2)).toDouble(), 2.0);
    scalar.setEnabled(true);
    EXPECT_EQ(scalar.toEngineeringValue(real(2)).toDouble(), 7.0);
    EXPECT_EQ(scalar.toRawValue(real(7)).toDouble(), 2.0);
}

TEST(UserScalarTest, SettersClearTheCoefficientsAndRaiseTheRevision)
{
    Zin zin;
    UserScalar* scalar = addScalar(zin, u"s");
    scalar->setGain(real(2));
    EXPECT_EQ(scalar->toEngineeringValue(real(5)).toDouble(), 10.0);
    const int32_t revision = zin.userScalarRevision;
    scalar->setGain(real(4));
    EXPECT_GT(zin.userScalarRevision, revision);
    EXPECT_EQ(scalar->toEngineeringValue(real(5)).toDouble(), 20.0) << "not the cached gain 2";
    scalar->setGain(real(0));
    EXPECT_EQ(scalar->toEngineeringValue(real(5)).toDouble(), 5.0) << "a gain of 0 counts as 1";
}

TEST(UserScalarTest, OptionsDriveGainAndOffset)
{
    Zin zin;
    testing::FakeCalibration cal;
    zin.setCalibration(&cal);
    auto option = std::make_unique<Option>(&zin, u"o", DataRef(0x10, 1, 0));
    option->setGain(real(1));
    option->setOffset(real(0));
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
        scalar->setGainOptionScaling(real(3), real(1), c.multiplies);
        EXPECT_EQ(scalar->toEngineeringValue(real(2), &cal).toDouble(), 2 * c.gain)
            << int(c.optionValue) << " " << c.multiplies;
    }
}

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
    a->setGain(real(2));
    b->setGain(real(3));
    EXPECT_EQ(a->toEngineeringValue(real(1)).toDouble(), 6.0) << "through the base";
    EXPECT_EQ(a->toRawValue(real(6)).toDouble(), 1.0);
}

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

TEST(UserScalarTest, AFunctionTableConvertsAndItsReverseIsTheExactInverse)
{
    Zin zin;
    UserScalar* base = addScalar(zin, u"base");
    base->setGain(real(10));
    UserScalar* scalar = addScalar(zin, u"table");
    auto table = zarn::RCPtr<FunctionTable>(new FunctionTable);
    table->breakpoints().push_back({real(0), real(0)});
    table->breakpoints().push_back({real(10), real(100)});
    table->updateEnds();
    scalar->setFunctionTable(table);
    scalar->setReference(0);
    const double forward = scalar->toEngineeringValue(real(5)).toDouble();
    EXPECT_EQ(forward, 500.0);
    EXPECT_EQ(scalar->toRawValue(real(forward)).toDouble(), 5.0);
}

TEST(UserScalarTest, RecordsByVersion)
{
    Zin zin;
    test::RecordFixture f;
    UserScalar scalar(&zin, u"speed");
    scalar.setGain(real(0.5));
    scalar.setOffset(real(2));
    scalar.setEnabled(true);
    scalar.setGainOption(3);
    scalar.setReference(-1);
    scalar.unitsOption = 1;
    scalar.setFormatText(u"#.#");
    EXPECT_EQ(f.written(kZinV315, [&](ZinArchive& a) { scalar.serializeRecord(a); }).size(), 207u);
    EXPECT_LT(f.written(kZinV316, [&](ZinArchive& a) { scalar.serializeRecord(a); }).size(), 207u);
    f.written(kZinV326, [&](ZinArchive& a) { scalar.serializeRecord(a); });
    ASSERT_EQ(f.warnings.size(), 2u);
    EXPECT_EQ(f.warnings[0], "Dynamic user scalar units cannot be stored in Zin file versions < 3.27");
    EXPECT_EQ(f.warnings[1], "speed: Format strings cannot be stored for User Scalars in Zin file versions < 3.29");
    for (int32_t version : {kZinV315, kZinV326, kZinV329, kZinV330, kZinV334}) {
        SCOPED_TRACE(version);
        const std::string bytes = f.written(version, [&](ZinArchive& a) { scalar.serializeRecord(a); });
        UserScalar read(&zin);
        ZinArchive& a = f.reading(version, bytes);
        read.serializeRecord(a);
        EXPECT_EQ(a.remaining(), 0u);
        EXPECT_EQ(zarn::toUtf8(read.name()), "speed");
        EXPECT_EQ(read.gain().toDouble(), 0.5);
        EXPECT_EQ(read.offset().toDouble(), 2.0);
        EXPECT_TRUE(read.enabled());
        EXPECT_EQ(read.gainOption(), 3);
        EXPECT_EQ(read.unitsOption, version >= kZinV327 ? 1 : -1);
        EXPECT_EQ(read.valueFormat() != nullptr, version >= kZinV329);
    }
}

} // namespace
} // namespace zarncom
