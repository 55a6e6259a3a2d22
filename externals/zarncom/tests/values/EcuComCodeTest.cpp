/*
 * Decodes packed address codes into an address and flags, encodes them again, and checks what each
 * of the 13, 24 and 32 bit forms can carry. The low three flag bits select the byte size, and the
 * encoders report through an optional ok pointer whether the value fitted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zarncom/values/EcuComCode.h"

using zarncom::EcuComCode;

TEST(EcuComCodeTest, LegacyForm)
{
    const EcuComCode reg = EcuComCode::fromCode13(0x7F12);
    EXPECT_TRUE(reg.isRegister());
    EXPECT_EQ(reg.address, 0x12u);
    EXPECT_EQ(reg.flags, 0x41);
    EXPECT_EQ(reg.byteSize(), 1u);
    // Starts as false so that the check after the call can tell an untouched ok from one set to
    // true.
    bool ok = false;
    EXPECT_EQ(reg.toCode13(&ok), 0x7F12);
    EXPECT_FALSE(ok) << "a register leaves ok alone";

    // The low 13 bits are the address and bit 13 selects two bytes: 0x2345 & 0x1FFF = 0x0345.
    const EcuComCode two = EcuComCode::fromCode13(0x2345);
    EXPECT_EQ(two.address, 0x0345u);
    EXPECT_EQ(two.byteSize(), 2u);
    EXPECT_EQ(two.toCode13(&ok), 0x2345);
    EXPECT_TRUE(ok);

    EXPECT_EQ(EcuComCode::fromCode13(0).byteSize(), 0u);
    EXPECT_EQ(EcuComCode::fromCode13(0x0345).byteSize(), 1u);
    EXPECT_EQ(EcuComCode::fromCode13(0xC345).address, 0x0345u) << "bits 14 and 15 are ignored";
}

TEST(EcuComCodeTest, WideForms)
{
    EcuComCode code;
    code.address = 0x123456;
    code.flags = 4;
    bool ok = true;
    code.toCode13(&ok);
    EXPECT_FALSE(ok) << "four bytes do not fit the legacy form";
    EXPECT_EQ(code.toCode32(&ok), 0x04123456u);
    EXPECT_TRUE(ok);
    // The 32 bit form has 24 address bits below its flag byte, so 1 << 24 is the first address
    // that doesn't fit.
    code.address = 1u << 24;
    code.toCode32(&ok);
    EXPECT_FALSE(ok);

    struct Case {
        uint32_t code24, code32;
        uint32_t address;
        uint8_t flags;
    };
    // In the top byte the low three bits are the size code and the high three bits move down to
    // flag bits 3 to 5. 0xE5 is 111 00 101 in binary, which gives 5 | (7 << 3).
    const std::vector<Case> cases = {
        {0x001234, 0x00001234, 0x1234, 0},
        {0xE51234, 0xE5001234, 0x1234, 0x05 | (0x07 << 3)},
        {0x071234, 0x07001234, 0x1234, 0x07},
        {0x271234, 0x27001234, 0x1234, 0x07 | (0x01 << 3)},
    };
    for (const Case& c : cases) {
        const EcuComCode a = EcuComCode::fromCode24(c.code24);
        EXPECT_EQ(a.address, c.address);
        EXPECT_EQ(a.flags, c.flags);
        EXPECT_EQ(a.toCode24(), c.code24);
        const EcuComCode b = EcuComCode::fromCode32(c.code32);
        EXPECT_EQ(b.address, c.address);
        EXPECT_EQ(b.flags, c.flags);
        EXPECT_EQ(b.toCode32(), c.code32);
    }
    // Bits 19-20 and 27-28 carry nothing.
    EXPECT_EQ(EcuComCode::fromCode24(0x181234).toCode24(), 0x001234u);
    EXPECT_EQ(EcuComCode::fromCode32(0x18001234).toCode32(), 0x00001234u);

    // Codes up to 4 stand for that many bytes; from 5 on the size doubles, 8, 16 and 32.
    const std::vector<std::pair<uint8_t, uint32_t>> sizes = {{0, 0}, {3, 3}, {4, 4}, {5, 8}, {6, 16}, {7, 32}};
    for (const auto& [sizeCode, bytes] : sizes) {
        EcuComCode sized;
        sized.flags = sizeCode;
        EXPECT_EQ(sized.byteSize(), bytes);
    }
}
