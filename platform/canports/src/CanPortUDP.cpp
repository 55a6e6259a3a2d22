#include "platform/canports/CanPortUDP.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include <poll.h>

#include "platform/canports/CanDatagram.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/PortLogLines.h"
#include "zarn/net/Socket.h"

namespace zarn {

CanPortUDP::CanPortUDP(std::string remoteHost, const TimerClock& clock)
    : CanPort(clock), remoteHost_(std::move(remoteHost))
{
}

CanPortUDP::~CanPortUDP()
{
    close();
}

bool CanPortUDP::isOpen() const
{
    return socket_ && socket_->isOpen();
}

uint16_t CanPortUDP::boundPort() const
{
    return isOpen() ? socket_->localPort() : 0;
}

CanStatus CanPortUDP::open(uint64_t)
{
    if (!remoteHost_.empty()) {
        logText(translate(u"Resolving remote host: %0").arg(fromUtf8(remoteHost_)), 0);
        uint32_t address = resolveHost(remoteHost_);
        if (address == 0)
            return canstatus::kNetworkNotUsable;
        remoteAddress_ = address;
        logText(translate(u"Resolved remote host: %0.%1.%2.%3")
                    .arg(static_cast<int>(address >> 24))
                    .arg(static_cast<int>((address >> 16) & 0xFF))
                    .arg(static_cast<int>((address >> 8) & 0xFF))
                    .arg(static_cast<int>(address & 0xFF)),
                0);
    }
    auto socket = std::make_unique<UdpSocket>(&sockets_);
    SocketResult result = socket->open();
    if (!result.ok()) {
        const String why = translate(u"Open socket failed - %0").arg(fromUtf8(formatSocketError(result.systemError))).str();
        logging::logPortError(why);
        logText(why, 1);
        return canstatus::kNoResources;
    }
    socket->setNonBlocking();
    logText(translate(u"Binding to local port %0, remote port is %1.")
                .arg(static_cast<int>(localPort_))
                .arg(static_cast<int>(remotePort_)),
            0);
    result = socket->bind(0, localPort_);
    if (!result.ok()) {
        const String why = translate(u"Bind failed - %0").arg(fromUtf8(formatSocketError(result.systemError))).str();
        logging::logPortError(why);
        logText(why, 1);
        return canstatus::kNetworkInUse;
    }
    socket_ = std::move(socket);
    return canstatus::kOk;
}

void CanPortUDP::close()
{
    // Frames already queued stay for a later open.
    socket_.reset();
}

void CanPortUDP::enqueue(const CanFrame& frame)
{
    if (queue_.size() >= capacity_) {
        ++overruns_;
        overrunPending_ = true;
        return;
    }
    queue_.push_back(frame);
}

bool CanPortUDP::receiveOne(int waitMs)
{
    if (!queue_.empty())
        return true;
    sockets_.poll(waitMs);
    uint8_t buffer[kReceiveBufferSize];
    SocketResult result = socket_->receiveFrom(buffer, sizeof buffer);
    if (!result.ok())
        return result.systemError == EAGAIN || result.systemError == EWOULDBLOCK;
    if (result.status == 0)
        return true;
    const size_t before = overruns_;
    bool parsed = parseDatagram([this](const CanFrame& frame) { enqueue(frame); }, buffer,
                                static_cast<size_t>(result.status));
    if (overruns_ != before)
        logText(translate(u"Receive queue full: %0 frames dropped").arg(static_cast<int>(overruns_ - before)), 1);
    return parsed;
}

bool CanPortUDP::receiveChecked(int waitMs)
{
    try {
        return receiveOne(waitMs);
    } catch (const Exception&) {
        return false;
    }
}

CanStatus CanPortUDP::reset()
{
    if (!isOpen())
        return canstatus::kNoDriver;
    queue_.clear();
    uint8_t scratch[1024];
    while (socket_->pollNow() && socket_->isReadable()) {
        SocketResult dropped = socket_->receiveFrom(scratch, sizeof scratch);
        if (!dropped.ok() && dropped.systemError != EMSGSIZE)
            break;
    }
    return canstatus::kOk;
}

CanStatus CanPortUDP::status()
{
    if (!isOpen())
        return canstatus::kNoDriver;
    CanStatus status = canstatus::kOk;
    if (queue_.empty() && !receiveChecked(0))
        status = canstatus::kUnknown;
    else if (queue_.empty())
        status = canstatus::kReceiveEmpty;
    if (overrunPending_) {
        overrunPending_ = false;
        status |= canstatus::kReceiveOverrun;
    }
    return status;
}

CanStatus CanPortUDP::read(CanFrame* frame, uint64_t*, uint32_t timeoutMs)
{
    if (!isOpen())
        return canstatus::kNoDriver;
    if (queue_.empty() && !receiveChecked(static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX))))
        return canstatus::kUnknown;
    if (queue_.empty())
        return canstatus::kReceiveEmpty;
    if (frame == nullptr)
        return canstatus::kOk;
    *frame = queue_.front();
    queue_.pop_front();
    logTraffic(1, frame->data.data(), frame->length, 0);
    return canstatus::kOk;
}

bool CanPortUDP::waitForInput(int timeoutMs) const
{
    if (!queue_.empty())
        return true;
    if (!isOpen())
        return false;
    // A poll of its own: the socket set's flags belong to the reading side.
    pollfd entry{socket_->handle(), POLLIN, 0};
    return ::poll(&entry, 1, std::max(timeoutMs, 0)) > 0;
}

CanStatus CanPortUDP::write(const CanFrame& frame)
{
    if (!isOpen())
        return canstatus::kNoDriver;
    uint32_t address = remoteAddress_;
    uint16_t port = remotePort_;
    if (address == 0 || port == 0) {
        address = socket_->senderAddress();
        port = socket_->senderPort();
    }
    if (address == 0 || port == 0)
        return canstatus::kUnknown;
    std::vector<uint8_t> datagram = buildCanDatagram(frame);
    if (!socket_->sendTo(datagram.data(), datagram.size(), address, port).ok())
        return canstatus::kUnknown;
    logTraffic(0, frame.data.data(), frame.length, 0);
    return canstatus::kOk;
}

CanStatus CanPortUDP::resync()
{
    reset();
    return canstatus::kOk;
}

} // namespace zarn
