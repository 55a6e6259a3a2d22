/*
 * Checks the model that serves math function records by row: name lookup, text search, sorting and
 * gathering of overloads. Some tests read the shared model from allMathFunctionsModel(), whose
 * rows follow the function table, so a number such as 37 or 111 is a table position and shifts
 * when a record is inserted before it. The others fill a small model of their own through
 * append(), where row numbers follow the order of the calls. Roles are passed as plain numbers: 5
 * reads the signature and 6 the help text.
 */
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathFunctionTable.h"
#include "zarn/value/EnumNameMap.h"

#include <deque>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace qmr {
namespace {

TEST(AllMathFunctionsModelTest, HoldsACopyOfEveryRecordInTableOrder)
{
    const auto& model = allMathFunctionsModel();
    ASSERT_TRUE(model);
    // The counts must agree before the loop, because n indexes both the model and the table.
    ASSERT_EQ(static_cast<size_t>(model->rowCount()), mathFunctionCount());
    for (size_t n = 0; n < mathFunctionCount(); ++n) {
        const MathFunction* row = model->function(static_cast<int>(n));
        ASSERT_NE(row, nullptr) << n;
        const MathFunction& record = mathFunctionAt(n);
        // The addresses must differ while the uuid stays equal: the model owns copies, and copying
        // a record keeps its identity.
        EXPECT_NE(row, &record) << n;
        EXPECT_EQ(row->uuid, record.uuid) << n;
        EXPECT_EQ(row->name, record.name) << n;
        EXPECT_EQ(row->argumentCount, record.argumentCount) << n;
        EXPECT_EQ(row->flags, record.flags) << n;
    }
}

TEST(AllMathFunctionsModelTest, IsBuiltOnceForTwoThreadsAtOnce)
{
    const ConstMathFunctionModel* seen[2] = {};
    // Neither thread passes the latch until both have arrived, which brings the two calls as close
    // together as possible.
    std::latch start(2);
    std::thread a([&] {
        start.arrive_and_wait();
        seen[0] = allMathFunctionsModel().get();
    });
    std::thread b([&] {
        start.arrive_and_wait();
        seen[1] = allMathFunctionsModel().get();
    });
    // Each thread writes its own slot, and the joins order those writes before the reads below, so
    // no lock is needed.
    a.join();
    b.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], allMathFunctionsModel().get());
    // The accessor hands out a reference to one lasting smart pointer, not a new handle for each
    // call.
    EXPECT_EQ(&allMathFunctionsModel(), &allMathFunctionsModel());
}

// The report is compared only when expectedRow is -1, so cases that find a row leave it as {}.
struct LookupCase {
    const char16_t* name;
    int32_t count;
    int expectedRow;  // -1: none
    MathFunctionLookupReport report;
};

TEST(AllMathFunctionsModelTest, LooksUpByNameAndCount)
{
    // A failed lookup tells an unknown name from a wrong count. For "mask" with 3 arguments the
    // name exists at rows 37 and 38, taking 1 and 2, so the report is {false, 1, 2}; "Abs" differs
    // in case and counts as unknown, giving {true, 0, 0}. "max" has the variadic count -1, so both
    // 0 and 9 arguments land on row 33.
    const LookupCase cases[] = {
        {u"sin", 1, 1, {}},
        {u"sin", 2, -1, {false, 1, 1}},
        {u"nosuch", 1, -1, {true, 0, 0}},
        {u"Abs", 1, -1, {true, 0, 0}},
        {u"mask", 1, 37, {}},
        {u"mask", 2, 38, {}},
        {u"mask", 3, -1, {false, 1, 2}},
        {u"max", 0, 33, {}},
        {u"max", 9, 33, {}},
        {u"integrate", 3, -1, {false, 1, 2}},
        {u"atan2", 1, -1, {false, 2, 2}},
        {u"prev", 0, 97, {}},
        {u"layer", 1, 120, {}},
    };
    const auto& model = allMathFunctionsModel();
    for (const LookupCase& c : cases) {
        // No case expects -7, so a failed lookup passes only if it writes both counts itself.
        MathFunctionLookupReport report{false, -7, -7};
        const auto found = model->lookup(c.name, c.count, &report);
        const std::string label = zarn::toUtf8(zarn::String(c.name)) + "/" + std::to_string(c.count);
        if (c.expectedRow < 0) {
            EXPECT_FALSE(found) << label;
            EXPECT_EQ(report.noFunctionOfThatName, c.report.noFunctionOfThatName) << label;
            EXPECT_EQ(report.smallestCount, c.report.smallestCount) << label;
            EXPECT_EQ(report.largestCount, c.report.largestCount) << label;
        } else {
            // Comparing pointers shows that lookup returns the model's own record and not an equal
            // copy.
            EXPECT_EQ(found.get(), model->function(c.expectedRow)) << label;
        }
    }
}

