#include "zarn/net/Socket.h"

#include <algorithm>
#include <unistd.h>

#include "zarn/base/Exception.h"

namespace zarn {

std::string formatSocketError(int errnoValue)
{
    const uint32_t code = winErrorFromErrno(errnoValue);
    return "error " + std::to_string(code) + ": " + toUtf8(formatWinApiError(code));
}

void Socket::attach(int handle)
{
    closeSocket(*this);
    handle_ = handle;
    if (owner_ && handle_ != kInvalid)
        owner_->push_back(this);
}

void closeSocket(Socket& socket)
{
    if (socket.handle_ == Socket::kInvalid)
        return;
    if (socket.owner_)
        socket.owner_->erase(std::remove(socket.owner_->begin(), socket.owner_->end(), &socket), socket.owner_->end());
    ::close(socket.handle_);
    socket.handle_ = Socket::kInvalid;
}

} // namespace zarn
