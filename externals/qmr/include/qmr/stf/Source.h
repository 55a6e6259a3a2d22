#pragma once
// qmr::stf::Source: an input of an stf log with its samples, the bytes of a
// TID_DATA item laid end to end in the definition's sample size, held in
// memory or read from the container on demand. Every size the file gives is
// checked before it is used: a damaged data item leaves the source without
// data and says so in the definition's error text.

#include <cstdint>
#include <memory>

#include "opalite5/op5.h"
#include "qmr/channels/LogChannelInfo.h"
#include "qmr/stf/Channel.h"
#include "qmr/time/Rational.h"
#include "zarn/base/ByteBuffer.h"

namespace qmr::stf {

class TimeSource;

class Source final : public Channel {
public:
    explicit Source(LogChannelInfo::Ptr definition);

    const Source* asSource() const noexcept override { return this; }
    const Source* dataSource() const override { return this; }
    OP5_ITEM item(OP5_SESSION session) const override { return channelItemAt(session, itemBookmark_); }

    // The samples of the data item; false (and "Data is missing in file") when
    // the item lacks its size, its bytes are fewer than it claims, or the
    // sample size is not 1 to 8.
    bool attachData(OP5_ITEM dataItem, const Rational& tick);
    // No samples any more (the data item went); the bookmark stays.
    void clearData() { dropData(false); }
    // Drops samples recorded beyond the run time of a fixed-rate source.
    void limitToRunTime(int64_t runTimeNs);
    // Copies a byte range of the data; bytes beyond the data read as zeros.
    // False when the store could not read them.
    bool readBytes(OP5_STREAM stream, uint64_t offset, uint8_t* destination, uint64_t length,
                   OP5_SESSION session) const;
    // The whole data into the cache, read from then on in memory.
    bool loadData(OP5_SESSION session);
    // Frees what loadData read; reads go to the store again.
    void freeCache();
    // Bytes loadData holds; 0 when nothing is loaded.
    uint64_t cachedSize() const noexcept { return cache_.size(); }

    uint64_t dataSize() const noexcept { return dataSize_; }
    const uint8_t* memory() const noexcept { return memory_; }
    bool whollyCached() const noexcept { return cache_.size() == dataSize_ && dataSize_ != 0; }
    const Rational& startOffset() const noexcept { return startOffset_; }
    int32_t dataBookmark() const noexcept { return dataBookmark_; }
    // Of the source's own item; -1 for none.
    int32_t itemBookmark() const noexcept { return itemBookmark_; }
    void setItemBookmark(int32_t bookmark) noexcept { itemBookmark_ = bookmark; }
    // The record table's gain byte: 8-bit samples when non-zero.
    uint8_t gain() const noexcept { return gain_; }
    void setGain(uint8_t gain) noexcept { gain_ = gain; }
    // Null for fixed-rate data.
    const std::shared_ptr<TimeSource>& timeSource() const noexcept { return timeSource_; }
    void setTimeSource(std::shared_ptr<TimeSource> times) { timeSource_ = std::move(times); }

private:
    void dropData(bool missing);

    int32_t dataBookmark_ = -1;
    int32_t itemBookmark_ = -1;
    uint8_t gain_ = 0;
    const uint8_t* memory_ = nullptr;
    uint64_t dataSize_ = 0;
    OP5_VALUE value_ = nullptr;
    zarn::ByteBuffer cache_;
    Rational startOffset_{0, 1};
    std::shared_ptr<TimeSource> timeSource_;
};

} // namespace qmr::stf
