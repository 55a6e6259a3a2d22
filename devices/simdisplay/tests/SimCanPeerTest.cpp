/*
 * Checks the simulated CAN peer through the program's own CAN-over-UDP port, with real datagrams
 * on loopback. The fixture starts a peer and aims a client at its port; a test then writes frames,
 * reads what comes back and compares it with the peer's own record. The peer learns where to send
 * from the frames it receives, so tests of unasked frames let the client write first.
 */
#include "devices/simdisplay/SimCanPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/canports/CanPortUDP.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"

namespace {

using Display::simdisplay::SimCanPeer;
using namespace std::chrono_literals;

// The data must fit the frame's fixed array; the length is taken from it.
zarn::CanFrame peerTestFrame(uint32_t identifier, int32_t type, std::vector<uint8_t> data)
{
    zarn::CanFrame frame;
    frame.identifier = identifier;
    frame.type = type;
    frame.length = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.data.begin());
    return frame;
}

void expectSameFrame(const zarn::CanFrame& got, const zarn::CanFrame& sent)
{
    EXPECT_EQ(got.identifier, sent.identifier);
    EXPECT_EQ(got.type, sent.type);
    // Compared with 0 and not with sent.flags: an arriving frame should carry no flags.
    EXPECT_EQ(got.flags, 0);
    // Fatal, so the bytes below are not compared over differing lengths; it ends this helper, not
    // the calling test.
    ASSERT_EQ(got.length, sent.length);
    EXPECT_TRUE(std::equal(got.data.begin(), got.data.begin() + got.length, sent.data.begin()));
}

// The program's side: the CAN-over-UDP port as the port list makes it, aimed at the peer.
class SimCanPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer_.start();
        // The port is known only after start(), and the client needs it before it opens.
        ASSERT_NE(peer_.port(), 0);
        client_.setRemotePort(peer_.port());
        ASSERT_EQ(client_.open(0), zarn::canstatus::kOk);
    }

    SimCanPeer peer_;
    zarn::CanPortUDP client_{"localhost"};
};

TEST_F(SimCanPeerTest, EchoesEveryKindOfFrame)
{
    // Covers a short standard frame, an extended identifier with the full 8 bytes, a remote frame
    // at the highest 11-bit identifier, 0x7FF, and an empty frame with identifier 0.
    const zarn::CanFrame frames[] = {
        peerTestFrame(0x123, zarn::canframetype::kStandard, {1, 2}),
        peerTestFrame(0x1A2B3, zarn::canframetype::kExtended, {1, 2, 3, 4, 5, 6, 7, 8}),
        peerTestFrame(0x7FF, zarn::canframetype::kRemote, {}),
        peerTestFrame(0, zarn::canframetype::kStandard, {}),
    };
    for (const zarn::CanFrame& frame : frames) {
        SCOPED_TRACE(frame.identifier);
        ASSERT_EQ(client_.write(frame), zarn::canstatus::kOk);
        zarn::CanFrame echoed;
        // Reading each echo before the next write fixes the order that the check of received()
        // relies on.
        ASSERT_EQ(client_.read(&echoed, nullptr, 5000), zarn::canstatus::kOk);
        expectSameFrame(echoed, frame);
    }
    const auto received = peer_.received();
    ASSERT_EQ(received.size(), std::size(frames));
    for (size_t i = 0; i < received.size(); ++i)
        expectSameFrame(received[i], frames[i]);
}

