#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zarn/crypto/Aes.h"
#include "zarn/base/Exception.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

const std::vector<uint8_t> kIncreasingIv = bytesOf("000102030405060708090a0b0c0d0e0f");
const std::vector<uint8_t> kZeroIv(16, 0);

// SP 800-38A F.2 plaintext: four blocks.
const std::vector<uint8_t> kPlain = bytesOf("6bc1bee22e409f96e93d7e117393172a"
                                            "ae2d8a571e03ac9c9eb76fac45af8e51"
                                            "30c81c46a35ce411e5fbc1191a0a52ef"
                                            "f69f2445df4f9b17ad2b417be66c3710");

struct CbcCase {
    const char* name;
    int mode;
    const char* key;
    const char* cipher;
};

const CbcCase kCbcCases[] = {
    {"F.2.1 AES-128", zarn::Aes::kModeAes128, "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"F.2.5 AES-256", zarn::Aes::kModeAes256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

} // namespace

// FIPS-197 appendix C: one block under a zero vector is the plain cipher.
TEST(AesTest, Fips197AppendixC)
{
    const std::vector<uint8_t> plain = bytesOf("00112233445566778899aabbccddeeff");
    const struct {
        int mode;
        const char* key;
        const char* cipher;
    } cases[] = {
        {zarn::Aes::kModeAes128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {zarn::Aes::kModeAes256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        const auto key = bytesOf(c.key);
        zarn::Aes aes;
        aes.setKey(key.data(), kZeroIv.data(), c.mode);
        std::vector<uint8_t> out(16);
        aes.encryptCbc(plain.data(), out.data(), out.size());
        EXPECT_EQ(out, bytesOf(c.cipher));

        zarn::Aes back;
        back.setKey(key.data(), kZeroIv.data(), c.mode);
        back.prepareDecryptKeys();
        back.decryptCbc(out.data(), out.data(), out.size());
        EXPECT_EQ(out, plain);
    }
}

TEST(AesTest, Sp80038aCbcInOneCallAndSplit)
{
    for (const auto& c : kCbcCases) {
        const auto key = bytesOf(c.key);
        const auto cipher = bytesOf(c.cipher);
        for (size_t split : {size_t{64}, size_t{16}, size_t{32}, size_t{0}}) {
            zarn::Aes enc;
            enc.setKey(key.data(), kIncreasingIv.data(), c.mode);
            std::vector<uint8_t> out(64);
            enc.encryptCbc(kPlain.data(), out.data(), split);
            enc.encryptCbc(kPlain.data() + split, out.data() + split, 64 - split);
            EXPECT_EQ(out, cipher) << c.name << " split at " << split;

            zarn::Aes dec;
            dec.setKey(key.data(), kIncreasingIv.data(), c.mode);
            dec.prepareDecryptKeys();
            std::vector<uint8_t> back(64);
            dec.decryptCbc(cipher.data(), back.data(), split);
            dec.decryptCbc(cipher.data() + split, back.data() + split, 64 - split);
            EXPECT_EQ(back, kPlain) << c.name << " split at " << split;
        }
    }
}

TEST(AesTest, DecryptingInPlaceMatchesSeparateBuffers)
{
    const auto& c = kCbcCases[1];
    const auto key = bytesOf(c.key);
    std::vector<uint8_t> data = bytesOf(c.cipher);
    zarn::Aes dec;
    dec.setKey(key.data(), kIncreasingIv.data(), c.mode);
    dec.prepareDecryptKeys();
    dec.decryptCbc(data.data(), data.data(), data.size());
    EXPECT_EQ(data, kPlain);

    zarn::Aes enc;
    enc.setKey(key.data(), kIncreasingIv.data(), c.mode);
    enc.encryptCbc(data.data(), data.data(), data.size());
    EXPECT_EQ(data, bytesOf(c.cipher));
}

// Preparing the decryption keys after some encryption keeps the chaining block.
TEST(AesTest, PrepareDecryptKeysKeepsTheChainingBlock)
{
    const auto& c = kCbcCases[0];
    const auto key = bytesOf(c.key);
    const auto cipher = bytesOf(c.cipher);
    zarn::Aes aes;
    aes.setKey(key.data(), kIncreasingIv.data(), c.mode);
    std::vector<uint8_t> first(16);
    aes.encryptCbc(kPlain.data(), first.data(), 16);
    aes.prepareDecryptKeys();
    std::vector<uint8_t> rest(48);
    aes.decryptCbc(cipher.data() + 16, rest.data(), 48);
    EXPECT_EQ(rest, std::vector<uint8_t>(kPlain.begin() + 16, kPlain.end()));
}

TEST(AesTest, UnknownModeLeavesTheContextAsItWas)
{
    const auto key = bytesOf(kCbcCases[0].key);
    zarn::Aes fresh;
    fresh.setKey(key.data(), kIncreasingIv.data(), 2);
    std::vector<uint8_t> out(16);
    EXPECT_THROW(fresh.encryptCbc(kPlain.data(), out.data(), 16), zarn::InternalException);

    zarn::Aes keyed;
    keyed.setKey(key.data(), kIncreasingIv.data(), zarn::Aes::kModeAes128);
    const auto otherKey = bytesOf(kCbcCases[1].key);
    for (int mode : {2, -1, 7})
        keyed.setKey(otherKey.data(), kZeroIv.data(), mode);
    keyed.encryptCbc(kPlain.data(), out.data(), 16);
    const auto cipher = bytesOf(kCbcCases[0].cipher);
    EXPECT_EQ(out, std::vector<uint8_t>(cipher.begin(), cipher.begin() + 16));
}

// A partial block is refused before any byte is read or written, and the
// stream goes on unharmed.
TEST(AesTest, PartialBlockIsRefused)
{
    const auto& c = kCbcCases[0];
    const auto key = bytesOf(c.key);
    zarn::Aes enc;
    enc.setKey(key.data(), kIncreasingIv.data(), c.mode);
    std::vector<uint8_t> out(64, 0xEE);
    for (uint64_t length : {1u, 15u, 17u, 63u}) {
        EXPECT_THROW(enc.encryptCbc(kPlain.data(), out.data(), length), std::length_error);
        EXPECT_EQ(out, std::vector<uint8_t>(64, 0xEE));
    }
    enc.encryptCbc(kPlain.data(), out.data(), 64);
    EXPECT_EQ(out, bytesOf(c.cipher));

    zarn::Aes dec;
    dec.setKey(key.data(), kIncreasingIv.data(), c.mode);
    dec.prepareDecryptKeys();
    std::vector<uint8_t> data = bytesOf(c.cipher);
    EXPECT_THROW(dec.decryptCbc(data.data(), data.data(), 20), std::length_error);
    EXPECT_EQ(data, bytesOf(c.cipher));
    dec.decryptCbc(data.data(), data.data(), 64);
    EXPECT_EQ(data, kPlain);
}

TEST(AesTest, WrongDirectionIsRefused)
{
    const auto key = bytesOf(kCbcCases[0].key);
    std::vector<uint8_t> out(16);
    zarn::Aes aes;
    aes.setKey(key.data(), kIncreasingIv.data(), zarn::Aes::kModeAes128);
    EXPECT_THROW(aes.decryptCbc(kPlain.data(), out.data(), 16), zarn::InternalException);
    aes.prepareDecryptKeys();
    EXPECT_THROW(aes.encryptCbc(kPlain.data(), out.data(), 16), zarn::InternalException);
}

TEST(AesTest, ZeroLengthLeavesTheChainingBlock)
{
    const auto& c = kCbcCases[0];
    const auto key = bytesOf(c.key);
    zarn::Aes aes;
    aes.setKey(key.data(), kIncreasingIv.data(), c.mode);
    aes.encryptCbc(nullptr, nullptr, 0);
    zarn::Aes copy = aes;
    std::vector<uint8_t> out(64);
    copy.encryptCbc(kPlain.data(), out.data(), 64);
    EXPECT_EQ(out, bytesOf(c.cipher));
}

// Contexts are kept for reuse when an object goes: whatever key, mode and
// direction a context served before, the next object computes afresh.
TEST(AesTest, ReusedContextsForgetTheirFormerKeyModeAndDirection)
{
    const auto round = [] {
        for (int repeat = 0; repeat < 3; ++repeat) {
            for (const auto& c : kCbcCases) {
                const auto key = bytesOf(c.key);
                const auto cipher = bytesOf(c.cipher);
                std::vector<uint8_t> back(64);
                {
                    zarn::Aes dec;
                    dec.setKey(key.data(), kIncreasingIv.data(), c.mode);
                    dec.prepareDecryptKeys();
                    dec.decryptCbc(cipher.data(), back.data(), back.size());
                }
                EXPECT_EQ(back, kPlain) << c.name;
                std::vector<uint8_t> out(64);
                {
                    zarn::Aes unused; // keyed never
                    zarn::Aes enc;
                    enc.setKey(key.data(), kIncreasingIv.data(), c.mode);
                    enc.encryptCbc(kPlain.data(), out.data(), out.size());
                    zarn::Aes copy(enc);
                }
                EXPECT_EQ(out, cipher) << c.name;
            }
        }
    };
    round();
    std::thread other(round);
    other.join();
}
