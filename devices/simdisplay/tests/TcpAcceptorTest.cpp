#include "devices/simdisplay/TcpAcceptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "devices/factories/DriverFactoryEthernet.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/DriverV1.h"
#include "zarn/net/NetworkAdapterSource.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"

namespace {

using Display::simdisplay::SimDisplay;
using Display::simdisplay::TcpAcceptor;

constexpr uint32_t kAcceptorTestLoopback = 0x7F000001u;

std::vector<uint8_t> acceptorTestRequest()
{
    std::vector<uint8_t> request(24);
    std::memcpy(request.data(), "DISCOVER", 8);
    std::copy(zarn::kDefaultDiscoveryRequestIdentifier.begin(), zarn::kDefaultDiscoveryRequestIdentifier.end(),
              request.begin() + 8);
    return request;
}

// Whether a discovery request sent from the given local address to the
// acceptor's loopback port is answered within the wait.
bool acceptorTestAnswered(const TcpAcceptor& acceptor, uint32_t from)
{
    zarn::SocketSet set;
    zarn::UdpSocket asker(&set);
    if (!asker.open().ok() || !asker.bind(from, 0).ok())
        return false;
    const auto request = acceptorTestRequest();
    if (asker.sendTo(request.data(), request.size(), kAcceptorTestLoopback, acceptor.discoveryPort()).status != 24)
        return false;
    return set.poll(500);
}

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
    std::vector<uint8_t> request = acceptorTestRequest();
    request[0] = 'X';
    ASSERT_EQ(asker.sendTo(request.data(), request.size(), kAcceptorTestLoopback, acceptor.discoveryPort()).status, 24);
    EXPECT_FALSE(set.poll(200));
}

// The acceptor hears every address, so the program's broadcast from its
// network adapter reaches it too. Answered, that copy would list a second
// display at the network address, whose TCP port is closed.
TEST(TcpAcceptorTest, ARequestFromTheMachinesNetworkAddressGoesUnanswered)
{
    uint32_t networkAddress = 0;
    for (const uint32_t address : zarn::listActiveIpv4Addresses())
        if ((address >> 24) != 127)
            networkAddress = address;
    if (networkAddress == 0)
        GTEST_SKIP() << "this machine has no IPv4 address besides loopback";

    TcpAcceptor acceptor(std::make_shared<SimDisplay>(), 0);
    acceptor.start();
    EXPECT_TRUE(acceptorTestAnswered(acceptor, kAcceptorTestLoopback));
    EXPECT_FALSE(acceptorTestAnswered(acceptor, networkAddress)) << zarn::formatIPv4(networkAddress);
}

} // namespace
