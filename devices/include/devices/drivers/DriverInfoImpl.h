#pragma once
// The display models the program can talk to, one class each, and the
// process-wide list of their shared descriptors. Several models share one
// display type code; the name is what a medium's information file and a
// discovery reply carry.

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/drivers/DriverInfo.h"

namespace Display {

// Every model in the order of the model list; built on the first call, the
// same list afterwards. Readable from any thread.
const std::vector<std::shared_ptr<DriverInfo>>& driverInfoList();

// The first model whose name equals name exactly (case and spaces included);
// empty when none does.
std::shared_ptr<const DriverInfo> findDriverInfoByName(const zarn::String& name);

// The first model whose USB identity matches key: the vendor id in the low 16
// bits and the product id in the high 16 bits, both equal; empty when none does.
std::shared_ptr<const DriverInfo> findDriverInfoByUsbId(uint32_t key);

// The first model of the display type code; empty when none has it.
std::shared_ptr<const DriverInfo> findDriverInfoByType(uint16_t type);

} // namespace Display

namespace Display::DriverInfoImpl {

// The two PQT35 models differ only in their identity.
class PQT35_Base : public DriverInfo {
public:
    PQT35_Base(uint16_t productId, zarn::String modelName);
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

// The slots that the Brennick models share.
class BrennickDriverInfo : public DriverInfo {
public:
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    bool hasDeviceInfo() const override;
    int family() const override;

protected:
    BrennickDriverInfo(uint16_t productId, zarn::String modelName);
};

// The slots that the Valdra models share.
class ValdraDriverInfo : public DriverInfo {
public:
    bool isAutoSelectable() const override;
    int family() const override;

protected:
    ValdraDriverInfo(uint16_t productId, zarn::String modelName);
};

// The slots that the OVK_VX_DriverInfo models share.
class OVK_VX_DriverInfo : public DriverInfo {
public:
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    uint16_t type() const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;

protected:
    OVK_VX_DriverInfo(uint16_t productId, zarn::String modelName);
};

// The slots that the TESSALY_RZ_DriverInfo models share.
class TESSALY_RZ_DriverInfo : public DriverInfo {
public:
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    uint16_t type() const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;

protected:
    TESSALY_RZ_DriverInfo(uint16_t productId, zarn::String modelName);
};

class Legacy final : public DriverInfo {
public:
    Legacy();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class VX24 final : public DriverInfo {
public:
    VX24();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class VX25 final : public DriverInfo {
public:
    VX25();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class PQT5 final : public DriverInfo {
public:
    PQT5();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class PQT4 final : public DriverInfo {
public:
    PQT4();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class PQT4_QD final : public DriverInfo {
public:
    PQT4_QD();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class VX34 final : public DriverInfo {
public:
    VX34();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class VX35 final : public DriverInfo {
public:
    VX35();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class PQT4v3 final : public DriverInfo {
public:
    PQT4v3();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class PQT35 final : public PQT35_Base {
public:
    PQT35();
};

class PQT35_Landscape final : public PQT35_Base {
public:
    PQT35_Landscape();
};

class PELLAM_VX1 final : public DriverInfo {
public:
    PELLAM_VX1();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class VX32 final : public DriverInfo {
public:
    VX32();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class ZarnWheel : public DriverInfo {
public:
    ZarnWheel();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;

protected:
    ZarnWheel(uint16_t productId, zarn::String modelName);
};

class CasmirWheel final : public ZarnWheel {
public:
    CasmirWheel();
    int family() const override;
};

class VX6_43 final : public DriverInfo {
public:
    VX6_43();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool isAutoSelectable() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    bool hasDeviceInfo() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
    int family() const override;
};

class TWB700 final : public BrennickDriverInfo {
public:
    TWB700();
    bool hasDeviceInfo() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
};

class TWB510 final : public BrennickDriverInfo {
public:
    TWB510();
    bool hasDeviceInfo() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
};

class HMR1 final : public ValdraDriverInfo {
public:
    HMR1();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
};

class HMR2 final : public ValdraDriverInfo {
public:
    HMR2();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
};

class HKMR1_FULL final : public ValdraDriverInfo {
public:
    HKMR1_FULL();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
};

class HKMR4 final : public ValdraDriverInfo {
public:
    HKMR4();
    bool setupSizeInHeader() const override;
    bool modelFlag3() const override;
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    std::vector<zarn::String> firmwarePrefixes() const override;
    std::vector<zarn::String> obdAppletPrefixes() const override;
    uint16_t type() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
    NumberPair trackDbVersion(const DeviceInfo& device) const override;
};

class OVK_VX7 final : public OVK_VX_DriverInfo {
public:
    OVK_VX7();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class OVK_VX7L final : public OVK_VX_DriverInfo {
public:
    OVK_VX7L();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class OVK_VX5 final : public OVK_VX_DriverInfo {
public:
    OVK_VX5();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class OVK_VX5L final : public OVK_VX_DriverInfo {
public:
    OVK_VX5L();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class OVK_VX7v2 final : public OVK_VX_DriverInfo {
public:
    OVK_VX7v2();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class OVK_VX7Lv2 final : public OVK_VX_DriverInfo {
public:
    OVK_VX7Lv2();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class TESSALY_RZ5 final : public TESSALY_RZ_DriverInfo {
public:
    TESSALY_RZ5();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class TESSALY_RZ5L final : public TESSALY_RZ_DriverInfo {
public:
    TESSALY_RZ5L();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class TESSALY_RZ7 final : public TESSALY_RZ_DriverInfo {
public:
    TESSALY_RZ7();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

class TESSALY_RZ7L final : public TESSALY_RZ_DriverInfo {
public:
    TESSALY_RZ7L();
    bool isLogger() const override;
    bool usesSecondRecordTable(const DeviceInfo& device) const override;
    bool hasDeviceInfo() const override;
    bool supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const override;
};

} // namespace Display::DriverInfoImpl
