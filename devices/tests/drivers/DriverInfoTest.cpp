/*
 * Pins down the table of display models and the objects that answer in a model's place. kRows
 * lists the fixed answers expected from driverInfoList, entry by entry, while the Case tables
 * probe answers that change with a unit's firmware or boot version. MediaDriverInfo and
 * EthernetDriverInfo are then checked as wrappers that take a model found by name, forward
 * questions to it and add their own name and description. The remaining tests cover the
 * NoDriverInfo placeholder, the factory's description text and the lookups by name, USB identity
 * and type. Adding, removing or reordering a model means changing kRows in step.
 */
#include "devices/drivers/DriverInfoImpl.h"

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "devices/drivers/EthernetDriverInfo.h"
#include "devices/drivers/MediaDriverInfo.h"
#include "devices/drivers/NoDriverInfo.h"
#include "devices/drivers/UsbIds.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/base/Exception.h"

using namespace Display;

namespace {

// A unit whose identity carries the given firmware version after its model code.
DeviceInfo unitWithFirmware(const std::string& version)
{
    // Four letters and four spaces fill the first 8 characters, which puts the version at index 8,
    // where it is read from. ABCD matches no model in the list, and need not: the tests ask a
    // chosen model directly about this unit.
    DeviceInfo device;
    device.identity = "ABCD    " + version;
    return device;
}

NumberPair bootVersion(const char* text) { return NumberPair(text); }

// One expected list entry. className is the C++ class and name the text shown and searched for;
// they can differ, as with class PQT5, whose name is PQT4v2. When legacyIds is set, the product
// column is ignored and the legacy vendor and product constants are expected instead.
struct Row {
    const char* className;
    const char16_t* name;
    bool legacyIds;
    uint16_t product;
    uint16_t type;
    int family;
    bool setupSize, flag3, logger, autoSelect, deviceInfo;
    const char16_t* firmwarePrefix; // first prefix, null for none
};

// The model list, in order, with the answers that do not depend on the unit.
const Row kRows[] = {
    {"Legacy", u"Legacy Display", true, 0, 0, 1, false, false, false, true, false, nullptr},
    {"VX24", u"VX24", false, 0x0001, 1, 1, false, false, false, false, false, nullptr},
    {"VX25", u"VX25", false, 0x0002, 2, 1, false, false, false, false, false, nullptr},
    {"PQT5", u"PQT4v2", false, 0x0014, 3, 1, true, false, false, true, false, nullptr},
    {"PQT4", u"PQT4", false, 0x000B, 3, 1, false, false, false, true, false, nullptr},
    {"PQT4_QD", u"PQT4 QD", false, 0x0019, 3, 1, true, true, true, true, true, nullptr},
    {"VX34", u"VX34", false, 0x001A, 4, 1, true, true, true, true, true, nullptr},
    {"VX35", u"VX35", false, 0x0015, 5, 1, true, true, true, false, true, nullptr},
    {"PQT4v3", u"PQT4v3", false, 0x001F, 3, 1, true, true, true, true, true, nullptr},
    {"PQT35", u"PQT35", false, 0x0032, 18, 1, true, true, false, true, true, nullptr},
    {"PQT35_Landscape", u"PQT35_L", false, 0x0033, 18, 1, true, true, false, true, true, nullptr},
    {"PELLAM_VX1", u"Pellam VX1", false, 0x0023, 14, 5, true, true, false, false, false, nullptr},
    {"VX32", u"VX32", false, 0x0024, 9, 1, true, true, true, true, true, nullptr},
    {"ZarnWheel", u"Zarn Wheel", false, 0x0035, 20, 1, true, true, true, true, true, nullptr},
    {"CasmirWheel", u"Casmir Wheel", false, 0x0036, 20, 7, true, true, true, true, true, nullptr},
    {"VX6_43", u"VX6-43", false, 0x0037, 21, 1, true, true, true, true, true, nullptr},
    {"TWB700", u"TWB700", false, 0x0038, 22, 4, true, false, false, true, true, nullptr},
    {"TWB510", u"TWB510", false, 0x0000, 24, 4, true, false, false, true, true, nullptr},
    {"HMR1", u"HMR1", false, 0x0027, 12, 2, true, true, false, true, true, nullptr},
    {"HMR2", u"HMR2", false, 0x0030, 16, 2, true, true, false, true, true, nullptr},
    {"HKMR1_FULL", u"HKMR1", false, 0x0028, 15, 2, true, false, false, true, true, nullptr},
    {"HKMR4", u"HKMR4", false, 0x0031, 17, 2, true, true, false, true, true, nullptr},
    {"OVK_VX7", u"Ovk VX-7", false, 0x001D, 8, 3, true, true, false, false, false, u"VX-"},
    {"OVK_VX7L", u"Ovk VX-7L", false, 0x001E, 8, 3, true, true, true, false, true, u"VX-"},
    {"OVK_VX5", u"Ovk VX-5", false, 0x0020, 8, 3, true, true, false, false, true, u"VX-"},
    {"OVK_VX5L", u"Ovk VX-5L", false, 0x0021, 8, 3, true, true, true, false, true, u"VX-"},
    {"OVK_VX7v2", u"Ovk VX-7v2", false, 0x0025, 8, 3, true, true, false, false, true, u"VX-"},
    {"OVK_VX7Lv2", u"Ovk VX-7Lv2", false, 0x0026, 8, 3, true, true, true, false, true, u"VX-"},
    {"TESSALY_RZ5", u"Tessaly RZ5", false, 0x002C, 8, 6, true, true, false, false, true, u"RZ-"},
    {"TESSALY_RZ5L", u"Tessaly RZ5L", false, 0x002D, 8, 6, true, true, true, false, true, u"RZ-"},
    {"TESSALY_RZ7", u"Tessaly RZ7", false, 0x002E, 8, 6, true, true, false, false, true, u"RZ-"},
    {"TESSALY_RZ7L", u"Tessaly RZ7L", false, 0x002F, 8, 6, true, true, true, false, true, u"RZ-"},
};

// Compares the object's dynamic class with a name given as text. Under the Itanium C++ ABI used by
// GCC and Clang, the mangled name of a nested class ends in its length, its name and an E, so VX34
// must end in 4VX34E. The length keeps a longer class name that merely ends in the same letters
// from matching. Other naming schemes, such as MSVC's, would not fit this test.
bool classIs(const DriverInfo& info, const char* className)
{
    const std::string mangled = typeid(info).name();
    const std::string tail = std::to_string(std::strlen(className)) + className + "E";
    return mangled.size() >= tail.size() && mangled.compare(mangled.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(DriverInfoList, HoldsEveryModelInOrder)
{
    const auto& list = driverInfoList();
    // This must be an ASSERT, because the loop below indexes kRows with positions from the list.
    ASSERT_EQ(list.size(), std::size(kRows));
    // Repeated calls return the same list object, not a fresh copy.
    EXPECT_EQ(&list, &driverInfoList());
    const DeviceInfo unknown;
    for (size_t i = 0; i < list.size(); ++i) {
        const Row& row = kRows[i];
        const DriverInfo& info = *list[i];
        SCOPED_TRACE(row.className);
        EXPECT_TRUE(classIs(info, row.className)) << typeid(info).name();
        EXPECT_EQ(info.name, row.name);
        // USB ids are not a unique key for the whole table by product alone: the legacy entry has
        // its own vendor, and TWB510 carries product 0.
        EXPECT_EQ(info.usbVendorId, row.legacyIds ? kLegacyUsbVendorId : kMakerUsbVendorId);
        EXPECT_EQ(info.usbProductId, row.legacyIds ? kLegacyUsbProductId : row.product);
        EXPECT_EQ(info.type(), row.type);
        EXPECT_EQ(info.family(), row.family);
        EXPECT_EQ(info.setupSizeInHeader(), row.setupSize);
        EXPECT_EQ(info.modelFlag3(), row.flag3);
        EXPECT_EQ(info.isLogger(), row.logger);
        EXPECT_EQ(info.isAutoSelectable(), row.autoSelect);
        EXPECT_EQ(info.hasDeviceInfo(), row.deviceInfo);
        // The description follows from the logger flag, so the table needs no column for it.
        EXPECT_EQ(info.description(), row.logger ? u"Display Logger" : u"Display");
        EXPECT_EQ(info.icon(), u"display.48x48.png");
        EXPECT_EQ(info.deviceInfoFile(), DeviceInfoFile{});
        // A unit that reports no firmware version takes no track database.
        EXPECT_EQ(info.trackDbVersion(unknown), NumberPair());
        // Models without a firmware prefix must have no applet prefix either. For the others just
        // the first prefix is compared here; PartnerPrefixes checks complete lists for two models.
        if (row.firmwarePrefix == nullptr) {
            EXPECT_TRUE(info.firmwarePrefixes().empty());
            EXPECT_TRUE(info.obdAppletPrefixes().empty());
        } else {
            EXPECT_EQ(info.firmwarePrefixes().front(), row.firmwarePrefix);
        }
    }
}

// Both lists are compared with their order, the short brand prefix first and the one with the 7
// second. The VX-5L also gets VX7-, so the digit does not follow the model's own number.
TEST(DriverInfoList, PartnerPrefixes)
{
    const auto ovk = findDriverInfoByName(u"Ovk VX-5L");
    const auto tessaly = findDriverInfoByName(u"Tessaly RZ7");
    ASSERT_TRUE(ovk && tessaly);
    EXPECT_EQ(ovk->firmwarePrefixes(), (std::vector<zarn::String>{u"VX-", u"VX7-"}));
    EXPECT_EQ(ovk->obdAppletPrefixes(), (std::vector<zarn::String>{u"VX-OBDII_Applet-", u"VX7-OBDII_Applet-"}));
    EXPECT_EQ(tessaly->firmwarePrefixes(), (std::vector<zarn::String>{u"RZ-", u"RZ7-"}));
    EXPECT_EQ(tessaly->obdAppletPrefixes(), (std::vector<zarn::String>{u"RZ-OBDII_Applet-", u"RZ7-OBDII_Applet-"}));
}

TEST(DriverInfoList, FindsByExactName)
{
    const auto pqt5 = findDriverInfoByName(u"PQT4v2");
    ASSERT_TRUE(pqt5);
    EXPECT_NE(dynamic_cast<const DriverInfoImpl::PQT5*>(pqt5.get()), nullptr);
    // Index 3 is the fourth row of kRows. Comparing addresses shows that the lookup hands out the
    // list's own object.
    EXPECT_EQ(pqt5.get(), driverInfoList()[3].get());
    EXPECT_NE(dynamic_cast<const DriverInfoImpl::PQT4_QD*>(findDriverInfoByName(u"PQT4 QD").get()), nullptr);
    // Near misses: wrong case, a trailing space, empty text, and the name of the NoDriverInfo
    // placeholder, which is not part of the list.
    for (const char16_t* miss : {u"pqt4", u"PQT4 ", u"", u"No Displays Connected", u"OVK VX-7"})
        EXPECT_FALSE(findDriverInfoByName(miss)) << zarn::toUtf8(zarn::String(miss));
}

TEST(DriverInfoList, FirmwareDependentAnswers)
{
    struct Case {
        const char16_t* model;
        const char* firmware;
        bool secondRecordTable;
        bool trackDb;
    };
    // Most rows sit on either side of a limit. PQT4 has no track database at 25x99 and gains it at
    // 26x00, so a high minor number does not round up. The two features have separate limits:
    // VX6-43 uses the second record table at 15x00 already, but takes a track database from 16x00.
    // The 30x00 rows show models for which even a high version changes nothing.
    for (const Case& c : {
             Case{u"PQT4", "25x99", false, false}, Case{u"PQT4", "26x00", false, true},
             Case{u"PQT4v2", "26x00", false, true}, Case{u"PQT4 QD", "12x05", false, false},
             Case{u"PQT4 QD", "13x00", true, false}, Case{u"PQT4v3", "20x00", false, false},
             Case{u"PQT4v3", "21x00", true, false}, Case{u"VX34", "01x00", false, false},
             Case{u"VX34", "02x00", true, false}, Case{u"VX6-43", "15x00", true, false},
             Case{u"VX6-43", "16x00", true, true}, Case{u"Zarn Wheel", "14x09", true, false},
             Case{u"Casmir Wheel", "15x00", true, true}, Case{u"VX35", "16x00", true, true},
             Case{u"Ovk VX-7L", "12x00", false, false}, Case{u"Ovk VX-7L", "16x00", true, true},
             Case{u"Tessaly RZ5", "16x00", false, true}, Case{u"HMR1", "16x00", false, true},
             Case{u"HKMR4", "30x00", false, false}, Case{u"TWB510", "30x00", false, false},
         }) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.model)) + " " + c.firmware);
        const auto info = findDriverInfoByName(c.model);
        ASSERT_TRUE(info);
        const DeviceInfo unit = unitWithFirmware(c.firmware);
        EXPECT_EQ(info->usesSecondRecordTable(unit), c.secondRecordTable);
        const NumberPair trackDb = info->trackDbVersion(unit);
        // A separator of 0 marks the empty NumberPair, which here means that the unit takes no
        // track database.
        EXPECT_EQ(trackDb.separator() != 0, c.trackDb);
        if (c.trackDb) {
            EXPECT_EQ(trackDb, NumberPair("01V00"));
        }
    }
}

