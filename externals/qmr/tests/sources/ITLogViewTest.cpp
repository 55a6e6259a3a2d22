/*
 * Drives a log view over files written to a temporary directory and checks where it stands, what
 * it maps and which samples it delivers. Apart from the pool test, each test writes a file, opens
 * the fixture's reader on it and binds the fixture's view, so position and mapping carry over from
 * one step to the next. Seeks by index or time set the position and map a window if the record
 * lies outside the current one; block fills read from that position and advance it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "qmr/channels/RawSampleBlock.h"
#include "qmr/sources/ITLogReader.h"
#include "qmr/sources/ITLogView.h"
#include "qmr/testing/ITLogBuilder.h"
#include "zarn/os/MemoryMappedFile.h"
#include "zarn/testing/TestSupport.h"

namespace {

using qmr::ITLogReader;
using qmr::ITLogView;
using qmr::RawSampleBlock;
using qmr::testing::ITLogBuilder;

class ITLogViewTest : public zarn::test::TempDirTest {
protected:
    ITLogViewTest() : TempDirTest("qmr-itlog-view") {}

    // Binding follows the open and leaves the view past the last record, so a test must seek
    // before it fills a block.
    void open(const ITLogBuilder& builder)
    {
        reader.open(put("view.itlog", builder.bytes()));
        view.bind(&reader);
    }
    void openSynthetic(uint32_t channels, uint64_t records, bool bigEndian = false)
    {
        const std::string path = file("synthetic.itlog");
        ITLogBuilder::writeSynthetic(path, channels, records, bigEndian);
        reader.open(zarn::fromUtf8(path));
        view.bind(&reader);
    }

    // A block as a cursor hands it over: count samples, times, and raw
    // bytes when the storage type has a reader.
    static RawSampleBlock block(uint64_t count, int32_t storageType)
    {
        RawSampleBlock b;
        qmr::BitFieldMap map;
        map.storageType = storageType;
        // The storage type decides the buffers: block(1, 4) has 4 raw bytes, block(1, 0) has none
        // and takes its samples as doubles.
        map.sampleBytes = storageType != 0 ? 4 : 0;
        b.setFormat(map);
        b.resizeFor(count, true);
        b.count = count;
        return b;
    }

    // Members are destroyed in reverse order, so the view goes before the reader it points to.
    // Keep the reader declared first.
    ITLogReader reader;
    ITLogView view;
};

TEST_F(ITLogViewTest, NewViewIsEmptyAndBindStandsPastTheEnd)
{
    EXPECT_EQ(view.reader(), nullptr);
    EXPECT_EQ(view.mappedBase(), nullptr);
    EXPECT_EQ(view.windowSize(), 0u);
    ITLogBuilder builder = ITLogBuilder::timed({"A"});
    builder.timedRecord(0, {1});
    builder.timedRecord(10, {2});
    open(builder);
    EXPECT_EQ(view.reader(), &reader);
    EXPECT_EQ(view.currentIndex(), 2u);
    // Past the end the view reports the last record's time. Times count from the first record at
    // 100 to the builder's tick, so tick 10 is 1000.
    EXPECT_EQ(view.currentTime(), 1000);
    EXPECT_EQ(view.mappedBase(), nullptr);
}

TEST_F(ITLogViewTest, SmallFileIsMappedOnce)
{
    ITLogBuilder builder = ITLogBuilder::timed({"A"});
    for (uint64_t r = 0; r < 3; ++r)
        builder.timedRecord(r * 10, {float(r)});
    open(builder);
    // A record is 12 bytes, 8 of time and 4 for the one float, so the window shrinks to the 36
    // bytes the file has.
    EXPECT_EQ(view.windowSize(), 36u);
    ASSERT_TRUE(view.seek(0));
    EXPECT_EQ(view.mapCount(), 1u);
    for (uint64_t index : {2, 1, 0, 2}) {
        ASSERT_TRUE(view.seek(index));
        EXPECT_EQ(view.currentTime(), int64_t(index) * 1000);
    }
    EXPECT_EQ(view.mapCount(), 1u);
}

TEST_F(ITLogViewTest, SeekPastTheEndMapsNothing)
{
    ITLogBuilder builder = ITLogBuilder::timed({"A"});
    builder.timedRecord(0, {1});
    builder.timedRecord(5, {1});
    open(builder);
    // The record count is itself a position, but not one that can be read: the seek fails, yet
    // index and time still answer.
    EXPECT_FALSE(view.seek(2));
    EXPECT_EQ(view.currentIndex(), 2u);
    EXPECT_EQ(view.currentTime(), 500);
    EXPECT_EQ(view.mapCount(), 0u);
    EXPECT_EQ(view.mappedBase(), nullptr);
}

TEST_F(ITLogViewTest, WindowIsAMebibyteOfWholeRecordsPulledBackAtTheEnd)
{
    // 10 channels of 4 bytes, 50,000 records: 2,000,000 bytes of data.
    openSynthetic(10, 50000);
    ASSERT_EQ(reader.fileSize - reader.dataStart, 2000000);
    // A record is 40 bytes and 1,048,576 / 40 gives 26,214 whole records, or 1,048,560 bytes. The
    // 16 bytes left over would split a record.
    EXPECT_EQ(view.windowSize(), 1048560u);
    ASSERT_TRUE(view.seek(0));
    EXPECT_EQ(view.windowOffset(), 0);
    ASSERT_TRUE(view.seek(49999));
    EXPECT_EQ(view.mapCount(), 2u);
    // The last window is counted back from the end of the file, then its start is rounded down to
    // the mapping granularity. The mapped length grows by what the rounding added, so it still
    // ends at the file's end.
    const int64_t start = reader.fileSize - 1048560;
    EXPECT_EQ(view.windowOffset(), int64_t(zarn::MemoryMappedFile::alignOffset(uint64_t(start), reader.granularity)));
    EXPECT_EQ(view.windowOffset() % int64_t(reader.granularity), 0);
    EXPECT_EQ(view.windowOffset() + int64_t(view.mappedLength()), reader.fileSize);
    EXPECT_EQ(view.currentTime(), 49999 * 10000);
    // Records near the end lie in that window: no remap.
    ASSERT_TRUE(view.seek(49000));
    EXPECT_EQ(view.mapCount(), 2u);
}

// The record the seek should find: the first of the records at time, else
// the last before it, else record 0.
uint64_t itlogExpectedIndex(const std::vector<int64_t>& times, int64_t time)
{
    // The times must be sorted. With {0, 0, 0, 2000}, time 2000 matches index 3; time 1999 has the
    // same lower bound, 3, and steps back to 2.
    const auto equal = std::lower_bound(times.begin(), times.end(), time);
    if (equal != times.end() && *equal == time)
        return uint64_t(equal - times.begin());
    return equal == times.begin() ? 0 : uint64_t(equal - times.begin()) - 1;
}

TEST_F(ITLogViewTest, SeekTimeFindsTheLastRecordNotAfterTheTime)
{
    struct Case {
        const char* what;
        uint64_t records;
        uint64_t repeat;
    };
    // Below 8192 records every record is indexed; above it entries are strides apart.
    const Case cases[] = {{"two records", 2, 1}, {"small", 50, 1}, {"repeated times", 300, 3}, {"strided index", 30000, 3}};
    for (const Case& c : cases) {
        ITLogBuilder builder = ITLogBuilder::timed({"A"});
        std::vector<int64_t> times;
        for (uint64_t r = 0; r < c.records; ++r) {
            // With a repeat of 3, record 7 falls in step 7 / 3 = 2: tick 1040 in the file, time
            // 4000 in the view, because the first record's tick 1000 counts as 0.
            builder.timedRecord(1000 + (r / c.repeat) * 20, {0});
            times.push_back(int64_t(r / c.repeat) * 2000);
        }
        open(builder);
        const int64_t last = times.back();
        std::vector<int64_t> wanted{-1, 0, 1, 1999, 2000, 2001, last - 1, last, last + 1, last / 2, last / 3};
        for (uint64_t r = 0; r < c.records; r += std::max<uint64_t>(1, c.records / 37))
            wanted.push_back(times[r]);
        // From every starting place: past the end, at the start, in the middle.
        for (const uint64_t from : {c.records, uint64_t(0), c.records / 2}) {
            for (const int64_t time : wanted) {
                // The result is not asserted: a seek to the record count returns false but still
                // sets the starting place.
                view.seek(from);
                view.seekTime(time);
                const uint64_t expected = itlogExpectedIndex(times, time);
                ASSERT_LT(view.currentIndex(), c.records) << c.what << " from " << from << " time " << time;
                // Among records of equal times, the first of those the search range holds.
                EXPECT_EQ(times[view.currentIndex()], times[expected]) << c.what << " from " << from << " time " << time;
                if (c.repeat == 1) {
                    EXPECT_EQ(view.currentIndex(), expected) << c.what << " from " << from << " time " << time;
                }
                EXPECT_EQ(view.currentTime(), times[view.currentIndex()]);
            }
        }
    }
}

TEST_F(ITLogViewTest, SeekTimeOnOneRecordStaysOnIt)
{
    ITLogBuilder builder = ITLogBuilder::timed({"A"});
    builder.timedRecord(7, {0});
    open(builder);
    // Binding left the view at index 1, past the only record, so the first search starts from
    // there and the other two from record 0.
    for (const int64_t time : {-10, 0, 10}) {
        view.seekTime(time);
        EXPECT_EQ(view.currentIndex(), 0u);
    }
}

TEST_F(ITLogViewTest, BlockNearTheEndDeliversTheRecordsLeft)
{
    openSynthetic(4, 20);
    RawSampleBlock b = block(10, 0);
    ASSERT_TRUE(view.seek(16));
    // Ten samples fit the block but only records 16 to 19 remain, so 4 come back and the position
    // becomes 20, the record count.
    EXPECT_EQ(view.fillBlock(2, b), 4u);
    EXPECT_EQ(view.currentIndex(), 20u);
    for (uint64_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b.values[i].typeCode(), 0x48);
        EXPECT_EQ(b.values[i].value().toDouble(), double(ITLogBuilder::syntheticValue(16 + i, 2)));
        EXPECT_EQ(b.times[i], int64_t(16 + i) * 10000);
    }
    // Past the end nothing more comes.
    EXPECT_EQ(view.fillBlock(2, b), 0u);
}

TEST_F(ITLogViewTest, BlockStopsAtItsBuffersAndAtUnknownChannels)
{
    openSynthetic(4, 20);
    RawSampleBlock b = block(10, 0);
    // The block's count still says 10 while its values hold 3, so the fill has to stop at the
    // buffer.
    b.values.resize(3);
    ASSERT_TRUE(view.seek(0));
    EXPECT_EQ(view.fillBlock(3, b), 3u);
    EXPECT_EQ(view.currentIndex(), 3u);
    // Four channels are numbered 0 to 3. Channel 4 delivers nothing and must not move the
    // position.
    EXPECT_EQ(view.fillBlock(4, b), 0u);
    EXPECT_EQ(view.currentIndex(), 3u);
}

TEST_F(ITLogViewTest, BigEndianSamplesAsDoublesAndRawWords)
{
    for (const bool bigEndian : {false, true}) {
        ITLogBuilder builder = ITLogBuilder::timed({"A"}, bigEndian);
        builder.timedRecord(0, {1.0f});
        const std::string bytes = builder.bytes();
        // The expected strings need an explicit length, since their zero bytes would otherwise end
        // them early.
        EXPECT_EQ(bytes.substr(bytes.size() - 4),
                  bigEndian ? std::string("\x3F\x80\0\0", 4) : std::string("\0\0\x80\x3F", 4));
        open(builder);
        ASSERT_TRUE(view.seek(0));
        RawSampleBlock doubles = block(1, 0);
        ASSERT_EQ(view.fillBlock(2, doubles), 1u);
        EXPECT_EQ(doubles.values[0].typeCode(), 0x48);
        EXPECT_EQ(doubles.values[0].value().toDouble(), 1.0);
        EXPECT_EQ(doubles.rawBytes.size(), 0u);

        ASSERT_TRUE(view.seek(0));
        RawSampleBlock raw = block(1, 4);
        ASSERT_EQ(raw.rawBytes.size(), 4u);
        ASSERT_EQ(view.fillBlock(2, raw), 1u);
        EXPECT_EQ(raw.values[0].typeCode(), 8);
        // 1.0f has the bit pattern 0x3F800000, which is 1065353216. Payload and raw bytes are in
        // the host's byte order, so both file orders give the same word.
        EXPECT_EQ(raw.values[0].payload(), 1065353216u);
        uint32_t word = 0;
        std::memcpy(&word, raw.rawBytes.data(), 4);
        EXPECT_EQ(word, 1065353216u);
    }
}

TEST_F(ITLogViewTest, BlocksCrossingWindowEdgesEqualAStraightRead)
{
    for (const bool bigEndian : {false, true}) {
        // 7 channels of 28 bytes: 37,449 records to a window, three windows and a part.
        const uint64_t records = 120000;
        openSynthetic(7, records, bigEndian);
        ASSERT_EQ(view.windowSize(), 1048572u);
        for (uint64_t channel = 2; channel < 7; ++channel) {
            ASSERT_TRUE(view.seek(0));
            // Blocks of 4099 do not line up with windows of 37,449 records: nine blocks end at
            // 36,891 and the tenth runs over the edge. A record lost or doubled there would shift
            // every later value against the running count.
            RawSampleBlock b = block(4099, 0);
            uint64_t seen = 0;
            while (uint64_t n = view.fillBlock(channel, b)) {
                for (uint64_t i = 0; i < n; ++i, ++seen) {
                    ASSERT_EQ(b.values[i].value().toDouble(), double(ITLogBuilder::syntheticValue(seen, uint32_t(channel))))
                        << "record " << seen << " channel " << channel;
                    ASSERT_EQ(b.times[i], int64_t(seen) * 10000);
                }
            }
            EXPECT_EQ(seen, records);
        }
        // The time channels' raw words.
        ASSERT_TRUE(view.seek(37440));
        // Channel 1 carries the low 32 bits of the tick count, hence the mask below.
        RawSampleBlock low = block(20, 4);
        ASSERT_EQ(view.fillBlock(1, low), 20u);
        for (uint64_t i = 0; i < 20; ++i)
            EXPECT_EQ(low.values[i].payload(), ITLogBuilder::syntheticTicks(37440 + i) & 0xFFFFFFFFu);
    }
}

TEST_F(ITLogViewTest, PoolHandsOutIdleViewsFirstAndKeepsThem)
{
    std::recursive_mutex lock;
    qmr::ITLogViewPool pool;
    ITLogView* first = pool.acquire(lock);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.inUseCount(), 1u);
    ITLogView* second = pool.acquire(lock);
    EXPECT_NE(second, first);
    EXPECT_EQ(pool.inUseCount(), 2u);
    pool.release(first, lock);
    EXPECT_EQ(pool.idleCount(), 1u);
    EXPECT_EQ(pool.acquire(lock), first);
    // A view not handed out is left alone.
    ITLogView stranger;
    pool.release(&stranger, lock);
    EXPECT_EQ(pool.inUseCount(), 2u);
    pool.release(first, lock);
    pool.release(second, lock);
    EXPECT_EQ(pool.idleCount(), 2u);
    // Trim leaves one idle view from either side: down from 2 here, and up from 0 after the clear.
    pool.trim(lock);
    EXPECT_EQ(pool.idleCount(), 1u);
    pool.clear(lock);
    EXPECT_EQ(pool.idleCount(), 0u);
    pool.trim(lock);
    EXPECT_EQ(pool.idleCount(), 1u);
    pool.setLimit(1);
    // The idle view is handed out and reaches the limit of 1, so the next acquire gives null
    // instead of another view.
    ASSERT_NE(pool.acquire(lock), nullptr);
    EXPECT_EQ(pool.acquire(lock), nullptr);
}

TEST_F(ITLogViewTest, ReopenedReaderLeavesOldWindowsBehind)
{
    openSynthetic(4, 100);
    ASSERT_TRUE(view.seek(10));
    ASSERT_NE(view.mappedBase(), nullptr);
    // The mapping goes with the reader's close; the view maps afresh.
    openSynthetic(4, 50);
    // The second open bound the view past the new end, so it must seek again. Record 10 at 10,000
    // apart stands at 100,000.
    ASSERT_TRUE(view.seek(10));
    EXPECT_EQ(view.currentTime(), 100000);
    view.unmap();
    EXPECT_EQ(view.mappedBase(), nullptr);
}

} // namespace
