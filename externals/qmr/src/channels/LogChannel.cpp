#include "qmr/channels/LogChannel.h"

#include <utility>

namespace qmr {

LogChannelBase::LogChannelBase(LogChannelInfo::Ptr info)
    : identifier_(info ? info->guid : zarn::uuidNil()), info_(std::move(info))
{
}

LogChannelBase::~LogChannelBase() = default;

LogChannelInfo::Ptr LogChannelBase::getInfo() const
{
    std::lock_guard<std::recursive_mutex> lock(definitionLock_);
    return info_;
}

void LogChannelBase::installInfo(LogChannelInfo::Ptr info)
{
    LogChannelInfo::Ptr previous;
    {
        std::lock_guard<std::recursive_mutex> lock(definitionLock_);
        previous = std::exchange(info_, std::move(info));
    }
    // The old definition may take its dependants with it: not under the lock.
}

LogChannel::LogChannel(LogChannelInfo::Ptr info) : LogChannelBase(std::move(info)) {}

LogChannel::~LogChannel() = default;

void LogChannel::setInfo(LogChannelInfo::Ptr info)
{
    installInfo(std::move(info));
    changeCounter_.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace qmr
