/*
 * Sorts lists of row numbers through the sort policies and checks the resulting order. A policy
 * permutes a part of a deque of row numbers and leaves the model's own rows alone, so the tests
 * start from a known order, sort, then look texts or keys up through the permuted numbers. The
 * first tests hand comparators to the generic policies; the later ones let a vector model act as
 * its own policy, with texts taken from its traits. The sort mode picks the direction or leaves
 * the order as it was.
 */
#include "zarn/model/ModelSortPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "zarn/value/EnumNameMap.h"
#include "zarn/base/Exception.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/VectorModel.h"

using zarn::String;

namespace {

// The sort mode of a number, as headers and archives give it.
zarn::ModelSortMode sortMode(int mode)
{
    // The cast does no range check, so numbers such as -1, 3 or 7 reach a policy unchanged.
    return static_cast<zarn::ModelSortMode>(mode);
}

// A model whose rows are texts; comparators look the texts up through it.
class TextModel : public zarn::Model {
public:
    explicit TextModel(std::vector<String> texts) : texts(std::move(texts)) {}
    int rowCount(const zarn::ModelIndex&) const override { return static_cast<int>(texts.size()); }
    // Neither column nor role matters here, and the row is not checked: callers must pass a row
    // below rowCount.
    String text(const zarn::ModelIndex& index, int) const override { return texts[index.row()]; }

    std::vector<String> texts;
};

// The first model argument is ignored and the texts come from the second, which is why a caller
// may pass null for the first.
bool textBefore(const zarn::Model*, const zarn::Model* model, int column, int a, int b)
{
    // Equal texts give false in both directions, as a sort needs from a strict ordering.
    return zarn::compareNamesNoCase(model->text(zarn::ModelIndex(a, column), 5),
                                    model->text(zarn::ModelIndex(b, column), 5)) < 0;
}
bool textAfter(const zarn::Model* context, const zarn::Model* model, int column, int a, int b)
{
    // Swapping the rows reverses the order and still gives false for ties. Negating textBefore
    // would give true for equal texts, which a sort's comparator must not do.
    return textBefore(context, model, column, b, a);
}

// Turns row numbers back into texts in their sorted order: rows {1, 0} over texts b, A give A, b.
std::vector<String> textsOf(const TextModel& model, const std::deque<int>& rows)
{
    std::vector<String> out;
    for (int row : rows)
        out.push_back(model.texts[row]);
    return out;
}

std::deque<int> identity(int n)
{
    std::deque<int> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(i);
    return rows;
}

} // namespace

TEST(ModelSortPolicyGenericTest, OrdersByMode)
{
    const TextModel model({u"b", u"A", u"c", u"D"});
    // The first comparator serves mode 1 and the second mode 2; the expected orders below would
    // swap if the two arguments did.
    zarn::ModelSortPolicyGeneric policy({&model, &textBefore}, {&model, &textAfter});
    struct Case {
        int mode;
        std::vector<String> expected;
    };
    // Modes 0, 3 and -1 expect the starting order, so a mode that names no direction must not move
    // a row.
    const Case cases[] = {
        {0, {u"b", u"A", u"c", u"D"}},
        {1, {u"A", u"b", u"c", u"D"}},
        {2, {u"D", u"c", u"b", u"A"}},
        {3, {u"b", u"A", u"c", u"D"}},
        {-1, {u"b", u"A", u"c", u"D"}},
    };
    for (const Case& c : cases) {
        // Fresh rows for each case, so an unsorted mode is not judged on the order an earlier case
        // left.
        std::deque<int> rows = identity(4);
        policy.sort(&model, {rows, 0, rows.size()}, 0, sortMode(c.mode));
        EXPECT_EQ(textsOf(model, rows), c.expected) << "mode " << c.mode;
    }
}

