// The CANlib call layer driven directly, on the virtual bus.

#include <gtest/gtest.h>

#include "platform/vendor/canlib.h"

#include <optional>

#include "CanTestSupport.h"
#include "platform/can/VirtualCanBus.h"

using platform::can::BusState;
using platform::can::Message;
using platform::can::ScopedVirtualCanBus;
using platform::can::SendResult;
using platform::can::VirtualCanBus;
using platform::can::VirtualChannelSpec;

namespace {

// Runs the CANlib calls against a simulated bus and checks what canResetBus does to waiting frames
// and to the bus state. A test opens channel 0 through openFirst, attaches a probe as the other
// node, lets it send frames, and then looks at the result through the status flags and canRead.
// The bus has to exist before the library is initialised, and the library is unloaded before the
// bus goes away; the destructor keeps that order because its body runs before bus_ is destroyed.
class CanlibTest : public ::testing::Test {
protected:
    ~CanlibTest() override { canUnloadLibrary(); }

    // Opens channel 0 of a bus with these channels, bus on.
    canHandle openFirst(std::vector<VirtualChannelSpec> channels)
    {
        bus_.emplace(platform_test::virtualChannels(std::move(channels)));
        canInitializeLibrary();
        canHandle handle = canOpenChannel(0, 0);
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_GE(handle, 0);
        EXPECT_EQ(canBusOn(handle), canOK);
        return handle;
    }

    static void sendFrames(platform::can::Channel& probe, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The ids count up from 0x100, so three frames carry 0x100, 0x101 and 0x102.
            Message m;
            m.id = 0x100 + static_cast<uint32_t>(i);
            m.length = 1;
            ASSERT_EQ(probe.send(m), SendResult::Ok);
        }
    }

    static unsigned long statusFlags(canHandle handle)
    {
        unsigned long flags = 0;
        canReadStatus(handle, &flags);
        return flags;
    }

    std::optional<ScopedVirtualCanBus> bus_;
};

} // namespace

TEST_F(CanlibTest, ResetDropsQueuedFramesAndLeavesBusOff)
{
    canHandle handle = openFirst({{"one"}});
    auto probe = VirtualCanBus::attachProbe();
    sendFrames(*probe, 3);
    VirtualCanBus::setBusState(BusState::BusOff);
    // Both conditions are confirmed first, or the checks after the reset would prove nothing.
    ASSERT_TRUE(statusFlags(handle) & canSTAT_RX_PENDING);
    ASSERT_TRUE(statusFlags(handle) & canSTAT_BUS_OFF);

    EXPECT_EQ(canResetBus(handle), canOK);
    long id = 0;
    unsigned char data[8];
    unsigned dlc = 0, flags = 0;
    unsigned long time = 0;
    EXPECT_EQ(canRead(handle, &id, data, &dlc, &flags, &time), canERR_NOMSG);
    // Compared as a whole and not bit by bit: the pending and bus-off flags must both be gone.
    EXPECT_EQ(statusFlags(handle), canSTAT_ERROR_ACTIVE);

    // Still on the bus afterwards.
    probe->recoverBusOff();
    sendFrames(*probe, 1);
    EXPECT_EQ(canRead(handle, &id, data, &dlc, &flags, &time), canOK);
    EXPECT_EQ(id, 0x100);
}

TEST_F(CanlibTest, ResetThatCannotBeDoneIsNotSuccess)
{
    struct Case {
        const char* what;
        VirtualChannelSpec channel;
        bool unplug;
        canStatus result;
    };
    const Case cases[] = {
        {"not resettable", {"one", false, false}, false, canERR_NOT_SUPPORTED},
        {"unplugged", {"one"}, true, canERR_HARDWARE},
    };
    for (const Case& c : cases) {
        canHandle handle = openFirst({c.channel});
        // The frames are queued before the channel is unplugged, so there is something that a
        // failed reset could wrongly drop.
        auto probe = VirtualCanBus::attachProbe();
        sendFrames(*probe, 2);
        if (c.unplug)
            VirtualCanBus::setChannelPresent(0, false);
        EXPECT_EQ(canResetBus(handle), c.result) << c.what;
        // Nothing was done: the frames still wait.
        EXPECT_TRUE(statusFlags(handle) & canSTAT_RX_PENDING) << c.what;
        // The next round replaces bus_, so the library has to let go of the old bus first.
        canUnloadLibrary();
    }
}
