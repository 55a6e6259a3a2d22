#include "devices/simdisplay/TcpAcceptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "devices/DriverFactoryEthernet.h"
#include "devices/DriverInfoImpl.h"
#include "devices/DriverV1.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"

namespace {

using Display::simdisplay::SimDisplay;
using Display::simdisplay::TcpAcceptor;

constexpr uint32_t kAcceptorTestLoopback = 0x7F000001u;

TEST(TcpAcceptorTest, TheDisplayIsFoundByDiscoveryAndReachedOnItsTcpPort)
{
    TcpAcceptor acceptor(std::make_shared<SimDisplay>(), 0);
    acceptor.start();

    const auto presence = Display::simdisplay::discoverOnLoopback(acceptor.discoveryPort());
    ASSERT_TRUE(presence);
    EXPECT_EQ(presence->modelText(), "VX6-43");
    EXPECT_EQ(presence->versionText(), "01X00");
    EXPECT_EQ(presence->serialNumber(), 1234u);
    EXPECT_EQ(presence->tcpPort(), acceptor.tcpPort());
    EXPECT_EQ(presence->address, "127.0.0.1");

    const auto model = Display::findDriverInfoByName(u"VX6-43");
    ASSERT_TRUE(model);
    Display::DriverFactoryEthernet factory(*presence, model);
    auto [error, driver] = factory.open();
    ASSERT_TRUE(error.ok());
    auto [infoError, device] = driver->getDeviceInfo();
    ASSERT_TRUE(infoError.ok());
    EXPECT_EQ(device.identity, "VX6-43  01X00");
    EXPECT_EQ(device.modelCode(), "VX6-43");
    EXPECT_EQ(acceptor.connections(), 1);

    // Anything but a discovery request goes unanswered.
    zarn::SocketSet set;
    zarn::UdpSocket asker(&set);
    ASSERT_TRUE(asker.open().ok());
    ASSERT_TRUE(asker.bind(kAcceptorTestLoopback, 0).ok());
    std::vector<uint8_t> request(24);
    std::memcpy(request.data(), "XISCOVER", 8);
    std::copy(zarn::kDefaultDiscoveryRequestIdentifier.begin(), zarn::kDefaultDiscoveryRequestIdentifier.end(),
              request.begin() + 8);
    ASSERT_EQ(asker.sendTo(request.data(), request.size(), kAcceptorTestLoopback, acceptor.discoveryPort()).status, 24);
    EXPECT_FALSE(set.poll(200));
}

} // namespace
