#include "devices/transport/DisplayPortTCP.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <optional>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/net/Socket.h"

namespace Display {

namespace {

using TcpClock = std::chrono::steady_clock;

int tcpElapsedMs(TcpClock::time_point since)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(TcpClock::now() - since).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, std::numeric_limits<int>::max()));
}

bool tcpWouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

DisplayPortTCP::DisplayPortTCP(zarn::EthernetPresenceInfo display, uint32_t timeoutMs)
    : display_(std::move(display)), timeoutMs_(timeoutMs)
{
    address_ = parseAddress(display_.address);
    tcpPort_ = display_.tcpPort();
    connect();
}

DisplayPortTCP::~DisplayPortTCP()
{
    std::lock_guard guard(portLock_);
    connection_.close();
}

uint32_t DisplayPortTCP::parseAddress(const std::string& text)
{
    uint32_t address = 0;
    size_t parts = 0;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(text.find('.', start), text.size());
        const std::string_view part = std::string_view(text).substr(start, end - start);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        uint32_t value = 0;
        for (char c : part)
            value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > 255 || ++parts > 4)
            return 0;
        address = address << 8 | value;
        if (end == text.size())
            break;
        start = end + 1;
    }
    return parts == 4 ? address : 0;
}

void DisplayPortTCP::connect()
{
    std::lock_guard guard(portLock_);
    lastStatus_ = 0;
    const zarn::SocketResult opened = connection_.open();
    if (!opened.ok()) {
        lastStatus_ = zarn::CommsError::IoFailure;
        return;
    }
    // Bounded by the port's time-out: a display that never answers must not
    // hold the driver thread for the system's minutes-long connect.
    const int limit = static_cast<int>(std::min<uint32_t>(timeoutMs_, std::numeric_limits<int>::max()));
    const zarn::SocketResult connected = connection_.connect(address_, tcpPort_, limit);
    if (!connected.ok()) {
        zarn::logging::error("Failed to connect to ", zarn::toUtf8(display_.describe()), " on TCP ", display_.address,
                             ":", tcpPort_);
        zarn::logging::error(zarn::socketErrorReason(connected.systemError));
        lastStatus_ = zarn::CommsError::IoFailure;
    }
}

bool DisplayPortTCP::isOpen() const
{
    return connection_.isOpen();
}

zarn::CommsStatus DisplayPortTCP::status()
{
    return isOpen() ? lastStatus_ : zarn::CommsError::NotOpen;
}

zarn::CommsStatus DisplayPortTCP::pollStatus(size_t& available)
{
    available = 0;
    if (!isOpen())
        return zarn::CommsError::NotOpen;
    available = connection_.pollNow(0) ? 1 : 0;
    return lastStatus_;
}

void DisplayPortTCP::purgeInput()
{
    uint8_t scratch[1024];
    // A closed peer stays readable with nothing to read: stop there.
    while (connection_.pollNow(0) && connection_.receive(scratch, sizeof scratch).status > 0) {
    }
    lastStatus_ = 0;
}

zarn::CommsStatus DisplayPortTCP::read(uint8_t* buffer, size_t count, size_t& received,
                                       zarn::PortCanRunChecker& checker)
{
    received = 0;
    if (!isOpen())
        return lastStatus_ = zarn::CommsError::NotOpen;
    if (count == 0)
        return lastStatus_ = 0;
    lastFailure_.clear();
    lastStatus_ = zarn::CommsError::Partial;
    const auto start = TcpClock::now();
    while (received < count) {
        if (!checker.canRun()) {
            lastStatus_ = zarn::CommsError::IoFailure;
            break;
        }
        const int left = static_cast<int>(timeoutMs_) - tcpElapsedMs(start);
        connection_.pollNow(std::clamp(left, 0, 1000));
        const zarn::SocketResult result = connection_.receive(buffer + received, count - received);
        if (result.status > 0) {
            lastStatus_ = 0;
            received += static_cast<size_t>(result.status);
            continue;
        }
        if (result.status == 0) {
            // The display closed the connection: nothing more will come.
            lastStatus_ = zarn::CommsError::IoFailure;
            lastFailure_ = closedFailure(zarn::translate(u"ended by the display").str());
            break;
        }
        if (!tcpWouldBlock(result.systemError)) {
            lastStatus_ = zarn::CommsError::IoFailure;
            lastFailure_ = closedFailure(zarn::fromUtf8(zarn::formatSocketError(result.systemError)));
            break;
        }
        if (tcpElapsedMs(start) >= static_cast<int>(std::min<uint32_t>(timeoutMs_, std::numeric_limits<int>::max()))) {
            lastStatus_ = zarn::CommsError::Timeout;
            break;
        }
    }
    return lastStatus_;
}

zarn::CommsStatus DisplayPortTCP::write(const uint8_t* bytes, size_t count, size_t& written)
{
    written = 0;
    if (!isOpen())
        return lastStatus_ = zarn::CommsError::NotOpen;
    lastStatus_ = 0;
    lastFailure_.clear();
    // The clock is read only once a send is refused: a display that keeps up
    // costs no clock reads per block.
    std::optional<TcpClock::time_point> progress;
    const int limit = static_cast<int>(std::min<uint32_t>(timeoutMs_, std::numeric_limits<int>::max()));
    while (written < count) {
        const size_t chunk = std::min<size_t>(count - written, std::numeric_limits<int32_t>::max());
        const zarn::SocketResult result = connection_.send(bytes + written, chunk);
        if (result.ok()) {
            lastStatus_ = 0;
            written += static_cast<size_t>(result.status);
            progress.reset();
            continue;
        }
        if (!tcpWouldBlock(result.systemError)) {
            lastStatus_ = zarn::CommsError::IoFailure;
            lastFailure_ = closedFailure(zarn::fromUtf8(zarn::formatSocketError(result.systemError)));
            break;
        }
        if (!progress)
            progress = TcpClock::now();
        // A display that takes nothing for the whole time-out is not coming back.
        if (tcpElapsedMs(*progress) >= limit) {
            lastStatus_ = zarn::CommsError::Timeout;
            lastFailure_ = timedOutFailure(static_cast<uint64_t>(limit));
            break;
        }
        connection_.waitWritable(std::min(10, limit - tcpElapsedMs(*progress)));
    }
    return lastStatus_;
}

zarn::CommsStatus DisplayPortTCP::setTimeout(uint32_t ms)
{
    timeoutMs_ = ms;
    return 0;
}

} // namespace Display
