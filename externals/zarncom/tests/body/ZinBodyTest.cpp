#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../archive/ZinFixtures.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/units/UnitsModel.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {
namespace {

std::string bodyMessage(const std::exception& e)
{
    if (const auto* z = dynamic_cast<const zarn::Exception*>(&e))
        return zarn::toUtf8(z->message());
    return e.what();
}

std::string versionText(int32_t version) { return std::string(zinVersionName(version).value_or("?")); }

// A definition with one object of every listed kind and every fixed member set.
std::unique_ptr<Zin> sampleDefinition()
{
    auto zin = std::make_unique<Zin>();
    Zin& z = *zin;
    z.setEcuName("ECU-T");
    z.setEcuVersion("1.02");
    z.registers[0].setDataRef(DataRef(0x100, 1, 0));
    z.registers[1].setDataRef(DataRef(0x101, 1, 0));
    z.registers[2].setDataRef(DataRef(0x102, 2, 0));
    z.logBuffer.setDataRef(DataRef(0x2000, 2, 0));
    z.logBuffer.logBufferSize = 512;
    for (size_t i = 0; i < 4; ++i) {
        z.fixedStrings[i].setDataRef(DataRef(uint32_t(0x300 + 0x10 * i), 1, 0));
        z.fixedStrings[i].length = int16_t(i == 1 ? 12 : 0);
    }
    z.protocol.maxWriteBlock = 2;
    z.byteOrder = 1;
    z.mapLinkedParameters = true;

    z.regions.append(std::make_unique<Region>(&z, DataRef(0x0, 0x1000, 0)));
    auto* scalar = z.userScalars.append(std::make_unique<UserScalar>(&z, u"Scale"));
    scalar->setGain(ScalarValue::fromDouble(2.0));
    auto* enumeration = z.enumerations.append(std::make_unique<Enumeration>(&z, u"Modes"));
    enumeration->addEntry(ScalarValue::fromSigned(0, ScalarValue::kS32), u"Off");
    enumeration->addEntry(ScalarValue::fromSigned(1, ScalarValue::kS32), u"On");
    auto* string = z.ecuStrings.append(std::make_unique<EcuString>(&z, u"Serial", DataRef(0x400, 1, 0)));
    string->length = 8;
    z.parameters.append(std::make_unique<Parameter>(&z, u"Rpm", DataRef(0x10, 2, 0)));
    z.parameters.append(std::make_unique<Parameter>(&z, u"Throttle", DataRef(0x12, 1, 0)))->setMapLinkIndex(1);
    z.options.append(std::make_unique<Option>(&z, u"Gear", DataRef(0x20, 1, 0)));
    z.tables.append(std::make_unique<Table>(&z, u"Idle", DataRef(0x40, 2, 0)));
    z.maps.append(std::make_unique<Map>(&z, u"Fuel", DataRef(0x80, 1, 0)));
    z.hasDataStream = true;
    z.dataStream = std::make_unique<DataStream>(&z, u"Stream", DataRef(0x800, 2, 0));
    z.securityPresent = true;
    for (size_t i = 0; i < z.securityChars.size(); ++i)
        z.securityChars[i].setDataRef(DataRef(uint32_t(0x900 + i), 1, 0));
    z.logMaps.append(std::make_unique<LogMap>(&z, u"Lambda log"))->logParameter = 0;
    auto* table = z.parameterTables.append(std::make_unique<ParameterTable>(&z, u"Pair"));
    const int16_t indices[] = {0, 1};
    table->setParameters(2, indices);
    z.extraBlock = {0x0123456789abcdefull, 0xfedcba9876543210ull};
    z.extraText1 = u"first extra";
    z.profiles.append(std::make_unique<Profile>(&z, u"Race"));
    z.profiles.append(std::make_unique<Profile>(&z, u"Road"));
    z.stringLists = {{u"SYSTEM_CONSTANTS", u"A=1"}};
    ConnectionRecord connection;
    connection.name = u"Bench";
    connection.number = 3;
    connection.parameters = {u"baud=500000"};
    z.connectionProtocols.push_back(connection);
    z.extraText2 = u"second extra";
    // As a loaded definition holds them: limits worked out from the data types.
    for (ZinItemList* list : {&z.parameters, &z.options, &z.tables, &z.maps})
        for (size_t i = 0; i < list->size(); ++i)
            static_cast<ComType*>(list->at(int64_t(i)))->afterLoad();
    z.dataStream->afterLoad();
    return zin;
}

class ZinBodyFile {
public:
    // Writes the definition at version; the warnings it sent.
    std::vector<std::string> write(Zin& zin, int32_t version)
    {
        std::vector<std::string> warnings;
        ZinArchive archive(path, ZinArchive::Write);
        archive.setVersion(version);
        archive.warnings().connect([&](const zarn::String& text) { warnings.push_back(zarn::toUtf8(text)); });
        zin.writeCurrent(archive);
        archive.finish();
        return warnings;
    }
    std::unique_ptr<Zin> read(uint32_t mode = ZinArchive::Read)
    {
        ZinArchive archive(path, mode);
        archive.readHeader();
        auto zin = std::make_unique<Zin>();
        EXPECT_TRUE(zin->readV315(archive));
        if ((mode & ZinArchive::IdentityOnly) == 0) {
            EXPECT_EQ(archive.remaining(), 0u);
        }
        return zin;
    }
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out;
        zarn::readFileBytes(path, out);
        return out;
    }
    void writeBytes(const std::vector<uint8_t>& bytes) const
    {
        zarn::writeFileBytes(path, bytes.data(), bytes.size());
    }

