// The index list: chosen source indexes shown as a flat list, mapped both
// ways and down a chain; emptied by a new source; silent when the source dies.
#include "zarn/model/ModelProxyIndexList.h"

#include <gtest/gtest.h>

#include "zarn/model/ModelProxySort.h"
#include "zarn/testing/BranchTreeModel.h"
#include "zarn/testing/TableModel.h"

using zarn::ModelIndex;
using zarn::ModelProxyIndexList;
using zarn::test::TableModel;

TEST(ModelProxyIndexListTest, ShowsTheChosenIndexesInListOrder)
{
    zarn::test::BranchTreeModel tree;
    tree.root()->grow(2, 3);
    ModelProxyIndexList list;
    list.setSource(&tree);
    // A child row under the second top row, so the list has to keep full indexes with their
    // parents and not bare row numbers.
    const ModelIndex deep = tree.index(2, 0, tree.index(1, 0, ModelIndex::invalid()));
    list.append(deep);
    list.append(tree.index(0, 0, ModelIndex::invalid()));
    EXPECT_EQ(list.rowCount(), 2);
    // List entries have no children, even where the chosen source index is a branch.
    EXPECT_EQ(list.rowCount(ModelIndex(0, 0)), 0);
    // The column asked for plays no part: column 1 still gives the stored index, and mapping back
    // gives column 0.
    EXPECT_EQ(list.mapToSource(ModelIndex(0, 1)), deep) << "the stored index, column and all";
    EXPECT_EQ(list.mapFromSource(deep), ModelIndex(0, 0));
    EXPECT_EQ(list.mapToBase(ModelIndex(1, 0)), tree.index(0, 0, ModelIndex::invalid()));
    EXPECT_EQ(list.mapFromBase(deep), ModelIndex(0, 0));
    // A source index that was never appended has no place in the list and maps to nothing, as does
    // a list row past the two entries.
    EXPECT_FALSE(list.mapFromSource(tree.index(1, 0, ModelIndex::invalid())).isValid());
    EXPECT_FALSE(list.mapToSource(ModelIndex(2, 0)).isValid());
    EXPECT_TRUE(list.isValidRow(1));
    EXPECT_FALSE(list.isValidRow(2));
    EXPECT_EQ(list.parent(ModelIndex(0, 0)), ModelIndex::invalid());
}

TEST(ModelProxyIndexListTest, ChainsThroughAReorderingSource)
{
    TableModel source(1, TableModel::column({3, 1, 2}));
    zarn::ModelProxySort sort;
    sort.setSource(&source);
    sort.setSort(0, zarn::ModelSortMode::Ascending);
    ModelProxyIndexList list;
    list.setSource(&sort);
    // Sorted, the source reads 1, 2, 3, so row 2 of the sort is the value 3, which sits at source
    // row 0.
    list.append(ModelIndex(2, 0));
    EXPECT_EQ(list.text(ModelIndex(0, 0), zarn::kDisplayRole), zarn::String(u"3"));
    // Two steps down: list row 0 is sort row 2, and that is source row 0. Stopping at the direct
    // source would give row 2.
    EXPECT_EQ(list.mapToBase(ModelIndex(0, 0)), ModelIndex(0, 0));
    EXPECT_EQ(list.mapFromBase(ModelIndex(0, 0)), ModelIndex(0, 0));
}

TEST(ModelProxyIndexListTest, ANewSourceEmptiesTheListAndADeadOneMapsNothing)
{
    ModelProxyIndexList list;
    {
        TableModel source(1, TableModel::column({1, 2}));
        list.setSource(&source);
        list.append(ModelIndex(1, 0));
        // Setting the same source again also empties the list; it is not skipped as no change.
        list.setSource(&source);
        EXPECT_TRUE(list.isEmpty());
        // Puts an entry back so that the list is not empty when the source dies. The checks below
        // then show that a stored entry counts as neither valid nor mappable without its source.
        list.append(ModelIndex(1, 0));
    }
    EXPECT_FALSE(list.isValidRow(0));
    EXPECT_FALSE(list.mapToSource(ModelIndex(0, 0)).isValid());
    EXPECT_FALSE(list.mapFromBase(ModelIndex(1, 0)).isValid());
    EXPECT_EQ(list.sourceModel(ModelIndex::invalid()), nullptr);
}
