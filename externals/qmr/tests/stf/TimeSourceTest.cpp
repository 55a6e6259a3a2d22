/*
 * Checks how raw time index samples become nanosecond stamps, and how a channel reader uses them
 * for a variable rate source. The fixture builds one index item with a length, a time base and
 * data. Each TimeSource is constructed from that item after its values are set, so a test that
 * changes the item builds a new one. Lookups go both ways, from sample index to time and from time
 * to index, and the last test feeds the same times into blocks read from a source.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfChannelReader.h"
#include "qmr/stf/TimeSource.h"
#include "zarn/base/Exception.h"

namespace {

// A time index of 2-byte raw values 10, 20, 30, 40 in ms after an offset of 5 ms.
class TimeSourceTest : public ::testing::Test {
protected:
    TimeSourceTest()
    {
        session_.create();
        index_ = add(session_.root(), TID_SOURCE);
        OP5_setUtf16(index_, VID_NAME, u"Time");
        set<uint8_t>(index_, VID_BYTE_LENGTH, 2);
        // Multiplier and divisor give the length of one raw unit, 1/1000 s, and the two offset
        // values give 5/1000 s. Raw 10 thus becomes 10 + 5 = 15 ms.
        OP5_ITEM base = add(index_, TID_TIME_BASE);
        set<int64_t>(base, VID_MULTIPLIER_64, 1);
        set<int64_t>(base, VID_DIVISOR_64, 1000);
        set<int64_t>(base, VID_OFFSET_64, 5);
        set<int64_t>(base, VID_OFFSET_DIVISOR_64, 1000);
        OP5_ITEM data = add(index_, TID_DATA);
        // Two bytes a sample with the low byte first, so the pair 10, 0 is the number 10.
        const uint8_t raw[] = {10, 0, 20, 0, 30, 0, 40, 0};
        OP5_setValue(data, VID_DATA, raw, sizeof raw);
        set<uint32_t>(data, VID_DATA_SIZE, sizeof raw);
    }

    static OP5_ITEM add(OP5_ITEM parent, uint16_t tid)
    {
        OP5_appendItems(parent, tid, 1);
        return OP5_getItem(parent, tid, int32_t(OP5_getItemCount(parent, tid)) - 1);
    }
    template <typename T>
    static void set(OP5_ITEM item, uint16_t vid, T value) { OP5_setValue(item, vid, &value, sizeof value); }

    // Turns milliseconds into the nanoseconds that the time source works in.
    static constexpr int64_t ms(int64_t count) { return count * 1000000; }

    Opalite5::LegacySession session_;
    OP5_ITEM index_ = nullptr;
    const qmr::Rational tick_{1, 1000};
};

TEST_F(TimeSourceTest, TimesAndIndices)
{
    qmr::stf::TimeSource times(index_, tick_);
    ASSERT_EQ(times.sampleCount(), 4u);
    EXPECT_EQ(times.timeChannel().definition()->inputType, 255);
    EXPECT_EQ(times.timeAt(0, nullptr, session_.handle()), ms(15));
    EXPECT_EQ(times.timeAt(3, nullptr, session_.handle()), ms(45));
    // An index past the end gives the time of the last sample instead of an error.
    EXPECT_EQ(times.timeAt(9, nullptr, session_.handle()), ms(45));
    struct Case {
        int64_t time;
        uint64_t index;
    };
    // The stamps are 15, 25, 35 and 45 ms, and the answer is the last sample at or before the
    // time, not the nearest: 24 ms still gives 0 although 25 ms is closer. Times before the first
    // stamp give 0, and those after the last give 3.
    const Case cases[] = {{0, 0}, {ms(15), 0}, {ms(24), 0}, {ms(25), 1}, {ms(26), 1}, {ms(45), 3}, {ms(99), 3}};
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so an index that was never written shows up.
        uint64_t index = 99;
        EXPECT_TRUE(times.indexAt(c.time, index, nullptr, session_.handle()));
        EXPECT_EQ(index, c.index) << c.time;
    }
    std::vector<int64_t> out(3);
    // Starts at sample 1 and reads the three that remain.
    times.readTimes(1, out.data(), 3, nullptr, session_.handle());
    EXPECT_EQ(out, (std::vector<int64_t>{ms(25), ms(35), ms(45)}));
}

TEST_F(TimeSourceTest, UnreadableIndicesSayWhy)
{
    struct Case {
        uint32_t indexType;
        uint8_t rawSize;
        const char16_t* text;
    };
    // Each case breaks one value and keeps the other valid. 9 bytes would be 72 bits, one byte
    // more than a 64-bit time can take.
    const Case cases[] = {{1, 2, u"Unsupported time index type"},
                          {0, 9, u"Raw sample size cannot exceed 64bits for time channels"}};
    for (const Case& c : cases) {
        set<uint32_t>(index_, VID_TIME_INDEX_TYPE, c.indexType);
        set<uint8_t>(index_, VID_BYTE_LENGTH, c.rawSize);
        // Construction does not throw for an index it cannot read. The reason is put into the
        // channel's auxText, the sample count is 0, indexAt() returns false and timeAt() gives 0.
        qmr::stf::TimeSource times(index_, tick_);
        EXPECT_EQ(times.timeChannel().definition()->auxText, c.text);
        EXPECT_EQ(times.sampleCount(), 0u);
        uint64_t index = 0;
        EXPECT_FALSE(times.indexAt(0, index, nullptr, session_.handle()));
        EXPECT_EQ(times.timeAt(0, nullptr, session_.handle()), 0);
    }
    set<uint32_t>(index_, VID_TIME_INDEX_TYPE, 0);
    // A sample size of 0 does not fail in the constructor either, but reading a block of times
    // throws.
    set<uint8_t>(index_, VID_BYTE_LENGTH, 0);
    qmr::stf::TimeSource none(index_, tick_);
    int64_t out = 0;
    try {
        none.readTimes(0, &out, 1, nullptr, session_.handle());
        FAIL();
    } catch (const zarn::Exception& error) {
        EXPECT_STREQ(error.what(), "TimeSource: Invalid sample size");
    }
}

TEST_F(TimeSourceTest, VariableRateStampsComeFromTheTimeSource)
{
    OP5_ITEM data = add(session_.root(), TID_DATA);
    const uint8_t samples[] = {1, 2, 3, 4};
    OP5_setValue(data, VID_DATA, samples, 4);
    set<uint32_t>(data, VID_DATA_SIZE, 4);
    // The channel description is filled in by hand, since this source does not come from an opened
    // file.
    auto info = qmr::LogChannelInfo::create();
    info->rawLayout.sampleBytes = 1;
    info->rawLayout.storageType = 1;
    info->rate = qmr::SampleRate(qmr::SampleRate::Variable);
    qmr::stf::Source source(info);
    ASSERT_TRUE(source.attachData(data, tick_));
    qmr::stf::File file;
    qmr::StfReaderPool pool;
    std::atomic<bool> streams{true};
    // The first round has no time source, so the samples arrive with stamps of 0. The second round
    // reads the same samples with the index attached.
    for (bool withTimes : {false, true}) {
        if (withTimes)
            source.setTimeSource(std::make_shared<qmr::stf::TimeSource>(index_, tick_));
        qmr::StfChannelReader reader(file, &source, pool, streams);
        qmr::RawSampleBlock block;
        block.rawStride = 1;
        // Room for four samples, although only three can be read from index 1.
        block.rawBytes.resize(4);
        block.times.resize(4);
        uint64_t next = 0;
        // Four are asked for from sample 1 on, but the data ends after three: 2, 3 and 4. Their
        // stamps are those of index samples 1 to 3, so samples and stamps are matched by position.
        ASSERT_EQ(reader.readBlock(block, 1, 4, next), 3u);
        EXPECT_EQ(block.rawBytes[0], 2);
        const std::vector<int64_t> expected =
            withTimes ? std::vector<int64_t>{ms(25), ms(35), ms(45)} : std::vector<int64_t>{0, 0, 0};
        EXPECT_EQ(std::vector<int64_t>(block.times.begin(), block.times.begin() + 3), expected);
    }
}

} // namespace
