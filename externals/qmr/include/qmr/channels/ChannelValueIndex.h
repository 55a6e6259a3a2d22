#pragma once
// qmr::ChannelValueIndex: every stride-th sample of a channel whose values
// grow along the log (a distance channel) with its index, so that the sample
// at which a value is reached is found without reading every sample: the
// search starts from the entry the index gives and walks about one stride.

#include <cstdint>
#include <optional>
#include <vector>

#include "zarncom/values/ScalarValue.h"

namespace qmr {

class LogChannel;

// One entry: a sample's value and its index.
struct ValueIndexEntry {
    zarncom::ScalarValue value;
    uint64_t index = 0;
};

class ChannelValueIndex {
public:
    // Samples per entry at least, and entries at most.
    static constexpr uint64_t kSpacing = 64;
    static constexpr uint64_t kMaxEntries = 1024;

    // min(n / 64, 1024) for a channel of n samples.
    static uint64_t entryCount(uint64_t sampleCount) noexcept;
    static uint64_t entryCount(const LogChannel& channel);

    // Rebuilt from the channel: its first sample, then every stride-th,
    // stride = n / entryCount, stopping at the first value that falls and
    // after entryCount entries. Reads through a cursor: never under the
    // channel's lock.
    void build(LogChannel& channel);
    // The sample to start a search for value from: the first entry's for a
    // value at or below it, the last entry's for one above every entry,
    // otherwise the entry of that value or the one before it. None when empty.
    std::optional<uint64_t> startFor(const zarncom::ScalarValue& value) const;
    void clear() noexcept { entries_.clear(); }

    bool empty() const noexcept { return entries_.empty(); }
    const std::vector<ValueIndexEntry>& entries() const noexcept { return entries_; }
    void swap(std::vector<ValueIndexEntry>& entries) noexcept { entries_.swap(entries); }
    void swap(ChannelValueIndex& other) noexcept { entries_.swap(other.entries_); }

private:
    std::vector<ValueIndexEntry> entries_;
};

} // namespace qmr
