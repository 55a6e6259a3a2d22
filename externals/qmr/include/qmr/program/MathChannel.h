#pragma once
// qmr::MathChannel: the log channel whose samples a maths script computes.
// It compiles on the first status after a change, on the asking thread, and
// hands the program to its evaluator, which serves the samples. Invalidation
// never compiles: it raises the revision and stops reads; the next status
// compiles.
//
// qmr::DerivedMathChannel: a definition without samples of its own that
// gives those of the maths channel up its source chain under its own name,
// units and format.
//
// Lock order: the evaluator's lock, then the channel lock, then the data
// source's lock.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/program/MathChannelEvaluator.h"
#include "qmr/program/MathProgram.h"
#include "zarn/crypto/Uuid.h"

namespace qmr {

class LogChannelSource;

class MathChannel : public LogChannel {
public:
    using Ptr = zarn::RCPtr<MathChannel>;

    // Holds its own copy of definition, given the maths defaults and, for an
    // adjustment, its filter script. Compiles nothing yet.
    MathChannel(const LogChannelInfo::Ptr& definition, LogChannelSource* source);
    ~MathChannel() override;

    // --- the kind's operations ---
    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    // Compiles when out of date; ready when the script compiled.
    ChannelStatus status() override;
    // The revision is not the compiled one.
    bool isOutOfDate() override;
    bool hasData() override;
    // A channel the program reads changed.
    bool dependsOn(LogChannel& channel) override;
    // What a function name stands for may have changed.
    bool dependsOnName(const zarn::String& name) override;
    // The laps changed.
    bool checkOutOfDate() override;
    int64_t duration() override;
    void refreshMathInfo() override;
    void setMathInfo(const zarn::RCPtrConst<MathInfo>& info) override;
    bool storedLimits(double& minimum, double& maximum) override;
    // The runtime message and detail; empty when there is none.
    void errorText(zarn::String& text, zarn::String& second, bool& empty) override;
    // Computed samples and per-thread copies go; the program stays.
    void releaseResults() override;
    bool isCalculated() override;
    // Copies them when the generation or the entries differ.
    void updateSharedEntries(const std::vector<MathSharedEntry>& entries, int32_t generation) override;
    // Drops the program, caches and layers; the revisions stay.
    void rebuild() override;
    // The compiled revision.
    int32_t generation() override;
    // The whole dependency tree, depth first.
    void collectSources(std::vector<LogChannel::Ptr>& list) override;

    // --- compiling ---
    // The status query: compiles when out of date, on this thread.
    MathParseResult compileStatus();
    MathParseResult scriptStatus() const;
    void setScript(const zarn::String& text);
    void script(zarn::String& out) const;
    // Merges a new definition of the same channel; true when anything changed.
    bool updateDefinition(const LogChannelInfo::Ptr& definition);
    // The layers to evaluate over, and the mode for prepare.
    void setLayers(const std::vector<MathProgram::LayerInfo>& layers, int32_t mode);
    // The caller holds the channel lock.
    void invalidate();
    void invalidateAndQueue();
    // Called by the evaluator's install under its write lock.
    bool applyCompileResult(const MathProgram* program, int32_t forRevision, const MathParseResult& status);
    void setRuntimeError(const zarn::String& message, const zarn::String& detail);
    void errors(zarn::String& message, zarn::String& detail, MathParseResult& status) const;

    MathChannelEvaluator& evaluator() noexcept { return *evaluator_; }
    int32_t revision() const;
    int32_t compiledRevision() const;
    bool needsUpdate() const;

    std::vector<MathSharedEntry> sharedEntries() const;
    int32_t sharedGeneration() const;

private:
    bool needsUpdateLocked() const noexcept { return compiledRevision_ != revision_; }
    // Whether this channel is in a cycle of maths channels that read each
    // other, the input that could not be read being the next member: the
    // members and the cycle's message.
    bool findCycle(LogChannel* unreadyInput, std::vector<const LogChannel*>& members, zarn::String& message) const;
    MathInfoRef hostMathInfo() const;

    std::unique_ptr<MathChannelEvaluator> evaluator_;
    MathParseResult scriptStatus_;
    zarn::String runtimeMessage_;
    zarn::String runtimeDetail_;
    int32_t revision_ = 1;
    int32_t compiledRevision_ = 0;
    std::vector<LogChannel::Ptr> dependencies_;
    std::vector<MathProgram::LayerInfo> layers_;
    int32_t layerMode_ = 0;
    std::map<uint32_t, int32_t> compilingRevision_;
    // The members of the cycle the last compile failed in; compared, never
    // followed.
    std::vector<const LogChannel*> cycle_;
    MathInfoRef mathContext_;
    bool contextPending_ = true;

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

    // Forwarded to the served channel, looked up on every call; defaults
    // when it is not there.
    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    bool hasData() override;
    // From the direct source: takes its rate, count and range.
    bool dependsOn(LogChannel& channel) override;
    int64_t duration() override;
    bool storedLimits(double& minimum, double& maximum) override;
    bool isCalculated() override;

    // The identifier of the nearest definition up the chain with own data.
    const zarn::Uuid& servedId() const noexcept { return servedId_; }

private:
    LogChannel::Ptr served() const;

    zarn::Uuid servedId_;
};

} // namespace qmr
