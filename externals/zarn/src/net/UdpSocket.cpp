#include "zarn/net/UdpSocket.h"

#include <cerrno>
#include <cstdint>
#include <limits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "zarn/base/Exception.h"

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

SocketResult UdpSocket::open()
{
    const int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        const int error = errno;
        close();
        return failure(error);
    }
    adopt(handle);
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

SocketResult UdpSocket::receiveFrom(void* buffer, std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw InternalException(u"UDP receive buffer is too large");
    clearFlags();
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

} // namespace zarn
