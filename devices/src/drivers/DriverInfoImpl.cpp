/*
 * Holds the table of known display models and finds one by name, USB id or type. The table is
 * built once and its entries are shared, so a model object must not keep anything about one unit;
 * what depends on the unit is worked out from the DeviceInfo passed in. Most of the code is fixed
 * answers per model, with base classes for models that share them. Answers that vary with the
 * firmware use the helpers firmwareNumber(), firmwareAtLeast() and trackDatabase(), which treat a
 * unit without a readable version as older than any limit.
 */
#include "devices/drivers/DriverInfoImpl.h"

#include <algorithm>

#include "devices/drivers/UsbIds.h"

namespace Display {

namespace {

template <typename Model>
void append(std::vector<std::shared_ptr<DriverInfo>>& list)
{
    list.push_back(std::make_shared<Model>());
}

std::vector<std::shared_ptr<DriverInfo>> buildList()
{
    using namespace DriverInfoImpl;
    std::vector<std::shared_ptr<DriverInfo>> list;
    // Matches the 32 models below. One more would still work, at the cost of a reallocation.
    list.reserve(32);
    // The order matters, because the find functions return the first match and several models
    // share a type. PQT5 stands first for type 3, OVK_VX7 for type 8, PQT35 for type 18 and
    // ZarnWheel for type 20. Moving a line can change what a lookup by type returns.
    append<Legacy>(list);
    append<VX24>(list);
    append<VX25>(list);
    append<PQT5>(list);
    append<PQT4>(list);
    append<PQT4_QD>(list);
    append<VX34>(list);
    append<VX35>(list);
    append<PQT4v3>(list);
    append<PQT35>(list);
    append<PQT35_Landscape>(list);
    append<PELLAM_VX1>(list);
    append<VX32>(list);
    append<ZarnWheel>(list);
    append<CasmirWheel>(list);
    append<VX6_43>(list);
    append<TWB700>(list);
    append<TWB510>(list);
    append<HMR1>(list);
    append<HMR2>(list);
    append<HKMR1_FULL>(list);
    append<HKMR4>(list);
    append<OVK_VX7>(list);
    append<OVK_VX7L>(list);
    append<OVK_VX5>(list);
    append<OVK_VX5L>(list);
    append<OVK_VX7v2>(list);
    append<OVK_VX7Lv2>(list);
    append<TESSALY_RZ5>(list);
    append<TESSALY_RZ5L>(list);
    append<TESSALY_RZ7>(list);
    append<TESSALY_RZ7L>(list);
    return list;
}

} // namespace

const std::vector<std::shared_ptr<DriverInfo>>& driverInfoList()
{
    // Built on the first call. The language makes this initialisation happen once even when two
    // threads arrive together, and the list is constant afterwards.
    static const std::vector<std::shared_ptr<DriverInfo>> list = buildList();
    return list;
}

// The whole name must match, case included. It is compared with the model name given to the
// constructor, not the class name: PQT5 is found as "PQT4v2" and HKMR1_FULL as "HKMR1". An unknown
// name gives null, which callers use to pass over a device.
std::shared_ptr<const DriverInfo> findDriverInfoByName(const zarn::String& name)
{
    const auto& list = driverInfoList();
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& info) { return info->name == name; });
    if (found == list.end())
        return {};
    return *found;
}

std::shared_ptr<const DriverInfo> findDriverInfoByUsbId(uint32_t key)
{
    // The vendor is the low half of the key and the product the high half. With the maker's vendor
    // id in the low half, a high half of 0x0014 finds PQT5 and 0x000B finds PQT4.
    const auto vendor = static_cast<uint16_t>(key & 0xFFFFu);
    const auto product = static_cast<uint16_t>(key >> 16);
    const auto& list = driverInfoList();
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& info) {
        return info->usbVendorId == vendor && info->usbProductId == product;
    });
    if (found == list.end())
        return {};
    return *found;
}

