#include <gtest/gtest.h>

#include "../objects/RecordFixture.h"
#include "zarn/base/Exception.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/Axis.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

std::string message(const zarn::Exception& e) { return zarn::toUtf8(e.message()); }

double at(Axis& axis, uint32_t i) { return axis.breakpoint(i).toDouble(); }

// An option of one unsigned byte at address, scaled 1:1.
Option* addOption(Zin& zin, uint32_t address)
{
    auto option = std::make_unique<Option>(&zin, u"option", DataRef(address, 1, 0));
    option->setGain(ScalarValue::fromDouble(1.0));
    option->setOffset(ScalarValue::fromDouble(0.0));
    option->prepare();
    return zin.options.append(std::move(option));
}

TEST(AxisTest, FixedStartAndOffsetGiveTheBreakpoints)
{
    Zin zin;
    Axis axis(&zin, 5);
    axis.setStart(10);
    axis.setOffset(2.5);
    EXPECT_EQ(at(axis, 0), 10.0);
    EXPECT_EQ(at(axis, 4), 20.0);
    EXPECT_EQ(axis.elementCount(), 5u);
    EXPECT_FALSE(axis.hasDynamicSize());
    EXPECT_TRUE(axis.isFractional());
    axis.setOffset(0);
    EXPECT_EQ(at(axis, 3), 13.0) << "a fixed offset of 0 counts as 1";
    EXPECT_FALSE(axis.isFractional());
    const uint32_t two[] = {2};
    EXPECT_EQ(axis.toEngineering(ScalarValue(0, ScalarValue::kS32), IndexVector{1, two}).toDouble(), 12.0);
}

TEST(AxisTest, FlagsAndLegacyKindsSayWhereEachQuantityComesFrom)
{
    const struct {
        uint32_t flags;
        bool count, start, offset, table;
    } cases[] = {
        {0, false, false, false, false},
        {1, false, true, true, false},
        {2, false, false, false, true},
        {0x1000 | 0x100, true, false, false, false},
        {0x1000 | 0x200, false, true, false, false},
        {0x1000 | 0x400, false, false, true, false},
        {0x1000 | 0x800, false, false, false, true},
        {0x100 | 0x200, false, false, false, false},
    };
    for (const auto& c : cases) {
        Axis axis;
        axis.setKindFlags(c.flags);
        EXPECT_EQ(axis.countFromOption(), c.count) << std::hex << c.flags;
        EXPECT_EQ(axis.startFromOption(), c.start) << std::hex << c.flags;
        EXPECT_EQ(axis.offsetFromOption(), c.offset) << std::hex << c.flags;
        EXPECT_EQ(axis.isTableDriven(), c.table) << std::hex << c.flags;
    }
}

TEST(AxisTest, ACountOptionSetsTheCount)
{
    Zin zin;
    testing::FakeCalibration cal;
    zin.setCalibration(&cal);
    addOption(zin, 0x10);
    cal.setBytes(0x10, 12, 1);
    Axis axis(&zin);
    axis.setKindFlags(Axis::kFlagBits | Axis::kCountFromOption);
    axis.setCountOption(0);
    EXPECT_EQ(axis.elementCount(&cal), 12u);
    EXPECT_TRUE(axis.hasDynamicSize());
    EXPECT_EQ(axis.getDependency(2), zin.optionAt(0));
    axis.setCountOption(3);
    EXPECT_EQ(axis.elementCount(&cal), 0u) << "without the option";
}

TEST(AxisTest, OptionDrivenStartAndOffsetCannotBeSetFixed)
{
    Zin zin;
    testing::FakeCalibration cal;
    zin.setCalibration(&cal);
    addOption(zin, 0x10);
    addOption(zin, 0x11);
    cal.setBytes(0x10, 0x0305, 2); // start 5, offset 3
    Axis axis(&zin, 4);
    axis.setKindFlags(Axis::kFlagBits | Axis::kStartFromOption | Axis::kOffsetFromOption);
    axis.setStartOption(0);
    axis.setOffsetOption(1);
    EXPECT_EQ(axis.breakpoint(2, &cal).toDouble(), 11.0);
    try {
        axis.setOffset(2);
        ADD_FAILURE() << "set";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(message(e), "Cannot set fixed offset on Axis that uses a offset option");
    }
    try {
        axis.setStart(2);
        ADD_FAILURE() << "set";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(message(e), "Cannot set fixed start on Axis that uses a start option");
    }
    EXPECT_EQ(axis.fixedStart(), 0.0);
    EXPECT_EQ(axis.fixedOffset(), 1.0);
    EXPECT_EQ(axis.getDependency(3), zin.optionAt(0));
    EXPECT_EQ(axis.getDependency(4), zin.optionAt(1));
}