    zarn::test::TempDir dir{"zin-body"};
    zarn::String path = dir.at("body.zin");
};

// Where two files first differ, with the bytes around it; empty when equal.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n && a.size() == b.size())
        return {};
    std::string text = "at " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
                       std::to_string(b.size()) + ":";
    for (size_t j = i; j < std::min(i + 12, n); ++j)
        text += " " + std::to_string(a[j]) + "/" + std::to_string(b[j]);
    return text;
}

std::vector<int32_t> bodyVersions()
{
    std::vector<int32_t> versions;
    for (int32_t v = kZinV315; v <= kZinV334; ++v)
        versions.push_back(v);
    return versions;
}

class ZinBodyVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ZinBodyVersionTest, WrittenDefinitionReadsBackAndWritesTheSameBytes)
{
    const int32_t version = GetParam();
    ZinBodyFile file;
    auto original = sampleDefinition();
    file.write(*original, version);
    const std::vector<uint8_t> first = file.bytes();
    auto read = file.read();
    ASSERT_TRUE(read);
    file.write(*read, version);
    EXPECT_EQ(firstDifference(file.bytes(), first), "") << versionText(version);

    EXPECT_EQ(zarn::toUtf8(read->ecuName()), "ECU-T   ");
    EXPECT_EQ(zarn::toUtf8(read->ecuVersion()), "1.02 ");
    EXPECT_EQ(read->logBuffer.logBufferSize, 512);
    EXPECT_EQ(read->logBuffer.dataRef().address, 0x2000u);
    EXPECT_EQ(read->fixedStrings[1].length, 12);
    EXPECT_EQ(read->fixedStrings[2].dataRef().address, 0x320u);
    EXPECT_EQ(read->protocol.maxWriteBlock, 2u);
    EXPECT_EQ(read->byteOrder, 1u);
    EXPECT_TRUE(read->mapLinkedParameters);
    EXPECT_EQ(read->regions.size(), 1u);
    EXPECT_EQ(read->parameters.size(), 2u);
    EXPECT_EQ(read->parameterAt(1)->mapLinkIndex(), 1);
    EXPECT_EQ(read->enumerationAt(0)->entryCount(), 2u);
    EXPECT_EQ(zarn::toUtf8(read->ecuStringAt(0)->name()), "Serial");
    EXPECT_EQ(read->ecuStringAt(0)->length, 8);
    EXPECT_EQ(read->ecuStringAt(0)->dataRef().address, 0x400u);
    ASSERT_TRUE(read->dataStream);
    EXPECT_EQ(zarn::toUtf8(read->dataStream->name()), "Stream");
    EXPECT_TRUE(read->securityPresent);
    EXPECT_EQ(read->securityChars[5].dataRef().address, 0x905u);
    EXPECT_EQ(read->logMaps.size(), 1u);
    EXPECT_EQ(read->parameterTables.size(), 1u);
    EXPECT_EQ(read->extraBlock, original->extraBlock);
    EXPECT_EQ(read->extraText1, original->extraText1);
    ASSERT_EQ(read->profiles.size(), 2u);
    EXPECT_EQ(zarn::toUtf8(read->profileAt(1)->name()), "Road");
    // Before V3.23 only the identity the reader builds is held.
    EXPECT_EQ(read->stringLists.size() == 1 && read->stringLists[0][0] == u"IDENTITY", version < kZinV323);
    ASSERT_EQ(read->connectionProtocols.size(), version >= kZinV323 ? 1u : 0u);
    if (version >= kZinV323) {
        EXPECT_EQ(zarn::toUtf8(read->connectionProtocols[0].name), "Bench");
        EXPECT_EQ(read->connectionProtocols[0].number, 3);
    }
    EXPECT_EQ(read->extraText2, version >= kZinV324 ? original->extraText2 : zarn::String());
}

