#pragma once
// SimDisplayStream: the request side of a simulated version-1 display. It cuts
// a client's byte stream into 20-byte requests, skips the data that follows an
// upload request and queues the canned answers (log directory, device record,
// boot-code version). The in-memory display port and the test displays build
// on it; a subclass may answer more.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class SimDisplayStream {
public:
    static constexpr size_t kHeaderSize = 20;
    static constexpr size_t kRecordSize = 46;
    using Header = std::array<uint8_t, kHeaderSize>;
    using Record = std::array<uint8_t, kRecordSize>;

    SimDisplayStream() = default;
    virtual ~SimDisplayStream() = default;

    // The answer to request 14 (sent after its length, 46) and to request 19.
    void setRecord(const Record& record) { record_ = record; }
    void setBootVersion(const std::array<uint8_t, 5>& version) { boot_ = version; }
    const Record& record() const noexcept { return record_; }

    // Takes the bytes; whole requests are acted on, a partial one waits for
    // the next call, data after an upload request is skipped as it comes.
    void feed(const uint8_t* bytes, size_t count);

    // The answers not yet taken.
    std::vector<uint8_t>& output() noexcept { return output_; }
    // Payload bytes still to be skipped.
    uint64_t pendingPayload() const noexcept { return skip_; }

    // The request type and the little-endian length of bytes 16 to 19.
    static uint32_t lengthOf(const Header& header);

protected:
    // Acts on a request before the canned answers; true when it did.
    virtual bool answer(const Header& header);
    // A request the canned answers do not know; ignored by default.
    virtual void unknown(const Header& header);
    // Data bytes of the last upload request as they pass.
    virtual void payload(const uint8_t* bytes, size_t count);

    void skipPayload(uint64_t count) { skip_ = count; }
    void append(const uint8_t* bytes, size_t count) { output_.insert(output_.end(), bytes, bytes + count); }

private:
    void act(const Header& header);

    uint64_t skip_ = 0;
    Record record_{};
    std::array<uint8_t, 5> boot_{};
    std::vector<uint8_t> input_;
    std::vector<uint8_t> output_;
};
