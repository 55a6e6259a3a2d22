#include "zarn/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/net/SocketSet.h"

using namespace zarn;

namespace {

constexpr uint32_t kTcpLoopback = 0x7F000001u;

struct TcpSocketPair {
    SocketSet set;
    TcpSocket listener;
    TcpSocket client{&set};
    TcpSocket server;

    void connect()
    {
        ASSERT_TRUE(listener.open().ok());
        ASSERT_TRUE(listener.listen(kTcpLoopback, 0, 1).ok());
        ASSERT_NE(listener.localPort(), 0);
        ASSERT_TRUE(client.open().ok());
        ASSERT_TRUE(client.connect(kTcpLoopback, listener.localPort(), 5000).ok());
        ASSERT_TRUE(listener.pollNow(5000));
        ASSERT_TRUE(listener.accept(server).ok());
    }
};

} // namespace

TEST(TcpSocketTest, BytesTravelBothWaysAndTheSetSeesThem)
{
    TcpSocketPair pair;
    pair.connect();
    EXPECT_EQ(pair.set.size(), 1u);
    EXPECT_FALSE(pair.set.poll(0));
    EXPECT_TRUE(pair.client.wasPolled());

    const std::vector<uint8_t> sent = {1, 2, 3, 4, 5};
    ASSERT_EQ(pair.server.send(sent.data(), sent.size()).status, 5);
    ASSERT_TRUE(pair.set.poll(5000));
    EXPECT_TRUE(pair.client.isReadable());
    std::vector<uint8_t> got(16);
    const SocketResult received = pair.client.receive(got.data(), got.size());
    ASSERT_EQ(received.status, 5);
    got.resize(5);
    EXPECT_EQ(got, sent);
    EXPECT_FALSE(pair.client.isReadable());

    // Nothing waiting: the receive does not block.
    const SocketResult nothing = pair.client.receive(got.data(), got.size());
    EXPECT_FALSE(nothing.ok());
    EXPECT_EQ(nothing.systemError, EAGAIN);
}

TEST(TcpSocketTest, AClosedPeerReadsAsZeroBytesAndIsReadable)
{
    TcpSocketPair pair;
    pair.connect();
    pair.server.close();
    EXPECT_TRUE(pair.client.pollNow(5000));
    uint8_t byte = 0;
    EXPECT_EQ(pair.client.receive(&byte, 1).status, 0);
    // Writing to it fails instead of raising SIGPIPE.
    SocketResult result;
    for (int i = 0; i < 100 && result.ok(); ++i)
        result = pair.client.send(&byte, 1);
    EXPECT_FALSE(result.ok());
}

TEST(TcpSocketTest, ConnectFailuresComeBackAsErrors)
{
    TcpSocket listener;
    ASSERT_TRUE(listener.open().ok());
    ASSERT_TRUE(listener.bind(kTcpLoopback, 0).ok());
    const uint16_t unused = listener.localPort();  // bound, never listening
    TcpSocket client;
    ASSERT_TRUE(client.open().ok());
    const SocketResult refused = client.connect(kTcpLoopback, unused, 5000);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.systemError, ECONNREFUSED);

    TcpSocket closed;
    EXPECT_EQ(closed.connect(kTcpLoopback, unused, 10).systemError, EBADF);
    uint8_t byte = 0;
    EXPECT_EQ(closed.receive(&byte, 1).systemError, EBADF);
    EXPECT_THROW(client.receive(&byte, std::size_t{1} << 31), InternalException);
    EXPECT_THROW(client.send(&byte, std::size_t{1} << 31), InternalException);
}

TEST(TcpSocketTest, AcceptWithoutAClientDoesNotWait)
{
    TcpSocket listener;
    ASSERT_TRUE(listener.open().ok());
    ASSERT_TRUE(listener.listen(kTcpLoopback, 0, 1).ok());
    ASSERT_TRUE(listener.setNonBlocking().ok());
    TcpSocket client;
    const SocketResult none = listener.accept(client);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.systemError, EAGAIN);
    EXPECT_FALSE(client.isOpen());
}

TEST(TcpSocketTest, AConnectThatIsNotAnsweredEndsWithTheTimeout)
{
    // A listener whose queue is full lets new handshakes go unanswered.
    TcpSocket listener;
    ASSERT_TRUE(listener.open().ok());
    ASSERT_TRUE(listener.listen(kTcpLoopback, 0, 0).ok());
    std::vector<std::unique_ptr<TcpSocket>> queued;
    SocketResult result;
    for (int i = 0; i < 8 && result.ok(); ++i) {
        queued.push_back(std::make_unique<TcpSocket>());
        ASSERT_TRUE(queued.back()->open().ok());
        result = queued.back()->connect(kTcpLoopback, listener.localPort(), 300);
    }
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.systemError, ETIMEDOUT);
}