INSTANTIATE_TEST_SUITE_P(V315toV334, ZinBodyVersionTest, ::testing::ValuesIn(bodyVersions()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             std::string name = versionText(info.param).substr(15);
                             name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                             return name;
                         });

// The features a version cannot hold: each a warning of its own and left out.
TEST(ZinBodyTest, WhatTheVersionCannotHoldIsWarnedAboutOnce)
{
    const std::string prodId = "ProdID cannot be saved in zin files before version 3.26";
    const std::string featureStat = "FeatureStat cannot be saved in zin files before version 3.26";
    const std::string logging = "Logging size cannot be saved in zin files before version 3.18";
    const std::string categories = "Categories cannot be saved in zin files before version 3.22";
    const std::string units = "User defined units can't be stored in ZIN file versions prior to 3.33";
    const struct {
        int32_t version;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    } cases[] = {
        {kZinV315, {prodId, featureStat, logging, categories, units}, {}},
        {kZinV317, {prodId, featureStat, logging, categories, units}, {}},
        {kZinV318, {prodId, featureStat, categories, units}, {logging}},
        {kZinV322, {prodId, featureStat, units}, {logging, categories}},
        {kZinV325, {prodId, featureStat, units}, {logging, categories}},
        {kZinV326, {units}, {prodId, featureStat, logging, categories}},
        {kZinV332, {units}, {prodId, featureStat, logging, categories}},
        {kZinV333, {}, {prodId, featureStat, logging, categories, units}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(versionText(c.version));
        auto zin = sampleDefinition();
        zin->registers[5].setDataRef(DataRef(0x500, 4, 0));
        zin->fixedStrings[4].setDataRef(DataRef(0x600, 1, 0));
        zin->fixedStrings[4].length = 4;
        zin->fixedStrings[5].setDataRef(DataRef(0x610, 1, 0));
        zin->fixedStrings[5].length = 4;
        zin->loggingSize = 4096;
        zin->categories.append(std::make_unique<Category>(zin.get(), u"Engine"));
        auto model = std::make_shared<zarn::units::UnitsModel>();
        model->addQuantity(u"boost", u"Boost");
        zin->userUnits = model;
        ZinBodyFile file;
        const std::vector<std::string> warnings = file.write(*zin, c.version);
        for (const std::string& text : c.expected)
            EXPECT_EQ(std::count(warnings.begin(), warnings.end(), text), text == featureStat ? 2 : 1) << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(std::count(warnings.begin(), warnings.end(), text), 0) << text;

        auto read = file.read();
        EXPECT_EQ(read->registers[5].dataRef().hasAddress(), c.version >= kZinV326);
        EXPECT_EQ(read->fixedStrings[5].length, c.version >= kZinV326 ? 4 : 0);
        EXPECT_EQ(read->loggingSize, c.version >= kZinV318 ? 4096u : 0u);
        EXPECT_EQ(read->categories.size(), c.version >= kZinV322 ? 1u : 0u);
        EXPECT_EQ(read->userUnits != nullptr && !read->userUnits->quantities().empty(), c.version >= kZinV333);
    }
}

TEST(ZinBodyTest, NothingToLoseGivesNoWarning)
{
    auto zin = sampleDefinition();
    ZinBodyFile file;
    const std::vector<std::string> warnings = file.write(*zin, kZinV317);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                         "Logging size cannot be saved in zin files before version 3.18"),
              0);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "ProdID cannot be saved in zin files before version 3.26"),
              0);
}

