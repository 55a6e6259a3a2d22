/*
 * Supplies sample times from a stored time index, whose raw counts of 1 to 8 bytes become
 * nanoseconds through a period and an offset. The constructor reads that scale first and attaches
 * the data last; a problem on the way is noted in auxText and ends the setup early. readTimes
 * decodes a run of entries, timeAt uses it for a single one, and indexAt searches through timeAt,
 * which needs times that never decrease.
 */
#include "qmr/stf/TimeSource.h"

#include <cstring>
#include <limits>
#include <vector>

#include "opalite5/Identifiers.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr::stf {

namespace {

constexpr int64_t kTimeSourceNsPerSecond = 1000000000;

// Turns value / divisor seconds into nanoseconds: 1/1000 becomes 1000000. A divisor of 0 or less
// counts as 1. The multiplication may throw, which the constructor catches.
Rational timeSourceNs(int64_t value, int64_t divisor)
{
    if (divisor <= 0)
        divisor = 1;
    Rational ns = Rational::multiply(Rational{value, divisor}, Rational{kTimeSourceNsPerSecond, 1});
    ns.normalize();
    return ns;
}

} // namespace

TimeSource::TimeSource(OP5_ITEM indexItem, const Rational& tick)
    : Channel(LogChannelInfo::create()), channel_(definition_)
{
    LogChannelInfo& definition = *channel_.definition();
    definition.inputType = 255;
    definition.name = readText(indexItem, VID_NAME);
    // Has to follow the construction of channel_, since the Source constructor sets this flag.
    definition.setFlag(ChannelSettings::kByteSwapped, false);
    uint8_t rawSize = 0;
    readFixed(indexItem, VID_BYTE_LENGTH, rawSize);
    rawSize_ = rawSize;
    definition.rawLayout.sampleBytes = rawSize;
    definition.rawLayout.storageType = RawSampleLayout::kByteGroupType + rawSize;

    // Without a time base item one raw count is one second and the offset is 0.
    int64_t multiplier = 1;
    int64_t divisor = 1;
    int64_t offset = 0;
    int64_t offsetDivisor = 1;
    if (OP5_ITEM base = OP5_findShallow(indexItem, TID_TIME_BASE, 0, nullptr)) {
        readFixed(base, VID_MULTIPLIER_64, multiplier);
        readFixed(base, VID_DIVISOR_64, divisor);
        readFixed(base, VID_OFFSET_64, offset);
        readFixed(base, VID_OFFSET_DIVISOR_64, offsetDivisor);
    }
    try {
        periodNs_ = timeSourceNs(multiplier, divisor);
        offsetNs_ = timeSourceNs(offset, offsetDivisor);
    } catch (const std::exception&) {
        definition.auxText = zarn::translate(u"Data is missing in file").str();
        return;
    }

    uint32_t indexType = 0;
    readFixed(indexItem, VID_TIME_INDEX_TYPE, indexType);
    if (indexType != 0) {
        definition.auxText = zarn::translate(u"Unsupported time index type").str();
        return;
    }
    // A size of 0 passes here but is refused by attachData.
    if (rawSize_ > 8) {
        definition.auxText = zarn::translate(u"Raw sample size cannot exceed 64bits for time channels").str();
        return;
    }
    if (OP5_ITEM data = OP5_findShallow(indexItem, TID_DATA, 0, nullptr))
        channel_.attachData(data, tick);
}

uint64_t TimeSource::sampleCount() const noexcept
{
    return rawSize_ >= 1 && rawSize_ <= 8 ? channel_.dataSize() / rawSize_ : 0;
}

int64_t TimeSource::widen(uint64_t raw) const
{
    // floor(raw x period + offset) over one common denominator
    const __int128 n = static_cast<__int128>(static_cast<int64_t>(std::min<uint64_t>(raw, INT64_MAX))) *
                           periodNs_.numerator * offsetNs_.denominator +
                       static_cast<__int128>(offsetNs_.numerator) * periodNs_.denominator;
    const __int128 d = static_cast<__int128>(periodNs_.denominator) * offsetNs_.denominator;
    __int128 q = n / d;
    // Division truncates toward zero, so a negative inexact result is lowered by one. For raw 5,
    // period 3/2 and offset -10, n is -5 and d is 2: q goes from -2 to -3, the floor of -2.5.
    if ((n % d != 0) && ((n < 0) != (d < 0)))
        --q;
    if (q > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (q < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(q);
}

void TimeSource::readTimes(uint64_t first, int64_t* out, uint64_t count, OP5_STREAM stream,
                           OP5_SESSION session) const
{
    if (rawSize_ < 1 || rawSize_ > 8)
        throw zarn::Exception(zarn::translate(u"TimeSource: Invalid sample size"));
    std::vector<uint8_t> bytes(count * rawSize_);
    channel_.readBytes(stream, first * rawSize_, bytes.data(), bytes.size(), session);
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t raw = 0;
        // The lowest byte comes first: bytes 0x10 0x27 give 0x2710, or 10000.
        for (uint32_t b = 0; b < rawSize_; ++b)
            raw |= uint64_t(bytes[i * rawSize_ + b]) << (8 * b);
        out[i] = widen(raw);
    }
}

// An index past the end gives the last time; an empty index gives 0.
int64_t TimeSource::timeAt(uint64_t index, OP5_STREAM stream, OP5_SESSION session) const
{
    const uint64_t count = sampleCount();
    if (count == 0)
        return 0;
    int64_t time = 0;
    readTimes(std::min(index, count - 1), &time, 1, stream, session);
    return time;
}

// Finds the last sample at or before the time. With times 0, 10, 20, 30, time 15 gives index 1, 20
// gives 2 and 35 gives 3. A time before the first sample gives 0, and among equal times an exact
// match gives the first. Only an empty index returns false.
bool TimeSource::indexAt(int64_t time, uint64_t& index, OP5_STREAM stream, OP5_SESSION session) const
{
    const uint64_t count = sampleCount();
    if (count == 0)
        return false;
    uint64_t low = 0;
    uint64_t high = count;
    // Entries before low are earlier than time, those from high on are not. Each step costs one
    // read of a single entry.
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (timeAt(middle, stream, session) < time)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == count) {
        index = count - 1;
        return true;
    }
    index = low;
    if (low > 0 && time < timeAt(low, stream, session))
        --index;
    return true;
}

} // namespace qmr::stf
