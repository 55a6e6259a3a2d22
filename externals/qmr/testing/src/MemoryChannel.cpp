#include "qmr/testing/MemoryChannel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "qmr/channels/RawSampleBlock.h"

namespace qmr::testing {

using zarncom::ScalarValue;

LogChannelInfo::Ptr MemoryChannel::typedDefinition(const zarn::String& name, const SampleRate& rate, uint32_t code)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    info->rate = rate;
    info->setFlag(ChannelSettings::kOwnData, true);
    // Samples arrive typed: the map names their type and no raw storage.
    info->setFlag(ChannelSettings::kRawBitOps, false);
    info->rawLayout.storageType = int32_t(code);
    info->rawLayout.sampleBytes = int32_t(ScalarValue::sizeOfType(code));
    return info;
}

LogChannelInfo::Ptr MemoryChannel::rawDefinition(const zarn::String& name, const SampleRate& rate, int32_t rawType,
                                                 int32_t stride, int32_t byteOffset, int32_t byteLength)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    info->rate = rate;
    info->setFlag(ChannelSettings::kOwnData, true);
    info->setFlag(ChannelSettings::kRawBitOps, true);
    info->rawLayout.storageType = rawType;
    info->rawLayout.sampleBytes = stride;
    info->rawLayout.byteOffset = uint16_t(byteOffset);
    info->rawLayout.byteLength = uint8_t(byteLength);
    return info;
}

MemoryChannel::MemoryChannel(LogChannelInfo::Ptr info, LogChannelSource* source)
    : LogChannel(std::move(info), source)
{
}

MemoryChannel::~MemoryChannel() = default;

MemoryChannel::Ptr MemoryChannel::typed(std::vector<ScalarValue> values, std::vector<int64_t> times,
                                        const SampleRate& rate, LogChannelSource* source)
{
    const uint32_t code = values.empty() ? ScalarValue::kDouble : values.front().code();
    Ptr channel(new MemoryChannel(typedDefinition(u"Memory", rate, code == 0 ? ScalarValue::kDouble : code), source));
    channel->setTypedSamples(std::move(values), std::move(times));
    return channel;
}

MemoryChannel::Ptr MemoryChannel::doubles(const std::vector<double>& values, std::vector<int64_t> times,
                                          const SampleRate& rate, LogChannelSource* source)
{
    std::vector<ScalarValue> typedValues;
    typedValues.reserve(values.size());
    for (const double value : values)
        typedValues.push_back(ScalarValue::fromDouble(value));
    return typed(std::move(typedValues), std::move(times), rate, source);
}

MemoryChannel::Ptr MemoryChannel::fixedRate(const std::vector<double>& values, int64_t periodNs,
                                            LogChannelSource* source)
{
    return doubles(values, {}, SampleRate::fromNanoseconds(periodNs), source);
}

MemoryChannel::Ptr MemoryChannel::variableRate(const std::vector<double>& values, std::vector<int64_t> times,
                                               LogChannelSource* source)
{
    return doubles(values, std::move(times), SampleRate(SampleRate::Variable), source);
}

MemoryChannel::Ptr MemoryChannel::constant(const ScalarValue& value, LogChannelSource* source)
{
    return typed({value}, {}, SampleRate(SampleRate::Constant), source);
}

MemoryChannel::Ptr MemoryChannel::raw(std::vector<uint8_t> bytes, LogChannelInfo::Ptr info,
                                      std::vector<int64_t> times, LogChannelSource* source)
{
    Ptr channel(new MemoryChannel(std::move(info), source));
    channel->setRawSamples(std::move(bytes), std::move(times));
    return channel;
}

void MemoryChannel::setTypedSamples(std::vector<ScalarValue> values, std::vector<int64_t> times)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    rawStorage_ = false;
    values_.clear();
    values_.reserve(values.size());
    for (const ScalarValue& value : values)
        values_.push_back(FlaggedSample::from(value));
    times_ = std::move(times);
    bytes_.clear();
    installCount(values_.size());
}

void MemoryChannel::setRawSamples(std::vector<uint8_t> bytes, std::vector<int64_t> times)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const LogChannelInfo::Ptr info = getInfo();
    rawStorage_ = true;
    stride_ = info ? uint64_t(std::max(info->rawLayout.sampleBytes, 0)) : 0;
    bytes_ = std::move(bytes);
    times_ = std::move(times);
    values_.clear();
    installCount(sampleCountLocked());
}

void MemoryChannel::installCount(uint64_t count)
{
    const LogChannelInfo::Ptr info = getInfo();
    if (!info)
        return;
    const LogChannelInfo::Ptr copy = info->clone();
    copy->setSampleCount(count);
    setInfo(copy);
}

uint64_t MemoryChannel::sampleCountLocked() const
{
    if (!rawStorage_)
        return values_.size();
    if (stride_ == 0)
        return 0;
    return (bytes_.size() + stride_ - 1) / stride_;
}

