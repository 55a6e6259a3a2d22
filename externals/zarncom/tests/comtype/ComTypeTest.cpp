#include <gtest/gtest.h>

#include <stdexcept>

#include "ComTypeFixtures.h"
#include "zarncom/testing/FakeCalibration.h"
#include "zarncom/testing/FakeUserScalar.h"

namespace zarncom {
namespace {

using test::real;
using test::Scaling;
using test::typedValue;

using test::u;

zarn::String rawText(ComType& object, const ScalarValue& raw)
{
    zarn::String text;
    object.formatRaw(text, raw);
    return text;
}

TEST(ComTypeTest, TextsOfRawValues)
{
    Zin zin;
    auto flag = typedValue(zin, 1, false);
    flag->setBitField(0x04);
    auto inverted = typedValue(zin, 1, false, {real(-1), real(0)});
    inverted->setBitField(0x04);
    auto hex = typedValue(zin, 1, false, {real(1), real(0), {}, false, false});
    hex->setDisplayMode(1);
    auto binary = typedValue(zin, 1, false, {real(1), real(0), {}, false, false});
    binary->setDisplayMode(2);
    auto error = typedValue(zin, 1, false, {real(1), real(0), {}, false, false});
    error->setDisplayMode(3);
    auto reciprocal = typedValue(zin, 1, false, {real(100), real(0), {}, true, false});
    auto decimal = typedValue(zin, 1, false, {real(0.5), real(10), {}, false, false});
    auto fractional = typedValue(zin, 1, false, {real(0.5), real(10)});
    const struct {
        ComType* object;
        ScalarValue raw;
        const char16_t* text;
    } cases[] = {
        {flag.get(), u(4, ScalarValue::kU8), u"ON"},
        {flag.get(), u(0, ScalarValue::kU8), u"OFF"},
        {inverted.get(), u(4, ScalarValue::kU8), u"OFF"},
        {inverted.get(), u(0, ScalarValue::kU8), u"ON"},
        {hex.get(), u(255, ScalarValue::kU8), u"0xFF"},
        {binary.get(), u(5, ScalarValue::kU8), u"0b00000101"},
        {error.get(), u(5, ScalarValue::kU8), u"Error"},
        {reciprocal.get(), u(0, ScalarValue::kU8), u"Error"},
        {reciprocal.get(), u(4, ScalarValue::kU8), u"25"},
        {decimal.get(), u(21, ScalarValue::kU8), u"21"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rawText(*c.object, c.raw), zarn::String(c.text));
    EXPECT_EQ(fractional->rawToEngineering(u(20, ScalarValue::kU8)), real(20.0));
    EXPECT_EQ(fractional->engineeringToRaw(real(20.0)), u(20, ScalarValue::kU8));
}

TEST(ComTypeTest, ParsingFlagsAndNumbers)
{
    Zin zin;
    auto flag = typedValue(zin, 1, false);
    flag->setBitField(0x04);
    const struct {
        const char16_t* text;
        uint64_t raw;
    } flags[] = {{u"ON", 4}, {u"No", 0}, {u"nope", 0}, {u"0", 0}, {u"off", 0}, {u"1", 4}, {u"yes", 4}};
    for (const auto& c : flags)
        EXPECT_EQ(flag->parseRaw(c.text), u(c.raw, ScalarValue::kU8)) << zarn::toUtf8(zarn::String(c.text));
    EXPECT_EQ(flag->parseRaw(u"").code(), 0u);
    auto linear = typedValue(zin, 1, false, {real(0.5), real(-10.0)});
    bool ok = false;
    EXPECT_EQ(linear->parseRaw(u"54", kNoIndexes, &ok), u(128, ScalarValue::kU8));
    EXPECT_TRUE(ok);
    EXPECT_EQ(linear->parseRaw(u"0x7F", kNoIndexes, &ok), u(0x7F, ScalarValue::kU8));
    linear->parseRaw(u"fast", kNoIndexes, &ok);
    EXPECT_FALSE(ok);
}

TEST(ComTypeTest, DisplayModeOutsideTheTableLoadsAsDecimal)
{
    Zin zin;
    for (int mode : {7, 9, -1}) {
        auto p = typedValue(zin, 1, false);
        p->setDisplayMode(mode);
        p->afterLoad();
        EXPECT_EQ(p->displayMode(), 0) << mode;
    }
}

TEST(ComTypeTest, DataLimits)
{
    Zin zin;
    auto d = typedValue(zin, 8, false);
    d->floatingPoint = true;
    d->setDataRef(DataRef(0, 8, 0));
    EXPECT_EQ(d->dataMaximum(), real(1e10));
    EXPECT_EQ(d->dataMinimum(), real(-1e10));
    auto falling = typedValue(zin, 1, false, {real(-1), real(0)});
    EXPECT_EQ(falling->dataMaximum(), real(0.0));
    EXPECT_EQ(falling->dataMinimum(), real(-255.0));
    auto rising = typedValue(zin, 1, false, {real(0.5), real(-10)});
    ScalarValue low;
    ScalarValue high;
    rising->limits(&low, &high);
    EXPECT_EQ(low, real(-10.0));
    EXPECT_EQ(high, real(117.5));
}

TEST(ComTypeTest, TheViewRangeIsNarrowedByTheViewLimits)
{
    Zin zin;
    auto p = typedValue(zin, 1, false, {real(-1), real(0)});
    ScalarValue low;
    ScalarValue high;
    p->viewRange(&low, &high);
    EXPECT_EQ(low, real(-255.0));
    EXPECT_EQ(high, real(0.0));
    p->viewMinimum = ScalarValue::fromSigned(10, ScalarValue::kS32);
    p->viewMaximum = ScalarValue::fromSigned(20, ScalarValue::kS32);
    p->viewRange(&low, &high);
    EXPECT_EQ(low, real(-20.0));
    EXPECT_EQ(high, real(-10.0));
}

TEST(ComTypeTest, TheOldestFixedRecord)
{
    Zin zin;
    Parameter p(&zin);
    p.floatingPoint = true;
    p.profiles = {1};
    ComType::LegacyFields f;
    f.gain = 0.0f;
    f.offset = 2.0f;
    f.bitMask = 0xF0;
    f.dataRef = DataRef(0x20, 1, 0);
    f.name = u"a name longer than twenty";
    f.units = u"metres";
    f.format = u"#.#";
    p.fromLegacyRecord(f);
    EXPECT_EQ(p.gain(), real(1.0)) << "a zero gain is 1";
    EXPECT_EQ(p.offset(), real(2.0));
    EXPECT_EQ(p.bitMask(), 0u) << "no bit field, no mask";
    EXPECT_FALSE(p.floatingPoint);
    EXPECT_TRUE(p.profiles.empty());
    EXPECT_EQ(p.storedName(), u"a name longer than t");
    EXPECT_EQ(p.ownUnits().mainPart, u"metre");
    ASSERT_NE(p.valueFormat(), nullptr);
    EXPECT_EQ(p.cachedMaximum(), real(257.0));
}

TEST(ComTypeTest, StepEngineering)
{
    Zin zin;
    auto tenth = typedValue(zin, 1, false, {real(0.1), real(0), {}, false, false});
    // Rounded: a raw step does not always move the shown value; steps until it does.
    const ScalarValue next = tenth->stepEngineering(real(1.0), 1);
    EXPECT_EQ(next, real(2.0));
    auto fine = typedValue(zin, 1, false, {real(0.1), real(0)});
    EXPECT_NEAR(fine->stepEngineering(real(1.0), 1).toDouble(), 1.1, 1e-9);
    auto flag = typedValue(zin, 1, false);
    flag->setBitField(1);
    EXPECT_EQ(flag->stepEngineering(real(0), 1), u(1, ScalarValue::kU8));
    auto top = typedValue(zin, 1, false, {real(1), real(0), {}, false, false});
    EXPECT_EQ(top->stepEngineering(real(254), 5).toDouble(), 255.0) << "stops at the raw maximum";
}

TEST(ComTypeTest, DecimalsFor)
{
    const struct {
        double x;
        int32_t decimals;
    } cases[] = {{0.005, 3}, {0.1234567, 2}, {2.5, 1}, {12.5, 0}, {-0.05, 2}, {3.0, 0}, {0.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ComType::decimalsFor(c.x), c.decimals) << c.x;
    EXPECT_EQ(ComType::formatWithResolution(real(1.23456), real(0.01)), u"1.23");
    EXPECT_EQ(ComType::formatWithResolution(u(12, ScalarValue::kU8), real(0.01)), u"12");
}

TEST(ComTypeTest, DependenciesAndLinks)
{
    Zin zin;
    zin.enumerations.append(std::make_unique<Enumeration>(&zin));
    zin.userScalars.append(std::make_unique<testing::FakeUserScalar>(&zin));
    auto p = typedValue(zin, 1, false);
    EXPECT_EQ(p->getDependencyCount(), 4u);
    p->setUserScalarIndex(0);
    EXPECT_EQ(p->getDependency(1), zin.userScalarAt(0));
    EXPECT_EQ(p->getDependency(2), nullptr);
    p->setEnumerationIndex(0);
    EXPECT_EQ(p->userScalarIndex(), -1) << "an enumeration removes the user scalar link";
    EXPECT_EQ(p->getDependency(1), nullptr);
    EXPECT_EQ(p->getDependency(2), zin.enumerationAt(0));
    EXPECT_EQ(p->getDependency(3), nullptr);
    try {
        p->getDependency(4);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Channel::getDependency");
    }
    try {
        p->ComType::getDependency(3);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "ComType::getDependency");
    }
}

TEST(ComTypeTest, ParameterMapLinks)
{
    Zin zin;
    zin.maps.append(std::make_unique<Map>(&zin, u"first"));
    auto p = typedValue(zin, 1, false);
    EXPECT_EQ(p->getDependency(3), nullptr);
    p->setMapLinkIndex(1);
    EXPECT_EQ(p->getDependency(3), zin.mapAt(0));
    p->setMapLinkIndex(3);
    EXPECT_EQ(p->renumberMap(2, 5), 2);
    EXPECT_EQ(p->mapLinkIndex(), 6);
    p->setMapLinkIndex(0);
    EXPECT_EQ(p->renumberMap(2, 5), -1);
    EXPECT_EQ(p->mapLinkIndex(), 0);
    p->setMapLinkIndex(4);
    p->setUserScalarIndex(2);
    p->setFunctionTable(zarn::RCPtr<FunctionTable>(new FunctionTable));
    auto copy = p->clone();
    auto* c = copy->asParameter();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->mapLinkIndex(), 4);
    EXPECT_EQ(c->userScalarIndex(), 2);
    EXPECT_EQ(c->functionTable(), p->functionTable());
    EXPECT_FALSE(c->toEngineeringPipeline());
}

TEST(ComTypeTest, UnitsAndFormatOfAnEnabledUserScalar)
{
    Zin zin;
    auto p = typedValue(zin, 1, false);
    p->setUnits(zarn::units::UnitID(zarn::String(u"kPa")));
    testing::FakeUserScalar scalar(&zin);
    scalar.format = u"#.#";
    p->setUserScalar(&scalar);
    EXPECT_EQ(p->formatText(nullptr), u"#.#");
    scalar.setEnabled(false);
    EXPECT_EQ(p->formatText(nullptr), u"");
    EXPECT_EQ(&p->units(), &p->ownUnits());
}

// --- ranges over cells ---

class Grid : public Parameter {
public:
    Grid(Zin* zin, uint32_t rows, uint32_t columns) : Parameter(zin, u"grid", DataRef(0x400, 1, 0)), a_(zin, rows), b_(zin, columns)
    {
    }
    uint32_t axisCount(ICalibration*) override { return columns_ ? 2 : 1; }
    MetaObject* axisAt(uint32_t i, ICalibration*) override { return i == 0 ? &a_ : i == 1 ? &b_ : nullptr; }
    bool columns_ = true;

private:
    Axis a_;
    Axis b_;
};

TEST(ComTypeTest, RangesTakeEveryCell)
{
    Zin zin;
    testing::FakeUserScalar scalar(&zin);
    scalar.factorOfCell = [](const IndexVector& cell) {
        return cell.count == 0 ? 1.0 : double(cell.data[0] + 1) * (cell.count > 1 ? double(cell.data[1] + 1) : 1.0);
    };
    Grid table(&zin, 4, 0);
    table.columns_ = false;
    table.setUserScalar(&scalar);
    uint32_t indices[3] = {};
    CellIndex cell{1, indices};
    ScalarValue low;
    ScalarValue high;
    table.engineeringRange(u(0, ScalarValue::kU8), u(10, ScalarValue::kU8), 1, cell, nullptr, low, high);
    EXPECT_EQ(low.toDouble(), 0.0);
    EXPECT_EQ(high.toDouble(), 40.0);
    Grid map(&zin, 2, 3);
    map.setUserScalar(&scalar);
    CellIndex both{2, indices};
    map.engineeringRange(u(0, ScalarValue::kU8), u(10, ScalarValue::kU8), 2, both, nullptr, low, high);
    EXPECT_EQ(high.toDouble(), 60.0);
    EXPECT_EQ(map.highestOverCells(2, both, nullptr).toDouble(), 255.0 * 6);
    EXPECT_EQ(map.lowestOverCells(2, both, nullptr).toDouble(), 0.0);
    EXPECT_FALSE(map.sameConversionInEveryCell(nullptr));
    EXPECT_EQ(map.dataMaximum().toDouble(), 255.0 * 6);
    Grid empty(&zin, 0, 0);
    empty.columns_ = false;
    empty.setUserScalar(&scalar);
    EXPECT_EQ(empty.highestOverCells(1, cell, nullptr).toDouble(), 255.0) << "an axis without positions: cell 0";
}

TEST(ComTypeTest, ANegativeScaleKeepsLowBelowHigh)
{
    Zin zin;
    auto p = typedValue(zin, 1, false, {real(-2), real(0)});
    uint32_t indices[3] = {};
    CellIndex cell{0, indices};
    ScalarValue low;
    ScalarValue high;
    p->engineeringRange(u(0, ScalarValue::kU8), u(10, ScalarValue::kU8), 0, cell, nullptr, low, high);
    EXPECT_EQ(low, real(-20.0));
    EXPECT_EQ(high, real(0.0));
}

} // namespace
} // namespace zarncom
