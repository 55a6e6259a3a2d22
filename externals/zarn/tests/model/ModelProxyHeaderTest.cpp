/*
 * Exercises a proxy that presents a table's headings as a model: the horizontal one is a single
 * row with a cell per source column, the vertical one a single column with a cell per source row.
 * Their texts come from the source's heading functions, which HeadedTable overrides to return the
 * asked number. Header cells stand for no source cell, so mappings in either direction come out
 * empty. A structural signal of the source reaches a recorder only when it concerns the proxy's
 * own orientation, and then as a source change followed by an empty selection.
 */
#include "zarn/model/ModelProxyHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarn/testing/ModelSignalRecorder.h"
#include "zarn/testing/TableModel.h"

using zarn::ModelIndex;
using zarn::ModelProxyHeader;
using zarn::String;

namespace {

// Three rows of four columns, headed "C<n>" and "R<n>".
class HeadedTable : public zarn::test::TableModel {
public:
    // Row and column counts differ, so a proxy that counted along the wrong side would give 3 for
    // 4 or the reverse.
    HeadedTable() : TableModel(4, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}) {}
    String columnHeaderText(int column, const ModelIndex&) const override
    {
        // The number in the text is the one asked for, so a wrong column or an offset shows
        // directly in the result.
        return String("C" + std::to_string(column));
    }
    String rowHeaderText(int row, const ModelIndex&) const override { return String("R" + std::to_string(row)); }
};

} // namespace

TEST(ModelProxyHeaderTest, ShowsTheHeadingsOfItsOrientation)
{
    HeadedTable table;
    ModelProxyHeader horizontal(ModelProxyHeader::kHorizontal);
    ModelProxyHeader vertical(ModelProxyHeader::kVertical);
    // Without a source the proxy is still one cell, not zero, and that cell reads as empty text.
    EXPECT_EQ(horizontal.rowCount(), 1);
    EXPECT_EQ(horizontal.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(horizontal.text(ModelIndex(0, 0), 5), u"");
    EXPECT_EQ(horizontal.value(ModelIndex(0, 0), 5).toString(), u"");

    horizontal.setSource(&table);
    vertical.setSource(&table);
    EXPECT_EQ(horizontal.rowCount(), 1);
    EXPECT_EQ(horizontal.columnCount(ModelIndex::invalid()), 4);
    EXPECT_EQ(vertical.rowCount(), 3);
    EXPECT_EQ(vertical.columnCount(ModelIndex::invalid()), 1);

    // The horizontal proxy's column is the source column, so column 2 reads "C2"; in the vertical
    // one the row is, so row 1 reads "R1".
    const ModelIndex at = horizontal.index(0, 2, ModelIndex::invalid());
    EXPECT_EQ(horizontal.text(at, 5), u"C2");
    EXPECT_EQ(horizontal.value(at, 5).toString(), u"C2");
    EXPECT_EQ(vertical.text(vertical.index(1, 0, ModelIndex::invalid()), 5), u"R1");
    // Roles without a heading (colours, check state) read as empty, not as
    // an empty text a view would take for a colour.
    EXPECT_TRUE(horizontal.value(at, zarn::kBackgroundColourRole).isNull());
    EXPECT_TRUE(horizontal.value(at, zarn::kTextColourRole).isNull());
    EXPECT_EQ(horizontal.flags(at).bits(), 5u);

    // Source cell (0, 2) lies under the heading "C2" but is not the same thing: neither single
    // indexes nor selections translate, towards the source or the base.
    EXPECT_FALSE(horizontal.mapToSource(at).isValid());
    EXPECT_FALSE(horizontal.mapFromSource(ModelIndex(0, 2)).isValid());
    EXPECT_TRUE(horizontal.mapSelectionToSource(zarn::ModelSelection(at)).isEmpty());
    EXPECT_TRUE(horizontal.mapSelectionFromSource(zarn::ModelSelection(ModelIndex(0, 2))).isEmpty());
    EXPECT_TRUE(horizontal.mapSelectionToBase(zarn::ModelSelection(at)).isEmpty());
    EXPECT_TRUE(horizontal.mapSelectionFromBase(zarn::ModelSelection(ModelIndex(0, 2))).isEmpty());
}

TEST(ModelProxyHeaderTest, OnlyItsOrientationsChangesCount)
{
    HeadedTable table;
    ModelProxyHeader horizontal(ModelProxyHeader::kHorizontal);
    ModelProxyHeader vertical(ModelProxyHeader::kVertical);
    horizontal.setSource(&table);
    vertical.setSource(&table);
    zarn::test::ModelSignalRecorder h(horizontal);
    zarn::test::ModelSignalRecorder v(vertical);

    table.notifyRowsInserted(ModelIndex::invalid(), 3, 3);
    table.notifyRowsRemoved(ModelIndex::invalid(), 3, 3);
    EXPECT_TRUE(h.take().empty());
    // Two row signals give two pairs of events in the vertical proxy. They are not passed on as
    // row insertions or removals.
    EXPECT_EQ(v.take(), (std::vector<std::string>{"sourceChanged(source)", "selection()", "sourceChanged(source)",
                                                  "selection()"}));

    table.notifyColumnsInserted(ModelIndex::invalid(), 4, 4);
    table.notifyColumnsRemoved(ModelIndex::invalid(), 4, 4);
    EXPECT_TRUE(v.take().empty());
    EXPECT_EQ(h.take(), (std::vector<std::string>{"sourceChanged(source)", "selection()", "sourceChanged(source)",
                                                  "selection()"}));

    // The selection handed in names cell (0, 1), yet the one announced is empty.
    horizontal.setSelection(zarn::ModelSelection(ModelIndex(0, 1)), &horizontal);
    EXPECT_EQ(h.take(), (std::vector<std::string>{"selection()"}));
}