void MemoryChannel::setReadCap(uint64_t cap) { cap_.store(cap); }

void MemoryChannel::setReadFailure(std::exception_ptr failure)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    failure_ = std::move(failure);
}

void MemoryChannel::closeGate()
{
    std::lock_guard<std::mutex> lock(gateMutex_);
    gateClosed_ = true;
}

void MemoryChannel::openGate()
{
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        gateClosed_ = false;
    }
    gateChanged_.notify_all();
}

void MemoryChannel::waitForGate(uint32_t readers)
{
    std::unique_lock<std::mutex> lock(gateMutex_);
    gateChanged_.wait(lock, [&] { return gateWaiting_ >= readers; });
}

uint64_t MemoryChannel::readBlock(RawSampleBlock& block, uint64_t& nextIndex)
{
    reads_.fetch_add(1);
    {
        std::unique_lock<std::mutex> lock(gateMutex_);
        if (gateClosed_) {
            ++gateWaiting_;
            gateChanged_.notify_all();
            gateChanged_.wait(lock, [&] { return !gateClosed_; });
            --gateWaiting_;
        }
    }
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    if (failure_)
        std::rethrow_exception(failure_);
    const uint64_t total = sampleCountLocked();
    const uint64_t first = nextIndex;
    if (first >= total)
        return 0;
    uint64_t n = std::min<uint64_t>(block.count, total - first);
    if (const uint64_t cap = cap_.load(); cap != 0)
        n = std::min(n, cap);
    if (rawStorage_) {
        const uint64_t from = first * stride_;
        const uint64_t bytes = std::min<uint64_t>(n * stride_, bytes_.size() - from);
        const uint64_t room = std::min<uint64_t>(bytes, block.rawBytes.size());
        if (room != 0)
            std::memcpy(block.rawBytes.data(), bytes_.data() + from, room);
        // A record cut short by the end of the data stays short.
        if (bytes < n * stride_)
            block.rawBytes.resize(room);
    } else {
        const uint64_t room = std::min<uint64_t>(n, block.values.size());
        std::copy_n(values_.data() + first, room, block.values.data());
    }
    const uint64_t timed = std::min<uint64_t>({n, block.times.size(), times_.size() > first ? times_.size() - first : 0});
    for (uint64_t i = 0; i < timed; ++i)
        block.times[i] = times_[first + i];
    nextIndex = first + n;
    return n;
}

bool MemoryChannel::indexAtTime(int64_t time, uint64_t& index)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const uint64_t total = sampleCountLocked();
    if (total == 0)
        return false;
    if (!times_.empty()) {
        if (time < times_.front())
            return false;
        auto found = std::upper_bound(times_.begin(), times_.end(), time) - 1;
        if (firstOfEqual_.load())
            found = std::lower_bound(times_.begin(), found, *found);
        index = uint64_t(found - times_.begin());
        return true;
    }
    const SampleRate rate = this->rate();
    if (rate.kind == SampleRate::Fixed) {
        const int64_t period = rate.periodNs();
        if (period <= 0 || time < 0)
            return false;
        index = std::min<uint64_t>(uint64_t(time / period), total - 1);
        return true;
    }
    index = 0;
    return true;
}

int64_t MemoryChannel::timeAt(uint64_t index)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    if (!times_.empty())
        return index < times_.size() ? times_[index] : times_.back();
    const SampleRate rate = this->rate();
    if (rate.kind == SampleRate::Fixed)
        return int64_t(index) * rate.periodNs();
    return 0;
}

bool MemoryChannel::hasData()
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    return sampleCountLocked() != 0;
}

bool MemoryChannel::dependsOn(LogChannel&) { return false; }

int64_t MemoryChannel::duration()
{
    uint64_t total = 0;
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        total = sampleCountLocked();
    }
    return total == 0 ? 0 : timeAt(total - 1);
}

bool MemoryChannel::storedLimits(double&, double&) { return false; }

bool MemoryChannel::isCalculated() { return calculated_.load(); }

// --- source ---

MemoryChannelSource::MemoryChannelSource() = default;

MemoryChannelSource::~MemoryChannelSource() = default;

void MemoryChannelSource::channelReset(LogChannel&) { resets.fetch_add(1); }

void MemoryChannelSource::channelDefinitionChanged(LogChannel&) { definitionChanges.fetch_add(1); }

void MemoryChannelSource::channelLimitsChanged(LogChannel&, uint64_t, uint64_t) { limitsChanges.fetch_add(1); }

void MemoryChannelSource::channelDataChanged(LogChannel&, uint64_t, uint64_t) { dataChanges.fetch_add(1); }

void MemoryChannelSource::prioritiseLimits(LogChannel&) { prioritised.fetch_add(1); }

void MemoryChannelSource::queueLimits(LogChannel&) { queued.fetch_add(1); }

void MemoryChannelSource::cancelLimits(LogChannel&) { cancelled.fetch_add(1); }

} // namespace qmr::testing
