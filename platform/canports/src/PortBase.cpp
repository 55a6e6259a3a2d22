#include "platform/canports/PortBase.h"

namespace zarn {

PortBase::~PortBase() = default;

uint32_t PortBase::transfer(uint8_t* destination, size_t count, size_t& received, PortCanRunChecker& checker)
{
    std::lock_guard guard(portLock_);
    received = 0;
    return read(destination, count, received, checker);
}

uint32_t PortBase::writeFrameLocked(const uint8_t (&frame)[19])
{
    std::lock_guard guard(portLock_);
    size_t written = 0;
    uint32_t status = write(frame, sizeof frame, written);
    if (status == 0 && written != sizeof frame)
        return commserror::kPartial;
    return status;
}

} // namespace zarn
