/*
 * Walks through the samples of a log channel by index or by time, reading them in blocks. Block A
 * holds the current sample at blockA_.start + position_, and block B keeps the block left behind
 * by a backward step, so moving to and fro needs no new read. The moving methods set blockA_.start
 * and call fill(), which leaves the block empty when nothing can be read; isValid() then reports
 * the end. The channel's definition is cached by refresh() and read again by sync() when the
 * change counter moves. A channel that starts after time 0 gets an extra leading NaN sample at
 * index 0.
 */
#include "qmr/channels/ChannelCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "qmr/channels/LogSensorInfo.h"
#include "zarn/units/LinearConversion.h"
#include "zarn/units/UnitsModel.h"

namespace qmr {

using zarncom::ScalarValue;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool holds(const RawSampleBlock& block, uint64_t index) noexcept
{
    // Subtracting after the start test avoids an overflow of start + count.
    return block.start != RawSampleBlock::kNoBlock && index >= block.start && index - block.start < block.count;
}

// a / b reduced as nanosecond counts, then divided; b is above 0.
double ratioOf(int64_t a, int64_t b)
{
    Rational ratio{a, b};
    ratio.normalize();
    return double(ratio.numerator) / double(ratio.denominator);
}

} // namespace

ChannelCursor::ChannelCursor() { bind(); }

ChannelCursor::ChannelCursor(LogChannel::Ptr channel, uint64_t blockSize)
    : channel_(std::move(channel)), blockSize_(blockSize)
{
    bind();
}

ChannelCursor::~ChannelCursor() = default;

void ChannelCursor::setChannel(LogChannel::Ptr channel)
{
    // Setting the same channel again keeps the position, the loaded blocks and the unit
    // conversion.
    if (channel.get() == channel_.get())
        return;
    blockA_.clear();
    blockB_.clear();
    channel_ = std::move(channel);
    // The cursor stays invalid until a seek or reset() loads a block.
    blockA_.start = RawSampleBlock::kNoBlock;
    position_ = 0;
    bind();
}

void ChannelCursor::setChannelMinimal(LogChannel::Ptr channel)
{
    // The small block size stays in force for later reads, also when setChannel() returns early
    // for the same channel.
    blockSize_ = 2;
    setChannel(std::move(channel));
}

// Swaps member by member, so a new field needs its own line here, or the two cursors would end up
// with mixed state.
void ChannelCursor::swap(ChannelCursor& other) noexcept
{
    std::swap(channel_, other.channel_);
    std::swap(info_, other.info_);
    blockA_.swap(other.blockA_);
    blockB_.swap(other.blockB_);
    std::swap(position_, other.position_);
    std::swap(blockSize_, other.blockSize_);
    std::swap(gain_, other.gain_);
    std::swap(offset_, other.offset_);
    std::swap(rate_, other.rate_);
    std::swap(period_, other.period_);
    std::swap(count_, other.count_);
    std::swap(interpolationOverride_, other.interpolationOverride_);
    std::swap(calculated_, other.calculated_);
    std::swap(interpolation_, other.interpolation_);
    std::swap(changeSeen_, other.changeSeen_);
    std::swap(constant_, other.constant_);
    std::swap(leading_, other.leading_);
    std::swap(startTime_, other.startTime_);
}

// Gives up the sample memory but keeps the channel and its definition, so a later seek can load
// again.
void ChannelCursor::release() noexcept
{
    blockA_.freeBuffers();
    blockB_.freeBuffers();
    blockA_.start = RawSampleBlock::kNoBlock;
}