// An unsigned start option (10) with a signed offset option (-4): the
// breakpoints fall below zero, and each converts back to the offset's raw.
TEST(AxisTest, ASignedOffsetFromAnUnsignedStartGoesBelowZero)
{
    Zin zin;
    testing::FakeCalibration cal;
    zin.setCalibration(&cal);
    addOption(zin, 0x10);
    Option* offset = addOption(zin, 0x11);
    offset->setSigned(true);
    offset->prepare();
    cal.setBytes(0x10, 0xFC0A, 2); // start 10, offset -4
    Axis axis(&zin, 5);
    axis.setKindFlags(Axis::kFlagBits | Axis::kStartFromOption | Axis::kOffsetFromOption);
    axis.setStartOption(0);
    axis.setOffsetOption(1);
    const ScalarValue offsetRaw = ScalarValue::fromSigned(-4, ScalarValue::kS8);
    for (uint32_t i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        const uint32_t cell[] = {i};
        const IndexVector idx{1, cell};
        EXPECT_EQ(axis.breakpoint(i, &cal).toDouble(), 10.0 - 4.0 * i);
        const ScalarValue engineering = axis.toEngineering(offsetRaw, idx, &cal);
        EXPECT_EQ(engineering.toDouble(), 10.0 - 4.0 * i);
        EXPECT_EQ(axis.toRaw(engineering, idx, &cal).toDouble(), -4.0);
    }
    zin.setCalibration(nullptr);
}

TEST(AxisTest, ATableDrivenAxisHasNoMoreBreakpointsThanItsTable)
{
    Zin zin;
    auto table = std::make_unique<Table>(&zin, u"rpm", DataRef(0x40, 1, 0));
    // A table stand-in without axes has one element; an axis of 8 over it has one breakpoint.
    zin.tables.append(std::move(table));
    Axis axis(&zin, 8);
    axis.setKindFlags(Axis::kLegacyTable);
    axis.inputIndex = 0;
    ASSERT_EQ(axis.breakpointTable(), zin.tableAt(0));
    EXPECT_EQ(axis.elementCount(), std::min(zin.tableAt(0)->elementCount(), 8u));
    EXPECT_EQ(axis.getDependency(0), zin.tableAt(0));
    EXPECT_EQ(zarn::toUtf8(axis.displayName()), "rpm");
    axis.inputIndex = 4;
    EXPECT_EQ(axis.breakpointTable(), nullptr);
    EXPECT_EQ(axis.elementCount(), 8u);
}

