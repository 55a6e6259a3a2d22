/*
 * Fills a UnitsAutoCompleteModel with an empty entry and four units, and checks the texts it gives
 * per role, the writes it refuses, and how it searches and sorts those texts. The fixture appends
 * its rows in an order that is neither ascending nor descending, so a sorted list can be told from
 * an untouched one. The model is used on its own and also as both source and sorter of a
 * ModelProxySort. Rows are given pointers to units the tests own, so the units are declared before
 * the model and outlive it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "qmr/units/UnitsAutoCompleteModel.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelSortPolicy.h"

using namespace zarn;
using namespace zarn::units;
using qmr::UnitsAutoCompleteModel;

namespace {

// Takes the texts in the order the model shows them, quantity:key [symbol, name], while Unit's
// constructor wants name, symbol, key. The id is set afterwards because the constructor is given
// no quantity, and the expected texts begin with it, as in "speed:mph [mph, Miles per hour]".
Unit makeUnit(const String& quantity, const String& key, const String& symbol, const String& name)
{
    Unit unit(name, symbol, key, 1, 0);
    unit.id = UnitID(key, quantity);
    return unit;
}

// Rows: the empty entry, then units whose texts differ in letter case only
// where the test says so.
class UnitsAutoCompleteModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_.append({});
        // By reference, since the row is given the unit's address: a copy made by the loop would
        // be gone after its pass.
        for (const Unit& unit : units_)
            model_.append({nullptr, &unit});
    }
    std::vector<String> texts(const std::deque<int>& rows) const
    {
        std::vector<String> out;
        for (const int row : rows)
            out.push_back(model_.columnText(ModelIndex(row, 0), kDisplayRole));
        return out;
    }

    // These become rows 1 to 4, after the empty entry: speed:mph is row 1 and speed:kph row 4. The
    // vector is const, so no element moves while the model points at it.
    const std::vector<Unit> units_{
        makeUnit(u"speed", u"mph", u"mph", u"Miles per hour"),
        makeUnit(u"acceleration", u"m/s/s", u"m/s\u00b2", u"Metres / Second Squared"),
        makeUnit(u"length", u"m", u"m", u"Metre"),
        makeUnit(u"speed", u"kph", u"km/h", u"Kilometres per hour"),
    };
    UnitsAutoCompleteModel model_;
};

TEST_F(UnitsAutoCompleteModelTest, TextsByRole)
{
    struct Case {
        int row;
        int role;
        const char16_t* text;
    };
    // Valid rows are 0 to 4, so -1 and 5 lie just outside at either end and must give empty text.
    // Row 2 has text in the display and tooltip roles and none in the three others tried.
    const Case cases[] = {
        {0, kDisplayRole, u""},
        {0, kToolTipRole, u""},
        {0, kEditRole, u""},
        {2, kDisplayRole, u"acceleration:m/s/s [m/s\u00b2, Metres / Second Squared]"},
        {2, kToolTipRole, u"acceleration:m/s/s [m/s\u00b2, Metres / Second Squared]"},
        {2, kEditRole, u""},
        {2, kDescriptionRole, u""},
        {2, kSortRole, u""},
        {-1, kDisplayRole, u""},
        {5, kDisplayRole, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model_.columnText(ModelIndex(c.row, 0), c.role), String(c.text)) << c.row << " " << c.role;
    // One text for every column.
    EXPECT_EQ(model_.columnText(ModelIndex(3, 2), kDisplayRole), u"length:m [m, Metre]");
    EXPECT_EQ(model_.text(ModelIndex(3, 2), kToolTipRole), u"length:m [m, Metre]");
}

TEST_F(UnitsAutoCompleteModelTest, WritingAValueChangesNothing)
{
    // The empty entry, a unit, and a row just past the end.
    for (const int row : {0, 1, 5}) {
        EXPECT_FALSE(model_.setValue(ModelIndex(row, 0), kDisplayRole, Variant(String(u"x")))) << row;
        EXPECT_FALSE(model_.setValue(ModelIndex(row, 0), kEditRole, Variant(String(u"x")))) << row;
    }
    EXPECT_EQ(model_.rowCount(ModelIndex::invalid()), 5);
    EXPECT_EQ(model_.columnText(ModelIndex(1, 0), kDisplayRole), u"speed:mph [mph, Miles per hour]");
}

TEST_F(UnitsAutoCompleteModelTest, FindExactlyOrIgnoringCase)
{
    struct Case {
        const char16_t* text;
        int role;
        bool exact;
        int row;
    };
    const Case cases[] = {
        {u"length:m [m, Metre]", kDisplayRole, true, 3},
        {u"length:m [m, Metre]", kDisplayRole, false, 3},
        {u"LENGTH:M [M, METRE]", kDisplayRole, true, -1},
        {u"LENGTH:M [M, METRE]", kDisplayRole, false, 3},
        {u"Length:m [m, metre]", kToolTipRole, false, 3},
        {u"length:m [m, Metre]", kToolTipRole, true, 3},
        // Other roles have no text: only the empty text is found, in the first row.
        {u"length:m [m, Metre]", kEditRole, false, -1},
        {u"", kEditRole, true, 0},
        {u"", kDisplayRole, true, 0},
        // Prefixes and longer texts are not equal.
        {u"length:m", kDisplayRole, false, -1},
        {u"length:m [m, Metre] ", kDisplayRole, false, -1},
        {u"speed:kph [km/h, Kilometres per hour]", kDisplayRole, true, 4},
    };
    for (const Case& c : cases) {
        const ModelIndex found = model_.find(c.text, c.role, c.exact);
        // The message gives the text's length instead of the text: 8 is the bare prefix, 20 the
        // one with the trailing space.
        EXPECT_EQ(found.row(), c.row) << String(c.text).size() << " role " << c.role << " exact " << c.exact;
        if (c.row >= 0)
            EXPECT_EQ(found.column(), 0);
        else
            EXPECT_FALSE(found.isValid());
    }
}

TEST(UnitsAutoCompleteModelEmptyTest, FindOnAModelWithoutRowsGivesTheInvalidIndex)
{
    const UnitsAutoCompleteModel model;
    // In the filled model the empty text finds row 0; here there is no row to match, so even that
    // search fails.
    EXPECT_FALSE(model.find(u"", kDisplayRole, true).isValid());
    EXPECT_FALSE(model.find(u"", kDisplayRole, false).isValid());
    EXPECT_EQ(model.find(u"x", kDisplayRole, false).row(), -1);
}

TEST_F(UnitsAutoCompleteModelTest, SortOrders)
{
    // As rows of the fixture this is 0, 2, 3, 4, 1: the empty text first, and kph before mph
    // within speed.
    const std::vector<String> ascending{
        u"",
        u"acceleration:m/s/s [m/s\u00b2, Metres / Second Squared]",
        u"length:m [m, Metre]",
        u"speed:kph [km/h, Kilometres per hour]",
        u"speed:mph [mph, Miles per hour]",
    };
    // Plain reversal will do because the five texts are all different, so no tie can fall either
    // way.
    const std::vector<String> descending(ascending.rbegin(), ascending.rend());
    struct Case {
        ModelSortMode mode;
        std::vector<String> expected;
    };
    const std::deque<int> filled{0, 1, 2, 3, 4};
    // Taken before any sorting: None and the mode value 7 must both leave the rows as they were
    // passed in.
    const std::vector<String> asFilled = texts(filled);
    const Case cases[] = {
        {ModelSortMode::Ascending, ascending},
        {ModelSortMode::Descending, descending},
        {ModelSortMode::None, asFilled},
        {static_cast<ModelSortMode>(7), asFilled},
    };
    for (const Case& c : cases) {
        // The text is the same for every column, so column 3 must give the order of column 0.
        for (const int column : {0, 3}) {
            // The sort reorders the deque it is given, so each run starts from a fresh copy.
            std::deque<int> rows = filled;
            model_.sort(&model_, rows, column, c.mode);
            EXPECT_EQ(texts(rows), c.expected) << static_cast<int>(c.mode) << " column " << column;
        }
    }
}

// A sorting view over the list shows it in the list's own order of texts,
// and a search through the view finds the view's row.
TEST_F(UnitsAutoCompleteModelTest, SortedThroughAView)
{
    ModelProxySort view;
    view.setSource(&model_);
    view.setSorter(&model_);
    for (const ModelSortMode mode : {ModelSortMode::Ascending, ModelSortMode::Descending}) {
        view.setSort(0, mode);
        std::vector<String> shown;
        for (int row = 0; row < view.rowCount(ModelIndex::invalid()); ++row)
            shown.push_back(view.text(view.index(row, 0, ModelIndex::invalid()), kDisplayRole));
        // Stops the test here on a wrong count, because the checks below index up to shown[4].
        ASSERT_EQ(shown.size(), 5u);
        // Ascending gives first 0 and last 4, descending the reverse; the middle row, 2, is
        // length:m both ways.
        const std::size_t first = mode == ModelSortMode::Ascending ? 0 : 4;
        const std::size_t last = 4 - first;
        EXPECT_EQ(shown[first], u"");
        EXPECT_EQ(shown[last], u"speed:mph [mph, Miles per hour]");
        EXPECT_EQ(shown[2], u"length:m [m, Metre]");
        // The same unit is row 3 of the model, so 2 shows that the result is a row of the view.
        EXPECT_EQ(view.findRow(u"LENGTH:M [M, METRE]", kDisplayRole, false).row(), 2);
    }
}

TEST(UnitsAutoCompleteModelCaseTest, TextsDifferingInCaseStandTogether)
{
    const std::vector<Unit> units{
        makeUnit(u"b", u"x", u"x", u"X"),
        makeUnit(u"A", u"x", u"x", u"X"),
        makeUnit(u"a", u"x", u"x", u"X"),
        makeUnit(u"c", u"x", u"x", u"X"),
    };
    UnitsAutoCompleteModel model;
    for (const Unit& unit : units)
        model.append({nullptr, &unit});
    for (const ModelSortMode mode : {ModelSortMode::Ascending, ModelSortMode::Descending}) {
        // Ascending must give 1 and 2 in either order, then 0, then 3; descending gives 3, 0, and
        // then the pair.
        std::deque<int> rows{0, 1, 2, 3};
        model.sort(&model, rows, 0, mode);
        // The two "a" rows may come in either order, but between the others.
        const bool up = mode == ModelSortMode::Ascending;
        EXPECT_EQ(rows[up ? 0 : 3] == 1 || rows[up ? 0 : 3] == 2, true);
        EXPECT_EQ(rows[up ? 1 : 2] == 1 || rows[up ? 1 : 2] == 2, true);
        EXPECT_NE(rows[0], rows[1]);
        EXPECT_EQ(rows[up ? 2 : 1], 0);
        EXPECT_EQ(rows[up ? 3 : 0], 3);
    }
}

} // namespace
