// The filtering proxy: which rows a filter leaves, mapping both ways, the
// signals it turns the source's changes into, resets of the source, and
// lifetimes on either side; with the row map operations it is built from.
#include "zarn/model/ModelProxyHide.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "zarn/model/ModelRowMap.h"
#include "zarn/testing/ModelSignalRecorder.h"
#include "zarn/testing/TableModel.h"

using zarn::Model;
using zarn::ModelIndex;
using zarn::ModelProxyHide;
using zarn::ModelRowMap;
using zarn::ModelSelection;
using zarn::test::ModelSignalRecorder;
using zarn::test::TableModel;
using Events = std::vector<std::string>;

namespace {

// Hides the rows whose column-0 value is in the set.
ModelProxyHide::Filter hideValues(std::set<int> values)
{
    // The set is captured by copy, because the returned filter is called long after the parameter
    // has gone. A result of true hides the row.
    return [values](const Model* source, int row) {
        return values.count(source->value(ModelIndex(row, 0), zarn::kSortRole).toInt()) > 0;
    };
}

// Hides odd values.
bool hideOdd(const Model* source, int row)
{
    // Comparing with 0 also covers negative values: -3 % 2 is -1 in C++, so a test for 1 would
    // miss it.
    return source->value(ModelIndex(row, 0), zarn::kSortRole).toInt() % 2 != 0;
}

// Reads through index and value as a view would, so the result covers the row count and the
// mapping together, and not just the stored row list.
std::vector<int> shown(const Model& model)
{
    std::vector<int> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.push_back(model.value(model.index(row, 0, ModelIndex::invalid()), zarn::kSortRole).toInt());
    return values;
}

// The source is declared before the proxy, so it is built first and destroyed last. After SetUp
// source rows 0, 2 and 4 are visible, with the values 10, 12 and 14; the tests below start from
// there.
struct HideFixture : ::testing::Test {
    TableModel source{1, TableModel::column({10, 11, 12, 13, 14})};
    ModelProxyHide proxy;
    void SetUp() override
    {
        proxy.setSource(&source);
        proxy.setFilter(&hideOdd);
        // setFilter only stores the filter. Without this call the row list would not yet follow
        // it.
        proxy.refilter();
    }
};

} // namespace

// Runs the filter pass on bare row maps, without a model: the filter gets a null source and
// decides by the row number alone.
TEST(ModelRowMapTest, HideFilterPassKeepsOrderAndReportsRemoval)
{
    struct Case {
        std::vector<int> rows;
        std::set<int> hidden;
        std::vector<int> kept;
        bool removed;
    };
    // The entry 5, 2, 7 shows that the pass works on the map's order and does not sort: dropping 2
    // leaves 5, 7. The empty map reports no removal and makes no call.
    const Case cases[] = {
        {{0, 1, 2, 3}, {}, {0, 1, 2, 3}, false},
        {{0, 1, 2, 3}, {0, 1, 2, 3}, {}, true},
        {{0, 1, 2, 3}, {0, 3}, {1, 2}, true},
        {{5, 2, 7}, {2}, {5, 7}, true},
        {{}, {1}, {}, false},
    };
    for (const Case& c : cases) {
        ModelRowMap rows(c.rows.begin(), c.rows.end());
        std::vector<int> calls;
        const bool removed = zarn::rowmap::applyHideFilter(
            rows,
            [&](const Model*, int row) {
                calls.push_back(row);
                return c.hidden.count(row) > 0;
            },
            nullptr);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(std::vector<int>(rows.begin(), rows.end()), c.kept);
        // Once per entry, in order.
        EXPECT_EQ(calls, c.rows);
    }
    // One entry is needed here, since the filter is called per entry. Calling an empty
    // std::function throws std::bad_function_call.
    ModelRowMap rows{1};
    EXPECT_THROW(zarn::rowmap::applyHideFilter(rows, {}, nullptr), std::bad_function_call);
}

