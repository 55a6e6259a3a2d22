#pragma once
// Display::Driver: one opened display, whatever carries its bytes. Every
// operation reports its outcome as a Display::Error; operations on one driver
// run one at a time on the driver service thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "devices/drivers/DeviceInfo.h"
#include "devices/base/Error.h"

namespace Display {

class DriverInfo;
class Stream;

// What downloadAppletLog fetches.
enum class AppletLogDownload : int32_t {
    Recent = 0,
    Whole = 1,
};

// One entry of a unit's log directory, kept as the unit reported it.
struct LogRun {
    uint8_t raw[6] = {};
    uint32_t value = 0;
    uint16_t shortValue = 0;
};
static_assert(sizeof(LogRun) == 16);

class Driver : public std::enable_shared_from_this<Driver> {
public:
    using StreamPtr = std::shared_ptr<Stream>;

    explicit Driver(std::shared_ptr<const DriverInfo> info) : driverInfo_(std::move(info)) {}
    virtual ~Driver() = 0;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Set by the simulated-display factory only.
    bool isSimulated() const noexcept { return simulated_; }
    void setSimulated(bool simulated) noexcept { simulated_ = simulated; }
    const std::shared_ptr<const DriverInfo>& driverInfo() const noexcept { return driverInfo_; }

    // Any thread: asks a long wait for the device or a transfer to give up
    // (it reports Aborted at its next block), so that the service thread can
    // be joined at once. The driver stays interrupted.
    void interrupt() noexcept { interrupted_.store(true, std::memory_order_release); }
    bool isInterrupted() const noexcept { return interrupted_.load(std::memory_order_acquire); }

    virtual Error programLocalTime() = 0;
    virtual Error eraseLog() = 0;
    virtual Error eraseOriginalSetup() = 0;
    virtual Error uploadSetup(const StreamPtr& stream) = 0;
    virtual Error uploadFirmware(const StreamPtr& stream) = 0;
    virtual Error uploadOriginalSetup(const StreamPtr& stream) = 0;
    virtual Error programLogSetup(const StreamPtr& stream) = 0;
    virtual Error downloadSetup(const StreamPtr& stream) = 0;
    virtual Error downloadAppletLog(const StreamPtr& stream, AppletLogDownload what) = 0;
    virtual Error uploadTrackDb(const StreamPtr& stream) = 0;
    virtual Error downloadTrackDb(const StreamPtr& stream) = 0;
    virtual Error sendCommand6(double value) = 0;
    virtual Error sendCommand5() = 0;
    virtual Error sendCommand13() = 0;
    virtual Error sendCommand4(uint32_t value) = 0;
    virtual Error sendCommand24(uint32_t value) = 0;
    virtual Error waitForDeviceReady() = 0;
    virtual std::tuple<Error, DeviceInfo> getDeviceInfo() = 0;
    virtual std::tuple<Error, uint32_t> logRunCount() = 0;
    virtual std::tuple<Error, std::shared_ptr<std::vector<LogRun>>> logRuns() = 0;
    virtual std::tuple<Error, std::string> getBootCodeVersion() = 0;
    // logRunCount's error with whether the count is 0 (true when it failed:
    // callers look at the error first).
    virtual std::tuple<Error, bool> isLogEmpty();

private:
    bool simulated_ = false;
    std::atomic<bool> interrupted_{false};
    std::shared_ptr<const DriverInfo> driverInfo_;
};

} // namespace Display
