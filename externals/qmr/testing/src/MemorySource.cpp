#include "qmr/testing/MemorySource.h"

#include "zarn/base/Exception.h"

namespace qmr::testing {

MemorySource::MemorySource(LogDataSourceHost* host) : LogDataSource(host) {}

MemorySource::~MemorySource()
{
    if (releasedWhenDestroyed != nullptr)
        *releasedWhenDestroyed = isReleased();
}

bool MemorySource::holdsWriteLock() const { return sourceLock().writerThread() == zarn::RwMutex::currentThreadId(); }

bool MemorySource::save(zarn::String* error, const zarn::String& path)
{
    ++saveCalls;
    lastSavePath = path;
    if (!saveResult && error != nullptr)
        *error = failureText;
    return saveResult;
}

void MemorySource::queueLimits(LogChannel& channel)
{
    ++queueLimitsCalls;
    LogDataSource::queueLimits(channel);
}

void MemorySource::cancelLimits(LogChannel& channel)
{
    ++cancelLimitsCalls;
    LogDataSource::cancelLimits(channel);
}

bool MemorySource::openImpl(const zarn::String&, zarn::String* error, ChannelsStateImpl& state)
{
    ++openImplCalls;
    openImplUnderWriteLock = holdsWriteLock();
    switch (outcome) {
    case OpenOutcome::Throw:
        throw zarn::Exception(failureText);
    case OpenOutcome::Fail:
        if (error != nullptr)
            *error = failureText;
        return false;
    case OpenOutcome::Succeed:
        break;
    }
    for (const LogChannel::Ptr& channel : channels)
        state.addChannel(channel);
    state.rebuildIndex();
    state.sharedEntries = sharedEntries;
    state.setDistanceChannel(distance);
    return true;
}

void MemorySource::fileInfo(LogDataInfo& out)
{
    out.channelCount = channels.size();
    out.duration = durationNs;
}

void MemorySource::closeImpl(const WriteLock&)
{
    ++closeImplCalls;
    closeImplUnderWriteLock = holdsWriteLock();
}

void MemorySource::channelDefinition(LogChannelInfo::Ptr& out, uint64_t index)
{
    out = index < channels.size() && channels[index] ? channels[index]->getInfo() : LogChannelInfo::Ptr();
}

void MemorySource::keepOnDiskChanged(bool keep, const WriteLock&)
{
    keepOnDiskChanges.push_back(keep);
    keepOnDiskUnderWriteLock = holdsWriteLock();
}

} // namespace qmr::testing
