#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../archive/ZinFixtures.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/units/UnitsDocument.h"
#include "zarn/units/UnitsModel.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {
namespace {

std::string messageOf(const std::exception& e)
{
    if (const auto* z = dynamic_cast<const zarn::Exception*>(&e))
        return zarn::toUtf8(z->message());
    return e.what();
}

struct TempZin {
    zarn::test::TempDir dir{"zin-driver"};
    zarn::String path = dir.at("def.zin");

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out;
        zarn::readFileBytes(path, out);
        return out;
    }
    void setBytes(const std::string& bytes) const { zarn::writeFileBytes(path, bytes.data(), bytes.size()); }
    std::vector<std::string> write(Zin& zin, int32_t version) const
    {
        std::vector<std::string> warnings;
        ZinArchive archive(path, ZinArchive::Write);
        archive.setVersion(version);
        archive.warnings().connect([&](const zarn::String& t) { warnings.push_back(zarn::toUtf8(t)); });
        zin.serialize(archive);
        archive.finish();
        return warnings;
    }
    std::unique_ptr<Zin> read(uint32_t mode = ZinArchive::Read) const
    {
        ZinArchive archive(path, mode);
        auto zin = std::make_unique<Zin>();
        zin->serialize(archive);
        return zin;
    }
};

std::string headerBytes(const std::string& text)
{
    std::string header = text;
    header.resize(64, ' ');
    return header;
}

struct RefusalCase {
    const char* what;
    std::string bytes;
    // "{file}" stands for the file's path.
    std::string message;
};

TEST(ZinDriver, RefusesVersionsNoReaderTakes)
{
    const RefusalCase cases[] = {
        {"V3.14", headerBytes("ZARN INI File V3.14") + std::string(40, '\0'),
         "ZIN file version not supported (ZARN INI File V3.14)"
         "\n\"{file}\" does not begin with the header of a ZIN version this program reads."},
        {"V4.00", headerBytes("ZARN INI File V4.00") + std::string(40, '\0'),
         "ZIN file version not supported (ZARN INI File V4.00)"
         "\n\"{file}\" does not begin with the header of a ZIN version this program reads."},
        {"unknown", headerBytes("Hello\x01world") + std::string(40, '\0'),
         "ZIN file version not supported (Hello world)"
         "\n\"{file}\" does not begin with the header of a ZIN version this program reads."},
        {"data store", headerBytes("OPALITE v5") + std::string(40, '\0'),
         "Opalite based *.ZARN definition files are no longer supported.  If you do not have a ZIN file, contact your "
         "supplier."},
        {"short", "ZARN",
         "Unexpected end of file or read failure\n\"{file}\" holds 4 bytes: the 64-byte value at byte 0 goes past "
         "its end."},
        {"cut in a record", headerBytes("ZARN INI File V3.12") + std::string("NAME-ECU\0\0\0\0\0", 13) + std::string(77, '\0'),
         "Unexpected end of file or read failure\n\"{file}\" holds 154 bytes: the 2-byte value at byte 153 goes "
         "past its end."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempZin file;
        file.setBytes(c.bytes);
        std::string expected = c.message;
        if (const size_t at = expected.find("{file}"); at != std::string::npos)
            expected.replace(at, 6, zarn::toUtf8(file.path));
        try {
            file.read();
            FAIL() << "read";
        } catch (const std::exception& e) {
            EXPECT_EQ(messageOf(e), expected);
        }
    }
}

// A folder is no definition: the system's reason, with Unix line ends.
TEST(ZinDriver, AFolderIsRefusedWithTheSystemsReason)
{
    zarn::test::TempDir dir("zin-driver");
    const zarn::String folder = dir.at("folder.zin");
    std::filesystem::create_directories(zarn::toUtf8(folder));
    try {
        ZinArchive archive(folder, ZinArchive::Read);
        FAIL() << "opened";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Failed to open file '" + zarn::toUtf8(folder) + "'\n\nIs a directory.\n");
    }
}

TEST(ZinDriver, WritesTheDefaultVersionAndRefusesTheOthers)
{
    Zin zin;
    zin.setEcuName("ECU1");
    zin.setEcuVersion("1.00a");
    TempZin file;
    {
        ZinArchive archive(file.path, ZinArchive::Write);
        zin.serialize(archive);
        archive.finish();
    }
    const std::vector<uint8_t> bytes = file.bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 19), "ZARN INI File V3.34");
    const std::string other = zarn::toUtf8(file.dir.at("other.zin"));
    const auto unwritable = [&other](const std::string& version) {
        return "\n\"" + other + "\" cannot be written as " + version + ": this program writes no file of that version.";
    };
    for (const auto& [version, message] : std::vector<std::pair<int32_t, std::string>>{
             {15, "ZIN file version not supported ()" + unwritable("ZARN INI File V3.14")},
             {kZinV306 - 1, "ZIN file version not supported (ZARN INI File V3.05)" + unwritable("ZARN INI File V3.05")},
             {0, "ZIN file version not supported (ZARN INI File V2.00)" + unwritable("ZARN INI File V2.00")}}) {
        ZinArchive archive(file.dir.at("other.zin"), ZinArchive::Write);
        archive.setVersion(version);
        try {
            zin.serialize(archive);
            FAIL() << version;
        } catch (const ZinArchiveVersionNotSupportedException& e) {
            EXPECT_EQ(messageOf(e), message);
        }
    }
}

