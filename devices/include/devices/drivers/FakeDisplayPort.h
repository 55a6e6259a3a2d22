#pragma once
// FakeDisplayPort: an in-memory byte port, a queue each way and nothing
// behind it. Display::SimFakeDisplayPort adds a display's answers, so that a
// version-1 driver runs over it unchanged (help generation, tests).

#include <cstdint>
#include <deque>
#include <memory>

#include "devices/transport/SimDisplayStream.h"
#include "platform/ports/PortBase.h"

namespace Display {
class DriverInfo;
}

class FakeDisplayPort : public zarn::PortBase {
public:
    FakeDisplayPort() = default;
    ~FakeDisplayPort() override;

    bool isOpen() const override { return true; }
    zarn::CommsStatus status() override { return 0; }
    zarn::CommsStatus pollStatus(size_t& available) override;
    void purgeInput() override { receiveQueue_.clear(); }
    // Fails at once with Timeout, taking nothing, when fewer bytes wait than asked.
    zarn::CommsStatus read(uint8_t* buffer, size_t count, size_t& received, zarn::PortCanRunChecker& checker) override;
    zarn::CommsStatus write(const uint8_t* bytes, size_t count, size_t& written) override;
    double msPerCharacter() const override { return 5.0; }
    // Stored and reported only; nothing waits.
    zarn::CommsStatus setTimeout(uint32_t ms) override;
    uint32_t timeout() const override { return timeoutMs_; }

    void setRecordWrites(bool on) { recordWrites_ = on; }
    uint64_t bytesWritten() const noexcept { return bytesWritten_; }
    std::deque<uint8_t>& transmitQueue() noexcept { return transmitQueue_; }
    std::deque<uint8_t>& receiveQueue() noexcept { return receiveQueue_; }

private:
    bool recordWrites_ = true;
    std::deque<uint8_t> transmitQueue_;
    std::deque<uint8_t> receiveQueue_;
    uint64_t bytesWritten_ = 0;
    uint32_t timeoutMs_ = 10000;
};

namespace Display {

class SimFakeDisplayPort final : public FakeDisplayPort {
public:
    // The identity is the model's name cut or space-padded to 8 characters and
    // "16x00"; without a model it is "OVK VX7 16x00".
    explicit SimFakeDisplayPort(const DriverInfo* driverInfo = nullptr);
    ~SimFakeDisplayPort() override;

    // The base write, then the display acts on every whole request; a request
    // it does not know throws zarn::InternalException.
    zarn::CommsStatus write(const uint8_t* bytes, size_t count, size_t& written) override;

    uint64_t pendingPayload() const;
    const SimDisplayStream::Record& record() const;

private:
    std::unique_ptr<SimDisplayStream> display_;
};

} // namespace Display
