#include "zarn/net/SocketPoller.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

#include <poll.h>

#include "zarn/base/Exception.h"
#include "zarn/net/UdpSocket.h"

namespace zarn {

SocketPoller::~SocketPoller()
{
    // Sockets that outlive the poller must not call back into it.
    for (UdpSocket* socket : sockets_)
        socket->poller_ = nullptr;
}

void SocketPoller::add(UdpSocket* socket)
{
    if (socket && std::find(sockets_.begin(), sockets_.end(), socket) == sockets_.end())
        sockets_.push_back(socket);
}

void SocketPoller::remove(UdpSocket* socket)
{
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), socket), sockets_.end());
}

bool SocketPoller::wait(int timeoutMs)
{
    if (sockets_.size() > std::numeric_limits<uint32_t>::max())
        throw InternalException(u"Too many sockets to poll");
    std::vector<pollfd> entries;
    entries.reserve(sockets_.size());
    // Closed sockets keep their place with -1, which poll ignores.
    for (const UdpSocket* socket : sockets_)
        entries.push_back(pollfd{socket->handle(), POLLIN, 0});
    const int result = ::poll(entries.data(), static_cast<nfds_t>(entries.size()), timeoutMs);
    if (result < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
    }
    bool any = false;
    for (std::size_t i = 0; i < sockets_.size(); ++i) {
        UdpSocket* socket = sockets_[i];
        socket->readable_ = entries[i].fd >= 0 && (entries[i].revents & POLLIN) != 0;
        socket->polled_ = true;
        any = any || socket->readable_;
    }
    return any;
}

} // namespace zarn