// A type does not name one model. Type 3 belongs to PQT5, PQT4, PQT4_QD and PQT4v3, and this
// returns PQT5 for all four, as the first in the list. Use the name or the USB id where the exact
// model matters.
std::shared_ptr<const DriverInfo> findDriverInfoByType(uint16_t type)
{
    const auto& list = driverInfoList();
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& info) { return info->type() == type; });
    if (found == list.end())
        return {};
    return *found;
}

} // namespace Display

namespace Display::DriverInfoImpl {

namespace {

// The first number of the unit's firmware version; -1 when it has none.
int firmwareNumber(const DeviceInfo& device) { return device.effectiveFirmwareVersion().first(); }

bool firmwareAtLeast(const DeviceInfo& device, std::string_view version)
{
    // Compares both numbers and ignores the separator, so the x in a limit like "01x03" need not
    // match the unit's. For that limit 01V02 is too old, while 01V03 and 02V00 pass. A unit
    // without a version counts as -1 and fails.
    return device.effectiveFirmwareVersion().compare(NumberPair(version)) >= 0;
}

// The one track-database format written today, from the given firmware on.
NumberPair trackDatabase(const DeviceInfo& device, int fromFirmware)
{
    // Only the first number counts. With a limit of 16, firmware 16V00 gives 01V00, while 15V09
    // gives an empty pair, as does a unit without a readable version.
    if (firmwareNumber(device) >= fromFirmware)
        return NumberPair("01V00");
    return {};
}

} // namespace

// Base of PQT35 and PQT35_Landscape, which differ only in product id and name. Both answer type
// 18, so a lookup by that type finds PQT35, the earlier in the list.
PQT35_Base::PQT35_Base(uint16_t productId, zarn::String modelName)
    : DriverInfo(kMakerUsbVendorId, productId, std::move(modelName))
{
}
bool PQT35_Base::setupSizeInHeader() const { return true; }
bool PQT35_Base::modelFlag3() const { return true; }
bool PQT35_Base::isLogger() const { return false; }
bool PQT35_Base::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool PQT35_Base::isAutoSelectable() const { return true; }
// With no prefixes DriverController::newerFirmware() returns before it searches the folder, so no
// update is offered for these models. The same holds for the other models that answer with an
// empty list.
std::vector<zarn::String> PQT35_Base::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> PQT35_Base::obdAppletPrefixes() const { return {}; }
bool PQT35_Base::hasDeviceInfo() const { return true; }
uint16_t PQT35_Base::type() const { return 18; }
bool PQT35_Base::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair PQT35_Base::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 16); }
int PQT35_Base::family() const { return 1; }

// Base of TWB700 and TWB510. It leaves type, prefixes, vector fonts and track database to each
// model.
BrennickDriverInfo::BrennickDriverInfo(uint16_t productId, zarn::String modelName)
    : DriverInfo(kMakerUsbVendorId, productId, std::move(modelName))
{
}
bool BrennickDriverInfo::setupSizeInHeader() const { return true; }
bool BrennickDriverInfo::modelFlag3() const { return false; }
bool BrennickDriverInfo::isLogger() const { return false; }
bool BrennickDriverInfo::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool BrennickDriverInfo::isAutoSelectable() const { return true; }
// TWB700 and TWB510 both override this with true, so the false applies only to a model that does
// not.
bool BrennickDriverInfo::hasDeviceInfo() const { return false; }
int BrennickDriverInfo::family() const { return 4; }

// Base of the HMR and HKMR models. It settles only the vendor, automatic selection and family; the
// logger, record table and version answers are given model by model.
ValdraDriverInfo::ValdraDriverInfo(uint16_t productId, zarn::String modelName)
    : DriverInfo(kMakerUsbVendorId, productId, std::move(modelName))
{
}
bool ValdraDriverInfo::isAutoSelectable() const { return true; }
int ValdraDriverInfo::family() const { return 2; }

