#include <can/import/ProtectedCanText.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string protectedText(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return text;
}

TEST(ProtectedCanText, EveryByteComesBackAndElementsFitSixteenBits)
{
    std::string text;
    for (int round = 0; round < 3; ++round)
        for (int byte = 0; byte < 256; ++byte)
            text.push_back(static_cast<char>(byte));
    const std::vector<uint16_t> values = can::encodeProtectedCanText(text);
    ASSERT_EQ(values.size(), text.size());
    // The same byte at other places gives other elements.
    EXPECT_NE(values[65], values[256 + 65]);
    std::vector<uint8_t> back(values.size());
    ASSERT_TRUE(can::decodeProtectedCanText(values, back));
    EXPECT_EQ(std::string(back.begin(), back.end()), text);
}

TEST(ProtectedCanText, TheFactorFollowsTheElementCount)
{
    // The same text read as part of a longer container is another text: the
    // count is the container's, so a cut container does not decode as its head.
    const std::string text = protectedText(40);
    const std::vector<uint16_t> values = can::encodeProtectedCanText(text);
    const std::vector<uint16_t> head(values.begin(), values.begin() + 20);
    std::vector<uint8_t> back(head.size());
    if (can::decodeProtectedCanText(head, back)) {
        EXPECT_NE(std::string(back.begin(), back.end()), text.substr(0, 20));
    }
}

TEST(ProtectedCanText, TheCountIsTheElementsAndAShortBufferIsRefused)
{
    const std::string text = protectedText(64);
    const std::vector<uint16_t> values = can::encodeProtectedCanText(text);
    struct Case {
        const char* what;
        std::size_t bufferSize;
        bool decodes;
    };
    const Case cases[] = {
        {"exact", 64, true},
        {"larger: only the elements' bytes are written", 80, true},
        {"one short", 63, false},
        {"empty", 0, false},
    };
    for (const Case& c : cases) {
        // A guard byte marks what must stay untouched.
        std::vector<uint8_t> buffer(c.bufferSize, 0xEE);
        EXPECT_EQ(can::decodeProtectedCanText(values, buffer), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 64), text) << c.what;
            for (std::size_t i = 64; i < buffer.size(); ++i)
                EXPECT_EQ(buffer[i], 0xEE) << c.what << " at " << i;
        } else {
            for (uint8_t byte : buffer)
                EXPECT_EQ(byte, 0xEE) << c.what << ": a refusal writes nothing";
        }
    }
}

TEST(ProtectedCanText, EdgeCounts)
{
    struct Case {
        const char* what;
        std::size_t size;
    };
    const Case cases[] = {{"nothing", 0}, {"one byte", 1}, {"two", 2}, {"past the factor span", 203}, {"large", 70000}};
    for (const Case& c : cases) {
        const std::string text = protectedText(c.size);
        const std::vector<uint16_t> values = can::encodeProtectedCanText(text);
        ASSERT_EQ(values.size(), c.size) << c.what;
        std::vector<uint8_t> back(c.size);
        ASSERT_TRUE(can::decodeProtectedCanText(values, back)) << c.what;
        EXPECT_EQ(std::string(back.begin(), back.end()), text) << c.what;
    }
}

TEST(ProtectedCanText, AnElementPastAByteIsDamage)
{
    const std::vector<uint16_t> values = can::encodeProtectedCanText(protectedText(16));
    struct Case {
        const char* what;
        std::size_t position;
        uint16_t element;
        bool decodes;
    };
    const Case cases[] = {
        {"largest element", 3, 0xFFFF, false},
        {"first element", 0, 0xFFFF, false},
        {"last element", 15, 0xFFFF, false},
        {"zero is the byte 0", 7, 0, true},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> damaged = values;
        damaged[c.position] = c.element;
        std::vector<uint8_t> back(damaged.size());
        EXPECT_EQ(can::decodeProtectedCanText(damaged, back), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_EQ(back[c.position], 0) << c.what;
        }
    }
}

} // namespace
