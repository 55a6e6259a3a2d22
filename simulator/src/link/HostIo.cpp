/*
 * Frames outgoing messages in little-endian form and writes them to the host pipe, one buffer at a
 * time. A send method opens a message with beginMessage, appends its fields and passes it to
 * endMessage, which fills in the header and starts a write if none is running. Messages sent
 * meanwhile gather in queue_; onWritten then releases the finished buffer, runs its completion and
 * starts the next write. Incoming data goes through reader_ to the handler once startReading has
 * been called.
 */
#include "simulator/link/HostIo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include <boost/asio/write.hpp>

#include "simulator/link/HostMessage.h"
#include "simulator/link/SimBytes.h"
#include "zarn/base/Logger.h"

namespace simulator {

namespace {

constexpr size_t kMinChunk = 512;

// Little-endian field writers.
void putU8(HostOutputBuffer& out, uint8_t value)
{
    out.append(&value, 1);
}

void putU16(HostOutputBuffer& out, uint16_t value)
{
    uint8_t bytes[2];
    putLe16(bytes, value);
    out.append(bytes, 2);
}

void putU32(HostOutputBuffer& out, uint32_t value)
{
    uint8_t bytes[4];
    putLe32(bytes, value);
    out.append(bytes, 4);
}

void putU64(HostOutputBuffer& out, uint64_t value)
{
    uint8_t bytes[8];
    putLe64(bytes, value);
    out.append(bytes, 8);
}

} // namespace

// Fills the last chunk before adding another, so one item may be split over two chunks. With 500
// of 512 bytes used, 100 more bytes put 12 in the old chunk and 88 in a new one.
void HostOutputBuffer::append(const void* bytes, size_t count)
{
    const auto* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        if (chunks_.empty() || used_ == chunks_.back().size()) {
            chunks_.emplace_back(std::max(kMinChunk, std::bit_ceil(count)));
            used_ = 0;
        }
        std::vector<uint8_t>& chunk = chunks_.back();
        const size_t n = std::min(count, chunk.size() - used_);
        std::memcpy(chunk.data() + used_, from, n);
        used_ += n;
        size_ += n;
        from += n;
        count -= n;
    }
}

// Overwrites bytes that were already appended, across a chunk border if need be. It never extends
// the buffer: whatever would fall past the filled part is dropped.
void HostOutputBuffer::patch(size_t at, const void* bytes, size_t count)
{
    const auto* from = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < chunks_.size() && count > 0; ++i) {
        const size_t filled = i + 1 == chunks_.size() ? used_ : chunks_[i].size();
        if (at >= filled) {
            at -= filled;
            continue;
        }
        const size_t n = std::min(count, filled - at);
        std::memcpy(chunks_[i].data() + at, from, n);
        from += n;
        count -= n;
        at = 0;
    }
}

std::vector<std::pair<const uint8_t*, size_t>> HostOutputBuffer::chunks() const
{
    std::vector<std::pair<const uint8_t*, size_t>> out;
    out.reserve(chunks_.size());
    for (size_t i = 0; i < chunks_.size(); ++i) {
        const size_t filled = i + 1 == chunks_.size() ? used_ : chunks_[i].size();
        out.emplace_back(filled ? chunks_[i].data() : nullptr, filled);
    }
    return out;
}

HostIo::HostIo(Socket pipe, zarn::Message::Handler& handler)
    : pipe_(std::move(pipe)), reader_(pipe_, handler, kMaxBody), self_(std::make_shared<HostIo*>(this))
{
    reader_.setOversizeHandler([](uint16_t id, uint32_t length) {
        throw zarn::Message::RecordException("Message " + std::to_string(id) + " announces a body of " +
                                             std::to_string(length) + " bytes, more than the 16 MiB allowed");
    });
}

// Write handlers still pending hold only a weak reference to self_, so with the pointer nulled or
// gone they return without touching this object.
HostIo::~HostIo()
{
    *self_ = nullptr;
}

// The new link is in the slot before the old one, by then held in made, is destroyed on return.
void HostIo::create(std::unique_ptr<HostIo>& slot, Socket pipe, zarn::Message::Handler& handler)
{
    auto made = std::make_unique<HostIo>(std::move(pipe), handler);
    slot.swap(made);
}

void HostIo::startReading()
{
    reader_.readHeader();
}

// Reuses the last queued buffer unless it carries a completion, since a buffer holds just one and
// that one must not wait for later messages. The zeroed header keeps the place until endMessage
// knows the length. headerAt counts from the start of the buffer, which may already hold other
// messages.
HostOutputBuffer& HostIo::beginMessage(Completion& done, size_t& headerAt)
{
    if (queue_.empty() || queue_.back().completion)
        appendBuffer(HostOutputBuffer());
    HostOutputBuffer& buffer = queue_.back();
    buffer.completion = std::move(done);
    headerAt = buffer.size();
    const uint8_t header[zarn::Message::kHeaderSize] = {};
    buffer.append(header, sizeof header);
    return buffer;
}

// The body length is what was appended since headerAt, less the header itself: a header at 40
// followed by a 4-byte body gives 4. startWrite may move the buffer out of queue_, so the
// reference must not be used after this call.
void HostIo::endMessage(HostOutputBuffer& buffer, uint16_t id, size_t headerAt)
{
    uint8_t header[zarn::Message::kHeaderSize];
    zarn::Message::encodeHeader(header, id, uint32_t(buffer.size() - headerAt - sizeof header));
    buffer.patch(headerAt, header, sizeof header);
    if (!writing_)
        startWrite();
}

