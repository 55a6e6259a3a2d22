/*
 * Checks the names a maths script can refer to: the builtin constants, the function table and the
 * MathInfo that holds channels, constants, functions and units. Constants are found by exact name
 * in a fixed table. Functions are found by name and argument count together, and a miss can fill a
 * report that says whether the name exists and which counts it accepts.
 */
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathConstant.h"
#include "qmr/grammar/MathInfo.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

TEST(MathConstantsTest, BuiltinTable)
{
    const auto constants = OpaliteMath::builtinConstants();
    ASSERT_EQ(constants.size(), 5u);
    // The lookup must return the address of the table's own entry, not of a copy. Names match with
    // their case, so "pi" finds nothing.
    EXPECT_EQ(OpaliteMath::findBuiltinConstant(u"PI"), &constants[0]);
    EXPECT_DOUBLE_EQ(constants[0].realValue(), 3.141592653589793);
    EXPECT_EQ(constants[3].kind, MathOp::Integer);
    EXPECT_EQ(constants[3].intValue(), 1);
    EXPECT_EQ(OpaliteMath::findBuiltinConstant(u"pi"), nullptr);
    EXPECT_EQ(OpaliteMath::findBuiltinConstant(u""), nullptr);

    zarn::String names;
    // Takes a begin and end pointer and writes a blank after each name, the last one included.
    OpaliteMath::constantNamesText(constants.data(), constants.data() + constants.size(), names);
    EXPECT_EQ(names, zarn::String(u"PI PHI E true false "));

    // The five builtins are appended behind the entries already present: 2 + 5 = 7, with PI at
    // index 2 and false at index 6.
    std::vector<MathConstant> list{MathConstant::real(u"a", 1), MathConstant::real(u"b", 2)};
    OpaliteMath::fillSetupConstants(list);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[2].name, zarn::String(u"PI"));
    EXPECT_EQ(list[6].name, zarn::String(u"false"));
}

zarn::RCPtrConst<MathFunction> function(const char16_t* name, int32_t count, bool enabled = true)
{
    // The flag is set through the raw pointer first, because the RCPtrConst that takes the object
    // over gives only const access.
    auto* f = new MathFunction(name, count, zarn::String(name) + u"(...)", {}, 0);
    f->enabled = enabled;
    return zarn::RCPtrConst<MathFunction>(f);
}

TEST(ConstMathFunctionModelTest, LookupByNameAndCount)
{
    // "max" has a variadic row (count -1) before its two-argument row, and "avg" has two variadic
    // rows. Comparing the returned pointers shows which row won, which names and counts alone
    // could not.
    ConstMathFunctionModel model;
    const auto maxVariadic = function(u"max", -1);
    const auto maxTwo = function(u"max", 2);
    const auto lastVariadic = function(u"avg", -1);
    model.append(maxVariadic);
    model.append(maxTwo);
    model.append(function(u"avg", -1));
    model.append(lastVariadic);
    model.append(function(u"sin", 1));
    model.append(function(u"integrate", 1));
    model.append(function(u"integrate", 2));
    model.append(function(u"hidden", 1, false));
    model.append(function(u"integrate", 3, false));

    // An exact count wins over an earlier variadic row; else the last variadic row.
    EXPECT_EQ(model.lookup(u"max", 2), maxTwo);
    EXPECT_EQ(model.lookup(u"max", 5), maxVariadic);
    EXPECT_EQ(model.lookup(u"avg", 0), lastVariadic);

    struct Case {
        const char16_t* name;
        int32_t count;
        MathFunctionLookupReport expected;
    };
    // Smallest and largest count cover the enabled rows of that name: "integrate" has enabled rows
    // for 1 and 2, so asking for 3 reports 1 to 2. A name whose only row is disabled is reported
    // as if it did not exist, with both counts 0.
    const Case misses[] = {
        {u"sin", 2, {false, 1, 1}},
        {u"nothing", 1, {true, 0, 0}},
        {u"integrate", 3, {false, 1, 2}},  // the disabled three-argument row does not count
        {u"hidden", 1, {true, 0, 0}},
        {u"SIN", 1, {true, 0, 0}},
    };
    for (const Case& c : misses) {
        // Starts from values no expected report contains, so a field that lookup leaves unwritten
        // shows up as a mismatch.
        MathFunctionLookupReport report{false, -5, -5};
        EXPECT_FALSE(model.lookup(c.name, c.count, &report)) << zarn::toUtf8(zarn::String(c.name));
        EXPECT_EQ(report.noFunctionOfThatName, c.expected.noFunctionOfThatName);
        EXPECT_EQ(report.smallestCount, c.expected.smallestCount);
        EXPECT_EQ(report.largestCount, c.expected.largestCount);
    }
}

TEST(MathInfoTest, AnEmptyTableHasUnitsButNoFunctions)
{
    const MathInfoRef info(new MathInfo);
    EXPECT_TRUE(info->channels.empty());
    EXPECT_TRUE(info->constants.empty());
    // The function table is a null pointer here, not an empty model, whereas the units are present
    // and already have rows.
    EXPECT_FALSE(info->functions);
    ASSERT_NE(info->units, nullptr);
    EXPECT_GT(info->units->active().rowCount(zarn::ModelIndex()), 0);
}

} // namespace
} // namespace qmr
