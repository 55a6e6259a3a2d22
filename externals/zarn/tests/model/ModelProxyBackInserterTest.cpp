// The append row: one empty row after the source's rows; writing into it
// appends a source row and writes there; everything else passes through.
#include "zarn/model/ModelProxyBackInserter.h"

#include <gtest/gtest.h>

#include "zarn/testing/ModelSignalRecorder.h"
#include "zarn/testing/TableModel.h"

using zarn::ModelIndex;
using zarn::ModelProxyBackInserter;
using zarn::Variant;
using zarn::test::ModelSignalRecorder;
using zarn::test::TableModel;
using Events = std::vector<std::string>;

namespace {

// A table that refuses new rows.
class FixedTable : public TableModel {
public:
    using TableModel::TableModel;
    // Refusing leaves the base's rows as they were, so a later check of the row count and cells
    // shows whether a failed append still wrote somewhere.
    bool insertRow(int, const ModelIndex&) override { return false; }
};

} // namespace

TEST(ModelProxyBackInserterTest, OneMoreRowAfterTheSource)
{
    TableModel source(2);
    ModelProxyBackInserter proxy;
    // The append row belongs to a source: without one there are no rows at all and its index is
    // invalid.
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.appendRowIndex().isValid());
    proxy.setSource(&source);
    EXPECT_EQ(proxy.rowCount(), 1);
    // The append row's number is the source's row count, here 0 because the table has two columns
    // and no rows.
    EXPECT_EQ(proxy.appendRowIndex(), ModelIndex(0, 0));
    EXPECT_TRUE(proxy.isAppendRow(proxy.index(0, 1, ModelIndex::invalid())));
    EXPECT_EQ(proxy.flags(ModelIndex(0, 1)), zarn::kDefaultModelFlags);
    // Hidden, the append row is gone from the count, and the index that named it a moment ago no
    // longer counts as one.
    proxy.setAppendRowShown(false);
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.isAppendRow(ModelIndex(0, 0)));
}

TEST(ModelProxyBackInserterTest, WritingIntoTheAppendRowAddsASourceRow)
{
    TableModel source(2, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    ModelProxyBackInserter proxy;
    proxy.setSource(&source);
    ModelSignalRecorder recorder(proxy);
    // The source has rows 0 to 3, so row 4 is the append row. The write first adds source row 4,
    // then puts 9 in its column 1. The append row moves on to 5, which makes six proxy rows.
    EXPECT_TRUE(proxy.setValue(ModelIndex(4, 1), zarn::kDisplayRole, Variant(9)));
    EXPECT_EQ(source.rowCount(ModelIndex::invalid()), 5);
    EXPECT_EQ(source.cell(4, 1), 9);
    EXPECT_EQ(proxy.rowCount(), 6);
    EXPECT_EQ(recorder.take(), (Events{"inserted(root,4,4)"}));

    // Text takes the same path as a value; after the first append the row to write into is 5, not
    // 4.
    proxy.setText(ModelIndex(5, 0), zarn::kDisplayRole, zarn::String(u"7"));
    EXPECT_EQ(source.rowCount(ModelIndex::invalid()), 6);
    // Other rows are written in place.
    EXPECT_TRUE(proxy.setValue(ModelIndex(0, 0), zarn::kDisplayRole, Variant(5)));
    EXPECT_EQ(source.cell(0, 0), 5);
    EXPECT_EQ(proxy.mapToBase(ModelIndex(2, 1)), ModelIndex(2, 1));
    EXPECT_EQ(proxy.mapFromBase(ModelIndex(2, 1)), ModelIndex(2, 1));
}

TEST(ModelProxyBackInserterTest, ASourceThatAddsNoRowIsNotWrittenTo)
{
    FixedTable source(1, TableModel::column({1}));
    ModelProxyBackInserter proxy;
    proxy.setSource(&source);
    // Row 1 is the append row of a one-row source. When the insertion fails the write reports
    // false and must not fall back on an existing row, so cell 0 keeps its 1.
    EXPECT_FALSE(proxy.setValue(ModelIndex(1, 0), zarn::kDisplayRole, Variant(3)));
    EXPECT_EQ(source.rowCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(source.cell(0, 0), 1);
}

TEST(ModelProxyBackInserterTest, SourceSignalsPassAsTheyCame)
{
    TableModel source(1);
    ModelProxyBackInserter proxy;
    proxy.setSource(&source);
    ModelSignalRecorder recorder(proxy);
    // The append row comes after the source's rows, so source row numbers hold in the proxy and
    // the signals need no shifting.
    source.insertRows(0, TableModel::column({1, 2, 3}));
    source.eraseRows(1, 2);
    source.notifyColumnsInserted(ModelIndex::invalid(), 1, 1);
    EXPECT_EQ(recorder.take(), (Events{"inserted(root,0,2)", "removed(root,1,2)", "columnsInserted(root,1,1)"}));
}
