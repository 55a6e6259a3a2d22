/*
 * Checks the conversion of CAN identifiers to text and back in hexadecimal, decimal, register and
 * hash-mark forms. An extended identifier carries the kCanIdExtended flag inside the same 32-bit
 * number, and that flag picks widths and shifts but is not printed. The flag-driven readers learn
 * the kind from the function called and mask what is too large. The hash-mark reader works out the
 * kind from the number of digits and refuses values that do not fit.
 */
#include "zarn/domain/CanIdText.h"

#include <gtest/gtest.h>

namespace {

using zarn::CanIdFlags;
using zarn::kCanIdDecimal;
using zarn::kCanIdExtended;
using zarn::kCanIdHex;
using zarn::kCanIdRegister;

TEST(CanIdTextTest, FormatInEveryForm)
{
    struct Case {
        uint32_t id;
        CanIdFlags flags;
        const char16_t* expected;
    };
    // The register form shifts a standard identifier left by 5 and an extended one by 3: 0x123
    // becomes 0x2460, and 0x1ABCDEF becomes 0x0D5E6F78. Hexadecimal output is padded to 3 digits
    // for standard, 4 for standard in register form and 8 for extended identifiers.
    const Case cases[] = {
        {0x123, kCanIdHex, u"0x123"},
        {0x123, kCanIdRegister, u"0x2460"},
        {0x123, kCanIdDecimal, u"291"},
        {0x123, kCanIdDecimal | kCanIdRegister, u"291"}, // no shift in decimal
        {0x7, kCanIdHex, u"0x007"},
        {0x7, kCanIdRegister, u"0x00E0"},
        {0x7FF, kCanIdRegister, u"0xFFE0"},
        {0x1ABCDEF | kCanIdExtended, kCanIdHex, u"0x01ABCDEF"},
        {0x1ABCDEF | kCanIdExtended, kCanIdRegister, u"0x0D5E6F78"},
        {0x1ABCDEF | kCanIdExtended, kCanIdDecimal, u"28036591"},
        {0x1FFFFFFF | kCanIdExtended, kCanIdRegister, u"0xFFFFFFF8"},
        {0x0 | kCanIdExtended, kCanIdHex, u"0x00000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::formatCanId(c.id, c.flags), c.expected) << std::hex << c.id << " flags " << c.flags.bits;

    // The flags-byte form.
    EXPECT_EQ(zarn::formatCanId(0x123, uint8_t{1}), u"0x2460");
    // In the byte form, 1 selects the register form and 2 decimal.
    EXPECT_EQ(zarn::formatCanId(0x123, uint8_t{2}), u"291");
}

TEST(CanIdTextTest, ParseNumberTexts)
{
    struct Case {
        const char16_t* text;
        CanIdFlags flags;
        bool ok;
        uint32_t expected;
    };
    // A leading b counts as the binary prefix even when hexadecimal is asked for, so b102 fails on
    // its 2 although it would be a valid hexadecimal number.
    const Case cases[] = {
        {u"7FF", kCanIdHex, true, 0x7FF},
        {u"7ff", kCanIdHex, true, 0x7FF},
        {u"2047", kCanIdDecimal, true, 2047},
        {u"2047", kCanIdHex, true, 0x2047},
        {u"0x7FF", kCanIdDecimal, true, 0x7FF}, // a prefix overrides the flag
        {u"$7FF", kCanIdDecimal, true, 0x7FF},
        {u"0b101", kCanIdHex, true, 5},
        {u"b101", kCanIdDecimal, true, 5},
        {u"0X1f", kCanIdDecimal, true, 0x1F},
        {u"", kCanIdHex, false, 0},
        {u"0x", kCanIdHex, false, 0},
        {u"xyz", kCanIdHex, false, 0},
        {u"b102", kCanIdHex, false, 0},
        {u"FFFFFFFFF", kCanIdHex, false, 0}, // beyond 32 bits
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected result makes a parser that forgets to set ok
        // fail the test.
        bool ok = !c.ok;
        const uint32_t value = zarn::parseCanIdText(c.text, c.flags, ok);
        EXPECT_EQ(ok, c.ok) << zarn::toUtf8(zarn::String(c.text));
        if (c.ok) {
            EXPECT_EQ(value, c.expected) << zarn::toUtf8(zarn::String(c.text));
        }
    }
}

TEST(CanIdTextTest, StandardAndExtendedReaders)
{
    bool ok = false;
    EXPECT_EQ(zarn::parseStandardCanId(u"7FF", kCanIdHex, ok), 0x7FFu);
    EXPECT_TRUE(ok);
    EXPECT_EQ(zarn::parseStandardCanId(u"2047", kCanIdDecimal, ok), 0x7FFu);
    // Excess bits are cut off without an error: FFF keeps its low 11 bits and becomes 0x7FF. The
    // extended reader does likewise with 29 bits.
    EXPECT_EQ(zarn::parseStandardCanId(u"FFF", kCanIdHex, ok), 0x7FFu);
    EXPECT_EQ(zarn::parseStandardCanId(u"2460", kCanIdRegister, ok), 0x123u);
    // Decimal and register combine when reading: 9312 is 0x2460, and shifting right by 5 gives
    // 0x123.
    EXPECT_EQ(zarn::parseStandardCanId(u"9312", kCanIdRegister | kCanIdDecimal, ok), 0x123u);
    EXPECT_EQ(zarn::parseExtendedCanId(u"1ABCDEF", kCanIdHex, ok), 0x1ABCDEFu | kCanIdExtended);
    EXPECT_EQ(zarn::parseExtendedCanId(u"0D5E6F78", kCanIdRegister, ok), 0x1ABCDEFu | kCanIdExtended);
    EXPECT_EQ(zarn::parseExtendedCanId(u"FFFFFFFF", kCanIdHex, ok), 0x1FFFFFFFu | kCanIdExtended);
    EXPECT_TRUE(ok);
    zarn::parseExtendedCanId(u"nothing", kCanIdHex, ok);
    EXPECT_FALSE(ok);

    EXPECT_EQ(zarn::toStandardCanId(kCanIdRegister, 0xFFE0), 0x7FFu);
    // Without the register flag there is no shift, just the 11-bit mask: 0x1234 becomes 0x234.
    EXPECT_EQ(zarn::toStandardCanId(kCanIdHex, 0x1234), 0x234u);
    EXPECT_EQ(zarn::toExtendedCanId(kCanIdRegister, 0x0D5E6F78), 0x1ABCDEFu | kCanIdExtended);
    EXPECT_EQ(zarn::toExtendedCanId(kCanIdHex, 0xFFFFFFFF), 0x1FFFFFFFu | kCanIdExtended);
}

TEST(CanIdTextTest, FormatThenParseRoundTrips)
{
    const CanIdFlags forms[] = {kCanIdHex, kCanIdRegister, kCanIdDecimal, kCanIdDecimal | kCanIdRegister};
    for (const CanIdFlags flags : forms) {
        // Decimal shows the plain number, while the register reader shifts it.
        if (flags.decimal() && flags.registerForm())
            continue;
        for (const uint32_t id : {0u, 1u, 0x123u, 0x7FFu}) {
            bool ok = false;
            EXPECT_EQ(zarn::parseStandardCanId(zarn::formatCanId(id, flags), flags, ok), id);
            EXPECT_TRUE(ok);
        }
        // 0x800 is the first value that no longer fits 11 bits, and 0x1FFFFFFF is the largest with
        // 29.
        for (const uint32_t raw : {0u, 0x800u, 0x1ABCDEFu, 0x1FFFFFFFu}) {
            const uint32_t id = raw | kCanIdExtended;
            bool ok = false;
            EXPECT_EQ(zarn::parseExtendedCanId(zarn::formatCanId(id, flags), flags, ok), id);
            EXPECT_TRUE(ok);
        }
    }
}

TEST(CanIdTextTest, HashTexts)
{
    EXPECT_EQ(zarn::canIdToHashText(0x7FF), u"#7FF");
    EXPECT_EQ(zarn::canIdToHashText(0x12), u"#012");
    EXPECT_EQ(zarn::canIdToHashText(0x1ABCDEF | kCanIdExtended), u"#01ABCDEF");
    EXPECT_EQ(zarn::canIdToHashText(0x5 | kCanIdExtended), u"#00000005");

    struct Case {
        const char* text;
        bool ok;
        uint32_t expected;
    };
    const uint32_t kUntouched = 0xDEADBEEF;
    // Up to three digits mean a standard identifier, four or more an extended one, whatever the
    // value: #012 and #0012 differ in the extended flag. The two long rows hold the same value,
    // and the one with an additional zero is refused, so the length of the text is limited as
    // well.
    const Case cases[] = {
        {"#7FF", true, 0x7FF},
        {"  #7ff \t", true, 0x7FF},
        {"#1ABCDEF", true, 0x1ABCDEF | kCanIdExtended},       // seven digits
        {"#0012", true, 0x12 | kCanIdExtended},               // four characters make it extended
        {"#0800", true, 0x800 | kCanIdExtended},
        {"#01ABCDEF", true, 0x1ABCDEF | kCanIdExtended},
        {"#1FFFFFFF", true, 0x1FFFFFFF | kCanIdExtended},
        // A value beyond its form is refused, never masked into another identifier.
        {"#800", false, kUntouched},
        {"#FFF", false, kUntouched},
        {"#20000000", false, kUntouched},
        {"#FFFFFFFF", false, kUntouched},
        {"#000000000000000000000000000000000000000000000000000000000000001", true, 1 | kCanIdExtended},
        {"#0000000000000000000000000000000000000000000000000000000000000001", false, kUntouched},
        // Only digits may follow the mark.
        {"#7FG", false, kUntouched},
        {"# 7F", false, kUntouched},
        {"#-1", false, kUntouched},
        {"#0x7", false, kUntouched},
        {"7FF", false, kUntouched},
        {"#", false, kUntouched},
        {"#xyz", false, kUntouched},
        {"", false, kUntouched},
    };
    for (const Case& c : cases) {
        // The marker equals none of the valid results, so a refused text that still writes to the
        // target is caught.
        uint32_t id = kUntouched;
        EXPECT_EQ(zarn::parseHashCanIdText(c.text, id), c.ok) << c.text;
        EXPECT_EQ(id, c.expected) << c.text;
    }
    // Cut at a NUL.
    uint32_t id = 0;
    // The explicit length 8 keeps the NUL and the four F inside the view; a plain C string would
    // end before them and test nothing. The reader has to stop after #12.
    EXPECT_TRUE(zarn::parseHashCanIdText(std::string_view("#12\0FFFF", 8), id));
    EXPECT_EQ(id, 0x12u);

    // The flag on its own is extended identifier 0, written with eight zeros, which must not come
    // back as standard identifier 0, written with three.
    for (const uint32_t value : {0x0u, 0x7FFu, 0x1ABCDEFu | kCanIdExtended, kCanIdExtended}) {
        uint32_t back = 0;
        EXPECT_TRUE(zarn::parseHashCanIdText(zarn::toUtf8(zarn::canIdToHashText(value)), back));
        EXPECT_EQ(back, value);
        uint32_t wide = 0;
        // The overload without flags takes a wide String and follows the same hash-mark rules,
        // including the refusal checked at the end.
        EXPECT_TRUE(zarn::parseCanIdText(zarn::canIdToHashText(value), wide));
        EXPECT_EQ(wide, value);
    }
    uint32_t wide = kUntouched;
    EXPECT_FALSE(zarn::parseCanIdText(zarn::String(u"#800"), wide));
    EXPECT_EQ(wide, kUntouched);
}

} // namespace