// The ECU name and version as their 13 fixed bytes: every byte but the
// terminating 0x00 comes back from a written file, read and written again.
TEST(ZinDriver, EveryByteOfTheNameAndVersionFieldsComesBack)
{
    std::vector<std::string> fields;
    for (int b = 1; b <= 0xFF; b += 13) {
        std::string bytes;
        for (int i = 0; i < 13; ++i)
            bytes.push_back(char(std::min(b + i, 0xFF)));
        fields.push_back(bytes);
    }
    // The version a fuzzed V3.12 file changed at every save.
    fields.push_back(std::string("NAME-ECU") + "\xfe\x2b\xdf\xb4\xb3");
    for (const int32_t version : {kZinV306, kZinV312, kZinV313, kZinV330, kZinV334}) {
        for (const std::string& field : fields) {
            SCOPED_TRACE(::testing::Message() << "version " << version << ", first byte " << int(uint8_t(field[0])));
            Zin zin;
            zin.setEcuName(field.substr(0, 8));
            zin.setEcuVersion(field.substr(8));
            TempZin made;
            made.write(zin, version);
            // A file read and saved, then read and saved again.
            auto loaded = made.read();
            TempZin file;
            file.write(*loaded, version);
            const std::vector<uint8_t> first = file.bytes();
            const size_t at = hasSignatureBlock(version) ? 96 : 64;
            ASSERT_GE(first.size(), at + 13);
            EXPECT_EQ(std::string(first.begin() + at, first.begin() + at + 13), field);
            auto read = file.read();
            EXPECT_EQ(read->ecuName(), zin.ecuName());
            EXPECT_EQ(read->ecuVersion(), zin.ecuVersion());
            EXPECT_EQ(read->identity().name(), zin.identity().name());
            TempZin again;
            again.write(*read, version);
            EXPECT_EQ(again.bytes(), first);
        }
    }
    // The operating system's text is UTF-8: "\xb1" is the plus-minus sign.
    Zin zin;
    zin.setEcuVersion("\xb1" "1.0");
    EXPECT_EQ(zin.ecuVersion(), u"\u00b11.0 ");
    EXPECT_EQ(zin.identity().version(), "\xc2\xb1" "1.0 ");
}

TEST(ZinDriver, IdentityOnlyReadFindsTheStoredIdentity)
{
    Zin zin;
    zin.setEcuName("ECU1");
    zin.setEcuVersion("1.00a");
    zin.stringLists = {{u"IDENTITY", u"{\"Name\":\"ECU1    \",\"Version\":\"1.00a\",\"EPK\":\"EPK-7\"}"}};
    TempZin file;
    file.write(zin, kZinV334);
    auto read = file.read(ZinArchive::Read | ZinArchive::IdentityOnly);
    EXPECT_EQ(read->identity().epk(), "EPK-7");
    EXPECT_EQ(read->identity().name(), "ECU1");
    EXPECT_TRUE(read->parameters.size() == 0);

    zin.stringLists = {{u"IDENTITY", u"{\"Name\":\"OTHER\",\"Version\":\"1.00a\",\"EPK\":\"EPK-7\"}"}};
    file.write(zin, kZinV334);
    read = file.read(ZinArchive::Read | ZinArchive::IdentityOnly);
    EXPECT_FALSE(read->identity().has("EPK"));
    EXPECT_EQ(read->identity().getString("DefinitionType"), "zin");
    EXPECT_EQ(read->identity().displayName(), "ECU1-1.00a");
}

