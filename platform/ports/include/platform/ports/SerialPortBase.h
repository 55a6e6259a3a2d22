#pragma once
// Serial line settings and the base of the ports that behave like a serial
// line (a tty device, an FTDI adapter).

#include <cstdint>

#include "platform/ports/PortBase.h"

namespace zarn {

struct SerialPortSettings {
    uint32_t baudRate = 0;                // must be set
    uint32_t dataBits = 3;                // 0: 5 bits, 1: 6, 2: 7, 3: 8
    uint32_t parity = 0;                  // 0 none, 1 odd, 2 even, 3 mark, 4 space, 5 space with parity errors ignored
    uint32_t stopBits = 0;                // 0 one, 1 one and a half, 2 two
    uint32_t flowControl = 0;             // 0 none, 1 RTS/CTS, 2 XON/XOFF
    uint32_t readTimeoutMs = 40;          // constant part of the read time-out
    uint32_t readTimeoutPerByteMs = 3;    // per-byte part of the read time-out
    uint32_t writeTimeoutMs = 40;         // constant part of the write time-out
    uint32_t writeTimeoutPerByteMs = 3;   // per-byte part of the write time-out
    bool pulseRtsAfterWrite = false;      // set and clear RTS after each write (without flow control)
};

// Line actions of setLine.
namespace lineaction {
inline constexpr int kClearBreak = 0;
inline constexpr int kClearDtr = 1;
inline constexpr int kClearRts = 2;
inline constexpr int kSetBreak = 3;
inline constexpr int kSetDtr = 4;
inline constexpr int kSetRts = 5;
inline constexpr int kActAsXoff = 6;
inline constexpr int kActAsXon = 7;
} // namespace lineaction

// Modem status bits of modemStatus.
namespace modemstatus {
inline constexpr uint32_t kCts = 0x10;
inline constexpr uint32_t kDsr = 0x20;
inline constexpr uint32_t kRing = 0x40;
inline constexpr uint32_t kCarrier = 0x80;
} // namespace modemstatus

class SerialPortBase : public PortBase {
public:
    explicit SerialPortBase(const SerialPortSettings& settings);

    const SerialPortSettings& settings() const { return settings_; }

    // 1 start bit, the data bits, a parity bit and the stop bits, times 1000,
    // divided by the baud rate in whole milliseconds; 0 without a baud rate.
    double msPerCharacter() const override;

    virtual CommsStatus configure(const SerialPortSettings& settings) = 0;
    virtual CommsStatus setLine(int action) = 0;
    // The modem status bits (mask 0xF0); 0 on failure.
    virtual uint32_t modemStatus() = 0;

protected:
    SerialPortSettings settings_;
    // The RTS pulse in force: off until a transport's open copies the setting.
    bool pulseRts_ = false;
};

} // namespace zarn
