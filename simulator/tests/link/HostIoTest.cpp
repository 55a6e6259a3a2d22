// The link's framing and its output queue over a socket pair.

#include <gtest/gtest.h>

#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <string>
#include <vector>

#include "simulator/link/HostIo.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace {

using simulator::HostIo;
using simulator::SimCanFrame;

// Drives HostIo over a connected pair of local sockets: the test holds one end as the peer and the
// link owns the other. Sends are checked as raw bytes read from the peer, and bytes written to the
// peer come back as records collected by this handler. Everything runs on the test's own thread,
// because the io_context advances only inside pump(). Between two pumps, therefore, the link's
// queue and its in-flight write stand still and can be inspected exactly.
struct Handler : zarn::Message::Handler {
    void handleMessage(zarn::Message::Record& record) override
    {
        ids.push_back(record.id);
        bodies.emplace_back(record.pos, record.end);
    }
    std::vector<uint16_t> ids;
    std::vector<std::vector<uint8_t>> bodies;
};

class HostIoTest : public ::testing::Test {
protected:
    HostIoTest() : peer(context)
    {
        HostIo::Socket ours(context);
        boost::asio::local::connect_pair(ours, peer);
        link = std::make_unique<HostIo>(std::move(ours), handler);
    }
    // Polls until a round runs no handler, without ever waiting for one. The restart is needed
    // because a context that has run out of work stays stopped, and poll() would then return 0 at
    // once.
    void pump()
    {
        for (int i = 0; i < 1000; ++i) {
            context.restart();
            if (context.poll() == 0)
                break;
        }
    }
    // Blocks until exactly count bytes have arrived, so pump() has to run first and count must not
    // exceed what the link sent.
    std::vector<uint8_t> readPeer(size_t count)
    {
        std::vector<uint8_t> out(count);
        boost::asio::read(peer, boost::asio::buffer(out));
        return out;
    }
    void sendPeer(const std::vector<uint8_t>& bytes) { boost::asio::write(peer, boost::asio::buffer(bytes)); }

    zarn::test::ScopedMemoryLogger log;
    // Declared before the sockets and the link that use it, and the handler before the link, so
    // that destruction in reverse order takes the link down first.
    boost::asio::io_context context;
    HostIo::Socket peer;
    Handler handler;
    std::unique_ptr<HostIo> link;
};

