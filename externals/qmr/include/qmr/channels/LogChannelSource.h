#pragma once
// qmr::LogChannelSource: what a log channel sees of the data source it
// belongs to. The data source implements it; keeping it here lets channels
// report to their source without the channel code depending on the sources.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {
class RwMutex;
namespace units {
class UnitsModel;
}
} // namespace zarn

namespace qmr {

class LogChannel;

class LogChannelSource {
public:
    virtual ~LogChannelSource();

    // The source's reader-writer lock. A channel lock refuses a thread that
    // holds it for writing, which keeps channel before source in the lock order.
    virtual const zarn::RwMutex& sourceLock() const noexcept = 0;

    // Relays of the channel's notifications to the source's dependants and host.
    virtual void channelReset(LogChannel& channel) = 0;
    virtual void channelDefinitionChanged(LogChannel& channel) = 0;
    // The two values are passed on to the host unread.
    virtual void channelLimitsChanged(LogChannel& channel, uint64_t first, uint64_t second) = 0;
    virtual void channelDataChanged(LogChannel& channel, uint64_t first, uint64_t second) = 0;

    // The limits queue, through the source: front of the queue, a new job, no job.
    virtual void prioritiseLimits(LogChannel& channel) = 0;
    virtual void queueLimits(LogChannel& channel) = 0;
    virtual void cancelLimits(LogChannel& channel) = 0;

    // The log's path; empty when the source has no file.
    virtual zarn::String fileName() const = 0;
    // The host's units model; null when the source has no host or the host has none.
    virtual const zarn::units::UnitsModel* hostUnitsModel() const = 0;
};

} // namespace qmr
