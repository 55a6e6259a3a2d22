#pragma once
// A UDP port of the machine that a test holds and nobody answers on: a
// program given it as its discovery port (VANTIC_DISCOVERY_PORT) lists no
// display of another process.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace program_test {

class QuietDiscoveryPort {
public:
    QuietDiscoveryPort()
    {
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t size = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            const std::string why = std::strerror(errno);
            if (socket_ >= 0)
                ::close(socket_);
            throw std::runtime_error("no UDP port for the program's discovery: " + why);
        }
        port_ = ntohs(address.sin_port);
    }
    ~QuietDiscoveryPort() { ::close(socket_); }
    QuietDiscoveryPort(const QuietDiscoveryPort&) = delete;
    QuietDiscoveryPort& operator=(const QuietDiscoveryPort&) = delete;

    unsigned port() const noexcept { return port_; }

private:
    int socket_ = -1;
    unsigned port_ = 0;
};

// "VANTIC_DISCOVERY_PORT=<port>": the program looks for displays there only.
inline std::string discoveryPortVariable(unsigned port)
{
    return "VANTIC_DISCOVERY_PORT=" + std::to_string(port);
}

} // namespace program_test
