#pragma once
// The built-in channels every data source offers, computed from time and
// laps rather than stored: ":Time" (seconds since the start of the log),
// ":LapTime" (seconds since the start of the current lap) and ":Lap" (the
// current lap's index), all at the fixed period the source gives them.

#include <cstdint>

#include "qmr/channels/LogChannel.h"
#include "qmr/channels/LogDataLapInfo.h"

namespace qmr {

class LogDataSource;

class InternalChannel : public LogChannel {
public:
    InternalChannel(LogDataSource* source, LogChannelInfo::Ptr info);
    ~InternalChannel() override;

    bool hasData() override;
    bool dependsOn(LogChannel& channel) override;
    // The end of the whole log's lap range.
    int64_t duration() override;
    // None.
    bool storedLimits(double& minimum, double& maximum) override;

    LogDataSource* source() const noexcept { return source_; }

private:
    LogDataSource* const source_;
};

class InternalChannelFixedRate : public InternalChannel {
public:
    InternalChannelFixedRate(LogDataSource* source, LogChannelInfo::Ptr info);
    ~InternalChannelFixedRate() override;

    // From the block's start up to its capacity, each sample's value by the kind.
    uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) override;
    // A period of 0 gives no index.
    bool indexAtTime(int64_t time, uint64_t& index) override;
    int64_t timeAt(uint64_t index) override;
    int64_t duration() override;
    bool isCalculated() override;

    int64_t periodNs() const noexcept { return period_; }
    uint64_t sampleCount() const noexcept { return count_; }

protected:
    // The kind's value of the sample at time, with the source's laps (null
    // without lap information).
    virtual zarncom::ScalarValue valueAt(int64_t time, const LogDataLapInfo* laps) const = 0;

private:
    int64_t period_ = 0;
    uint64_t count_ = 0;
};

// Each builds its own definition from the source and the period in nanoseconds.
class InternalChannelTime : public InternalChannelFixedRate {
public:
    InternalChannelTime(LogDataSource* source, int64_t period);
    ~InternalChannelTime() override;

protected:
    zarncom::ScalarValue valueAt(int64_t time, const LogDataLapInfo* laps) const override;
};

class InternalChannelLapTime : public InternalChannelFixedRate {
public:
    InternalChannelLapTime(LogDataSource* source, int64_t period);
    ~InternalChannelLapTime() override;

protected:
    zarncom::ScalarValue valueAt(int64_t time, const LogDataLapInfo* laps) const override;
};

class InternalChannelLap : public InternalChannelFixedRate {
public:
    InternalChannelLap(LogDataSource* source, int64_t period);
    ~InternalChannelLap() override;

protected:
    zarncom::ScalarValue valueAt(int64_t time, const LogDataLapInfo* laps) const override;
};

} // namespace qmr
