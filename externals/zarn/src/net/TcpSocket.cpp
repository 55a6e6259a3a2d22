#include "zarn/net/TcpSocket.h"

#include <cerrno>
#include <chrono>
#include <limits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include "zarn/base/Exception.h"

namespace zarn {

namespace {

SocketResult tcpFailure(int error)
{
    return SocketResult{-1, error};
}

sockaddr_in tcpAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

// One poll of one handle for events, repeated after a signal for the time left.
int tcpPollFor(int handle, short events, int timeoutMs, short& revents)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd entry{handle, events, 0};
    int result = ::poll(&entry, 1, timeoutMs);
    while (result < 0 && errno == EINTR) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        entry.revents = 0;
        result = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
    }
    revents = entry.revents;
    return result;
}

void tcpCheckSize(std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw InternalException(u"TCP transfer is too large");
}

} // namespace

SocketResult TcpSocket::open()
{
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        const int error = errno;
        close();
        return tcpFailure(error);
    }
    adopt(handle);
    return {};
}

SocketResult TcpSocket::connect(uint32_t address, uint16_t port, int timeoutMs)
{
    if (!isOpen())
        return tcpFailure(EBADF);
    if (const SocketResult result = setNonBlocking(); !result.ok())
        return result;
    const sockaddr_in target = tcpAddress(address, port);
    if (::connect(handle(), reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
        return {};
    if (errno != EINPROGRESS)
        return tcpFailure(errno);
    short revents = 0;
    const int ready = tcpPollFor(handle(), POLLOUT, timeoutMs < 0 ? 0 : timeoutMs, revents);
    if (ready < 0)
        return tcpFailure(errno);
    if (ready == 0)
        return tcpFailure(ETIMEDOUT);
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(handle(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return tcpFailure(errno);
    if (error != 0)
        return tcpFailure(error);
    // Commands are small blocks answered at once; do not hold them back.
    const int on = 1;
    ::setsockopt(handle(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return {};
}

SocketResult TcpSocket::listen(uint32_t address, uint16_t port, int backlog)
{
    if (!isOpen())
        return tcpFailure(EBADF);
    const int on = 1;
    ::setsockopt(handle(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (const SocketResult result = bind(address, port); !result.ok())
        return result;
    if (::listen(handle(), backlog) != 0)
        return tcpFailure(errno);
    return {};
}

SocketResult TcpSocket::accept(TcpSocket& client)
{
    clearFlags();
    if (!isOpen())
        return tcpFailure(EBADF);
    const int handle = ::accept4(this->handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (handle < 0)
        return tcpFailure(errno);
    client.adopt(handle);
    const int on = 1;
    ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return {};
}

SocketResult TcpSocket::receive(void* buffer, std::size_t size)
{
    tcpCheckSize(size);
    clearFlags();
    if (!isOpen())
        return tcpFailure(EBADF);
    ssize_t n = ::recv(handle(), buffer, size, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR)
        n = ::recv(handle(), buffer, size, MSG_DONTWAIT);
    if (n < 0)
        return tcpFailure(errno);
    return SocketResult{static_cast<int32_t>(n), 0};
}

SocketResult TcpSocket::send(const void* bytes, std::size_t size)
{
    tcpCheckSize(size);
    if (!isOpen())
        return tcpFailure(EBADF);
    ssize_t n = ::send(handle(), bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR)
        n = ::send(handle(), bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0)
        return tcpFailure(errno);
    return SocketResult{static_cast<int32_t>(n), 0};
}

bool TcpSocket::waitWritable(int timeoutMs)
{
    if (!isOpen())
        return false;
    short revents = 0;
    return tcpPollFor(handle(), POLLOUT, timeoutMs, revents) > 0;
}

} // namespace zarn
