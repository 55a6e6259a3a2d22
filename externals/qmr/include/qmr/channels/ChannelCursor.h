#pragma once
// qmr::ChannelCursor: reads one channel's samples in order or by time. It
// fetches blocks of samples, decoding raw storage on the way, and keeps the
// block it last left, so stepping back and forth over a block boundary does
// not read again. A channel whose first sample lies after time 0 gets a
// leading sample (double NaN at time 0): cursor index 0 is that sample and
// channel sample k is cursor sample k + 1.
//
// One thread at a time uses a cursor; it takes no lock of its own and reads
// through the channel's locking.

#include <cstdint>

#include "qmr/channels/LogChannel.h"
#include "qmr/channels/LogChannelInfo.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/time/SampleRate.h"
#include "zarn/units/UnitID.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

class ChannelCursor {
public:
    static constexpr uint64_t kNoIndex = ~uint64_t(0);
    static constexpr uint64_t kDefaultBlockSize = 256;
    // The interpolation override that leaves the definition's mode in force.
    static constexpr int32_t kDefinitionMode = -2;

    enum Interpolation : int32_t { None = 0, Linear = 1, Cosine = 2, Cubic = 3 };

    ChannelCursor();
    explicit ChannelCursor(LogChannel::Ptr channel, uint64_t blockSize = kDefaultBlockSize);
    ~ChannelCursor();
    ChannelCursor(const ChannelCursor&) = delete;
    ChannelCursor& operator=(const ChannelCursor&) = delete;
    ChannelCursor(ChannelCursor&&) noexcept = default;
    ChannelCursor& operator=(ChannelCursor&&) noexcept = default;

    // A different channel empties both blocks and binds it; block A is
    // invalid afterwards. The same channel changes nothing.
    void setChannel(LogChannel::Ptr channel);
    // setChannel with blocks of 2 samples.
    void setChannelMinimal(LogChannel::Ptr channel);
    void swap(ChannelCursor& other) noexcept;
    // Frees both blocks' buffers; block A is invalid afterwards.
    void release() noexcept;
    // Re-reads the definition when the channel installed a new one.
    void sync();

    // --- moving ---
    void seek(uint64_t index);
    // The last sample; false when there is none.
    bool seekLast();
    // Back to sample 0.
    void reset();
    void skip(uint64_t n);
    // The block after the current one; whether it holds samples.
    bool nextBlock();
    // The next sample; false at the end of the data (block A is then invalid).
    bool next();
    // On the last sample at or before time; whether that is a valid sample.
    bool seekTime(int64_t time);
    // On the first sample, searching forward from where the channel's value
    // index starts a search for value, whose value (converted, as
    // currentValue gives it) is not below value; its time. The last sample's
    // time when none reaches it, 0 without samples.
    int64_t seekTimeForward(const zarncom::ScalarValue& value);

    // --- the current sample ---
    // Whether block A holds the sample at the position.
    bool isValid() const noexcept;
    // The cursor index of the current sample; kNoIndex when invalid.
    uint64_t currentIndex() const noexcept;
    int64_t currentTime();
    // Double NaN when invalid; with a units conversion a double.
    zarncom::ScalarValue currentValue() const;
    // The raw record at the position decoded by the definition; empty
    // without raw storage.
    zarncom::ScalarValue convertedValue() const;

    // --- by index and time ---
    int64_t timeAt(uint64_t index);
    // kNoIndex for constant channels and unknown rates.
    uint64_t indexAtTime(int64_t time);
    // Interpolated by interpolationMode; the empty value when there is no
    // sample at or before time.
    zarncom::ScalarValue valueAt(int64_t time);

    // --- rate, interpolation and units ---
    double sampleRateHz();
    int32_t interpolationMode();
    int32_t interpolationOverride() const noexcept { return interpolationOverride_; }
    void setInterpolationOverride(int32_t mode) noexcept { interpolationOverride_ = mode; }
    // Converts values read from the channel's display units to units when
    // the channel's units model knows a conversion between them.
    void setTargetUnits(const zarn::units::UnitID& units);
    double gain() const noexcept { return gain_; }
    double offset() const noexcept { return offset_; }

    // --- what the maths machine reads ---
    const LogChannel::Ptr& channel() const noexcept { return channel_; }
    const LogChannelInfo::Ptr& info() const noexcept { return info_; }
    // Samples, the leading one included.
    uint64_t count() const noexcept { return count_; }
    int64_t startTime() const noexcept { return startTime_; }
    uint64_t blockSize() const noexcept { return blockSize_; }
    // Takes effect at the next fill.
    void setBlockSize(uint64_t size) noexcept { blockSize_ = size; }
    const SampleRate& rate() const noexcept { return rate_; }
    int64_t periodNs() const noexcept { return period_; }
    bool isConstant() const noexcept { return constant_; }
    bool hasLeadingSample() const noexcept { return leading_; }
    bool isCalculated() const noexcept { return calculated_; }
    RawSampleBlock& blockA() noexcept { return blockA_; }
    const RawSampleBlock& blockA() const noexcept { return blockA_; }
    RawSampleBlock& blockB() noexcept { return blockB_; }
    const RawSampleBlock& blockB() const noexcept { return blockB_; }
    uint64_t position() const noexcept { return position_; }
    void setPosition(uint64_t position) noexcept { position_ = position; }

private:
    void bind();
    void refresh();
    // Loads block A from its start.
    void fill();
    // Cubic through the samples around t0 and t1 (the current one); the
    // cursor stays on t1's sample.
    zarncom::ScalarValue cubicValue(uint64_t index0, int64_t t0, double y0, int64_t t1, double y1, double h);

    LogChannel::Ptr channel_;
    LogChannelInfo::Ptr info_;
    RawSampleBlock blockA_;
    RawSampleBlock blockB_;
    uint64_t position_ = 0;
    uint64_t blockSize_ = kDefaultBlockSize;
    double gain_ = 1.0;
    double offset_ = 0.0;
    SampleRate rate_ = SampleRate::notReadYet();
    int64_t period_ = 0;
    uint64_t count_ = 0;
    int32_t interpolationOverride_ = kDefinitionMode;
    bool calculated_ = false;
    int32_t interpolation_ = None;
    uint32_t changeSeen_ = 0;
    bool constant_ = false;
    bool leading_ = false;
    int64_t startTime_ = 0;
};

} // namespace qmr