TEST(ZinDriver, AV331FileThatDoesNotVerifyIsRefusedButItsIdentityReads)
{
    Zin zin;
    zin.setEcuName("ECU1");
    zin.setEcuVersion("1.00a");
    TempZin file;
    file.write(zin, kZinV334);
    std::vector<uint8_t> bytes = file.bytes();
    bytes.back() ^= 0x01;
    file.setBytes(std::string(bytes.begin(), bytes.end()));
    try {
        file.read();
        FAIL() << "read";
    } catch (const std::exception& e) {
        EXPECT_EQ(messageOf(e), "ZIN verification failed");
    }
    EXPECT_EQ(file.read(ZinArchive::Read | ZinArchive::IdentityOnly)->identity().name(), "ECU1");
}

// The stored version is padded to five characters; a shorter one must still match.
TEST(ZinDriver, IdentityOfAShortVersionIsFound)
{
    Zin zin;
    zin.setEcuName("ECU1");
    zin.setEcuVersion("1.0");
    zin.stringLists = {{u"IDENTITY", u"{\"Name\":\"ECU1\",\"Version\":\"1.0  \",\"EPK\":\"E\"}"}};
    TempZin file;
    file.write(zin, kZinV334);
    auto read = file.read(ZinArchive::Read | ZinArchive::IdentityOnly);
    EXPECT_EQ(read->identity().epk(), "E");
}

TEST(ZinDriver, FullReadRunsTheFixupsAndTheyAreIdempotent)
{
    Zin zin;
    zin.setEcuName("DORVEL94");
    zin.setEcuVersion("2.01");
    zin.stringLists = {{u"CUSTOMER_ZIN", u"1"}};
    auto* five = zin.parameters.append(std::make_unique<Parameter>(&zin, u"Analog 05", DataRef(0x10, 1, 0)));
    five->setAttribute(u"pullup", u"1234");
    zin.parameters.append(std::make_unique<Parameter>(&zin, u"Analog 12", DataRef(0x11, 1, 0)));
    zin.options.append(std::make_unique<Option>(&zin, u"MAP source", DataRef(0x20, 2, 0)));
    zin.byteOrder = 2;
    TempZin file;
    file.write(zin, kZinV334);
    auto read = file.read();
    Parameter* input5 = read->analogInputParameter(5);
    ASSERT_NE(input5, nullptr);
    EXPECT_EQ(input5->attribute(u"pullup"), u"1234");
    EXPECT_EQ(input5->attribute(u"input_name"), u"MAP");
    EXPECT_EQ(read->analogInputParameter(12)->attribute(u"pullup"), u"47000");
    Option* source = read->optionByName(u"MAP source");
    EXPECT_EQ(source->defaultValues, (std::vector<uint8_t>{0, 5}));
    EXPECT_EQ(source->attribute(u"a2d_in"), u"1");
    EXPECT_TRUE(read->identity().getBool("RestrictedAccess"));
    EXPECT_EQ(read->stringListText(u"IDENTITY"), zarn::fromUtf8(read->identity().toJson()));
    EXPECT_EQ(read->parameterAt(1)->listIndex(), 1);

    const std::string identity = read->identity().toJson();
    const auto lists = read->stringLists;
    read->postLoadFixups();
    EXPECT_EQ(read->identity().toJson(), identity);
    EXPECT_EQ(read->stringLists, lists);
    EXPECT_EQ(read->optionByName(u"MAP source")->defaultValues, (std::vector<uint8_t>{0, 5}));
}

