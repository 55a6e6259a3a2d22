#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "zarn/crypto/Digest.h"

#include "zarn/testing/TestSupport.h"

using zarn::String;

namespace {

using zarn::test::hexOf;

std::string sha1Hex(const std::string& message)
{
    return hexOf(zarn::sha1Digest(message.data(), message.size()));
}

std::string md5Hex(const std::string& message)
{
    zarn::Md5 md5;
    md5.init();
    md5.update(message.data(), message.size());
    return hexOf(md5.final());
}

std::string sha256Hex(const std::string& message)
{
    uint8_t out[32];
    zarn::sha256(message.data(), message.size(), out);
    return hexOf(out, sizeof out);
}

const std::string kTwoBlockMessage = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

} // namespace

TEST(DigestTest, Sha1FipsExamples)
{
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha1Hex(kTwoBlockMessage), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(DigestTest, Sha256FipsExamples)
{
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex(kTwoBlockMessage), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(DigestTest, Sha256MillionAInPieces)
{
    const std::string piece(1000, 'a');
    zarn::Sha256 sha;
    for (int i = 0; i < 1000; ++i)
        sha.update(piece.data(), piece.size());
    uint8_t out[32];
    sha.final(out);
    EXPECT_EQ(hexOf(out, 32), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(DigestTest, Md5Rfc1321Suite)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [message, digest] : cases)
        EXPECT_EQ(md5Hex(message), digest) << '"' << message << '"';
}

TEST(DigestTest, Md5HexTextIsUpperCase)
{
    zarn::Md5 md5;
    md5.init();
    EXPECT_EQ(zarn::Md5::hexText(md5.final().data()), String("D41D8CD98F00B204E9800998ECF8427E"));
}

// 55, 56, 63 and 64 bytes take the one- and two-block padding paths; feeding
// byte by byte must agree with one call.
TEST(DigestTest, PaddingBoundariesAndPiecewiseFeeding)
{
    for (size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u}) {
        std::vector<uint8_t> message(length);
        for (size_t i = 0; i < length; ++i)
            message[i] = static_cast<uint8_t>(i * 7 + 3);

        zarn::Sha1 sha1;
        zarn::Md5 md5;
        zarn::Sha256 sha256;
        for (uint8_t b : message) {
            sha1.update(&b, 1);
            md5.update(&b, 1);
            sha256.update(&b, 1);
        }
        zarn::Sha1Digest sha1Out;
        sha1.finish(sha1Out.data());
        uint8_t sha256Out[32];
        sha256.final(sha256Out);
        uint8_t sha256Whole[32];
        zarn::sha256(message.data(), message.size(), sha256Whole);

        EXPECT_EQ(sha1Out, zarn::sha1Digest(message.data(), message.size())) << length;
        EXPECT_EQ(hexOf(md5.final()), md5Hex(std::string(message.begin(), message.end()))) << length;
        EXPECT_EQ(hexOf(sha256Out, 32), hexOf(sha256Whole, 32)) << length;
    }
}

TEST(DigestTest, FinishedContextStartsANewMessage)
{
    zarn::Sha1 sha1;
    sha1.update("junk", 4);
    zarn::Sha1Digest first;
    sha1.finish(first.data());
    sha1.update("abc", 3);
    zarn::Sha1Digest second;
    sha1.finish(second.data());
    EXPECT_EQ(hexOf(second), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // init() drops what was fed so far.
    zarn::Sha256 sha256;
    sha256.update("junk", 4);
    sha256.init();
    sha256.update("abc", 3);
    uint8_t out[32];
    sha256.final(out);
    EXPECT_EQ(hexOf(out, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(DigestTest, CopiesCarryTheState)
{
    zarn::Sha256 a;
    a.update("ab", 2);
    zarn::Sha256 b = a;
    b.update("c", 1);
    a.update("x", 1);
    uint8_t out[32];
    b.final(out);
    EXPECT_EQ(hexOf(out, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

namespace {

std::string hmacHex(const std::string& key, const std::string& data)
{
    zarn::HmacSha256 mac(key.data(), key.size());
    mac.update(data.data(), data.size());
    uint8_t out[32];
    mac.finish(out);
    return hexOf(out, sizeof out);
}

} // namespace

// RFC 4231 test cases 1 to 7; 6 and 7 use a 131-byte key, which is hashed first.
TEST(DigestTest, HmacSha256Rfc4231)
{
    struct Case {
        std::string key;
        std::string data;
        const char* mac;
    };
    std::string key4;
    for (char c = 1; c <= 25; ++c)
        key4 += c;
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {std::string(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string mac = hmacHex(cases[i].key, cases[i].data);
        EXPECT_EQ(mac.substr(0, std::strlen(cases[i].mac)), cases[i].mac) << "case " << i + 1;
    }
}

TEST(DigestTest, HmacEmptyKeyEqualsOneZeroByte)
{
    EXPECT_EQ(hmacHex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    EXPECT_EQ(hmacHex(std::string(1, '\0'), ""), hmacHex("", ""));
}

TEST(DigestTest, HmacKeyIsReusedAcrossMessages)
{
    zarn::HmacSha256 mac("Jefe", 4);
    uint8_t out[32];
    mac.update("ignored", 7);
    mac.init();
    const std::string data = "what do ya want for nothing?";
    for (int round = 0; round < 2; ++round) {
        mac.update(data.data(), 10);
        mac.update(data.data() + 10, data.size() - 10);
        mac.finish(out);
        EXPECT_EQ(hexOf(out, 32), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    }

    zarn::HmacSha256 copy = mac;
    mac.preparePads("\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b\x0b", 20);
    mac.update("Hi There", 8);
    mac.finish(out);
    EXPECT_EQ(hexOf(out, 32), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    copy.update(data.data(), data.size());
    copy.finish(out);
    EXPECT_EQ(hexOf(out, 32), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// SHA-256(opad | SHA-256(opad | data)), the values worked out independently.
TEST(DigestTest, OuterPadHmacSha256)
{
    struct Case {
        std::string key;
        std::string data;
        const char* digest;
    };
    std::string key16;
    for (char c = 0; c < 16; ++c)
        key16 += c;
    const Case cases[] = {
        {key16, "The quick brown fox jumps over the lazy dog",
         "66e25f4556bfd3596cf2b3eab5ec0fe1a7ed795bdaebec2615fab38a552a2886"},
        {"", "", "cf56a3b0ee4ba53f242a683c404fc4620a4482377f2d4ef91ad57f68a5d7a19d"},
        {std::string(131, '\xaa'), "abc", "1bf092de668acf7c60364368dbdf1d4b40e02aa691dc56aec7c5f2231dea3f48"},
    };
    for (const auto& c : cases) {
        zarn::OuterPadHmacSha256 mac(c.key.data(), c.key.size());
        uint8_t out[32];
        for (int round = 0; round < 2; ++round) {
            mac.update(c.data.data(), c.data.size());
            mac.finish(out);
            EXPECT_EQ(hexOf(out, 32), c.digest) << c.data;
        }
        EXPECT_NE(hexOf(out, 32), hmacHex(c.key, c.data));
    }
}

// Contexts are kept for reuse when an object goes: one that served another
// digest kind, or was dropped half-way, gives no trace in the next message.
TEST(DigestTest, ReusedContextsStartClean)
{
    for (int repeat = 0; repeat < 3; ++repeat) {
        {
            zarn::Md5 md5;
            md5.update("junk", 4);
            zarn::Sha1 sha1;
            sha1.update("junk", 4);
        }
        {
            zarn::Sha1 sha1;
            sha1.update("junk", 4);
            zarn::Sha1Digest digest;
            sha1.finish(digest.data());
        }
        uint8_t out[32];
        zarn::sha256("abc", 3, out);
        EXPECT_EQ(hexOf(out, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        const zarn::Sha1Digest sha1 = zarn::sha1Digest("abc", 3);
        EXPECT_EQ(hexOf(sha1), "a9993e364706816aba3e25717850c26c9cd0d89d");
    }
}