void ChannelCursor::bind()
{
    if (channel_) {
        calculated_ = channel_->isCalculated();
        if (channel_->isOutOfDate())
            channel_->requestUpdate();
        // Read before the definition, so a change in between is seen at the next sync.
        const uint32_t counter = channel_->changeCounter();
        refresh();
        changeSeen_ = counter;
    } else {
        info_.reset();
        period_ = 0;
        rate_ = SampleRate(SampleRate::Undefined);
        count_ = 0;
        constant_ = false;
        leading_ = false;
        startTime_ = 0;
        calculated_ = false;
        blockA_.setFormat(BitFieldMap());
        blockB_.setFormat(BitFieldMap());
        blockA_.clear();
        blockB_.clear();
        changeSeen_ = 0;
    }
    // A unit conversion belongs to the old channel's units, so setTargetUnits() has to be called
    // again after a change of channel.
    gain_ = 1.0;
    offset_ = 0.0;
}

// Copies what the cursor needs from the channel's definition. Without a definition the cursor has
// no rate and no samples, and the interpolation and block formats keep their former values.
void ChannelCursor::refresh()
{
    info_ = channel_->getInfo();
    if (!info_) {
        rate_ = SampleRate(SampleRate::Undefined);
        period_ = 0;
        count_ = 0;
        constant_ = false;
        leading_ = false;
        startTime_ = 0;
        return;
    }
    count_ = info_->sampleCount;
    constant_ = info_->isConstant();
    rate_ = constant_ ? SampleRate(SampleRate::Constant) : info_->effectiveRate();
    period_ = rate_.periodNs();
    // A fixed rate whose period is 0 ns gives no times and cannot be divided
    // by: it counts as no rate at all.
    if (rate_.kind == SampleRate::Fixed && period_ == 0)
        rate_ = SampleRate(SampleRate::Undefined);
    startTime_ = channel_->timeAt(0);
    // A first sample after time 0 leaves a gap, which the leading sample fills.
    leading_ = startTime_ > 0;
    if (leading_) {
        // Ten stored samples become eleven, and stored sample 0 is cursor index 1.
        ++count_;
        // A constant that begins late has two states, NaN and then its value, so it can no longer
        // count as constant.
        if (constant_) {
            constant_ = false;
            rate_ = SampleRate(SampleRate::Variable);
            period_ = 0;
        }
    }
    interpolation_ = info_->interpolate.current;
    BitFieldMap map;
    // Both blocks get the same format because seek() exchanges them.
    info_->buildBitOperations(map);
    blockA_.setFormat(map);
    blockB_.setFormat(map);
}

void ChannelCursor::sync()
{
    if (!channel_)
        return;
    const uint32_t counter = channel_->changeCounter();
    // While there is no definition it is asked for again on each call, even if the counter stands
    // still.
    if (info_ && counter == changeSeen_)
        return;
    refresh();
    changeSeen_ = counter;
}

// Loads block A from blockA_.start. Callers set the start beforehand and position_ themselves; a
// read that yields no samples ends in an empty block.
void ChannelCursor::fill()
{
    RawSampleBlock& block = blockA_;
    if (block.fieldMap.storageType != 0 || block.fieldMap.resultType != 0) {
        // The leading sample forms a block of its own and is made up here, as the channel does not
        // store it.
        if (block.start == 0 && leading_) {
            block.resizeFor(1, true);
            block.values[0].set(ScalarValue::fromDouble(kNaN));
            block.times[0] = 0;
            block.count = 1;
            return;
        }
        sync();
        if (channel_) {
            const uint64_t length = constant_ ? 1 : blockSize_;
            // Times of a fixed rate follow from the index and a constant has a single value, so
            // their blocks carry no times.
            const bool withTimes = rate_.kind != SampleRate::Fixed && !constant_;
            block.resizeFor(length, withTimes);
            block.count = length;
            // Channel index = cursor index - 1 behind the leading sample.
            const uint64_t shift = leading_ ? 1 : 0;
            const uint64_t start = block.start;
            // The channel counts its own samples, so the block carries the channel's index during
            // the read and gets the cursor's index back afterwards.
            block.start = start - shift;
            uint64_t nextIndex = block.start;
            uint64_t n = 0;
            try {
                n = channel_->readBlock(block, nextIndex);
            } catch (...) {
                // Whatever the read left in the block is no sample.
                block.clear();
                throw;
            }
            block.start = start;
            // A short read, as at the end of the data, trims the arrays to the samples that
            // arrived.
            if (n != length) {
                block.count = n;
                block.values.resize(n);
                if (withTimes)
                    block.times.resize(n);
                // A short last record stays short, so it reads as the empty value.
                if (block.fetchRaw != nullptr)
                    block.rawBytes.resize(std::min<uint64_t>(block.rawBytes.size(), n * block.rawStride));
            }
            // Decoding follows the trimming, so it sees just the samples that were read. Blocks
            // with raw access are left to the channel; others go through the sensor's decoding, if
            // there is one.
            if (block.fetchRaw != nullptr)
                channel_->processBlock(block);
            else if (info_ && info_->sensorInfo())
                info_->sensorInfo()->decodeBlockInPlace(block);
            if (n > 0)
                return;
        }
    }
    block.clear();
}

