#include "qmr/testing/MemorySource.h"

#include <algorithm>

#include "qmr/channels/RawSampleBlock.h"
#include "qmr/sources/LogDataChannel.h"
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

const MemorySource::StoredChannel* MemorySource::storedFor(uint64_t channelIndex) const
{
    const auto found = stored.find(channelIndex);
    return found == stored.end() ? nullptr : &found->second;
}

const MemorySource::StoredChannel* MemorySource::storedFor(LogChannel& channel) const
{
    const auto* data = dynamic_cast<const LogDataChannel*>(&channel);
    return data == nullptr ? nullptr : storedFor(data->channelIndex());
}

uint64_t MemorySource::readSamples(uint64_t channelIndex, RawSampleBlock& block, uint64_t& nextIndex)
{
    const StoredChannel* data = storedFor(channelIndex);
    const uint64_t first = nextIndex;
    if (data == nullptr || first >= data->values.size())
        return 0;
    const uint64_t n = std::min<uint64_t>({block.count, block.values.size(), data->values.size() - first});
    for (uint64_t i = 0; i < n; ++i) {
        block.values[i].set(zarncom::ScalarValue::fromDouble(data->values[first + i]));
        if (i < block.times.size() && first + i < data->times.size())
            block.times[i] = data->times[first + i];
    }
    nextIndex = first + n;
    return n;
}

bool MemorySource::indexAtTime(uint64_t channelIndex, int64_t time, uint64_t& index)
{
    const StoredChannel* data = storedFor(channelIndex);
    if (data == nullptr)
        return false;
    const auto after = std::upper_bound(data->times.begin(), data->times.end(), time);
    if (after == data->times.begin())
        return false;
    index = static_cast<uint64_t>(after - data->times.begin()) - 1;
    return true;
}

void MemorySource::timeAt(int64_t& time, uint64_t channelIndex, uint64_t sampleIndex)
{
    const StoredChannel* data = storedFor(channelIndex);
    time = data != nullptr && sampleIndex < data->times.size() ? data->times[sampleIndex] : 0;
}

bool MemorySource::storedLimits(LogChannel& channel, double& minimum, double& maximum)
{
    const StoredChannel* data = storedFor(channel);
    if (data == nullptr || !data->hasLimits)
        return false;
    minimum = data->minimum;
    maximum = data->maximum;
    return true;
}

void MemorySource::duration(int64_t& time, LogChannel& channel)
{
    const StoredChannel* data = storedFor(channel);
    time = data != nullptr ? data->duration : 0;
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
    if (onOpen)
        onOpen();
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
    installMarkers(markers);
    if (!definitions.empty() || !mathsDefinitions.empty())
        buildChannels(state);
    for (const LogChannel::Ptr& channel : channels)
        state.addChannel(channel);
    state.rebuildIndex();
    state.sharedEntries = sharedEntries;
    state.setDistanceChannel(distance);
    return true;
}

void MemorySource::fileInfo(LogDataInfo& out)
{
    out.channelCount = definitions.empty() && mathsDefinitions.empty() ? channels.size() : definitions.size();
    out.mathsCount = mathsDefinitions.size();
    out.duration = durationNs;
    out.lapBeaconCode = lapBeaconCode;
    out.flag = infoFlag;
}

void MemorySource::closeImpl(const WriteLock&)
{
    ++closeImplCalls;
    closeImplUnderWriteLock = holdsWriteLock();
}

void MemorySource::channelDefinition(LogChannelInfo::Ptr& out, uint64_t index)
{
    if (!definitions.empty())
        out = index < definitions.size() ? definitions[index] : LogChannelInfo::Ptr();
    else
        out = index < channels.size() && channels[index] ? channels[index]->getInfo() : LogChannelInfo::Ptr();
}

void MemorySource::mathsDefinition(LogChannelInfo::Ptr& out, uint64_t index)
{
    out = index < mathsDefinitions.size() ? mathsDefinitions[index] : LogChannelInfo::Ptr();
}

void MemorySource::keepOnDiskChanged(bool keep, const WriteLock&)
{
    keepOnDiskChanges.push_back(keep);
    keepOnDiskUnderWriteLock = holdsWriteLock();
}

} // namespace qmr::testing
