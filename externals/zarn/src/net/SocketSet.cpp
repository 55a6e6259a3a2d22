#include "zarn/net/SocketSet.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/net/Socket.h"
#include "zarn/net/PollableSocket.h"

namespace zarn {

SocketSet::SocketSet(PollFunction poll) : poll_(std::move(poll)) {}

SocketSet::~SocketSet()
{
    // Sockets that outlive the poller must not call back into it.
    for (PollableSocket* socket : sockets_)
        socket->set_ = nullptr;
}

void SocketSet::add(PollableSocket* socket)
{
    if (socket && std::find(sockets_.begin(), sockets_.end(), socket) == sockets_.end())
        sockets_.push_back(socket);
}

void SocketSet::remove(PollableSocket* socket)
{
    sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), socket), sockets_.end());
}

bool SocketSet::poll(int timeoutMs)
{
    if (sockets_.size() > std::numeric_limits<uint32_t>::max())
        throw InternalException(u"Too many sockets to poll");
    std::vector<pollfd> entries;
    entries.reserve(sockets_.size());
    // Closed sockets keep their place with -1, which poll ignores.
    for (const PollableSocket* socket : sockets_)
        entries.push_back(pollfd{socket->handle(), POLLIN | POLLPRI, 0});
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int result = poll_(entries.data(), static_cast<nfds_t>(entries.size()), timeoutMs);
    // A signal cuts the wait short; wait out the rest.
    while (result < 0 && errno == EINTR) {
        int left = timeoutMs;
        if (timeoutMs > 0) {
            const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            left = static_cast<int>(std::clamp<decltype(rest)>(rest, 0, timeoutMs));
        }
        result = poll_(entries.data(), static_cast<nfds_t>(entries.size()), left);
    }
    if (result < 0) {
        const int error = errno;
        // A failure that lasts would otherwise turn the caller's loop into a
        // silent spin: it is logged once, and in the end given up on.
        if (++failures_ >= kMaxFailures) {
            failures_ = 0;
            throw Exception(translate(u"Polling sockets failed %0 times in a row: %1")
                                .arg(kMaxFailures)
                                .arg(fromUtf8(formatSocketError(error))));
        }
        if (error != loggedError_) {
            loggedError_ = error;
            logging::warning("Polling sockets failed: ", formatSocketError(error));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
    }
    failures_ = 0;
    bool any = false;
    for (std::size_t i = 0; i < sockets_.size(); ++i) {
        PollableSocket* socket = sockets_[i];
        // A peer that hung up or failed counts as readable: the receive reports it.
        socket->readable_ =
            entries[i].fd >= 0 && (entries[i].revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) != 0;
        socket->polled_ = true;
        any = any || socket->readable_;
    }
    return any;
}

} // namespace zarn
