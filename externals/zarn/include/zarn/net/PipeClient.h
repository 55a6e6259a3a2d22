#pragma once
// Local pipe links between the program and its peer processes: pipe N is the
// stream socket "$XDG_RUNTIME_DIR/zarn/N.sock", in a folder only this user
// may enter. PipeClient is the connecting end.

#include <chrono>
#include <functional>
#include <string>
#include <system_error>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

namespace zarn {

// The socket path of a pipe name. Makes the folder (mode 0700) when missing;
// throws zarn::Exception for a name that is not a plain file name, a folder
// owned by another user or not a folder, or a path too long for a socket.
// Without XDG_RUNTIME_DIR the folder is "zarn-<uid>" in the temporary folder.
std::string pipeSocketPath(const std::string& name);

class PipeClient {
public:
    using Socket = boost::asio::local::stream_protocol::socket;
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    static constexpr int kAttempts = 20;
    static constexpr std::chrono::milliseconds kRetryPause{10};

    explicit PipeClient(boost::asio::io_context& context, Sleeper sleeper = {});
    ~PipeClient();
    PipeClient(const PipeClient&) = delete;
    PipeClient& operator=(const PipeClient&) = delete;

    // Up to kAttempts tries, each failed one followed by a pause; the error
    // of the last try (success when it connected). A name the path rules
    // refuse gives invalid_argument or permission_denied without a try.
    std::error_code connect(const std::string& name);

    Socket& socket() noexcept { return socket_; }
    bool isOpen() const { return socket_.is_open(); }

private:
    Socket socket_;
    Sleeper sleeper_;
};

namespace Qmr {
using PipeClient = zarn::PipeClient;
} // namespace Qmr

} // namespace zarn