TEST_F(SimCanPeerTest, AnswersAsToldAndSendsUnasked)
{
    // A peer that was not started refuses to send.
    EXPECT_FALSE(SimCanPeer().send(peerTestFrame(1, 0, {})));
    // Nobody has sent yet: nowhere to send to.
    EXPECT_FALSE(peer_.send(peerTestFrame(1, 0, {})));
    // Replaces the echo: one frame in, two out, in the order of the vector. Identifier 0x100
    // brings 0x101 and then 0x102.
    peer_.setAnswer([](const zarn::CanFrame& frame) {
        return std::vector<zarn::CanFrame>{peerTestFrame(frame.identifier + 1, 0, {0xAA}),
                                           peerTestFrame(frame.identifier + 2, 0, {0xBB})};
    });
    ASSERT_EQ(client_.write(peerTestFrame(0x100, 0, {9})), zarn::canstatus::kOk);
    zarn::CanFrame answer;
    ASSERT_EQ(client_.read(&answer, nullptr, 5000), zarn::canstatus::kOk);
    expectSameFrame(answer, peerTestFrame(0x101, 0, {0xAA}));
    ASSERT_EQ(client_.read(&answer, nullptr, 5000), zarn::canstatus::kOk);
    expectSameFrame(answer, peerTestFrame(0x102, 0, {0xBB}));

    EXPECT_TRUE(peer_.send(peerTestFrame(0x555, zarn::canframetype::kExtended, {5})));
    ASSERT_EQ(client_.read(&answer, nullptr, 5000), zarn::canstatus::kOk);
    expectSameFrame(answer, peerTestFrame(0x555, zarn::canframetype::kExtended, {5}));
}

// The peer's thread waits for datagrams all the time; frames sent unasked
// meanwhile must each get out, however the two threads are scheduled.
TEST_F(SimCanPeerTest, SendsUnaskedWhileItsThreadWaitsForFrames)
{
    // This first frame tells the peer the client's address; its echo is read here so that the loop
    // sees just the unasked frames.
    ASSERT_EQ(client_.write(peerTestFrame(0x100, 0, {1})), zarn::canstatus::kOk);
    zarn::CanFrame answer;
    ASSERT_EQ(client_.read(&answer, nullptr, 5000), zarn::canstatus::kOk);
    for (uint32_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        const zarn::CanFrame unasked = peerTestFrame(0x200 + i, 0, {static_cast<uint8_t>(i)});
        ASSERT_TRUE(peer_.send(unasked));
        ASSERT_EQ(client_.read(&answer, nullptr, 5000), zarn::canstatus::kOk);
        expectSameFrame(answer, unasked);
    }
    // Frames the peer sends itself are not recorded; the one entry is the client's first frame.
    EXPECT_EQ(peer_.received().size(), 1u);
}

// A stopped peer sends nothing and says so, also to a sender that was answered before.
TEST_F(SimCanPeerTest, SendsNothingOnceStopped)
{
    ASSERT_EQ(client_.write(peerTestFrame(0x100, 0, {1})), zarn::canstatus::kOk);
    zarn::CanFrame answer;
    ASSERT_EQ(client_.read(&answer, nullptr, 5000), zarn::canstatus::kOk);
    // The peer knows the client's address by now, so the refusal below comes from the stop and not
    // from a missing target.
    peer_.stop();
    EXPECT_FALSE(peer_.send(peerTestFrame(0x300, 0, {})));
    EXPECT_EQ(peer_.port(), 0);
}

TEST_F(SimCanPeerTest, ADatagramThatIsNotZcanIsCountedAndAnsweredWithNothing)
{
    zarn::SocketSet set;
    zarn::UdpSocket stranger(&set);
    ASSERT_TRUE(stranger.open().ok());
    ASSERT_TRUE(stranger.bind(0x7F000001u, 0).ok());
    // Seven bytes go out: the six written here and the string's closing zero, which sizeof counts.
    const char junk[] = "zCAX\0\1";
    ASSERT_TRUE(stranger.sendTo(reinterpret_cast<const uint8_t*>(junk), sizeof junk, 0x7F000001u, peer_.port()).ok());
    // The frame sent after it is answered: the bad one was taken first.
    ASSERT_EQ(client_.write(peerTestFrame(0x42, 0, {1})), zarn::canstatus::kOk);
    ASSERT_TRUE(peer_.waitForFrames(1, 5s));
    EXPECT_EQ(peer_.badDatagrams(), 1);
    EXPECT_EQ(peer_.received().size(), 1u);
    // The set holds the stranger's socket alone, so a quiet 100 ms means that it got no reply.
    EXPECT_FALSE(set.poll(100));
}

} // namespace
