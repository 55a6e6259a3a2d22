#pragma once
// qmr::MathChannel: the channel of a maths definition, and
// qmr::DerivedMathChannel: a definition that gives the samples of the maths
// channel up its source chain under its own name and settings.
//
// Neither calculates samples yet: both hold their definition and report,
// through status, that the channel has no values.

#include <cstdint>
#include <mutex>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "zarn/crypto/Uuid.h"

namespace qmr {

class LogChannelSource;

class MathChannel : public LogChannel {
public:
    using Ptr = zarn::RCPtr<MathChannel>;

    // Holds its own copy of definition.
    MathChannel(const LogChannelInfo::Ptr& definition, LogChannelSource* source);
    ~MathChannel() override;

    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    // Not ready, saying why there are no values.
    ChannelStatus status() override;
    // Its values are never computed: always waiting to be.
    bool isOutOfDate() override;
    bool hasData() override;
    bool dependsOn(LogChannel& channel) override;
    int64_t duration() override;
    bool storedLimits(double& minimum, double& maximum) override;
    bool isCalculated() override;
    // Copies them when the generation or the entries differ.
    void updateSharedEntries(const std::vector<MathSharedEntry>& entries, int32_t generation) override;

    // Merges a new definition of the same channel; true when anything changed.
    bool updateDefinition(const LogChannelInfo::Ptr& definition);

    std::vector<MathSharedEntry> sharedEntries() const;
    int32_t sharedGeneration() const;

private:
    mutable std::mutex sharedMutex_;
    std::vector<MathSharedEntry> sharedEntries_;
    int32_t sharedGeneration_ = 0;
};

class DerivedMathChannel : public LogChannel {
public:
    using Ptr = zarn::RCPtr<DerivedMathChannel>;

    // Made only for a definition with own data somewhere up its source chain.
    DerivedMathChannel(LogChannelSource* source, const LogChannelInfo::Ptr& definition);
    ~DerivedMathChannel() override;

    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    // Not ready, saying why there are no values.
    ChannelStatus status() override;
    bool hasData() override;
    bool dependsOn(LogChannel& channel) override;
    int64_t duration() override;
    bool storedLimits(double& minimum, double& maximum) override;
    bool isCalculated() override;

    // The identifier of the nearest definition up the chain with own data.
    const zarn::Uuid& servedId() const noexcept { return servedId_; }

private:
    zarn::Uuid servedId_;
};

} // namespace qmr
