/*
 * Drives DisplayPortTCP against real loopback sockets, covering address parsing, reads, writes,
 * time-outs, refused and unanswered connects, and DriverV1::openEthernet on top of them.
 * presenceAt makes the presence info that tells a port where to connect, and PortTestServer plays
 * the display at the other end. A typical test constructs the port, which starts the connection,
 * accepts it by hand on the server, then sends, stalls or closes through the peer socket.
 * Everything runs on one thread, so the data for a read must be sent before the read starts.
 */
#include "devices/transport/DisplayPortTCP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "devices/drivers/DriverV1.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/net/TcpSocket.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace {

using Display::DisplayPortTCP;
using commserror = zarn::CommsError;

constexpr uint32_t kPortTestLoopback = 0x7F000001u;

// Builds a presence reply by hand and parses it, so the port number passes through the real packet
// decoding. Multi-byte values are little-endian: D2 04 at offset 64 is 1234, and the TCP port sits
// at 90 and 91. The address is overwritten after parsing, which lets a test supply malformed text
// such as 10.0.0.
zarn::EthernetPresenceInfo presenceAt(const std::string& address, uint16_t tcpPort)
{
    std::array<uint8_t, zarn::EthernetPresenceInfo::kSize> reply{};
    std::copy_n("PRESENCE", 8, reply.begin());
    std::copy_n("VX6-43", 6, reply.begin() + 24);
    reply[64] = 0xD2, reply[65] = 0x04;
    reply[90] = static_cast<uint8_t>(tcpPort);
    reply[91] = static_cast<uint8_t>(tcpPort >> 8);
    auto info = zarn::EthernetPresenceInfo::fromPacket(reply.data(), reply.size(), 0, 37372, 0);
    info.address = address;
    return info;
}

// A listening socket the test accepts from by hand.
struct PortTestServer {
    zarn::TcpSocket listener;
    zarn::TcpSocket peer;

    // Port 0 lets the system pick a free port, which port() reads back, so tests do not collide on
    // a fixed number. EXPECT is used because the ASSERT macros do not compile in a constructor.
    PortTestServer()
    {
        EXPECT_TRUE(listener.open().ok());
        EXPECT_TRUE(listener.listen(kPortTestLoopback, 0, 4).ok());
    }
    uint16_t port() const { return listener.localPort(); }
    // The poll limits the wait for a client that does not connect. A failed ASSERT here leaves
    // just this helper, and the calling test carries on.
    void accept()
    {
        ASSERT_TRUE(listener.pollNow(5000));
        ASSERT_TRUE(listener.accept(peer).ok());
    }
};