TEST(DriverInfoList, VectorFontsFollowTheUnitsVersions)
{
    struct Case {
        const char16_t* model;
        const char* firmware;
        const char* boot;
        bool vectorFonts;
    };
    // The version that should not count is set to an opposite extreme. TWB700 goes by firmware:
    // 01x03 fails despite boot 09x09, and 01x04 passes with boot 00x00. HKMR1 goes by boot
    // version: 01x09 fails despite firmware 99x00, and 02x00 passes with firmware 00x00. TWB510
    // says yes at zero for both, VX32 no at 99x99 for both.
    for (const Case& c : {
             Case{u"TWB700", "01x03", "09x09", false}, Case{u"TWB700", "01x04", "00x00", true},
             Case{u"TWB700", "02x00", "00x00", true}, Case{u"VX6-43", "01x02", "00x00", false},
             Case{u"VX6-43", "01x03", "00x00", true}, Case{u"HKMR4", "03x02", "00x00", false},
             Case{u"HKMR4", "03x03", "00x00", true}, Case{u"HKMR1", "99x00", "01x09", false},
             Case{u"HKMR1", "00x00", "02x00", true}, Case{u"TWB510", "00x00", "00x00", true},
             Case{u"VX32", "99x99", "99x99", false},
         }) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.model)) + " " + c.firmware + " " + c.boot);
        EXPECT_EQ(findDriverInfoByName(c.model)->supportsVectorFonts(unitWithFirmware(c.firmware), bootVersion(c.boot)),
                  c.vectorFonts);
    }
}

