// Pipe links over socket pairs: framing, split reads, bad frames, peer close.
#include "zarn/net/PipeMessageReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/write.hpp>

#include "zarn/testing/LoggerTestSupport.h"

namespace zarn {

// Completions with a byte count Asio itself never reports.
struct PipeMessageReaderTestAccess {
    static void headerRead(PipeMessageReader& r, size_t bytes) { r.onHeaderRead(bytes); }
    static void bodyRead(PipeMessageReader& r, size_t bytes) { r.onBodyRead(bytes); }
};

} // namespace zarn

namespace {

using boost::asio::local::stream_protocol;

struct ReceivedMessage {
    uint16_t id;
    std::vector<uint8_t> body;
    bool nullBody;
};

class RecordingHandler : public zarn::Message::Handler {
public:
    void handleMessage(zarn::Message::Record& record) override
    {
        messages.push_back({record.id, std::vector<uint8_t>(record.pos, record.end), record.pos == nullptr});
        if (throwText)
            throw std::runtime_error(throwText);
    }
    std::vector<ReceivedMessage> messages;
    const char* throwText = nullptr;
};

std::vector<uint8_t> pipeFrame(uint16_t id, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out(6);
    zarn::Message::encodeHeader(out.data(), id, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class PipeMessageReaderTest : public ::testing::Test {
protected:
    PipeMessageReaderTest() : ours(context), peer(context) { boost::asio::local::connect_pair(ours, peer); }

    void send(const std::vector<uint8_t>& bytes) { boost::asio::write(peer, boost::asio::buffer(bytes)); }
    // Runs ready work until nothing is left to do right now.
    void pump()
    {
        for (int i = 0; i < 1000; ++i) {
            context.restart();
            if (context.poll() == 0)
                break;
        }
    }

    zarn::test::ScopedMemoryLogger log;
    boost::asio::io_context context;
    stream_protocol::socket ours;
    stream_protocol::socket peer;
    RecordingHandler handler;
};

TEST_F(PipeMessageReaderTest, EmptyBodyThenNextHeader)
{
    zarn::PipeMessageReader reader(ours, handler);
    reader.readHeader();
    auto a = pipeFrame(0, {});
    auto b = pipeFrame(7, {'x', 'y'});
    a.insert(a.end(), b.begin(), b.end());
    send(a);
    pump();
    ASSERT_EQ(handler.messages.size(), 2u);
    EXPECT_EQ(handler.messages[0].id, 0);
    EXPECT_TRUE(handler.messages[0].nullBody);
    EXPECT_EQ(handler.messages[1].id, 7);
    EXPECT_EQ(handler.messages[1].body, (std::vector<uint8_t>{'x', 'y'}));
    EXPECT_FALSE(reader.isClosed());
}

TEST_F(PipeMessageReaderTest, SplitReadsMakeOneMessage)
{
    zarn::PipeMessageReader reader(ours, handler);
    reader.readHeader();
    std::vector<uint8_t> body(200000);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = uint8_t(i * 7);
    const auto frame = pipeFrame(3, body);
    // The header in two pieces, the body in uneven ones.
    size_t at = 0;
    for (size_t piece : {3u, 3u, 1000u, 70000u, 65536u}) {
        send(std::vector<uint8_t>(frame.begin() + at, frame.begin() + at + piece));
        at += piece;
        pump();
        EXPECT_TRUE(handler.messages.empty());
    }
    send(std::vector<uint8_t>(frame.begin() + at, frame.end()));
    pump();
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].body, body);
}

TEST_F(PipeMessageReaderTest, OversizeLengthClosesWithoutAllocating)
{
    zarn::PipeMessageReader reader(ours, handler, 1024);
    reader.readHeader();
    send(pipeFrame(1, std::vector<uint8_t>(1025, 'a')));
    pump();
    EXPECT_TRUE(handler.messages.empty());
    EXPECT_TRUE(reader.isClosed());
    EXPECT_FALSE(ours.is_open());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("1025"), std::string::npos);
}