// Base of the OVK models, which differ in logging, second record table and device info as well as
// in id and name. Their common type is 8, shared with the TESSALY models.
OVK_VX_DriverInfo::OVK_VX_DriverInfo(uint16_t productId, zarn::String modelName)
    : DriverInfo(kMakerUsbVendorId, productId, std::move(modelName))
{
}
bool OVK_VX_DriverInfo::setupSizeInHeader() const { return true; }
bool OVK_VX_DriverInfo::modelFlag3() const { return true; }
// Keeps these models from becoming the current device on their own:
// DeviceModel::chooseCurrentDevice() passes over such rows. The user can still select one.
bool OVK_VX_DriverInfo::isAutoSelectable() const { return false; }
std::vector<zarn::String> OVK_VX_DriverInfo::firmwarePrefixes() const { return {u"VX-", u"VX7-"}; }
// DriverController compares these with the start of the file names when it lists files of kind 1.
std::vector<zarn::String> OVK_VX_DriverInfo::obdAppletPrefixes() const { return {u"VX-OBDII_Applet-", u"VX7-OBDII_Applet-"}; }
uint16_t OVK_VX_DriverInfo::type() const { return 8; }
NumberPair OVK_VX_DriverInfo::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 16); }
int OVK_VX_DriverInfo::family() const { return 3; }

// Gives the same answers as the OVK base except for the prefixes and the family.
TESSALY_RZ_DriverInfo::TESSALY_RZ_DriverInfo(uint16_t productId, zarn::String modelName)
    : DriverInfo(kMakerUsbVendorId, productId, std::move(modelName))
{
}
bool TESSALY_RZ_DriverInfo::setupSizeInHeader() const { return true; }
bool TESSALY_RZ_DriverInfo::modelFlag3() const { return true; }
bool TESSALY_RZ_DriverInfo::isAutoSelectable() const { return false; }
std::vector<zarn::String> TESSALY_RZ_DriverInfo::firmwarePrefixes() const { return {u"RZ-", u"RZ7-"}; }
std::vector<zarn::String> TESSALY_RZ_DriverInfo::obdAppletPrefixes() const { return {u"RZ-OBDII_Applet-", u"RZ7-OBDII_Applet-"}; }
// The same type as the OVK models, which come earlier in the list. A lookup by type 8 therefore
// finds OVK_VX7 and not a TESSALY model; the family, 6 against 3, tells the two groups apart.
uint16_t TESSALY_RZ_DriverInfo::type() const { return 8; }
NumberPair TESSALY_RZ_DriverInfo::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 16); }
int TESSALY_RZ_DriverInfo::family() const { return 6; }

Legacy::Legacy() : DriverInfo(kLegacyUsbVendorId, kLegacyUsbProductId, u"Legacy Display") {}
bool Legacy::setupSizeInHeader() const { return false; }
bool Legacy::modelFlag3() const { return false; }
bool Legacy::isLogger() const { return false; }
bool Legacy::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool Legacy::isAutoSelectable() const { return true; }
std::vector<zarn::String> Legacy::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> Legacy::obdAppletPrefixes() const { return {}; }
bool Legacy::hasDeviceInfo() const { return false; }
// DeviceInfo::modelType() also answers 0 for a unit without driver info, so 0 alone does not prove
// a Legacy display.
uint16_t Legacy::type() const { return 0; }
bool Legacy::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair Legacy::trackDbVersion(const DeviceInfo&) const { return {}; }
int Legacy::family() const { return 1; }

VX24::VX24() : DriverInfo(kMakerUsbVendorId, 0x0001, u"VX24") {}
bool VX24::setupSizeInHeader() const { return false; }
bool VX24::modelFlag3() const { return false; }
bool VX24::isLogger() const { return false; }
bool VX24::usesSecondRecordTable(const DeviceInfo&) const { return false; }
// Affects only DeviceModel's own choice. DriverController::hasDevice() asks just for a valid
// factory, so with nothing selected it can still take a model that answers false here.
bool VX24::isAutoSelectable() const { return false; }
std::vector<zarn::String> VX24::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> VX24::obdAppletPrefixes() const { return {}; }
bool VX24::hasDeviceInfo() const { return false; }
uint16_t VX24::type() const { return 1; }
bool VX24::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair VX24::trackDbVersion(const DeviceInfo&) const { return {}; }
int VX24::family() const { return 1; }

