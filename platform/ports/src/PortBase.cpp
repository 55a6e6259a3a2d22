#include "platform/ports/PortBase.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "zarn/base/Format.h"

namespace zarn {

PortBase::~PortBase() = default;

CommsStatus PortBase::readAppend(std::vector<uint8_t>& bytes, size_t count, PortCanRunChecker& checker)
{
    const size_t start = bytes.size();
    bytes.resize(start + count);
    size_t got = 0;
    CommsStatus status = 0;
    while (got < count) {
        if (!checker.canRun())
            break;
        size_t received = 0;
        status = read(bytes.data() + start + got, count - got, received, checker);
        got += std::min(received, count - got);
        if (status != 0)
            break;
        if (got < count)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Never leave zeros standing for bytes that did not come.
    bytes.resize(start + got);
    return status;
}

void PortBase::purgeIfOpen()
{
    if (isOpen())
        purgeInput();
}

uint32_t PortBase::timeoutLocked()
{
    std::lock_guard guard(portLock_);
    return timeout();
}

void PortBase::setTimeoutLocked(uint32_t ms)
{
    std::lock_guard guard(portLock_);
    setTimeout(ms);
}

CommsStatus PortBase::statusLocked()
{
    std::lock_guard guard(portLock_);
    return status();
}

CommsStatus PortBase::writeAll(const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(portLock_);
    size_t written = 0;
    CommsStatus status = write(bytes.empty() ? nullptr : bytes.data(), bytes.size(), written);
    if (written < bytes.size())
        return CommsError::Partial;
    return status;
}

CommsStatus PortBase::readLocked(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker)
{
    std::lock_guard guard(portLock_);
    received = 0;
    return read(buffer, count, received, checker);
}

CommsStatus PortBase::writeFrameLocked(const uint8_t (&frame)[19])
{
    std::lock_guard guard(portLock_);
    size_t written = 0;
    CommsStatus status = write(frame, sizeof frame, written);
    if (status == 0 && written != sizeof frame)
        return CommsError::Partial;
    return status;
}

String PortBase::timedOutFailure(uint64_t ms)
{
    return translate(u"timed out, the device took no data for %0 ms").arg(ms).str();
}

String PortBase::closedFailure(const String& cause)
{
    return translate(u"the connection was closed (%0)").arg(cause).str();
}

} // namespace zarn