TEST(DisplayPortTCPTest, AddressesAreFourDecimalPartsOrNothing)
{
    struct Case {
        const char* text;
        uint32_t address;
    };
    const Case cases[] = {
        {"127.0.0.1", 0x7F000001u}, {"192.168.0.23", 0xC0A80017u}, {"255.255.255.255", 0xFFFFFFFFu},
        {"10.0.1", 0},              {"10..0.1", 0},                {"10.0.0.256", 0},
        {"10.0.0.1.", 0},           {"a.b.c.d", 0},                {"", 0},
        {"010.0.0.1", 0x0A000001u}, {"1.2.3.4.5", 0},              {"1.2.3.-4", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayPortTCP::parseAddress(c.text), c.address) << c.text;
}

TEST(DisplayPortTCPTest, AReadGathersPiecesInOrder)
{
    PortTestServer server;
    zarn::RefCountedGuardedPtr<zarn::PortBase> port(new DisplayPortTCP(presenceAt("127.0.0.1", server.port())));
    ASSERT_EQ(port->statusLocked(), 0u);
    server.accept();
    // The pattern repeats every 256 bytes, and 500 is not a multiple of that, so a lost or swapped
    // piece changes the result. The 2048 bytes go out as four pieces of 500 and one of 48, yet a
    // single read has to fill the whole buffer.
    std::vector<uint8_t> sent(2048);
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<uint8_t>(i * 13);
    for (size_t offset = 0; offset < sent.size(); offset += 500)
        ASSERT_GT(server.peer.send(sent.data() + offset, std::min<size_t>(500, sent.size() - offset)).status, 0);

    std::vector<uint8_t> got(2048);
    zarn::PortCanRunCheckerAlways always;
    size_t received = 0;
    EXPECT_EQ(port->readLocked(got.data(), got.size(), received, always), 0u);
    EXPECT_EQ(received, 2048u);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(port->msPerCharacter(), 0.0);

    const uint8_t three[3] = {1, 2, 3};
    ASSERT_EQ(server.peer.send(three, 3).status, 3);
    ASSERT_TRUE(port->statusLocked() == 0);
    size_t available = 0;
    // Loopback delivery is not instantaneous, so the poll is repeated, up to 500 times with 2 ms
    // pauses, until the bytes show up.
    for (int i = 0; i < 500 && available == 0; ++i) {
        port->pollStatus(available);
        if (available == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(available, 1u);  // readable, not the byte count
    port->purgeInput();
    port->pollStatus(available);
    EXPECT_EQ(available, 0u);
}

TEST(DisplayPortTCPTest, AClosedPeerFailsTheReadAtOnce)
{
    PortTestServer server;
    // The time-out of 60000 ms is far longer than the test should take, so waiting it out would be
    // noticeable.
    DisplayPortTCP port(presenceAt("127.0.0.1", server.port()), 60000);
    ASSERT_EQ(port.status(), 0u);
    server.accept();
    const uint8_t two[2] = {7, 8};
    ASSERT_EQ(server.peer.send(two, 2).status, 2);
    server.peer.close();
    uint8_t buffer[8] = {};
    size_t received = 0;
    zarn::PortCanRunCheckerAlways always;
    // Not the minute of the time-out: the two bytes, then the failure.
    EXPECT_EQ(port.read(buffer, sizeof buffer, received, always), commserror::IoFailure);
    EXPECT_EQ(received, 2u);
    EXPECT_EQ(buffer[1], 8);
    port.purgeInput();  // returns although the peer stays readable
}

TEST(DisplayPortTCPTest, AWriteToAStalledPeerEndsWithTheTimeout)
{
    PortTestServer server;
    DisplayPortTCP port(presenceAt("127.0.0.1", server.port()), 300);
    ASSERT_EQ(port.status(), 0u);
    server.accept();  // and never reads
    // 64 MiB is meant to exceed what the socket buffers of both ends hold. The write therefore
    // gets part of the way, blocks, and must report that partial count along with the time-out.
    const std::vector<uint8_t> bytes(64 * 1024 * 1024, 1);
    size_t written = 0;
    EXPECT_EQ(port.write(bytes.data(), bytes.size(), written), commserror::Timeout);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, bytes.size());
}

TEST(DisplayPortTCPTest, ASilentPeerTimesOutAndTheCheckerCanStopARead)
{
    PortTestServer server;
    DisplayPortTCP port(presenceAt("127.0.0.1", server.port()), 200);
    // No status call is needed first: constructing the port has already started the connection.
    server.accept();
    uint8_t buffer[4] = {};
    size_t received = 0;
    zarn::PortCanRunCheckerAlways always;
    EXPECT_EQ(port.read(buffer, 4, received, always), commserror::Timeout);
    bool go = false;
    // The checker reads go through the pointer. While it is false the read ends with IoFailure,
    // which tells a stopped read from the Timeout of a silent peer.
    zarn::PortCanRunCheckerBool refuse(&go);
    EXPECT_EQ(port.read(buffer, 4, received, refuse), commserror::IoFailure);
    EXPECT_EQ(port.setTimeout(1234), 0u);
    EXPECT_EQ(port.timeout(), 1234u);
}

TEST(DisplayPortTCPTest, AFailedConnectIsLoggedAndReported)
{
    zarn::test::ScopedMemoryLogger log;
    zarn::TcpSocket unused;
    ASSERT_TRUE(unused.open().ok());
    ASSERT_TRUE(unused.bind(kPortTestLoopback, 0).ok());  // bound, not listening: refused
    DisplayPortTCP port(presenceAt("127.0.0.1", unused.localPort()));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.status(), commserror::IoFailure);
    // A failed connect logs two lines, first the target and then the reason, so the checks look at
    // the last two entries.
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("Failed to connect to "), std::string::npos);
    EXPECT_NE(lines[lines.size() - 2].find(" on TCP 127.0.0.1:" + std::to_string(unused.localPort())),
              std::string::npos);
    // Why, in this system's words.
    EXPECT_TRUE(lines.back().ends_with("<Error> :Connection refused")) << lines.back();

    // A bad address text connects to 0.0.0.0, which fails the same way.
    DisplayPortTCP nowhere(presenceAt("10.0.0", unused.localPort()));
    EXPECT_EQ(nowhere.status(), commserror::IoFailure);
}

TEST(DisplayPortTCPTest, AnUnansweredConnectFailsWithinTheTimeout)
{
    zarn::test::ScopedMemoryLogger log;
    // A display whose queue is full leaves new handshakes unanswered.
    zarn::TcpSocket listener;
    ASSERT_TRUE(listener.open().ok());
    ASSERT_TRUE(listener.listen(kPortTestLoopback, 0, 0).ok());
    // The ports are kept alive so that their unaccepted connections go on filling the queue. How
    // many fit depends on the system, so the loop stops at the first port that fails, and that one
    // is examined.
    std::vector<std::unique_ptr<DisplayPortTCP>> ports;
    for (int i = 0; i < 8; ++i) {
        ports.push_back(std::make_unique<DisplayPortTCP>(presenceAt("127.0.0.1", listener.localPort()), 300));
        if (ports.back()->status() != 0)
            break;
    }
    EXPECT_EQ(ports.back()->status(), commserror::IoFailure);
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find(" on TCP 127.0.0.1:" + std::to_string(listener.localPort())),
              std::string::npos);
    EXPECT_TRUE(lines.back().ends_with("<Error> :Connection timed out")) << lines.back();
}

TEST(DisplayPortTCPTest, OpeningAnEthernetDisplay)
{
    auto model = std::make_shared<Display::testing::FakeDriverInfo>();
    // TCP port 0: no transport, and no connection is tried.
    auto [noTcp, none] = Display::DriverV1::openEthernet(presenceAt("127.0.0.1", 0), model);
    EXPECT_EQ(noTcp.code, Display::Error::Failed);
    EXPECT_EQ(noTcp.text, u"Transport layer protocol not supported");
    EXPECT_FALSE(none);

    // Holding the port bound without listening makes the refusal certain and keeps another process
    // from taking the number.
    zarn::TcpSocket unused;
    ASSERT_TRUE(unused.open().ok());
    ASSERT_TRUE(unused.bind(kPortTestLoopback, 0).ok());
    auto [refused, noDriver] = Display::DriverV1::openEthernet(presenceAt("127.0.0.1", unused.localPort()), model);
    EXPECT_EQ(refused.text, u"Failed to open ethernet port");
    EXPECT_FALSE(noDriver);

    PortTestServer server;
    // Nobody calls accept here. The system completes the handshake for a listening socket by
    // itself, which is enough for the driver to open.
    auto [ok, driver] = Display::DriverV1::openEthernet(presenceAt("127.0.0.1", server.port()), model);
    EXPECT_TRUE(ok.ok());
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->driverInfo(), model);
}

} // namespace
