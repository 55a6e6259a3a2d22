#include "zarn/net/Socket.h"

#include <algorithm>
#include <unistd.h>

#include "zarn/base/Exception.h"

namespace zarn {

std::string formatSocketError(int errnoValue)
{
    // The system's own words: the Windows socket number means nothing here.
    return socketErrorReason(errnoValue);
}

std::string socketErrorReason(int errnoValue)
{
    return toUtf8(systemErrorText(errnoValue));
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
