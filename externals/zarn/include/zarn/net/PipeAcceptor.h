#pragma once
// The serving end of a local pipe link: listens on the pipe's socket and
// accepts one peer at a time without blocking a thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

namespace zarn {

class PipeAcceptor {
public:
    using Socket = boost::asio::local::stream_protocol::socket;
    using Callback = std::function<void(const boost::system::error_code&)>;

    // Listens on pipeSocketPath(name). A stale socket left by a dead server
    // is replaced; a live one gives address_in_use (boost::system::system_error).
    PipeAcceptor(boost::asio::io_context& context, const std::string& name);
    virtual ~PipeAcceptor();
    PipeAcceptor(const PipeAcceptor&) = delete;
    PipeAcceptor& operator=(const PipeAcceptor&) = delete;

    // Accepts the next peer into pipe; callback runs on the context's thread
    // with success or the error. An accept still pending is completed as
    // aborted first, so every callback runs exactly once.
    void accept(Socket& pipe, Callback callback);
    // Completes a pending accept as aborted, stops listening and removes the
    // socket file. Also run by the destructor.
    void close();

    bool isOpen() const { return acceptor_.is_open(); }
    bool isPending() const noexcept { return pending_ && *pending_; }
    const std::string& path() const noexcept { return path_; }
    uint32_t operationCount() const noexcept { return operations_.load(); }

private:
    std::string name_;
    std::string path_;
    boost::asio::local::stream_protocol::acceptor acceptor_;
    std::atomic<uint32_t> operations_{0};
    // Set while an accept is outstanding; shared with its completion.
    std::shared_ptr<bool> pending_;
};

} // namespace zarn
