/*
 * Checks how a 16-byte identifier is laid out in memory and how it is written, read, compared and
 * created. One sample value built from its fields runs through most tests. The dashed text shows
 * the first three fields as numbers, while the packed text dumps the bytes in memory order, so the
 * same value reads differently in the two forms. Readers that refuse a text must leave their
 * target unchanged, which the tests prove by filling it with the sample first.
 */
#include "zarn/crypto/Uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zarn/base/Exception.h"

#include "zarn/testing/TestSupport.h"

namespace {

using zarn::Uuid;
using zarn::test::thrownText;

// The array starts 9A BC, the same digits as the second field 0x9ABC. In memory that field becomes
// BC 9A while this array stays 9A BC, so a swap applied to the wrong part shows up.
const uint8_t kData4[8] = {0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78};

Uuid sample() { return Uuid::fromFields(0x12345678, 0x9ABC, 0xDEF0, kData4); }

TEST(UuidTest, GuidMemoryLayout)
{
    const Uuid u = sample();
    // The first three fields stand little-endian in memory.
    const uint8_t expected[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                                  0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(u.bytes[i], expected[i]) << i;
    EXPECT_EQ(u.data1(), 0x12345678u);
    EXPECT_EQ(u.data2(), 0x9ABC);
    EXPECT_EQ(u.data3(), 0xDEF0);
}

TEST(UuidTest, SystemTextForms)
{
    const Uuid u = sample();
    EXPECT_EQ(zarn::uuidToStdString(u), "12345678-9abc-def0-9abc-def012345678");
    EXPECT_EQ(zarn::uuidToString(u), u"12345678-9abc-def0-9abc-def012345678");
    EXPECT_EQ(zarn::uuidToBracedString(u), u"{12345678-9abc-def0-9abc-def012345678}");
    EXPECT_EQ(zarn::uuidToStdString(zarn::uuidNil()), "00000000-0000-0000-0000-000000000000");

    EXPECT_EQ(zarn::uuidFromString("12345678-9abc-def0-9abc-def012345678"), u);
    EXPECT_EQ(zarn::uuidFromString("12345678-9ABC-DEF0-9ABC-DEF012345678"), u);
    // The last pair of digits lands in the last byte: the final eight bytes are taken in text
    // order, without the reversal of the first three fields.
    EXPECT_EQ(zarn::uuidFromString("00000000-0000-0000-0000-000000000001").bytes[15], 1);
}

TEST(UuidTest, RejectedSystemTexts)
{
    const char* bad[] = {
        "",
        "{12345678-9abc-def0-9abc-def012345678}", // braces are not part of the form
        "12345678-9abc-def0-9abc-def01234567",    // one digit short
        "12345678-9abc-def0-9abc-def0123456789",  // one digit long
        "123456789abcdef09abcdef012345678",       // the packed form
        "12345678-9abc-def0-9abc_def012345678",
        "1234567g-9abc-def0-9abc-def012345678",
        "12345678-9abc-def0-9abcd-ef012345678",
    };
    for (const char* text : bad) {
        // A known value goes in first, so that a partial write by a failing parse is noticed. The
        // same text then goes to the throwing reader, which has to refuse it as well.
        Uuid out = sample();
        EXPECT_FALSE(zarn::uuidTryFromString(out, text)) << text;
        EXPECT_EQ(out, sample()) << text;
        EXPECT_EQ(thrownText([&] { zarn::uuidFromString(text); }), "Could not create UUID") << text;
    }
}

TEST(UuidTest, PackedForm)
{
    const Uuid u = sample();
    // 32 digits plus the terminating NUL, which EXPECT_STREQ and the later use as a C string rely
    // on.
    char packed[33];
    zarn::toHex16(u.bytes.data(), packed);
    EXPECT_STREQ(packed, "78563412BC9AF0DE9ABCDEF012345678"); // memory order: first field backwards

    Uuid back;
    zarn::uuidFromPacked(back, packed);
    EXPECT_EQ(back, u);
    zarn::uuidFromPacked(back, "78563412bc9af0de9abcdef012345678");
    EXPECT_EQ(back, u);

    // Characters that are no hexadecimal digits count as 0.
    zarn::uuidFromPacked(back, "GG5634120000000000000000000000zz");
    // A bad character costs its own digit and no more: GG becomes 0x00, and 56 still lands in byte
    // 1. The dashed reader differs, as it rejects a text with a g in it.
    EXPECT_EQ(back.bytes[0], 0x00);
    EXPECT_EQ(back.bytes[1], 0x56);
    EXPECT_EQ(back.bytes[15], 0x00);
}

TEST(UuidTest, PackedTextOfTheWrongLengthThrows)
{
    const std::string good = "78563412BC9AF0DE9ABCDEF012345678";
    // The lengths are 31, 33, 0 and 64. Exactly 32 characters are required, so neither a missing
    // digit nor surplus text is tolerated here.
    for (const std::string& text : {good.substr(0, 31), good + "0", std::string(), good + good}) {
        Uuid out = sample();
        EXPECT_EQ(thrownText([&] { zarn::uuidFromPacked(out, text); }), "Invalid packed uuid string") << text;
        EXPECT_EQ(out, sample());
    }

    // The unchecked reader never reads past a short text: missing digits are 0.
    uint8_t bytes[16];
    // The lone 5 is the high digit of its byte, hence 0x50 and not 0x05. The array is left
    // uninitialised beforehand, so the loop below also shows that the remaining 14 bytes get
    // written.
    zarn::packedToBytes("785", bytes);
    EXPECT_EQ(bytes[0], 0x78);
    EXPECT_EQ(bytes[1], 0x50);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

TEST(UuidTest, NilEqualityAndOrder)
{
    EXPECT_TRUE(zarn::uuidIsNil(zarn::uuidNil()));
    EXPECT_TRUE(zarn::uuidIsNil(zarn::uuidNew(0)));
    EXPECT_FALSE(zarn::uuidIsNil(sample()));
    EXPECT_TRUE(zarn::uuidEqual(sample(), sample()));

    // Byte order in memory, unsigned: data1 0x000000FF sorts after 0x01000000
    // because its first memory byte is 0xFF.
    const uint8_t zero[8] = {};
    const Uuid a = Uuid::fromFields(0x01000000, 0, 0, zero);
    const Uuid b = Uuid::fromFields(0x000000FF, 0, 0, zero);
    EXPECT_TRUE(zarn::uuidLess(a, b));
    EXPECT_FALSE(zarn::uuidLess(b, a));
    // A value is not less than itself, as the ordered standard containers require of a comparison.
    EXPECT_FALSE(zarn::uuidLess(a, a));
    EXPECT_TRUE(zarn::uuidLess(zarn::uuidNil(), a));
}

TEST(UuidTest, CreatedUuidsAreRandomVersion4)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        Uuid u;
        // A failed creation ends the test here, since the checks below would otherwise read a
        // value that was never made.
        ASSERT_TRUE(zarn::uuidCreate(u));
        const std::string text = zarn::uuidToStdString(u);
        // Character 14 opens the third group and holds the version; character 19 opens the fourth,
        // whose top bits are 10 for this variant, leaving the digits 8, 9, a and b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(zarn::uuidFromString(text), u);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_FALSE(zarn::uuidIsNil(zarn::uuidNew(1)));
    EXPECT_NE(zarn::uuidNew(3), zarn::uuidNew(1));
}

} // namespace
