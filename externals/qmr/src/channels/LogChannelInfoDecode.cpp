// The definition's decoding through the sensors of its source chain.

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "SourceWalk.h"
#include "qmr/channels/LogChannelInfo.h"
#include "qmr/channels/RawSampleBlock.h"

namespace qmr {

namespace {

// A value's integer: doubles and floats truncated, out of range clamped, NaN 0.
uint64_t integerOf(const zarncom::ScalarValue& value)
{
    double real = 0.0;
    if (value.code() == zarncom::ScalarValue::kDouble)
        real = std::bit_cast<double>(value.payload());
    else if (value.code() == zarncom::ScalarValue::kFloat)
        real = std::bit_cast<float>(static_cast<uint32_t>(value.payload()));
    else
        return value.payload();
    if (std::isnan(real))
        return 0;
    if (real <= -9223372036854775808.0)
        return static_cast<uint64_t>(std::numeric_limits<int64_t>::min());
    if (real >= 9223372036854775808.0)
        return static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return static_cast<uint64_t>(static_cast<int64_t>(real));
}

} // namespace

void LogChannelInfo::convertBlock(RawSampleBlock& block) const
{
    // Down the chain to the definition that reads the raw block itself; each
    // one above it then converts the samples already typed, the deepest first.
    std::vector<const LogChannelInfo*> levels{this};
    std::vector<Ptr> held;
    detail::SourceWalk walk(*this);
    for (;;) {
        const LogChannelInfo& current = *levels.back();
        if (current.hasFlag(kOwnData))
            break;
        Ptr next = walk.next(current);
        if (!next || next->hasFlag(kRaw))
            break;
        held.push_back(next);
        levels.push_back(next.get());
    }
    const LogChannelInfo& reader = *levels.back();
    if (reader.sensor_)
        reader.sensor_->decodeBlock(block);
    else if (block.fetchRaw != nullptr)
        block.decode();
    for (size_t level = levels.size() - 1; level-- > 0;) {
        if (levels[level]->sensor_)
            levels[level]->sensor_->decodeBlockInPlace(block);
    }
}

zarncom::ScalarValue LogChannelInfo::decodeValue(const zarncom::ScalarValue& value) const
{
    // The deepest definition of the run of sources that have a sensor answers.
    detail::SourceWalk walk(*this);
    Ptr held;
    const LogChannelInfo* answering = this;
    for (;;) {
        Ptr next = walk.next(*answering);
        if (!next || !next->sensor_)
            break;
        held = std::move(next);
        answering = held.get();
    }
    if (!answering->sensor_)
        return value;
    const int64_t decoded = answering->sensor_->decodeRawValue(integerOf(value), answering->sampleBytes());
    return zarncom::ScalarValue::fromSigned(decoded, zarncom::ScalarValue::kS64);
}

zarncom::ScalarValue LogChannelInfo::toRawValue(const zarncom::ScalarValue& value) const
{
    zarncom::ScalarValue result = value;
    detail::SourceWalk walk(*this);
    Ptr held;
    const LogChannelInfo* current = this;
    for (;;) {
        if (current->sensor_)
            current->sensor_->encodeValue(result, current->sampleBytes());
        Ptr next = walk.next(*current);
        if (!next)
            break;
        held = std::move(next);
        current = held.get();
    }
    return result;
}

} // namespace qmr
