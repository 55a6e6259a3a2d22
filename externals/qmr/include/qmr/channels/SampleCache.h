#pragma once
// qmr::SampleCache: a sparse cache of one series' samples by sample index.
// It keeps the sorted, disjoint index ranges that hold valid elements; the
// elements themselves lie in memory in fixed-size blocks, or, for a cache
// announced above 1 MiB, in a temporary file (element i at byte i * size,
// no header). A put past what memory holds (1 MiB) moves the cache to its
// file first. qmr::SampleCacheView keeps only every 2^shift-th sample.
//
// Only the file's seek-and-transfer steps are locked: an owner that shares a
// cache between threads serialises put, openFile and clear against readers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "qmr/channels/EnvelopeEntry.h"
#include "qmr/channels/FlaggedSample.h"
#include "zarn/base/String.h"
#include "zarn/os/FileStream.h"

namespace qmr {

// A FlaggedSample with the sample's time in nanoseconds; new entries are zero.
struct TimedFlaggedSample {
    FlaggedSample sample;
    uint8_t padding[7] = {};
    int64_t time = 0;
};
static_assert(sizeof(TimedFlaggedSample) == 24 && offsetof(TimedFlaggedSample, time) == 16);
static_assert(std::is_trivially_copyable_v<TimedFlaggedSample>);

// All ones: no index.
inline constexpr uint64_t kNoSampleIndex = std::numeric_limits<uint64_t>::max();
// Caches announced above this many bytes live in a file.
inline constexpr uint64_t kSampleCacheMemoryLimit = 0x100000;
// Room the file mode leaves free in the temporary folder.
inline constexpr uint64_t kSampleCacheFreeReserve = 0xA00000;

// Elements per block after clear and in file mode: 1 MiB worth.
template <typename T>
inline constexpr uint64_t kSampleCacheLargeBlock = 0x100000 / sizeof(T);
// The most elements a cache keeps in memory: as many as an announcement
// that stays in memory can ask for.
template <typename T>
inline constexpr uint64_t kSampleCacheMemoryElements = kSampleCacheMemoryLimit / sizeof(T);

// Memory blocks of a cache: block i holds elements i * perBlock to
// (i + 1) * perBlock - 1. Blocks never move once made, so growing copies only
// the pointer table. New elements are value-initialised (an envelope entry
// reads centre NaN, half width 0; the others read zero).
template <typename T>
class SampleBlockTable {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit SampleBlockTable(uint64_t perBlock) : perBlock_(std::max<uint64_t>(perBlock, 1)) {}
    SampleBlockTable(SampleBlockTable&&) noexcept = default;
    SampleBlockTable& operator=(SampleBlockTable&&) noexcept = default;

    uint64_t perBlock() const noexcept { return perBlock_; }
    uint64_t blockCount() const noexcept { return blocks_.size(); }
    uint64_t pointerCapacity() const noexcept { return blocks_.capacity(); }
    // Elements the blocks hold: always whole blocks.
    uint64_t capacity() const noexcept { return capacity_; }

