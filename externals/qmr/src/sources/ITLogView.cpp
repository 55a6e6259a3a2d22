/*
 * Moves a cursor over the fixed-size records of a log file through a mapped window, and lends such
 * cursors out from a pool. Binding a view to a reader parks it past the last record; seek then
 * puts it on a record, remapping when that record lies outside the window, and time searches and
 * block reads build on seek. The record pointer is good just while its window stays mapped, so
 * window, pointer, index and time must change together. The pool keeps views on an idle and an
 * in-use list under the caller's lock, and a hold object borrows one for its lifetime.
 */
#include "qmr/sources/ITLogView.h"

#include <algorithm>
#include <cstring>

#include "qmr/channels/RawSampleBlock.h"
#include "qmr/sources/ITLogReader.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/MemoryMappedFile.h"

namespace qmr {

void ITLogView::bind(ITLogReader* reader)
{
    if (reader == reader_)
        return;
    // A window of another reader's file is no use here.
    unmap();
    reader_ = reader;
    takeLayout();
    // Parked past the end, without a record, until a seek succeeds; fillBlock returns 0 from here.
    currentTime_ = reader->lastTime;
    currentIndex_ = uint64_t(reader->recordCount);
}

void ITLogView::takeLayout()
{
    const ITLogReader& reader = *reader_;
    generation_ = reader.mappingGeneration();
    dataSize_ = reader.fileSize - reader.dataStart;
    const int64_t wanted = std::min<int64_t>(dataSize_, ITLogReader::kMaxWindow);
    // Rounded down to whole records: with 12-byte records and 100 bytes wanted, the window is 96
    // bytes.
    const int64_t size = reader.recordSize == 0 ? 0 : wanted - wanted % int64_t(reader.recordSize);
    // A window holds at least one record, since seek could otherwise map a range that does not
    // cover the record it wants.
    windowSize_ = size < int64_t(reader.recordSize) ? reader.recordSize : uint32_t(size);
}

// Puts the view on a record. An index at or past the count parks the view at the end, with the
// log's last time, and returns false; a failed mapping throws.
bool ITLogView::seek(uint64_t index)
{
    ITLogReader& reader = *reader_;
    if (index >= uint64_t(reader.recordCount)) {
        currentIndex_ = uint64_t(reader.recordCount);
        currentTime_ = reader.lastTime;
        return false;
    }
    const int64_t offset = int64_t(index) * int64_t(reader.recordSize) + reader.dataStart;
    // The reader was opened again since: the window went with its old
    // mapping, and the file may have another size.
    if (generation_ != reader.mappingGeneration()) {
        mappedBase_ = nullptr;
        currentRecord_ = nullptr;
        mappedLength_ = 0;
        takeLayout();
    }
    // The whole record must lie in the window, not just its first byte.
    if (mappedBase_ == nullptr || offset < windowOffset_ ||
        offset + int64_t(reader.recordSize) > windowOffset_ + int64_t(mappedLength_)) {
        // Pulled back to end at the end of the file when it would run past it.
        int64_t start = offset;
        // In a file of 1000 bytes with a window of 300, offset 900 gives start 700, and the record
        // is then found 200 bytes into the window.
        if (offset + int64_t(windowSize_) > reader.fileSize)
            start = reader.fileSize - int64_t(windowSize_);
        // A mapping has to begin on a multiple of the granularity. With 65536, a start of 70000
        // becomes 65536, and the length grows by the 4464 bytes in front so that the window still
        // reaches as far.
        const int64_t aligned =
            int64_t(zarn::MemoryMappedFile::alignOffset(uint64_t(start), reader.granularity));
        const uint32_t length = windowSize_ + uint32_t(start - aligned);
        const uint8_t* old = mappedBase_;
        // Cleared before the call, so that a failure leaves the view without a window rather than
        // with a pointer to the old one.
        mappedBase_ = nullptr;
        currentRecord_ = nullptr;
        mappedLength_ = 0;
        const uint8_t* mapped = reader.mapWindow(old, uint64_t(aligned), length);
        ++mapCount_;
        if (mapped == nullptr)
            throw zarn::WinApiException(zarn::translate(u"Failed to map view of the log file.") + u" '" +
                                            reader.fileName() + u"'",
                                        zarn::lastWinError());
        mappedBase_ = mapped;
        windowOffset_ = aligned;
        mappedLength_ = length;
    }
    currentRecord_ = mappedBase_ + (offset - windowOffset_);
    currentTime_ = reader.timeOfRecord(currentRecord_);
    currentIndex_ = index;
    return true;
}

// Goes to the last record not later than the time, or to the first of several with exactly that
// time; a time before the range leaves the view on the range's first record. The records must be
// in time order.
void ITLogView::searchTime(int64_t time, uint64_t first, uint64_t end)
{
    uint64_t n = end > first ? end - first : 0;
    uint64_t k = 0;
    // Finds how many records of the range are earlier than the time. For times 10, 20, 30, 40 and
    // time 25 it probes 30, then 20, and ends with k = 2; that record is later, so the view steps
    // back to 20.
    while (n > 0) {
        const uint64_t half = n / 2;
        seek(first + k + half);
        if (currentTime_ < time) {
            k += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    const bool found = seek(first + k);
    // Past the range's end, or later than the time: the record before.
    if ((!found || time < currentTime_) && k > 0)
        seek(first + k - 1);
}

void ITLogView::seekTime(int64_t time)
{
    const ITLogReader& reader = *reader_;
    const uint64_t count = uint64_t(reader.recordCount);
    // A view past the end has no record to stay on.
    if (currentIndex_ < count && time == currentTime_)
        return;
    // With no records this seek parks the view at the end.
    if (count <= 1) {
        seek(0);
        return;
    }
    const uint64_t here = std::min(currentIndex_, count - 1);
    const std::vector<int64_t>& index = reader.timeIndex();
    const uint64_t c = index.size();
    const uint64_t s = reader.timeIndexStride();
    uint64_t first = 0;
    uint64_t end = count;
    // Entry j of the time index is taken as the time of record s * j. The scan starts or stops
    // near the current position, depending on the direction, and leaves a short range for the
    // binary search.
    if (c > 0 && s > 0) {
        uint64_t from = 0;
        uint64_t to = c;
        if (time < currentTime_) {
            to = std::min<uint64_t>(c, here / s + 1);
        } else {
            from = here / s > c ? c - 1 : here / s;
        }
        uint64_t j = from;
        while (j < to && index[j] < time)
            ++j;
        if (j == c) {
            first = s * (c - 1);
            end = count;
        } else {
            // With a stride of 100 and j = 3, the time lies after record 200 and not after record
            // 300, so records 200 to 399 are searched.
            first = j == 0 ? 0 : s * (j - 1);
            end = std::min(count, first + 2 * s);
        }
    } else if (time < currentTime_) {
        first = 0;
        end = here;
    } else {
        first = here;
        end = count;
    }
    searchTime(time, first, end);
}

// Copies one channel from the current record onwards and returns the number of samples. The view
// is left on the record after the last one copied, so that a following call carries on from there.
uint64_t ITLogView::fillBlock(uint64_t channelIndex, RawSampleBlock& block)
{
    ITLogReader& reader = *reader_;
    const uint64_t count = uint64_t(reader.recordCount);
    if (currentIndex_ >= count || currentRecord_ == nullptr || channelIndex >= reader.recordSize / 4)
        return 0;
    // Cut to the smallest of the buffers in use; times and raw bytes are optional and are skipped
    // when their buffers are empty.
    uint64_t wanted = std::min<uint64_t>(block.count, block.values.size());
    const bool raw = block.fieldMap.storageType != 0;
    const bool withRaw = raw && block.rawBytes.size() != 0 && block.rawStride == 4;
    const bool withTimes = block.times.size() != 0;
    if (withTimes)
        wanted = std::min<uint64_t>(wanted, block.times.size());
    if (withRaw)
        wanted = std::min<uint64_t>(wanted, block.rawBytes.size() / 4);
    const uint64_t column = 4 * channelIndex;
    FlaggedSample* values = block.values.data();
    int64_t* times = withTimes ? block.times.data() : nullptr;
    uint8_t* rawOut = withRaw ? block.rawBytes.data() : nullptr;
    const uint32_t step = reader.recordSize;
    uint64_t n = 0;
    while (n < wanted) {
        const uint32_t word = reader.word(currentRecord_ + column);
        FlaggedSample& out = values[n];
        if (raw) {
            if (rawOut != nullptr)
                std::memcpy(rawOut + 4 * n, &word, 4);
            // A sample is a type byte followed by eight payload bytes. Raw words are widened to 64
            // bits so that the payload is filled completely.
            out.bytes[0] = uint8_t(zarncom::ScalarValue::kU64);
            const uint64_t payload = word;
            std::memcpy(out.bytes + 1, &payload, 8);
        } else {
            float single;
            std::memcpy(&single, &word, 4);
            const double wide = single;
            out.bytes[0] = uint8_t(zarncom::ScalarValue::kDouble);
            std::memcpy(out.bytes + 1, &wide, 8);
        }
        if (times != nullptr)
            times[n] = currentTime_;
        ++n;
        // The next record: in the window, or through a seek that remaps.
        const uint64_t next = currentIndex_ + 1;
        const uint8_t* nextRecord = currentRecord_ + step;
        if (next < count && nextRecord + step <= mappedBase_ + mappedLength_) {
            currentRecord_ = nextRecord;
            currentIndex_ = next;
            currentTime_ = reader.timeOfRecord(currentRecord_);
        } else if (!seek(next)) {
            break;
        }
    }
    return n;
}

void ITLogView::unmap()
{
    // The generation goes along because the reader may have been opened again since this window
    // was mapped.
    if (mappedBase_ != nullptr && reader_ != nullptr)
        reader_->unmapWindow(mappedBase_, generation_);
    mappedBase_ = nullptr;
    mappedLength_ = 0;
    currentRecord_ = nullptr;
}

// Lends a view, or returns null when the limit is reached; a limit of 0 means none.
ITLogView* ITLogViewPool::acquire(std::recursive_mutex& lock)
{
    std::unique_ptr<ITLogView> made;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (idle_.empty() && limit_ != 0 && inUse_.size() >= limit_)
            return nullptr;
    }
    // Made outside the lock, when none is idle.
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            // Checked again, since other threads may have taken or returned views while this one
            // was being made. An idle view is preferred, and a spare one is dropped on return.
            if (!idle_.empty() || made) {
                if (idle_.empty()) {
                    if (limit_ != 0 && inUse_.size() >= limit_)
                        return nullptr;
                    idle_.push_back(std::move(made));
                }
                // Splicing moves the list node and not the view, so pointers already handed out
                // stay good.
                inUse_.splice(inUse_.end(), idle_, idle_.begin());
                return inUse_.back().get();
            }
        }
        made = std::make_unique<ITLogView>();
    }
}

