#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <lzma.h>

#include "zarn/io/Lzma.h"
#include "zarn/io/Stream.h"

#include "zarn/testing/TestSupport.h"

using zarn::String;

namespace {

// Text-like bytes that compress, with enough noise to span many xz blocks.
using zarn::test::noisyTextBytes;

std::vector<uint8_t> compressed(const std::vector<uint8_t>& input, int32_t preset = 3)
{
    zarn::TConstMemRefStream in(input.data(), input.size());
    zarn::TDynamicMemStream out;
    zarn::LzmaEncoder(preset).compress(in, out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

std::vector<uint8_t> decompressed(const std::vector<uint8_t>& input)
{
    zarn::TConstMemRefStream in(input.data(), input.size());
    zarn::TDynamicMemStream out;
    zarn::lzmaDecompress(in, out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

int32_t decompressFailure(const std::vector<uint8_t>& input)
{
    try {
        decompressed(input);
    } catch (const zarn::LzmaException& e) {
        return e.code();
    }
    return -1;
}

} // namespace

TEST(LzmaTest, RoundTripsAtPreset3)
{
    for (size_t size : {size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{2} << 20}) {
        const auto input = noisyTextBytes(size);
        const auto packed = compressed(input);
        ASSERT_GE(packed.size(), 6u);
        EXPECT_EQ(std::string(packed.begin(), packed.begin() + 6), std::string("\xFD" "7zXZ\0", 6)) << size;
        EXPECT_EQ(decompressed(packed), input) << size;
    }
}

TEST(LzmaTest, ConcatenatedStreamsDecodeAsOne)
{
    const auto first = noisyTextBytes(5000);
    const auto second = noisyTextBytes(123);
    auto packed = compressed(first);
    const auto packedSecond = compressed(second, 0);
    packed.insert(packed.end(), packedSecond.begin(), packedSecond.end());
    auto expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(decompressed(packed), expected);
}

TEST(LzmaTest, CompressesFromTheInputPosition)
{
    const auto input = noisyTextBytes(10000);
    zarn::TConstMemRefStream in(input.data(), input.size());
    in.seek(4000, 0);
    zarn::TDynamicMemStream out;
    zarn::LzmaEncoder(3).compress(in, out);
    const std::vector<uint8_t> packed(out.data(), out.data() + out.size());
    EXPECT_EQ(decompressed(packed), std::vector<uint8_t>(input.begin() + 4000, input.end()));
}

TEST(LzmaTest, DamagedInputThrowsByWhereItBreaks)
{
    const auto input = noisyTextBytes(100000);
    const auto packed = compressed(input);

    // Cut short: liblzma waits for bytes that never come.
    for (size_t keep : {packed.size() - 1, packed.size() / 2, size_t{20}})
        EXPECT_EQ(decompressFailure(std::vector<uint8_t>(packed.begin(), packed.begin() + keep)), 10) << keep;

    // A flipped byte inside the compressed data or its check.
    for (size_t at : {packed.size() / 2, packed.size() - 20}) {
        auto damaged = packed;
        damaged[at] ^= 0x55;
        EXPECT_EQ(decompressFailure(damaged), 9) << at;
    }

    // Not an .xz stream at all.
    EXPECT_EQ(decompressFailure(noisyTextBytes(200)), 7);
}

// The block header states the dictionary the decoder must allocate. One the
// largest preset uses still decodes; one of 4 GiB is refused before anything
// is allocated for it.
TEST(LzmaTest, DictionarySizeFromTheHeaderIsBounded)
{
    const auto input = noisyTextBytes(1000);
    const auto packed = compressed(input, 0);
    // After the 12-byte stream header: the block header's size byte, its flags
    // (one filter, no sizes), the LZMA2 filter id, its property size and the
    // dictionary property; the header ends in its CRC32.
    constexpr size_t kBlock = 12;
    ASSERT_EQ(packed[kBlock + 1], 0x00);
    ASSERT_EQ(packed[kBlock + 2], 0x21);
    ASSERT_EQ(packed[kBlock + 3], 0x01);
    const size_t headerSize = (size_t{packed[kBlock]} + 1) * 4;

    struct Case {
        uint8_t dictionary; // 28: 64 MiB, 40: 4 GiB - 1
        int32_t failure;    // -1: decodes
    } cases[] = {{28, -1}, {40, 6}};
    for (const Case& c : cases) {
        auto damaged = packed;
        damaged[kBlock + 4] = c.dictionary;
        const uint32_t crc = lzma_crc32(damaged.data() + kBlock, headerSize - 4, 0);
        for (size_t i = 0; i < 4; ++i)
            damaged[kBlock + headerSize - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
        EXPECT_EQ(decompressFailure(damaged), c.failure) << int(c.dictionary);
        if (c.failure == -1) {
            EXPECT_EQ(decompressed(damaged), input);
        }
    }
}

TEST(LzmaTest, FailureMessages)
{
    EXPECT_EQ(zarn::LzmaException(9).message(), String("LZMA Error: Data is corrupt"));
    EXPECT_EQ(zarn::LzmaException(10).message(), String("LZMA Error: No progress is possible (buffer error)"));
    EXPECT_EQ(zarn::LzmaException(7).message(), String("LZMA Error: File format not recognized"));
    for (int32_t code : {-1, 12, 42})
        EXPECT_EQ(zarn::LzmaException(code).message(), String("LZMA Error: Unknown Error")) << code;

    const zarn::LzmaException original(5);
    const zarn::LzmaException copy(original);
    EXPECT_EQ(copy.code(), 5);
    EXPECT_EQ(copy.message(), String("LZMA Error: Cannot allocate memory"));
}

TEST(LzmaTest, BadPresetThrowsAtSetUp)
{
    const auto input = noisyTextBytes(10);
    zarn::TConstMemRefStream in(input.data(), input.size());
    zarn::TDynamicMemStream out;
    try {
        zarn::LzmaEncoder(42).compress(in, out);
        FAIL() << "no exception";
    } catch (const zarn::LzmaException& e) {
        EXPECT_EQ(e.code(), 8);
    }
    EXPECT_EQ(out.size(), 0);
}

// An input already at its end asks liblzma to finish at once: compressing
// gives an empty .xz stream, decompressing reports the missing stream.
TEST(LzmaTest, EmptyInputFinishesAtOnce)
{
    const auto packed = compressed({});
    EXPECT_FALSE(packed.empty());
    EXPECT_TRUE(decompressed(packed).empty());

    EXPECT_EQ(decompressFailure({}), 10);
}

TEST(LzmaTest, StreamErrorsPassThrough)
{
    const auto input = noisyTextBytes(100000);
    std::vector<uint8_t> small(100);
    zarn::TConstMemRefStream in(input.data(), input.size());
    zarn::TMemRefStream out(small.data(), small.size());
    EXPECT_THROW(zarn::LzmaEncoder(3).compress(in, out), zarn::EWriteError);
}