// Answers like VX24 in everything but product id, name and type.
VX25::VX25() : DriverInfo(kMakerUsbVendorId, 0x0002, u"VX25") {}
bool VX25::setupSizeInHeader() const { return false; }
bool VX25::modelFlag3() const { return false; }
bool VX25::isLogger() const { return false; }
bool VX25::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool VX25::isAutoSelectable() const { return false; }
std::vector<zarn::String> VX25::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> VX25::obdAppletPrefixes() const { return {}; }
bool VX25::hasDeviceInfo() const { return false; }
uint16_t VX25::type() const { return 2; }
bool VX25::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair VX25::trackDbVersion(const DeviceInfo&) const { return {}; }
int VX25::family() const { return 1; }

// The model name differs from the class name. Lookups by name, as for media and network displays,
// must use "PQT4v2".
PQT5::PQT5() : DriverInfo(kMakerUsbVendorId, 0x0014, u"PQT4v2") {}
bool PQT5::setupSizeInHeader() const { return true; }
bool PQT5::modelFlag3() const { return false; }
bool PQT5::isLogger() const { return false; }
bool PQT5::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool PQT5::isAutoSelectable() const { return true; }
std::vector<zarn::String> PQT5::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> PQT5::obdAppletPrefixes() const { return {}; }
bool PQT5::hasDeviceInfo() const { return false; }
uint16_t PQT5::type() const { return 3; }
bool PQT5::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
// Starts at 26, as for the other models of type 3: firmware 25V09 gives an empty pair and 26V00
// gives 01V00.
NumberPair PQT5::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 26); }
int PQT5::family() const { return 1; }

// Differs from PQT5 in id, name and setupSizeInHeader(), which is false here. The type is the
// same, so code that goes by type alone cannot see that difference.
PQT4::PQT4() : DriverInfo(kMakerUsbVendorId, 0x000B, u"PQT4") {}
bool PQT4::setupSizeInHeader() const { return false; }
bool PQT4::modelFlag3() const { return false; }
bool PQT4::isLogger() const { return false; }
bool PQT4::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool PQT4::isAutoSelectable() const { return true; }
std::vector<zarn::String> PQT4::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> PQT4::obdAppletPrefixes() const { return {}; }
bool PQT4::hasDeviceInfo() const { return false; }
uint16_t PQT4::type() const { return 3; }
bool PQT4::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair PQT4::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 26); }
int PQT4::family() const { return 1; }

PQT4_QD::PQT4_QD() : DriverInfo(kMakerUsbVendorId, 0x0019, u"PQT4 QD") {}
bool PQT4_QD::setupSizeInHeader() const { return true; }
bool PQT4_QD::modelFlag3() const { return true; }
// Also changes the text shown to the user, since DriverInfo::description() says "Display Logger"
// for models that answer true.
bool PQT4_QD::isLogger() const { return true; }
// Strictly greater, so the change comes with 13: firmware 12V09 gives false and 13V00 gives true.
// A unit without a readable version counts as -1 and gives false.
bool PQT4_QD::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 12; }
bool PQT4_QD::isAutoSelectable() const { return true; }
std::vector<zarn::String> PQT4_QD::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> PQT4_QD::obdAppletPrefixes() const { return {}; }
bool PQT4_QD::hasDeviceInfo() const { return true; }
uint16_t PQT4_QD::type() const { return 3; }
bool PQT4_QD::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair PQT4_QD::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 26); }
int PQT4_QD::family() const { return 1; }