std::string bodyLe16(uint16_t v) { return {char(v), char(v >> 8)}; }
std::string bodyLe64(uint64_t v) { return test::le32(uint32_t(v)) + test::le32(uint32_t(v >> 32)); }
std::string bodyZeros(size_t n) { return std::string(n, '\0'); }

TEST(ZinBodyTest, EmptyV334BodyLayout)
{
    Zin zin;
    zin.setEcuName("ABCDEFGH");
    zin.setEcuVersion("12345");
    ZinBodyFile file;
    EXPECT_TRUE(file.write(zin, kZinV334).empty());
    const std::vector<uint8_t> bytes = file.bytes();
    ASSERT_GT(bytes.size(), 96u);
    const std::string body(bytes.begin() + 96, bytes.end());

    const DataRef unset;
    std::string ref = test::le32(unset.address) + test::le32(unset.size) + bodyLe16(unset.addressExtension);
    std::string expected = "ABCDEFGH12345";
    expected += test::le32(0) + test::le32(0); // two empty access lists
    for (int i = 0; i < 5; ++i)
        expected += ref; // PCTL, PACK, STAT1, log buffer, product identifier
    expected += bodyLe16(0);  // logBufferSize
    ZinArchive probe(file.dir.at("probe.zin"), ZinArchive::Write);
    probe.setVersion(kZinV334);
    for (const size_t i : {0, 2, 3, 1, 4, 5})
        zin.fixedStrings[i].serialize(probe);
    expected += std::string(probe.data().begin(), probe.data().end());
    expected += char(0);                         // 16-bit writes: the 13-bit protocol writes one byte
    expected += char(1);                         // byte order 2
    expected += bodyZeros(16);                       // eight counts
    expected += bodyZeros(2);                        // mapLinkedParameters, hasDataStream
    expected += bodyLe16(0);                         // parameter tables
    expected += char(0);                         // security
    expected += char(0);                         // log maps
    expected += bodyZeros(16);                       // extraBlock
    expected += test::utf8Text("");              // extraText1
    expected += test::le32(0);                   // profiles
    expected += bodyLe64(0);                         // loggingSize
    expected += test::le32(0);                   // categories
    expected += test::le32(0) + test::le32(0);   // connection protocols, text lists
    expected += test::le32(0) + test::le32(zin.protocol.maxReadBlock) + test::le32(zin.protocol.maxWriteBlock);
    expected += test::utf8Text("");              // extraText2
    expected += test::utf8Text("");              // userUnits
    EXPECT_EQ(body, expected);
}

TEST(ZinBodyTest, V331AndLaterCarryAZeroBlockThatTheArchiveFillsIn)
{
    Zin zin;
    zin.signatureBlock.fill(0x5a);
    ZinBodyFile file;
    file.write(zin, kZinV331);
    for (uint8_t b : zin.signatureBlock)
        EXPECT_EQ(b, 0);
    // Our files are signed at finish, so they read back in full as well.
    auto read = file.read();
    EXPECT_EQ(read->signatureBlock.size(), 32u);
}

TEST(ZinBodyTest, IdentityOnlyStopsAfterTheVersion)
{
    auto zin = sampleDefinition();
    zin->accessList1.entries.push_back({1, 2, false, "key"});
    ZinBodyFile file;
    file.write(*zin, kZinV334);
    // A damaged access list after the identity: identity-only reading never gets there.
    std::vector<uint8_t> bytes = file.bytes();
    const size_t lists = 64 + 32 + 13;
    bytes[lists] = 0xff;
    bytes[lists + 1] = 0xff;
    bytes[lists + 2] = 0xff;
    bytes[lists + 3] = 0xff;
    file.writeBytes(bytes);
    auto read = file.read(ZinArchive::Read | ZinArchive::IdentityOnly);
    EXPECT_EQ(zarn::toUtf8(read->ecuName()), "ECU-T   ");
    EXPECT_EQ(zarn::toUtf8(read->identity().version()), "1.02 ");
    EXPECT_TRUE(read->accessList1.entries.empty());
    EXPECT_TRUE(read->parameters.size() == 0);
}