void ITLogViewPool::release(ITLogView* view, std::recursive_mutex& lock)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Compares addresses without touching the view, so one that clear has already destroyed is
    // just not found.
    const auto found = std::find_if(inUse_.begin(), inUse_.end(), [view](const auto& v) { return v.get() == view; });
    if (found != inUse_.end())
        idle_.splice(idle_.end(), inUse_, found);
}

// Leaves exactly one idle view, making it if there was none.
void ITLogViewPool::trim(std::recursive_mutex& lock)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (idle_.empty()) {
        idle_.push_back(std::make_unique<ITLogView>());
        return;
    }
    while (idle_.size() > 1)
        idle_.pop_back();
}

void ITLogViewPool::clear(std::recursive_mutex& lock)
{
    // Declared outside the locked block, so that the views are destroyed after this function's
    // guard is gone. Views in use go as well: no holder may use its view after this.
    std::list<std::unique_ptr<ITLogView>> gone;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        gone.splice(gone.end(), idle_);
        gone.splice(gone.end(), inUse_);
    }
}

void ITLogViewPool::clearIdle(std::recursive_mutex& lock)
{
    std::list<std::unique_ptr<ITLogView>> gone;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        gone.splice(gone.end(), idle_);
    }
}

ITLogViewHold::ITLogViewHold(ITLogViewPool& pool, std::recursive_mutex& lock, ITLogReader& reader)
    : pool_(pool), lock_(lock), view_(pool.acquire(lock))
{
    // No view when the pool is at its limit; users of the hold have to allow for that.
    if (view_ != nullptr)
        view_->bind(&reader);
}

ITLogViewHold::~ITLogViewHold()
{
    if (view_ != nullptr)
        pool_.release(view_, lock_);
}

} // namespace qmr
