/*
 * Keeps a short list of value and index pairs taken at even strides from a channel, so that a
 * search can begin near a value instead of at the first sample. build fills the list while the
 * values do not fall; startFor bisects it and returns an index to begin from, not an exact match.
 */
#include "qmr/channels/ChannelValueIndex.h"

#include <algorithm>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/LogChannel.h"

namespace qmr {

uint64_t ChannelValueIndex::entryCount(uint64_t sampleCount) noexcept
{
    return std::min(sampleCount / kSpacing, kMaxEntries);
}

uint64_t ChannelValueIndex::entryCount(const LogChannel& channel)
{
    const LogChannelInfo::Ptr info = channel.getInfo();
    return entryCount(info ? info->sampleCount : 0);
}

void ChannelValueIndex::build(LogChannel& channel)
{
    entries_.clear();
    const LogChannelInfo::Ptr info = channel.getInfo();
    const uint64_t n = info ? info->sampleCount : 0;
    const uint64_t k = entryCount(n);
    if (k == 0)
        return;
    // At least kSpacing, since k is never more than n / kSpacing.
    const uint64_t stride = n / k;
    ChannelCursor cursor(LogChannel::Ptr(&channel), 1);
    cursor.reset();
    entries_.reserve(size_t(k));
    // Bounded by what was reserved: n / (n / k) can exceed k by a few.
    while (cursor.isValid() && entries_.size() < k) {
        const zarncom::ScalarValue value = cursor.currentValue();
        // startFor's binary search needs ascending order, so the list ends before the first fall;
        // equal values may stay.
        if (!entries_.empty() && entries_.back().value.greaterThan(value))
            break;
        entries_.push_back(ValueIndexEntry{value, cursor.currentIndex()});
        cursor.skip(stride);
    }
}

std::optional<uint64_t> ChannelValueIndex::startFor(const zarncom::ScalarValue& value) const
{
    if (entries_.empty())
        return std::nullopt;
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), value,
                                        [](const ValueIndexEntry& entry, const zarncom::ScalarValue& key) {
                                            return entry.value.lessThan(key);
                                        });
    if (found == entries_.end())
        return entries_.back().index;
    if (found == entries_.begin() || found->value.equals(value))
        return found->index;
    // The entry before is the last one below the value.
    return std::prev(found)->index;
}

} // namespace qmr