TEST(ZinBodyTest, AccessListsReadBackToTheirEntries)
{
    auto zin = sampleDefinition();
    zin->accessList1.entries.push_back({1700000000, 42, true, "lk-1"});
    zin->accessList2.entries.push_back({1, -3, false, ""});
    zin->accessList2.entries.push_back({2, 4, true, "two"});
    ZinBodyFile file;
    file.write(*zin, kZinV331);
    auto read = file.read();
    EXPECT_EQ(read->accessList1, zin->accessList1);
    EXPECT_EQ(read->accessList2, zin->accessList2);
}

TEST(ZinBodyTest, ShortBodiesFailAsAReadFailure)
{
    auto zin = sampleDefinition();
    ZinBodyFile file;
    for (const int32_t version : {kZinV315, kZinV323, kZinV334}) {
        SCOPED_TRACE(versionText(version));
        file.write(*zin, version);
        const std::vector<uint8_t> whole = file.bytes();
        const size_t start = 64 + (hasSignatureBlock(version) ? 32 : 0);
        // Every cut before the end, in steps that cross every record.
        for (size_t cut = start + 13; cut < whole.size(); cut += 7) {
            file.writeBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
            ZinArchive archive(file.path, ZinArchive::Read | ZinArchive::IdentityOnly);
            archive.readHeader();
            archive.setMode(ZinArchive::Read);
            Zin target;
            try {
                target.readV315(archive);
                ADD_FAILURE() << "cut at " << cut << " read";
            } catch (const zarn::ArchiveException& e) {
                EXPECT_FALSE(bodyMessage(e).empty());
            }
        }
    }
}

TEST(ZinBodyTest, ListsBeyondTheirCountsAreRefusedAndTheOldFileStays)
{
    const struct {
        const char* list;
        size_t count;
        std::function<void(Zin&)> fill;
    } cases[] = {
        {"parameters", 32768,
         [](Zin& z) {
             for (int i = 0; i < 32768; ++i)
                 z.parameters.append(std::make_unique<Parameter>(&z));
         }},
        {"log maps", 256,
         [](Zin& z) {
             for (int i = 0; i < 256; ++i)
                 z.logMaps.append(std::make_unique<LogMap>(&z));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ZinBodyFile file;
        Zin small;
        file.write(small, kZinV334);
        const std::vector<uint8_t> before = file.bytes();
        Zin big;
        c.fill(big);
        try {
            file.write(big, kZinV334);
            ADD_FAILURE() << "written";
        } catch (const zarn::ArchiveException& e) {
            EXPECT_EQ(bodyMessage(e), "Cannot save " + std::to_string(c.count) + " " + c.list +
                                      " in a zin file: it holds at most " + std::to_string(c.count - 1));
        }
        EXPECT_EQ(file.bytes(), before);
    }
    // At the limit the list is written and reads back.
    Zin full;
    for (int i = 0; i < 255; ++i)
        full.logMaps.append(std::make_unique<LogMap>(&full));
    ZinBodyFile file;
    file.write(full, kZinV334);
    EXPECT_EQ(file.read()->logMaps.size(), 255u);
}

TEST(ZinBodyTest, OutsideTheBodyVersionsIsRefused)
{
    Zin zin;
    ZinBodyFile file;
    for (const int32_t version : {kZinV306, kZinV312, kZinV400}) {
        SCOPED_TRACE(versionText(version));
        ZinArchive archive(file.path, ZinArchive::Write);
        archive.setVersion(version);
        EXPECT_THROW(zin.writeCurrent(archive), ZinArchiveVersionNotSupportedException);
    }
}

TEST(ZinBodyTest, ThirtyTwoBitCountsBeyondTheBytesLeftFailAtOnce)
{
    Zin zin;
    ZinBodyFile file;
    file.write(zin, kZinV334);
    std::vector<uint8_t> bytes = file.bytes();
    // The profile count sits after the extra block and the empty first text.
    const std::string tail = test::le32(0) + bodyLe64(0) + test::le32(0);
    const size_t profiles = bytes.size() - (4 + 8 + 4 + 4 + 4 + 12 + 4 + 4);
    ASSERT_EQ(std::string(bytes.begin() + long(profiles), bytes.begin() + long(profiles + tail.size())), tail);
    for (const size_t at : {profiles, profiles + 12, profiles + 16, profiles + 20}) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] = 0xff;
        damaged[at + 1] = 0xff;
        damaged[at + 2] = 0xff;
        damaged[at + 3] = 0x7f;
        file.writeBytes(damaged);
        ZinArchive archive(file.path, ZinArchive::Read | ZinArchive::IdentityOnly);
        archive.readHeader();
        archive.setMode(ZinArchive::Read);
        Zin target;
        EXPECT_THROW(target.readV315(archive), zarn::ArchiveReadFailException) << at;
        EXPECT_EQ(target.profiles.size(), 0u);
    }
}

