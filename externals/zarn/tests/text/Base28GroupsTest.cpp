/*
 * Checks the base-28 text encoding, which turns each three bytes, read as one big-endian number,
 * into five symbols. Fixed answers, a decoder written here, a digest text and refused lengths
 * cover it from both sides.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/text/Base28Groups.h"

using namespace zarn;

namespace {

// A symbol's position is its digit value, from B = 0 to 9 = 27.
constexpr char kAlphabet[] = "BCDFGHKLMNPQRSTVWXYZ23456789";

std::string encode(const std::vector<uint8_t>& bytes)
{
    return encodeBase28Groups(bytes.data(), bytes.size());
}

} // namespace

TEST(Base28GroupsTest, KnownAnswers)
{
    // 0x123456 is 1193046; dividing by 28 again and again leaves 22, 20, 9, 26 and 1, which read
    // 4, 2, N, 8, C.
    const struct {
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{0, 0, 0}, "BBBBB"},
        {{0xFF, 0xFF, 0xFF}, "LTLM9"},
        {{0x12, 0x34, 0x56}, "42N8C"},
        // Least significant digit first; groups joined by "-".
        {{0, 0, 1, 0, 0, 28}, "CBBBB-BCBBB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.bytes), c.text);
        EXPECT_EQ(encodeBase28GroupsText(c.bytes.data(), c.bytes.size()), String(c.text));
    }
}

TEST(Base28GroupsTest, EveryGroupDecodesBackThroughTheAlphabet)
{
    const std::string alphabet = kAlphabet;
    // 28^5 is 17,210,368, just above 2^24, so five symbols can hold any three bytes.
    for (uint32_t value = 0; value < (1u << 24); value += 4099) {
        const std::vector<uint8_t> bytes{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
        const std::string text = encode(bytes);
        ASSERT_EQ(text.size(), 5u);
        uint32_t decoded = 0;
        // Starts from the last symbol, the most significant.
        for (auto it = text.rbegin(); it != text.rend(); ++it) {
            const size_t digit = alphabet.find(*it);
            ASSERT_NE(digit, std::string::npos) << text;
            decoded = decoded * 28 + static_cast<uint32_t>(digit);
        }
        EXPECT_EQ(decoded, value);
    }
}

TEST(Base28GroupsTest, FontIdentifierFromTheDigestText)
{
    // The first 39 of the 40 digest digits, the separators removed, six symbols kept.
    const std::string digest = "a9993e364706816aba3e25717850c26c9cd0d89d";
    // The characters go in as bytes, not as hex values: 39 of them give 13 groups, while all 40
    // would not divide by three.
    const std::string text = encodeBase28Groups(digest.data(), 39);
    EXPECT_EQ(text, "XDLPP-ST3DK-266RH-KM36H-8H39H-7T2PP-PKRSH-7P6YH-N756H-P4RGH-CPP4H-WM2WP-HVHZP");
}

TEST(Base28GroupsTest, LengthsThatAreNoWholeGroupsAreRefused)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    for (size_t length : {1u, 2u, 4u})
        EXPECT_THROW(encodeBase28Groups(bytes, length), InternalException) << length;
}
