// The CAN port list over the adapter libraries, on the in-process virtual bus
// (the machine has no vcan interface to rely on) and fake FTDI adapters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CanTestSupport.h"
#include "platform/can/VirtualCanBus.h"
#include "platform/canports/CanPortLister.h"
#include "platform/canports/KvaserCanPort.h"
#include "platform/ftdi/FakeFtdiDevice.h"

namespace {

std::vector<std::string> canListerRows(const zarn::CanPortIDModel& model)
{
    std::vector<std::string> out;
    for (const zarn::CanPortID& port : model.rows())
        out.push_back(zarn::toUtf8(port.name) + " " + std::to_string(port.type) + " " + std::to_string(port.dev));
    return out;
}

struct CanListerScope {
    CanListerScope() { zarn::installCanPortLister(); }
    ~CanListerScope() { zarn::setCanPortLister({}); }
};

} // namespace

TEST(CanPortListerTest, ListsEveryAdapterLibrary)
{
    platform::can::ScopedVirtualCanBus bus(
        platform_test::virtualChannels({{"PCAN-USB FD"}, {"Kvaser Virtual CAN Driver", true}}));
    zarn::loadCanlib();
    platform::ftdi::ScopedFakeFtdiDevices ftdi({std::make_shared<platform::ftdi::FakeFtdiDevice>("FT232R USB UART", "A"),
                                                std::make_shared<platform::ftdi::FakeFtdiDevice>("Shiftec USB-CAN", "S")});
    const CanListerScope scope;
    zarn::CanPortIDModel model;
    model.refresh();
    const std::vector<std::string> all = canListerRows(model);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.front(), "PCAN-USB FD 6 81");
    EXPECT_NE(std::find(all.begin(), all.end(), "Kvaser Virtual CAN Driver 11 1"), all.end());
    EXPECT_EQ(all[all.size() - 2], "Shiftec USB-CAN 8 1") << "the adapter's device index";
    EXPECT_EQ(all.back(), "CAN over UDP 12 0");

    model.setExcludeKvaserVirtual(true);
    model.refresh();
    const std::vector<std::string> real = canListerRows(model);
    EXPECT_EQ(std::find(real.begin(), real.end(), "Kvaser Virtual CAN Driver 11 1"), real.end());
    EXPECT_EQ(real.size(), all.size() - 1);
}

TEST(CanPortListerTest, WithoutLibrariesOnlyCanOverUdp)
{
    platform::can::ScopedVirtualCanBus bus(platform_test::virtualChannels({}));
    zarn::unloadCanlib();
    platform::ftdi::ScopedFakeFtdiDevices ftdi({});
    const CanListerScope scope;
    zarn::CanPortIDModel model;
    model.refresh();
    EXPECT_EQ(canListerRows(model), std::vector<std::string>{"CAN over UDP 12 0"});
    zarn::loadCanlib();
}
