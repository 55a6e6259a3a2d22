/*
 * Opens a saved file holding an 8 MiB value and reads that value from disk: moved to memory, from
 * eight threads, at the edges of its range and with flipped bytes. The fixture writes a new file
 * for each test, with three items of type 30, and keeps the bytes of the first in big_ as the
 * expected answer. Opening succeeds on a damaged large value; the fault shows when a read touches
 * it.
 */
#include "opalite5/op5.h"

#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "SampleDocument.h"
#include "StoreTestSupport.h"

namespace {

using namespace op5test;

// 8 << 20 is 8388608 bytes, or 128 blocks of 65536.
constexpr size_t kBigSize = 8 << 20;

class Op5BackingFileTest : public ::testing::Test {
protected:
    // Of the three values, those of 8 MiB and 100000 bytes stay on disk after an open and the one
    // of 1000 bytes is loaded. The writer session ends with this method, so a test reads from the
    // file and not from the tree that made it.
    void SetUp() override
    {
        path_ = widen((dir_ / "big.stf").string());
        Session writer;
        big_ = pattern(kBigSize, 42);
        OP5_ITEM item = append(writer.root(), 30);
        insertData(item, big_);
        insertData(append(writer.root(), 30), pattern(100000, 7));
        insertData(append(writer.root(), 30), pattern(1000, 8));
        const OP5_PARAMS save = pathParams(path_);
        ASSERT_EQ(OP5_save(writer.handle(), &save), OP5_OK) << writer.error();
    }

    OP5_ITEM openInto(Session& session)
    {
        const OP5_PARAMS open = pathParams(path_);
        // EXPECT and not ASSERT, since a fatal assertion can stand only in a function that returns
        // void.
        EXPECT_EQ(OP5_open(session.handle(), &open), OP5_OK) << session.error();
        return OP5_getItem(session.root(), 30, 0);
    }