    // Room for at least n elements; a size past what can exist throws std::bad_alloc.
    void reserve(uint64_t n)
    {
        if (capacity_ >= n)
            return;
        const uint64_t blocks = n / perBlock_ + (n % perBlock_ != 0 ? 1 : 0);
        if (blocks > blocks_.max_size() || blocks > std::numeric_limits<uint64_t>::max() / perBlock_ ||
            perBlock_ > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        if (blocks_.capacity() < blocks) {
            const uint64_t doubled = std::min<uint64_t>(2 * uint64_t(blocks_.capacity()), blocks_.max_size());
            blocks_.reserve(size_t(std::max(blocks, doubled)));
        }
        while (blocks_.size() < blocks) {
            blocks_.push_back(std::unique_ptr<T[]>(new T[size_t(perBlock_)]()));
            capacity_ += perBlock_;
        }
    }

    // Copies [first, last) to the elements from index on; the room is reserved.
    void copyIn(uint64_t index, const T* first, const T* last) noexcept
    {
        while (first != last) {
            const uint64_t offset = index % perBlock_;
            const uint64_t n = std::min<uint64_t>(perBlock_ - offset, uint64_t(last - first));
            std::copy_n(first, n, blocks_[index / perBlock_].get() + offset);
            first += n;
            index += n;
        }
    }

    void copyOut(uint64_t index, T* out, uint64_t count) const noexcept
    {
        while (count != 0) {
            const uint64_t offset = index % perBlock_;
            const uint64_t n = std::min(perBlock_ - offset, count);
            std::copy_n(blocks_[index / perBlock_].get() + offset, n, out);
            out += n;
            index += n;
            count -= n;
        }
    }

    const T& at(uint64_t index) const noexcept { return blocks_[index / perBlock_][index % perBlock_]; }

    void swap(SampleBlockTable& other) noexcept
    {
        blocks_.swap(other.blocks_);
        std::swap(capacity_, other.capacity_);
        std::swap(perBlock_, other.perBlock_);
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    uint64_t capacity_ = 0;
    uint64_t perBlock_;
};

// One stored run of indices.
struct SampleRange {
    uint64_t start = 0;
    uint64_t length = 0;

    uint64_t end() const noexcept { return start + length; }
    friend bool operator==(const SampleRange&, const SampleRange&) = default;
};

// The cache's ranges, sorted by start, neither overlapping nor touching.
class SampleRangeList {
public:
    size_t size() const noexcept { return ranges_.size(); }
    size_t capacity() const noexcept { return ranges_.capacity(); }
    bool empty() const noexcept { return ranges_.empty(); }
    const SampleRange& operator[](size_t i) const noexcept { return ranges_[i]; }
    SampleRange& operator[](size_t i) noexcept { return ranges_[i]; }
    auto begin() const noexcept { return ranges_.begin(); }
    auto end() const noexcept { return ranges_.end(); }

    // Grows the array to n entries, keeping the stored ones.
    void reserve(size_t n) { ranges_.reserve(n); }

    // The range holding index, or size().
    size_t find(uint64_t index) const noexcept
    {
        const size_t i = firstAfter(index);
        return i != 0 && index < ranges_[i - 1].end() ? i - 1 : size();
    }
    // The first range starting above index, or size().
    size_t firstAfter(uint64_t index) const noexcept
    {
        return size_t(std::upper_bound(ranges_.begin(), ranges_.end(), index,
                                       [](uint64_t i, const SampleRange& r) { return i < r.start; }) -
                      ranges_.begin());
    }

    // A full list doubles, so appending stays amortised constant.
    size_t insert(size_t at, SampleRange range)
    {
        if (ranges_.size() == ranges_.capacity())
            reserve(std::max<size_t>(2 * ranges_.capacity(), ranges_.size() + 1));
        ranges_.insert(ranges_.begin() + std::ptrdiff_t(at), range);
        return at;
    }
    void erase(size_t at) { ranges_.erase(ranges_.begin() + std::ptrdiff_t(at)); }
    void swap(SampleRangeList& other) noexcept { ranges_.swap(other.ranges_); }

private:
    std::vector<SampleRange> ranges_;
};

// Answers the free space of a folder available to this user; false when the
// query failed.
using SampleCacheFreeSpaceQuery = std::function<bool(const zarn::String& folder, uint64_t* freeBytes)>;
// Tests give a query of their own; an empty function restores the system's.
void setSampleCacheFreeSpaceQuery(SampleCacheFreeSpaceQuery query);

// A stream on a new temporary file that goes with the stream; throws the
// stream's "Failed to open file '%0'".
std::unique_ptr<zarn::TempFileStream> makeTempFileStream(const zarn::String& path);

namespace detail {
// A new temporary file name once the folder has room for count elements of
// elementSize bytes and the reserve; throws the cache's messages.
zarn::String sampleCacheFilePath(uint64_t count, size_t elementSize);
void setSampleCacheFileLength(zarn::TempFileStream& file, uint64_t bytes);
[[noreturn]] void throwSampleCacheReadSeekFailed();
[[noreturn]] void throwSampleCacheWriteSeekFailed();
} // namespace detail

template <typename T>
class SampleCache {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit SampleCache(uint64_t perBlock) : blocks_(perBlock) {}
    SampleCache(const SampleCache&) = delete;
    SampleCache& operator=(const SampleCache&) = delete;
    ~SampleCache() { clear(); }

    // Prepares for about count elements: in memory up to 1 MiB, else in a new
    // temporary file, dropping the elements held in memory. Ranges stay, so
    // owners call it before they fill the cache.
    void openFile(uint64_t count)
    {
        const bool overflows = count > std::numeric_limits<uint64_t>::max() / sizeof(T);
        const uint64_t bytes = count * sizeof(T);
        if (!overflows && bytes <= kSampleCacheMemoryLimit) {
            file_.reset();
            blocks_.reserve(count);
            return;
        }
        emptyBlocks();
        const zarn::String path = detail::sampleCacheFilePath(count, sizeof(T));
        file_ = makeTempFileStream(path);
        detail::setSampleCacheFileLength(*file_, bytes);
    }

    // out, filled, or null when index is not cached.
    const T* get(uint64_t index, T& out) const
    {
        if (ranges_.find(index) == ranges_.size())
            return nullptr;
        if (!file_) {
            out = blocks_.at(index);
            return &out;
        }
        return readRun(index, &out, 1) == 1 ? &out : nullptr;
    }

    // Copies up to count cached elements from index on; how many it copied.
    uint64_t readRun(uint64_t index, T* destination, uint64_t count) const
    {
        const uint64_t n = std::min(count, runLength(index));
        if (n == 0)
            return 0;
        if (file_) {
            std::lock_guard lock(lock_);
            if (!seekFile(index))
                detail::throwSampleCacheReadSeekFailed();
            file_->read(destination, size_t(n * sizeof(T)));
        } else {
            blocks_.copyOut(index, destination, n);
        }
        return n;
    }

    // readRun for elements the caller knows are stored, in file mode: it
    // neither looks at the ranges nor takes the file's lock, so it may run
    // beside put; the owner keeps openFile and clear away from it.
    void readStoredRun(uint64_t index, T* destination, uint64_t count) const
    {
        if (index > uint64_t(std::numeric_limits<int64_t>::max()) / sizeof(T))
            detail::throwSampleCacheReadSeekFailed();
        file_->handle().readAt(int64_t(index * sizeof(T)), destination, size_t(count * sizeof(T)));
    }

    // Cached elements from index to the end of its range; 0 when not cached.
    uint64_t runLength(uint64_t index) const noexcept
    {
        const size_t r = ranges_.find(index);
        return r == ranges_.size() ? 0 : ranges_[r].end() - index;
    }

    // The greatest cached index below index, or kNoSampleIndex.
    uint64_t lastIndexBefore(uint64_t index) const noexcept
    {
        uint64_t result = kNoSampleIndex;
        for (const SampleRange& range : ranges_) {
            if (range.start >= index)
                break;
            result = std::min(index - 1, range.end() - 1);
        }
        return result;
    }

    SampleRange put(uint64_t index, const T& value) { return put(index, &value, 1); }

    // Stores count elements from index on; the range that now holds index.
    // In memory, elements past kSampleCacheMemoryElements first move the
    // cache to a temporary file (the file mode's checks and messages); when
    // that fails the cache stays in memory as it was.
    SampleRange put(uint64_t index, const T* source, uint32_t count)
    {
        if (count == 0)
            return SampleRange{index, 0};
        // Written first, so a failed write leaves the ranges as they were.
        write(index, source, count);
        size_t r = ranges_.find(index);
        if (r == ranges_.size()) {
            const size_t before = index == 0 ? ranges_.size() : ranges_.find(index - 1);
            if (before != ranges_.size())
                r = before;
            else
                r = ranges_.insert(ranges_.firstAfter(index), SampleRange{index, 0});
        }
        SampleRange& range = ranges_[r];
        range.length = std::max(range.length, index + count - range.start);
        if (r + 1 < ranges_.size() && range.end() >= ranges_[r + 1].start)
            mergeFrom(r);
        if (r > 0)
            mergeFrom(r - 1);
        return ranges_[ranges_.find(index)];
    }

    // Forgets every range, frees the blocks and removes the file; the cache
    // goes on in memory.
    void clear() noexcept
    {
        SampleRangeList oldRanges;
        oldRanges.swap(ranges_);
        emptyBlocks();
        file_.reset();
    }

    const SampleRangeList& ranges() const noexcept { return ranges_; }
    const SampleBlockTable<T>& blocks() const noexcept { return blocks_; }
    bool inFile() const noexcept { return file_ != nullptr; }
    // The temporary file's path; empty in memory mode.
    zarn::String filePath() const { return file_ ? file_->path() : zarn::String(); }

private:
    void emptyBlocks() noexcept
    {
        SampleBlockTable<T> old(kSampleCacheLargeBlock<T>);
        old.swap(blocks_);
        size_ = 0;
    }

    bool seekFile(uint64_t index) const
    {
        return index <= uint64_t(std::numeric_limits<int64_t>::max()) / sizeof(T) &&
               file_->seek(int64_t(index * sizeof(T)), 0);
    }

    void write(uint64_t index, const T* source, uint32_t count)
    {
        if (file_) {
            std::lock_guard lock(lock_);
            if (!seekFile(index))
                detail::throwSampleCacheWriteSeekFailed();
            file_->write(source, size_t(count) * sizeof(T));
            return;
        }
        // An index near the end of the range counts as past everything.
        const uint64_t end = index > std::numeric_limits<uint64_t>::max() - count
                                 ? std::numeric_limits<uint64_t>::max()
                                 : index + count;
        if (end > kSampleCacheMemoryElements<T>) {
            moveToFile(end);
            write(index, source, count);
            return;
        }
        if (size_ < end) {
            blocks_.reserve(end);
            size_ = end;
        }
        blocks_.copyIn(index, source, source + count);
    }

    // A new file room for count elements, holding what memory held; only
    // then does it replace the blocks. A throw leaves the cache as it was.
    void moveToFile(uint64_t count)
    {
        const zarn::String path = detail::sampleCacheFilePath(count, sizeof(T));
        std::unique_ptr<zarn::TempFileStream> file = makeTempFileStream(path);
        detail::setSampleCacheFileLength(*file, count * sizeof(T));
        std::vector<T> run;
        for (const SampleRange& range : ranges_) {
            // Only what the blocks hold: ranges kept from an earlier file are not in memory.
            const uint64_t held = std::min(range.end(), blocks_.capacity());
            if (range.start >= held)
                continue;
            run.resize(size_t(held - range.start));
            blocks_.copyOut(range.start, run.data(), run.size());
            if (!file->seek(int64_t(range.start * sizeof(T)), 0))
                detail::throwSampleCacheWriteSeekFailed();
            file->write(run.data(), run.size() * sizeof(T));
        }
        std::lock_guard lock(lock_);
        file_ = std::move(file);
        emptyBlocks();
    }

    // Takes in every following range that r reaches or touches.
    void mergeFrom(size_t r)
    {
        while (r + 1 < ranges_.size() && ranges_[r].end() >= ranges_[r + 1].start) {
            const SampleRange next = ranges_[r + 1];
            if (next.end() > ranges_[r].end())
                ranges_[r].length += next.length - (ranges_[r].end() - next.start);
            ranges_.erase(r + 1);
        }
    }

    SampleRangeList ranges_;
    SampleBlockTable<T> blocks_;
    // One past the highest index written in memory.
    uint64_t size_ = 0;
    std::unique_ptr<zarn::TempFileStream> file_;
    // Seek and transfer on the file are one step.
    mutable std::recursive_mutex lock_;
};

// A cache behind a grid: only samples whose index is a multiple of 2^shift
// are stored, sample s at cache index s >> shift.
template <typename T>
class SampleCacheView {
public:
    SampleCacheView(unsigned shift, uint64_t perBlock)
        : step_(uint64_t(1) << shift), mask_(step_ - 1), shift_(shift), cache_(perBlock)
    {
    }

    uint64_t step() const noexcept { return step_; }
    unsigned shift() const noexcept { return shift_; }
    SampleCache<T>& cache() noexcept { return cache_; }
    const SampleCache<T>& cache() const noexcept { return cache_; }

    // out, filled, or null off the grid or when not cached.
    const T* get(uint64_t index, T& out) const
    {
        if ((index & mask_) != 0)
            return nullptr;
        return cache_.get(index >> shift_, out);
    }

    // Stores value for an index on the grid; others are not kept.
    void put(uint64_t index, const T& value)
    {
        if ((index & mask_) == 0)
            cache_.put(index >> shift_, value);
    }

    // The greatest grid index below index whose element is cached, or kNoSampleIndex.
    uint64_t lastIndexBefore(uint64_t index) const noexcept
    {
        const uint64_t c = index >> shift_;
        // Off the grid, grid element c itself lies below index.
        const bool onGrid = (index & mask_) == 0;
        uint64_t result = kNoSampleIndex;
        for (const SampleRange& range : cache_.ranges()) {
            if (onGrid ? c <= range.start : c < range.start)
                break;
            result = std::min(onGrid ? c - 1 : c, range.end() - 1);
        }
        return result == kNoSampleIndex ? kNoSampleIndex : result << shift_;
    }

private:
    uint64_t step_;
    uint64_t mask_;
    unsigned shift_;
    SampleCache<T> cache_;
};

} // namespace qmr
