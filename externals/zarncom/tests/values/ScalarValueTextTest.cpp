#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "zarncom/values/ScalarValue.h"

using zarncom::ScalarValue;
using SV = ScalarValue;

namespace {

void expectSame(const SV& actual, const SV& expected, const char16_t* what)
{
    const std::u16string text(what);
    EXPECT_EQ(actual.code(), expected.code()) << std::string(text.begin(), text.end());
    EXPECT_EQ(actual.payload(), expected.payload()) << std::string(text.begin(), text.end());
}

} // namespace

TEST(ScalarValueTextTest, ToStringInEachBase)
{
    struct Case {
        SV value;
        int base;
        const char16_t* expected;
    };
    const std::vector<Case> cases = {
        {SV(0x2A, SV::kU16), 16, u"0x002A"},
        {SV::fromSigned(-2, SV::kS16), 16, u"0xFFFE"},
        {SV(5, SV::kU8), 2, u"0b00000101"},
        {SV::fromSigned(-2, SV::kS16), 10, u"-2"},
        {SV(~uint64_t(0), SV::kU64), 10, u"18446744073709551615"},
        {SV(~uint64_t(0), SV::kU8), 10, u"18446744073709551615"},
        {SV::fromSigned(std::numeric_limits<int64_t>::min(), SV::kS64), 10, u"-9223372036854775808"},
        {SV::fromFloat(1.0f), 16, u"0x3F800000"},
        {SV::fromDouble(1.0), 16, u"0x3FF0000000000000"},
        {SV(0xABCDEF, SV::kU24), 16, u"0xABCDEF"},
        {SV(1, SV::kBool), 2, u"0b00000001"},
        {SV(0x2345, SV::kComCode16), 16, u"0x2345"},
        {SV(7, SV::kU8), 8, u""},
        {SV(7, SV::kU8), 0, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toString(c.base), zarn::String(c.expected));
}

TEST(ScalarValueTextTest, DisplayStringsAndTexts)
{
    EXPECT_EQ(SV::fromDouble(1.5).toDisplayString('f', 2), zarn::String(u"1.50"));
    EXPECT_EQ(SV::fromFloat(0.25f).toDisplayString('e', 1), zarn::String(u"2.5e-01"));
    EXPECT_EQ(SV::fromDouble(2.0).toText(), zarn::String(u"2"));
    EXPECT_EQ(SV::fromDouble(1.5).toText(), zarn::String(u"1.5"));
    EXPECT_EQ(SV::fromSigned(-7, SV::kS8).toDisplayString('f', 3), zarn::String(u"-7"));
    EXPECT_EQ(SV(300, SV::kU8).toText(), zarn::String(u"300"));
}

TEST(ScalarValueTextTest, FromString)
{
    struct Case {
        const char16_t* text;
        SV expected;
    };
    const std::vector<Case> cases = {
        {u"0x1F", SV(31, SV::kU32)},
        {u"0x1FFFFFFFF", SV(0x1FFFFFFFFull, SV::kU64)},
        {u"0b101", SV(5, SV::kU32)},
        {u"1Fh", SV(31, SV::kU32)},
        {u"1.5", SV::fromDouble(1.5)},
        {u"-2", SV::fromDouble(-2.0)},
        {u"300000000000000", SV(300000000000000ull, SV::kU64)},
        {u"281474976710655", SV::fromDouble(281474976710655.0)},
        {u"-300000000000000", SV::fromSigned(-300000000000000ll, SV::kS64)},
        {u"-281474976710655", SV::fromDouble(-281474976710655.0)},
        {u"18446744073709551615", SV(~uint64_t(0), SV::kU64)},
        {u"@2i:-5", SV::fromSigned(-5, SV::kS16)},
        {u"@4u:0x10", SV(16, SV::kU32)},
        {u"@8f:2.5", SV::fromDouble(2.5)},
        {u"@4f:0.5", SV::fromFloat(0.5f)},
        {u"@1u:300", SV(300, SV::kU8)},
        {u"@4u:abc", SV(0, SV::kU32)},
        {u"@5u:1", SV()},
        {u"@2f:1", SV()},
        {u"@2x:1", SV()},
        {u"@2i", SV()},
        {u"@2i-5", SV()},
        {u"", SV()},
        {u"abc", SV()},
        {u"0x", SV()},
    };
    for (const Case& c : cases)
        expectSame(SV::fromString(c.text), c.expected, c.text);
}

TEST(ScalarValueTextTest, ParseInACode)
{
    struct Case {
        SV parsed;
        SV expected;
        const char16_t* what;
    };
    const std::vector<Case> cases = {
        {SV::parse(u"-5", SV::kS8, 10), SV::fromSigned(-5, SV::kS8), u"signed"},
        {SV::parse(u"300", SV::kU8, 10), SV(300, SV::kU8), u"not narrowed"},
        {SV::parse(u"FF", SV::kS8, 16), SV(255, SV::kS8), u"base 16 reads unsigned for any code"},
        {SV::parse(u"101", SV::kDouble, 2), SV(5, SV::kDouble), u"base 2 reads unsigned bits"},
        {SV::parse(u"2.5", SV::kDouble, 10), SV::fromDouble(2.5), u"double"},
        {SV::parse(u"2.5", SV::kFloat, 10), SV::fromFloat(2.5f), u"float"},
        {SV::parse(u"x", SV::kU16, 10), SV(0, SV::kU16), u"unreadable gives payload 0"},
        {SV::parse(u"-1", SV::kU16, 10), SV(0, SV::kU16), u"negative is no unsigned number"},
        {SV::parse(u"0x10", SV::kU16), SV(16, SV::kU16), u"base from the prefix"},
        {SV::parse(u"b101", SV::kS32), SV(5, SV::kS32), u"binary prefix"},
        {SV::parse(u"-9", SV::kS32), SV::fromSigned(-9, SV::kS32), u"decimal"},
        {SV::parse(u"", SV::kS32), SV(0, SV::kS32), u"empty"},
    };
    for (const Case& c : cases)
        expectSame(c.parsed, c.expected, c.what);
}

TEST(ScalarValueTextTest, TypePrefix)
{
    struct Case {
        const char16_t* text;
        bool ok;
        uint32_t code;
    };
    const std::vector<Case> cases = {
        {u"@1u:", true, SV::kU8},   {u"@2u:", true, SV::kU16},  {u"@3u:", true, SV::kU24},
        {u"@4u:", true, SV::kU32},  {u"@8u:", true, SV::kU64},  {u"@1i:", true, SV::kS8},
        {u"@3i:7", true, SV::kS24}, {u"@8i:", true, SV::kS64},  {u"@4f:", true, SV::kFloat},
        {u"@8f:", true, SV::kDouble}, {u"@1f:", false, 0},      {u"@5u:", false, 0},
        {u"@0i:", false, 0},        {u"@4U:", true, 0},         {u"@4x:", true, 0},
        {u"@2f:", false, 0},        {u"#4u:", false, 0},
        {u"@4u;", false, 0},        {u"@4u", false, 0},         {u"", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t code = 99;
        size_t length = 0;
        EXPECT_EQ(SV::parseTypePrefix(c.text, code, length), c.ok);
        EXPECT_EQ(code, c.code);
        if (c.ok) {
            EXPECT_EQ(length, 4u);
        }
    }
}