TEST(ModelRowMapTest, EditsOfTheMap)
{
    ModelRowMap rows{4, 0, 3, 1, 2};
    // trim goes by the value of an entry, not its position: 4 and 3 name rows a source of three
    // rows lacks, and the rest keep their order.
    zarn::rowmap::trim(rows, 3);
    EXPECT_EQ(rows, (ModelRowMap{0, 1, 2}));
    // Growing fills with 0, so the new entries repeat row 0 until something sets them.
    zarn::rowmap::resize(rows, 5);
    EXPECT_EQ(rows, (ModelRowMap{0, 1, 2, 0, 0}));
    // The range is half-open over positions: 1 and 2 go, 3 stays. With an inclusive end only two
    // zeros would be left.
    zarn::rowmap::erase(rows, 1, 3);
    EXPECT_EQ(rows, (ModelRowMap{0, 0, 0}));
    EXPECT_TRUE(zarn::rowmap::equals(rows, ModelRowMap{0, 0, 0}));
    EXPECT_FALSE(zarn::rowmap::equals(rows, ModelRowMap{0, 0}));

    // Source rows 1 .. 2 inserted into a map of four: later rows move up and
    // the new ones follow at the back.
    ModelRowMap order{3, 0, 2, 1};
    // Here both ends are included. Entries from 1 upwards rise by two, so 3, 0, 2, 1 becomes 5, 0,
    // 4, 3, and the new rows 1 and 2 are put at the back.
    zarn::rowmap::sourceRowsInserted(order, 1, 2);
    EXPECT_EQ(order, (ModelRowMap{5, 0, 4, 3, 1, 2}));
    // The reverse step: entries 1 and 2 are dropped and those above them fall by two, so 5, 4, 3
    // become 3, 2, 1.
    zarn::rowmap::sourceRowsRemoved(order, 1, 2);
    EXPECT_EQ(order, (ModelRowMap{3, 0, 2, 1}));

    std::vector<int> inverse;
    // Position 0 holds source row 2, so inverse[2] is 0; position 1 holds row 0, so inverse[0] is
    // 1. Source row 1 is not in the map and gets -1. The 3 is the source's row count, which the
    // map alone cannot tell.
    zarn::rowmap::buildInverse(ModelRowMap{2, 0}, 3, inverse);
    EXPECT_EQ(inverse, (std::vector<int>{1, -1, 0}));
}

TEST_F(HideFixture, ShowsTheRowsTheFilterLeavesAndMapsBothWays)
{
    EXPECT_EQ(shown(proxy), (std::vector<int>{10, 12, 14}));
    EXPECT_EQ(proxy.rowCount(), 3);
    EXPECT_EQ(proxy.mapToSource(ModelIndex(1, 0)), ModelIndex(2, 0));
    EXPECT_EQ(proxy.mapToSource(ModelIndex(2, 0)), ModelIndex(4, 0));
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(4, 0)), ModelIndex(2, 0));
    // Hidden rows and rows past the end map to nothing.
    EXPECT_FALSE(proxy.mapFromSource(ModelIndex(3, 0)).isValid());
    EXPECT_EQ(proxy.mapToSource(ModelIndex(3, 0)).row(), -1);
    // With a single proxy the source is also the base, so these give the same kind of result as
    // the source mappings.
    EXPECT_EQ(proxy.mapToBase(ModelIndex(2, 0)), ModelIndex(4, 0));
    EXPECT_EQ(proxy.mapFromBase(ModelIndex(2, 0)), ModelIndex(1, 0));
    // The root stays the root; edits land on the right source row.
    EXPECT_TRUE(proxy.mapToSource(ModelIndex::invalid()).isRoot());
    // Proxy row 1 is source row 2. Writing to the unmapped number would hit source row 1, a hidden
    // row.
    EXPECT_TRUE(proxy.setValue(ModelIndex(1, 0), zarn::kDisplayRole, zarn::Variant(42)));
    EXPECT_EQ(source.cell(2, 0), 42);
}

TEST_F(HideFixture, SelectionsMapToTheBaseAndBack)
{
    ModelSelection selection;
    selection.add(ModelIndex(0, 0));
    selection.add(ModelIndex(2, 0));
    // Row -1 with a column stands for the whole column, so it must not be looked up in the row
    // list.
    selection.add(ModelIndex(-1, 1));
    selection.add(ModelIndex(7, 0));
    const ModelSelection base = proxy.mapSelectionToBase(selection);
    // Four entries go in and three come out: row 7 lies past the three visible rows and is
    // dropped, not kept as an invalid index.
    ASSERT_EQ(base.size(), 3u);
    EXPECT_EQ(base.at(0), ModelIndex(0, 0));
    EXPECT_EQ(base.at(1), ModelIndex(4, 0));
    // A whole column stays a whole column.
    EXPECT_EQ(base.at(2), ModelIndex(-1, 1));

    ModelSelection fromBase;
    fromBase.add(ModelIndex(1, 0));
    fromBase.add(ModelIndex(4, 0));
    const ModelSelection mapped = proxy.mapSelectionFromBase(fromBase);
    // Base row 1 holds 11 and is hidden, so only row 4 survives, as proxy row 2.
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped.first(), ModelIndex(2, 0));
}

