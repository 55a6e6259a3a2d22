/*
 * Checks how a ScalarValue goes into an archive record and comes back in five forms: typed, as a
 * double, as a 32-bit integer, as raw 64 bits and as a 32-bit mask. The round trips write a value
 * through ZinRecordFile, compare the body bytes, then read the same file into a value that starts
 * out different. ZinRecordFile::write() cuts off the header and any integrity block, so one row of
 * expected bytes serves several versions. A read takes whatever the last write or writeBody left
 * in the file, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ZinRecordFixture.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/values/ScalarValue.h"

using zarncom::ScalarValue;
using zarncom::ZinArchive;
using SV = ScalarValue;
using ZinBytes = std::vector<uint8_t>;

namespace scalar_value_zin_test {

// The records carry no version mark of their own: every version writes the
// same bytes, from the oldest to the newest with an integrity block.
constexpr int32_t kVersions[] = {0, zarncom::kZinV306, 30, 31, 33, 34, zarncom::kZinV334};

uint64_t doubleBits(double v) { return std::bit_cast<uint64_t>(v); }

// The bytes start with the 16-bit code, low byte first, followed by the payload, also low byte
// first. In these rows the low hex digit of the code equals the payload length: 0x83 is followed
// by three bytes, 0x48 by eight, and 0x00 by none.
struct TypedCase {
    SV value;
    ZinBytes bytes;
};

class ScalarValueTyped : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<TypedCase>& cases();
    static const TypedCase& row() { return cases()[GetParam()]; }
};

TEST_P(ScalarValueTyped, WritesCodeAndSizeBytesAndReadsThemBack)
{
    const TypedCase& c = row();
    for (int32_t version : kVersions) {
        zarncom::test::ZinRecordFile file;
        // serializeTyped both writes and reads, so it needs a value it may change; the row itself
        // is const and shared.
        SV value = c.value;
        EXPECT_EQ(file.write(version, [&](ZinArchive& a) { value.serializeTyped(a); }), c.bytes) << version;
        // Neither this code nor this payload occurs in the table, so a read that leaves the value
        // untouched cannot pass.
        SV back = SV(0x1234, SV::kU16);
        // read() returns the number of bytes left over; zero proves that the reader took exactly
        // the length the code calls for.
        EXPECT_EQ(file.read([&](ZinArchive& a) { back.serializeTyped(a); }), 0u) << version;
        EXPECT_EQ(back.code(), c.value.code()) << version;
        EXPECT_EQ(back.payload(), c.value.payload()) << version;
    }
}

const std::vector<TypedCase>& ScalarValueTyped::cases()
{
    // Built on the first call and kept until the program ends, so the references handed out by
    // row() stay valid.
    static const std::vector<TypedCase> cases{
        TypedCase{SV::fromSigned(-2, SV::kS16), {0x82, 0x00, 0xFE, 0xFF}},
        TypedCase{SV(), {0x00, 0x00}},
        TypedCase{SV(0xAB, SV::kU8), {0x01, 0x00, 0xAB}},
        TypedCase{SV(0x123456, SV::kU24), {0x03, 0x00, 0x56, 0x34, 0x12}},
        TypedCase{SV::fromSigned(-3, SV::kS24), {0x83, 0x00, 0xFD, 0xFF, 0xFF}},
        TypedCase{SV::fromSigned(-1, SV::kS8), {0x81, 0x00, 0xFF}},
        TypedCase{SV(0x0102030405060708ull, SV::kU64), {0x08, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        TypedCase{SV::fromSigned(std::numeric_limits<int64_t>::min(), SV::kS64),
            {0x88, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        TypedCase{SV::fromFloat(1.0f), {0x44, 0x00, 0x00, 0x00, 0x80, 0x3F}},
        TypedCase{SV::fromDouble(2.0), {0x48, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x40}},
        TypedCase{SV(1, SV::kBool), {0x11, 0x00, 0x01}},
        TypedCase{SV(0xBEEF, SV::kComCode16), {0x22, 0x00, 0xEF, 0xBE}},
        TypedCase{SV(0x01020304, SV::kComCode32), {0x24, 0x00, 0x04, 0x03, 0x02, 0x01}}};
    return cases;
}

// The end of Range is exclusive and follows the table, so a new row becomes a new test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Codes, ScalarValueTyped, ::testing::Range<std::size_t>(0, ScalarValueTyped::cases().size()));

// Codes outside the table: their length is unknown, so nothing after them
// can be read in step.
class ScalarValueForeignCode : public ::testing::TestWithParam<uint16_t> {};

TEST_P(ScalarValueForeignCode, IsRefusedAsCorrupted)
{
    const uint16_t code = GetParam();
    zarncom::test::ZinRecordFile file;
    // Eight bytes follow the code, as many as the longest payload in the typed table, so the
    // refusal comes from the code and not from a body that ends too soon.
    file.writeBody(zarncom::kZinV334, {uint8_t(code), uint8_t(code >> 8), 1, 2, 3, 4, 5, 6, 7, 8});
    SV value = SV(7, SV::kU8);
    try {
        file.read([&](ZinArchive& a) { value.serializeTyped(a); });
        FAIL() << "code " << code << " was read";
    } catch (const zarn::ArchiveCorruptedException& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Archive appears to be corrupted");
    }
    // The target still holds its old code and payload: a refused code must not be stored before it
    // has been checked.
    EXPECT_EQ(value.code(), SV::kU8);
    EXPECT_EQ(value.payload(), 7u);
}

std::vector<uint16_t> scalarValueForeignCodeCodesCases()
{
    // 0x05 and 0x42 end in a digit that could pass for a length and are refused all the same, so
    // the length cannot simply be taken from the low digit. 0x0104 and 0xFFFF also bring the high
    // byte into play.
    return {
        uint16_t(0x05),
        uint16_t(0x0F),
        uint16_t(0x12),
        uint16_t(0x42),
        uint16_t(0x89),
        uint16_t(0x0104),
        uint16_t(0xFFFF)};
}

INSTANTIATE_TEST_SUITE_P(Codes, ScalarValueForeignCode, ::testing::ValuesIn(scalarValueForeignCodeCodesCases()));

TEST(ScalarValueZinTest, TypedPayloadCutShortIsAReadFailure)
{
    zarncom::test::ZinRecordFile file;
    // Code 0x88 calls for eight payload bytes and three are there. The code itself is good, so the
    // error is a failed read and not a corrupted archive.
    file.writeBody(zarncom::kZinV306, {0x88, 0x00, 1, 2, 3});
    SV value;
    EXPECT_THROW(file.read([&](ZinArchive& a) { value.serializeTyped(a); }), zarn::ArchiveReadFailException);
}

// The record holds a bare number without its code, so the value read back can differ from the one
// written; back is what the reader must end up with.
struct NumberCase {
    SV value;
    ZinBytes bytes;
    SV back;
};

class ScalarValueAsDouble : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<NumberCase>& cases();
    static const NumberCase& row() { return cases()[GetParam()]; }
};

TEST_P(ScalarValueAsDouble, WritesTheDoubleAndReadsADouble)
{
    const NumberCase& c = row();
    for (int32_t version : kVersions) {
        zarncom::test::ZinRecordFile file;
        SV value = c.value;
        EXPECT_EQ(file.write(version, [&](ZinArchive& a) { value.serializeAsDouble(a); }), c.bytes);
        SV back(5, SV::kU8);
        file.read([&](ZinArchive& a) { back.serializeAsDouble(a); });
        EXPECT_EQ(back.code(), c.back.code());
        EXPECT_EQ(back.payload(), c.back.payload());
    }
}

// Shifts rather than a memory copy, so the result does not depend on the host's byte order. For
// example, 200.0 has the bits 0x4069000000000000 and gives six zero bytes, then 0x69, 0x40.
ZinBytes le64(uint64_t v)
{
    ZinBytes b;
    for (int i = 0; i < 8; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

const std::vector<NumberCase>& ScalarValueAsDouble::cases()
{
    // These numbers are exact in binary, 0.5f included, so widening them to double loses nothing
    // and the bit patterns can be compared directly.
    static const std::vector<NumberCase> cases{
        NumberCase{SV(200, SV::kU8), le64(doubleBits(200.0)), SV::fromDouble(200.0)},
        NumberCase{SV::fromSigned(-5, SV::kS32), le64(doubleBits(-5.0)), SV::fromDouble(-5.0)},
        NumberCase{SV::fromFloat(0.5f), le64(doubleBits(0.5)), SV::fromDouble(0.5)},
        NumberCase{SV::fromDouble(-1.25), le64(doubleBits(-1.25)), SV::fromDouble(-1.25)}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Values, ScalarValueAsDouble,
                         ::testing::Range<std::size_t>(0, ScalarValueAsDouble::cases().size()));

class ScalarValueAsInt32 : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<NumberCase>& cases();
    static const NumberCase& row() { return cases()[GetParam()]; }
};

TEST_P(ScalarValueAsInt32, WritesASigned32BitIntegerAndReadsS32)
{
    const NumberCase& c = row();
    for (int32_t version : kVersions) {
        zarncom::test::ZinRecordFile file;
        SV value = c.value;
        EXPECT_EQ(file.write(version, [&](ZinArchive& a) { value.serializeAsInt32(a); }), c.bytes);
        // Starts as a double so that the test sees the reader replace the code with kS32, and not
        // just the payload.
        SV back = SV::fromDouble(9.0);
        file.read([&](ZinArchive& a) { back.serializeAsInt32(a); });
        EXPECT_EQ(back.code(), c.back.code());
        EXPECT_EQ(back.payload(), c.back.payload());
    }
}

const std::vector<NumberCase>& ScalarValueAsInt32::cases()
{
    // Floating values are cut toward zero (-3.7 gives -3, 2.9 gives 2) and limited to the range,
    // so 1e20 becomes 0x7FFFFFFF. Integers keep their low 32 bits instead: 0x100000005 gives 5,
    // and the unsigned 0xFFFFFFFF comes back as -1.
    static const std::vector<NumberCase> cases{
        NumberCase{SV::fromDouble(-3.7), {0xFD, 0xFF, 0xFF, 0xFF}, SV::fromSigned(-3, SV::kS32)},
        NumberCase{SV::fromFloat(2.9f), {0x02, 0, 0, 0}, SV::fromSigned(2, SV::kS32)},
        NumberCase{SV(0x100000005ull, SV::kU64), {0x05, 0, 0, 0}, SV::fromSigned(5, SV::kS32)},
        NumberCase{SV(0xFFFFFFFFull, SV::kU32), {0xFF, 0xFF, 0xFF, 0xFF}, SV::fromSigned(-1, SV::kS32)},
        NumberCase{SV::fromSigned(-7, SV::kS16), {0xF9, 0xFF, 0xFF, 0xFF}, SV::fromSigned(-7, SV::kS32)},
        NumberCase{SV::fromDouble(1e20), {0xFF, 0xFF, 0xFF, 0x7F},
            SV::fromSigned(std::numeric_limits<int32_t>::max(), SV::kS32)}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Values, ScalarValueAsInt32,
                         ::testing::Range<std::size_t>(0, ScalarValueAsInt32::cases().size()));

TEST(ScalarValueZinTest, Raw64CarriesThePayloadAndKeepsTheCode)
{
    zarncom::test::ZinRecordFile file;
    SV value = SV::fromDouble(1.5);
    EXPECT_EQ(file.write(zarncom::kZinV334, [&](ZinArchive& a) { value.serializeRaw64(a); }),
              le64(doubleBits(1.5)));
    // The code is not in the record, so the reader keeps its own: the bits of 1.5 end up under
    // kU64. Whoever reads this form has to set the right code beforehand.
    SV back(3, SV::kU64);
    file.read([&](ZinArchive& a) { back.serializeRaw64(a); });
    EXPECT_EQ(back.code(), SV::kU64);
    EXPECT_EQ(back.payload(), doubleBits(1.5));
}

struct BitmaskCase {
    uint64_t payload;
    ZinBytes bytes;
    bool warned;
};

class ScalarValueBitmask : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<BitmaskCase>& cases();
    static const BitmaskCase& row() { return cases()[GetParam()]; }
};

TEST_P(ScalarValueBitmask, WritesTheLow32BitsAndWarnsOfTheRest)
{
    const BitmaskCase& c = row();
    zarncom::test::ZinRecordFile file;
    std::vector<zarn::String> warnings;
    SV value(c.payload, SV::kU64);
    EXPECT_EQ(file.write(zarncom::kZinV313,
                         [&](ZinArchive& a) {
                             // The archive is first within reach inside this callback, and the
                             // handler must be connected before the value is written or the
                             // warning would be missed.
                             a.warnings().connect([&](const zarn::String& text) { warnings.push_back(text); });
                             value.serializeBitmask32(a);
                         }),
              c.bytes);
    if (c.warned) {
        // ASSERT rather than EXPECT, because the next line indexes the first warning and must not
        // run on an empty list.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(zarn::toUtf8(warnings[0]), "bitmask value is to large to be stored in archive");
    } else {
        EXPECT_TRUE(warnings.empty());
    }
    // Starts with all bits set, so the check below fails if the read replaces the low half and
    // leaves the upper 32 bits standing.
    SV back(0xFFFFFFFFFFFFFFFFull, SV::kU64);
    file.read([&](ZinArchive& a) { back.serializeBitmask32(a); });
    EXPECT_EQ(back.code(), SV::kU64);
    EXPECT_EQ(back.payload(), c.payload & 0xFFFFFFFFu);
}

const std::vector<BitmaskCase>& ScalarValueBitmask::cases()
{
    // 0xFFFFFFFF is the largest payload that passes without a warning. 0x100000003 loses bit 32,
    // is written as 3 and warns; the write goes through all the same.
    static const std::vector<BitmaskCase> cases{
        BitmaskCase{0x80000001u, {0x01, 0, 0, 0x80}, false},
        BitmaskCase{0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}, false},
        BitmaskCase{0x100000003ull, {0x03, 0, 0, 0}, true},
        BitmaskCase{0xFFFFFFFFFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF}, true}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Payloads, ScalarValueBitmask,
                         ::testing::Range<std::size_t>(0, ScalarValueBitmask::cases().size()));

} // namespace scalar_value_zin_test
