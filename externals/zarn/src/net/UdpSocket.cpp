#include "zarn/net/UdpSocket.h"

#include <cerrno>
#include <cstdint>
#include <limits>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "zarn/base/Exception.h"
#include "zarn/net/SocketPoller.h"

namespace zarn {

namespace {

SocketResult failure(int error = errno)
{
    return SocketResult{-1, error};
}

SocketResult notOpen()
{
    return failure(EBADF);
}

sockaddr_in makeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

SocketResult setFlag(int handle, int option)
{
    if (handle == Socket::kInvalid)
        return notOpen();
    const int on = 1;
    if (::setsockopt(handle, SOL_SOCKET, option, &on, sizeof on) != 0)
        return failure();
    return {};
}

} // namespace

UdpSocket::UdpSocket(SocketPoller* poller) : poller_(poller) {}

UdpSocket::~UdpSocket()
{
    close();
    if (registered_ && poller_)
        poller_->remove(this);
}

SocketResult UdpSocket::open()
{
    close();
    const int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return failure();
    socket_.attach(handle);
    if (!registered_ && poller_) {
        poller_->add(this);
        registered_ = true;
    }
    return {};
}

void UdpSocket::close()
{
    closeSocket(socket_);
    readable_ = false;
    polled_ = false;
}

SocketResult UdpSocket::setNonBlocking()
{
    if (!isOpen())
        return notOpen();
    const int flags = ::fcntl(handle(), F_GETFL);
    if (flags < 0 || ::fcntl(handle(), F_SETFL, flags | O_NONBLOCK) != 0)
        return failure();
    return {};
}

SocketResult UdpSocket::setReuseAddress()
{
    return setFlag(handle(), SO_REUSEADDR);
}

SocketResult UdpSocket::setBroadcast()
{
    return setFlag(handle(), SO_BROADCAST);
}

SocketResult UdpSocket::bind(uint32_t address, uint16_t port)
{
    if (!isOpen())
        return notOpen();
    const sockaddr_in local = makeAddress(address, port);
    if (::bind(handle(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return failure();
    return {};
}

uint16_t UdpSocket::localPort() const
{
    if (!isOpen())
        return 0;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(handle(), reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return 0;
    return ntohs(local.sin_port);
}

SocketResult UdpSocket::receiveFrom(void* buffer, std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw InternalException(u"UDP receive buffer is too large");
    readable_ = false;
    polled_ = false;
    if (!isOpen())
        return notOpen();
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    // MSG_TRUNC gives the datagram's real length, so an oversized one is
    // recognised and dropped instead of being read cut short.
    const ssize_t n =
        ::recvfrom(handle(), buffer, size, MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &length);
    if (n < 0)
        return failure();
    if (static_cast<std::size_t>(n) > size)
        return failure(EMSGSIZE);
    if (sender.sin_family == AF_INET) {
        senderAddress_ = ntohl(sender.sin_addr.s_addr);
        senderPort_ = ntohs(sender.sin_port);
    } else {
        senderAddress_ = 0;
        senderPort_ = 0;
    }
    return SocketResult{static_cast<int32_t>(n), 0};
}

SocketResult UdpSocket::sendTo(const void* bytes, std::size_t length, uint32_t address, uint16_t port)
{
    if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw InternalException(u"UDP datagram is too large");
    if (!isOpen())
        return notOpen();
    const sockaddr_in target = makeAddress(address, port);
    const ssize_t n =
        ::sendto(handle(), bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (n < 0)
        return failure();
    return SocketResult{static_cast<int32_t>(n), 0};
}

bool UdpSocket::pollNow()
{
    readable_ = false;
    polled_ = true;
    if (!isOpen())
        return false;
    pollfd entry{handle(), POLLIN, 0};
    readable_ = ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
    return readable_;
}

} // namespace zarn
