#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/values/FunctionTable.h"

namespace zarncom {
namespace {

// Fixed-record bodies put together byte by byte, as the old writers laid them out.
class LegacyBytes {
public:
    LegacyBytes& u8(uint8_t v)
    {
        s_ += char(v);
        return *this;
    }
    LegacyBytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    LegacyBytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    LegacyBytes& f32(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return u32(bits);
    }
    LegacyBytes& f64(double d)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return u32(uint32_t(bits)).u32(uint32_t(bits >> 32));
    }
    LegacyBytes& text(const std::string& t, size_t width)
    {
        std::string field = t;
        field.resize(width, '\0');
        s_ += field;
        return *this;
    }
    LegacyBytes& zeros(size_t n)
    {
        s_.append(n, '\0');
        return *this;
    }
    // The 10-byte reference of V3.00 to V3.13.
    LegacyBytes& ref(uint16_t address, int size) { return u16(address >> 8).u16(address & 0xFF).u16(size == 2 ? 1 : 0).u16(1).u16(1); }
    // Pads the record begun at start to its size.
    LegacyBytes& padTo(size_t start, size_t size)
    {
        s_.resize(start + size, '\0');
        return *this;
    }
    size_t size() const { return s_.size(); }
    const std::string& str() const { return s_; }

private:
    std::string s_;
};

std::string header(const char* text)
{
    std::string h = text;
    h.resize(64, ' ');
    return h;
}

// Name and version, registers, log buffer, strings (from 3.01) and the counts.
LegacyBytes head(int minor, int regions, int parameters, int options, int tables, int maps, int scalars = 0)
{
    LegacyBytes b;
    b.text("OLD", 8).text("1.0", 5);
    for (int i = 0; i < 4; ++i)
        b.ref(0x100 + i, 1);
    b.u16(32).ref(0x200, 1);
    if (minor >= 1)
        b.ref(0x210, 1).ref(0x220, 1).ref(0x230, 1).u16(6);
    b.u16(uint16_t(regions)).u16(uint16_t(parameters)).u16(uint16_t(options)).u16(uint16_t(tables)).u16(uint16_t(maps));
    if (minor >= 5)
        b.u16(uint16_t(scalars));
    if (minor >= 6)
        b.u16(0);
    if (minor >= 2)
        b.u8(0);
    if (minor >= 3)
        b.u8(0);
    return b;
}

// The value head of 3.00 to 3.08 (78 bytes).
void valueHead(LegacyBytes& b, const char* name, uint16_t address, bool tableFlag = false, int16_t scalar = -1)
{
    const size_t start = b.size();
    b.text(name, 20).text("rpm", 6).ref(address, 2).f32(2.0f).f32(1.0f).u8(0).u8(0).u8(1).u8(0).u16(1).u32(0).u32(0);
    b.u8(tableFlag ? 1 : 0).f64(-5.0).f64(500.0).u16(uint16_t(scalar)).u8(0);
    ASSERT_EQ(b.size() - start, 78u);
}

std::unique_ptr<Zin> readFile(const std::string& bytes, uint32_t mode = ZinArchive::Read)
{
    zarn::test::TempDir dir("zin-legacy");
    const zarn::String path = dir.at("old.zin");
    zarn::writeFileBytes(path, bytes.data(), bytes.size());
    ZinArchive archive(path, mode);
    auto zin = std::make_unique<Zin>();
    zin->serialize(archive);
    EXPECT_EQ(archive.remaining(), 0u) << "bytes left after the body";
    return zin;
}

TEST(ZinLegacyBody, V300IgnoresTheFunctionTableFlagAtOffset58)
{
    LegacyBytes b = head(0, 0, 1, 0, 0, 0);
    const size_t start = b.size();
    valueHead(b, "Rpm", 0x10, true);
    b.u16(3).padTo(start, 80);
    auto zin = readFile(header("ZARN INI File V3.00") + b.str());
    ASSERT_EQ(zin->parameters.size(), 1u);
    Parameter& p = *zin->parameterAt(0);
    EXPECT_EQ(p.name(), u"Rpm");
    EXPECT_EQ(p.dataRef(), DataRef(0x10, 2, 0));
    EXPECT_FALSE(p.hasFunctionTable());
    EXPECT_EQ(p.mapLinkIndex(), 3);
    EXPECT_EQ(zin->fixedStrings[0].dataRef().address, 0x200u);
}

// From 3.02 the flag at offset 58 announces a function-table record right after the value record.
TEST(ZinLegacyBody, V302ReadsTheFunctionTableItsFlagAnnounces)
{
    zarn::test::TempDir dir("zin-legacy-table");
    // The two ends, then three breakpoints.
    const int32_t raws[] = {0, 200, 0, 100, 200};
    const float reals[] = {0.0f, 4.0f, 0.0f, 1.5f, 4.0f};
    FunctionTable table(3, raws, reals);
    std::string tableRecord;
    {
        ZinArchive archive(dir.at("table.bin"), ZinArchive::Write);
        archive.setVersion(3);
        table.serialize(archive);
        const auto data = archive.data();
        tableRecord.assign(data.begin(), data.end());
        archive.setMode(0);
    }
    LegacyBytes b = head(2, 0, 1, 0, 0, 0);
    const size_t start = b.size();
    valueHead(b, "Rpm", 0x10, true);
    b.u16(0).padTo(start, 80);
    auto zin = readFile(header("ZARN INI File V3.02") + b.str() + tableRecord);
    ASSERT_EQ(zin->parameters.size(), 1u);
    ASSERT_TRUE(zin->parameterAt(0)->hasFunctionTable());
}

TEST(ZinLegacyBody, V303WithoutDataStreamEndsAfterTheMaps)
{
    LegacyBytes b = head(3, 1, 0, 0, 0, 1);
    b.u16(0x100).text("Region A", 20).ref(0, 1).ref(0, 1).u8(0);
    const size_t start = b.size();
    valueHead(b, "Fuel", 0x80);
    b.u32(4).u32(0).f32(0).f32(1).u16(0xFFFF).u32(3).u32(0).f32(0).f32(1).u16(0xFFFF).u32(1).u32(2).u32(3).u8(200);
    b.padTo(start, 127);
    auto zin = readFile(header("ZARN INI File V3.03") + b.str());
    ASSERT_EQ(zin->maps.size(), 1u);
    EXPECT_EQ(zin->regionAt(0)->imageSize, 0x100u);
    EXPECT_EQ(zin->regionAt(0)->name(), u"Region A");
    EXPECT_EQ(zin->mapAt(0)->xAxis.count(), 4u);
    EXPECT_EQ(zin->mapAt(0)->yAxis.count(), 3u);
    EXPECT_EQ(zin->mapAt(0)->mapWord2, 2u);
    // A map code of 128 or more is dropped.
    EXPECT_EQ(zin->mapAt(0)->mapCode(), 0);
    EXPECT_EQ(zin->dataStream, nullptr);
}

struct TableCase {
    const char* header;
    int minor;
    size_t size;
    size_t tableScalarAt;
    size_t axisScalarAt;
};

TEST(ZinLegacyBody, TableUserScalarsByVersion)
{
    const TableCase cases[] = {
        {"ZARN INI File V3.05", 5, 100, 92, 96},
        {"ZARN INI File V3.07", 7, 94, 75, 92},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.header);
        LegacyBytes b = head(c.minor, 0, 0, 0, 1, 0, 0);
        const size_t start = b.size();
        valueHead(b, "Idle", 0x40, false, c.minor >= 7 ? 4 : -1);
        b.u16(8).u16(0).f32(10.0f).f32(2.5f).u16(2);
        std::string record = b.str();
        record.resize(start + c.size, '\0');
        auto put16 = [&](size_t at, int16_t v) {
            record[start + at] = char(uint16_t(v) & 0xFF);
            record[start + at + 1] = char(uint16_t(v) >> 8);
        };
        if (c.tableScalarAt != 75)
            put16(c.tableScalarAt, 4);
        put16(c.axisScalarAt, -7);
        auto zin = readFile(header(c.header) + record);
        ASSERT_EQ(zin->tables.size(), 1u);
        const Table& table = *zin->tableAt(0);
        EXPECT_EQ(table.userScalarIndex(), 4);
        EXPECT_EQ(table.xAxis.userScalarIndex, -1) << "negative becomes -1";
        EXPECT_EQ(table.xAxis.count(), 8u);
        EXPECT_EQ(table.xAxis.fixedStart(), 10.0);
        EXPECT_EQ(table.xAxis.fixedOffset(), 2.5);
        EXPECT_EQ(table.xAxis.inputIndex, 2);
    }
}