TEST_F(HideFixture, SourceRowChangesBecomeOneReset)
{
    ModelSignalRecorder recorder(proxy);
    // The source becomes 10, 20, 21, 22, 11, 12, 13, 14. Of the three new rows only 20 and 22
    // show, so the source's row numbers would not describe the change in the proxy.
    source.insertRows(1, TableModel::column({20, 21, 22}));
    EXPECT_EQ(recorder.take(), (Events{"aboutToReset", "reset", "selection()"}));
    EXPECT_EQ(shown(proxy), (std::vector<int>{10, 20, 22, 12, 14}));
    // Takes out 10, 20 and 21. The value 22 moves from source row 3 to row 0, and the mapping
    // below must use the new number.
    source.eraseRows(0, 2);
    EXPECT_EQ(recorder.take(), (Events{"aboutToReset", "reset", "selection()"}));
    EXPECT_EQ(shown(proxy), (std::vector<int>{22, 12, 14}));
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(0, 0)), ModelIndex(0, 0));
}

TEST_F(HideFixture, RefilterAnnouncesOnlyAChange)
{
    ModelSignalRecorder recorder(proxy);
    // The same filter over the same data gives the same row list, so nothing is announced.
    proxy.refilter();
    EXPECT_TRUE(recorder.take().empty());
    proxy.setFilter(hideValues({10}));
    EXPECT_EQ(shown(proxy), (std::vector<int>{10, 12, 14})) << "a new filter waits for the refilter";
    proxy.refilter();
    // A changed row list is announced by an empty selection alone, without the reset pair that row
    // changes of the source bring.
    EXPECT_EQ(recorder.take(), (Events{"selection()"}));
    EXPECT_EQ(shown(proxy), (std::vector<int>{11, 12, 13, 14}));
}

TEST_F(HideFixture, HidingEverythingLeavesNoRows)
{
    proxy.setFilter([](const Model*, int) { return true; });
    proxy.refilter();
    // An empty row list with a filter set means no rows; it must not be taken for an unfiltered
    // proxy, which would show all five.
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.mapToSource(ModelIndex(0, 0)).row(), -1);
    EXPECT_FALSE(proxy.mapFromSource(ModelIndex(0, 0)).isValid());
}

TEST_F(HideFixture, DisablingShowsTheSourceAndKeepsTheRowList)
{
    ModelSignalRecorder recorder(proxy);
    proxy.setEnabled(false);
    EXPECT_EQ(recorder.take(), (Events{"selection()"}));
    EXPECT_EQ(shown(proxy), (std::vector<int>{10, 11, 12, 13, 14}));
    // The row list stays as it was while queries bypass it and go straight to the source.
    EXPECT_EQ(proxy.visibleRows(), (ModelRowMap{0, 2, 4}));
    // Disabled, the source's row signals pass as they came.
    source.insertRows(5, TableModel::column({15}));
    EXPECT_EQ(recorder.take(), (Events{"inserted(root,5,5)"}));
    // The row added meanwhile holds 15, which the filter hides, so the same three rows come back.
    proxy.setEnabled(true);
    EXPECT_EQ(shown(proxy), (std::vector<int>{10, 12, 14}));
}

TEST(ModelProxyHideTest, EnabledWithoutAFilterForwardsQueriesButResetsOnRowChanges)
{
    TableModel source(1, TableModel::column({3, 4}));
    ModelProxyHide proxy;
    proxy.setSource(&source);
    ModelSignalRecorder recorder(proxy);
    // Being enabled is not enough to be filtering: with no filter the queries go to the source.
    // Row changes still arrive as a reset, unlike in the disabled proxy above, which passes them
    // on.
    EXPECT_FALSE(proxy.isFiltering());
    EXPECT_EQ(shown(proxy), (std::vector<int>{3, 4}));
    source.insertRows(0, TableModel::column({2}));
    EXPECT_EQ(recorder.take(), (Events{"aboutToReset", "reset", "selection()"}));
    EXPECT_EQ(shown(proxy), (std::vector<int>{2, 3, 4}));
}

// Before, a reset of the source left the old rows in place: rows beyond the
// new source were still shown and mapped.
TEST_F(HideFixture, ASourceResetRefilters)
{
    ModelSignalRecorder recorder(proxy);
    source.resetTo(TableModel::column({1, 2}));
    // The source's own selection reset follows its reset.
    EXPECT_EQ(recorder.take(), (Events{"aboutToReset", "reset", "selection()", "selection()"}));
    // Of the new values 1 and 2 only the second is even, so one row is left and it maps to source
    // row 1. Proxy row 2, valid before the reset, now maps to row -1.
    EXPECT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.mapToSource(ModelIndex(0, 0)), ModelIndex(1, 0));
    EXPECT_EQ(proxy.mapToSource(ModelIndex(2, 0)).row(), -1);
}

