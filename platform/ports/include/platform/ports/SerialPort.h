#pragma once
// A serial line on a tty device (/dev/ttyUSB*, /dev/ttyACM*, a pseudo-terminal)
// through termios. Each read or write call is bounded by the settings'
// constant and per-byte time-outs, as a COM port's are.

#include <string>

#include "platform/ports/SerialPortBase.h"

namespace zarn {

class SerialPort : public SerialPortBase {
public:
    explicit SerialPort(const SerialPortSettings& settings);
    ~SerialPort() override;

    // Opens the device and applies the settings; OpenFailed when the device
    // cannot be opened, ConfigureFailed without a baud rate (nothing is touched).
    CommsStatus open(const std::string& devicePath);
    void close();

    bool isOpen() const override;
    CommsStatus status() override;
    CommsStatus pollStatus(size_t& available) override;
    void purgeInput() override;
    CommsStatus read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker) override;
    CommsStatus write(const uint8_t* bytes, size_t count, size_t& written) override;
    CommsStatus setTimeout(uint32_t ms) override;
    uint32_t timeout() const override;
    CommsStatus configure(const SerialPortSettings& settings) override;
    CommsStatus setLine(int action) override;
    uint32_t modemStatus() override;

private:
    // One read call: what comes within the call's time-out; -1 on failure.
    long readCall(uint8_t* buffer, size_t count);

    int fd_ = -1;
    uint32_t errorMask_ = 0xFFFF;
    // The line's error counters at the last status, to report only new errors.
    int lastFrame_ = 0, lastOverrun_ = 0, lastParity_ = 0, lastBreak_ = 0, lastBufferOverrun_ = 0;
};

} // namespace zarn
