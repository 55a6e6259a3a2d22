// The reflow proxy: a one-column list laid out in N columns row by row; any
// change of the source reflows the whole table.
#include "zarn/model/ModelProxyReflow.h"

#include <gtest/gtest.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/ModelSignalRecorder.h"
#include "zarn/testing/TableModel.h"

using zarn::ModelIndex;
using zarn::ModelProxyReflow;
using zarn::test::ModelSignalRecorder;
using zarn::test::TableModel;
using Events = std::vector<std::string>;

TEST(ModelProxyReflowTest, LaysTheListOutRowByRow)
{
    struct Case {
        int items;
        int columns;
        int rows;
    };
    // The row count is the items divided by the columns, rounded up: 7 in 3 needs 3 rows, 6 in 3
    // exactly 2, and no items give no rows. With 5 in 8 the single row is not full, yet the column
    // count stays 8.
    for (const Case c : {Case{7, 3, 3}, Case{6, 3, 2}, Case{0, 3, 0}, Case{1, 1, 1}, Case{5, 8, 1}}) {
        TableModel source(1, std::vector<TableModel::Row>(static_cast<std::size_t>(c.items), TableModel::Row{0}));
        ModelProxyReflow proxy;
        proxy.setSource(&source);
        proxy.setColumns(c.columns);
        EXPECT_EQ(proxy.rowCount(), c.rows) << c.items << " in " << c.columns;
        EXPECT_EQ(proxy.columnCount(ModelIndex::invalid()), c.columns);
    }
    TableModel source(1, TableModel::column({0, 1, 2, 3, 4, 5, 6}));
    ModelProxyReflow proxy;
    proxy.setSource(&source);
    proxy.setColumns(3);
    // The source row is row * columns + column, so 2 * 3 + 0 = 6, the last item.
    EXPECT_EQ(proxy.mapToSource(ModelIndex(2, 0)), ModelIndex(6, 0));
    // This cell would be item 7, past the end: the last row has one item and two empty cells.
    EXPECT_FALSE(proxy.mapToSource(ModelIndex(2, 1)).isValid());
    // Column 3 must be refused by itself, because the formula would give 3, an existing item that
    // belongs to cell (1, 0).
    EXPECT_FALSE(proxy.mapToSource(ModelIndex(0, 3)).isValid());
    // The way back divides: 5 / 3 is row 1 and 5 % 3 is column 2.
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(5, 0)), ModelIndex(1, 2));
    EXPECT_EQ(proxy.text(ModelIndex(1, 1), zarn::kDisplayRole), zarn::String(u"4"));
    EXPECT_EQ(proxy.mapFromBase(ModelIndex(4, 0)), ModelIndex(1, 1));
}

TEST(ModelProxyReflowTest, ColumnCountChecksAndAnnounces)
{
    ModelProxyReflow proxy;
    ModelSignalRecorder recorder(proxy);
    try {
        proxy.setColumns(0);
        // Reached only if no exception came. By default FAIL records the failure and returns from
        // the test, so the handler below does not see it.
        FAIL() << "no exception";
    } catch (const zarn::Exception& error) {
        EXPECT_EQ(error.message(), zarn::String(u"ModelProxyReflow: Invalid number of columns."));
    }
    // The check comes before the assignment, so the refused 0 leaves the initial single column. A
    // stored 0 would break the division in the mapping.
    EXPECT_EQ(proxy.columns(), 1);
    proxy.setColumns(3);
    proxy.setColumns(3);
    // One event for three calls: the refused value and the repeated 3 announce nothing.
    EXPECT_EQ(recorder.take(), (Events{"selection()"}));
}

TEST(ModelProxyReflowTest, EverySourceChangeReflows)
{
    TableModel source(1, TableModel::column({1, 2}));
    ModelProxyReflow proxy;
    proxy.setSource(&source);
    proxy.setColumns(2);
    ModelSignalRecorder recorder(proxy);
    source.insertRows(2, TableModel::column({3}));
    source.eraseRows(0, 0);
    // A column signal counts as a change too, although the layout is built from the number of
    // source rows.
    source.notifyColumnsRemoved(ModelIndex::invalid(), 0, 0);
    const Events reflow{"reset", "selection()"};
    Events expected;
    // Three changes give three pairs. Row numbers of the source are not passed on, because one row
    // more or less shifts every later item to another cell.
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), reflow.begin(), reflow.end());
    EXPECT_EQ(recorder.take(), expected);
}