TEST(ModelSortPolicyGenericTest, SortsOnlyItsRange)
{
    const TextModel model({u"e", u"d", u"c", u"b", u"a"});
    zarn::ModelSortPolicyGeneric policy({&model, &textBefore}, {&model, &textAfter});
    std::deque<int> rows = identity(5);
    // The range is a start and a count, not a start and an end: positions 1, 2 and 3 take part.
    // They hold d, c, b, which sort to rows 3, 2, 1, while e and a stay at the ends although they
    // are out of order.
    policy.sort(&model, {rows, 1, 3}, 0, sortMode(1));
    EXPECT_EQ(rows, (std::deque<int>{0, 3, 2, 1, 4}));
}

TEST(ModelSortPolicyGenericFixedTest, EveryOrderButZeroSortsAscending)
{
    const TextModel model({u"delta", u"Alpha", u"charlie", u"bravo"});
    // This comparator gets no column and no direction, so it fixes column 0 itself.
    zarn::ModelSortPolicyGenericFixed policy([](const zarn::Model* m, int a, int b) {
        return textBefore(nullptr, m, 0, a, b);
    });
    const std::vector<String> ascending{u"Alpha", u"bravo", u"charlie", u"delta"};
    for (int order : {1, 2, 7}) {
        std::deque<int> rows = identity(4);
        // Column 3 is passed to show that it has no influence: the order still comes from the
        // comparator's column 0. Order 2 sorts ascending too, unlike in the policy with two
        // comparators.
        policy.sort(&model, {rows, 0, 4}, 3, sortMode(order));
        EXPECT_EQ(textsOf(model, rows), ascending) << order;
    }
    std::deque<int> rows = identity(4);
    policy.sort(&model, {rows, 0, 4}, 0, sortMode(0));
    EXPECT_EQ(rows, identity(4));
}

TEST(ModelSortPolicyGenericFixedTest, ShortRangesAndMissingComparator)
{
    zarn::ModelSortPolicyGenericFixed empty;
    std::deque<int> rows{3, 1, 2};
    // Nothing to compare: the missing comparator is never called.
    empty.sort(nullptr, {rows, 0, 0}, 0, sortMode(1));
    // A single row is in order by itself, so this returns before a comparator is needed.
    empty.sort(nullptr, {rows, 1, 1}, 0, sortMode(1));
    EXPECT_EQ(rows, (std::deque<int>{3, 1, 2}));
    // Three rows do need comparing, and calling an empty std::function throws
    // std::bad_function_call.
    EXPECT_THROW(empty.sort(nullptr, {rows, 0, 3}, 0, sortMode(1)), std::bad_function_call);
}

TEST(ModelSortPolicyGenericFixedTest, LargeRangesWithManyTies)
{
    // Long ranges go through partitioning and, when unlucky, heap sort; the
    // result must still be an ordered permutation.
    std::mt19937 random(7);
    // With 17 possible keys, even 33 rows must contain ties.
    for (int n : {33, 41, 1000, 5000}) {
        std::vector<int> keys(n);
        for (int& key : keys)
            key = static_cast<int>(random() % 17);
        // The keys are captured by reference and the model is unused, so sort can be given a null
        // model. The policy must not outlive keys.
        zarn::ModelSortPolicyGenericFixed policy([&](const zarn::Model*, int a, int b) { return keys[a] < keys[b]; });
        std::deque<int> rows = identity(n);
        std::shuffle(rows.begin(), rows.end(), random);
        policy.sort(nullptr, {rows, 0, rows.size()}, 0, sortMode(1));
        // Equal keys may stand in either order, so this checks the keys and does not ask for a
        // stable sort.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [&](int a, int b) { return keys[a] < keys[b]; }));
        std::deque<int> sorted = rows;
        // Sorting the row numbers themselves must give 0 to n - 1 again; a lost or doubled row
        // would show here even if the keys were in order.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, identity(n));
    }
}

namespace {

struct Named {
    String name;
};

// Traits that answer display texts themselves, as sortable list traits do.
struct NamedTraits : zarn::ModelTraits<Named> {
    String getDisplayText(const Named& row, int) const { return row.name; }
};
class NamedModel : public zarn::VectorModel<Named, NamedTraits> {};

// Column-table traits: no display texts of their own, only a column's text.
struct ColumnTraits : zarn::ModelTraits<Named> {
    ColumnTraits()
    {
        Column name;
        // The text comes from a function held by the column, so sorting has to go through columns
        // instead of getDisplayText.
        name.textFn = [](const Named& row) { return row.name; };
        columns.push_back(name);
    }
};
class ColumnModel : public zarn::VectorModel<Named, ColumnTraits> {};

} // namespace