    TempDir dir_;
    std::u16string path_;
    std::vector<uint8_t> big_;
};

TEST_F(Op5BackingFileTest, LargeValuesStayOnDiskUntilMovedToRam)
{
    Session s;
    OP5_ITEM item = openInto(s);
    OP5_ITEM small = OP5_getItem(s.root(), 30, 2);
    EXPECT_TRUE(OP5_isStreamed(s.handle()));
    // The null pointer says "not in memory", not "no such value": the size of the same value is
    // known two checks further on.
    EXPECT_EQ(OP5_getValuePtr(item, OP5_VID_DATA), nullptr);
    EXPECT_NE(OP5_getValuePtr(small, OP5_VID_DATA), nullptr);
    EXPECT_NE(OP5_getValuePtr(item, OP5_VID_DATA_SIZE), nullptr);
    EXPECT_EQ(OP5_getValueSize(item, OP5_VID_DATA), kBigSize);

    // Moves one item's values. The session as a whole counts as streamed until the 100000-byte
    // value has been moved too.
    EXPECT_EQ(OP5_moveItemToRam(item), OP5_OK);
    const auto* resident = static_cast<const uint8_t*>(OP5_getValuePtr(item, OP5_VID_DATA));
    ASSERT_NE(resident, nullptr);
    EXPECT_TRUE(std::equal(big_.begin(), big_.end(), resident));
    EXPECT_TRUE(OP5_isStreamed(s.handle())); // the second block is still on disk

    EXPECT_EQ(OP5_moveToRam(s.handle()), OP5_OK);
    EXPECT_FALSE(OP5_isStreamed(s.handle()));
    EXPECT_NE(OP5_getValuePtr(OP5_getItem(s.root(), 30, 1), OP5_VID_DATA), nullptr);
}

TEST_F(Op5BackingFileTest, EightThreadsReadRangesAtOnce)
{
    Session s;
    OP5_ITEM item = openInto(s);
    OP5_VALUE value = OP5_valueHandle(item, OP5_VID_DATA);
    ASSERT_NE(value, nullptr);
    // One counter for each thread, so no two threads write to the same element and no lock is
    // needed.
    std::vector<int> failures(8, 0);
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t) {
        readers.emplace_back([&, t] {
            OP5_STREAM stream = OP5_createStream(s.handle());
            // The seed is the thread's number, so each thread asks for the same ranges on every
            // run.
            std::mt19937 random(static_cast<uint32_t>(t));
            std::vector<uint8_t> buffer(70000);
            for (int i = 0; i < 200; ++i) {
                const uint32_t length = random() % buffer.size();
                // The remainder is below kBigSize - length, so offset + length stays inside the
                // value. A length of 0 can occur and must succeed as well.
                const uint32_t offset = random() % (kBigSize - length);
                // Odd rounds read through the thread's own stream and even ones through the shared
                // session, so both ways run at the same time.
                const uint32_t status = (i % 2) ? OP5_readStream(stream, value, offset, buffer.data(), length)
                                                : OP5_readValue(s.handle(), value, offset, buffer.data(), length);
                if (status != OP5_OK || !std::equal(buffer.begin(), buffer.begin() + length, big_.begin() + offset))
                    ++failures[static_cast<size_t>(t)];
            }
            OP5_destroyStream(stream);
        });
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(failures, std::vector<int>(8, 0));
}

TEST_F(Op5BackingFileTest, RangesAreChecked)
{
    Session s;
    OP5_ITEM item = openInto(s);
    OP5_VALUE value = OP5_valueHandle(item, OP5_VID_DATA);
    uint8_t buffer[16];
    EXPECT_EQ(OP5_readValue(s.handle(), value, kBigSize - 8, buffer, 8), OP5_OK);
    EXPECT_EQ(OP5_readValue(s.handle(), value, kBigSize - 8, buffer, 9), OP5_E_RANGE);
    // 0xFFFFFFF0 + 16 is 0 in 32 bits, so a range check that adds in that width would let this
    // pass.
    EXPECT_EQ(OP5_readValue(s.handle(), value, 0xFFFFFFF0u, buffer, 16), OP5_E_RANGE);
    EXPECT_EQ(OP5_readValue(s.handle(), nullptr, 0, buffer, 1), OP5_E_NOT_FOUND);
    EXPECT_EQ(OP5_readStream(nullptr, value, 0, buffer, 1), OP5_E_GENERAL);
    EXPECT_EQ(OP5_createStream(nullptr), nullptr);
}

TEST_F(Op5BackingFileTest, ADamagedStreamedValueIsFoundWhenRead)
{
    std::vector<uint8_t> file = readFile(dir_ / "big.stf");
    // The header takes 96 bytes and the payloads follow it, the first value in front.
    file[96 + 1000] ^= 0xFF; // inside the first, streamed, block
    writeFile(dir_ / "big.stf", file);
    Session s;
    OP5_ITEM item = openInto(s);
    std::vector<uint8_t> all(kBigSize);
    // The size returned is 0 on failure; the reason has to be fetched with OP5_lastError.
    EXPECT_EQ(OP5_getValue(item, OP5_VID_DATA, all.data(), kBigSize), 0u);
    EXPECT_EQ(OP5_lastError(s.handle()), static_cast<int32_t>(OP5_E_CORRUPT));
    EXPECT_NE(s.error(), "");
    EXPECT_EQ(OP5_moveToRam(s.handle()), OP5_E_CORRUPT);
    // Nor is it written on under a fresh checksum.
    const std::u16string copy = widen((dir_ / "copy.stf").string());
    const OP5_PARAMS save = pathParams(copy);
    EXPECT_EQ(OP5_save(s.handle(), &save), OP5_E_CORRUPT);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "copy.stf"));
}

TEST_F(Op5BackingFileTest, ARangedReadChecksTheBlocksItTouches)
{
    std::vector<uint8_t> file = readFile(dir_ / "big.stf");
    // Block 1 covers bytes 65536 to 131071 of the value, and byte 70000 lies in it.
    file[96 + 70000] ^= 0x10; // block 1 of the streamed value; the structure is intact
    writeFile(dir_ / "big.stf", file);
    Session s;
    OP5_ITEM item = openInto(s);
    OP5_VALUE value = OP5_valueHandle(item, OP5_VID_DATA);
    std::vector<uint8_t> buffer(100000);
    struct Case {
        uint32_t offset;
        uint32_t length;
        uint32_t status;
    };
    // The range 65536, 1 and the range 60000 to 69999 both miss byte 70000 and still fail, as they
    // touch its block. The range from 131072 starts at block 2 and must succeed.
    for (const Case& c : {Case{0, 100, OP5_OK}, Case{69990, 20, OP5_E_CORRUPT}, Case{65536, 1, OP5_E_CORRUPT},
                          Case{60000, 10000, OP5_E_CORRUPT}, Case{131072, 100000, OP5_OK},
                          Case{kBigSize - 5, 5, OP5_OK}}) {
        EXPECT_EQ(OP5_readValue(s.handle(), value, c.offset, buffer.data(), c.length), c.status) << c.offset;
        if (c.status == OP5_OK) {
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.length, big_.begin() + c.offset)) << c.offset;
        }
    }
}

} // namespace
