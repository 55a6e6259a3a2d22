#pragma once
// qmr::LogChannelProxy: a channel standing for another channel of the same
// data source (its target) under a definition of its own. The proxy shares
// the target's name and identifier; the source lists proxies first, so the
// name finds the proxy.
//
// Reads go to the current channel: the target, or, for a zero-triggered
// target whose log holds its zero reference, an adjustment maths channel
// computing the target minus that reference. The adjustment is swapped
// under the channel lock against a snapshot of both change counters, so a
// change while it was built drops the work (the next update repeats it).

#include <cstdint>

#include "qmr/channels/LogChannel.h"

namespace qmr {

class LogChannelProxy : public LogChannel {
public:
    using Ptr = zarn::RCPtr<LogChannelProxy>;

    // What a decision about the adjustment was based on.
    struct Snapshot {
        // The proxy's change counter in the low 32 bits, the target's in the high.
        uint64_t counters = 0;
        LogChannelInfo::Ptr proxy;
        LogChannelInfo::Ptr target;
    };

    // The definition is a bare copy of the target's, marked as a proxy's;
    // the data source is the target's.
    explicit LogChannelProxy(LogChannel::Ptr target);
    ~LogChannelProxy() override;

    // The current channel's, when the block is of its storage type; else none.
    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    bool hasData() override;
    // False for the proxy itself, true for every other channel. A change of
    // the current channel first brings the adjustment up to date, the
    // current channel's layout and count into the proxy's definition, and
    // queues the proxy's limits.
    bool dependsOn(LogChannel& channel) override;
    int64_t duration() override;
    bool storedLimits(double& minimum, double& maximum) override;
    bool isCalculated() override;
    // The adjustment brought up to date, then the data-reset notification.
    void resetData() override;
    // While the target is read, the target's cached limits as this
    // channel's final statistics.
    bool loadCachedLimits() override;

    const LogChannel::Ptr& target() const noexcept { return target_; }
    // The adjustment when there is one, else the target.
    LogChannel::Ptr currentChannel() const;
    LogChannel::Ptr adjustment() const;

    Snapshot snapshot() const;
    // Whether the target is zero-triggered and so read through an adjustment.
    static bool needsAdjustment(const Snapshot& snapshot);
    // "'<target key>' - if (is_valid('<zero>'),'<zero>',0)", <zero> the
    // source's channel "~Z:" + target name; empty when no adjustment is
    // needed or the log has no zero reference.
    zarn::String adjustmentScript(const Snapshot& snapshot) const;
    // The adjustment made, replaced or dropped to suit the definitions.
    void updateAdjustment();

private:
    // From the current channel's definition: layout and count; the target's
    // sensor without an adjustment. Under the channel lock.
    void refreshDefinition();
    // True when it changed the adjustment.
    bool applyScript(const zarn::String& script, const Snapshot& snapshot);
    bool setAdjustment(const LogChannel::Ptr& channel, const Snapshot& snapshot);

    const LogChannel::Ptr target_;
    LogChannel::Ptr adjustment_;
};

} // namespace qmr