VX34::VX34() : DriverInfo(kMakerUsbVendorId, 0x001A, u"VX34") {}
bool VX34::setupSizeInHeader() const { return true; }
bool VX34::modelFlag3() const { return true; }
bool VX34::isLogger() const { return true; }
// The limit is far lower than for the other models that have one: 01V99 still gives false and
// 02V00 gives true.
bool VX34::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 1; }
bool VX34::isAutoSelectable() const { return true; }
std::vector<zarn::String> VX34::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> VX34::obdAppletPrefixes() const { return {}; }
bool VX34::hasDeviceInfo() const { return true; }
uint16_t VX34::type() const { return 4; }
bool VX34::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
// The answer is empty for every firmware, so unlike PQT4_QD no update of the unit changes it.
NumberPair VX34::trackDbVersion(const DeviceInfo&) const { return {}; }
int VX34::family() const { return 1; }

VX35::VX35() : DriverInfo(kMakerUsbVendorId, 0x0015, u"VX35") {}
bool VX35::setupSizeInHeader() const { return true; }
bool VX35::modelFlag3() const { return true; }
bool VX35::isLogger() const { return true; }
// This limit and the one for the track database are separate. Firmware 14 has the second record
// table but gets an empty track database version, which needs 16.
bool VX35::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 12; }
bool VX35::isAutoSelectable() const { return false; }
std::vector<zarn::String> VX35::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> VX35::obdAppletPrefixes() const { return {}; }
bool VX35::hasDeviceInfo() const { return true; }
uint16_t VX35::type() const { return 5; }
bool VX35::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair VX35::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 16); }
int VX35::family() const { return 1; }

// Answers like PQT4_QD except for id, name and the firmware from which the second record table is
// used.
PQT4v3::PQT4v3() : DriverInfo(kMakerUsbVendorId, 0x001F, u"PQT4v3") {}
bool PQT4v3::setupSizeInHeader() const { return true; }
bool PQT4v3::modelFlag3() const { return true; }
bool PQT4v3::isLogger() const { return true; }
// With firmware 13 to 20 this gives false where PQT4_QD gives true; both give true from 21 on.
bool PQT4v3::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 20; }
bool PQT4v3::isAutoSelectable() const { return true; }
std::vector<zarn::String> PQT4v3::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> PQT4v3::obdAppletPrefixes() const { return {}; }
bool PQT4v3::hasDeviceInfo() const { return true; }
uint16_t PQT4v3::type() const { return 3; }
bool PQT4v3::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair PQT4v3::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 26); }
int PQT4v3::family() const { return 1; }

PQT35::PQT35() : PQT35_Base(0x0032, u"PQT35") {}

PQT35_Landscape::PQT35_Landscape() : PQT35_Base(0x0033, u"PQT35_L") {}

// The only entry in the table with family 5. It answers false for both logging and device info,
// and no answer depends on the firmware.
PELLAM_VX1::PELLAM_VX1() : DriverInfo(kMakerUsbVendorId, 0x0023, u"Pellam VX1") {}
bool PELLAM_VX1::setupSizeInHeader() const { return true; }
bool PELLAM_VX1::modelFlag3() const { return true; }
bool PELLAM_VX1::isLogger() const { return false; }
bool PELLAM_VX1::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool PELLAM_VX1::isAutoSelectable() const { return false; }
std::vector<zarn::String> PELLAM_VX1::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> PELLAM_VX1::obdAppletPrefixes() const { return {}; }
bool PELLAM_VX1::hasDeviceInfo() const { return false; }
uint16_t PELLAM_VX1::type() const { return 14; }
bool PELLAM_VX1::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair PELLAM_VX1::trackDbVersion(const DeviceInfo&) const { return {}; }
int PELLAM_VX1::family() const { return 5; }

VX32::VX32() : DriverInfo(kMakerUsbVendorId, 0x0024, u"VX32") {}
bool VX32::setupSizeInHeader() const { return true; }
bool VX32::modelFlag3() const { return true; }
bool VX32::isLogger() const { return true; }
// True without looking at the firmware, so it also holds for a unit whose version cannot be read.
// The models with a limit answer false in that case.
bool VX32::usesSecondRecordTable(const DeviceInfo&) const { return true; }
bool VX32::isAutoSelectable() const { return true; }
std::vector<zarn::String> VX32::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> VX32::obdAppletPrefixes() const { return {}; }
bool VX32::hasDeviceInfo() const { return true; }
uint16_t VX32::type() const { return 9; }
bool VX32::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair VX32::trackDbVersion(const DeviceInfo&) const { return {}; }
int VX32::family() const { return 1; }