// The bytes a record writes at a version, through a scratch archive.
std::string recordBytes(const zarn::String& path, int32_t version, test::ArchiveBody record)
{
    ZinArchive probe(path, ZinArchive::Write);
    probe.setVersion(version);
    record(probe);
    const std::string bytes(probe.data().begin(), probe.data().end());
    probe.setMode(0);
    return bytes;
}

using FixedWriter = bool (Zin::*)(ZinArchive&);

TEST(ZinBodyTest, EmptyBodiesOfTheFixedRecordVersions)
{
    const struct {
        int32_t version;
        FixedWriter writer;
        bool wideWrites;
        bool enumerations;
        bool securityAndLogMaps;
    } cases[] = {
        {kZinV306, &Zin::writeV306, false, false, false}, {kZinV309, &Zin::writeV309, false, true, true},
        {kZinV310, &Zin::writeV310, true, true, true},   {kZinV311, &Zin::writeV311, true, true, true},
        {kZinV312, &Zin::writeV312, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(versionText(c.version));
        Zin zin;
        zin.setEcuName("ABC");
        zin.setEcuVersion("1");
        ZinBodyFile file;
        {
            ZinArchive archive(file.path, ZinArchive::Write);
            archive.setVersion(kZinV334);
            EXPECT_TRUE((zin.*c.writer)(archive));
            EXPECT_EQ(archive.version(), c.version);
            archive.finish();
        }
        DataRef unset;
        const std::string ref =
            recordBytes(file.dir.at("probe.zin"), c.version, [&](ZinArchive& a) { serializeDataRefRecord(a, unset); });
        ASSERT_EQ(ref.size(), 10u);
        std::string expected = test::zinHeader(versionText(c.version));
        expected += std::string("ABC     1    ", 13);
        for (int i = 0; i < 4; ++i)
            expected += ref;
        expected += bodyLe16(0);
        for (int i = 0; i < 4; ++i)
            expected += ref;
        expected += bodyLe16(0);
        if (c.wideWrites)
            expected += char(0);
        expected += bodyZeros(c.enumerations ? 16 : 14);
        expected += bodyZeros(2);
        if (c.securityAndLogMaps)
            expected += bodyZeros(2);
        const std::vector<uint8_t> bytes = file.bytes();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    }
}

TEST(ZinBodyTest, FixedRecordVersionsWriteTheirObjectRecords)
{
    for (const FixedWriter writer : {&Zin::writeV306, &Zin::writeV309, &Zin::writeV312}) {
        auto zin = sampleDefinition();
        // Old-form data references hold at most two bytes.
        zin->ecuStringAt(0)->setDataRef(DataRef(0x400, 1, 0));
        ZinBodyFile file;
        std::vector<std::string> warnings;
        ZinArchive archive(file.path, ZinArchive::Write);
        archive.warnings().connect([&](const zarn::String& text) { warnings.push_back(zarn::toUtf8(text)); });
        EXPECT_TRUE(((*zin).*writer)(archive));
        const size_t written = archive.data().size();
        archive.finish();
        EXPECT_EQ(file.bytes().size(), written);
        // The V3.06 region record is 43 bytes, whatever the version.
        const std::string region = recordBytes(file.dir.at("probe.zin"), archive.version(),
                                               [&](ZinArchive& a) { zin->regionAt(0)->writeV306(a); });
        EXPECT_EQ(region.size(), 43u);
        const std::vector<uint8_t> bytes = file.bytes();
        const size_t regionsAt = 64 + 13 + 40 + 2 + 40 + 2 + (archive.version() >= kZinV310 ? 1 : 0) +
                                 (archive.version() >= kZinV309 ? 16 : 14) + 2;
        ASSERT_GT(bytes.size(), regionsAt + 43);
        EXPECT_EQ(std::string(bytes.begin() + long(regionsAt), bytes.begin() + long(regionsAt + 43)), region);
    }
    // The V3.06 user scalar: 20 + 6 + 4 + 4 + 3 bytes.
    Zin zin;
    UserScalar scalar(&zin, u"A name longer than twenty");
    scalar.ownUnitId.mainPart = u"metres";
    scalar.setGain(ScalarValue::fromDouble(0.5));
    ZinBodyFile file;
    const std::string bytes =
        recordBytes(file.dir.at("probe.zin"), kZinV306, [&](ZinArchive& a) { scalar.writeRecordV306(a); });
    ASSERT_EQ(bytes.size(), 37u);
    EXPECT_EQ(bytes.substr(0, 20), std::string("A name longer than \0", 20));
    EXPECT_EQ(bytes.substr(20, 6), std::string("metre\0", 6));
}

TEST(ZinBodyTest, AWideReferenceCannotBeWrittenInTheOldForm)
{
    auto zin = sampleDefinition();
    zin->registers[0].setDataRef(DataRef(0x100, 4, 0));
    ZinBodyFile file;
    for (const FixedWriter writer : {&Zin::writeV306, &Zin::writeV312}) {
        ZinArchive archive(file.path, ZinArchive::Write);
        try {
            ((*zin).*writer)(archive);
            ADD_FAILURE() << "written";
        } catch (const zarn::ArchiveException& e) {
            EXPECT_EQ(bodyMessage(e), "Cannot write old style com code for data references that are larger than 2 bytes");
        }
        archive.setMode(0);
    }
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(file.path))) << "nothing stored";
}