TEST(AllMathFunctionsModelTest, GivesSignatureAndHelpByRole)
{
    const auto& model = allMathFunctionsModel();
    EXPECT_EQ(model->data(0, 5), zarn::String(u"abs(x)"));
    EXPECT_EQ(model->data(0, 6), zarn::String(u"Returns the absolute value of 'x', |x|."));
    // Roles 0 and 8 carry no text, and rows just outside either end give an empty string as well.
    EXPECT_EQ(model->data(0, 0), zarn::String());
    EXPECT_EQ(model->data(0, 8), zarn::String());
    EXPECT_EQ(model->data(-1, 5), zarn::String());
    EXPECT_EQ(model->data(model->rowCount(), 5), zarn::String());
}

struct FindCase {
    const char16_t* text;
    int role;
    bool caseSensitive;
    int row;  // -1: none
};

TEST(AllMathFunctionsModelTest, FindsTheFirstRowWithTheText)
{
    // The whole text has to match, so "sin" misses "sin(x)". The empty text in role 0 hits row 0
    // because that role yields an empty string there.
    const FindCase cases[] = {
        {u"sin(x)", 5, true, 1},
        {u"sin(x)", 5, false, 1},
        {u"SIN(x)", 5, false, 1},
        {u"SIN(x)", 5, true, -1},
        {u"sin", 5, false, -1},
        {u"mask(nbits,shl)", 5, true, 38},
        {u"Averaging filter.  Defaults to 5 taps.", 6, true, 111},
        {u"averaging FILTER.  defaults to 5 taps.", 6, false, 111},
        {u"sin(x)", 6, false, -1},
        {u"", 0, true, 0},
    };
    const auto& model = allMathFunctionsModel();
    for (const FindCase& c : cases) {
        const zarn::ModelIndex index = model->find(c.text, c.role, c.caseSensitive);
        const std::string label = zarn::toUtf8(zarn::String(c.text));
        if (c.row < 0) {
            EXPECT_FALSE(index.isValid()) << label;
            EXPECT_EQ(index.row(), -1) << label;
        } else {
            EXPECT_TRUE(index.isValid()) << label;
            EXPECT_EQ(index.row(), c.row) << label;
        }
    }
}

TEST(ConstMathFunctionModelTest, SortsRowNumbersBySignatureIgnoringCase)
{
    ConstMathFunctionModel model;
    // With case ignored, ')' sorts before both 'x' and ',', so alpha() comes before Alpha(x), and
    // that before ALPHA(x, y). Ascending order is therefore rows 3, 1, 4, 0, 2. No two signatures
    // tie, which makes descending the exact reverse.
    for (const char16_t* signature : {u"beta(x)", u"Alpha(x)", u"gamma(x)", u"alpha()", u"ALPHA(x, y)"})
        model.append(zarn::RCPtrConst<MathFunction>(new MathFunction(u"f", 1, signature, {}, 0)));

    std::deque<int> rows = {0, 1, 2, 3, 4};
    model.sort(rows, 5, zarn::ModelSortMode::Ascending);
    EXPECT_EQ(rows, (std::deque<int>{3, 1, 4, 0, 2}));
    model.sort(rows, 5, zarn::ModelSortMode::Descending);
    EXPECT_EQ(rows, (std::deque<int>{2, 0, 4, 1, 3}));

    // This start order is neither ascending nor descending, so a sort in either direction would
    // show.
    std::deque<int> untouched = {4, 0, 2, 1, 3};
    model.sort(untouched, 5, zarn::ModelSortMode::None);
    model.sort(untouched, 5, static_cast<zarn::ModelSortMode>(3));
    EXPECT_EQ(untouched, (std::deque<int>{4, 0, 2, 1, 3}));

    // Only the range asked for moves.
    std::deque<int> part = {2, 0, 1, 4, 3};
    // Positions 1 to 3 hold rows 0, 1, 4 and become 1, 4, 0. Row 3 stays last although a full sort
    // would put it first.
    model.sort(zarn::ModelSortRows(part, 1, 3), 5, zarn::ModelSortMode::Ascending);
    EXPECT_EQ(part, (std::deque<int>{2, 1, 4, 0, 3}));
}

