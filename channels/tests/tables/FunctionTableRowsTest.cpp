// The function table's point list as a model, without its panel: two
// columns whatever the points, texts of roles 5 and 6 only, no third column,
// and no cell written through setValue (the panel's editors write them).
#include <channels/tables/FunctionTableEntryTraits.h>
#include <channels/tables/FunctionTablePointText.h>

#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using channels::FunctionTableEntryTraits;
using channels::FunctionTableRows;
using zarncom::ScalarValue;
using zarn::ModelIndex;
using zarn::String;
using zarn::Variant;

// Runs a FunctionTableRows model on its own, with points appended directly and cells read by row,
// column and role. What a cell shows is compared with functionTablePointText for the stored entry,
// which ties the model to the shared formatter. The last test goes the other way and checks that
// writes are turned down without changing the point or announcing a selection.
class FunctionTableRowsTest : public zarn::test::WxAppTest<::testing::Test> {};

FunctionTable::Entry point(double raw, double real)
{
    return FunctionTable::Entry{ScalarValue::fromDouble(raw), ScalarValue::fromDouble(real)};
}

TEST_F(FunctionTableRowsTest, TwoColumnsWhateverThePoints)
{
    FunctionTableRows rows;
    for (int count : {0, 1, 3}) {
        // The model is kept from one count to the next, so it grows from 0 to 1 and then to 3
        // points. A point's raw value is the row it lands on.
        while (rows.rowCount(ModelIndex::invalid()) < count)
            rows.append(point(rows.rowCount(ModelIndex::invalid()), 2.5));
        EXPECT_EQ(rows.columnCount(ModelIndex::invalid()), 2) << count;
        EXPECT_EQ(rows.columnHeaderText(0, ModelIndex::invalid()), u"Input");
        EXPECT_EQ(rows.columnHeaderText(1, ModelIndex::invalid()), u"Output");
        EXPECT_EQ(rows.columnHeaderText(2, ModelIndex::invalid()), String());
    }
}

TEST_F(FunctionTableRowsTest, CellTextsAreThePointsValuesForRolesFiveAndSix)
{
    FunctionTableRows rows;
    rows.append(point(1.5, 20));
    struct Case {
        int column;
        int role;
        bool hasText;
    };
    // Column 2 is one past the last, and kDescriptionRole stands for a role without text on a
    // column that has one.
    const std::vector<Case> cases{
        {FunctionTableEntryTraits::kInputColumn, zarn::kDisplayRole, true},
        {FunctionTableEntryTraits::kInputColumn, zarn::kToolTipRole, true},
        {FunctionTableEntryTraits::kOutputColumn, zarn::kDisplayRole, true},
        {FunctionTableEntryTraits::kOutputColumn, zarn::kToolTipRole, true},
        {FunctionTableEntryTraits::kInputColumn, zarn::kDescriptionRole, false},
        {2, zarn::kDisplayRole, false},
        {2, zarn::kToolTipRole, false},
    };
    const FunctionTable::Entry& stored = rows.item(0);
    for (const Case& c : cases) {
        const String text = rows.text(ModelIndex(0, c.column), c.role);
        const String expected = c.hasText ? channels::functionTablePointText(stored, c.column) : String();
        EXPECT_EQ(text, expected) << c.column << " " << c.role;
        // Two empty strings would also compare equal, so cells that should have text are checked
        // for it separately.
        if (c.hasText) {
            EXPECT_FALSE(text.empty()) << c.column << " " << c.role;
        }
    }
}

TEST_F(FunctionTableRowsTest, AnExistingPointIsNotWrittenThroughSetValue)
{
    FunctionTableRows rows;
    rows.append(point(1, 10));
    int changes = 0;
    // Connected after the append, so what the append itself announces is not counted.
    rows.selectionChanged.connect([&](const zarn::ModelSelection&, const zarn::Model*) { ++changes; });
    for (int column : {0, 1}) {
        for (int role : {zarn::kDisplayRole, zarn::kEditRole}) {
            // The value 5.0 differs from both 1 and 10, so a write that got through would show in
            // the comparison below.
            EXPECT_FALSE(rows.setValue(ModelIndex(0, column), role, Variant(5.0))) << column << " " << role;
        }
    }
    EXPECT_EQ(rows.item(0), point(1, 10));
    EXPECT_EQ(changes, 0);
    // Without the panel there is no editor either.
    EXPECT_EQ(rows.createEditor(nullptr, rows, ModelIndex(0, 0), Variant(), nullptr), nullptr);
}

} // namespace
