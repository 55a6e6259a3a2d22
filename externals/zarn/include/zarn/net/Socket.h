#pragma once
// The socket object the network ports share, and the text of a socket failure.

#include <string>
#include <vector>

namespace zarn {

class Socket;

// "error <code>: <reason>" for an errno value of a socket call; the code is
// the Windows-numbered one the rest of the program shows, the reason is
// socketErrorReason's.
std::string formatSocketError(int errnoValue);
// Why a socket call failed, in this system's words (strerror's).
std::string socketErrorReason(int errnoValue);

// Closes the handle once and drops the object from its owner's list of open
// sockets; a closed socket is left alone.
void closeSocket(Socket& socket);

class Socket {
public:
    using OpenList = std::vector<Socket*>;
    static constexpr int kInvalid = -1;

    explicit Socket(OpenList* owner = nullptr, int handle = kInvalid) : handle_(handle), owner_(owner) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { closeSocket(*this); }

    int handle() const noexcept { return handle_; }
    bool isOpen() const noexcept { return handle_ != kInvalid; }
    // Takes a freshly opened handle and enters the object into its owner's list.
    void attach(int handle);
    OpenList* owner() const noexcept { return owner_; }

private:
    friend void closeSocket(Socket& socket);
    int handle_;
    OpenList* owner_;
};

} // namespace zarn
