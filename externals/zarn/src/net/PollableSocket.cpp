#include "zarn/net/PollableSocket.h"

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "zarn/net/SocketSet.h"

namespace zarn {

PollableSocket::~PollableSocket()
{
    close();
    if (registered_ && set_)
        set_->remove(this);
}

void PollableSocket::adopt(int handle)
{
    close();
    socket_.attach(handle);
    if (!registered_ && set_) {
        set_->add(this);
        registered_ = true;
    }
}

void PollableSocket::close()
{
    closeSocket(socket_);
    clearFlags();
}

SocketResult PollableSocket::setNonBlocking()
{
    if (!isOpen())
        return SocketResult{-1, EBADF};
    const int flags = ::fcntl(handle(), F_GETFL);
    if (flags < 0 || ::fcntl(handle(), F_SETFL, flags | O_NONBLOCK) != 0)
        return SocketResult{-1, errno};
    return {};
}

SocketResult PollableSocket::bind(uint32_t address, uint16_t port)
{
    if (!isOpen())
        return SocketResult{-1, EBADF};
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    local.sin_port = htons(port);
    if (::bind(handle(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return SocketResult{-1, errno};
    return {};
}

uint16_t PollableSocket::localPort() const
{
    if (!isOpen())
        return 0;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(handle(), reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
        return 0;
    return ntohs(local.sin_port);
}

bool PollableSocket::pollNow(int timeoutMs)
{
    readable_ = false;
    polled_ = true;
    if (!isOpen())
        return false;
    pollfd entry{handle(), POLLIN | POLLPRI, 0};
    int result = ::poll(&entry, 1, timeoutMs);
    while (result < 0 && errno == EINTR)
        result = ::poll(&entry, 1, 0);
    // A peer that hung up or failed is readable too: the receive reports it.
    readable_ = result > 0 && (entry.revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) != 0;
    return readable_;
}

} // namespace zarn