TEST(DeviceInfoVersion, IdentityFirstThenFirmwareText)
{
    // The same unit is degraded step by step: a good identity wins over the firmware text, then
    // one without a separator and one too short to hold a version both fall back to 01B01. With
    // the firmware text cleared as well, the result is an invalid pair rather than an error.
    DeviceInfo unit = unitWithFirmware("16x00");
    unit.firmwareVersion = "01B01";
    EXPECT_EQ(unit.effectiveFirmwareVersion(), NumberPair("16x00"));
    unit.identity = "ABCD    1600";
    EXPECT_EQ(unit.effectiveFirmwareVersion(), NumberPair("01B01"));
    unit.identity = "ABCD";
    EXPECT_EQ(unit.effectiveFirmwareVersion(), NumberPair("01B01"));
    unit.firmwareVersion.clear();
    EXPECT_FALSE(unit.effectiveFirmwareVersion().isValid());
}

// In kRows these two models differ in the device information flag, besides their names and product
// ids, so confusing them would be easy to overlook.
TEST(DriverInfoList, OnlyTheFirstOvkModelLacksDeviceInformation)
{
    EXPECT_FALSE(findDriverInfoByName(u"Ovk VX-7")->hasDeviceInfo());
    EXPECT_TRUE(findDriverInfoByName(u"Ovk VX-7v2")->hasDeviceInfo());
}