// --- moving ---

void ChannelCursor::seek(uint64_t index)
{
    // Seeking to no index is the way to make the cursor invalid.
    if (index == kNoIndex) {
        blockA_.start = RawSampleBlock::kNoBlock;
        return;
    }
    if (holds(blockA_, index)) {
        if (!constant_)
            position_ = index - blockA_.start;
        return;
    }
    // A constant has one sample, which stands for any index.
    const uint64_t sought = constant_ ? 0 : index;
    if (holds(blockB_, sought)) {
        // The sought block becomes the current one without a read, and the former current block is
        // kept in B.
        blockA_.swap(blockB_);
        position_ = sought - blockA_.start;
        return;
    }
    const uint64_t back = constant_ ? 1 : blockSize_;
    const uint64_t start = blockA_.start;
    const uint64_t before = start < back ? 0 : start - back;
    // A target that is not within one block before A is loaded into A directly, and B keeps what
    // it has.
    if (sought >= start || sought < before) {
        blockA_.start = sought;
        fill();
        position_ = 0;
    } else {
        // For a short step back the current block is saved in B and a full block before it is
        // loaded. With a block size of 100 and A at 500, seeking 450 loads from 400 and sets
        // position 50.
        blockA_.swap(blockB_);
        blockA_.start = before;
        fill();
        position_ = sought - before;
    }
}

bool ChannelCursor::seekLast()
{
    // Brings the count up to date first, so samples added since the last look are included.
    sync();
    if (count_ == 0)
        return false;
    seek(count_ - 1);
    return isValid();
}

void ChannelCursor::reset()
{
    // A block that already starts at 0 is kept, and only the position goes back.
    if (blockA_.start != 0) {
        blockA_.clear();
        blockA_.start = 0;
    }
    position_ = 0;
    if (blockA_.count == 0)
        fill();
}

void ChannelCursor::skip(uint64_t n)
{
    // An invalid cursor has no position to move from.
    if (n == 0 || blockA_.start == RawSampleBlock::kNoBlock)
        return;
    const uint64_t position = position_ + n;
    if (position < blockA_.count) {
        position_ = position;
        return;
    }
    // The new block begins right at the target: start 100, position 3 and a skip of 20 give start
    // 123.
    blockA_.start += position;
    position_ = 0;
    fill();
}

bool ChannelCursor::nextBlock()
{
    if (blockA_.start == RawSampleBlock::kNoBlock)
        return false;
    blockA_.start += blockA_.count - position_;
    position_ = 0;
    fill();
    return isValid();
}

bool ChannelCursor::next()
{
    if (blockA_.start == RawSampleBlock::kNoBlock)
        return false;
    // Running off the block loads the one that follows; past the last sample that block is empty
    // and the result is false.
    if (++position_ >= blockA_.count) {
        blockA_.start += blockA_.count;
        position_ = 0;
        fill();
    }
    return isValid();
}