void HostIo::sendClose()
{
    Completion none;
    size_t at = 0;
    HostOutputBuffer& out = beginMessage(none, at);
    endMessage(out, hostmsg::kShutdown, at);
}

void HostIo::sendBackgroundColour(uint32_t colour)
{
    Completion none;
    size_t at = 0;
    HostOutputBuffer& out = beginMessage(none, at);
    putU32(out, colour);
    endMessage(out, hostmsg::kBackgroundColour, at);
}

void HostIo::sendStart()
{
    Completion none;
    size_t at = 0;
    HostOutputBuffer& out = beginMessage(none, at);
    endMessage(out, hostmsg::kRun, at);
}

void HostIo::sendFileData(uint64_t offset, const uint8_t* bytes, uint16_t length, Completion done)
{
    size_t at = 0;
    HostOutputBuffer& out = beginMessage(done, at);
    putU16(out, 0);
    putU64(out, offset);
    putU16(out, length);
    out.append(bytes, length);
    endMessage(out, hostmsg::kFileData, at);
}

void HostIo::sendCanFrame(const SimCanFrame& frame, Completion done)
{
    size_t at = 0;
    HostOutputBuffer& out = beginMessage(done, at);
    // An extended identifier keeps 29 bits plus the flag, a standard one 11 bits: 0x923 without
    // the flag goes out as 0x123.
    const uint32_t identifier = (frame.identifier & kSimExtendedFlag) ? (frame.identifier & 0x1FFFFFFFu) | kSimExtendedFlag
                                                                       : frame.identifier & 0x7FFu;
    uint8_t body[hostmsg::kCanFrameBody];
    body[0] = frame.port;
    body[1] = frame.length;
    putLe32(body + 2, identifier);
    std::memcpy(body + 6, frame.data.data(), 8);
    out.append(body, sizeof body);
    endMessage(out, hostmsg::kCanFrame, at);
}

// Only the last part carries the completion, so it waits for the whole output: 70000 bytes go as
// 65535 and 4465. A length of zero still sends one empty message.
void HostIo::sendPortData(uint8_t port, const uint8_t* bytes, size_t length, Completion done)
{
    // The length field is 16 bits: longer output goes as several messages.
    do {
        const uint16_t part = uint16_t(std::min<size_t>(length, 0xFFFF));
        const bool last = part == length;
        Completion mine = last ? std::move(done) : Completion();
        size_t at = 0;
        HostOutputBuffer& out = beginMessage(mine, at);
        putU8(out, port);
        putU16(out, part);
        out.append(bytes, part);
        endMessage(out, hostmsg::kSerialData, at);
        bytes += part;
        length -= part;
    } while (length > 0);
}

void HostIo::sendInput(const SimInputEvent& event, Completion done)
{
    size_t at = 0;
    HostOutputBuffer& out = beginMessage(done, at);
    putU32(out, event.code);
    putU64(out, event.first);
    putU64(out, event.second);
    endMessage(out, hostmsg::kInputEvent, at);
}

void HostIo::appendBuffer(HostOutputBuffer buffer)
{
    queue_.push_back(std::move(buffer));
}

void HostIo::startWrite()
{
    if (isClosing() || queue_.empty() || writing_)
        return;
    // inFlight_ owns the bytes until the write ends, because async_write copies the buffer
    // descriptors but not the memory behind them.
    inFlight_ = std::move(queue_.front());
    queue_.pop_front();
    writing_ = true;
    std::vector<boost::asio::const_buffer> buffers;
    for (const auto& [bytes, count] : inFlight_.chunks())
        buffers.emplace_back(bytes, count);
    std::weak_ptr<HostIo*> weak = self_;
    boost::asio::async_write(pipe_, buffers, [weak](const boost::system::error_code& error, size_t bytes) {
        auto self = weak.lock();
        if (self && *self)
            (*self)->onWritten(error, bytes);
    });
}

// On an error the unfinished buffer goes together with its completion, which is not called, and
// the link closes. An aborted write is not logged, since closing the pipe ends a pending write
// that way.
void HostIo::onWritten(const boost::system::error_code& error, size_t bytes)
{
    writing_ = false;
    bytesWritten_ += bytes;
    if (error) {
        if (error != boost::asio::error::operation_aborted)
            zarn::logging::error("Host IO write error:", error.message());
        inFlight_ = HostOutputBuffer();
        close();
        return;
    }
    // The completion is taken out and inFlight_ emptied before it runs, as it may send again and
    // so start a write that refills inFlight_.
    Completion done = std::move(inFlight_.completion);
    inFlight_ = HostOutputBuffer();
    std::weak_ptr<HostIo*> weak = self_;
    if (done)
        done();
    // The completion may have ended the link.
    if (auto self = weak.lock(); self && *self && !queue_.empty())
        startWrite();
}

void HostIo::close()
{
    closing_ = true;
    // Nothing is read after the close: the read in flight ends as aborted.
    reader_.stop();
    boost::system::error_code ignored;
    if (pipe_.is_open())
        pipe_.close(ignored);
}

} // namespace simulator