TEST(MediaDriverInfo, AnswersAsTheNamedModel)
{
    DeviceInfoFile file;
    file.name = u"VX6-43";
    file.version = u"16x02";
    const auto model = findDriverInfoByName(u"VX6-43");
    const MediaDriverInfo media(file, model);
    EXPECT_EQ(media.name, u"VX6-43");
    EXPECT_EQ(media.usbVendorId, kMakerUsbVendorId);
    // The wrapper keeps the maker's vendor id but has product id 0, not the 0x0037 of the model it
    // answers for.
    EXPECT_EQ(media.usbProductId, 0);
    EXPECT_EQ(media.deviceInfoFile(), file);
    EXPECT_EQ(media.type(), 21);
    EXPECT_EQ(media.family(), 1);
    EXPECT_TRUE(media.isLogger());
    EXPECT_EQ(media.icon(), u"display.48x48.png");
    // The model's own description, followed by the name and version from the file.
    EXPECT_EQ(media.description(), u"Display Logger VX6-43 16x02");
    EXPECT_EQ(media.trackDbVersion(unitWithFirmware("16x00")), NumberPair("01V00"));
    // No vectorfont line: the model answers.
    EXPECT_TRUE(media.supportsVectorFonts(unitWithFirmware("01x03"), {}));

    // Once the file states a vector font value, it overrides the model in both directions. VX6-43
    // at 01x03 would say yes, so the no comes from the file; VX32 says no, so the yes does too.
    file.vectorFontKnown = true;
    file.vectorFont = false;
    EXPECT_FALSE(MediaDriverInfo(file, model).supportsVectorFonts(unitWithFirmware("01x03"), {}));
    file.vectorFont = true;
    EXPECT_TRUE(MediaDriverInfo(file, findDriverInfoByName(u"VX32")).supportsVectorFonts({}, {}));

    // A model is required, since the wrapper has nothing to forward its questions to without one.
    EXPECT_THROW(MediaDriverInfo(file, nullptr), zarn::Exception);
}