// Moves to the last sample at or before the time, trying the loaded block before reading. The
// result is false without a rate, for a fixed rate before its start, and for a constant at times
// other than 0.
bool ChannelCursor::seekTime(int64_t time)
{
    sync();
    RawSampleBlock& block = blockA_;
    const bool loaded = block.start != RawSampleBlock::kNoBlock && block.count > 0;
    switch (rate_.kind) {
    case SampleRate::Undefined:
        return false;
    case SampleRate::Constant:
        // The sample is loaded even when the result is false.
        if (!loaded)
            seek(0);
        return time == 0;
    case SampleRate::Fixed: {
        const int64_t t = time - startTime_;
        if (loaded) {
            const int64_t first = int64_t(block.start) * period_;
            const int64_t last = int64_t(block.start + block.count - 1) * period_;
            if (t >= first && t <= last) {
                // Division rounds down: with a period of 10 ms, 25 ms after the block's first
                // sample is position 2.
                if (t == last)
                    position_ = block.count - 1;
                else
                    position_ = std::min<uint64_t>(uint64_t((t - first) / period_), block.count - 1);
                return true;
            }
        }
        if (t >= 0) {
            seek(uint64_t(t / period_));
            return isValid();
        }
        // Nothing exists before the start of a fixed rate, so the cursor becomes invalid.
        block.start = RawSampleBlock::kNoBlock;
        block.count = 0;
        return false;
    }
    default:
        break;
    }
    if (loaded && block.times.size() >= block.count) {
        const int64_t first = timeAt(block.start);
        const int64_t last = timeAt(block.start + block.count - 1);
        if (time >= first && time <= last) {
            if (time == first) {
                position_ = 0;
            } else if (time == last) {
                position_ = block.count - 1;
            } else {
                const int64_t* times = block.times.data();
                const int64_t* found = std::lower_bound(times, times + block.count, time);
                const uint64_t k = uint64_t(found - times);
                // lower_bound finds the first time not below the sought one, so without an exact
                // match the sample before it applies. For times 0, 10 and 20, time 15 finds 2 and
                // gives 1.
                position_ = (k < block.count && *found == time) || k == 0 ? k : k - 1;
            }
            return true;
        }
    }
    uint64_t index = 0;
    // Times before the first stored sample belong to the leading sample, index 0.
    if (!(leading_ && time < startTime_)) {
        if (!channel_ || !channel_->indexAtTime(time, index))
            index = 0;
        // From the channel's index to the cursor's.
        if (leading_)
            ++index;
    }
    seek(index);
    return isValid();
}

// Returns the time of the first sample found that reaches the value, or of the last sample when
// none does. The result is 0 without a channel or samples.
int64_t ChannelCursor::seekTimeForward(const ScalarValue& value)
{
    if (!channel_)
        return 0;
    // The value index holds stored values; the cursor compares converted ones.
    ScalarValue key = value;
    // Undoes the unit conversion: with gain 0.1 and offset 0, a sought 5 becomes the key 50. A
    // gain of 0 is replaced by 1 to avoid dividing by zero.
    if (gain_ != 1.0 || offset_ != 0.0)
        key = ScalarValue::fromDouble((value.toDouble() - offset_) / (gain_ == 0.0 ? 1.0 : gain_));
    // The index supplies a starting point, and the loop below makes the actual comparison; without
    // a usable start the search begins at the first sample.
    seek(channel_->indexAtValue(key));
    if (!isValid())
        seek(0);
    int64_t last = 0;
    while (isValid()) {
        const ScalarValue current = currentValue();
        // A NaN sample (the leading one, say) reaches nothing.
        if (current.greaterThan(value) || current.equals(value))
            return currentTime();
        last = currentTime();
        if (!next())
            break;
    }
    return last;
}

// --- the current sample ---

bool ChannelCursor::isValid() const noexcept
{
    return blockA_.start != RawSampleBlock::kNoBlock && position_ < blockA_.count;
}