// The objects convert with the standard units and the definition's own; a
// save writes the definition's own only, so a definition read and written
// again gives the same bytes.
TEST(ZinDriver, TheUnitsTableMergesTheStandardUnitsAndSavesOnlyTheDefinitionsOwn)
{
    struct Case {
        const char* label;
        const char* document;
        size_t userQuantities;
    };
    const Case cases[] = {
        {"none", nullptr, 0},
        {"a unit added to a standard quantity",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?><units><quantity id="distance">)"
         R"(<unit id="distance:half" m="0.5"/></quantity></units>)",
         1},
    };
    for (const Case& c : cases) {
        Zin zin;
        zin.setEcuName("ECU1");
        zin.setEcuVersion("1.00");
        if (c.document) {
            auto model = std::make_shared<zarn::units::UnitsModel>();
            zarn::units::readUnitsDocument(*model, zarn::fromUtf8(c.document));
            zin.userUnits = model;
        }
        // The first read adds the identity list; from then on a read and a
        // write change nothing.
        TempZin original;
        original.write(zin, kZinV334);
        TempZin file;
        file.write(*original.read(), kZinV334);
        const std::vector<uint8_t> first = file.bytes();
        auto read = file.read();
        ASSERT_NE(read->units, nullptr) << c.label;
        EXPECT_NE(read->units->findUnit(zarn::units::UnitID(zarn::String(u"speed:km/h"))), nullptr) << c.label;
        EXPECT_EQ(read->units->findUnit(zarn::units::UnitID(zarn::String(u"distance:half"))) != nullptr,
                  c.document != nullptr)
            << c.label;
        EXPECT_EQ(read->userUnits ? read->userUnits->quantities().size() : 0u, c.userQuantities) << c.label;
        const size_t merged = read->units->quantities().size();
        EXPECT_EQ(merged, zarn::units::UnitsModel::builtIn().quantities().size()) << c.label;
        read->postLoadFixups();
        EXPECT_EQ(read->units->quantities().size(), merged) << c.label;

        TempZin again;
        again.write(*read, kZinV334);
        EXPECT_EQ(again.bytes(), first) << c.label;
    }
}

