#include <gtest/gtest.h>

#include <cstring>

#include "../objects/RecordFixture.h"
#include "ComTypeFixtures.h"
#include "zarn/io/ArchiveException.h"

namespace zarncom {
namespace {

using test::real;
using test::typedValue;

std::string writeRecord(test::RecordFixture& f, int32_t version, ComType& object)
{
    return f.written(version, [&](ZinArchive& a) { object.serializeRecord(a); });
}

std::unique_ptr<Parameter> readRecord(test::RecordFixture& f, Zin& zin, int32_t version, const std::string& bytes)
{
    auto read = std::make_unique<Parameter>(&zin);
    read->serializeRecord(f.reading(version, bytes));
    return read;
}

TEST(ComTypeRecordTest, AV315RecordIs124Bytes)
{
    Zin zin;
    test::RecordFixture f;
    for (const char16_t* name : {u"a", u"a name of exactly twenty", u"somewhat longer than twenty characters"}) {
        auto p = typedValue(zin, 2, false, {real(0.5), real(1)});
        p->setName(name);
        EXPECT_EQ(writeRecord(f, kZinV315, *p).size(), 124u) << zarn::toUtf8(zarn::String(name));
    }
    EXPECT_FALSE(f.warnings.empty()) << "the long name is cut with a warning";
    EXPECT_EQ(f.warnings.front(), "\"somewhat longer than twenty characters\" truncated to \"somewhat longer than\"");
}

TEST(ComTypeRecordTest, RoundTripsByVersion)
{
    Zin zin;
    test::RecordFixture f;
    for (int32_t version : {kZinV309, kZinV315, kZinV316, kZinV322, kZinV323, kZinV329, kZinV330, kZinV332, kZinV334}) {
        auto p = typedValue(zin, 2, true, {real(0.25), real(-3)});
        p->setName(u"boost");
        p->setUnits(zarn::units::UnitID(zarn::String(u"kPa")));
        p->setDisplayMode(1);
        p->setFormatText(u"#.##");
        p->afterLoad();
        const std::string bytes = writeRecord(f, version, *p);
        auto read = readRecord(f, zin, version, bytes);
        EXPECT_EQ(read->storedName(), u"boost") << version;
        EXPECT_EQ(read->gain(), real(0.25)) << version;
        EXPECT_EQ(read->offset(), real(-3)) << version;
        EXPECT_TRUE(read->isSigned(nullptr)) << version;
        EXPECT_EQ(read->displayMode(), 1) << version;
        EXPECT_EQ(read->ownFormatText(), u"#.##") << version;
        EXPECT_EQ(read->dataRef(), DataRef(0x100, 2, 0)) << version;
        EXPECT_EQ(writeRecord(f, version, *read), bytes) << version;
    }
}

TEST(ComTypeRecordTest, AttributesBeforeV323KeepTheirNamesOnly)
{
    Zin zin;
    test::RecordFixture f;
    auto p = typedValue(zin, 1, false);
    p->setAttribute(u"a", u"b");
    auto read = readRecord(f, zin, kZinV322, writeRecord(f, kZinV322, *p));
    EXPECT_TRUE(read->hasAttribute(u"a"));
    EXPECT_EQ(read->attribute(u"a"), u"");
    writeRecord(f, kZinV316, *p);
    EXPECT_EQ(f.warnings, std::vector<std::string>{"value: Attributes cannot be stored in Zin file versions < 3.21"});
}

TEST(ComTypeRecordTest, ADenominatorBeforeV330BecomesAFloatGain)
{
    Zin zin;
    test::RecordFixture f;
    auto p = typedValue(zin, 1, false, {real(2), real(0), real(4)});
    auto read = readRecord(f, zin, kZinV329, writeRecord(f, kZinV329, *p));
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_EQ(f.warnings[0], "value: Scalar denominator cannot be stored in Zin file versions < 3.30.  Scalar will be "
                             "converted to a floating point number.");
    EXPECT_EQ(read->gain(), real(0.5));
    EXPECT_EQ(read->denominator().code(), 0u);
    auto kept = readRecord(f, zin, kZinV330, writeRecord(f, kZinV330, *p));
    EXPECT_EQ(kept->denominator(), real(4));
}

TEST(ComTypeRecordTest, AnAddressExtensionBeforeV332IsDropped)
{
    Zin zin;
    test::RecordFixture f;
    auto p = typedValue(zin, 2, false);
    p->setDataRef(DataRef(0x100, 2, 3));
    auto read = readRecord(f, zin, kZinV331, writeRecord(f, kZinV331, *p));
    EXPECT_EQ(f.warnings, std::vector<std::string>{"Address extension can't be stored in ZIN versions prior to 3.32"});
    EXPECT_EQ(read->dataRef().addressExtension, 0);
}

TEST(ComTypeRecordTest, AFourByteReferenceStopsAnOldRecord)
{
    Zin zin;
    test::RecordFixture f;
    auto p = typedValue(zin, 4, false);
    try {
        writeRecord(f, kZinV315, *p);
        FAIL();
    } catch (const zarn::ArchiveException& e) {
        EXPECT_EQ(e.message(), u"Cannot write old style com code for data references that are larger than 2 bytes");
    }
    p->setDataRef(DataRef(0x1234, 2, 0));
    const std::string bytes = writeRecord(f, kZinV315, *p);
    const uint16_t words[5] = {0x12, 0x34, 1, 1, 1};
    EXPECT_EQ(std::memcmp(bytes.data() + 26, words, sizeof words), 0);
    EXPECT_EQ(readRecord(f, zin, kZinV315, bytes)->dataRef(), DataRef(0x1234, 2, 0));
}

TEST(ComTypeRecordTest, ADisplayModeOf9LoadsAs0AndOptionalLimitsKeepTheirSentinel)
{
    Zin zin;
    test::RecordFixture f;
    auto p = typedValue(zin, 1, false);
    p->setDisplayMode(9);
    p->validMinimum = ScalarValue::fromSigned(INT32_MIN, ScalarValue::kS32);
    auto read = readRecord(f, zin, kZinV323, writeRecord(f, kZinV323, *p));
    EXPECT_EQ(read->displayMode(), 0);
    EXPECT_EQ(read->validMinimum.code(), 0u) << "the sentinel reads back as unset";
}

TEST(ComTypeRecordTest, TheArchiveRecordAndTheParameterRecords)
{
    Zin zin;
    test::RecordFixture f;
    auto p = typedValue(zin, 2, false, {real(3), real(1), ScalarValue(2, ScalarValue::kU32)});
    p->setMapLinkIndex(5);
    p->setMapLinkKind(2);
    auto table = zarn::RCPtr<FunctionTable>(new FunctionTable);
    table->breakpoints().push_back({ScalarValue(0, ScalarValue::kU32), real(1)});
    p->setFunctionTable(table);
    for (int32_t version : {kZinV312, kZinV330, kZinV334, kZinV400}) {
        SCOPED_TRACE(version);
        const std::string bytes = f.written(version, [&](ZinArchive& a) {
            if (version >= kZinV334)
                p->serialize(a);
            else
                p->serializeV312(a);
        });
        Parameter read(&zin);
        ZinArchive& a = f.reading(version, bytes);
        EXPECT_NO_THROW({
            if (version >= kZinV334)
                read.serialize(a);
            else
                read.serializeV312(a);
        });
        EXPECT_EQ(read.mapLinkIndex(), 5) << version;
        EXPECT_EQ(read.mapLinkKind(), 2) << version;
        ASSERT_NE(read.functionTable(), nullptr) << version;
        EXPECT_EQ(read.functionTable()->breakpoints().size(), 1u);
    }
    const std::string v306 = f.written(kZinV306, [&](ZinArchive& a) { p->writeV306(a); });
    EXPECT_GE(v306.size(), 20u + 6 + 10 + 8 + 4 + 2 + 8 + 4 + 1 + 16 + 3 + 2 + 4);
}

} // namespace
} // namespace zarncom