uint64_t ChannelCursor::currentIndex() const noexcept { return isValid() ? blockA_.start + position_ : kNoIndex; }

int64_t ChannelCursor::currentTime()
{
    if (!isValid())
        return 0;
    if (rate_.kind == SampleRate::Fixed)
        return int64_t(blockA_.start + position_) * period_;
    if (position_ < blockA_.times.size())
        return blockA_.times[position_];
    return channel_ ? channel_->timeAt(blockA_.start + position_) : 0;
}

ScalarValue ChannelCursor::currentValue() const
{
    if (!isValid() || position_ >= blockA_.values.size())
        return ScalarValue::fromDouble(kNaN);
    const ScalarValue value = blockA_.values[position_].value();
    // With a conversion the result becomes a double; without one the stored type is kept.
    if (gain_ != 1.0 || offset_ != 0.0)
        return ScalarValue::fromDouble(gain_ * value.toDouble() + offset_);
    return value;
}

ScalarValue ChannelCursor::convertedValue() const
{
    // Reads the raw sample again and decodes it through the definition, so the gain and offset of
    // setTargetUnits() do not apply here.
    if (blockA_.fetchRaw == nullptr || !info_ || !isValid())
        return ScalarValue();
    ScalarValue raw;
    blockA_.fetchRaw(blockA_, raw, position_);
    return info_->decodeValue(raw);
}

// --- by index and time ---

int64_t ChannelCursor::timeAt(uint64_t index)
{
    sync();
    switch (rate_.kind) {
    case SampleRate::Fixed:
        return int64_t(index) * period_ + startTime_;
    case SampleRate::Undefined:
        return 0;
    case SampleRate::Constant:
        return startTime_;
    default:
        break;
    }
    if (leading_ && index == 0)
        return 0;
    // Uses the loaded block if it can, and leaves the cursor where it is in either case.
    if (holds(blockA_, index) && index - blockA_.start < blockA_.times.size())
        return blockA_.times[index - blockA_.start];
    return channel_ ? channel_->timeAt(leading_ ? index - 1 : index) : 0;
}

// Gives the index without moving the cursor. Constants and channels without a rate have no index
// by time.
uint64_t ChannelCursor::indexAtTime(int64_t time)
{
    sync();
    switch (rate_.kind) {
    case SampleRate::Fixed: {
        const int64_t t = time - startTime_;
        // Times up to the start give 0, and later ones round down to the sample before.
        return t <= 0 ? 0 : uint64_t(t / period_);
    }
    case SampleRate::Constant:
    case SampleRate::Undefined:
        return kNoIndex;
    default:
        break;
    }
    if (leading_ && time < startTime_)
        return 0;
    uint64_t index = 0;
    if (!channel_ || !channel_->indexAtTime(time, index))
        index = 0;
    return leading_ ? index + 1 : index;
}

// Interpolates between the samples on both sides of the time. It moves the cursor to read them and
// does not restore the former position.
ScalarValue ChannelCursor::valueAt(int64_t time)
{
    if (!seekTime(time)) {
        // seekTime() refuses a constant for times other than 0, yet its value holds at any time.
        if (constant_ && seekLast())
            return currentValue();
        return ScalarValue();
    }
    const uint64_t index0 = currentIndex();
    const int64_t t0 = currentTime();
    const ScalarValue y0 = currentValue();
    if (time == t0)
        return y0;
    // After the last sample its value is held.
    if (!next())
        return y0;
    int64_t t1 = currentTime();
    // Samples at the same time as t0 give no interval to interpolate over.
    while (t1 <= t0) {
        if (!next())
            return y0;
        t1 = currentTime();
    }
    const ScalarValue y1 = currentValue();
    if (time == t1)
        return y1;
    const int32_t mode = interpolationMode();
    // Modes other than these three hold the earlier sample until the next one.
    if (mode != Linear && mode != Cosine && mode != Cubic)
        return time < t1 ? y0 : y1;
    // The fraction of the interval that has passed: time 15 between 10 and 20 gives 0.5.
    const double h = ratioOf(time - t0, t1 - t0);
    switch (mode) {
    case Linear:
        return y0.interpolate(y1, h);
    case Cosine:
        // The cosine flattens the curve at both samples; a fraction of 0.25 becomes about 0.146.
        return y0.interpolate(y1, (1.0 - std::cos(h * std::numbers::pi)) / 2.0);
    default:
        return cubicValue(index0, t0, y0.toDouble(), t1, y1.toDouble(), h);
    }
}

