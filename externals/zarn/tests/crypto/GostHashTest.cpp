/*
 * Checks a streaming 256-bit hash against known digests and against itself. Messages go in through
 * update or updateBytes, the 32 raw bytes come out through digest or finish, and hexOf turns them
 * into lower-case hex for comparison. The one-call helper gostHex supplies the reference digest
 * when the same message is also fed in pieces. The last tests cover reusing a context and the
 * spaced word form of a digest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zarn/crypto/GostHash.h"

#include "zarn/testing/TestSupport.h"

using zarn::String;

namespace {

using zarn::test::hexOf;

std::string gostHex(const std::string& message)
{
    zarn::GostHash gost;
    gost.update(message.data(), message.size());
    uint8_t out[32];
    gost.digest(out);
    return hexOf(out, sizeof out);
}

} // namespace

// Published values for the test parameter set. RFC 5831 prints its numbers
// most significant byte first; here they are in the digest's byte order.
TEST(GostHashTest, PublishedValues)
{
    const std::pair<std::string, const char*> cases[] = {
        {"This is message, length=32 bytes", "b1c466d37519b82e8319819ff32595e047a28cb6f83eff1c6916a815a637fffa"},
        {"Suppose the original message has length = 50 bytes",
         "471aba57a60a770d3a76130635c1fbea4ef14de51f78b4ae57dd893b62f55208"},
        {"", "ce85b99cc46752fffee35cab9a7b0278abb4c2d2055cff685af4912c49490f8d"},
        {"a", "d42c539e367c66e9c88a801f6649349c21871b4344c6a573f849fdce62f314dd"},
        {"abc", "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d"},
        {"message digest", "ad4434ecb18f2c99b60cbe59ec3d2469582b65273f48de72db2fde16a4889a4d"},
        {"The quick brown fox jumps over the lazy dog",
         "77b7fa410c9ac58a25f49bca7d0468c9296529315eaca76bd1a10f376d1f4294"},
        {std::string(128, 'U'), "53a3a3ed25180cef0c1d85a074273e551c25660a87062a52d926a9e8fe5733a4"},
    };
    for (const auto& [message, digest] : cases)
        EXPECT_EQ(gostHex(message), digest) << '"' << message << '"';
}

TEST(GostHashTest, MillionAInPieces)
{
    const std::string piece(1000, 'a');
    zarn::GostHash gost;
    // 1000 is no multiple of the 32-byte block (1000 = 31 * 32 + 8), so the pieces start at
    // shifting offsets within a block and the carried remainder is exercised on the way to one
    // million bytes.
    for (int i = 0; i < 1000; ++i)
        gost.updateBytes(piece.data(), piece.size());
    uint8_t out[32];
    gost.finish(out);
    EXPECT_EQ(hexOf(out, 32), "5c00ccc2734cdd3332d3d4749576e3c1a7dbaf0e7ea74e9fa602413c90a129fa");
}

// Every split point of messages around one, two and three blocks, and splits
// into three pieces at 32 and 64, give the one-call digest.
TEST(GostHashTest, AnySplitGivesTheSameDigest)
{
    for (size_t length : {31u, 32u, 33u, 64u, 65u, 100u}) {
        std::string message(length, '\0');
        // 31 is odd, so i * 31 + 7 modulo 256 repeats no value within 100 bytes, and bytes taken
        // from a wrong offset change the input. For example i = 9 gives 286, stored as 30.
        for (size_t i = 0; i < length; ++i)
            message[i] = static_cast<char>(i * 31 + 7);
        const std::string whole = gostHex(message);
        // Both ends are included: split 0 makes the first update empty, split == length the
        // second, so a zero-length update must not disturb the state.
        for (size_t split = 0; split <= length; ++split) {
            zarn::GostHash gost;
            gost.update(message.data(), split);
            gost.update(message.data() + split, length - split);
            uint8_t out[32];
            gost.digest(out);
            EXPECT_EQ(hexOf(out, 32), whole) << length << " split at " << split;
        }
        // Lengths 65 and 100 get here, leaving a last piece of 1 or 36 bytes after two updates
        // that each fill a block exactly.
        if (length > 64) {
            zarn::GostHash gost;
            gost.update(message.data(), 32);
            gost.update(message.data() + 32, 32);
            gost.update(message.data() + 64, length - 64);
            uint8_t out[32];
            gost.digest(out);
            EXPECT_EQ(hexOf(out, 32), whole) << length;
        }
    }
}

TEST(GostHashTest, ResetAndReuse)
{
    zarn::GostHash gost;
    gost.update("junk", 4);
    gost.reset();
    gost.update("abc", 3);
    uint8_t out[32];
    gost.finish(out);
    EXPECT_EQ(hexOf(out, 32), "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d");
    // A finished context starts over.
    gost.update("abc", 3);
    // No reset stands between the two finish calls: if the first had kept its abc, this digest
    // would differ from the first one.
    gost.finish(out);
    EXPECT_EQ(hexOf(out, 32), "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d");
}

TEST(GostHashTest, DigestText)
{
    uint8_t digest[32];
    zarn::GostHash gost;
    gost.digest(digest);
    // Four digest bytes at a time are read as a little-endian word: the digest of the empty
    // message starts ce 85 b9 9c, which prints as 9CB985CE.
    EXPECT_EQ(zarn::GostHash::digestText(digest),
              String("9CB985CE FF5267C4 AB5CE3FE 78027B9A D2C2B4AB 68FF5C05 2C91F45A 8D0F4949"));

    uint8_t sparse[32] = {};
    sparse[0] = 0x01;
    sparse[7] = 0x0A;
    sparse[28] = 0xF0;
    sparse[29] = 0x0F;
    // Words lose their leading zeros, and a zero word shrinks to a single 0. Bytes 4 to 7 are 00
    // 00 00 0A and give A000000; bytes 28 to 31 are F0 0F 00 00 and give FF0.
    EXPECT_EQ(zarn::GostHash::digestText(sparse), String("1 A000000 0 0 0 0 0 FF0"));

    // Eight words need seven separators. The search for a space followed by 0 is meant for padding
    // but would also hit a word that is zero, as in the sparse text above, so a message added here
    // must not produce one.
    for (const char* message : {"", "x", "hello world"}) {
        gost.update(message, std::char_traits<char>::length(message));
        gost.digest(digest);
        const String text = zarn::GostHash::digestText(digest);
        EXPECT_EQ(std::count(text.begin(), text.end(), u' '), 7) << message;
        EXPECT_EQ(text.find(u" 0"), String::npos) << message;
        EXPECT_NE(text[0], u'0');
    }
}
