#include <gtest/gtest.h>

#include "zarn/testing/LoggerTestSupport.h"

#include <memory>
#include <vector>

#include "CanTestSupport.h"
#include "platform/canports/CanDatagram.h"
#include "platform/canports/CanPortUDP.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"

using namespace zarn;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kCanUdpLoopback = 0x7F000001u;

// The peer program: a UDP socket on 127.0.0.1.
class CanPortUDPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer_.open().ok());
        ASSERT_TRUE(peer_.bind(kCanUdpLoopback, 0).ok());
        ASSERT_NE(peer_.localPort(), 0);
    }

    std::unique_ptr<CanPortUDP> openPort(const std::string& host = "localhost")
    {
        auto port = std::make_unique<CanPortUDP>(host);
        port->setRemotePort(peer_.localPort());
        port->setMonitor(monitor_);
        EXPECT_EQ(port->open(0), canstatus::kOk);
        return port;
    }

    void peerSends(const CanPortUDP& port, const Bytes& datagram)
    {
        ASSERT_TRUE(peer_.sendTo(datagram.data(), datagram.size(), kCanUdpLoopback, port.boundPort()).ok());
    }

    Bytes peerReceives()
    {
        EXPECT_TRUE(sockets_.poll(5000));
        uint8_t buffer[600];
        SocketResult r = peer_.receiveFrom(buffer, sizeof buffer);
        EXPECT_TRUE(r.ok());
        return r.ok() ? Bytes(buffer, buffer + r.status) : Bytes();
    }

    static Bytes classicDatagram(std::vector<uint32_t> identifiers)
    {
        Bytes d = {'z', 'C', 'A', 'N', 0, static_cast<uint8_t>(identifiers.size())};
        for (uint32_t id : identifiers) {
            Bytes record = {2, 5, 0, uint8_t(id), uint8_t(id >> 8), 0, 0, 0x11};
            d.insert(d.end(), record.begin(), record.end());
        }
        return d;
    }

    SocketSet sockets_;
    UdpSocket peer_{&sockets_};
    std::shared_ptr<platform_test::RecordingMonitor> monitor_ = std::make_shared<platform_test::RecordingMonitor>();
};

} // namespace

TEST_F(CanPortUDPTest, OpenResolvesTheHostAndSaysSo)
{
    auto port = openPort();
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(port->remoteAddress(), kCanUdpLoopback);
    EXPECT_NE(port->boundPort(), 0);
    EXPECT_EQ(port->nearestBitRate(500000), 500000u);
    auto texts = monitor_->texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Resolving remote host: localhost");
    EXPECT_EQ(texts[1], "Resolved remote host: 127.0.0.1");
    EXPECT_EQ(texts[2], "Binding to local port 0, remote port is " + std::to_string(peer_.localPort()) + ".");
}

TEST_F(CanPortUDPTest, AFrameGoesOutAsOneDatagram)
{
    auto port = openPort();
    CanFrame frame;
    frame.identifier = 0x123;
    frame.length = 2;
    frame.data[0] = 1;
    frame.data[1] = 2;
    EXPECT_EQ(port->write(frame), canstatus::kOk);
    EXPECT_EQ(peerReceives(), (Bytes{'z', 'C', 'A', 'N', 0, 1, 2, 6, 0, 0x23, 0x01, 0, 0, 1, 2}));
    EXPECT_EQ(monitor_->ofKind(monitorkind::kTransmit).size(), 1u);
}

TEST_F(CanPortUDPTest, ReceivedFramesAreReadInOrder)
{
    auto port = openPort();
    peerSends(*port, classicDatagram({0x10, 0x20}));
    CanFrame frame;
    ASSERT_EQ(port->read(&frame, nullptr, 5000), canstatus::kOk);
    EXPECT_EQ(frame.identifier, 0x10u);
    EXPECT_EQ(frame.length, 1);
    EXPECT_EQ(frame.data[0], 0x11);
    // Without an output the frame stays for the next read.
    EXPECT_EQ(port->read(nullptr, nullptr, 0), canstatus::kOk);
    ASSERT_EQ(port->read(&frame, nullptr, 0), canstatus::kOk);
    EXPECT_EQ(frame.identifier, 0x20u);
    EXPECT_EQ(monitor_->ofKind(monitorkind::kReceive).size(), 2u);
}

TEST_F(CanPortUDPTest, NothingWaitingIsAnEmptyQueue)
{
    auto port = openPort();
    CanFrame frame;
    EXPECT_EQ(port->read(&frame, nullptr, 20), canstatus::kReceiveEmpty);
    EXPECT_EQ(port->status(), canstatus::kReceiveEmpty);
}

TEST_F(CanPortUDPTest, WaitingForInputSeesDatagramsAndQueuedFrames)
{
    auto port = openPort();
    EXPECT_FALSE(port->waitForInput(0));
    peerSends(*port, classicDatagram({0x10, 0x20}));
    EXPECT_TRUE(port->waitForInput(5000));
    CanFrame frame;
    ASSERT_EQ(port->read(&frame, nullptr, 0), canstatus::kOk);
    // The second frame of the datagram waits in the queue, the socket is empty.
    EXPECT_TRUE(port->waitForInput(0));
    ASSERT_EQ(port->read(&frame, nullptr, 0), canstatus::kOk);
    EXPECT_EQ(frame.identifier, 0x20u);
    EXPECT_FALSE(port->waitForInput(0));
    port->close();
    EXPECT_FALSE(port->waitForInput(0));
}