// A link may want an oversize body as its own failure: the handler's
// exception leaves the poll with the link already closed.
TEST_F(PipeMessageReaderTest, OversizeHandlerRunsAfterTheClose)
{
    zarn::PipeMessageReader reader(ours, handler, 1024);
    std::vector<std::pair<uint16_t, uint32_t>> seen;
    reader.setOversizeHandler([&](uint16_t id, uint32_t length) {
        EXPECT_TRUE(reader.isClosed());
        seen.emplace_back(id, length);
        throw std::runtime_error("too long");
    });
    reader.readHeader();
    send(pipeFrame(9, std::vector<uint8_t>(1025, 'a')));
    EXPECT_THROW(pump(), std::runtime_error);
    EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, uint32_t>>{{9, 1025}}));
    EXPECT_TRUE(handler.messages.empty());
    EXPECT_FALSE(ours.is_open());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PipeMessageReaderTest, HugeAnnouncedLengthIsRefused)
{
    zarn::PipeMessageReader reader(ours, handler);
    reader.readHeader();
    // Garbage: a header announcing nearly 4 GiB.
    send({0xff, 0xff, 0xfe, 0xff, 0xff, 0xff, 'g', 'a', 'r'});
    pump();
    EXPECT_TRUE(handler.messages.empty());
    EXPECT_TRUE(reader.isClosed());
}

// A peer that closes in the middle of a message broke it: a read error. One
// that closes between messages ended the link as links end: no error.
TEST_F(PipeMessageReaderTest, PeerCloseCases)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t delivered;
        const char* logged;
    } cases[] = {
        {"short header", {1, 0, 4}, 0, "<Error> :Host IO read error: End of file"},
        {"short body", {1, 0, 4, 0, 0, 0, 'a', 'b'}, 0, "<Error> :Host IO read error: End of file"},
        {"between messages", {2, 0, 1, 0, 0, 0, 'z'}, 1, "<Info> :Host IO: the peer closed the link (End of file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boost::asio::io_context io;
        stream_protocol::socket a(io), b(io);
        boost::asio::local::connect_pair(a, b);
        RecordingHandler h;
        zarn::test::ScopedMemoryLogger caseLog;
        zarn::PipeMessageReader reader(a, h);
        reader.readHeader();
        boost::asio::write(b, boost::asio::buffer(c.bytes));
        b.close();
        io.run();
        EXPECT_EQ(h.messages.size(), c.delivered);
        EXPECT_TRUE(reader.isClosed());
        ASSERT_EQ(caseLog.lines().size(), 1u);
        EXPECT_TRUE(caseLog.lines()[0].ends_with(c.logged)) << caseLog.lines()[0];
    }
}

