#pragma once
// Display::DriverV1: the version-1 command protocol over a byte port (USB,
// TCP or a simulated display). The host sends 20-byte command blocks, data in
// blocks of up to 2048 bytes; the display answers with short records or runs
// of 2048-byte blocks. All numbers on the wire are little-endian.

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/base/ClockStamp.h"
#include "devices/drivers/Driver.h"
#include "devices/drivers/DriverFactory.h"
#include "platform/ports/PortBase.h"
#include "zarn/base/GuardedObject.h"

namespace zarn {
class EthernetPresenceInfo;
struct LibUsbDevice;
} // namespace zarn

namespace Display {

class DriverV1 final : public Driver {
public:
    using PortPtr = zarn::RefCountedGuardedPtr<zarn::PortBase>;

    static constexpr size_t kCommandSize = 20;
    static constexpr size_t kBlockSize = 2048;
    static constexpr size_t kDeviceInfoSize = 46;
    static constexpr uint32_t kReadyTimeoutMs = 120000;
    static constexpr uint32_t kUsbTimeoutMs = 15000;
    // The wait for a display's answer reads in slices this long, so that an
    // interrupt is seen promptly.
    static constexpr uint32_t kReadySliceMs = 200;

    DriverV1(PortPtr port, std::shared_ptr<const DriverInfo> driverInfo);
    ~DriverV1() override;

    // A USB display: read endpoint 0x82, write endpoint 0x01, 15 s time-out.
    static OpenResult openUsb(const zarn::LibUsbDevice& device, std::shared_ptr<const DriverInfo> driverInfo);
    // An Ethernet display at the address and TCP port of its presence reply.
    static OpenResult openEthernet(const zarn::EthernetPresenceInfo& display,
                                   std::shared_ptr<const DriverInfo> driverInfo);

    const PortPtr& port() const noexcept { return port_; }

    Error programLocalTime() override;
    Error eraseLog() override;
    Error eraseOriginalSetup() override;
    Error uploadSetup(const StreamPtr& stream) override;
    Error uploadFirmware(const StreamPtr& stream) override;
    Error uploadOriginalSetup(const StreamPtr& stream) override;
    Error programLogSetup(const StreamPtr& stream) override;
    Error downloadSetup(const StreamPtr& stream) override;
    Error downloadAppletLog(const StreamPtr& stream, AppletLogDownload what) override;
    Error uploadTrackDb(const StreamPtr& stream) override;
    Error downloadTrackDb(const StreamPtr& stream) override;
    Error sendCommand6(double value) override;
    Error sendCommand5() override;
    Error sendCommand13() override;
    Error sendCommand4(uint32_t value) override;
    Error sendCommand24(uint32_t value) override;
    Error waitForDeviceReady() override;
    std::tuple<Error, DeviceInfo> getDeviceInfo() override;
    std::tuple<Error, uint32_t> logRunCount() override;
    std::tuple<Error, std::shared_ptr<std::vector<LogRun>>> logRuns() override;
    std::tuple<Error, std::string> getBootCodeVersion() override;

    // The device record of a version-1 answer (46 bytes, zeros past the answer).
    static DeviceInfo decodeDeviceInfo(const uint8_t (&record)[kDeviceInfoSize],
                                       std::shared_ptr<const DriverInfo> driverInfo);

    // The command blocks: always kCommandSize bytes, the code first, the
    // argument little-endian from byte 1, zeros elsewhere.
    static void makeCommandBlock(std::vector<uint8_t>& block, uint8_t code);
    // Set clock: second, minute, hour, day, month and year - 2000, in BCD.
    static void makeCommandBlock3(std::vector<uint8_t>& block, const ClockTime& time);
    static void makeCommandBlock4(std::vector<uint8_t>& block, int32_t value);
    static void makeCommandBlock5(std::vector<uint8_t>& block);
    static void makeCommandBlock6(std::vector<uint8_t>& block, double value);
    static void makeCommandBlock11(std::vector<uint8_t>& block);
    static void makeCommandBlock13(std::vector<uint8_t>& block);
    static void makeCommandBlock17(std::vector<uint8_t>& block);
    static void makeCommandBlock24(std::vector<uint8_t>& block, int32_t value);
    // A stored block: its first 16 bytes and its word at byte 16.
    static void copyCommandBlock(std::vector<uint8_t>& block, const uint8_t (&stored)[kCommandSize]);

private:
    void startBlock(uint8_t code);
    void putWord(size_t offset, uint32_t value);
    Error sendBlock();
    Error send(const std::vector<uint8_t>& bytes);
    Error receive(uint8_t* buffer, size_t count);
    Error sendCommand(uint8_t code);
    Error upload(uint8_t code, const StreamPtr& stream);
    Error download(uint8_t code, const StreamPtr& stream, AppletLogDownload what);
    std::tuple<Error, std::vector<LogRun>> readLogDirectory();
    std::tuple<Error, DeviceInfo> deviceInfoExchange(bool waitForAnswer);
    // The first byte of an answer, read in slices until it comes, the ready
    // time-out passes or the driver is interrupted (Aborted).
    Error awaitAnswerByte(uint8_t& byte);

    PortPtr port_;
    std::vector<uint8_t> block_;
};

} // namespace Display
