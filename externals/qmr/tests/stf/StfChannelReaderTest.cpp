#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/Source.h"
#include "qmr/stf/StfChannelReader.h"
#include "zarn/base/Exception.h"

namespace {

namespace fs = std::filesystem;

// A log of one data item "RPM" of 4-byte samples 0, 1, 2, ... stored big-endian.
class StfChannelReaderTest : public ::testing::Test {
protected:
    // 80 KB: values from 64 KiB up stay on disk when the file opens.
    static constexpr uint32_t kSamples = 20000;

    StfChannelReaderTest()
        : path_(fs::temp_directory_path() /
                ("stf-reader-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".stf"))
    {
        Opalite5::LegacySession session;
        session.create();
        OP5_ITEM main = add(session.root(), 25);
        set<uint32_t>(main, VID_RUNTIME, kSamples);
        OP5_ITEM data = add(main, TID_DATA);
        OP5_setUtf16(data, VID_NAME, u"RPM");
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < kSamples; ++i)
            for (int shift : {24, 16, 8, 0})
                bytes.push_back(uint8_t(i >> shift));
        OP5_setValue(data, VID_DATA, bytes.data(), uint32_t(bytes.size()));
        set<uint32_t>(data, VID_DATA_SIZE, uint32_t(bytes.size()));
        EXPECT_EQ(session.saveToFile(zarn::String(path_.u16string())), OP5_OK);
    }
    ~StfChannelReaderTest() override { fs::remove(path_); }

    static OP5_ITEM add(OP5_ITEM parent, uint16_t tid)
    {
        OP5_appendItems(parent, tid, 1);
        return OP5_getItem(parent, tid, int32_t(OP5_getItemCount(parent, tid)) - 1);
    }
    template <typename T>
    static void set(OP5_ITEM item, uint16_t vid, T value) { OP5_setValue(item, vid, &value, sizeof value); }

    static qmr::LogChannelInfo::Ptr definition(int32_t size)
    {
        auto info = qmr::LogChannelInfo::create();
        info->rawLayout.sampleBytes = size;
        info->rawLayout.storageType = size;
        info->rate = qmr::SampleRate::fromMilliseconds(1);
        return info;
    }

    // The file opened and its data item attached to a source.
    std::unique_ptr<qmr::stf::Source> openSource(qmr::stf::File& file, bool inMemory)
    {
        EXPECT_TRUE(file.open(zarn::String(path_.u16string()))) << std::string(file.errorText().begin(), file.errorText().end());
        if (inMemory)
            OP5_moveToRam(file.session());
        auto source = std::make_unique<qmr::stf::Source>(definition(4));
        EXPECT_TRUE(source->attachData(OP5_getItem(file.mainItem(), TID_DATA, 0), file.timeTick()));
        return source;
    }

    static std::vector<uint32_t> readAll(qmr::StfChannelReader& reader, uint64_t chunk)
    {
        std::vector<uint32_t> values;
        uint64_t index = 0;
        for (;;) {
            qmr::RawSampleBlock block;
            block.rawStride = 4;
            block.rawBytes.resize(chunk * 4);
            uint64_t next = 0;
            const uint64_t count = reader.readBlock(block, index, chunk, next);
            if (count == 0)
                return values;
            EXPECT_EQ(next, index + count);
            for (uint64_t i = 0; i < count; ++i) {
                uint32_t value = 0;
                std::memcpy(&value, block.rawBytes.data() + i * 4, 4);
                values.push_back(value);
            }
            index = next;
        }
    }

    fs::path path_;
    qmr::StfReaderPool pool_;
    std::atomic<bool> streamsAllowed_{true};
};

TEST_F(StfChannelReaderTest, InMemoryAndStreamedReadTheSame)
{
    for (bool inMemory : {true, false}) {
        qmr::stf::File file;
        auto source = openSource(file, inMemory);
        EXPECT_EQ(file.isStreamed(), !inMemory);
        EXPECT_EQ(source->memory() != nullptr, inMemory);
        qmr::StfChannelReader reader(file, source.get(), pool_, streamsAllowed_);
        const auto values = readAll(reader, 333);
        ASSERT_EQ(values.size(), kSamples) << inMemory;
        for (uint32_t i = 0; i < kSamples; ++i)
            ASSERT_EQ(values[i], i) << i;
        EXPECT_EQ(reader.stream() != nullptr, !inMemory);
        reader.release();
        pool_.discardFreeSlots();
    }
}

// Streamed blocks are read straight into the block's raw bytes where the
// samples need no turning round: what each read gives, counts, raw bytes,
// stamps and refusals, must be what the same read of the data in memory gives.
TEST_F(StfChannelReaderTest, StreamedBlocksReadAsInMemoryOnes)
{
    struct Case {
        const char* what;
        uint64_t first;
        uint64_t chunk;
        uint64_t rawSamples;
        uint64_t stamps;
        uint32_t stride;
        bool swapped;
    };
    const Case cases[] = {
        {"plain", 0, 1000, 1000, 0, 4, false},
        {"with stamps", 17, 999, 999, 999, 4, false},
        {"room to spare", 5, 100, 300, 200, 4, false},
        {"the short last block", kSamples - 7, 100, 100, 100, 4, false},
        {"turned round", 3, 500, 500, 500, 4, true},
        {"past the end", kSamples, 10, 10, 10, 4, false},
        {"raw bytes too few", 0, 100, 50, 0, 4, false},
        {"stamps too few", 0, 100, 100, 40, 4, false},
        {"another stride", 0, 100, 100, 0, 2, false},
    };
    qmr::stf::File memoryFile;
    auto memorySource = openSource(memoryFile, true);
    qmr::stf::File streamedFile;
    auto streamedSource = openSource(streamedFile, false);
    ASSERT_TRUE(streamedFile.isStreamed());
    // The readers give their slots back first; the streams in them go
    // before their file does, as the log source does it.
    struct DiscardSlotsAfterTheReaders {
        qmr::StfReaderPool& pool;
        ~DiscardSlotsAfterTheReaders() { pool.discardFreeSlots(); }
    } discard{pool_};
    qmr::StfChannelReader inMemory(memoryFile, memorySource.get(), pool_, streamsAllowed_);
    qmr::StfChannelReader streamed(streamedFile, streamedSource.get(), pool_, streamsAllowed_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto* source : {memorySource.get(), streamedSource.get()})
            source->definition()->setFlag(qmr::ChannelSettings::kByteSwapped, c.swapped);
        struct Outcome {
            uint64_t count = 0;
            uint64_t next = 0;
            std::vector<uint8_t> raw;
            std::vector<int64_t> stamps;
            std::string error;
        };
        const auto read = [&](qmr::StfChannelReader& reader) {
            qmr::RawSampleBlock block;
            block.rawStride = c.stride;
            block.rawBytes.resize(c.rawSamples * 4);
            std::fill(block.rawBytes.begin(), block.rawBytes.end(), uint8_t(0xA5));
            block.times.resize(c.stamps);
            std::fill(block.times.begin(), block.times.end(), int64_t(-1));
            Outcome out;
            try {
                out.count = reader.readBlock(block, c.first, c.chunk, out.next);
            } catch (const zarn::Exception& error) {
                out.error = error.what();
            }
            out.raw.assign(block.rawBytes.begin(), block.rawBytes.end());
            out.stamps.assign(block.times.begin(), block.times.end());
            return out;
        };
        const Outcome expected = read(inMemory);
        const Outcome got = read(streamed);
        EXPECT_EQ(got.error, expected.error);
        EXPECT_EQ(got.count, expected.count);
        EXPECT_EQ(got.next, expected.next);
        EXPECT_EQ(got.stamps, expected.stamps);
        ASSERT_EQ(got.raw.size(), expected.raw.size());
        // Only the samples read count: a refused read leaves the rest unsaid.
        const auto used = std::ptrdiff_t(expected.error.empty() ? expected.count * 4 : 0);
        EXPECT_TRUE(std::equal(got.raw.begin(), got.raw.begin() + used, expected.raw.begin()));
        if (expected.error.empty() && expected.count > 0) {
            uint32_t value = 0;
            std::memcpy(&value, got.raw.data(), 4);
            EXPECT_EQ(value, c.swapped ? uint32_t(c.first) : __builtin_bswap32(uint32_t(c.first)));
        }
    }
}

TEST_F(StfChannelReaderTest, EdgesOfTheData)
{
    qmr::stf::File file;
    auto source = openSource(file, true);
    qmr::StfChannelReader reader(file, source.get(), pool_, streamsAllowed_);
    qmr::RawSampleBlock block;
    block.rawStride = 4;
    block.rawBytes.resize(40);
    block.times.resize(10);
    uint64_t next = 0;
    EXPECT_EQ(reader.readBlock(block, kSamples, 10, next), 0u);
    EXPECT_EQ(next, kSamples);
    EXPECT_EQ(reader.readBlock(block, 7, 0, next), 0u);
    EXPECT_EQ(next, 7u);
    EXPECT_EQ(reader.readBlock(block, kSamples - 3, 10, next), 3u);
    EXPECT_EQ(next, kSamples);
    // stamps of a fixed-rate channel count from its first sample
    EXPECT_EQ(block.times[0], int64_t(kSamples - 3) * 1000000);
    EXPECT_EQ(block.times[2], int64_t(kSamples - 1) * 1000000);
    // no source: no samples
    qmr::StfChannelReader none(file, nullptr, pool_, streamsAllowed_);
    EXPECT_EQ(none.readBlock(block, 0, 10, next), 0u);
}

TEST_F(StfChannelReaderTest, ErrorTable)
{
    qmr::stf::File file;
    auto source = openSource(file, true);
    qmr::StfChannelReader reader(file, source.get(), pool_, streamsAllowed_);
    qmr::RawSampleBlock block;
    block.rawStride = 2;
    block.rawBytes.resize(40);
    uint64_t next = 0;
    try {
        reader.readBlock(block, 0, 10, next);
        FAIL();
    } catch (const zarn::Exception& error) {
        EXPECT_STREQ(error.what(), "BufferCpy: raw size mismatch");
    }
    for (int32_t size : {0, 9}) {
        source->definition()->rawLayout.sampleBytes = size;
        try {
            reader.readBlock(block, 0, 10, next);
            FAIL() << size;
        } catch (const zarn::Exception& error) {
            EXPECT_STREQ(error.what(), "Invalid sample size");
        }
    }
    // a pool that has no slot to give
    qmr::stf::File streamed;
    auto other = openSource(streamed, false);
    qmr::StfReaderPool full;
    full.setLimit(1);
    qmr::StfReaderHandle holder;
    ASSERT_TRUE(holder.open(full));
    qmr::StfChannelReader starved(streamed, other.get(), full, streamsAllowed_);
    block.rawStride = 4;
    EXPECT_THROW(starved.readBlock(block, 0, 10, next), std::logic_error);
}

TEST_F(StfChannelReaderTest, TwoThreadsStreamAtOnce)
{
    qmr::stf::File file;
    auto source = openSource(file, false);
    ASSERT_TRUE(file.isStreamed());
    std::vector<uint32_t> results[2];
    auto work = [&](int which) {
        qmr::StfChannelReader reader(file, source.get(), pool_, streamsAllowed_);
        results[which] = readAll(reader, 97);
    };
    std::thread a(work, 0);
    std::thread b(work, 1);
    a.join();
    b.join();
    for (const auto& values : results) {
        ASSERT_EQ(values.size(), kSamples);
        for (uint32_t i = 0; i < kSamples; ++i)
            ASSERT_EQ(values[i], i);
    }
    EXPECT_EQ(pool_.usedCount(), 0u);
    EXPECT_GE(pool_.freeCount(), 1u);
    pool_.discardFreeSlots();
}

TEST_F(StfChannelReaderTest, DamagedDataItemsLeaveTheSourceWithout)
{
    Opalite5::LegacySession session;
    session.create();
    OP5_ITEM data = add(add(session.root(), 25), TID_DATA);
    const uint8_t bytes[8] = {};
    OP5_setValue(data, VID_DATA, bytes, 8);
    struct Case {
        bool sized;
        uint32_t size;
        int32_t sampleSize;
        const char16_t* text;
    };
    const Case cases[] = {{false, 0, 4, u"Data is missing in file"},
                          {true, 9, 4, u"Data is missing in file"},
                          {true, 8, 0, u"Invalid sample size"},
                          {true, 8, 9, u"Invalid sample size"},
                          {true, 8, 4, u""}};
    for (const Case& c : cases) {
        if (c.sized)
            set<uint32_t>(data, VID_DATA_SIZE, c.size);
        else
            OP5_deleteValue(data, VID_DATA_SIZE);
        qmr::stf::Source source(definition(c.sampleSize));
        EXPECT_EQ(source.attachData(data, qmr::Rational{1, 1000}), *c.text == 0);
        EXPECT_EQ(source.definition()->auxText, c.text);
        EXPECT_EQ(source.dataSize(), *c.text == 0 ? 8u : 0u);
    }
}

TEST_F(StfChannelReaderTest, RunTimeLimitsFixedRateData)
{
    Opalite5::LegacySession session;
    session.create();
    OP5_ITEM data = add(add(session.root(), 25), TID_DATA);
    std::vector<uint8_t> bytes(1000);
    OP5_setValue(data, VID_DATA, bytes.data(), 1000);
    set<uint32_t>(data, VID_DATA_SIZE, 1000);
    struct Case {
        int64_t periodMs;
        int64_t runTimeNs;
        uint64_t kept;
    };
    const Case cases[] = {{10, INT64_C(5000000000), 1000}, {10, INT64_C(4000000000), 800}, {0, INT64_C(4000000000), 0}};
    for (const Case& c : cases) {
        auto info = definition(2);
        info->rate = qmr::SampleRate::fromMilliseconds(int32_t(c.periodMs));
        qmr::stf::Source source(info);
        ASSERT_TRUE(source.attachData(data, qmr::Rational{1, 1000}));
        source.limitToRunTime(c.runTimeNs);
        EXPECT_EQ(source.dataSize(), c.kept) << c.periodMs << " " << c.runTimeNs;
        EXPECT_EQ(info->sampleCount, c.kept / 2);
    }
}

} // namespace
