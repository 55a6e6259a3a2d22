#include <gtest/gtest.h>

#include <stdexcept>

#include "../objects/RecordFixture.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/kinds/Region.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

std::string written(test::RecordFixture& f, int32_t version, Region& region)
{
    return f.written(version, [&](ZinArchive& a) { region.serializeRecord(a); });
}

std::unique_ptr<Region> readBack(test::RecordFixture& f, Zin& zin, int32_t version, const std::string& bytes)
{
    auto read = std::make_unique<Region>(&zin);
    read->serializeRecord(f.reading(version, bytes));
    return read;
}

TEST(RegionTest, ConstructedEmptyWithTheIdentityPlan)
{
    Zin zin;
    Region region(&zin);
    EXPECT_EQ(region.imageSize, 0u);
    EXPECT_EQ(region.start, DataRef());
    EXPECT_EQ(region.checksumRef, DataRef());
    EXPECT_EQ(region.kind, 0);
    EXPECT_EQ(region.checksumKind, 0);
    EXPECT_EQ(region.endianMode, 0u);
    EXPECT_EQ(region.hasData, 1);
    EXPECT_EQ(region.kindCode(), 23);
    EXPECT_FALSE(region.contains(0u)) << "a region of no bytes holds nothing";
    region.setEnabled(false);
    EXPECT_EQ(region.hasData, 0);
}

TEST(RegionTest, AV319RegionTakesItsSizeFromTheChecksumLocation)
{
    Zin zin;
    test::RecordFixture f;
    Region region(&zin);
    region.setName(u"main");
    region.start = DataRef(0x1000, 1, 0);
    region.checksumRef = DataRef(0x1FFE, 2, 0);
    region.kind = 6;
    region.checksumKind = Region::kCrc16Checksum;
    auto read = readBack(f, zin, kZinV319, written(f, kZinV319, region));
    EXPECT_EQ(zarn::toUtf8(read->name()), "main");
    EXPECT_EQ(read->imageSize, 0x1000u);
    EXPECT_TRUE(read->contains(0x1FFFu));
    EXPECT_FALSE(read->contains(0x2000u));
    EXPECT_FALSE(read->contains(0xFFFu));
    EXPECT_EQ(read->kind, 6);
    EXPECT_EQ(read->checksumKind, Region::kCrc16Checksum);
    EXPECT_EQ(read->checksumRef, DataRef(0x1FFE, 2, 0));
}

TEST(RegionTest, AnOldRegionGetsAOneByteChecksumAtItsEnd)
{
    Zin zin;
    test::RecordFixture f;
    for (int32_t version : {kZinV309, kZinV315, kZinV317}) {
        SCOPED_TRACE(version);
        Region region(&zin);
        region.initLegacy(256, DataRef(0x8000, 1, 0), DataRef(0x10, 1, 0), u"boot", 3);
        region.checksumKind = Region::kNoChecksum;
        const std::string bytes = written(f, version, region);
        auto read = readBack(f, zin, version, bytes);
        EXPECT_EQ(read->imageSize, 256u);
        EXPECT_EQ(read->checksumRef, DataRef(0x80FF, 1, 0));
        EXPECT_EQ(read->checksumKind, Region::kAdditiveChecksum);
        EXPECT_EQ(read->kind, 3);
        EXPECT_EQ(read->auxiliaryRef.address, 0x10u);
        EXPECT_EQ(zarn::toUtf8(read->name()), "boot");
    }
}

