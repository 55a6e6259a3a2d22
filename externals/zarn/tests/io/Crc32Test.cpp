/*
 * Checks an incremental CRC-32 object against the standard check value and a table-driven
 * reference. The object exposes two views of one running register: the raw state, which update
 * also returns, and the value, which is its bitwise complement. Tests that compare with the
 * reference therefore use the state.
 */
#include "zarn/io/Crc32.h"

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The table-driven definition, byte by byte: what zlib must agree with.
uint32_t referenceState(const std::vector<uint8_t>& bytes)
{
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Bits leave at the low end, so the polynomial appears in its reflected form and the
        // register shifts right.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    uint32_t state = 0xFFFFFFFF;
    for (uint8_t b : bytes)
        state = (state >> 8) ^ table[(b ^ state) & 0xFF];
    // Returned without the final inversion, to match state() and not value().
    return state;
}

} // namespace

TEST(Crc32Test, CheckValueOfTheNineDigits)
{
    zarn::Crc32 crc;
    const char* digits = "123456789";
    crc.update(reinterpret_cast<const uint8_t*>(digits), 9);
    EXPECT_EQ(crc.value(), 0xCBF43926u);
    EXPECT_EQ(crc.state(), ~0xCBF43926u);
}

TEST(Crc32Test, NoBytesGiveZero)
{
    zarn::Crc32 crc;
    EXPECT_EQ(crc.value(), 0u);
    // The untouched register is all ones, and its complement is the value 0 expected around this
    // call.
    EXPECT_EQ(crc.update(nullptr, 0), 0xFFFFFFFFu);
    EXPECT_EQ(crc.value(), 0u);
}

TEST(Crc32Test, PiecesAgreeWithTheTableDefinitionAndResetStartsAgain)
{
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    zarn::Crc32 crc;
    size_t at = 0;
    // The pieces add up to 1000, the size of the buffer, and include an empty one in the middle of
    // the run.
    for (int piece : {1, 0, 7, 64, 300, 628}) {
        const uint32_t returned = crc.update(bytes.data() + at, piece);
        EXPECT_EQ(returned, crc.state());
        at += static_cast<size_t>(piece);
    }
    ASSERT_EQ(at, bytes.size());
    EXPECT_EQ(crc.state(), referenceState(bytes));

    crc.reset();
    EXPECT_EQ(crc.state(), 0xFFFFFFFFu);
    crc.update(bytes.data(), 10);
    EXPECT_EQ(crc.state(), referenceState(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)));
}

TEST(Crc32Test, NegativeLengthIsRefused)
{
    zarn::Crc32 crc;
    const uint8_t byte = 1;
    EXPECT_THROW(crc.update(&byte, -1), zarn::InternalException);
    // The refused call must leave the register as it was, so the object can still be used.
    EXPECT_EQ(crc.state(), 0xFFFFFFFFu);
}