ZarnWheel::ZarnWheel() : ZarnWheel(0x0035, u"Zarn Wheel") {}
// Takes id and name so that CasmirWheel can reuse every other answer; the default constructor goes
// through here as well.
ZarnWheel::ZarnWheel(uint16_t productId, zarn::String modelName)
    : DriverInfo(kMakerUsbVendorId, productId, std::move(modelName))
{
}
bool ZarnWheel::setupSizeInHeader() const { return true; }
bool ZarnWheel::modelFlag3() const { return true; }
bool ZarnWheel::isLogger() const { return true; }
bool ZarnWheel::usesSecondRecordTable(const DeviceInfo&) const { return true; }
bool ZarnWheel::isAutoSelectable() const { return true; }
std::vector<zarn::String> ZarnWheel::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> ZarnWheel::obdAppletPrefixes() const { return {}; }
bool ZarnWheel::hasDeviceInfo() const { return true; }
uint16_t ZarnWheel::type() const { return 20; }
bool ZarnWheel::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
// The limit is 15 here, one lower than for VX35 or VX6_43: firmware 15V00 already gives 01V00.
NumberPair ZarnWheel::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 15); }
int ZarnWheel::family() const { return 1; }

// Changes only id, name and family. The type stays 20, so a lookup by type finds ZarnWheel, which
// is listed first; a change to ZarnWheel's answers applies here too.
CasmirWheel::CasmirWheel() : ZarnWheel(0x0036, u"Casmir Wheel") {}
int CasmirWheel::family() const { return 7; }

VX6_43::VX6_43() : DriverInfo(kMakerUsbVendorId, 0x0037, u"VX6-43") {}
bool VX6_43::setupSizeInHeader() const { return true; }
bool VX6_43::modelFlag3() const { return true; }
bool VX6_43::isLogger() const { return true; }
bool VX6_43::usesSecondRecordTable(const DeviceInfo&) const { return true; }
bool VX6_43::isAutoSelectable() const { return true; }
std::vector<zarn::String> VX6_43::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> VX6_43::obdAppletPrefixes() const { return {}; }
bool VX6_43::hasDeviceInfo() const { return true; }
uint16_t VX6_43::type() const { return 21; }
bool VX6_43::supportsVectorFonts(const DeviceInfo& device, NumberPair) const
{
    // Here the second number counts as well: 01V02 gives false, 01V03 and 02V00 give true. The
    // track database below goes by the first number alone, so 01V03 has vector fonts but no track
    // database.
    return firmwareAtLeast(device, "01x03");
}
NumberPair VX6_43::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 16); }
int VX6_43::family() const { return 1; }

TWB700::TWB700() : BrennickDriverInfo(0x0038, u"TWB700") {}
bool TWB700::hasDeviceInfo() const { return true; }
std::vector<zarn::String> TWB700::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> TWB700::obdAppletPrefixes() const { return {}; }
uint16_t TWB700::type() const { return 22; }
bool TWB700::supportsVectorFonts(const DeviceInfo& device, NumberPair) const
{
    // One step later than VX6_43: 01V03 gives false and 01V04 gives true.
    return firmwareAtLeast(device, "01x04");
}
NumberPair TWB700::trackDbVersion(const DeviceInfo&) const { return {}; }

TWB510::TWB510() : BrennickDriverInfo(0x0000, u"TWB510") {}
bool TWB510::hasDeviceInfo() const { return true; }
std::vector<zarn::String> TWB510::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> TWB510::obdAppletPrefixes() const { return {}; }
uint16_t TWB510::type() const { return 24; }
// True for every unit, even one that reports no version, where TWB700 would answer false.
bool TWB510::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return true; }
NumberPair TWB510::trackDbVersion(const DeviceInfo&) const { return {}; }

