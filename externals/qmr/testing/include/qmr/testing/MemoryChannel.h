#pragma once
// qmr::testing::MemoryChannel: a log channel whose samples live in memory,
// either typed or as raw records, at a fixed or variable rate or constant.
// Tests can cap each read (short reads), make reads throw, hold reads at a
// gate until they let them go, and count the reads.
//
// qmr::testing::MemoryChannelSource: the data-source side a channel reports
// to, with a real reader-writer lock and a counter per relayed call.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "qmr/channels/FlaggedSample.h"
#include "qmr/channels/LogChannel.h"
#include "qmr/channels/LogChannelSource.h"
#include "zarn/thread/RwMutex.h"

namespace qmr::testing {

class MemoryChannel : public qmr::LogChannel {
public:
    using Ptr = zarn::RCPtr<MemoryChannel>;

    // A definition named name with its own data at rate, sampleCount 0;
    // typed samples of code (its raw bit operations off).
    static LogChannelInfo::Ptr typedDefinition(const zarn::String& name, const SampleRate& rate,
                                               uint32_t code = zarncom::ScalarValue::kDouble);
    // Raw records of stride bytes read by rawType; a record field at
    // byteOffset of byteLength bytes (rawType 0x8000).
    static LogChannelInfo::Ptr rawDefinition(const zarn::String& name, const SampleRate& rate, int32_t rawType,
                                             int32_t stride, int32_t byteOffset = 0, int32_t byteLength = 0);

    // The definition's sampleCount is set from the samples given later.
    MemoryChannel(LogChannelInfo::Ptr info, LogChannelSource* source = nullptr);
    ~MemoryChannel() override;

    // Typed channels: values, with times (one per value) for rates that are
    // neither fixed nor constant.
    static Ptr typed(std::vector<zarncom::ScalarValue> values, std::vector<int64_t> times, const SampleRate& rate,
                     LogChannelSource* source = nullptr);
    static Ptr doubles(const std::vector<double>& values, std::vector<int64_t> times, const SampleRate& rate,
                       LogChannelSource* source = nullptr);
    static Ptr fixedRate(const std::vector<double>& values, int64_t periodNs, LogChannelSource* source = nullptr);
    static Ptr variableRate(const std::vector<double>& values, std::vector<int64_t> times,
                            LogChannelSource* source = nullptr);
    static Ptr constant(const zarncom::ScalarValue& value, LogChannelSource* source = nullptr);
    // A raw channel over bytes: ceil(size / stride) records, the last one
    // short when the size is not a multiple of the stride.
    static Ptr raw(std::vector<uint8_t> bytes, LogChannelInfo::Ptr info, std::vector<int64_t> times = {},
                   LogChannelSource* source = nullptr);

    // Replace the samples and install a definition with the new count (the
    // change counter moves).
    void setTypedSamples(std::vector<zarncom::ScalarValue> values, std::vector<int64_t> times);
    void setRawSamples(std::vector<uint8_t> bytes, std::vector<int64_t> times);

    // At most cap samples per read; 0 for no cap.
    void setReadCap(uint64_t cap);
    // Every read throws it until cleared (a null pointer).
    void setReadFailure(std::exception_ptr failure);
    // indexAtTime gives the first of the samples at the found time rather
    // than the last, as some kinds of channel do.
    void setIndexAtTimeFirstOfEqual(bool first) noexcept { firstOfEqual_.store(first); }
    void setCalculated(bool calculated) noexcept { calculated_.store(calculated); }
    // readBlock calls so far, those that threw or waited included.
    uint64_t readCount() const noexcept { return reads_.load(); }
    void resetReadCount() noexcept { reads_.store(0); }

    // The gate: while closed, reads wait in readBlock before reading.
    void closeGate();
    void openGate();
    // Waits until at least readers reads are waiting at the closed gate.
    void waitForGate(uint32_t readers = 1);

    // --- the channel's kind ---
    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    // The last sample at or before time (see setIndexAtTimeFirstOfEqual); false
    // before the first or without samples.
    bool indexAtTime(int64_t time, uint64_t& index) override;
    // Past the last sample: the last time.
    int64_t timeAt(uint64_t index) override;
    bool hasData() override;
    bool dependsOn(LogChannel& channel) override;
    int64_t duration() override;
    bool storedLimits(double& minimum, double& maximum) override;
    bool isCalculated() override;

private:
    uint64_t sampleCountLocked() const;
    void installCount(uint64_t count);

    bool rawStorage_ = false;
    uint64_t stride_ = 0;
    // In the block's own form: a read is one copy.
    std::vector<FlaggedSample> values_;
    std::vector<uint8_t> bytes_;
    std::vector<int64_t> times_;
    std::atomic<uint64_t> cap_{0};
    std::exception_ptr failure_;
    std::atomic<bool> calculated_{false};
    std::atomic<bool> firstOfEqual_{false};
    std::atomic<uint64_t> reads_{0};

    std::mutex gateMutex_;
    std::condition_variable gateChanged_;
    bool gateClosed_ = false;
    uint32_t gateWaiting_ = 0;
};

class MemoryChannelSource : public qmr::LogChannelSource {
public:
    MemoryChannelSource();
    ~MemoryChannelSource() override;

    // The lock itself, for tests to take.
    zarn::RwMutex& lock() noexcept { return lock_; }
    void setFileName(const zarn::String& name) { fileName_ = name; }

    const zarn::RwMutex& sourceLock() const noexcept override { return lock_; }
    void channelReset(LogChannel& channel) override;
    void channelDefinitionChanged(LogChannel& channel) override;
    void channelLimitsChanged(LogChannel& channel, uint64_t first, uint64_t second) override;
    void channelDataChanged(LogChannel& channel, uint64_t first, uint64_t second) override;
    void prioritiseLimits(LogChannel& channel) override;
    void queueLimits(LogChannel& channel) override;
    void cancelLimits(LogChannel& channel) override;
    zarn::String fileName() const override { return fileName_; }
    // None: channels use the program-wide model.
    const zarn::units::UnitsModel* hostUnitsModel() const override { return nullptr; }

    // Calls of each relay so far.
    std::atomic<int32_t> resets{0};
    std::atomic<int32_t> definitionChanges{0};
    std::atomic<int32_t> limitsChanges{0};
    std::atomic<int32_t> dataChanges{0};
    std::atomic<int32_t> prioritised{0};
    std::atomic<int32_t> queued{0};
    std::atomic<int32_t> cancelled{0};

private:
    zarn::RwMutex lock_;
    zarn::String fileName_;
};

} // namespace qmr::testing
