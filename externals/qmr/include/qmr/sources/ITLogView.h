#pragma once
// qmr::ITLogView: one reader's place in an ITLog file: a mapped window of at
// most 1 MiB (a whole number of records, its start aligned down to the page
// size), the current record in it and that record's time. It remaps only
// when a wanted record lies outside the window. qmr::ITLogViewPool hands
// views to the threads reading one source, each its own, and keeps them with
// their windows between uses.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace qmr {

class ITLogReader;
class RawSampleBlock;

class ITLogView {
public:
    ITLogView() = default;
    ITLogView(const ITLogView&) = delete;
    ITLogView& operator=(const ITLogView&) = delete;
    ~ITLogView() { unmap(); }

    // Serves reader from now on, standing past its last record; a view that
    // already serves it is left as it is.
    void bind(ITLogReader* reader);
    // False past the last record: the view then stands past the end with
    // the last time. Throws zarn::WinApiException when a window cannot be
    // mapped ("Failed to map view of the log file.").
    bool seek(uint64_t index);
    // The last record of [first, end) whose time is not after time; the
    // first of the range when even it is later.
    void searchTime(int64_t time, uint64_t first, uint64_t end);
    // The last record whose time is not after time (record 0 when every
    // record is later), narrowed by the coarse time index.
    void seekTime(int64_t time);
    // From the current record on, channelIndex's samples into block, up to
    // its count and never past its buffers or the last record; the view
    // then stands after the last one delivered.
    uint64_t fillBlock(uint64_t channelIndex, RawSampleBlock& block);
    void unmap();

    ITLogReader* reader() const noexcept { return reader_; }
    const uint8_t* mappedBase() const noexcept { return mappedBase_; }
    int64_t windowOffset() const noexcept { return windowOffset_; }
    uint32_t windowSize() const noexcept { return windowSize_; }
    uint32_t mappedLength() const noexcept { return mappedLength_; }
    int64_t currentTime() const noexcept { return currentTime_; }
    uint64_t currentIndex() const noexcept { return currentIndex_; }
    // How often a window was mapped.
    uint64_t mapCount() const noexcept { return mapCount_; }

private:
    // Window size and data size from the reader's current file.
    void takeLayout();

    ITLogReader* reader_ = nullptr;
    const uint8_t* mappedBase_ = nullptr;
    const uint8_t* currentRecord_ = nullptr;
    int64_t windowOffset_ = 0;
    // Nominal: a whole number of records.
    uint32_t windowSize_ = 0;
    // Mapped: the window and the bytes from its aligned start to it.
    uint32_t mappedLength_ = 0;
    int64_t dataSize_ = 0;
    int64_t currentTime_ = 0;
    uint64_t currentIndex_ = 0;
    // The reader's mapping the window belongs to.
    uint64_t generation_ = 0;
    uint64_t mapCount_ = 0;
};

class ITLogViewPool {
public:
    ITLogViewPool() = default;
    ITLogViewPool(const ITLogViewPool&) = delete;
    ITLogViewPool& operator=(const ITLogViewPool&) = delete;
    ~ITLogViewPool() = default;

    // An idle view, or a new one; null when a limit is set and reached.
    ITLogView* acquire(std::recursive_mutex& lock);
    // Back to the idle list with its reader, place and window; a view the
    // pool did not hand out is left alone.
    void release(ITLogView* view, std::recursive_mutex& lock);
    // One new idle view when there is none, else the idle ones down to one.
    void trim(std::recursive_mutex& lock);
    // Every view of both lists, unmapped and deleted.
    void clear(std::recursive_mutex& lock);
    // The idle views, unmapped and deleted; views in use stay.
    void clearIdle(std::recursive_mutex& lock);

    // 0: no limit.
    void setLimit(uint64_t limit) noexcept { limit_ = limit; }
    uint64_t idleCount() const noexcept { return idle_.size(); }
    uint64_t inUseCount() const noexcept { return inUse_.size(); }

private:
    std::list<std::unique_ptr<ITLogView>> idle_;
    std::list<std::unique_ptr<ITLogView>> inUse_;
    uint64_t limit_ = 0;
};

// A view of pool, bound to reader, for one request; given back on the way out.
class ITLogViewHold {
public:
    ITLogViewHold(ITLogViewPool& pool, std::recursive_mutex& lock, ITLogReader& reader);
    ITLogViewHold(const ITLogViewHold&) = delete;
    ITLogViewHold& operator=(const ITLogViewHold&) = delete;
    ~ITLogViewHold();

    // Null only when the pool's limit was reached.
    ITLogView* operator->() const noexcept { return view_; }
    explicit operator bool() const noexcept { return view_ != nullptr; }

private:
    ITLogViewPool& pool_;
    std::recursive_mutex& lock_;
    ITLogView* view_;
};

} // namespace qmr
