#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "zarn/crypto/Blowfish.h"
#include "zarn/base/Exception.h"

namespace {

using Key = std::array<uint8_t, zarn::Blowfish::kKeySize>;

// Schneier's variable-key test key; a key of n bytes is used cyclically, so a
// 38-byte key of its first n bytes repeated (n dividing 38) is the same key.
constexpr uint8_t kVariableKey[] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69,
                                    0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F, 0x00, 0x11, 0x22};
constexpr uint8_t kVariableKeyPlain[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
constexpr uint8_t kVector[8] = {1, 2, 3, 4, 5, 6, 7, 8};

Key repeatedKey(size_t n)
{
    Key key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = kVariableKey[i % n];
    return key;
}

Key sampleKey()
{
    Key key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(i * 13 + 5);
    return key;
}

} // namespace

TEST(BlowfishTest, SchneierVariableKeyVectors)
{
    const struct {
        size_t keyLength;
        uint32_t left;
        uint32_t right;
    } cases[] = {
        {1, 0xF9AD597C, 0x49DB005E},
        {2, 0xE91D21C1, 0xD961A6D6},
        {19, 0xAFD5AED1, 0xC1BC96A8},
    };
    for (const auto& c : cases) {
        const Key key = repeatedKey(c.keyLength);
        zarn::Blowfish bf;
        bf.setKey(key.data(), kVector);

        uint8_t data[8];
        std::copy(std::begin(kVariableKeyPlain), std::end(kVariableKeyPlain), data);
        bf.encryptEcb(data, sizeof data);
        uint32_t left = 0;
        uint32_t right = 0;
        zarn::Blowfish::bytesToBlock(data, left, right);
        EXPECT_EQ(left, c.left) << c.keyLength;
        EXPECT_EQ(right, c.right) << c.keyLength;

        bf.decryptEcb(data, sizeof data);
        EXPECT_TRUE(std::equal(data, data + 8, kVariableKeyPlain)) << c.keyLength;

        // The same through the block routines.
        zarn::Blowfish::bytesToBlock(kVariableKeyPlain, left, right);
        EXPECT_EQ(left, 0xFEDCBA98u);
        EXPECT_EQ(right, 0x76543210u);
        bf.encryptBlock(left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        bf.decryptBlock(left, right);
        EXPECT_EQ(left, 0xFEDCBA98u);
        EXPECT_EQ(right, 0x76543210u);
    }
}

TEST(BlowfishTest, BlocksAreIndependentAndTheVectorIsUnused)
{
    const Key key = sampleKey();
    zarn::Blowfish bf;
    bf.setKey(key.data(), kVector);
    const uint8_t otherVector[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    zarn::Blowfish other;
    other.setKey(key.data(), otherVector);

    std::vector<uint8_t> data(16);
    for (size_t i = 0; i < 8; ++i)
        data[i] = data[8 + i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> plain = data;
    std::vector<uint8_t> otherData = data;
    bf.encryptEcb(data.data(), data.size());
    other.encryptEcb(otherData.data(), otherData.size());

    EXPECT_NE(data, plain);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 8, data.begin() + 8));
    EXPECT_EQ(data, otherData);
    EXPECT_TRUE(std::equal(bf.vector().begin(), bf.vector().end(), kVector));

    zarn::Blowfish copy = bf;
    copy.decryptEcb(data.data(), data.size());
    EXPECT_EQ(data, plain);
}

TEST(BlowfishTest, LengthMustBeAWholeNumberOfBlocks)
{
    const Key key = sampleKey();
    zarn::Blowfish bf;
    bf.setKey(key.data(), kVector);
    std::vector<uint8_t> data(16, 0x42);
    for (size_t length : {size_t{0}, size_t{12}, size_t{7}, size_t{15}}) {
        try {
            bf.encryptEcb(data.data(), length);
            FAIL() << length;
        } catch (const std::length_error& e) {
            EXPECT_STREQ(e.what(), "Incorrect buffer length");
        }
        EXPECT_THROW(bf.decryptEcb(data.data(), length), std::length_error);
        EXPECT_EQ(data, std::vector<uint8_t>(16, 0x42));
    }
    for (size_t length : {size_t{8}, size_t{16}}) {
        bf.encryptEcb(data.data(), length);
        bf.decryptEcb(data.data(), length);
        EXPECT_EQ(data, std::vector<uint8_t>(16, 0x42));
    }
}

TEST(BlowfishTest, NoKeyIsRefused)
{
    zarn::Blowfish bf;
    uint8_t data[8] = {};
    EXPECT_THROW(bf.encryptEcb(data, 8), zarn::InternalException);
}
