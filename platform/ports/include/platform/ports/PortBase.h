#pragma once
// The byte-port contract under every display driver and the serial CAN
// adapters: open test, status, reads with a run checker, writes, time-outs,
// purge, and a per-port recursive lock with the locked helpers drivers use.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ports/MonitoredPort.h"

namespace zarn {

// Status bits of byte-port operations; a status is a set of them, 0 for
// success. The low 16 bits carry a serial line's own error bits.
using CommsStatus = uint32_t;
struct CommsError {
    static constexpr CommsStatus Timeout = 0x01000000;
    static constexpr CommsStatus UnsupportedSettings = 0x02000000;
    static constexpr CommsStatus ConfigureFailed = 0x04000000;
    static constexpr CommsStatus SetTimeoutFailed = 0x08000000;
    static constexpr CommsStatus NotOpen = 0x10000000;
    static constexpr CommsStatus OpenFailed = 0x20000000;
    static constexpr CommsStatus IoFailure = 0x40000000;
    static constexpr CommsStatus Partial = 0x80000000;
};

// Asked by a long read before every chunk whether it may go on.
class PortCanRunChecker {
public:
    virtual ~PortCanRunChecker() = default;
    virtual bool canRun() = 0;
};

class PortCanRunCheckerAlways : public PortCanRunChecker {
public:
    bool canRun() override { return true; }
};

// Answers the current value of a caller's flag.
class PortCanRunCheckerBool : public PortCanRunChecker {
public:
    explicit PortCanRunCheckerBool(const bool* flag) : flag_(flag) {}
    bool canRun() override { return *flag_; }

private:
    const bool* flag_;
};

class PortBase : public MonitoredPort {
public:
    using MonitoredPort::MonitoredPort;
    ~PortBase() override;

    virtual bool isOpen() const = 0;
    virtual CommsStatus status() = 0;
    // The error state and how many received bytes wait.
    virtual CommsStatus pollStatus(size_t& available) = 0;
    virtual void purgeInput() = 0;
    // Reads exactly count bytes unless time runs out, an error occurs or the
    // checker refuses.
    virtual CommsStatus read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker) = 0;
    virtual CommsStatus write(const uint8_t* bytes, size_t count, size_t& written) = 0;
    // Time one character takes on the line, in milliseconds.
    virtual double msPerCharacter() const = 0;
    // Appends up to count read bytes to the vector; it ends holding only the
    // bytes that came.
    virtual CommsStatus readAppend(std::vector<uint8_t>& bytes, size_t count, PortCanRunChecker& checker);
    virtual void purgeIfOpen();
    // The read time-out of one transfer.
    virtual CommsStatus setTimeout(uint32_t ms) = 0;
    virtual uint32_t timeout() const = 0;
    // Why the last write failed, in words for the user: timed out, or the
    // connection closed with the system's reason; empty when the port cannot
    // tell or the write went well.
    virtual String lastFailure() const { return lastFailure_; }

    // The slots under the port's lock.
    uint32_t timeoutLocked();
    void setTimeoutLocked(uint32_t ms);
    CommsStatus statusLocked();
    // Partial when fewer bytes went out than the vector holds.
    CommsStatus writeAll(const std::vector<uint8_t>& bytes);
    CommsStatus readLocked(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker);
    // Partial when the write reported success for fewer than the 19 bytes.
    CommsStatus writeFrameLocked(const uint8_t (&frame)[19]);

protected:
    // The two reasons a write fails for.
    static String timedOutFailure(uint64_t ms);
    static String closedFailure(const String& cause);

    std::recursive_mutex portLock_;
    String lastFailure_;
};

} // namespace zarn