TEST_F(CanPortUDPTest, AClosedPortHasNoSocket)
{
    CanPortUDP port("localhost");
    CanFrame frame;
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.read(&frame, nullptr, 0), canstatus::kNoDriver);
    EXPECT_EQ(port.write(frame), canstatus::kNoDriver);
    EXPECT_EQ(port.status(), canstatus::kNoDriver);
    EXPECT_EQ(port.reset(), canstatus::kNoDriver);
}

TEST_F(CanPortUDPTest, AvailableExactlyWhileOpen)
{
    CanPortUDP fresh("localhost");
    EXPECT_EQ(fresh.referenceCount(), 0);
    EXPECT_EQ(fresh.monitor(), nullptr);
    EXPECT_FALSE(fresh.isAvailable());

    auto port = openPort();
    EXPECT_TRUE(port->isAvailable());
    port->close();
    EXPECT_FALSE(port->isAvailable());
}

TEST_F(CanPortUDPTest, WithoutRemoteAndSenderAWriteHasNowhereToGo)
{
    auto port = openPort("");
    EXPECT_EQ(port->remoteAddress(), 0u);
    CanFrame frame;
    EXPECT_EQ(port->write(frame), canstatus::kUnknown);
    // Once a peer has spoken, answers go back to it.
    peerSends(*port, classicDatagram({0x7}));
    ASSERT_EQ(port->read(&frame, nullptr, 5000), canstatus::kOk);
    EXPECT_EQ(port->write(frame), canstatus::kOk);
    EXPECT_EQ(peerReceives().size(), 14u);
}

TEST_F(CanPortUDPTest, BadDatagramsFailTheReceiveAndTheNextOneIsRead)
{
    struct Case {
        const char* name;
        Bytes datagram;
        size_t queuedAfter;
    };
    Bytes cut = classicDatagram({0x1, 0x2});
    cut.resize(cut.size() - 3);  // the second record claims more than is there
    Bytes badLength = classicDatagram({0x1, 0x2});
    badLength[6 + 8 + 1] = 13;  // the second record's length
    const Case cases[] = {
        {"too large", Bytes(600, 'z'), 0},
        {"not zCAN", Bytes{'n', 'o', 'p', 'e', 0, 0}, 0},
        {"record past the end", cut, 1},
        {"length out of range", badLength, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto port = openPort();
        peerSends(*port, c.datagram);
        CanFrame frame;
        EXPECT_EQ(port->read(&frame, nullptr, 5000), canstatus::kUnknown);
        EXPECT_EQ(port->queuedFrames(), c.queuedAfter);
        port->reset();
        peerSends(*port, classicDatagram({0x55}));
        ASSERT_EQ(port->read(&frame, nullptr, 5000), canstatus::kOk);
        EXPECT_EQ(frame.identifier, 0x55u);
    }
}

TEST_F(CanPortUDPTest, AFullQueueDropsFramesAndReportsTheOverrunOnce)
{
    auto port = openPort();
    port->setReceiveQueueCapacity(2);
    peerSends(*port, classicDatagram({0x1, 0x2, 0x3, 0x4}));
    EXPECT_EQ(port->read(nullptr, nullptr, 5000), canstatus::kOk);
    EXPECT_EQ(port->queuedFrames(), 2u);
    EXPECT_EQ(port->overruns(), 2u);
    EXPECT_EQ(port->status(), canstatus::kReceiveOverrun);
    EXPECT_EQ(port->status(), canstatus::kOk);
    EXPECT_FALSE(monitor_->ofKind(monitorkind::kWarning).empty());
    CanFrame frame;
    ASSERT_EQ(port->read(&frame, nullptr, 0), canstatus::kOk);
    EXPECT_EQ(frame.identifier, 0x1u);
    ASSERT_EQ(port->read(&frame, nullptr, 0), canstatus::kOk);
    EXPECT_EQ(frame.identifier, 0x2u);
}

TEST_F(CanPortUDPTest, ResetDropsQueuedAndWaitingDatagrams)
{
    auto port = openPort();
    peerSends(*port, classicDatagram({0x1, 0x2}));
    ASSERT_EQ(port->read(nullptr, nullptr, 5000), canstatus::kOk);
    peerSends(*port, classicDatagram({0x3}));
    peerSends(*port, Bytes(700, 'x'));
    EXPECT_EQ(port->resync(), canstatus::kOk);
    CanFrame frame;
    EXPECT_EQ(port->read(&frame, nullptr, 20), canstatus::kReceiveEmpty);
}

TEST_F(CanPortUDPTest, QueuedFramesSurviveClosing)
{
    auto port = openPort();
    peerSends(*port, classicDatagram({0x1, 0x2}));
    CanFrame frame;
    ASSERT_EQ(port->read(&frame, nullptr, 5000), canstatus::kOk);
    port->close();
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(port->queuedFrames(), 1u);
    ASSERT_EQ(port->open(0), canstatus::kOk);
    ASSERT_EQ(port->read(&frame, nullptr, 0), canstatus::kOk);
    EXPECT_EQ(frame.identifier, 0x2u);
}

TEST_F(CanPortUDPTest, ABindThatFailsKeepsThePreviousSocket)
{
    auto port = openPort();
    const uint16_t bound = port->boundPort();
    port->setLocalPort(peer_.localPort());  // taken by the peer
    zarn::test::ScopedMemoryLogger log;
    EXPECT_EQ(port->open(0), canstatus::kNetworkInUse);
    // The program log has the failure too, as an error line.
    bool logged = false;
    for (const std::string& line : log.lines())
        logged = logged || line.find("<Error> :Bind failed - Address already in use") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(port->boundPort(), bound);
    bool said = false;
    for (const std::string& text : monitor_->texts())
        said = said || text == "Bind failed - Address already in use";
    EXPECT_TRUE(said);
}
