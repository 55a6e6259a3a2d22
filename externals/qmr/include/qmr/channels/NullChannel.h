#pragma once
// qmr::NullChannel: the channel of no values. Its samples have times at a
// fixed rate and every value is empty; the maths machine makes it where a
// channel is needed but there is nothing to read.

#include <cstdint>

#include "qmr/channels/LogChannel.h"

namespace qmr {

// The sample at time at a fixed period: time ÷ period truncated towards zero,
// false when that, taken unsigned, is not below count. A period of 0 gives no
// index.
bool fixedRateIndexAtTime(int64_t time, int64_t period, uint64_t count, uint64_t& index) noexcept;

class NullChannel : public LogChannel {
public:
    using Ptr = zarn::RCPtr<NullChannel>;

    // The period and count are the definition's at construction. Throws
    // zarn::Exception for a definition whose effective rate is variable.
    explicit NullChannel(LogChannelInfo::Ptr info, LogChannelSource* source = nullptr);
    ~NullChannel() override;

    // Empties the block, then covers up to its capacity from its start on
    // with times (when the block keeps them); the number covered.
    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    bool hasData() override;
    bool dependsOn(LogChannel& channel) override;
    int64_t duration() override;
    // Both 0.
    bool storedLimits(double& minimum, double& maximum) override;
    bool isCalculated() override;

    int64_t periodNs() const noexcept { return period_; }
    uint64_t sampleCount() const noexcept { return count_; }

private:
    int64_t period_ = 0;
    uint64_t count_ = 0;
};

} // namespace qmr