TEST(ZinLegacyBody, V200HasOneRegionEvenWithoutObjects)
{
    LegacyBytes b;
    b.text("V2ECU", 8).text("0.1", 5).zeros(7);
    b.u16(0x0101).u16(0x0102).u16(0x0103).u16(0x0200).u16(0x0300).zeros(6).u16(0x0400);
    b.u16(0x0500).zeros(20).u16(0x0600).u8(0).u8(0).u16(0).u16(0).u16(0).u8(0).u8(0x02).zeros(6);
    ASSERT_EQ(b.size(), 78u);
    auto zin = readFile(header("ZARN INI File V2.00") + b.str());
    ASSERT_EQ(zin->regions.size(), 1u);
    EXPECT_EQ(zin->regionAt(0)->imageSize, 0u);
    EXPECT_EQ(zin->regionAt(0)->name(), u"Region 1");
    EXPECT_TRUE(zin->mapLinkedParameters);
    EXPECT_EQ(zin->logBuffer.logBufferSize, 8);
    EXPECT_EQ(zin->fixedStrings[1].length, 8);
    EXPECT_EQ(zin->ecuName(), u"V2ECU   ");

    auto identity = readFile(header("ZARN INI File V2.00") + b.str().substr(0, 20),
                             ZinArchive::Read | ZinArchive::IdentityOnly);
    EXPECT_EQ(identity->identity().name(), "V2ECU");
}

