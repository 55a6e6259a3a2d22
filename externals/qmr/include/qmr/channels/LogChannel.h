#pragma once
// qmr::LogChannel: the counted handle through which a log's channel is read.
// It holds its definition by shared reference and replaces it as a whole:
// readers take a copy of the pointer and keep a consistent definition while
// the channel installs a new one.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "qmr/channels/LogChannelInfo.h"
#include "zarn/base/RCPtr.h"
#include "zarn/crypto/Uuid.h"

namespace qmr {

class LogChannelBase : public zarn::thread::RCObjectBase {
public:
    // The identifier is the definition's guid, fixed for the channel's life.
    explicit LogChannelBase(LogChannelInfo::Ptr info);
    ~LogChannelBase() override;

    const zarn::Uuid& identifier() const noexcept { return identifier_; }
    // A shared copy of the current definition, taken under the definition lock.
    LogChannelInfo::Ptr getInfo() const;

protected:
    void installInfo(LogChannelInfo::Ptr info);

private:
    zarn::Uuid identifier_;
    // Guards only the pointer; innermost of the log's locks.
    mutable std::recursive_mutex definitionLock_;
    LogChannelInfo::Ptr info_;
};

class LogChannel : public LogChannelBase {
public:
    explicit LogChannel(LogChannelInfo::Ptr info);
    ~LogChannel() override = 0;

    // Installs the definition, then moves the change counter.
    void setInfo(LogChannelInfo::Ptr info);
    // Cursors compare it with the value they saw to notice a new definition.
    uint32_t changeCounter() const noexcept { return changeCounter_.load(std::memory_order_acquire); }

private:
    std::atomic<uint32_t> changeCounter_{0};
};

} // namespace qmr
