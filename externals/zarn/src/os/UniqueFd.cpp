#include "zarn/os/UniqueFd.h"

#include <unistd.h>

namespace zarn {

void UniqueFd::reset(int fd) noexcept
{
    const int old = std::exchange(fd_, fd);
    // close is not retried on EINTR: on Linux the descriptor is gone anyway.
    if (old >= 0 && old != fd)
        ::close(old);
}

} // namespace zarn
