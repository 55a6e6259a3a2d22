/*
 * Checks BitFieldMap, which turns a raw 64-bit word into a typed value in two stages. apply() runs
 * a list of BitOperation steps, each on the result of the one before, and finish() then gives the
 * word its type code from valueKind and bitWidth. The tests take the stages separately: the step
 * list with its order, dropped identities and error flag, then the typing table, and last the move
 * of a whole map.
 */
#include "qmr/channels/BitFieldMap.h"
#include "qmr/channels/RawSampleLayout.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <utility>

namespace qmr {
namespace {

using zarncom::ScalarValue;

// Sets the byte shuffle alone; mask, shifts and sign bit keep their neutral defaults.
BitOperation lanes(uint64_t map)
{
    BitOperation op;
    op.byteLaneMap = map;
    return op;
}

// The words include the top bit alone and all ones, so a sign fill or a mask slipping in would
// show.
TEST(BitFieldMapTest, EmptyMapReturnsEveryWordUnchanged)
{
    const BitFieldMap map;
    for (uint64_t word : {uint64_t(0), uint64_t(1), uint64_t(0x8000000000000000ull), ~uint64_t(0)})
        EXPECT_EQ(map.apply(word), word);
}

TEST(BitFieldMapTest, OperationsRunInOrderOnThePreviousResult)
{
    BitFieldMap map;
    // Low two bytes swapped, then the high byte of the result kept as a signed byte.
    map.addOperation(lanes(0x8080808080800001ull));
    RawSampleLayout signedHigh;
    signedHigh.valueKind = RawSampleLayout::kSigned;
    signedHigh.bitMask = 0xFF00;
    map.addOperation(BitOperation::fromLayout(signedHigh));
    ASSERT_EQ(map.operations.size(), 2u);
    // The swap gives 0xF012, the mask 0xFF00 leaves 0xF000 and the right-aligning shift by 8 gives
    // 0xF0. Bit 7 is the sign and is set, so all bits above it are filled.
    EXPECT_EQ(map.apply(0x12F0), 0xFFFFFFFFFFFFFFF0ull);
    // Here the swap gives 0x7012 and the field is 0x70; bit 7 is clear, so nothing is filled.
    EXPECT_EQ(map.apply(0x1270), 0x70u);
}

TEST(BitFieldMapTest, IdentityIsDroppedAndAnEmptyOperationMarksTheMap)
{
    BitFieldMap map;
    // An operation that changes nothing is not stored, so it costs no step in apply().
    map.addOperation(BitOperation());
    EXPECT_TRUE(map.operations.empty());
    EXPECT_FALSE(map.errorFlag);

    RawSampleLayout shiftedOut;
    shiftedOut.valueKind = RawSampleLayout::kSigned;
    shiftedOut.bitMask = 0xF0;
    shiftedOut.bitShift = -8;
    // Right-aligning mask 0xF0 takes 4 and the layout shift of -8 takes 8 more, so the four field
    // bits are shifted right by 12 and none is left. The step is still stored, which makes apply()
    // give 0, and errorFlag tells that the field is empty.
    map.addOperation(BitOperation::fromLayout(shiftedOut));
    EXPECT_TRUE(map.errorFlag);
    ASSERT_EQ(map.operations.size(), 1u);
    EXPECT_EQ(map.apply(0xFFFF), 0u);
}

TEST(BitFieldMapTest, FinishTypesTheWordByValueKind)
{
    struct Case {
        const char* what;
        int32_t kind;
        int32_t width;
        ScalarValue in;
        ScalarValue out;
    };
    // Compared by its bits further down, since a NaN never equals itself as a number.
    const ScalarValue nan(0x7FF8000000000000ull, ScalarValue::kDouble);
    // A signed kind changes only unsigned codes to the signed code of the same size. For a
    // floating kind the width picks the format and bits above it are ignored: 0xFFFFC000 at width
    // 16 is read as 0xC000, which is -2. The largest half, 0x7BFF, is (1 + 1023/1024) * 2^15 =
    // 65504.
    const Case cases[] = {
        {"unsigned stays", RawSampleLayout::kUnsigned, 16, {0xFF, ScalarValue::kU8}, {0xFF, ScalarValue::kU8}},
        {"not given stays", RawSampleLayout::kKindNone, 0, {0xFF, ScalarValue::kU16}, {0xFF, ScalarValue::kU16}},
        {"signed marks a byte", RawSampleLayout::kSigned, 8, {0xFF, ScalarValue::kU8}, {0xFF, ScalarValue::kS8}},
        {"signed marks a word", RawSampleLayout::kSigned, 64, {5, ScalarValue::kU64}, {5, ScalarValue::kS64}},
        {"signed keeps a signed code", RawSampleLayout::kSigned, 16, {1, ScalarValue::kS16}, {1, ScalarValue::kS16}},
        {"signed keeps a float", RawSampleLayout::kSigned, 32, {1, ScalarValue::kFloat}, {1, ScalarValue::kFloat}},
        {"signed keeps a com code", RawSampleLayout::kSigned, 16, {1, ScalarValue::kComCode16},
         {1, ScalarValue::kComCode16}},
        {"float from the low half", RawSampleLayout::kFloating, 32, {0xFFFFFFFF3F800000ull, ScalarValue::kU64},
         {0x3F800000, ScalarValue::kFloat}},
        {"double", RawSampleLayout::kFloating, 64, {0x3FF0000000000000ull, ScalarValue::kU64},
         {0x3FF0000000000000ull, ScalarValue::kDouble}},
        {"half one", RawSampleLayout::kFloating, 16, {0x3C00, ScalarValue::kU16},
         {std::bit_cast<uint32_t>(1.0f), ScalarValue::kFloat}},
        {"half minus two", RawSampleLayout::kFloating, 16, {0xFFFFC000ull, ScalarValue::kU64},
         {std::bit_cast<uint32_t>(-2.0f), ScalarValue::kFloat}},
        {"half smallest subnormal", RawSampleLayout::kFloating, 16, {0x0001, ScalarValue::kU16},
         {std::bit_cast<uint32_t>(std::ldexp(1.0f, -24)), ScalarValue::kFloat}},
        {"half largest", RawSampleLayout::kFloating, 16, {0x7BFF, ScalarValue::kU16},
         {std::bit_cast<uint32_t>(65504.0f), ScalarValue::kFloat}},
        {"half infinity", RawSampleLayout::kFloating, 16, {0xFC00, ScalarValue::kU16},
         {std::bit_cast<uint32_t>(-INFINITY), ScalarValue::kFloat}},
        {"other widths give NaN", RawSampleLayout::kFloating, 12, {1, ScalarValue::kU16}, nan},
        {"no width gives NaN", RawSampleLayout::kFloating, 0, {1, ScalarValue::kU16}, nan},
    };
    for (const Case& c : cases) {
        // A new map without steps for each row, so the result comes from finish() alone.
        BitFieldMap map;
        map.valueKind = c.kind;
        map.bitWidth = c.width;
        const ScalarValue v = map.finish(c.in);
        EXPECT_EQ(v.payload(), c.out.payload()) << c.what;
        EXPECT_EQ(v.code(), c.out.code()) << c.what;
    }
}

// 0x7E00 has all exponent bits set and a fraction that is not zero. Only NaN itself is asked for,
// not which NaN bits come out.
TEST(BitFieldMapTest, HalfNaNStaysNaN)
{
    BitFieldMap map;
    map.valueKind = RawSampleLayout::kFloating;
    map.bitWidth = 16;
    const ScalarValue v = map.finish({0x7E00, ScalarValue::kU16});
    EXPECT_EQ(v.code(), ScalarValue::kFloat);
    EXPECT_TRUE(std::isnan(std::bit_cast<float>(uint32_t(v.payload()))));
}

TEST(BitFieldMapTest, MoveTakesOverTheOperationsInsideAndOutside)
{
    // A short and a longer list, so the move is tried at two sizes.
    for (size_t steps : {size_t(2), size_t(6)}) {
        BitFieldMap source;
        for (size_t i = 0; i < steps; ++i) {
            BitOperation op;
            // Starts at 1, because a shift of 0 would make the first operation an identity and
            // addOperation would drop it.
            op.shiftLeft = uint8_t(i + 1);
            source.addOperation(op);
        }
        // The plain numbers below all differ, so two fields mixed up in a move would be noticed.
        source.storageType = 0x8000;
        source.resultType = 0x48;
        source.valueKind = RawSampleLayout::kSigned;
        source.bitWidth = 12;
        source.errorFlag = true;
        source.sampleBytes = 6;
        source.byteOffset = 2;
        source.byteLength = 3;

        BitFieldMap moved(std::move(source));
        EXPECT_TRUE(source.operations.empty()) << steps;
        ASSERT_EQ(moved.operations.size(), steps);
        // The last step has the largest shift, which shows that the order was kept.
        EXPECT_EQ(moved.operations.back().shiftLeft, steps);

        BitFieldMap assigned;
        // The fields are compared after this second move only, so one set of checks covers both
        // move construction and move assignment.
        assigned = std::move(moved);
        EXPECT_TRUE(moved.operations.empty()) << steps;
        ASSERT_EQ(assigned.operations.size(), steps);
        EXPECT_EQ(assigned.storageType, 0x8000);
        EXPECT_EQ(assigned.resultType, 0x48);
        EXPECT_EQ(assigned.valueKind, RawSampleLayout::kSigned);
        EXPECT_EQ(assigned.bitWidth, 12);
        EXPECT_TRUE(assigned.errorFlag);
        EXPECT_EQ(assigned.sampleBytes, 6);
        EXPECT_EQ(assigned.byteOffset, 2);
        EXPECT_EQ(assigned.byteLength, 3);
    }
}

} // namespace
} // namespace qmr