TEST(AllMathFunctionsModelTest, SortsTheWholeLibraryBySignature)
{
    const auto& model = allMathFunctionsModel();
    std::deque<int> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.push_back(row);
    model->sort(rows, 5, zarn::ModelSortMode::Ascending);
    ASSERT_EQ(rows.size(), static_cast<size_t>(model->rowCount()));
    EXPECT_EQ(model->data(rows.front(), 5), zarn::String(u"abs(x)"));
    EXPECT_EQ(model->data(rows.back(), 5), zarn::String(u"usecs()"));
    // Neighbours may compare equal; only a pair in the wrong order fails.
    for (size_t n = 1; n < rows.size(); ++n)
        EXPECT_LE(zarn::compareNamesNoCase(model->data(rows[n - 1], 5), model->data(rows[n], 5)), 0) << n;
}

TEST(ConstMathFunctionModelTest, FindAllGathersTheEnabledRowsOfTheNameInRowOrder)
{
    ConstMathFunctionModel model;
    const auto add = [&](const char16_t* name, int32_t count, bool enabled) {
        auto record = zarn::RCPtr<MathFunction>(new MathFunction(name, count, name, {}, 0));
        // The flag is set while the record is still held by a non-const pointer; the model
        // receives it as const.
        record->enabled = enabled;
        model.append(zarn::RCPtrConst<MathFunction>(record));
    };
    add(u"max", 2, true);       // row 0
    add(u"min", 2, true);       // row 1
    add(u"max", -1, true);      // row 2
    add(u"max", 3, false);      // row 3
    add(u"Max", 1, true);       // row 4
    add(u"max", 1, true);       // row 5

    struct Case {
        const char16_t* name;
        std::vector<int> rows;
    };
    // The hits for "max" have counts 2, -1 and 1, so the name alone decides. "ma" finds nothing
    // because a prefix is not a match.
    const Case cases[] = {
        {u"max", {0, 2, 5}},   // overloads in row order, the disabled one left out
        {u"min", {1}},
        {u"MAX", {}},          // letter case counts
        {u"Max", {4}},
        {u"ma", {}},
        {u"nosuch", {}},
    };
    std::vector<zarn::RCPtrConst<MathFunction>> found;
    for (const Case& c : cases) {
        // Each lookup starts from what the previous one left.
        model.findAll(c.name, found);
        std::vector<int> rows;
        // Pointers are turned back into row numbers. A record that is not one of the model's own
        // would add no row here, and the size check below catches it.
        for (const auto& function : found)
            for (int row = 0; row < model.rowCount(); ++row)
                if (model.function(row) == function.get())
                    rows.push_back(row);
        EXPECT_EQ(rows, c.rows) << zarn::toUtf8(zarn::String(c.name));
        EXPECT_EQ(found.size(), c.rows.size()) << zarn::toUtf8(zarn::String(c.name));
    }
}

TEST(ConstMathFunctionModelTest, FindAllOfAnUnknownNameEmptiesAFilledList)
{
    const auto& model = allMathFunctionsModel();
    std::vector<zarn::RCPtrConst<MathFunction>> found;
    // The list is filled first, so that a search without hits has something to clear.
    model->findAll(u"mask", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].get(), model->function(37));
    EXPECT_EQ(found[1].get(), model->function(38));
    model->findAll(u"nosuch", found);
    EXPECT_TRUE(found.empty());
}

} // namespace
} // namespace qmr