// Lays out a reply at fixed offsets: model text at 24, version at 56, serial number at 64, serial
// text at 68. The buffer starts zeroed and strlen leaves out the terminator, so the zeros behind
// each text end it. The version has 8 bytes before the serial number begins; longer text would be
// partly overwritten by it.
zarn::EthernetPresenceInfo presenceReply(const char* model, const char* version, uint32_t serial,
                                         const char* serialText)
{
    uint8_t bytes[zarn::EthernetPresenceInfo::kSize] = {};
    std::memcpy(bytes, "PRESENCE", 8);
    std::memcpy(bytes + 8, zarn::kDefaultPresenceReplyIdentifier.data(), 16);
    std::memcpy(bytes + 24, model, std::strlen(model));
    std::memcpy(bytes + 56, version, std::strlen(version));
    // Least significant byte first, whatever the host's byte order: 4242 is 0x1092 and is stored
    // as 92 10 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[64 + i] = static_cast<uint8_t>(serial >> (8 * i));
    std::memcpy(bytes + 68, serialText, std::strlen(serialText));
    return zarn::EthernetPresenceInfo::fromPacket(bytes, sizeof bytes, 0xC0A80017u, 37372, 0);
}

TEST(EthernetDriverInfo, AnswersAsTheNamedModelAndDescribesTheReply)
{
    const auto model = findDriverInfoByName(u"VX34");
    // The spaces around the model text must not reach the name or the description. The serial text
    // is empty, so the number 4242 is shown, and the address C0A80017 prints as 192.168.0.23.
    const EthernetDriverInfo unit(presenceReply("  VX34 ", "16x00", 4242, ""), model);
    EXPECT_EQ(unit.name, u"VX34");
    EXPECT_EQ(unit.usbVendorId, kMakerUsbVendorId);
    EXPECT_EQ(unit.usbProductId, 0);
    EXPECT_EQ(unit.description(), u"Display Logger VX34 16x00, #4242 on 192.168.0.23");
    EXPECT_EQ(unit.deviceInfoFile(), DeviceInfoFile{});
    EXPECT_EQ(unit.type(), 4);
    // The question goes to the VX34 model, whose limit is 02x00. The 16x00 in the reply plays no
    // part, as the version comes from the unit passed in.
    EXPECT_TRUE(unit.usesSecondRecordTable(unitWithFirmware("02x00")));
    EXPECT_EQ(unit.icon(), u"display.48x48.png");

    // A serial text, when present, replaces the number in the description.
    const EthernetDriverInfo named(presenceReply("VX34", "16x00", 4242, "Car 7"), model);
    EXPECT_EQ(named.description(), u"Display Logger VX34 16x00, #Car 7 on 192.168.0.23");
    EXPECT_THROW(EthernetDriverInfo(presenceReply("VX34", "", 0, ""), nullptr), zarn::Exception);
}