TEST_F(HideFixture, AnEditAnnouncedAsASelectionRefilters)
{
    ModelSignalRecorder recorder(proxy);
    // Changes 11 to 30 behind the proxy's back; the row turns even but stays hidden until the
    // source sends a signal.
    source.quietRows()[1][0] = 30;
    source.notifySelection(ModelSelection(ModelIndex(1, 0)));
    // The refilter comes first, with its empty selection, then the source's selection is mapped
    // with the new list. In the old list, 0, 2, 4, source row 1 had no place and would have been
    // lost.
    EXPECT_EQ(recorder.take(), (Events{"selection()", "selection(1:0)"}));
    EXPECT_EQ(shown(proxy), (std::vector<int>{10, 30, 12, 14}));
}

TEST_F(HideFixture, AFailingFilterKeepsTheRows)
{
    proxy.setFilter([](const Model*, int row) -> bool {
        // Rows 0 to 2 have already been accepted when the exception comes, so a list built in
        // place would be left half done. The old list must survive whole while the exception goes
        // on to the caller.
        if (row == 3)
            throw std::runtime_error("filter");
        return false;
    });
    EXPECT_THROW(proxy.refilter(), std::runtime_error);
    EXPECT_EQ(proxy.visibleRows(), (ModelRowMap{0, 2, 4}));
}

TEST(ModelProxyHideTest, ColumnSignalsPassWithTheSameColumns)
{
    TableModel source(2, TableModel::column({1}));
    ModelProxyHide proxy;
    proxy.setSource(&source);
    ModelSignalRecorder recorder(proxy);
    // The filter works on rows only, so column numbers are the same on both sides and need no
    // mapping.
    source.notifyColumnsInserted(ModelIndex::invalid(), 1, 2);
    source.notifyColumnsRemoved(ModelIndex::invalid(), 0, 0);
    EXPECT_EQ(recorder.take(), (Events{"columnsInserted(root,1,2)", "columnsRemoved(root,0,0)"}));
}

TEST(ModelProxyHideTest, LifetimesOnEitherSide)
{
    ModelProxyHide proxy;
    {
        // The inner scope makes the source die before the proxy, which has a filter and a row list
        // at that moment.
        TableModel source(1, TableModel::column({1, 2, 3}));
        proxy.setSource(&source);
        proxy.setFilter(&hideOdd);
        proxy.refilter();
        EXPECT_EQ(proxy.rowCount(), 1);
    }
    // The source has died: nothing is shown or mapped.
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.mapToSource(ModelIndex(0, 0)).isValid());
    EXPECT_FALSE(proxy.mapFromBase(ModelIndex(0, 0)).isValid());
    // Refiltering without a source must neither call the filter with a dead model nor fail; it
    // leaves an empty list.
    proxy.refilter();
    EXPECT_TRUE(proxy.visibleRows().empty());

    TableModel source(1, TableModel::column({1, 2}));
    {
        auto shortLived = std::make_unique<ModelProxyHide>();
        shortLived->setSource(&source);
        shortLived->setFilter(&hideOdd);
    }
    // The proxy has died: the source's signals reach nothing.
    source.insertRows(0, TableModel::column({4}));
    // Insertion and reset are both sent after the proxy's end. A connection left behind would call
    // into a destroyed object.
    source.resetTo({});
    EXPECT_EQ(source.rowCount(), 0);
}

TEST(ModelProxyHideTest, ReplacingTheSourceRefiltersBeforeAnnouncing)
{
    TableModel first(1, TableModel::column({1, 2}));
    TableModel second(1, TableModel::column({2, 4, 5, 6}));
    ModelProxyHide proxy;
    // The filter is set before any source, and refilter is never called here: setSource has to
    // apply the filter itself.
    proxy.setFilter(&hideOdd);
    proxy.setSource(&first);
    ModelSignalRecorder recorder(proxy);
    int rowsAtChange = -1;
    // Takes the row count while the signal is being sent, since a count taken after setSource
    // returned could not show the order of the steps.
    proxy.sourceChanged.connect(&recorder, [&](Model*, Model*) { rowsAtChange = proxy.rowCount(); });
    proxy.setSource(&second);
    EXPECT_EQ(recorder.take(), (Events{"sourceChanged(source)", "selection()"}));
    // 2, 4 and 6 pass the filter. A count of 4 would mean the new source was still unfiltered, 1
    // that the first source's list was still in use.
    EXPECT_EQ(rowsAtChange, 3);
}