// Expects the cursor on the interval's second sample, because next() fetches the one after it. It
// then seeks the sample before the interval and returns to the second sample at the end.
ScalarValue ChannelCursor::cubicValue(uint64_t index0, int64_t t0, double y0, int64_t t1, double y1, double h)
{
    const uint64_t index1 = currentIndex();
    // Past the end reads as NaN, so the last interval gives NaN.
    double y2 = kNaN;
    int64_t t2 = t1 + (t1 - t0);
    if (next()) {
        y2 = currentValue().toDouble();
        t2 = currentTime();
    }
    // The first interval has no sample before it, so its first value stands in for it.
    double yBefore = y0;
    int64_t tBefore = t0;
    if (index0 != 0) {
        seek(index0 - 1);
        if (isValid()) {
            yBefore = currentValue().toDouble();
            tBefore = currentTime();
        } else {
            yBefore = kNaN;
        }
    }
    seek(index1);

    double result;
    // Evenly spaced samples need no times; the polynomial gives y0 at h = 0 and y1 at h = 1.
    if (rate_.kind == SampleRate::Fixed || constant_) {
        const double a = y2 - y1 - yBefore + y0;
        const double b = yBefore - y0 - a;
        const double c = y1 - yBefore;
        result = a * h * h * h + b * h * h + c * h + y0;
    } else {
        // Tangents scaled by the neighbouring intervals' lengths.
        const double m0 = (y1 - yBefore) / (ratioOf(t0 - tBefore, t1 - t0) + 1.0);
        const double m1 = (y2 - y0) / (ratioOf(t2 - t1, t1 - t0) + 1.0);
        result = (2.0 * (y0 - y1) + m0 + m1) * h * h * h + (3.0 * (y1 - y0) - 2.0 * m0 - m1) * h * h + m0 * h + y0;
    }
    return ScalarValue::fromDouble(result);
}

// --- rate, interpolation and units ---

double ChannelCursor::sampleRateHz()
{
    sync();
    if (rate_.kind == SampleRate::Undefined)
        return -1.0;
    if (constant_)
        return 0.0;
    if (period_ != 0)
        return 1.0 / (double(period_) / 1e9);
    if (rate_.kind == SampleRate::Off)
        return 0.0;
    return -1.0;
}

int32_t ChannelCursor::interpolationMode()
{
    // An override wins without looking at the channel.
    if (interpolationOverride_ != kDefinitionMode)
        return interpolationOverride_;
    sync();
    return interpolation_;
}

// Sets the gain and offset that currentValue() applies, so loaded blocks need no new read. Without
// a channel, a definition or a compatible unit the former conversion stays.
void ChannelCursor::setTargetUnits(const zarn::units::UnitID& units)
{
    if (!channel_)
        return;
    const LogChannelInfo::Ptr info = channel_->getInfo();
    if (!info)
        return;
    const zarn::units::UnitsModel& model = channel_->unitsModel();
    // Both units are normalised by the channel's own table before they are compared.
    const zarn::units::UnitID from = model.normalised(info->effectiveUnits());
    const zarn::units::UnitID to = model.normalised(units);
    zarn::units::LinearConversion conversion;
    if (!model.isCompatible(from, to, conversion))
        return;
    gain_ = conversion.m;
    offset_ = conversion.c;
}

} // namespace qmr