HMR1::HMR1() : ValdraDriverInfo(0x0027, u"HMR1") {}
bool HMR1::setupSizeInHeader() const { return true; }
bool HMR1::modelFlag3() const { return true; }
bool HMR1::isLogger() const { return false; }
bool HMR1::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool HMR1::hasDeviceInfo() const { return true; }
std::vector<zarn::String> HMR1::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> HMR1::obdAppletPrefixes() const { return {}; }
uint16_t HMR1::type() const { return 12; }
bool HMR1::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair HMR1::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 16); }

// Answers like HMR1 except for id, name and type. An answer meant for both must be changed in
// both, since ValdraDriverInfo does not hold it.
HMR2::HMR2() : ValdraDriverInfo(0x0030, u"HMR2") {}
bool HMR2::setupSizeInHeader() const { return true; }
bool HMR2::modelFlag3() const { return true; }
bool HMR2::isLogger() const { return false; }
bool HMR2::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool HMR2::hasDeviceInfo() const { return true; }
std::vector<zarn::String> HMR2::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> HMR2::obdAppletPrefixes() const { return {}; }
uint16_t HMR2::type() const { return 16; }
bool HMR2::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }
NumberPair HMR2::trackDbVersion(const DeviceInfo& device) const { return trackDatabase(device, 16); }

HKMR1_FULL::HKMR1_FULL() : ValdraDriverInfo(0x0028, u"HKMR1") {}
bool HKMR1_FULL::setupSizeInHeader() const { return true; }
// False here, while HMR1, HMR2 and HKMR4 answer true, so this one cannot move up into the base
// class as it stands.
bool HKMR1_FULL::modelFlag3() const { return false; }
bool HKMR1_FULL::isLogger() const { return false; }
bool HKMR1_FULL::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool HKMR1_FULL::hasDeviceInfo() const { return true; }
std::vector<zarn::String> HKMR1_FULL::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> HKMR1_FULL::obdAppletPrefixes() const { return {}; }
uint16_t HKMR1_FULL::type() const { return 15; }
bool HKMR1_FULL::supportsVectorFonts(const DeviceInfo&, NumberPair bootCodeVersion) const
{
    // The one model in the table that goes by the boot code version and not the firmware: first
    // number 1 gives false, 2 gives true whatever the second number is. A version that did not
    // parse has -1 and gives false.
    return bootCodeVersion.first() >= 2;
}
NumberPair HKMR1_FULL::trackDbVersion(const DeviceInfo&) const { return {}; }

HKMR4::HKMR4() : ValdraDriverInfo(0x0031, u"HKMR4") {}
bool HKMR4::setupSizeInHeader() const { return true; }
bool HKMR4::modelFlag3() const { return true; }
bool HKMR4::isLogger() const { return false; }
bool HKMR4::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool HKMR4::hasDeviceInfo() const { return true; }
std::vector<zarn::String> HKMR4::firmwarePrefixes() const { return {}; }
std::vector<zarn::String> HKMR4::obdAppletPrefixes() const { return {}; }
uint16_t HKMR4::type() const { return 17; }
bool HKMR4::supportsVectorFonts(const DeviceInfo& device, NumberPair) const
{
    // Goes by the firmware again, unlike HKMR1_FULL: 03V02 gives false, 03V03 and 04V00 give true.
    return firmwareAtLeast(device, "03x03");
}
NumberPair HKMR4::trackDbVersion(const DeviceInfo&) const { return {}; }

OVK_VX7::OVK_VX7() : OVK_VX_DriverInfo(0x001D, u"Ovk VX-7") {}
bool OVK_VX7::isLogger() const { return false; }
bool OVK_VX7::usesSecondRecordTable(const DeviceInfo&) const { return false; }
// The only model of the OVK and TESSALY groups that answers false; OVK_VX7v2 differs from it in
// this, besides id and name.
bool OVK_VX7::hasDeviceInfo() const { return false; }
bool OVK_VX7::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

