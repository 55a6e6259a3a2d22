// Sends arbitrary bytes as the server's answer to an HTTP POST and lets the
// client read and parse them. The response parser is private to the client,
// so the bytes travel the real way: a loopback server answers every request
// with the current input and closes; the client's finished signal carries the
// outcome.
//
// Whatever the answer, the body the client hands on is made of the answer's
// own bytes, so it can never be longer than the answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzSupport.h"
#include "zarn/net/HttpPostAsync.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;

namespace {

class ReplyServer {
public:
    ReplyServer()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listen_, 16) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            fuzz::fail("the loopback server could not listen");
        port_ = ntohs(address.sin_port);
        std::thread([this] { run(); }).detach();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/upload"; }

    void setReply(std::string bytes)
    {
        std::lock_guard lock(mutex_);
        reply_ = std::move(bytes);
    }

private:
    void run()
    {
        for (;;) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                reply = reply_;
            }
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            // The end of the answer; then the request is drained until the
            // client closes, so that the close never resets the connection.
            ::shutdown(fd, SHUT_WR);
            char buffer[4096];
            while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
            ::close(fd);
        }
    }

    int listen_ = -1;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::string reply_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both live for the whole run: the server thread never ends.
    static ReplyServer* const server = new ReplyServer;
    static HttpPostAsync* const client = new HttpPostAsync;
    static HttpResponse response;
    static bool done = false;
    static const bool connected = [] {
        client->finished().connect([](const HttpResponse& r) {
            response = r;
            done = true;
        });
        return true;
    }();
    static_cast<void>(connected);

    server->setReply(std::string(reinterpret_cast<const char*>(data), size));
    done = false;
    HttpPostForm form;
    form.fields = {{"id", u"7"}};
    client->post(fromUtf8(server->url()), form);

    auto& dispatcher = MessageDelegateServer::instance().manualDispatcher();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done) {
        if (dispatcher.pump() == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                fuzz::fail("the client never finished");
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    if (response.body.size() > size)
        fuzz::fail("a body of " + std::to_string(response.body.size()) + " bytes from an answer of " +
                   std::to_string(size));
    if (!response.error.empty() && (response.statusCode != 0 || !response.body.empty()))
        fuzz::fail("a failed exchange that still carries a response");
    return 0;
}
