#pragma once
// qmr::LogDataChannel: a channel whose samples its data source stores; every
// sample operation is the source's, for the channel's index among its stored
// channels. qmr::LogDataChannelFixedRate: the same for a fixed rate, which
// answers the time arithmetic itself from the period and count it took at
// construction (a later definition does not change them).

#include <cstdint>

#include "qmr/channels/LogChannel.h"

namespace qmr {

class LogDataSource;

class LogDataChannel : public LogChannel {
public:
    using Ptr = zarn::RCPtr<LogDataChannel>;

    LogDataChannel(LogDataSource* source, LogChannelInfo::Ptr info, uint64_t channelIndex);
    ~LogDataChannel() override;

    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    bool hasData() override;
    bool dependsOn(LogChannel& channel) override;
    int64_t duration() override;
    bool storedLimits(double& minimum, double& maximum) override;
    bool isCalculated() override;

    LogDataSource* source() const noexcept { return source_; }
    uint64_t channelIndex() const noexcept { return channelIndex_; }

private:
    LogDataSource* const source_;
    const uint64_t channelIndex_;
};

class LogDataChannelFixedRate : public LogDataChannel {
public:
    // Throws zarn::Exception for a definition whose effective rate is variable.
    LogDataChannelFixedRate(LogDataSource* source, LogChannelInfo::Ptr info, uint64_t channelIndex);
    ~LogDataChannelFixedRate() override;

    // A period of 0 gives no index.
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    int64_t duration() override;

    int64_t periodNs() const noexcept { return period_; }
    uint64_t sampleCount() const noexcept { return count_; }

private:
    int64_t period_ = 0;
    uint64_t count_ = 0;
};

} // namespace qmr