OVK_VX7L::OVK_VX7L() : OVK_VX_DriverInfo(0x001E, u"Ovk VX-7L") {}
bool OVK_VX7L::isLogger() const { return true; }
// In the OVK and TESSALY groups the models that log use the second record table from firmware 13
// on, and those that do not log never use it. The limit is written out in each class, so a change
// has to be made in all of them.
bool OVK_VX7L::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 12; }
bool OVK_VX7L::hasDeviceInfo() const { return true; }
bool OVK_VX7L::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

OVK_VX5::OVK_VX5() : OVK_VX_DriverInfo(0x0020, u"Ovk VX-5") {}
bool OVK_VX5::isLogger() const { return false; }
bool OVK_VX5::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool OVK_VX5::hasDeviceInfo() const { return true; }
bool OVK_VX5::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

OVK_VX5L::OVK_VX5L() : OVK_VX_DriverInfo(0x0021, u"Ovk VX-5L") {}
bool OVK_VX5L::isLogger() const { return true; }
bool OVK_VX5L::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 12; }
bool OVK_VX5L::hasDeviceInfo() const { return true; }
bool OVK_VX5L::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

// Has the same answers as OVK_VX5; only id and name differ.
OVK_VX7v2::OVK_VX7v2() : OVK_VX_DriverInfo(0x0025, u"Ovk VX-7v2") {}
bool OVK_VX7v2::isLogger() const { return false; }
bool OVK_VX7v2::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool OVK_VX7v2::hasDeviceInfo() const { return true; }
bool OVK_VX7v2::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

// Has the same answers as OVK_VX7L and OVK_VX5L, including the limit for the second record table.
OVK_VX7Lv2::OVK_VX7Lv2() : OVK_VX_DriverInfo(0x0026, u"Ovk VX-7Lv2") {}
bool OVK_VX7Lv2::isLogger() const { return true; }
bool OVK_VX7Lv2::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 12; }
bool OVK_VX7Lv2::hasDeviceInfo() const { return true; }
bool OVK_VX7Lv2::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

// Type, prefixes and track database limit come from TESSALY_RZ_DriverInfo; RZ5 and RZ7 differ only
// in id and name.
TESSALY_RZ5::TESSALY_RZ5() : TESSALY_RZ_DriverInfo(0x002C, u"Tessaly RZ5") {}
bool TESSALY_RZ5::isLogger() const { return false; }
bool TESSALY_RZ5::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool TESSALY_RZ5::hasDeviceInfo() const { return true; }
bool TESSALY_RZ5::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

TESSALY_RZ5L::TESSALY_RZ5L() : TESSALY_RZ_DriverInfo(0x002D, u"Tessaly RZ5L") {}
bool TESSALY_RZ5L::isLogger() const { return true; }
bool TESSALY_RZ5L::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 12; }
bool TESSALY_RZ5L::hasDeviceInfo() const { return true; }
bool TESSALY_RZ5L::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

TESSALY_RZ7::TESSALY_RZ7() : TESSALY_RZ_DriverInfo(0x002E, u"Tessaly RZ7") {}
bool TESSALY_RZ7::isLogger() const { return false; }
bool TESSALY_RZ7::usesSecondRecordTable(const DeviceInfo&) const { return false; }
bool TESSALY_RZ7::hasDeviceInfo() const { return true; }
bool TESSALY_RZ7::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

// Differs from RZ5L only in id and name, and from RZ7 in logging and the second record table as
// well.
TESSALY_RZ7L::TESSALY_RZ7L() : TESSALY_RZ_DriverInfo(0x002F, u"Tessaly RZ7L") {}
bool TESSALY_RZ7L::isLogger() const { return true; }
bool TESSALY_RZ7L::usesSecondRecordTable(const DeviceInfo& device) const { return firmwareNumber(device) > 12; }
bool TESSALY_RZ7L::hasDeviceInfo() const { return true; }
bool TESSALY_RZ7L::supportsVectorFonts(const DeviceInfo&, NumberPair) const { return false; }

} // namespace Display::DriverInfoImpl
