#pragma once
// qmr::stf::TimeSource: the time stamps of variable-rate stf data, raw
// unsigned values of 1 to 8 bytes in a time index item's data, each a
// number of periods of its time base after its offset.

#include <cstdint>

#include "opalite5/op5.h"
#include "qmr/stf/Source.h"
#include "qmr/time/Rational.h"

namespace qmr::stf {

class TimeSource final : public Channel {
public:
    // Reads the time index item; when it cannot give times, the time
    // channel's error text says why and it has no samples.
    TimeSource(OP5_ITEM indexItem, const Rational& tick);

    const TimeSource* asTimeSource() const noexcept override { return this; }
    const Source* dataSource() const override { return &channel_; }
    // The time index item's, kept by the file.
    OP5_ITEM item(OP5_SESSION session) const override { return channelItemAt(session, bookmark_); }
    int32_t bookmark() const noexcept { return bookmark_; }
    void setBookmark(int32_t bookmark) noexcept { bookmark_ = bookmark; }

    const Source& timeChannel() const noexcept { return channel_; }
    // The raw times again, after the container moved its data into memory.
    void attachTimes(OP5_ITEM data, const Rational& tick) { channel_.attachData(data, tick); }
    uint32_t rawSize() const noexcept { return rawSize_; }
    uint64_t sampleCount() const noexcept;
    // The time of min(index, count - 1) in ns; 0 without samples.
    int64_t timeAt(uint64_t index, OP5_STREAM stream, OP5_SESSION session) const;
    // The last sample not later than the time (the first when all are later);
    // false without samples.
    bool indexAt(int64_t time, uint64_t& index, OP5_STREAM stream, OP5_SESSION session) const;
    // count times from first on into out; throws zarn::Exception
    // "TimeSource: Invalid sample size" for a raw size not 1 to 8.
    void readTimes(uint64_t first, int64_t* out, uint64_t count, OP5_STREAM stream, OP5_SESSION session) const;

private:
    int64_t widen(uint64_t raw) const;

    Source channel_;
    int32_t bookmark_ = -1;
    uint32_t rawSize_ = 0;
    Rational periodNs_{1000000000, 1};
    Rational offsetNs_{0, 1};
};

} // namespace qmr::stf
