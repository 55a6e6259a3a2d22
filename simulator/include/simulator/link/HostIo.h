#pragma once
// The program's end of the simulator host link over its connected pipe: the
// framed reads handed to the handler, and the senders with their output
// queue. Messages sent without a completion are gathered into the last
// queued buffer; a buffer that has taken a message with a completion is
// closed for more. One gather write is in flight at a time, buffers go out
// in queue order and each completion runs once its buffer is written.
// Everything runs where the link's I/O context is polled.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <boost/asio/local/stream_protocol.hpp>

#include "simulator/link/SimCanFrame.h"
#include "zarn/net/PipeMessageReader.h"

namespace simulator {

// An input event: the code and its two values.
struct SimInputEvent {
    uint32_t code = 0;
    uint64_t first = 0;
    uint64_t second = 0;
};

// Where the device's inputs are sent: the link, or a test's recorder.
class SimMessageWriter {
public:
    virtual ~SimMessageWriter() = default;
    virtual void sendCanFrame(const SimCanFrame& frame, std::function<void()> done = {}) = 0;
    virtual void sendInput(const SimInputEvent& event, std::function<void()> done = {}) = 0;
    virtual void sendPortData(uint8_t port, const uint8_t* bytes, size_t length, std::function<void()> done = {}) = 0;
};

// One queued write: chunks that grow by powers of two (at least 512 bytes),
// so that bytes once appended are never copied again.
class HostOutputBuffer {
public:
    void append(const void* bytes, size_t count);
    // Overwrites bytes already appended, from the start of the buffer.
    void patch(size_t at, const void* bytes, size_t count);
    size_t size() const noexcept { return size_; }
    std::vector<std::pair<const uint8_t*, size_t>> chunks() const;
    size_t chunkCount() const noexcept { return chunks_.size(); }
    bool empty() const noexcept { return size_ == 0; }

    std::function<void()> completion;

private:
    std::vector<std::vector<uint8_t>> chunks_;
    size_t used_ = 0; // bytes in the last chunk
    size_t size_ = 0;
};

class HostIo : public SimMessageWriter {
public:
    using Socket = boost::asio::local::stream_protocol::socket;
    using Completion = std::function<void()>;

    // The host's body lengths are outside input.
    static constexpr uint32_t kMaxBody = 16u << 20;
    // FileData blocks are at most this long.
    static constexpr size_t kBlockSize = 32768;

    HostIo(Socket pipe, zarn::Message::Handler& handler);
    ~HostIo() override;
    HostIo(const HostIo&) = delete;
    HostIo& operator=(const HostIo&) = delete;

    // Makes a new link over the pipe in the slot, destroying the one it held.
    static void create(std::unique_ptr<HostIo>& slot, Socket pipe, zarn::Message::Handler& handler);

    // Starts reading headers. A body longer than kMaxBody closes the link and
    // throws zarn::Message::RecordException out of the poll.
    void startReading();

    void sendClose();
    void sendBackgroundColour(uint32_t colour);
    void sendStart();
    void sendFileData(uint64_t offset, const uint8_t* bytes, uint16_t length, Completion done);
    void sendCanFrame(const SimCanFrame& frame, Completion done = {}) override;
    void sendPortData(uint8_t port, const uint8_t* bytes, size_t length, Completion done = {}) override;
    void sendInput(const SimInputEvent& event, Completion done = {}) override;

    void appendBuffer(HostOutputBuffer buffer);
    void startWrite();

    // No write starts once the link is closing; what is queued stays queued.
    bool isClosing() const noexcept { return closing_ || reader_.isClosed(); }
    // Sets the closing flag, stops reading and closes the pipe when it is open.
    void close();

    // Nothing queued and nothing in flight.
    bool writeQueueEmpty() const noexcept { return queue_.empty() && !writing_; }
    size_t queuedBufferCount() const noexcept { return queue_.size(); }
    bool isWriting() const noexcept { return writing_; }
    const std::deque<HostOutputBuffer>& queue() const noexcept { return queue_; }
    uint64_t bytesWritten() const noexcept { return bytesWritten_; }
    Socket& pipe() noexcept { return pipe_; }

private:
    // Opens a message in the queue's last buffer (a new one as the rules
    // say) and returns that buffer with the header's place.
    HostOutputBuffer& beginMessage(Completion& done, size_t& headerAt);
    void endMessage(HostOutputBuffer& buffer, uint16_t id, size_t headerAt);
    void onWritten(const boost::system::error_code& error, size_t bytes);

    Socket pipe_;
    zarn::PipeMessageReader reader_;
    std::deque<HostOutputBuffer> queue_;
    HostOutputBuffer inFlight_;
    bool writing_ = false;
    bool closing_ = false;
    uint64_t bytesWritten_ = 0;
    // Completions check it, so a link destroyed first is never touched.
    std::shared_ptr<HostIo*> self_;
};

// The simulator's name for the same link.
using SimulatorLink = HostIo;

} // namespace simulator
