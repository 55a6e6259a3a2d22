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

namespace {

using qmr::testing::OpenedStf;
using qmr::testing::StfBuilder;

std::string member(const zarn::JsonObject& object, const char* name)
{
    const zarn::JsonValue* value = object.findMember(name);
    return value ? value->asString() : "<none>";
}

TEST(StfEcuTest, TheIdentityComesFromJsonOrTheOlderNameAndVersion)
{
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
StfBuilder ecuLog(const std::vector<uint8_t>* stream = nullptr)
{
    StfBuilder builder(EQUIP_QL1);
    OP5_ITEM ecu = StfBuilder::add(builder.main(), TID_ECU_NAME);
    OP5_setUtf8(ecu, VID_LONG_VARSTR, R"({"Name":"M150","Version":"1.02","DefinitionType":"zin"})");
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

TEST(StfEcuTest, TheEmbeddedCalibrationIsDecipheredAndInflated)
{
    const std::string key = "{3F9A6C21-8D4B-4E17-B05A-C72E19D846B3}";
    const std::vector<uint8_t> calibration = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    zarn::ByteBuffer packed;
    ASSERT_TRUE(zarn::zlibDeflate(calibration.data(), uint32_t(calibration.size()), packed));
    std::vector<uint8_t> stream(packed.data(), packed.data() + packed.size());
    stream.resize((stream.size() + 7) / 8 * 8, 0);
    zarn::Blowfish cipher;
    const std::array<uint8_t, 8> vector{};
    cipher.setKey(reinterpret_cast<const uint8_t*>(key.data()), vector.data());
    cipher.encryptEcb(stream.data(), stream.size());

    StfBuilder builder = ecuLog(&stream);
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    zarncom::Zin definition;
    zarn::ByteBuffer bytes;
    zarn::String why;
    EXPECT_FALSE(opened.file.readEmbeddedCalibration(definition, bytes, &why));
    EXPECT_EQ(std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size()), calibration);
    EXPECT_EQ(why, u"Calibrations embedded in logs cannot be loaded yet.");

    // Another key: the stream reads as damaged.
    opened.file.setCalibrationKeyText(u"{00000000-0000-0000-0000-000000000000}");
    EXPECT_FALSE(opened.file.readEmbeddedCalibration(definition, bytes, &why));
    EXPECT_EQ(bytes.size(), 0u);
    EXPECT_EQ(why, u"The calibration data of the log file is damaged.");
}

TEST(StfEcuTest, ADamagedOrMissingStreamLoadsTheLogWithoutCalibration)
{
    const std::vector<uint8_t> damaged = {1, 2, 3};
    StfBuilder withDamage = ecuLog(&damaged);
    OpenedStf opened(withDamage);
    ASSERT_TRUE(opened.loaded);
    zarncom::Zin definition;
    zarn::ByteBuffer bytes;
    zarn::String why;
    EXPECT_FALSE(opened.file.readEmbeddedCalibration(definition, bytes, &why));
    EXPECT_EQ(why, u"The calibration data of the log file is damaged.");
    StfBuilder without = ecuLog();
    OpenedStf plain(without);
    ASSERT_TRUE(plain.loaded);
    EXPECT_FALSE(plain.file.readEmbeddedCalibration(definition, bytes, &why));
    EXPECT_EQ(why, u"The log file holds no calibration.");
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