TEST_F(HostIoTest, EachSenderFramesItsMessage)
{
    SimCanFrame frame;
    frame.port = 1;
    frame.length = 3;
    // The flag shows up on the wire as bit 29: the top byte 0x12 becomes 0x32 in the expected
    // bytes.
    frame.identifier = 0x12345678 | simulator::kSimExtendedFlag;
    frame.data = {1, 2, 3, 4, 5, 6, 7, 8};
    SimCanFrame standard = frame;
    // Replaces the whole value, so the extended flag goes too; 0xFFFF & 0x7FF leaves 0x07FF, sent
    // as FF 07 00 00.
    standard.identifier = 0xFFFF; // an 11-bit identifier is masked
    const uint8_t data[] = {'a', 'b'};
    link->sendClose();
    link->sendBackgroundColour(0x00ABCDEF);
    link->sendStart();
    link->sendFileData(0x0102030405060708ull, data, 2, {});
    link->sendCanFrame(frame);
    link->sendCanFrame(standard);
    link->sendPortData(4, data, 2);
    link->sendInput({20001, 0x1122334455667788ull, 2});
    pump();
    // A message is a 16-bit id and a 32-bit body length, both little-endian, then the body. The
    // input event's 20 bytes are 4 for 20001 (0x4E21), 8 for the second value and 8 that start
    // with the 2.
    const std::vector<uint8_t> expected = {
        0, 0, 0, 0, 0, 0,                                                        // close
        4, 0, 4, 0, 0, 0, 0xEF, 0xCD, 0xAB, 0,                                   // colour
        5, 0, 0, 0, 0, 0,                                                        // start
        6, 0, 14, 0, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 2, 0, 'a', 'b',         // file data
        7, 0, 14, 0, 0, 0, 1, 3, 0x78, 0x56, 0x34, 0x32, 1, 2, 3, 4, 5, 6, 7, 8, // 29-bit frame
        7, 0, 14, 0, 0, 0, 1, 3, 0xFF, 0x07, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8,       // 11-bit frame
        8, 0, 5, 0, 0, 0, 4, 2, 0, 'a', 'b',                                     // serial data
        9, 0, 20, 0, 0, 0, 0x21, 0x4E, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 2, 0, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(readPeer(expected.size()), expected);
    EXPECT_TRUE(link->writeQueueEmpty());
}

// Nothing in flight: the first message goes out at once on its own. Then,
// while it is in flight, three without a completion and one with share a
// buffer, and a fifth starts a second one.
TEST_F(HostIoTest, MessagesSentDuringAWriteAreBatched)
{
    std::vector<std::string> done;
    link->sendStart();
    EXPECT_TRUE(link->isWriting());
    EXPECT_EQ(link->queuedBufferCount(), 0u);
    link->sendInput({1, 0, 0});
    link->sendInput({2, 0, 0});
    link->sendInput({3, 0, 0});
    // A completion ends its buffer: later messages must not join it, or the callback would wait
    // for bytes queued after its own message.
    link->sendInput({4, 0, 0}, [&] { done.push_back("fourth"); });
    EXPECT_EQ(link->queuedBufferCount(), 1u);
    link->sendInput({5, 0, 0});
    ASSERT_EQ(link->queuedBufferCount(), 2u);
    // An input message takes 26 bytes, 6 of header and 20 of body.
    EXPECT_EQ(link->queue()[0].size(), 4 * 26u);
    EXPECT_EQ(link->queue()[1].size(), 26u);
    EXPECT_TRUE(done.empty());
    pump();
    EXPECT_EQ(done, std::vector<std::string>{"fourth"});
    const std::vector<uint8_t> got = readPeer(6 + 5 * 26);
    // Skips the 6-byte start message, then i whole messages and a header, to reach the low byte of
    // the first field: index 12 for the first, 38 for the second.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(got[6 + 26 * i + 6], i + 1);
    EXPECT_TRUE(link->writeQueueEmpty());
    EXPECT_EQ(link->bytesWritten(), 6 + 5 * 26u);
}

TEST_F(HostIoTest, ACompletionRunsAfterEverythingQueuedBeforeIt)
{
    std::vector<int> order;
    link->sendInput({1, 0, 0}, [&] { order.push_back(1); });
    link->sendInput({2, 0, 0}, [&] { order.push_back(2); });
    link->sendInput({3, 0, 0});
    link->sendInput({4, 0, 0}, [&] { order.push_back(4); });
    // Message 1 is already in flight, 2 closes the first buffer with its completion, and 3 and 4
    // share the second.
    EXPECT_EQ(link->queuedBufferCount(), 2u);
    pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
}

TEST_F(HostIoTest, BuffersGrowByChunksOfPowersOfTwo)
{
    simulator::HostOutputBuffer buffer;
    std::vector<uint8_t> big(3000, 7);
    buffer.append(big.data(), 100);
    EXPECT_EQ(buffer.chunkCount(), 1u);
    buffer.append(big.data(), 500);
    EXPECT_EQ(buffer.chunkCount(), 2u);
    buffer.append(big.data(), 3000);
    EXPECT_EQ(buffer.size(), 3600u);
    const uint8_t mark[4] = {1, 2, 3, 4};
    // The first chunk holds 512 bytes, so 510 and 511 are patched at its end and 512 and 513 at
    // the start of the next.
    buffer.patch(510, mark, 4); // across the first two chunks
    std::vector<uint8_t> flat;
    for (const auto& [bytes, count] : buffer.chunks())
        flat.insert(flat.end(), bytes, bytes + count);
    ASSERT_EQ(flat.size(), 3600u);
    EXPECT_EQ(std::vector<uint8_t>(flat.begin() + 510, flat.begin() + 514), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(HostIoTest, AClosingLinkStartsNoWrite)
{
    link->close();
    link->sendInput({1, 0, 0});
    link->sendClose();
    pump();
    EXPECT_FALSE(link->isWriting());
    // Both messages carry no completion, so they share one buffer, which stays queued.
    EXPECT_EQ(link->queuedBufferCount(), 1u);
    EXPECT_FALSE(link->pipe().is_open());
}

struct ReadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> ids;
};

TEST_F(HostIoTest, ReadsEmptyAndSplitBodies)
{
    link->startReading();
    // Two complete messages with empty bodies, then a header announcing 2 bytes with just one of
    // them; the missing byte follows in a separate write.
    sendPeer({0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 3, 0, 2, 0, 0, 0, 0});
    pump();
    sendPeer({'x'});
    pump();
    EXPECT_EQ(handler.ids, (std::vector<uint16_t>{0, 5, 3}));
    EXPECT_TRUE(handler.bodies[0].empty());
    EXPECT_EQ(handler.bodies[2], (std::vector<uint8_t>{0, 'x'}));
}

TEST_F(HostIoTest, ABodyPastSixteenMebibytesIsAServiceFailure)
{
    link->startReading();
    const uint32_t length = HostIo::kMaxBody + 1;
    // The length 0x01000001 goes out as 1, 0, 0, 1 with no body behind it, so the refusal has to
    // come from the header alone.
    sendPeer({3, 0, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)});
    try {
        // An exception thrown in a completion handler leaves through poll(), which is how it
        // reaches this try block.
        pump();
        ADD_FAILURE() << "no throw";
    } catch (const zarn::Message::RecordException& e) {
        EXPECT_NE(std::string(e.what()).find("16 MiB"), std::string::npos);
    }
    EXPECT_TRUE(link->isClosing());
    EXPECT_TRUE(handler.ids.empty());
    // Exactly at the limit is still read.
    EXPECT_EQ(HostIo::kMaxBody, 16u << 20);
}

TEST_F(HostIoTest, AFailedWriteIsLoggedAndClosesTheLink)
{
    peer.close();
    link->sendInput({1, 0, 0});
    // Leaves open which round sees the broken connection, but gives up after 100.
    for (int i = 0; i < 100 && !link->isClosing(); ++i) {
        link->sendInput({1, 0, 0});
        pump();
    }
    EXPECT_TRUE(link->isClosing());
    bool logged = false;
    for (const std::string& line : log.lines())
        logged = logged || line.find("Host IO write error:") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
