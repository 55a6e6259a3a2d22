/*
 * Checks the stored form of a font table: an 8-byte header with two little-endian lengths, the
 * expanded one and the payload's, and then a run-length payload. In the payload, two equal bytes
 * are followed by a count of the repeats after the first byte. compressFontTable writes this form,
 * expandFontTable undoes it, and decodeFontTable also reads the sheet inside. Damaged input has to
 * end in zarn::Exception.
 */
#include <export/fonts/DeviceFontTable.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Export::compressFontTable;
using Export::decodeFontTable;
using Export::expandFontTable;
using Export::kAbcTableSize;

namespace {

// Needs at least the 8 header bytes, which compressFontTable writes even for empty input.
std::vector<uint8_t> payloadOf(const std::vector<uint8_t>& stored)
{
    return {stored.begin() + 8, stored.end()};
}

// Reads the low byte first: 2C 01 00 00 is 300. The casts come before the shifts so that a top
// byte of 128 or more does not shift into the sign bit of an int.
uint32_t storedWord(const std::vector<uint8_t>& stored, std::size_t at)
{
    return uint32_t(stored[at]) | uint32_t(stored[at + 1]) << 8 | uint32_t(stored[at + 2]) << 16 |
           uint32_t(stored[at + 3]) << 24;
}

struct RunLengthCase {
    const char* name;
    std::vector<uint8_t> input;
    std::vector<uint8_t> payload;
};

std::vector<uint8_t> repeated(std::size_t count, uint8_t value)
{
    return std::vector<uint8_t>(count, value);
}

std::vector<uint8_t> joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A count is the run length less one, so one triple covers at most 256 bytes: 300 zeros become 256
// (count 255) and 44 (count 43). A pair grows from two bytes to three.
const RunLengthCase kRunLengthCases[] = {
    {"run then single", {5, 5, 5, 7}, {5, 5, 2, 7}},
    {"longer than one count", repeated(300, 0), {0, 0, 255, 0, 0, 43}},
    {"single byte", {9}, {9}},
    {"empty", {}, {}},
    {"pair", {4, 4}, {4, 4, 1}},
    {"alternating", {1, 2, 1, 2}, {1, 2, 1, 2}},
    {"exactly one full run", repeated(256, 3), {3, 3, 255}},
    // The byte after a full run is never taken as part of it.
    {"full run then the same byte", repeated(257, 3), {3, 3, 255, 3}},
    {"full run then another", joined(repeated(256, 3), {8, 8}), {3, 3, 255, 8, 8, 1}},
};

class RunLengthTest : public ::testing::TestWithParam<RunLengthCase> {};

} // namespace

TEST_P(RunLengthTest, CompressesAndExpandsBack)
{
    const RunLengthCase& c = GetParam();
    const std::vector<uint8_t> stored = compressFontTable(c.input);
    EXPECT_EQ(payloadOf(stored), c.payload);
    EXPECT_EQ(storedWord(stored, 0), c.input.size());
    EXPECT_EQ(storedWord(stored, 4), c.payload.size());
    EXPECT_EQ(expandFontTable(stored), c.input);
}

// googletest refuses spaces in parameter names, hence the underscores. Names must also stay
// distinct after the replacement.
INSTANTIATE_TEST_SUITE_P(Cases, RunLengthTest, ::testing::ValuesIn(kRunLengthCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(DeviceFontTableTest, ExpandingStopsAtThePayloadsEnd)
{
    // The byte after the payload would complete the run; it is not read.
    std::vector<uint8_t> stored = compressFontTable(std::vector<uint8_t>{6, 6, 6});
    stored[4] = 2; // P now ends between the run's bytes and its count
    stored[0] = 3;
    EXPECT_THROW(expandFontTable(stored), zarn::Exception);
}

TEST(DeviceFontTableTest, TruncatedInputIsRefusedAtEveryLength)
{
    // Laid out as 8 header bytes, the width table, then one bit per pixel: 256 pixels make 32
    // bytes a row, and 14 rows give cells one pixel high.
    std::vector<uint8_t> table(8 + kAbcTableSize + 32 * 14, 0);
    table[1] = 1; // width 256
    table[4] = 14;
    // Scattered values break up the zeros, so the cuts below fall in single bytes as well as in
    // runs.
    for (std::size_t i = 8; i < table.size(); i += 7)
        table[i] = uint8_t(i);
    const std::vector<uint8_t> stored = compressFontTable(table);
    ASSERT_EQ(decodeFontTable(stored).width, 256);
    // Starts at 0, so cuts inside the header are covered too. The full length is left out, as it
    // has just been decoded.
    for (std::size_t length = 0; length < stored.size(); ++length) {
        const std::vector<uint8_t> cut(stored.begin(), stored.begin() + std::ptrdiff_t(length));
        EXPECT_THROW(decodeFontTable(cut), zarn::Exception) << "length " << length;
    }
}

TEST(DeviceFontTableTest, HeaderThatPromisesMoreThanTheRunsGiveIsRefused)
{
    std::vector<uint8_t> stored = compressFontTable(std::vector<uint8_t>{1, 2, 3});
    stored[0] = 4;
    EXPECT_THROW(expandFontTable(stored), zarn::Exception);
    // The opposite mismatch: the payload gives three bytes where the header allows two.
    stored[0] = 2;
    EXPECT_THROW(expandFontTable(stored), zarn::Exception);
}

TEST(DeviceFontTableTest, HugeUncompressedLengthIsRefusedBeforeAllocating)
{
    // Three payload bytes expand to at most 256, so a length of 0xFFFFFFFF cannot be true and can
    // be refused from the header alone.
    std::vector<uint8_t> stored = {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 7, 7, 255};
    EXPECT_THROW(expandFontTable(stored), zarn::Exception);
}

TEST(DeviceFontTableTest, SheetThatIsNotSixteenByFourteenCellsIsRefused)
{
    // The data has the size its header calls for, 16 bytes a row for 14 rows, which leaves the
    // cell width as the reason to refuse.
    std::vector<uint8_t> table(8 + kAbcTableSize + 16 * 14, 0);
    table[0] = 128; // 128 pixels: cells of 8
    table[4] = 14;
    EXPECT_THROW(decodeFontTable(compressFontTable(table)), zarn::Exception);
}
