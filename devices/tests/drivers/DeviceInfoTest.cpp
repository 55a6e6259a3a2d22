/*
 * Checks what a DeviceInfo derives from its raw fields: model code and version from the identity
 * text, the missing-identity marker, and the type from the attached descriptor. deviceWithIdentity
 * builds most inputs, with 01B01 as the firmware text that shows through when the identity yields
 * no version.
 */
#include "devices/drivers/DeviceInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "devices/drivers/DriverInfo.h"
#include "devices/drivers/DriverInfoImpl.h"

namespace {

using Display::DeviceInfo;

DeviceInfo deviceWithIdentity(std::string identity, std::string firmware = "01B01")
{
    DeviceInfo device;
    device.identity = std::move(identity);
    device.firmwareVersion = std::move(firmware);
    return device;
}

TEST(DeviceInfoTest, TheIdentityGivesModelCodeAndVersion)
{
    struct Case {
        std::string identity;
        std::string modelCode;
        int major;
        char separator;
        int minor;
    };
    // The version text starts at index 8 of the identity. The PQT5 row passes its length, 13 (5
    // characters, 3 NULs, 5 characters), because a plain C string would end at the first NUL. Its
    // literal is split so that \0 and 02 are not read as one octal escape.
    const Case cases[] = {
        {"VX34    16x00", "VX34", 16, 'x', 0},
        {std::string(" PQT5\0\0\0" "02B07", 13), "PQT5", 2, 'B', 7},
        {"VX34    16000", "VX34", 1, 'B', 1},  // no separator: the firmware text
        {"VX6", "VX6", 1, 'B', 1},
        {"", "", 1, 'B', 1},
    };
    for (const Case& c : cases) {
        const DeviceInfo device = deviceWithIdentity(c.identity);
        EXPECT_EQ(device.modelCode(), c.modelCode) << c.identity;
        const NumberPair version = device.effectiveFirmwareVersion();
        EXPECT_EQ(version.first(), c.major) << c.identity;
        EXPECT_EQ(version.separator(), c.separator) << c.identity;
        EXPECT_EQ(version.second(), c.minor) << c.identity;
    }
}

TEST(DeviceInfoTest, TheNMarkerShowsAMissingIdentity)
{
    std::string unanswered(13, '\0');
    unanswered[8] = 'N';
    EXPECT_TRUE(deviceWithIdentity(unanswered).lacksIdentity());
    EXPECT_FALSE(deviceWithIdentity("VX34    16x00").lacksIdentity());
    EXPECT_FALSE(deviceWithIdentity("VX34    N").lacksIdentity());  // 9 characters
}

TEST(DeviceInfoTest, TheModelTypeComesFromTheDescriptor)
{
    DeviceInfo device;
    // Without a descriptor the type is 0.
    EXPECT_EQ(device.modelType(), 0);
    device.driverInfo = Display::findDriverInfoByName(u"VX34");
    ASSERT_TRUE(device.driverInfo);
    EXPECT_EQ(device.modelType(), device.driverInfo->type());
}

} // namespace