TEST_F(PipeMessageReaderTest, ShortCountsAreLoggedAndClose)
{
    struct Case {
        bool header;
        const char* text;
    } cases[] = {{true, "Host IO read error: Header read incorrect length"},
                 {false, "Host IO read error: Body read incorrect length"}};
    for (const auto& c : cases) {
        boost::asio::io_context io;
        stream_protocol::socket a(io), b(io);
        boost::asio::local::connect_pair(a, b);
        zarn::test::ScopedMemoryLogger caseLog;
        zarn::PipeMessageReader reader(a, handler);
        if (c.header) {
            EXPECT_NO_THROW(zarn::PipeMessageReaderTestAccess::headerRead(reader, 3));
        } else {
            boost::asio::write(b, boost::asio::buffer(pipeFrame(1, {'a', 'b'}).data(), 6));
            reader.readHeader();
            io.run_one();
            EXPECT_NO_THROW(zarn::PipeMessageReaderTestAccess::bodyRead(reader, 1));
        }
        EXPECT_TRUE(reader.isClosed());
        EXPECT_FALSE(a.is_open());
        ASSERT_EQ(caseLog.lines().size(), 1u);
        EXPECT_NE(caseLog.lines()[0].find(c.text), std::string::npos);
    }
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(PipeMessageReaderTest, StopIsSilentAndFinal)
{
    zarn::PipeMessageReader reader(ours, handler);
    reader.readHeader();
    pump();
    reader.stop();
    pump();
    EXPECT_TRUE(reader.isClosed());
    EXPECT_FALSE(ours.is_open());
    EXPECT_TRUE(log.lines().empty());
    reader.readHeader(); // starts nothing
    EXPECT_EQ(context.poll(), 0u);
}

TEST_F(PipeMessageReaderTest, ReaderDestroyedWithReadInFlight)
{
    {
        zarn::PipeMessageReader reader(ours, handler);
        reader.readHeader();
        pump();
    }
    send(pipeFrame(1, {'a'}));
    pump();
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(PipeMessageReaderTest, HandlerExceptionsPassThrough)
{
    zarn::PipeMessageReader reader(ours, handler);
    reader.readHeader();
    handler.throwText = "Unknown message ID";
    send(pipeFrame(9, {'q'}));
    EXPECT_THROW(pump(), std::runtime_error);
    EXPECT_EQ(handler.messages.size(), 1u);
}

TEST_F(PipeMessageReaderTest, WrittenMessagesReadBack)
{
    zarn::PipeMessageReader reader(ours, handler);
    reader.readHeader();
    zarn::Message::RecordWriter message(42);
    const std::string text(3000, 't');
    message.append(text.data(), text.size());
    zarn::Message::RecordWriter empty(43);
    ASSERT_TRUE(zarn::writePipeMessage(peer, message));
    ASSERT_TRUE(zarn::writePipeMessage(peer, empty));
    pump();
    ASSERT_EQ(handler.messages.size(), 2u);
    EXPECT_EQ(handler.messages[0].id, 42);
    EXPECT_EQ(std::string(handler.messages[0].body.begin(), handler.messages[0].body.end()), text);
    EXPECT_EQ(handler.messages[1].id, 43);
    EXPECT_TRUE(handler.messages[1].nullBody);

    // The other end gone: logged, no signal kills the program.
    ours.close();
    EXPECT_FALSE(zarn::writePipeMessage(peer, message));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Host IO write error: "), std::string::npos);
}

TEST(PipeMessageTest, ReadTextNeedsNul)
{
    const uint8_t bytes[] = {'a', 'b', 0, 'c', 'd', 'e'};
    zarn::Message::Record record{0, 6, bytes, bytes + 6};
    EXPECT_EQ(zarn::Message::readText(record), "ab");
    EXPECT_EQ(record.pos, bytes + 3);
    EXPECT_THROW(zarn::Message::readText(record), zarn::Message::RecordExceptionRead);
    try {
        zarn::Message::readText(record);
    } catch (const zarn::Message::RecordException& e) {
        EXPECT_STREQ(e.what(), "Message Read Error");
    }
    zarn::Message::Record empty;
    EXPECT_THROW(zarn::Message::readText(empty), zarn::Message::RecordExceptionRead);
}

TEST(PipeMessageTest, WriterChunksGrowByPowersOfTwo)
{
    struct Case {
        size_t first;
        size_t second;
        std::vector<size_t> chunks;
    } cases[] = {
        {10, 0, {6, 512}},
        {600, 0, {6, 1024}},
        {500, 30, {6, 512, 512}},
        {512, 3000, {6, 512, 4096}},
    };
    for (const auto& c : cases) {
        zarn::Message::RecordWriter writer(0x1234);
        std::vector<uint8_t> data(c.first + c.second);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i);
        writer.append(data.data(), c.first);
        if (c.second)
            writer.append(data.data() + c.first, c.second);
        ASSERT_EQ(writer.chunkCount(), c.chunks.size());
        for (size_t i = 0; i < c.chunks.size(); ++i)
            EXPECT_EQ(writer.chunkSize(i), c.chunks[i]);
        std::vector<uint8_t> wire;
        for (auto [p, n] : writer.buffers())
            wire.insert(wire.end(), p, p + n);
        auto expected = pipeFrame(0x1234, data);
        EXPECT_EQ(wire, expected);
    }
}

} // namespace
