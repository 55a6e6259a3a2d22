/*
 * Runs SerialPort against a kernel terminal instead of hardware. The fixture creates a
 * pseudo-terminal and keeps its master side; a test opens the terminal side by path_ through a
 * SerialPort, lets the master send or receive bytes, and compares status values, counts and
 * monitor entries. Bytes are sent only after the port is open. Short time-outs keep the reads that
 * are meant to fail quick.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ports/RecordingMonitor.h"
#include "platform/ports/SerialPort.h"

using namespace zarn;

namespace {

// A pseudo-terminal pair: the port opens the terminal side, the test plays
// the device on the master side.
class SerialPortTest : public ::testing::Test {
protected:
    // grantpt and unlockpt have to come before the terminal side can be opened. A failed ASSERT
    // here skips the test body, yet TearDown still runs, which is why master_ starts at -1.
    void SetUp() override
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0) << "no pseudo-terminal";
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        const char* name = ::ptsname(master_);
        ASSERT_NE(name, nullptr);
        // ptsname returns a static buffer that a later call may overwrite, hence the copy.
        path_ = name;
        // The master side must not echo or translate what the port writes.
        termios tio{};
        ASSERT_EQ(::tcgetattr(master_, &tio), 0);
        ::cfmakeraw(&tio);
        ASSERT_EQ(::tcsetattr(master_, TCSANOW, &tio), 0);
    }
    void TearDown() override
    {
        if (master_ >= 0)
            ::close(master_);
    }

    // Zero per-byte times keep the time-outs at their 30 ms constants whatever the length of a
    // transfer.
    static SerialPortSettings fastSettings()
    {
        SerialPortSettings s;
        s.baudRate = 115200;
        s.readTimeoutMs = 30;
        s.readTimeoutPerByteMs = 0;
        s.writeTimeoutMs = 30;
        s.writeTimeoutPerByteMs = 0;
        return s;
    }

    void deviceSends(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Collects up to count bytes in a loop, since a read may deliver only a part. The 5000 ms
    // limit applies to each wait, not to the whole. After a time-out or error the result is
    // shorter than count.
    std::vector<uint8_t> deviceReceives(size_t count)
    {
        std::vector<uint8_t> out;
        while (out.size() < count) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            uint8_t chunk[256];
            ssize_t n = ::read(master_, chunk, std::min(sizeof chunk, count - out.size()));
            if (n <= 0)
                break;
            out.insert(out.end(), chunk, chunk + n);
        }
        return out;
    }

    // Opens the terminal a second time to read its settings while the port holds it open; they
    // belong to the terminal, not to a descriptor. ASSERT cannot be used in a function that
    // returns a value.
    termios portSide()
    {
        int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::tcgetattr(fd, &tio), 0);
        ::close(fd);
        return tio;
    }

    int master_ = -1;
    std::string path_;
};

} // namespace

TEST_F(SerialPortTest, ClosedPortAnswersNotOpen)
{
    SerialPort port(fastSettings());
    uint8_t buffer[4] = {};
    // Both counts start at 7 so that the zeros below show a closed port resetting them.
    size_t count = 7;
    size_t available = 7;
    PortCanRunCheckerAlways always;
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.status(), CommsError::NotOpen);
    EXPECT_EQ(port.pollStatus(available), CommsError::NotOpen);
    EXPECT_EQ(available, 0u);
    EXPECT_EQ(port.read(buffer, 4, count, always), CommsError::NotOpen);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.write(buffer, 4, count), CommsError::NotOpen);
    EXPECT_EQ(port.configure(fastSettings()), CommsError::NotOpen);
    EXPECT_EQ(port.setLine(lineaction::kSetDtr), CommsError::NotOpen);
    EXPECT_EQ(port.modemStatus(), 0u);
}

TEST_F(SerialPortTest, OpenNeedsABaudRateAndADevice)
{
    SerialPortSettings noBaud = fastSettings();
    noBaud.baudRate = 0;
    SerialPort withoutBaud(noBaud);
    EXPECT_EQ(withoutBaud.open(path_), CommsError::ConfigureFailed);
    EXPECT_FALSE(withoutBaud.isOpen());

    SerialPort missing(fastSettings());
    EXPECT_EQ(missing.open("/dev/no-such-serial-device"), CommsError::OpenFailed);

    SerialPortSettings oddRate = fastSettings();
    // No termios speed constant exists for 12345 baud, so the port refuses it although the device
    // exists, and must not be left open.
    oddRate.baudRate = 12345;
    SerialPort odd(oddRate);
    EXPECT_EQ(odd.open(path_), CommsError::ConfigureFailed);
    EXPECT_FALSE(odd.isOpen());
}

TEST_F(SerialPortTest, SettingsReachTheLine)
{
    // A pseudo-terminal keeps speed, stop bits and flow control; it always
    // reads 8 bits without parity (see the next test).
    struct Case {
        uint32_t baud, stopBits, flow;
        speed_t speed;
        // Bits that must be set and bits that must be clear; a bit in neither mask is not checked,
        // such as CRTSCTS in the last row.
        tcflag_t cflagOn, cflagOff;
        tcflag_t iflagOn, iflagOff;
    };
    // Stop-bit values 1 and 2 both end up as CSTOPB. Flow control 1 selects the RTS/CTS lines, 2
    // selects XON/XOFF.
    const Case cases[] = {
        {9600, 0, 0, B9600, 0, CSTOPB | CRTSCTS, 0, IXON | IXOFF},
        {19200, 2, 0, B19200, CSTOPB, CRTSCTS, 0, IXON},
        {115200, 0, 1, B115200, CRTSCTS, CSTOPB, 0, IXON},
        {57600, 1, 2, B57600, CSTOPB, CRTSCTS, IXON | IXOFF, 0},
        {2000000, 0, 0, B2000000, 0, CSTOPB, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        SerialPortSettings s = fastSettings();
        s.baudRate = c.baud;
        s.stopBits = c.stopBits;
        s.flowControl = c.flow;
        SerialPort port(s);
        ASSERT_EQ(port.open(path_), 0u);
        termios tio = portSide();
        EXPECT_EQ(::cfgetospeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & c.cflagOn, c.cflagOn);
        EXPECT_EQ(tio.c_cflag & c.cflagOff, 0u);
        EXPECT_EQ(tio.c_iflag & c.iflagOn, c.iflagOn);
        EXPECT_EQ(tio.c_iflag & c.iflagOff, 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    }
}

TEST_F(SerialPortTest, ParityOnALineThatCannotKeepItIsUnsupported)
{
    // tcsetattr reports success if it could make any of the changes, so a dropped parity bit shows
    // only when the settings are read back.
    for (uint32_t parity = 1; parity <= 5; ++parity) {
        SerialPortSettings s = fastSettings();
        s.parity = parity;
        SerialPort port(s);
        EXPECT_EQ(port.open(path_), CommsError::UnsupportedSettings) << parity;
        EXPECT_FALSE(port.isOpen());
    }
}

TEST_F(SerialPortTest, ReadsWhatTheDeviceSends)
{
    SerialPort port(fastSettings());
    auto monitor = std::make_shared<platform_test::RecordingMonitor>();
    port.setMonitor(monitor);
    ASSERT_EQ(port.open(path_), 0u);
    deviceSends({1, 2, 3, 4, 5});
    uint8_t buffer[5] = {};
    size_t received = 0;
    PortCanRunCheckerAlways always;
    EXPECT_EQ(port.readLocked(buffer, 5, received, always), 0u);
    EXPECT_EQ(received, 5u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    auto entries = monitor->ofKind(monitorkind::kReceive);
    // The five bytes may arrive in pieces, yet the read is logged as one entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].data.size(), 5u);
}

TEST_F(SerialPortTest, ShortReadsRunOutOfTime)
{
    struct Case {
        size_t sent;
        CommsStatus expected;
    };
    // A read that runs out of time reports a count of 0 even when three of the ten bytes came; in
    // status and count, the Partial bit is the only sign of them.
    const Case cases[] = {
        {0, CommsError::Timeout},
        {3, CommsError::Timeout | CommsError::Partial},
    };
    for (const Case& c : cases) {
        SerialPort port(fastSettings());
        auto monitor = std::make_shared<platform_test::RecordingMonitor>();
        port.setMonitor(monitor);
        ASSERT_EQ(port.open(path_), 0u);
        deviceSends(std::vector<uint8_t>(c.sent, 7));
        uint8_t buffer[10] = {};
        size_t received = 99;
        PortCanRunCheckerAlways always;
        EXPECT_EQ(port.read(buffer, 10, received, always), c.expected);
        EXPECT_EQ(received, 0u);
        EXPECT_EQ(monitor->ofKind(monitorkind::kReceiveError).size(), 1u);
    }
}

TEST_F(SerialPortTest, ACheckerThatRefusesStopsTheRead)
{
    SerialPort port(fastSettings());
    ASSERT_EQ(port.open(path_), 0u);
    deviceSends({1, 2});
    bool go = false;
    PortCanRunCheckerBool checker(&go);
    std::vector<uint8_t> bytes{9};
    // A refusal is no error: status 0, vector unchanged. The two sent bytes stay in the terminal,
    // so the second call, with the flag now true, still gets them.
    EXPECT_EQ(port.readAppend(bytes, 2, checker), 0u);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{9}));
    go = true;
    EXPECT_EQ(port.readAppend(bytes, 2, checker), 0u);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 1, 2}));
}

TEST_F(SerialPortTest, AGoneDeviceIsAnIoFailure)
{
    SerialPort port(fastSettings());
    ASSERT_EQ(port.open(path_), 0u);
    ::close(master_);
    // Keeps TearDown from closing the same number again, which could belong to another descriptor
    // by then.
    master_ = -1;
    uint8_t buffer[4];
    size_t received = 0;
    PortCanRunCheckerAlways always;
    // Closing the master hangs up the terminal; that must come out as a failure, not as a
    // time-out.
    EXPECT_EQ(port.read(buffer, 4, received, always), CommsError::IoFailure);
    EXPECT_EQ(received, 0u);
}

TEST_F(SerialPortTest, WritesReachTheDevice)
{
    SerialPort port(fastSettings());
    auto monitor = std::make_shared<platform_test::RecordingMonitor>();
    port.setMonitor(monitor);
    ASSERT_EQ(port.open(path_), 0u);
    std::vector<uint8_t> bytes(1000);
    // Since 7 is odd, the values repeat only after 256 bytes; i = 37 gives 259, stored as 3. Lost
    // or swapped neighbours therefore show up in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    // Nothing is read on the master until this returns, so the terminal has to buffer all 1000
    // bytes.
    EXPECT_EQ(port.writeAll(bytes), 0u);
    EXPECT_EQ(deviceReceives(bytes.size()), bytes);
    EXPECT_EQ(monitor->ofKind(monitorkind::kTransmit).size(), 1u);
}

TEST_F(SerialPortTest, PollStatusCountsWaitingBytesAndPurgeDropsThem)
{
    SerialPort port(fastSettings());
    ASSERT_EQ(port.open(path_), 0u);
    deviceSends({1, 2, 3, 4});
    // The terminal side takes the bytes a moment after the master wrote them.
    size_t available = 0;
    // Waits about a second at most: 500 rounds of 2 ms.
    for (int i = 0; i < 500 && available < 4; ++i) {
        ASSERT_EQ(port.pollStatus(available), 0u);
        if (available < 4)
            ::usleep(2000);
    }
    EXPECT_EQ(available, 4u);
    // Purging before all four bytes had arrived would let the late ones through, and the last
    // count might not be 0.
    port.purgeIfOpen();
    EXPECT_EQ(port.pollStatus(available), 0u);
    EXPECT_EQ(available, 0u);
}

TEST_F(SerialPortTest, TimeoutIsTheReadConstant)
{
    SerialPort port(fastSettings());
    ASSERT_EQ(port.open(path_), 0u);
    EXPECT_EQ(port.timeoutLocked(), 30u);
    port.setTimeoutLocked(80);
    EXPECT_EQ(port.timeout(), 80u);
}

TEST_F(SerialPortTest, LineActionsOnAPseudoTerminal)
{
    // A pseudo-terminal has break and flow control but no modem lines.
    struct Case {
        int action;
        CommsStatus expected;
    };
    // All rows use the same open port, so order counts: the break is cleared after it is set, and
    // kActAsXon follows kActAsXoff.
    const Case cases[] = {
        {lineaction::kSetBreak, 0},  {lineaction::kClearBreak, 0}, {lineaction::kActAsXoff, 0},
        {lineaction::kActAsXon, 0},  {lineaction::kSetDtr, CommsError::IoFailure},
        {lineaction::kSetRts, CommsError::IoFailure}, {8, CommsError::IoFailure},
    };
    SerialPort port(fastSettings());
    ASSERT_EQ(port.open(path_), 0u);
    for (const Case& c : cases)
        EXPECT_EQ(port.setLine(c.action), c.expected) << c.action;
    EXPECT_EQ(port.modemStatus(), 0u);
}
