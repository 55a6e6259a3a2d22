#pragma once
// The framed messages of the program's local pipe links (the simulator host
// and the telemetry peer): a 6-byte little-endian header (16-bit id, 32-bit
// body length) followed by the body.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarn::Message {

inline constexpr size_t kHeaderSize = 6;

// One received message, valid only while its handler runs. Handlers read the
// body field by field by advancing pos.
struct Record {
    uint16_t id = 0;
    uint32_t length = 0;
    const uint8_t* pos = nullptr; // null for an empty body
    const uint8_t* end = nullptr;
};

class Handler {
public:
    virtual ~Handler() = default;
    virtual void handleMessage(Record& record) = 0;
};

class RecordException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A body field runs past the body's end: "Message Read Error".
class RecordExceptionRead : public RecordException {
public:
    RecordExceptionRead() : RecordException("Message Read Error") {}
};

// A text field: the bytes up to the next NUL; pos moves past the NUL.
std::string readText(Record& record);

// The header of a frame, in wire order.
void encodeHeader(uint8_t* out, uint16_t id, uint32_t length) noexcept;

// An outgoing message: a header chunk, then body chunks that grow by powers
// of two (at least 512 bytes) so that earlier bytes are never copied again.
class RecordWriter {
public:
    explicit RecordWriter(uint16_t id);

    void append(const void* bytes, size_t count);

    uint16_t id() const noexcept { return id_; }
    // Body bytes appended so far.
    size_t length() const noexcept { return filled_ + (current_ ? size_t(pos_ - current_->data()) : 0); }
    // The header (with the final length) and the filled parts of the chunks,
    // ready for a gather write; throws std::length_error past 4 GiB.
    std::vector<std::pair<const uint8_t*, size_t>> buffers();
    size_t chunkCount() const noexcept { return chunks_.size(); }
    size_t chunkSize(size_t index) const { return chunks_.at(index)->size(); }

private:
    uint16_t id_;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> chunks_; // [0] is the header
    std::vector<uint8_t>* current_ = nullptr;
    uint8_t* pos_ = nullptr;
    uint8_t* chunkEnd_ = nullptr;
    size_t filled_ = 0; // body bytes in chunks before the current one
};

} // namespace zarn::Message
