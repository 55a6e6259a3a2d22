#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "opalite5/Identifiers.h"
#include "opalite/ValueAccessors.h"
#include "qmr/stf/File.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/base/Exception.h"
#include "zarn/crypto/Blowfish.h"
#include "zarn/io/Zlib.h"
#include "zarn/testing/TestSupport.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/kinds/Region.h"
#include "zarncom/objects/EcuRaw.h"
#include "zarncom/testing/TestDefinitions.h"

namespace {

using qmr::testing::OpenedStf;
using qmr::testing::StfBuilder;

std::string member(const zarn::JsonObject& object, const char* name)
{
    const zarn::JsonValue* value = object.findMember(name);
    return value ? value->asString() : "<none>";
}

// The definition of the logs' ECU, installed once per process.
void installM150()
{
    static zarn::test::TempDir folder("stf-ecu-install");
    static const bool installed = [] {
        zarncom::testing::installTestDefinition(folder.root(), "M150", "1.02");
        return true;
    }();
    (void)installed;
}

TEST(StfEcuTest, TheIdentityComesFromJsonOrTheOlderNameAndVersion)
{
    installM150();
    struct Case {
        const char* label;
        std::string json;
        std::vector<uint8_t> version;
        std::string name, expectedVersion, type;
    };
    const Case cases[] = {
        {"json", R"({"Name":"M150","Version":"1.02","DefinitionType":"zin"})", {}, "M150", "1.02", "zin"},
        {"older, four characters and a NUL", "", {'0', '1', '2', '3', 0}, "Ecu A", "0123", "zin"},
        {"older, five characters", "", {'A', 'B', 'C', 'D', 'E'}, "Ecu A", "ABCDE", "zin"},
        {"damaged json falls back", "{not json", {'9', 0, 0, 0, 0}, "Ecu A", "9", "zin"},
    };
    for (const Case& c : cases) {
        StfBuilder builder(EQUIP_QL1);
        OP5_ITEM ecu = StfBuilder::add(builder.main(), TID_ECU_NAME);
        if (!c.json.empty())
            OP5_setUtf8(ecu, VID_LONG_VARSTR, c.json.c_str());
        StfBuilder::text(ecu, VID_NAME, u"Ecu A");
        if (!c.version.empty())
            OP5_setValue(ecu, VID_VERSION, c.version.data(), uint32_t(c.version.size()));
        OpenedStf opened(builder);
        ASSERT_TRUE(opened.loaded) << c.label;
        EXPECT_EQ(member(opened.file.ecuIdentityRecord(), "Name"), c.name) << c.label;
        EXPECT_EQ(member(opened.file.ecuIdentityRecord(), "Version"), c.expectedVersion) << c.label;
        EXPECT_EQ(member(opened.file.ecuIdentityRecord(), "DefinitionType"), c.type) << c.label;
        EXPECT_EQ(opened.file.ecuIdentity().name(), c.name) << c.label;
    }
    StfBuilder plain;
    OpenedStf opened(plain);
    ASSERT_TRUE(opened.loaded);
    EXPECT_FALSE(opened.file.hasEcuIdentity());
}

// A log of an ECU with the JSON identity, and a calibration stream when given.
StfBuilder ecuLog(const std::vector<uint8_t>* stream = nullptr, const char* name = "M150")
{
    installM150();
    StfBuilder builder(EQUIP_QL1);
    OP5_ITEM ecu = StfBuilder::add(builder.main(), TID_ECU_NAME);
    const std::string json = std::string(R"({"Name":")") + name + R"(","Version":"1.02","DefinitionType":"zin"})";
    OP5_setUtf8(ecu, VID_LONG_VARSTR, json.c_str());
    if (stream)
        Opalite5::insertData(StfBuilder::add(builder.root(), TID_DATASTREAM), uint32_t(stream->size()),
                             stream->data());
    return builder;
}

TEST(StfEcuTest, TheProviderGivesTheDefinitionAndOnlyAnAbortStopsTheLoad)
{
    StfBuilder builder = ecuLog();
    zarn::ByteBuffer image = builder.image();
    int asked = 0;
    {
        qmr::stf::File file;
        file.setZinProvider([&](const zarncom::EcuIdentity& identity) {
            ++asked;
            EXPECT_EQ(identity.name(), "M150");
            return zarn::RefCountedGuardedPtr<zarncom::Zin>(new zarncom::Zin);
        });
        ASSERT_TRUE(file.openFromMemory(image.data(), image.size()));
        EXPECT_TRUE(file.ecuDefinition());
    }
    EXPECT_EQ(asked, 1);
    {
        qmr::stf::File file;
        file.setZinProvider([](const zarncom::EcuIdentity&) -> zarn::RefCountedGuardedPtr<zarncom::Zin> {
            throw zarn::Exception(u"not installed");
        });
        ASSERT_TRUE(file.openFromMemory(image.data(), image.size()));
        EXPECT_FALSE(file.ecuDefinition());
    }
    {
        qmr::stf::File file;
        file.setZinProvider([](const zarncom::EcuIdentity&) -> zarn::RefCountedGuardedPtr<zarncom::Zin> {
            throw zarn::OperationAbortedException();
        });
        EXPECT_THROW(file.openFromMemory(image.data(), image.size()), zarn::OperationAbortedException);
    }
}

TEST(StfEcuTest, ALogWhoseDefinitionIsNotInstalledAsksNoProviderAndLoads)
{
    StfBuilder builder = ecuLog(nullptr, "M400");
    zarn::ByteBuffer image = builder.image();
    int asked = 0;
    qmr::stf::File file;
    file.setZinProvider([&](const zarncom::EcuIdentity&) {
        ++asked;
        return zarn::RefCountedGuardedPtr<zarncom::Zin>(new zarncom::Zin);
    });
    ASSERT_TRUE(file.openFromMemory(image.data(), image.size()));
    EXPECT_TRUE(file.hasEcuIdentity());
    EXPECT_FALSE(file.ecuDefinition());
    EXPECT_FALSE(file.calibration());
    EXPECT_EQ(asked, 0);
}

const std::string kKey = "{3F9A6C21-8D4B-4E17-B05A-C72E19D846B3}";

// Compressed, padded to whole blocks and enciphered, as loggers store it.
std::vector<uint8_t> packStream(const std::vector<uint8_t>& plain)
{
    zarn::ByteBuffer packed;
    EXPECT_TRUE(zarn::zlibDeflate(plain.data(), uint32_t(plain.size()), packed));
    std::vector<uint8_t> stream(packed.data(), packed.data() + packed.size());
    stream.resize((stream.size() + 7) / 8 * 8, 0);
    zarn::Blowfish cipher;
    const std::array<uint8_t, 8> vector{};
    cipher.setKey(reinterpret_cast<const uint8_t*>(kKey.data()), vector.data());
    cipher.encryptEcb(stream.data(), stream.size());
    return stream;
}

// A definition of one 16-byte region at 0x1000, without checksum.
zarn::RefCountedGuardedPtr<zarncom::Zin> definitionOf(const char* name, const char* version = "1.02")
{
    zarn::RefCountedGuardedPtr<zarncom::Zin> zin(new zarncom::Zin());
    zin->setEcuName(name);
    zin->setEcuVersion(version);
    auto region = std::make_unique<zarncom::Region>(zin.get(), zarncom::DataRef(0x1000, 16, 0), 0);
    region->checksumKind = zarncom::Region::kNoChecksum;
    zin->regions.append(std::move(region));
    return zin;
}

// A calibration file of the definition whose region holds 1..16.
std::vector<uint8_t> calibrationFileOf(const char* name)
{
    zarn::RefCountedGuardedPtr<zarncom::Calibration> calibration(new zarncom::Calibration(definitionOf(name)));
    std::vector<uint8_t> bytes(16);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    EXPECT_TRUE(calibration->writeBytes(zarncom::DataRef(0x1000, 16, 0), bytes.data(), 0));
    std::vector<uint8_t> file;
    EXPECT_EQ(calibration->saveToBuffer(file), zarncom::Calibration::Saved);
    return file;
}

TEST(StfEcuTest, TheEmbeddedCalibrationIsDecipheredAndInflated)
{
    const std::vector<uint8_t> calibration = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> stream = packStream(calibration);
    StfBuilder builder = ecuLog(&stream);
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    zarn::ByteBuffer bytes;
    zarn::String why;
    EXPECT_TRUE(opened.file.readEmbeddedBytes(bytes, &why));
    EXPECT_EQ(std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size()), calibration);

    // Bytes that are no calibration file: no calibration, the definition untouched.
    auto definition = definitionOf("M150");
    zarn::RefCountedGuardedPtr<zarncom::Calibration> loaded;
    EXPECT_FALSE(opened.file.readEmbeddedCalibration(definition, loaded, &why));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(definition->calibration(), nullptr);
    EXPECT_FALSE(why.empty());

    // Another key: the stream reads as damaged.
    opened.file.setCalibrationKeyText(u"{00000000-0000-0000-0000-000000000000}");
    EXPECT_FALSE(opened.file.readEmbeddedBytes(bytes, &why));
    EXPECT_EQ(bytes.size(), 0u);
    EXPECT_EQ(why, u"The calibration data of the log file is damaged.");
}

TEST(StfEcuTest, TheEmbeddedCalibrationOpensForTheDefinitionAndIsAttached)
{
    const std::vector<uint8_t> stream = packStream(calibrationFileOf("M150"));
    StfBuilder builder = ecuLog(&stream);
    zarn::ByteBuffer image = builder.image();
    qmr::stf::File file;
    zarn::RefCountedGuardedPtr<zarncom::Zin> given;
    file.setZinProvider([&](const zarncom::EcuIdentity& identity) {
        EXPECT_EQ(identity.getString("DefinitionType"), "zin");
        given = definitionOf("M150");
        return given;
    });
    ASSERT_TRUE(file.openFromMemory(image.data(), image.size()));
    ASSERT_TRUE(file.calibration());
    EXPECT_EQ(file.ecuDefinition().get(), given.get());
    EXPECT_EQ(given->calibration(), file.calibration().get());
    zarncom::EcuRaw raw;
    ASSERT_TRUE(file.readCalibration(zarncom::DataRef(0x1003, 2, 0), raw));
    EXPECT_EQ(raw.byteCount, 2u);
    EXPECT_EQ(raw.bits, 0x0504u);
    ASSERT_EQ(file.calibration()->images().size(), 1u);
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(file.calibration()->images()[0], expected);

    // loadCalibration opens it again for the same definition.
    zarn::String text;
    EXPECT_TRUE(file.loadCalibration(&text));
    ASSERT_TRUE(file.calibration());
    EXPECT_EQ(file.calibration()->images().at(0), expected);
    EXPECT_EQ(given->calibration(), file.calibration().get());
}

TEST(StfEcuTest, ACalibrationOfAnotherEcuIsRefusedAndTheDefinitionKeepsNone)
{
    const std::vector<uint8_t> stream = packStream(calibrationFileOf("OTHER"));
    StfBuilder builder = ecuLog(&stream);
    zarn::ByteBuffer image = builder.image();
    qmr::stf::File file;
    zarn::RefCountedGuardedPtr<zarncom::Zin> given = definitionOf("M150");
    file.setZinProvider([&](const zarncom::EcuIdentity&) { return given; });
    ASSERT_TRUE(file.openFromMemory(image.data(), image.size()));
    EXPECT_TRUE(file.ecuDefinition());
    EXPECT_FALSE(file.calibration());
    EXPECT_EQ(given->calibration(), nullptr);
    zarn::String text;
    EXPECT_FALSE(file.loadCalibration(&text));
    EXPECT_EQ(text, zarn::String(u"The calibration data is not for the correct ECU type (") +
                        zarn::fromUtf8(file.ecuIdentity().displayName()) + u").");
    EXPECT_EQ(file.ecuIdentity().displayName(), "M150-1.02");
}

TEST(StfEcuTest, ADamagedOrMissingStreamLoadsTheLogWithoutCalibration)
{
    const std::vector<uint8_t> damaged = {1, 2, 3};
    StfBuilder withDamage = ecuLog(&damaged);
    OpenedStf opened(withDamage);
    ASSERT_TRUE(opened.loaded);
    zarn::ByteBuffer bytes;
    zarn::String why;
    EXPECT_FALSE(opened.file.readEmbeddedBytes(bytes, &why));
    EXPECT_EQ(why, u"The calibration data of the log file is damaged.");
    StfBuilder without = ecuLog();
    OpenedStf plain(without);
    ASSERT_TRUE(plain.loaded);
    EXPECT_FALSE(plain.file.readEmbeddedBytes(bytes, &why));
    EXPECT_EQ(why, u"The log file holds no calibration.");
    auto definition = definitionOf("M150");
    zarn::RefCountedGuardedPtr<zarncom::Calibration> loaded;
    EXPECT_FALSE(plain.file.readEmbeddedCalibration(definition, loaded, &why));
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(plain.file.calibration());
}

TEST(StfEcuTest, TheIdentityPassesEveryKeyThrough)
{
    installM150();
    StfBuilder builder(EQUIP_QL1);
    OP5_ITEM ecu = StfBuilder::add(builder.main(), TID_ECU_NAME);
    OP5_setUtf8(ecu, VID_LONG_VARSTR, R"({"Name":"M150","Version":"1.02","EPK":"E-77","DefinitionType":"zin"})");
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    EXPECT_EQ(opened.file.ecuIdentity().epk(), "E-77");
    EXPECT_EQ(opened.file.ecuIdentity().version(), "1.02");
}

TEST(StfEcuTest, LoadCalibrationSaysWhyItFails)
{
    zarn::String text;
    qmr::stf::File closed;
    EXPECT_FALSE(closed.loadCalibration(&text));
    EXPECT_EQ(text, u"Log file does not appear to be open.");
    StfBuilder plain;
    OpenedStf notEcu(plain);
    ASSERT_TRUE(notEcu.loaded);
    EXPECT_FALSE(notEcu.file.loadCalibration(&text));
    EXPECT_EQ(text, u"The log file does not appear to be an ECU log or does not specify the ECU type.");
    StfBuilder ecu = ecuLog();
    OpenedStf noDefinition(ecu);
    ASSERT_TRUE(noDefinition.loaded);
    EXPECT_FALSE(noDefinition.file.loadCalibration(&text));
    EXPECT_EQ(text.rfind(u"Failed to load calibration data.", 0), 0u);
}

} // namespace