// As a grid sets it up: the model is the sorting proxy's source and its policy.
TEST(RandomAccessModelSortTest, ASortingProxyShowsTheOrderAskedFor)
{
    struct Case {
        int mode;
        std::vector<String> shown;
    } cases[] = {
        {1, {u"a", u"B", u"c", u"D"}},
        {2, {u"D", u"c", u"B", u"a"}},
    };
    for (const Case& c : cases) {
        NamedModel model;
        model.rows() = {{u"c"}, {u"D"}, {u"a"}, {u"B"}};
        zarn::ModelProxySort proxy;
        // One object plays both parts: the proxy reads rows from it and also asks it to order
        // them.
        proxy.setSorter(&model);
        proxy.setSource(&model);
        proxy.setSort(0, sortMode(c.mode));
        std::vector<String> shown;
        // The order holds source row numbers. For mode 1 it is 2, 3, 0, 1, which reads a, B, c, D,
        // while the model's rows stay where they are.
        for (int row : proxy.order())
            shown.push_back(model.rows()[static_cast<size_t>(row)].name);
        EXPECT_EQ(shown, c.shown) << c.mode;
    }
}

TEST(RandomAccessModelSortTest, DisplayTextsIgnoringCase)
{
    NamedModel model;
    model.rows() = {{u"b"}, {u"A"}, {u"c"}};
    // The model is used through its policy base, as a caller that knows nothing of its row type
    // would use it.
    zarn::ModelSortPolicy& policy = model;
    auto names = [&](const std::deque<int>& rows) {
        std::vector<String> out;
        for (int row : rows)
            out.push_back(model.rows()[row].name);
        return out;
    };
    std::deque<int> rows = identity(3);
    policy.sort(&model, {rows, 0, 3}, 0, sortMode(1));
    EXPECT_EQ(names(rows), (std::vector<String>{u"A", u"b", u"c"}));
    // The sorting proxy shows the rows as the policy leaves them.
    std::deque<int> reversed = identity(3);
    policy.sort(&model, {reversed, 0, 3}, 0, sortMode(2));
    EXPECT_EQ(names(reversed), (std::vector<String>{u"c", u"b", u"A"}));
    // Starting from a reversed order shows that mode 0 keeps what it is given and does not put the
    // rows back to 0, 1, 2.
    std::deque<int> untouched{2, 1, 0};
    policy.sort(&model, {untouched, 0, 3}, 0, sortMode(0));
    EXPECT_EQ(untouched, (std::deque<int>{2, 1, 0}));

}

// Traits without display texts of their own sort by the column's cell text
// rather than throwing out of a header click; a shorter text that begins the
// other comes first, and descending compares higher.
TEST(RandomAccessModelSortTest, ColumnTraitsSortByTheCellText)
{
    // The texts alp and Alpha differ in case and length: ignoring case, alp begins Alpha and so
    // goes before it, and descending turns that round.
    struct Case {
        int mode;
        std::vector<String> shown;
    } cases[] = {
        {1, {u"alp", u"Alpha", u"beta"}},
        {2, {u"beta", u"Alpha", u"alp"}},
    };
    for (const Case& c : cases) {
        ColumnModel model;
        model.rows() = {{u"beta"}, {u"Alpha"}, {u"alp"}};
        std::deque<int> rows = identity(3);
        static_cast<zarn::ModelSortPolicy&>(model).sort(&model, {rows, 0, 3}, 0, sortMode(c.mode));
        std::vector<String> shown;
        for (int row : rows)
            shown.push_back(model.rows()[static_cast<size_t>(row)].name);
        EXPECT_EQ(shown, c.shown) << c.mode;
    }
}
