#include "zarn/io/Zlib.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "zarn/base/Heap.h"
#include "zarn/testing/TestSupport.h"

namespace {

// Text-like, so that it compresses, with enough variety to need several blocks.
using zarn::test::randomLetters;

std::vector<uint8_t> toVector(const zarn::ByteBuffer& b) { return {b.data(), b.data() + b.size()}; }

std::vector<uint8_t> deflated(const std::vector<uint8_t>& input)
{
    zarn::ByteBuffer out;
    EXPECT_TRUE(zarn::zlibDeflate(input.data(), static_cast<uint32_t>(input.size()), out));
    return toVector(out);
}

TEST(ZlibTest, RoundTripsSmallAndLargeInputs)
{
    // The large sizes need several 128 KiB output chunks.
    for (size_t size : {size_t{1}, size_t{100}, size_t{131072}, size_t{131073}, size_t{1000000}}) {
        const std::vector<uint8_t> input = randomLetters(size);
        const std::vector<uint8_t> packed = deflated(input);
        zarn::ByteBuffer out;
        ASSERT_TRUE(zarn::zlibInflate(packed.data(), packed.size(), out)) << size;
        EXPECT_EQ(toVector(out), input) << size;

        // zlib's own one-shot reader agrees: the output is a standard zlib stream.
        std::vector<uint8_t> check(size);
        uLongf checkSize = static_cast<uLongf>(size);
        ASSERT_EQ(uncompress(check.data(), &checkSize, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
        EXPECT_EQ(checkSize, size);
        EXPECT_EQ(check, input);
    }
}

TEST(ZlibTest, EmptyInputs)
{
    zarn::ByteBuffer out;
    out.assign("junk", 4);
    const uint8_t byte = 0x78;
    EXPECT_FALSE(zarn::zlibInflate(&byte, 0, out));
    EXPECT_EQ(out.size(), 0u);

    // Nothing deflated is still a whole stream, which inflates to nothing.
    zarn::ByteBuffer packed;
    ASSERT_TRUE(zarn::zlibDeflate(nullptr, 0, packed));
    EXPECT_GT(packed.size(), 0u);
    out.assign("junk", 4);
    EXPECT_TRUE(zarn::zlibInflate(packed.data(), packed.size(), out));
    EXPECT_EQ(out.size(), 0u);
}

TEST(ZlibTest, DamagedStreamsFail)
{
    const std::vector<uint8_t> input = randomLetters(300000);
    const std::vector<uint8_t> packed = deflated(input);

    zarn::ByteBuffer out;
    // Truncated: the input ends before the stream does; this must end, not retry forever.
    EXPECT_FALSE(zarn::zlibInflate(packed.data(), packed.size() / 2, out));
    EXPECT_LT(out.size(), input.size());
    EXPECT_FALSE(zarn::zlibInflate(packed.data(), packed.size() - 1, out)); // last trailer byte missing

    // Raw deflate data without the zlib header.
    EXPECT_FALSE(zarn::zlibInflate(packed.data() + 2, packed.size() - 2, out));

    // A wrong Adler-32 trailer.
    std::vector<uint8_t> badSum = packed;
    badSum.back() ^= 0x01;
    EXPECT_FALSE(zarn::zlibInflate(badSum.data(), badSum.size(), out));

    const std::string text = "not compressed at all";
    EXPECT_FALSE(zarn::zlibInflate(text.data(), text.size(), out));
}

TEST(ZlibTest, OutputIsCapped)
{
    // A megabyte of zeros packs into about a kilobyte.
    const std::vector<uint8_t> zeros(1 << 20, 0);
    const std::vector<uint8_t> packed = deflated(zeros);

    zarn::ByteBuffer out;
    EXPECT_FALSE(zarn::zlibInflate(packed.data(), packed.size(), out, 200000));
    EXPECT_EQ(out.size(), 200000u);
    EXPECT_TRUE(zarn::zlibInflate(packed.data(), packed.size(), out, zeros.size())); // exactly at the cap
    EXPECT_EQ(out.size(), zeros.size());
    EXPECT_FALSE(zarn::zlibInflate(packed.data(), packed.size(), out, zeros.size() - 1));
}

// Every failing inflate ends its stream: a leaked inflate state (about 40 KB
// with its window) per call would show as heap growth over many calls.
TEST(ZlibTest, FailuresReleaseTheStream)
{
    const std::vector<uint8_t> packed = deflated(std::vector<uint8_t>(1 << 18, 0));
    std::vector<uint8_t> badSum = packed;
    badSum.back() ^= 0x01;

    zarn::ByteBuffer out;
    // Warm up the allocator so the output buffer's own storage is not counted.
    zarn::zlibInflate(packed.data(), packed.size(), out);
    const size_t before = zarn::heap::bytesInUse();
    for (int i = 0; i < 200; ++i) {
        zarn::zlibInflate(packed.data(), packed.size() / 2, out);    // truncated
        zarn::zlibInflate(badSum.data(), badSum.size(), out);        // data error
        zarn::zlibInflate(packed.data(), packed.size(), out, 70000); // over the cap
        zarn::zlibInflate(packed.data() + 2, packed.size() - 2, out); // no header
    }
    const size_t after = zarn::heap::bytesInUse();
    EXPECT_LT(after, before + 4 * 1024 * 1024);
}

} // namespace