TEST(ZinDriver, FuelMapLinksByTheMapsNames)
{
    Zin zin;
    for (const char16_t* name : {u"Fuel", u"Fuel throttle", u"Ignition"})
        zin.maps.append(std::make_unique<Map>(&zin, name));
    const uint16_t links[] = {0, 1, 2, 3, 4};
    for (const uint16_t link : links)
        zin.parameters.append(std::make_unique<Parameter>(&zin, u"p"))->setMapLinkIndex(link);
    zin.linkFuelMaps();
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(zin.parameterAt(int64_t(i))->mapLinkKind(), 0) << "not map-linked";
    zin.mapLinkedParameters = true;
    zin.linkFuelMaps();
    const uint8_t kinds[] = {0, 1, 1, 2, 0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(zin.parameterAt(int64_t(i))->mapLinkKind(), kinds[i]) << "link " << links[i];
}

TEST(ZinDriver, SixteenBitWritesOnlyForThe13BitProtocol)
{
    Zin zin;
    ASSERT_EQ(zin.protocol.index(), 0);
    zin.setSixteenBitWrites(true);
    EXPECT_EQ(zin.protocol.maxWriteBlock, 2u);
    zin.setSixteenBitWrites(false);
    EXPECT_EQ(zin.protocol.maxWriteBlock, 1u);
}

TEST(ZinDriver, AFileThatStoresProtocolIndexTwoLoadsAnXcpDefinition)
{
    TempZin file;
    Zin zin;
    zin.protocol = IProtocolXcp::instance();
    zin.protocol.maxReadBlock = 64;
    zin.protocol.maxWriteBlock = 32;
    file.write(zin, kZinV334);
    const auto read = file.read();
    EXPECT_EQ(read->protocol.index(), 2);
    EXPECT_EQ(read->protocol.protocol, &IProtocolXcp::object());
    EXPECT_EQ(read->protocol.maxReadBlock, 64u);
    EXPECT_EQ(read->protocol.maxWriteBlock, 32u);
    EXPECT_TRUE(read->protocol.shortFramesAllowed);
    EXPECT_EQ(read->protocol.protocol->highestAddress(), 0xFFFFFFFFu);
}

TEST(ZinDriver, AnalogInputsByTwoDigitNames)
{
    Zin zin;
    zin.parameters.append(std::make_unique<Parameter>(&zin, u"Analog 01"));
    zin.parameters.append(std::make_unique<Parameter>(&zin, u"Analog 12"));
    EXPECT_EQ(zin.analogInputParameter(1), zin.parameterAt(0));
    EXPECT_EQ(zin.analogInputParameter(12), zin.parameterAt(1));
    EXPECT_EQ(zin.analogInputParameter(2), nullptr);
}

// A definition every fixed-record version can hold whole.
std::unique_ptr<Zin> legacyDefinition()
{
    auto zin = std::make_unique<Zin>();
    Zin& z = *zin;
    z.setEcuName("OLD-ECU");
    z.setEcuVersion("0.9");
    z.registers[0].setDataRef(DataRef(0x100, 1, 0));
    z.logBuffer.setDataRef(DataRef(0x2000, 2, 0));
    z.logBuffer.logBufferSize = 64;
    z.fixedStrings[1].setDataRef(DataRef(0x310, 1, 0));
    z.fixedStrings[1].length = 12;
    z.mapLinkedParameters = true;
    z.regions.append(std::make_unique<Region>(&z, DataRef(0x0, 0x1000, 0)));
    z.userScalars.append(std::make_unique<UserScalar>(&z, u"Scale"))->setGain(ScalarValue::fromDouble(2.0));
    z.ecuStrings.append(std::make_unique<EcuString>(&z, u"Serial", DataRef(0x400, 1, 0)))->length = 8;
    z.parameters.append(std::make_unique<Parameter>(&z, u"Rpm", DataRef(0x10, 2, 0)));
    z.parameters.append(std::make_unique<Parameter>(&z, u"Throttle", DataRef(0x12, 1, 0)))->setMapLinkIndex(1);
    z.options.append(std::make_unique<Option>(&z, u"Gear", DataRef(0x20, 1, 0)));
    Table* table = z.tables.append(std::make_unique<Table>(&z, u"Idle", DataRef(0x40, 2, 0)));
    table->xAxis.setElementCount(8);
    table->xAxis.setStart(10);
    table->xAxis.setOffset(2.5);
    Map* map = z.maps.append(std::make_unique<Map>(&z, u"Fuel", DataRef(0x80, 1, 0)));
    map->xAxis.setElementCount(4);
    map->yAxis.setElementCount(3);
    map->mapWord1 = 7;
    for (ZinItemList* list : {&z.parameters, &z.options, &z.tables, &z.maps})
        for (size_t i = 0; i < list->size(); ++i)
            static_cast<ComType*>(list->at(int64_t(i)))->afterLoad();
    return zin;
}

class LegacyRoundTrip : public ::testing::TestWithParam<int32_t> {};

TEST_P(LegacyRoundTrip, WrittenVersionReadsBackAndWritesTheSameBytes)
{
    const int32_t version = GetParam();
    auto original = legacyDefinition();
    // As a read definition is: user scalars enabled by the fix-ups.
    original->postLoadFixups();
    TempZin file;
    file.write(*original, version);
    const std::vector<uint8_t> first = file.bytes();
    auto read = file.read();
    ASSERT_EQ(read->parameters.size(), 2u);
    EXPECT_EQ(read->ecuName(), u"OLD-ECU ");
    EXPECT_EQ(read->ecuVersion(), u"0.9  ");
    EXPECT_EQ(read->parameterAt(1)->name(), u"Throttle");
    EXPECT_EQ(read->parameterAt(1)->dataRef(), DataRef(0x12, 1, 0));
    EXPECT_EQ(read->parameterAt(1)->mapLinkIndex(), 1);
    // Version 3.06 to 3.11 derive the link kind from the map's name.
    if (version <= kZinV311) {
        EXPECT_EQ(read->parameterAt(1)->mapLinkKind(), 1);
    }
    EXPECT_EQ(read->logBuffer.logBufferSize, 64);
    EXPECT_EQ(read->fixedStrings[1].length, 12);
    ASSERT_EQ(read->ecuStrings.size(), 1u);
    EXPECT_EQ(read->ecuStringAt(0)->length, 8);
    EXPECT_EQ(read->ecuStringAt(0)->dataRef(), DataRef(0x400, 1, 0));
    EXPECT_EQ(read->userScalarAt(0)->gain().toDouble(), 2.0);
    EXPECT_EQ(read->tableAt(0)->xAxis.count(), 8u);
    EXPECT_EQ(read->tableAt(0)->xAxis.fixedOffset(), 2.5);
    EXPECT_EQ(read->mapAt(0)->yAxis.count(), 3u);
    EXPECT_EQ(read->mapAt(0)->mapWord1, 7u);
    EXPECT_EQ(read->regionAt(0)->imageSize, 0x1000u);
    TempZin again;
    again.write(*read, version);
    const std::vector<uint8_t> second = again.bytes();
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(at, first.size()) << "first difference at " << at << ": " << int(first[std::min(at, first.size() - 1)])
                                << " then " << int(second[std::min(at, second.size() - 1)]);
}

std::vector<int32_t> legacyRoundTripWritersCases()
{
    return {
        kZinV306,
        kZinV309,
        kZinV310,
        kZinV311,
        kZinV312,
        kZinV313};
}

INSTANTIATE_TEST_SUITE_P(Writers, LegacyRoundTrip, ::testing::ValuesIn(legacyRoundTripWritersCases()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param);
                         });

