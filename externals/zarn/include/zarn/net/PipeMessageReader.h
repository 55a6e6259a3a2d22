#pragma once
// Reads framed messages off a connected pipe link, one after the other, and
// hands each whole message to the link's handler. Completions run wherever the
// link's I/O context is run or polled.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <boost/asio/local/stream_protocol.hpp>

#include "zarn/net/PipeMessage.h"

namespace zarn {

class PipeMessageReader {
public:
    using Socket = boost::asio::local::stream_protocol::socket;

    // The peer's length is outside input: a larger body closes the link.
    static constexpr uint32_t kDefaultMaxBody = 16u << 20;

    PipeMessageReader(Socket& pipe, Message::Handler& handler, uint32_t maxBody = kDefaultMaxBody);
    // Cancels the read in flight; its completion then finds the reader gone.
    ~PipeMessageReader();
    PipeMessageReader(const PipeMessageReader&) = delete;
    PipeMessageReader& operator=(const PipeMessageReader&) = delete;

    // Called for a body past maxBody, once the link is closed, in place of
    // the log line; it may throw, and the exception then leaves the run or
    // poll of the link's context as a handler's would.
    using OversizeHandler = std::function<void(uint16_t id, uint32_t length)>;
    void setOversizeHandler(OversizeHandler handler) { oversize_ = std::move(handler); }

    // Starts reading the next header, unless the reader is closed.
    void readHeader();
    // Stops at the next step boundary and closes the pipe; the read in flight
    // completes as aborted and is not logged.
    void stop();

    bool isClosed() const noexcept { return closed_; }
    uint32_t maxBody() const noexcept { return maxBody_; }

private:
    friend struct PipeMessageReaderTestAccess;

    void readExactly(uint8_t* into, size_t count, void (PipeMessageReader::*done)(size_t));
    void onHeaderRead(size_t bytes);
    void onBodyRead(size_t bytes);
    // betweenMessages: nothing of the next message had come.
    void onReadError(const boost::system::error_code& error, bool betweenMessages);
    // A frame that cannot be read on: logged, then the link is closed, so
    // that nothing escapes into the thread that polls the link.
    void onFramingError(const char* text);
    void close();
    void deliver(const uint8_t* begin, const uint8_t* end);

    Socket& pipe_;
    Message::Handler& handler_;
    uint32_t maxBody_;
    std::array<uint8_t, Message::kHeaderSize> header_{};
    std::vector<uint8_t> body_;
    uint16_t id_ = 0;
    uint32_t length_ = 0;
    bool closed_ = false;
    OversizeHandler oversize_;
    // Completions check it, so a reader destroyed first is never touched.
    std::shared_ptr<PipeMessageReader*> self_;
};

// Sends a composed message (header and body chunks in one gather write);
// a failure is logged as "Host IO write error:" and gives false.
bool writePipeMessage(PipeMessageReader::Socket& pipe, Message::RecordWriter& message);

namespace Message {
using PipeReader = PipeMessageReader;
} // namespace Message

} // namespace zarn
