#include "platform/ports/SerialPort.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "zarn/base/Format.h"

namespace zarn {
namespace {

// The line error bits a COM port reports.
constexpr uint32_t kSerialRxOverflow = 0x0001;
constexpr uint32_t kSerialOverrun = 0x0002;
constexpr uint32_t kSerialRxParity = 0x0004;
constexpr uint32_t kSerialFrame = 0x0008;
constexpr uint32_t kSerialBreak = 0x0010;

speed_t serialPortSpeed(uint32_t baud, bool& known)
{
    struct Row {
        uint32_t baud;
        speed_t speed;
    };
    static constexpr Row kRows[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
        {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
        {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
        {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
        {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
    };
    for (const Row& row : kRows) {
        if (row.baud == baud) {
            known = true;
            return row.speed;
        }
    }
    known = false;
    return B0;
}

int serialPortRemainingMs(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

SerialPort::SerialPort(const SerialPortSettings& settings) : SerialPortBase(settings) {}

SerialPort::~SerialPort()
{
    close();
}

CommsStatus SerialPort::open(const std::string& devicePath)
{
    std::lock_guard guard(portLock_);
    close();
    if (settings_.baudRate == 0)
        return CommsError::ConfigureFailed;
    int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return CommsError::OpenFailed;
    fd_ = fd;
    CommsStatus status = configure(settings_);
    if (status != 0) {
        close();
        return status;
    }
    pulseRts_ = settings_.pulseRtsAfterWrite;
    purgeInput();
    return 0;
}

void SerialPort::close()
{
    std::lock_guard guard(portLock_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool SerialPort::isOpen() const
{
    return fd_ >= 0;
}

CommsStatus SerialPort::status()
{
    size_t available = 0;
    return pollStatus(available);
}

CommsStatus SerialPort::pollStatus(size_t& available)
{
    available = 0;
    if (fd_ < 0)
        return CommsError::NotOpen;
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0)
        available = static_cast<size_t>(waiting);
    // Line errors come from the driver's counters; devices without them
    // (pseudo-terminals) have no line errors to report.
    serial_icounter_struct counts{};
    if (::ioctl(fd_, TIOCGICOUNT, &counts) != 0)
        return 0;
    uint32_t errors = 0;
    if (counts.frame != lastFrame_)
        errors |= kSerialFrame;
    if (counts.overrun != lastOverrun_)
        errors |= kSerialOverrun;
    if (counts.parity != lastParity_)
        errors |= kSerialRxParity;
    if (counts.brk != lastBreak_)
        errors |= kSerialBreak;
    if (counts.buf_overrun != lastBufferOverrun_)
        errors |= kSerialRxOverflow;
    lastFrame_ = counts.frame;
    lastOverrun_ = counts.overrun;
    lastParity_ = counts.parity;
    lastBreak_ = counts.brk;
    lastBufferOverrun_ = counts.buf_overrun;
    return errors & errorMask_;
}

void SerialPort::purgeInput()
{
    if (fd_ >= 0)
        ::tcflush(fd_, TCIFLUSH);
}

long SerialPort::readCall(uint8_t* buffer, size_t count)
{
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(settings_.readTimeoutMs +
                                              uint64_t(settings_.readTimeoutPerByteMs) * count);
    size_t got = 0;
    bool hungUp = false;
    while (got < count) {
        ssize_t n = ::read(fd_, buffer + got, count - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return got > 0 ? static_cast<long>(got) : -1;
        // A raw terminal without a minimum count reads 0 for "nothing yet":
        // wait, unless the line hung up and nothing is left to read.
        if (hungUp)
            return got > 0 ? static_cast<long>(got) : -1;
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, serialPortRemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        hungUp = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    return static_cast<long>(got);
}

CommsStatus SerialPort::read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker)
{
    received = 0;
    if (fd_ < 0)
        return CommsError::NotOpen;
    CommsStatus status = this->status();
    if (status != 0) {
        purgeInput();
        logTraffic(1, nullptr, 0, status);
        return status;
    }
    size_t got = 0;
    while (got < count && checker.canRun()) {
        long n = readCall(buffer + got, count - got);
        if (n < 0) {
            status = CommsError::IoFailure;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (status == 0 && got < count)
        status = CommsError::Timeout | (got > 0 ? CommsError::Partial : 0);
    if (status == 0) {
        logTraffic(1, buffer, got, 0);
        received = got;
        return 0;
    }
    logTraffic(1, nullptr, 0, status);
    if (got > 0)
        logTraffic(1, buffer, got, 0);
    return status;
}

CommsStatus SerialPort::write(const uint8_t* bytes, size_t count, size_t& written)
{
    written = 0;
    if (fd_ < 0)
        return CommsError::NotOpen;
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(settings_.writeTimeoutMs +
                                              uint64_t(settings_.writeTimeoutPerByteMs) * count);
    CommsStatus status = 0;
    lastFailure_.clear();
    while (written < count) {
        ssize_t n = ::write(fd_, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            lastFailure_ = closedFailure(fromUtf8(std::strerror(errno)));
            status = this->status() | CommsError::IoFailure;
            break;
        }
        pollfd p{fd_, POLLOUT, 0};
        int ready = ::poll(&p, 1, serialPortRemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // Out of time: the short count tells the caller (writeAll makes it Partial).
        if (ready <= 0) {
            lastFailure_ = timedOutFailure(settings_.writeTimeoutMs + uint64_t(settings_.writeTimeoutPerByteMs) * count);
            break;
        }
    }
    logTraffic(0, bytes, written, status);
    if (pulseRts_ && settings_.flowControl == 0) {
        setLine(lineaction::kSetRts);
        setLine(lineaction::kClearRts);
    }
    return status;
}

CommsStatus SerialPort::setTimeout(uint32_t ms)
{
    settings_.readTimeoutMs = ms;
    // The time-outs are applied by each call itself; nothing to tell the device.
    return fd_ >= 0 ? 0 : CommsError::NotOpen;
}

uint32_t SerialPort::timeout() const
{
    return settings_.readTimeoutMs;
}

CommsStatus SerialPort::configure(const SerialPortSettings& settings)
{
    std::lock_guard guard(portLock_);
    if (fd_ < 0)
        return CommsError::NotOpen;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0)
        return CommsError::ConfigureFailed;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_iflag &= ~(INPCK | IGNPAR | IXON | IXOFF | IXANY);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= kSizes[settings.dataBits > 3 ? 3 : settings.dataBits];
    switch (settings.parity) {
    case 0: break;
    case 1: tio.c_cflag |= PARENB | PARODD; break;
    case 2: tio.c_cflag |= PARENB; break;
    case 3: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    default: tio.c_cflag |= PARENB | CMSPAR; break;  // 4 and 5: space
    }
    if (settings.parity != 0)
        tio.c_iflag |= settings.parity == 5 ? IGNPAR : INPCK;
    // termios knows one or two stop bits: one and a half becomes two.
    if (settings.stopBits != 0)
        tio.c_cflag |= CSTOPB;
    if (settings.flowControl == 1)
        tio.c_cflag |= CRTSCTS;
    else if (settings.flowControl == 2)
        tio.c_iflag |= IXON | IXOFF;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    bool known = false;
    speed_t speed = serialPortSpeed(settings.baudRate, known);
    if (!known || ::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 ||
        ::tcsetattr(fd_, TCSANOW, &tio) != 0)
        return CommsError::ConfigureFailed;
    // A device that cannot keep parity drops the bit silently.
    termios applied{};
    if (settings.parity != 0 && (::tcgetattr(fd_, &applied) != 0 || (applied.c_cflag & PARENB) == 0)) {
        close();
        return CommsError::UnsupportedSettings;
    }
    settings_ = settings;
    errorMask_ = settings.parity == 5 ? (0xFFFF & ~kSerialRxParity) : 0xFFFF;
    return 0;
}

CommsStatus SerialPort::setLine(int action)
{
    if (fd_ < 0)
        return CommsError::NotOpen;
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    int result = -1;
    switch (action) {
    case lineaction::kClearBreak: result = ::ioctl(fd_, TIOCCBRK); break;
    case lineaction::kClearDtr: result = ::ioctl(fd_, TIOCMBIC, &dtr); break;
    case lineaction::kClearRts: result = ::ioctl(fd_, TIOCMBIC, &rts); break;
    case lineaction::kSetBreak: result = ::ioctl(fd_, TIOCSBRK); break;
    case lineaction::kSetDtr: result = ::ioctl(fd_, TIOCMBIS, &dtr); break;
    case lineaction::kSetRts: result = ::ioctl(fd_, TIOCMBIS, &rts); break;
    case lineaction::kActAsXoff: result = ::tcflow(fd_, TCOOFF); break;
    case lineaction::kActAsXon: result = ::tcflow(fd_, TCOON); break;
    default: break;
    }
    return result == 0 ? 0 : CommsError::IoFailure;
}

uint32_t SerialPort::modemStatus()
{
    std::lock_guard guard(portLock_);
    int bits = 0;
    if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &bits) != 0)
        return 0;
    uint32_t status = 0;
    if (bits & TIOCM_CTS)
        status |= modemstatus::kCts;
    if (bits & TIOCM_DSR)
        status |= modemstatus::kDsr;
    if (bits & TIOCM_RI)
        status |= modemstatus::kRing;
    if (bits & TIOCM_CD)
        status |= modemstatus::kCarrier;
    return status;
}

} // namespace zarn
