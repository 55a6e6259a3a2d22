#pragma once
// A simulated version-1 display for tests and benchmarks: it records what is
// uploaded, serves set downloads, answers device information, the log
// directory and the boot-code version, and can be told to misbehave. The
// transports (SimDisplayPty, TcpAcceptor) feed it the client's bytes and send
// back its output.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/transport/SimDisplayStream.h"

namespace Display::simdisplay {

struct Upload {
    uint8_t code = 0;
    SimDisplayStream::Header header{};
    uint32_t announced = 0;
    // The data bytes (kept only while keepUploadBytes is on) and their count.
    std::vector<uint8_t> bytes;
    uint64_t received = 0;
};

// Ways the display can go wrong; the transports act on the byte counts.
struct SimFaults {
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
    // Close the connection once this many bytes came from the client.
    uint64_t closeAfterInput = kNever;
    // Stop reading the client once this many bytes came (a stalled display).
    uint64_t stallAfterInput = kNever;
    // Send no answers at all (a silent display).
    bool silent = false;
};

class SimDisplay final : public SimDisplayStream {
public:
    // The record's identity is model padded to 8 characters and version;
    // firmware is the 5-character firmware text, also the boot-code answer.
    explicit SimDisplay(const std::string& model = "VX6-43", const std::string& version = "01X00",
                        uint16_t serial = 1234, const std::string& firmware = "01B01");

    const std::string& model() const noexcept { return model_; }
    const std::string& version() const noexcept { return version_; }
    uint16_t serial() const noexcept { return serial_; }

    // The bytes a download request (16, 20 or 23) is answered with: the
    // 2048-byte block count, then the data cut into zero-padded blocks.
    // blockCount overrides the count announced (to announce more than is sent).
    void setDownload(uint8_t code, std::vector<uint8_t> data, std::optional<uint32_t> blockCount = {});
    // Replaces the whole answer to a request type (odd or broken answers).
    void setAnswer(uint8_t code, std::vector<uint8_t> answer);
    // The log directory: count, then 12 bytes per run.
    void setLogRuns(const std::vector<std::array<uint8_t, 12>>& runs);
    void setKeepUploadBytes(bool keep);

    // Called with the running count of bytes taken, after each exchange and
    // outside the display's lock (a test aborts a transfer from there).
    void setOnInput(std::function<void(uint64_t)> callback);

    void setFaults(const SimFaults& faults);
    SimFaults faults() const;

    // Takes bytes from the client; returns what to send back.
    std::vector<uint8_t> exchange(const uint8_t* bytes, size_t count);

    std::vector<SimDisplayStream::Header> requests() const;
    std::vector<Upload> uploads() const;
    uint64_t bytesIn() const;

protected:
    bool answer(const Header& header) override;
    void payload(const uint8_t* bytes, size_t count) override;

private:
    mutable std::mutex lock_;
    std::string model_;
    std::string version_;
    uint16_t serial_;
    std::map<uint8_t, std::vector<uint8_t>> answers_;
    std::vector<SimDisplayStream::Header> requests_;
    std::vector<Upload> uploads_;
    bool keepUploadBytes_ = true;
    SimFaults faults_;
    uint64_t bytesIn_ = 0;
    std::function<void(uint64_t)> onInput_;
};

} // namespace Display::simdisplay