TEST(RegionTest, WarningsOfVersionsThatCannotHoldAFeature)
{
    Zin zin;
    test::RecordFixture f;
    Region region(&zin, DataRef(0x100, 0x100, 0));
    region.endianMode = 2;
    auto read = readBack(f, zin, kZinV331, written(f, kZinV331, region));
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_EQ(f.warnings[0], "Per-region endian mode is not supported in pre v3.32 ZIN files");
    EXPECT_EQ(read->endianMode, 0u);
    read = readBack(f, zin, kZinV332, written(f, kZinV332, region));
    EXPECT_TRUE(f.warnings.empty());
    EXPECT_EQ(read->endianMode, 2u);

    region.endianMode = 0;
    region.checksumKind = Region::kDiscontinuous;
    read = readBack(f, zin, kZinV324, written(f, kZinV324, region));
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_EQ(f.warnings[0], "Can't have discontinuous regions in pre v3.25 ZIN files");
    EXPECT_EQ(read->checksumKind, Region::kDiscontinuous) << "the kind is stored all the same";
    written(f, kZinV325, region);
    EXPECT_TRUE(f.warnings.empty());
}

TEST(RegionTest, AChecksumWiderThanEightBytesIsRefusedWhenRead)
{
    Zin zin;
    test::RecordFixture f;
    Region region(&zin, DataRef(0x100, 0x100, 0));
    region.checksumRef = DataRef(0x1F0, 16, 0);
    const std::string bytes = written(f, kZinV334, region);
    Region read(&zin);
    EXPECT_THROW(read.serializeRecord(f.reading(kZinV334, bytes)), zarn::ArchiveCorruptedException);
    EXPECT_THROW(region.encodeChecksum(ScalarValue(1, ScalarValue::kU8)), std::domain_error);
}

TEST(RegionTest, TheChecksumReadsInTheRegionsByteOrder)
{
    Zin zin;
    zin.byteOrder = 2;
    testing::FakeCalibration cal;
    cal.setBytes(0x10FE, 0x3412, 2); // bytes 0x12 0x34
    struct Case {
        uint32_t mode;
        uint64_t expected;
    } cases[] = {{0, 0x1234}, {1, 0x3412}, {2, 0x1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Region region(&zin);
        region.start = DataRef(0x1000, 1, 0);
        region.checksumRef = DataRef(0x10FE, 2, 0);
        region.endianMode = c.mode;
        region.prepare();
        const ScalarValue value = region.readChecksumValue(&cal);
        EXPECT_EQ(value.payload(), c.expected);
        EXPECT_EQ(value.code(), ScalarValue::kU16);
        ASSERT_TRUE(region.writeChecksumValue(ScalarValue(0xABCD, ScalarValue::kU16), &cal));
        EXPECT_EQ(region.readChecksumValue(&cal).payload(), 0xABCDu) << "written back in the same order";
        cal.setBytes(0x10FE, 0x3412, 2);
    }
}

TEST(RegionTest, ElementsStepByTheStartSize)
{
    Zin zin;
    Region region(&zin);
    region.start = DataRef(0x4000, 2, 1);
    const uint32_t three[] = {3};
    EXPECT_EQ(region.elementRef(IndexVector{1, three}), DataRef(0x4006, 2, 1));
    EXPECT_EQ(region.elementRef({}), region.start);
    auto copy = region.clone();
    EXPECT_EQ(copy->asRegion()->start, region.start);
}

TEST(RegionTest, TheV306RecordKeepsNineteenCharactersAndTheOldReferences)
{
    Zin zin;
    test::RecordFixture f;
    Region region(&zin);
    region.initLegacy(0x40, DataRef(0x1234, 1, 0), DataRef(0x10, 1, 0), u"a region name of twenty-four", 1);
    const std::string bytes = f.written(kZinV306, [&](ZinArchive& a) { region.writeV306(a); });
    ASSERT_EQ(bytes.size(), 2u + 20 + 10 + 10 + 1);
    EXPECT_EQ(bytes.substr(2, 20), std::string("a region name of tw") + '\0');
    EXPECT_EQ(uint8_t(bytes[22]), 0x12);
    EXPECT_EQ(uint8_t(bytes[24]), 0x34);
    region.start.size = 4;
    EXPECT_THROW(f.written(kZinV306, [&](ZinArchive& a) { region.writeV306(a); }), zarn::ArchiveException);
}

} // namespace
} // namespace zarncom