// Names of the fixed records are OEM code-page fields, read as
// the writers put them.
TEST_P(LegacyRoundTrip, NamesOutsideAsciiReadBack)
{
    auto original = legacyDefinition();
    original->parameterAt(0)->setName(u"\u00c4nderung \u00b0");
    TempZin file;
    file.write(*original, GetParam());
    auto read = file.read();
    EXPECT_EQ(read->parameterAt(0)->name(), u"\u00c4nderung \u00b0");
}

TEST(ZinLegacyComCode, TakenForOptionsFromV312AndForAllFromV313)
{
    const struct {
        int32_t version;
        bool option;
        bool parameter;
    } cases[] = {{kZinV311, false, false}, {kZinV312, true, false}, {kZinV313, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        auto zin = legacyDefinition();
        zin->optionAt(0)->setComCode(true);
        zin->parameterAt(0)->setComCode(true);
        TempZin file;
        file.write(*zin, c.version);
        auto read = file.read();
        EXPECT_EQ(read->optionAt(0)->isComCode(), c.option);
        EXPECT_EQ(read->parameterAt(0)->isComCode(), c.parameter);
        EXPECT_FALSE(read->parameterAt(1)->isComCode());
    }
}

// A version that does not take the record's communication-code byte for a
// kind: the limits the record made as a code are made again without it, so
// a file saved from what it read saves again to the same bytes. The file is
// a V3.12 definition whose 2-byte map has the byte set.
TEST(ZinLegacyComCode, ADroppedCodeLeavesNoLimitsOfIt)
{
    TempZin source;
    std::vector<uint8_t> original;
    zarn::readFileBytes(zarn::fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/comcode_map_v312.zin"), original);
    ASSERT_FALSE(original.empty());
    source.setBytes(std::string(original.begin(), original.end()));
    auto loaded = source.read();
    ASSERT_EQ(loaded->maps.size(), 1u);
    EXPECT_FALSE(loaded->mapAt(0)->isComCode());
    EXPECT_EQ(loaded->mapAt(0)->rawType(nullptr), ScalarValue::kU16);
    TempZin file;
    file.write(*loaded, kZinV312);
    auto read = file.read();
    EXPECT_EQ(read->mapAt(0)->cachedMaximum(), loaded->mapAt(0)->cachedMaximum());
    TempZin again;
    again.write(*read, kZinV312);
    EXPECT_EQ(again.bytes(), file.bytes());
}

// Files whose reciprocal, signed 2-byte value has the communication-code
// byte set, which V3.09 and V3.12 do not take for maps and tables, and a mask
// beyond the value's bits: the limits made again without the code are the
// value's own, not those of the code the record first made, so what a save
// of a read stores is what a read of that save gives.
TEST(ZinLegacyComCode, ASavedReadSavesTheSameBytes)
{
    const struct {
        const char* file;
        int32_t version;
    } cases[] = {{"map_v309_reciprocal.zin", kZinV309}, {"table_v312_denormal_gains.zin", kZinV312}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> original;
        zarn::readFileBytes(zarn::fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/" + c.file), original);
        ASSERT_FALSE(original.empty());
        TempZin source;
        source.setBytes(std::string(original.begin(), original.end()));
        auto loaded = source.read();
        TempZin first;
        first.write(*loaded, c.version);
        auto read = first.read();
        TempZin second;
        second.write(*read, c.version);
        ComType* before = loaded->maps.size() == 1 ? static_cast<ComType*>(loaded->mapAt(0)) : loaded->tableAt(0);
        ComType* after = read->maps.size() == 1 ? static_cast<ComType*>(read->mapAt(0)) : read->tableAt(0);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        EXPECT_FALSE(before->isComCode(nullptr));
        EXPECT_EQ(before->cachedMaximum(), after->cachedMaximum());
        EXPECT_EQ(before->cachedMinimum(), after->cachedMinimum());
        EXPECT_EQ(second.bytes(), first.bytes());
    }
}

TEST_P(LegacyRoundTrip, IdentityOnlyStopsAfterNameAndVersion)
{
    auto original = legacyDefinition();
    TempZin file;
    file.write(*original, GetParam());
    auto read = file.read(ZinArchive::Read | ZinArchive::IdentityOnly);
    EXPECT_EQ(read->identity().name(), "OLD-ECU");
    EXPECT_EQ(read->parameters.size(), 0u);
}

} // namespace
} // namespace zarncom