// The placeholder answers each question without a model behind it: no features, empty lists, type
// and family 0. Its warning icon and empty description set it apart from the real models.
TEST(NoDriverInfo, IsThePlaceholder)
{
    const NoDriverInfo none;
    EXPECT_EQ(none.name, u"No Displays Connected");
    EXPECT_EQ(none.usbVendorId, kMakerUsbVendorId);
    EXPECT_EQ(none.usbProductId, 0);
    EXPECT_EQ(none.type(), 0);
    EXPECT_EQ(none.family(), 0);
    EXPECT_FALSE(none.isLogger() || none.hasDeviceInfo() || none.isAutoSelectable() || none.setupSizeInHeader() ||
                 none.modelFlag3() || none.usesSecondRecordTable({}) || none.supportsVectorFonts({}, {}));
    EXPECT_TRUE(none.firmwarePrefixes().empty() && none.obdAppletPrefixes().empty());
    EXPECT_EQ(none.trackDbVersion({}), NumberPair());
    EXPECT_EQ(none.description(), u"");
    EXPECT_EQ(none.icon(), u"warning.48x48.png");
}

// A factory with a chosen serial number and an empty script. It overrides serialNumber alone, so
// description() and icon() run the inherited code under test.
class SerialFactory : public Display::testing::ScriptedDriverFactory {
public:
    SerialFactory(std::shared_ptr<const DriverInfo> info, zarn::String serial)
        : ScriptedDriverFactory(std::move(info), std::make_shared<Display::testing::DriverScript>()), serial_(std::move(serial))
    {
    }
    zarn::String serialNumber() const override { return serial_; }

private:
    zarn::String serial_;
};

TEST(DriverFactoryText, DescriptionAddsTheSerialNumber)
{
    const auto model = findDriverInfoByName(u"VX32");
    // An empty serial number drops the whole suffix, including the comma.
    EXPECT_EQ(SerialFactory(model, u"").description(), u"Display Logger");
    EXPECT_EQ(SerialFactory(model, u"1234").description(), u"Display Logger, serial: 1234");
    EXPECT_EQ(SerialFactory(findDriverInfoByName(u"VX24"), u"9").description(), u"Display, serial: 9");
    EXPECT_EQ(SerialFactory(model, u"").icon(), u"display.48x48.png");
    EXPECT_THROW(SerialFactory(nullptr, u"1").description(), zarn::Exception);
}

} // namespace

TEST(DriverInfoLookupTest, ModelsAreFoundByUsbIdentityAndByType)
{
    const auto vx34 = Display::findDriverInfoByName(u"VX34");
    ASSERT_TRUE(vx34);
    // The product id goes in the upper 16 bits and the vendor id in the lower: VX34 gives 0x001A
    // in the upper half. The cast comes before the shift so that it is done in unsigned 32-bit
    // arithmetic.
    const uint32_t key = static_cast<uint32_t>(vx34->usbProductId) << 16 | vx34->usbVendorId;
    EXPECT_EQ(Display::findDriverInfoByUsbId(key), vx34);
    // The vendor alone is not enough.
    EXPECT_FALSE(Display::findDriverInfoByUsbId(0xFFFF0000u | vx34->usbVendorId));
    // The first model of a type in list order.
    const auto byType = Display::findDriverInfoByType(vx34->type());
    ASSERT_TRUE(byType);
    EXPECT_EQ(byType->type(), vx34->type());
    // Walks the list up to the entry that was found and requires that none before it has the same
    // type. Types are shared, for instance type 3 by four PQT4 variants, so list order decides
    // which model a lookup by type returns.
    for (const auto& info : Display::driverInfoList()) {
        if (info == byType)
            break;
        EXPECT_NE(info->type(), vx34->type());
    }
    EXPECT_FALSE(Display::findDriverInfoByType(0xFFFF));
}
