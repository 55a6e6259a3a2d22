/*
 * Checks the conversions between doubles, cell values and the integers the number edits hold,
 * without any window. Values from a paired control are rounded, clamped to the range given and
 * refused when NaN, with the result handed back through an out parameter. Cell values always yield
 * a number, 0 when there is none to be had.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/NumberCellEditors.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Kept as 64-bit values, the type in which the signed conversion takes its limits and returns its
// result.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr uint64_t kUInt64Max = std::numeric_limits<uint64_t>::max();

// out counts only when taken is true; a refused value has no expected result.
struct SignedBuddyCase {
    double in;
    bool taken;
    int64_t out;
};

// A paired control may hand over anything a double holds: values beyond the
// edit's range are clamped, NaN changes nothing.
TEST(NumberConversionsTest, SignedBuddyValuesAreClampedAndNaNIgnored)
{
    // Rounding is to nearest with halves away from zero: 41.6 gives 42 and -7.5 gives -8. Anything
    // past 2147483647 or -2147483648, infinities included, ends at that limit.
    const SignedBuddyCase cases[] = {
        {0.0, true, 0},
        {41.6, true, 42},
        {2.9999999999999996, true, 3},
        {-7.5, true, -8},
        {3e9, true, kInt32Max},
        {-3e9, true, kInt32Min},
        {1e300, true, kInt32Max},
        {kInf, true, kInt32Max},
        {-kInf, true, kInt32Min},
        {kNaN, false, 0},
    };
    for (const SignedBuddyCase& c : cases) {
        int64_t out = 0;
        EXPECT_EQ(intEditFromDouble(c.in, kInt32Min, kInt32Max, out), c.taken) << c.in;
        if (c.taken) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
    // The full 64-bit range: 2^63 does not fit and is clamped, not cast.
    int64_t out = 0;
    // 9.3e18 is above 2^63, about 9.22e18. Casting such a double to int64_t is undefined, so the
    // range has to be tested before the cast.
    ASSERT_TRUE(intEditFromDouble(9.3e18, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out));
    EXPECT_EQ(out, std::numeric_limits<int64_t>::max());
}

struct UnsignedBuddyCase {
    double in;
    // The upper limit differs per case, while the lower one is 0 for all of them.
    uint64_t maximum;
    bool taken;
    uint64_t out;
};

TEST(NumberConversionsTest, UnsignedBuddyValuesAreClampedAndNaNIgnored)
{
    // 1.9e19 lies above 2^64, about 1.84e19, and is clamped. With a maximum of 255, 300 gets there
    // by clamping and 254.6 by rounding.
    const UnsignedBuddyCase cases[] = {
        {12.0, kUInt64Max, true, 12},
        {-1.0, kUInt64Max, true, 0},
        {-1e300, kUInt64Max, true, 0},
        {1.9e19, kUInt64Max, true, kUInt64Max},
        {1e300, kUInt64Max, true, kUInt64Max},
        {kInf, kUInt64Max, true, kUInt64Max},
        {300.0, 255, true, 255},
        {254.6, 255, true, 255},
        {kNaN, 255, false, 0},
    };
    for (const UnsignedBuddyCase& c : cases) {
        uint64_t out = 0;
        EXPECT_EQ(uintEditFromDouble(c.in, c.maximum, out), c.taken) << c.in;
        if (c.taken) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
}

TEST(NumberConversionsTest, CellValuesAsNumbers)
{
    EXPECT_EQ(cellEditorDouble(Variant(String(u"12.5"))), 12.5);
    EXPECT_EQ(cellEditorDouble(Variant(true)), 1.0);
    EXPECT_EQ(cellEditorDouble(Variant()), 0.0);
    EXPECT_EQ(cellEditorDouble(Variant(String(u"speed"))), 0.0);
    EXPECT_EQ(cellEditorDouble(Variant(static_cast<long long>(-4))), -4.0);
    // 2.5 is exact as a float, so widening it to double allows an exact comparison.
    EXPECT_EQ(cellEditorDouble(Variant(2.5f)), 2.5);

    // The fraction is cut off here, where a paired control's value would be rounded to 13.
    EXPECT_EQ(cellEditorUnsigned(Variant(String(u"12.5"))), 12u);
    // The largest 64-bit value has to be parsed as an integer; a detour through double would turn
    // it into 2^64.
    EXPECT_EQ(cellEditorUnsigned(Variant(String(u"18446744073709551615"))), kUInt64Max);
    EXPECT_EQ(cellEditorUnsigned(Variant(true)), 1u);
    EXPECT_EQ(cellEditorUnsigned(Variant(-4)), 0u);
    EXPECT_EQ(cellEditorUnsigned(Variant(-4.0)), 0u);
    // NaN becomes 0 instead of being refused, since this function has no way to report a failure.
    EXPECT_EQ(cellEditorUnsigned(Variant(kNaN)), 0u);
    EXPECT_EQ(cellEditorUnsigned(Variant(1e30)), kUInt64Max);
    EXPECT_EQ(cellEditorUnsigned(Variant()), 0u);
}

} // namespace