TEST(ZinBodyTest, EmptyV313BodyLayout)
{
    Zin zin;
    zin.setEcuName("ABC");
    zin.setEcuVersion("1");
    ZinBodyFile file;
    file.write(zin, kZinV313);
    DataRef unset;
    const std::string ref =
        recordBytes(file.dir.at("probe.zin"), kZinV313, [&](ZinArchive& a) { serializeDataRefRecord(a, unset); });
    std::string expected = test::zinHeader(versionText(kZinV313));
    expected += std::string("ABC     1    ", 13);
    for (int i = 0; i < 4; ++i)
        expected += ref;
    expected += bodyLe16(0);
    for (int i = 0; i < 4; ++i)
        expected += ref;
    expected += bodyLe16(0);
    expected += char(0);          // 16-bit writes
    expected += char(1);          // byte order 2
    expected += bodyZeros(16);    // eight counts
    expected += bodyZeros(2);     // the two flags
    expected += bodyLe16(0);      // parameter tables
    expected += bodyZeros(2);     // security, log maps
    const std::vector<uint8_t> bytes = file.bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(ZinBodyTest, ATableReadBeforeTheMapThatLooksItUpIsAnInvertedLookup)
{
    Zin zin;
    Table* table = zin.tables.append(std::make_unique<Table>(&zin, u"Breakpoints", DataRef(0x40, 2, 0)));
    Map* map = zin.maps.append(std::make_unique<Map>(&zin, u"Fuel", DataRef(0x80, 1, 0)));
    map->xAxis.setKindFlags(Axis::kLegacyTable);
    map->xAxis.inputIndex = 0;
    table->afterLoad();
    map->afterLoad();
    ASSERT_TRUE(zin.tableAt(0)->isInvertedLookup());
    ZinBodyFile file;
    file.write(zin, kZinV334);
    auto read = file.read();
    EXPECT_TRUE(read->tableAt(0)->isInvertedLookup()) << "the map is read after the table";
}

} // namespace
} // namespace zarncom
