#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/devicewatch/UdevUsbEvent.h"

TEST(UdevUsbEventTest, ReadsUsbDeviceEvents)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        bool expected;
        bool added = false;
        uint16_t vendor = 0;
        uint16_t product = 0;
        std::string path;
    };
    const Case cases[] = {
        {"add", "ACTION=add\nSUBSYSTEM=usb\nDEVTYPE=usb_device\nPRODUCT=1209/42/100\nDEVNAME=/dev/bus/usb/001/004\n",
         true, true, 0x1209, 0x42, "/dev/bus/usb/001/004"},
        {"remove, NUL separated", "ACTION=remove\0SUBSYSTEM=usb\0DEVTYPE=usb_device\0PRODUCT=1209/ff/0\0DEVPATH=/devices/usb1/1-2\0"s,
         true, false, 0x1209, 0xFF, "/devices/usb1/1-2"},
        {"ids from the hardware database", "ACTION=add\nSUBSYSTEM=usb\nDEVTYPE=usb_device\nID_VENDOR_ID=1209\nID_MODEL_ID=00ff\n",
         true, true, 0x1209, 0xFF, ""},
        {"an interface, not a device", "ACTION=add\nSUBSYSTEM=usb\nDEVTYPE=usb_interface\nPRODUCT=1209/42/100\n", false, false, 0, 0, ""},
        {"another subsystem", "ACTION=add\nSUBSYSTEM=block\nDEVTYPE=usb_device\nPRODUCT=1209/42/100\n", false, false, 0, 0, ""},
        {"bind is not a plug", "ACTION=bind\nSUBSYSTEM=usb\nDEVTYPE=usb_device\nPRODUCT=1209/42/100\n", false, false, 0, 0, ""},
        {"id too long", "ACTION=add\nSUBSYSTEM=usb\nDEVTYPE=usb_device\nPRODUCT=12090/42/100\n", false, false, 0, 0, ""},
        {"not hexadecimal", "ACTION=add\nSUBSYSTEM=usb\nDEVTYPE=usb_device\nPRODUCT=12g9/42/100\n", false, false, 0, 0, ""},
        {"no ids", "ACTION=add\nSUBSYSTEM=usb\nDEVTYPE=usb_device\n", false, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<zarn::UdevUsbEvent> event = zarn::readUdevUsbEvent(zarn::parseUdevProperties(c.text));
        ASSERT_EQ(event.has_value(), c.expected);
        if (!event)
            continue;
        EXPECT_EQ(event->added, c.added);
        EXPECT_EQ(event->vendorId, c.vendor);
        EXPECT_EQ(event->productId, c.product);
        EXPECT_EQ(event->devicePath, c.path);
    }
}

TEST(UdevUsbEventTest, PropertiesAreBounded)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "K" + std::to_string(i) + "=" + std::string(5000, 'v') + "\n";
    const zarn::UdevProperties properties = zarn::parseUdevProperties(text);
    ASSERT_EQ(properties.size(), zarn::kUdevMaxProperties);
    EXPECT_EQ(properties.front().second.size(), zarn::kUdevMaxValueLength);
    EXPECT_TRUE(zarn::parseUdevProperties("=x\nnoequals\n").empty());
}
