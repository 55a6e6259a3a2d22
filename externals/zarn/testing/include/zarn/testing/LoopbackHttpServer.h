/*
 * Listens on a port the kernel picks and serves connections from a single thread, so one that
 * stalls or floods holds up the next. The path of a connection is run(), readRequest(), the
 * handler, then sendAll() and, by the kind of the reply, flood() or a wait for the client to
 * leave. Requests and counters are shared with the test's thread under mutex_. An eventfd ends the
 * thread's waits when the server is destroyed. pumpDelegatesUntil() stands apart and keeps the
 * test's own thread delivering delegates meanwhile.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the client tests. One thread takes
// connections one after another; a handler decides each answer: bytes to send
// (the connection is closed after them), a dropped connection, a stall that
// sends a head and then waits until the client goes away, or a flood that sends
// a head and then repeats a piece until the client goes away.

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::test {

// Runs the delegates posted for the GUI thread until done() holds; false when
// it still does not after a generous while (a hung request).
template <typename Done>
bool pumpDelegatesUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto& dispatcher = MessageDelegateServer::instance().manualDispatcher();
    while (!done()) {
        // The deadline is looked at only when pump() returns 0; otherwise done() is asked again at
        // once, without the sleep.
        if (dispatcher.pump() == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;
        // Names in lower case.
        std::map<std::string, std::string> headers;
        std::string body;

        std::string header(const std::string& name) const
        {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };

    struct Reply {
        enum class Kind { Send, Drop, Stall, Flood };
        // A reply given only bytes is sent whole and the connection then closed.
        Kind kind = Kind::Send;
        std::string bytes;
        // Flood: sent again and again after bytes, up to kFloodLimit bytes in all.
        std::string repeat = {};
    };

    // Ends a flood that a client never stops reading.
    static constexpr size_t kFloodLimit = size_t{256} << 20;

    using Handler = std::function<Reply(const Request&)>;

    // The handler runs on the server's thread, so what it shares with the test needs its own
    // synchronisation.
    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler))
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0 from the zeroed address, so bind() takes a free one and test programs
        // running in parallel don't collide; getsockname() then reads back which one it was.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listen_, 16) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("loopback server could not listen");
        port_ = ntohs(address.sin_port);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        // Started last, because run() uses both descriptors at once. A client may connect even
        // earlier, as the socket already listens and queues it.
        thread_ = std::thread([this] { run(); });
    }

    ~LoopbackHttpServer()
    {
        // An eventfd takes an 8-byte count. Nothing reads it back, so stop_ stays readable and
        // every later poll sees it too.
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(stop_, &one, sizeof one);
        // Joined before the descriptors are closed, since the thread still polls them until it
        // ends.
        thread_.join();
        ::close(listen_);
        ::close(stop_);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // A copy made under the lock, so the caller can go through it while the server adds more.
    std::vector<Request> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Counts accepted connections, also those that never brought a whole request; it can therefore
    // exceed the size of requests().
    int connections() const
    {
        std::lock_guard lock(mutex_);
        return connections_;
    }
    // Waits (bounded, for a hung client) until a stalled client has gone away.
    bool waitForStallEnd()
    {
        std::unique_lock lock(mutex_);
        // Tests a counter rather than the notification alone, so a stall that ended before this
        // call is still seen. False after 20 seconds without one.
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return stallsEnded_ > 0; });
    }
    bool waitForStallStart()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return stallsStarted_ > 0; });
    }

    // A complete response with a Content-Length (unless withLength is false)
    // and any extra header lines ("Name: value\r\n" each).
    static std::string response(int status, const std::string& body, const std::string& extraHeaders = {},
                                bool withLength = true)
    {
        std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
        text += extraHeaders;
        // Without the length the client learns the end of the body only from the closing of the
        // connection.
        if (withLength)
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        text += "Connection: close\r\n\r\n";
        return text + body;
    }

private:
    static std::string reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        default: return "Status";
        }
    }

    // False when the server is stopping.
    bool waitReadable(int fd)
    {
        // Waits without a time limit on both descriptors. The stop event wins: when both are ready
        // the answer is still false.
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_, POLLIN, 0}};
        while (::poll(fds, 2, -1) < 0)
            if (errno != EINTR)
                return false;
        return fds[1].revents == 0;
    }

    // Fills request from the head and as many body bytes as Content-Length names. On false the
    // request is neither recorded nor handed to the handler.
    bool readRequest(int fd, Request& request)
    {
        std::string data;
        char buffer[16384];
        size_t headEnd = std::string::npos;
        size_t length = 0;
        for (;;) {
            // The 4 is the blank line's "\r\n\r\n". With a head of 35 bytes and Content-Length: 5,
            // the request is whole at 35 + 4 + 5 = 44 bytes.
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length)
                break;
            if (!waitReadable(fd))
                return false;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            data.append(buffer, static_cast<size_t>(n));
            // A TLS handshake on this plain server: answer in plain text, as a
            // misconfigured server would.
            if (static_cast<unsigned char>(data[0]) == 0x16) {
                sendAll(fd, "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
                return false;
            }
            // Searches all the data so far, so an end mark split between two reads is found. The
            // head is parsed once; a missing Content-Length gives length 0 and an empty body.
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                parseHead(data.substr(0, headEnd), request);
                length = std::strtoul(request.header("content-length").c_str(), nullptr, 10);
            }
        }
        request.body = data.substr(headEnd + 4, length);
        return true;
    }

    static void parseHead(const std::string& head, Request& request)
    {
        size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const size_t space = first.find(' ');
        request.method = first.substr(0, space);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 6 - 3 - 1 = 2
        // characters from 4 on: "/a".
        request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            const size_t value = line.find_first_not_of(' ', colon + 1);
            // A header sent twice keeps its last value.
            request.headers[name] = value == std::string::npos ? std::string() : line.substr(value);
        }
    }

    // False when the client went away.
    bool sendAll(int fd, const std::string& bytes)
    {
        for (size_t sent = 0; sent < bytes.size();) {
            // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // vanished client into an error return; otherwise SIGPIPE would by default end the
            // test program.
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    bool stopping() const
    {
        pollfd stop{stop_, POLLIN, 0};
        // A timeout of 0 only looks and doesn't wait.
        return ::poll(&stop, 1, 0) > 0;
    }

    void flood(int fd, const Reply& reply)
    {
        // An empty piece would never raise sent, and the loop would not reach its limit.
        if (reply.repeat.empty())
            return;
        for (size_t sent = 0; sent < kFloodLimit && !stopping() && sendAll(fd, reply.repeat);)
            sent += reply.repeat.size();
    }

    void run()
    {
        while (waitReadable(listen_)) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            {
                std::lock_guard lock(mutex_);
                ++connections_;
            }
            Request request;
            if (readRequest(fd, request)) {
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back(request);
                }
                // Called without the lock and after the request was recorded, so a handler may
                // itself call requests() or connections().
                const Reply reply = handler_(request);
                if (reply.kind != Reply::Kind::Drop && sendAll(fd, reply.bytes) && reply.kind == Reply::Kind::Flood)
                    flood(fd, reply);
                if (reply.kind == Reply::Kind::Stall) {
                    {
                        std::lock_guard lock(mutex_);
                        ++stallsStarted_;
                    }
                    changed_.notify_all();
                    char buffer[256];
                    // Discards what the client still sends. The wait ends when the client closes,
                    // on an error, or when the server stops.
                    while (waitReadable(fd) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
                    }
                    {
                        std::lock_guard lock(mutex_);
                        ++stallsEnded_;
                    }
                    changed_.notify_all();
                }
            }
            ::close(fd);
        }
    }

    Handler handler_;
    int listen_ = -1;
    int stop_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request> requests_;
    int connections_ = 0;
    int stallsStarted_ = 0;
    int stallsEnded_ = 0;
};

} // namespace zarn::test
