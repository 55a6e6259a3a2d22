#pragma once
// qmr::LogChannelProxy: a channel standing for another channel of the same
// data source (its target) under a definition of its own. The proxy shares
// the target's name and identifier; the source lists proxies first, so the
// name finds the proxy.

#include <cstdint>

#include "qmr/channels/LogChannel.h"

namespace qmr {

class LogChannelProxy : public LogChannel {
public:
    using Ptr = zarn::RCPtr<LogChannelProxy>;

    // The definition is a bare copy of the target's, marked as a proxy's;
    // the data source is the target's.
    explicit LogChannelProxy(LogChannel::Ptr target);
    ~LogChannelProxy() override;

    // The target's, when the block is of the target's storage type; else none.
    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    bool hasData() override;
    // False for the proxy itself, true for every other channel. A change of
    // the target also brings its layout and count into the proxy's
    // definition and queues the proxy's limits.
    bool dependsOn(LogChannel& channel) override;
    int64_t duration() override;
    bool storedLimits(double& minimum, double& maximum) override;
    bool isCalculated() override;
    void resetData() override;
    // The target's cached limits, taken as this channel's final statistics.
    bool loadCachedLimits() override;

    const LogChannel::Ptr& target() const noexcept { return target_; }

private:
    // From the target's definition: layout, count and sensor; ranges emptied.
    void refreshDefinition();

    const LogChannel::Ptr target_;
};

} // namespace qmr