TEST(AxisTest, RecordsByVersionWithTheirWarnings)
{
    Zin zin;
    test::RecordFixture f;
    Axis axis(&zin, 16);
    axis.setStart(-2.5);
    axis.setOffset(0.5);
    axis.inputIndex = 3;
    axis.channelOption = 2;
    axis.setFormatText(u"#.#");
    axis.extra = 77;
    const struct {
        int32_t version;
        bool wide;
        size_t warnings;
        int32_t channel;
        bool format;
        uint32_t extra;
    } cases[] = {
        {kZinV326, false, 2, -1, false, 0}, {kZinV327, true, 1, 2, false, 0},
        {kZinV329, false, 0, 2, true, 0},       {kZinV332, true, 0, 2, true, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string bytes = f.written(c.version, [&](ZinArchive& a) {
            c.wide ? axis.serializeMapRecord(a, u"t") : axis.serializeTableRecord(a, u"t");
        });
        EXPECT_EQ(f.warnings.size(), c.warnings);
        Axis read(&zin);
        ZinArchive& a = f.reading(c.version, bytes);
        c.wide ? read.serializeMapRecord(a, u"t") : read.serializeTableRecord(a, u"t");
        EXPECT_EQ(a.remaining(), 0u);
        EXPECT_EQ(read.count(), 16u);
        EXPECT_EQ(read.fixedStart(), -2.5);
        EXPECT_EQ(read.fixedOffset(), 0.5);
        EXPECT_EQ(read.inputIndex, 3);
        EXPECT_EQ(read.channelOption, c.channel);
        EXPECT_EQ(read.valueFormat() != nullptr, c.format);
        EXPECT_EQ(read.extra, c.extra);
    }
    EXPECT_EQ(f.warnings.size(), 0u);
    f.written(kZinV326, [&](ZinArchive& a) { axis.serializeTableRecord(a, u"t"); });
    ASSERT_EQ(f.warnings.size(), 2u);
    EXPECT_EQ(f.warnings[0], "t: Indirect axis channel options cannot be stored in Zin file versions < 3.27");
    EXPECT_EQ(f.warnings[1], "t: Axis formatter strings cannot be stored in Zin file versions < 3.29");
}

TEST(AxisTest, TheArchiveFormKeepsOptionIndexesAndDoubles)
{
    Zin zin;
    test::RecordFixture f;
    Axis axis(&zin, 6);
    axis.setKindFlags(Axis::kFlagBits | Axis::kStartFromOption);
    axis.setStartOption(4);
    axis.setOffset(0.1);
    axis.userScalarIndex = 2;
    axis.tableOption = 1;
    for (int32_t version : {kZinV334, kZinV400}) {
        const std::string bytes = f.written(version, [&](ZinArchive& a) { axis.serialize(a); });
        Axis read(&zin);
        ZinArchive& a = f.reading(version, bytes);
        read.serialize(a);
        EXPECT_EQ(a.remaining(), 0u);
        EXPECT_EQ(read.kindFlags(), axis.kindFlags());
        EXPECT_EQ(read.fixedOffset(), 0.1) << "a double, not a float";
        EXPECT_EQ(read.fixedStart(), 4.0) << "the option index";
        EXPECT_EQ(read.userScalarIndex, 2);
        EXPECT_EQ(read.tableOption, 1);
    }
}

std::string axisText(Axis& axis, uint32_t i, int precision = -1)
{
    const uint32_t index[] = {i};
    zarn::String text;
    axis.formatRaw(text, ScalarValue::fromSigned(int64_t(i), ScalarValue::kS32), IndexVector{1, index}, precision);
    return zarn::toUtf8(text);
}

TEST(AxisTest, BreakpointTextsByTheAxisFormat)
{
    Zin zin;
    Axis axis(&zin, 8);
    axis.setStart(10);
    axis.setOffset(2);
    EXPECT_EQ(axisText(axis, 4), "18") << "a decimal integer without a format";
    axis.setOffset(2.5);
    EXPECT_EQ(axisText(axis, 4, 2), "20.00") << "decimals by the precision";

    // Hexadecimal over the smallest kind holding the limits: -1 to 6 is a signed byte.
    Axis signedAxis(&zin, 8);
    signedAxis.setStart(-1);
    signedAxis.setOffset(1);
    signedAxis.setFormatText(u"x");
    EXPECT_EQ(axisText(signedAxis, 0), "0xFF");
    Axis wide(&zin, 4);
    wide.setStart(-1);
    wide.setOffset(1000);
    wide.setFormatText(u"x");
    EXPECT_EQ(axisText(wide, 0), "0xFFFF") << "-1 to 3999 needs 16 bits";

    // A user scalar's format comes first.
    auto scalar = std::make_unique<UserScalar>(&zin, u"s");
    scalar->setFormatText(u"#.#");
    zin.userScalars.append(std::move(scalar));
    axis.userScalarIndex = 0;
    EXPECT_EQ(axisText(axis, 4), "20.0");
}

TEST(AxisTest, OptionsChooseTheInputAndTheTableByTheirText)
{
    Zin zin;
    testing::FakeCalibration cal;
    zin.setCalibration(&cal);
    auto enumeration = std::make_unique<Enumeration>(&zin, u"names");
    enumeration->addEntry(ScalarValue::fromSigned(0, ScalarValue::kS32), u"Rpm");
    enumeration->addEntry(ScalarValue::fromSigned(1, ScalarValue::kS32), u"Load");
    enumeration->addEntry(ScalarValue::fromSigned(2, ScalarValue::kS32), u"Nothing");
    zin.enumerations.append(std::move(enumeration));
    Option* option = addOption(zin, 0x10);
    option->setEnumerationIndex(0);
    option->prepare();
    for (const char16_t* name : {u"Rpm", u"Load"}) {
        zin.parameters.append(std::make_unique<Parameter>(&zin, name));
        zin.tables.append(std::make_unique<Table>(&zin, name));
    }
    Axis axis(&zin, 4);
    axis.inputIndex = 0;
    axis.channelOption = 0;
    cal.setBytes(0x10, 1, 1);
    EXPECT_EQ(axis.input(&cal), zin.parameterAt(1));
    cal.setBytes(0x10, 0, 1);
    EXPECT_EQ(axis.input(&cal), zin.parameterAt(0));
    cal.setBytes(0x10, 2, 1);
    EXPECT_EQ(axis.input(&cal), nullptr) << "a text that names no parameter";
    cal.setBytes(0x10, 9, 1);
    EXPECT_EQ(axis.input(&cal), nullptr) << "a value without a text";

    Axis tableAxis(&zin, 4);
    tableAxis.tableOption = 0;
    cal.setBytes(0x10, 1, 1);
    EXPECT_EQ(tableAxis.breakpointTable(&cal), zin.tableAt(1));
    // Without an enumeration the table option names no table.
    Option* plain = addOption(zin, 0x11);
    (void)plain;
    tableAxis.tableOption = 1;
    EXPECT_EQ(tableAxis.breakpointTable(&cal), nullptr);
}

} // namespace
} // namespace zarncom
