// The cell texts of a function table's points: floating values in fixed
// notation with the shortest precision, integers in decimal.

#include <channels/tables/FunctionTablePointText.h>

#include <gtest/gtest.h>

namespace {

using zarncom::ScalarValue;

// Passes numbers of several storage types through functionTablePointText and compares the result
// with fixed texts. The first test puts the same value into either field of an entry, so both
// columns have to choose the format from the value's own type. The second goes one column past
// each end, where the text has to be empty.
TEST(FunctionTablePointTextTest, EachColumnShowsItsNumberByItsType)
{
    // 0x1FFFFFFFF is 2^33 - 1, or 8589934591, too wide for 32 bits, so a narrowing on the way
    // would change the text. The fractions are exact in binary.
    const struct {
        const char* what;
        ScalarValue value;
        const char16_t* text;
    } cases[] = {
        {"signed 32-bit", ScalarValue::fromSigned(5, ScalarValue::kS32), u"5"},
        {"negative signed", ScalarValue::fromSigned(-40, ScalarValue::kS16), u"-40"},
        {"unsigned 32-bit", ScalarValue::fromUnsigned(16, ScalarValue::kU32), u"16"},
        {"unsigned 64-bit", ScalarValue::fromUnsigned(0x1FFFFFFFFull, ScalarValue::kU64), u"8589934591"},
        {"double with a fraction", ScalarValue::fromDouble(2.5), u"2.5"},
        {"whole double", ScalarValue::fromDouble(10.0), u"10"},
        {"negative double", ScalarValue::fromDouble(-0.125), u"-0.125"},
        {"float", ScalarValue::fromFloat(1.25f), u"1.25"},
        {"no value", ScalarValue(), u"0"},
    };
    for (const auto& c : cases) {
        // The other field holds 1, which is no case's text, so reading the wrong column fails.
        const FunctionTable::Entry asRaw{c.value, ScalarValue::fromDouble(1.0)};
        const FunctionTable::Entry asReal{ScalarValue::fromSigned(1, ScalarValue::kS32), c.value};
        EXPECT_EQ(channels::functionTablePointText(asRaw, 0), c.text) << c.what;
        EXPECT_EQ(channels::functionTablePointText(asReal, 1), c.text) << c.what;
    }
}

TEST(FunctionTablePointTextTest, OtherColumnsShowNothing)
{
    const FunctionTable::Entry point{ScalarValue::fromSigned(5, ScalarValue::kS32), ScalarValue::fromDouble(2.5)};
    EXPECT_EQ(channels::functionTablePointText(point, 0), u"5");
    EXPECT_EQ(channels::functionTablePointText(point, 1), u"2.5");
    EXPECT_EQ(channels::functionTablePointText(point, 2), u"");
    EXPECT_EQ(channels::functionTablePointText(point, -1), u"");
}

} // namespace
