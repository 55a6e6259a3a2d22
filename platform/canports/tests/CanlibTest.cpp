// The CANlib call layer driven directly, on the virtual bus.

#include <gtest/gtest.h>

#include "platform/vendor/canlib.h"

#include <optional>
#include <string>

#include "CanTestSupport.h"
#include "platform/can/VirtualCanBus.h"
#include "zarn/base/String.h"

using platform::can::BusState;
using platform::can::Message;
using platform::can::ScopedVirtualCanBus;
using platform::can::SendResult;
using platform::can::VirtualCanBus;
using platform::can::VirtualChannelSpec;

namespace {

class CanlibTest : public ::testing::Test {
protected:
    ~CanlibTest() override { canUnloadLibrary(); }

    // Opens channel 0 of a bus with these channels, bus on.
    canHandle openFirst(std::vector<VirtualChannelSpec> channels)
    {
        bus_.emplace(platform_test::virtualChannels(std::move(channels)));
        canInitializeLibrary();
        canHandle handle = canOpenChannel(0, 0);
        EXPECT_GE(handle, 0);
        EXPECT_EQ(canBusOn(handle), canOK);
        return handle;
    }

    static void sendFrames(platform::can::Channel& probe, int count)
    {
        for (int i = 0; i < count; ++i) {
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
    ASSERT_TRUE(statusFlags(handle) & canSTAT_RX_PENDING);
    ASSERT_TRUE(statusFlags(handle) & canSTAT_BUS_OFF);

    EXPECT_EQ(canResetBus(handle), canOK);
    long id = 0;
    unsigned char data[8];
    unsigned dlc = 0, flags = 0;
    unsigned long time = 0;
    EXPECT_EQ(canRead(handle, &id, data, &dlc, &flags, &time), canERR_NOMSG);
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
        auto probe = VirtualCanBus::attachProbe();
        sendFrames(*probe, 2);
        if (c.unplug)
            VirtualCanBus::setChannelPresent(0, false);
        EXPECT_EQ(canResetBus(handle), c.result) << c.what;
        // Nothing was done: the frames still wait.
        EXPECT_TRUE(statusFlags(handle) & canSTAT_RX_PENDING) << c.what;
        canUnloadLibrary();
    }
}

TEST_F(CanlibTest, DescriptionAsWideTextIsCutWithoutSplittingACharacter)
{
    struct Case {
        std::string description;
        size_t bufsize;
        std::u16string expected;
    };
    const Case cases[] = {
        {"Leaf \xC3\xA9", 512, u"Leaf \u00E9"},
        {"\xF0\x9F\x98\x80x", 512, u"\U0001F600x"},
        {"abcdef", 8, u"abc"},
        {"ab\xF0\x9F\x98\x80", 8, u"ab"},  // room for 3 units: the pair does not fit
        {"ab", 3, u""},
    };
    for (const Case& c : cases) {
        bus_.emplace(platform_test::virtualChannels({{c.description}}));
        canInitializeLibrary();
        std::vector<char16_t> buffer(c.bufsize / 2 + 1, u'\xFFFF');
        ASSERT_EQ(canGetChannelData(0, canCHANNELDATA_DEVDESCR_UNICODE, buffer.data(), c.bufsize), canOK);
        EXPECT_EQ(std::u16string(buffer.data()), c.expected) << c.description;
    }
    char16_t one = 0;
    EXPECT_EQ(canGetChannelData(0, canCHANNELDATA_DEVDESCR_UNICODE, &one, 1), canERR_BUFFER_TOO_SMALL);
}

TEST_F(CanlibTest, MalformedDescriptionDecodesAsTheSharedDecoderDoes)
{
    // An overlong NUL, an encoded surrogate, a cut sequence, a stray continuation byte.
    const std::string cases[] = {"ab\xC0\x80" "cd", "x\xED\xA0\x80y", "z\xE2\x82", "\x80q"};
    for (const std::string& description : cases) {
        bus_.emplace(platform_test::virtualChannels({{description}}));
        canInitializeLibrary();
        char16_t buffer[256];
        ASSERT_EQ(canGetChannelData(0, canCHANNELDATA_DEVDESCR_UNICODE, buffer, sizeof buffer), canOK);
        EXPECT_EQ(std::u16string(buffer), zarn::fromUtf8(description)) << description;
    }
}

TEST_F(CanlibTest, NarrowTextsAreCutOnCharacterBoundaries)
{
    struct Case {
        int item;
        size_t bufsize;
        std::string expected;
    };
    const Case cases[] = {
        {canCHANNELDATA_DEVDESCR_ASCII, 64, "\xC3\xA9\xC3\xA9"},
        {canCHANNELDATA_DEVDESCR_ASCII, 4, "\xC3\xA9"},  // room for 3 bytes
        {canCHANNELDATA_DEVDESCR_ASCII, 2, ""},
        {canCHANNELDATA_CHANNEL_NAME, 4, "vir"},
    };
    bus_.emplace(platform_test::virtualChannels({{"\xC3\xA9\xC3\xA9"}}));
    canInitializeLibrary();
    for (const Case& c : cases) {
        std::vector<char> buffer(c.bufsize, '\x7F');
        ASSERT_EQ(canGetChannelData(0, c.item, buffer.data(), c.bufsize), canOK);
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.item << " " << c.bufsize;
    }
}