// The two-byte codes of V2.00 are the header bytes of 13-bit frames, in frame order.
TEST(ZinLegacyBody, V200CodesDecodeAs13BitFrames)
{
    LegacyBytes b;
    b.text("V2ECU", 8).text("0.1", 5).zeros(7);
    // The frame bytes F2 34, C0 05, 01 01, 81 00 as the file holds them.
    b.u16(0x34F2).u16(0x05C0).u16(0x0101).u16(0x0081).u16(0x0300).zeros(6).u16(0x0400);
    b.u16(0x0500).zeros(20).u16(0x0600).u8(0).u8(0).u16(0).u16(0).u16(0).u8(0).u8(0x02).zeros(6);
    auto zin = readFile(header("ZARN INI File V2.00") + b.str());
    EXPECT_EQ(zin->registers[0].dataRef(), DataRef(0x1234, 2, 0)) << "a two-byte read";
    EXPECT_EQ(zin->registers[1].dataRef(), DataRef(0x0005, 1, 0));
    EXPECT_EQ(zin->registers[2].dataRef().address, DataRef::kNoAddress) << "no frame: taken as it comes";
    EXPECT_EQ(zin->logBuffer.dataRef(), DataRef(0x0100, 1, 0));
}

} // namespace
} // namespace zarncom

namespace zarncom {
namespace {

TEST(ZinLegacyBody, V308UserScalarAndLogMapRecords)
{
    LegacyBytes b = head(8, 0, 0, 0, 0, 0, 1);
    size_t start = b.size();
    b.text("Scale", 20).text("kPa", 6).f32(2.0f).f32(0.5f).u8(0).u8(1).u8(0);
    b.f64(9.0).f64(9.0).u8(0).u32(0xFFFFFFFF);
    b.f64(3.0).f64(4.0).u8(1).u32(5);
    b.padTo(start, 207);
    // No data stream; no security; one log map.
    b.u8(0).u8(1);
    start = b.size();
    b.text("Lambda log", 20).u32(0).u32(0).u32(uint32_t(-5)).u32(100).u32(uint32_t(-1)).f64(0).f64(0);
    b.u16(250).u16(50).u32(7).u16(120).u8(1);
    b.padTo(start, 227);
    auto zin = readFile(header("ZARN INI File V3.08") + b.str());
    ASSERT_EQ(zin->userScalars.size(), 1u);
    UserScalar& scalar = *zin->userScalarAt(0);
    EXPECT_EQ(scalar.name(), u"Scale");
    EXPECT_EQ(scalar.gainOption(), -1);
    EXPECT_EQ(scalar.offsetOption(), 5);
    ASSERT_EQ(zin->logMaps.size(), 1u);
    LogMap& map = *zin->logMapAt(0);
    EXPECT_EQ(map.siteAccuracyPercent(), 100);
    EXPECT_EQ(map.filterType(), 1);
    EXPECT_EQ(map.filterLimit(), 100);
    EXPECT_EQ(map.removeTimeMs(), 0);
    EXPECT_EQ(map.weightTimeMs(), 100);
    EXPECT_FALSE(map.hasSecondary());
    EXPECT_TRUE(map.useModMap);
}

} // namespace
} // namespace zarncom
