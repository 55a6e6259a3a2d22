// The sorting proxy: stable order by one column in both directions, ties kept
// from the previous sort, the transparent mode, row changes of the source,
// resets, the state text, copies and lifetimes.
#include "zarn/model/ModelProxySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/testing/BranchTreeModel.h"
#include "zarn/testing/ModelSignalRecorder.h"
#include "zarn/testing/TableModel.h"

using zarn::Model;
using zarn::ModelIndex;
using zarn::ModelProxySort;
using zarn::ModelRowMap;
using zarn::ModelSelection;
using zarn::ModelSortMode;
using zarn::String;
using zarn::test::ModelSignalRecorder;
using zarn::test::TableModel;
using Events = std::vector<std::string>;

namespace {

constexpr auto kUp = ModelSortMode::Ascending;
constexpr auto kDown = ModelSortMode::Descending;

// The source rows in the proxy's order.
std::vector<int> order(const ModelProxySort& proxy)
{
    const ModelRowMap& rows = proxy.order();
    return std::vector<int>(rows.begin(), rows.end());
}

// Rows (key, second key), so that ties on one column are told apart by the other.
std::vector<TableModel::Row> pairs()
{
    return {{2, 1}, {1, 2}, {2, 0}, {1, 1}, {3, 0}};
}

struct SortFixture : ::testing::Test {
    TableModel source{2, pairs()};
    ModelProxySort proxy;
    void SetUp() override { proxy.setSource(&source); }
};

} // namespace

TEST_F(SortFixture, SortsStablyAndKeepsThePreviousOrderForTies)
{
    struct Step {
        int column;
        ModelSortMode mode;
        std::vector<int> order;
    };
    // Each step starts from the order the one before left.
    const Step steps[] = {
        {0, kUp, {1, 3, 0, 2, 4}},    // first sort: ties in source order
        {0, kDown, {4, 0, 2, 1, 3}},  // groups reversed, ties keep their order
        {1, kUp, {4, 2, 0, 3, 1}},    // 4 before 2 and 0 before 3 from the sort before
        {0, kUp, {3, 1, 2, 0, 4}},    // ties by key 0 in their column-1 order
        {0, static_cast<ModelSortMode>(3), {3, 1, 2, 0, 4}},
    };
    for (const Step& step : steps) {
        proxy.setSort(step.column, step.mode);
        EXPECT_EQ(order(proxy), step.order) << "column " << step.column << " mode " << static_cast<int>(step.mode);
    }
}

TEST(ModelProxySortTest, AllEqualKeysKeepTheirOrderInBothDirections)
{
    TableModel source(1, TableModel::column({7, 7, 7, 7}));
    ModelProxySort proxy;
    proxy.setSource(&source);
    for (ModelSortMode mode : {kUp, kDown, kUp}) {
        proxy.setSort(0, mode);
        EXPECT_EQ(order(proxy), (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(SortFixture, MapsBothWaysAndEditsLandOnTheSourceRow)
{
    proxy.setSort(0, kDown);
    EXPECT_EQ(proxy.mapToSource(ModelIndex(0, 1)), ModelIndex(4, 1));
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(2, 1)), ModelIndex(2, 1));
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(3, 0)), ModelIndex(4, 0));
    EXPECT_EQ(proxy.mapToBase(ModelIndex(1, 0)), ModelIndex(0, 0));
    EXPECT_EQ(proxy.mapFromBase(ModelIndex(1, 0)), ModelIndex(3, 0));
    EXPECT_EQ(proxy.mapToSource(ModelIndex(5, 0)).row(), -1);
    EXPECT_FALSE(proxy.mapFromSource(ModelIndex(5, 0)).isValid());
    EXPECT_EQ(proxy.text(ModelIndex(0, 0), zarn::kDisplayRole), String(u"3"));
    EXPECT_TRUE(proxy.setValue(ModelIndex(0, 1), zarn::kDisplayRole, zarn::Variant(9)));
    EXPECT_EQ(source.cell(4, 1), 9);
    // Index under a row: the list is flat while sorting.
    EXPECT_FALSE(proxy.index(0, 0, ModelIndex(1, 0)).isValid());

    ModelSelection selection;
    selection.add(ModelIndex(0, 0));
    selection.add(ModelIndex(-1, 1));
    selection.add(ModelIndex(9, 0));
    const ModelSelection base = proxy.mapSelectionToBase(selection);
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base.at(0), ModelIndex(4, 0));
    EXPECT_EQ(base.at(1), ModelIndex(-1, 1));
    const ModelSelection back = proxy.mapSelectionFromBase(base);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(0), ModelIndex(0, 0));
}

TEST(ModelProxySortTest, ModeNoneIsTransparentAlsoForBranches)
{
    zarn::test::BranchTreeModel tree;
    tree.root()->grow(2, 2);
    ModelProxySort proxy;
    proxy.setSource(&tree);
    const ModelIndex top = proxy.index(1, 0, ModelIndex::invalid());
    EXPECT_EQ(top, tree.index(1, 0, ModelIndex::invalid()));
    EXPECT_EQ(proxy.rowCount(top), 2);
    const ModelIndex child = proxy.index(1, 0, top);
    EXPECT_EQ(proxy.parent(child), top);
    EXPECT_EQ(proxy.mapToSource(child), child);
}

TEST_F(SortFixture, RowChangesWhileSortingResetAndKeepRowIdentity)
{
    proxy.setSort(0, kUp);
    ASSERT_EQ(order(proxy), (std::vector<int>{1, 3, 0, 2, 4}));
    ModelSignalRecorder recorder(proxy);
    // Rows 0 and 1 go: the survivors keep their places among the ties.
    source.eraseRows(0, 1);
    EXPECT_EQ(recorder.take(), (Events{"reset", "selection()"}));
    EXPECT_EQ(order(proxy), (std::vector<int>{1, 0, 2}));
    source.insertRows(0, {{2, 5}, {0, 0}});
    EXPECT_EQ(recorder.take(), (Events{"reset", "selection()"}));
    // Keys now 2, 0, 2, 1, 2, 3 at source rows 0 .. 5 ... minus the last:
    // (2,5) (0,0) (2,0) (1,1) (3,0); the older 2 stays ahead of the new one.
    EXPECT_EQ(order(proxy), (std::vector<int>{1, 3, 2, 0, 4}));
}

TEST_F(SortFixture, ASourceThatShrinksKeepsTheSurvivorsInTheirOrder)
{
    proxy.setSort(1, kUp);
    ASSERT_EQ(order(proxy), (std::vector<int>{2, 4, 0, 3, 1}));
    source.eraseRows(3, 4);
    proxy.setSortMode(static_cast<ModelSortMode>(3));
    EXPECT_EQ(order(proxy), (std::vector<int>{2, 0, 1}));
}

TEST_F(SortFixture, RowChangesWhileNotSortingPassAsTheyCame)
{
    ModelSignalRecorder recorder(proxy);
    source.insertRows(1, {{0, 0}, {0, 0}});
    source.eraseRows(0, 0);
    EXPECT_EQ(recorder.take(), (Events{"inserted(root,1,2)", "removed(root,0,0)"}));
}

// Before, a reset of the source kept the old order, which named rows the
// source no longer had.
TEST_F(SortFixture, ASourceResetMarksTheOrderOutOfDate)
{
    proxy.setSort(0, kUp);
    ASSERT_EQ(proxy.rowCount(), 5);
    (void)order(proxy);
    ModelSignalRecorder recorder(proxy);
    source.resetTo({{5, 0}, {4, 0}});
    // The source's own selection reset follows its reset.
    EXPECT_EQ(recorder.take(), (Events{"aboutToReset", "reset", "selection()", "selection()"}));
    EXPECT_EQ(order(proxy), (std::vector<int>{1, 0}));
    EXPECT_EQ(proxy.mapToSource(ModelIndex(0, 0)), ModelIndex(1, 0));
    EXPECT_FALSE(proxy.mapFromSource(ModelIndex(3, 0)).isValid());
}

TEST_F(SortFixture, StateTextRoundTrip)
{
    ModelSignalRecorder recorder(proxy);
    proxy.setSort(1, kDown);
    const String text = proxy.stateText();
    EXPECT_NE(toUtf8(text).find("sorting"), std::string::npos);

    ModelProxySort other;
    other.setSource(&source);
    ModelSignalRecorder otherRecorder(other);
    EXPECT_TRUE(other.applyStateText(text));
    EXPECT_EQ(other.sortColumn(), 1);
    EXPECT_EQ(other.sortMode(), kDown);
    EXPECT_EQ(otherRecorder.take(), (Events{"selection()"}));
    // The same state again changes nothing and says nothing.
    EXPECT_FALSE(other.applyStateText(text));
    EXPECT_TRUE(otherRecorder.take().empty());
    // Malformed texts are ignored.
    for (const char16_t* bad : {u"", u"<sorting><col>", u"<other/>", u"<sorting><col>x</col></sorting>"}) {
        EXPECT_FALSE(other.applyStateText(String(bad))) << toUtf8(String(bad));
        EXPECT_EQ(other.sortColumn(), 1);
        EXPECT_EQ(other.sortMode(), kDown);
    }
    EXPECT_TRUE(otherRecorder.take().empty());
}

TEST_F(SortFixture, StateSettingFollowsTheProxyAndOutlivesIt)
{
    auto proxyOnHeap = std::make_unique<ModelProxySort>();
    const auto setting = proxyOnHeap->stateSetting(String(u"grid.sort"));
    EXPECT_EQ(setting->key(), String(u"grid.sort"));
    proxy.setSort(1, kUp);
    setting->apply(zarn::Variant(proxy.stateText()));
    EXPECT_EQ(proxyOnHeap->sortColumn(), 1);
    EXPECT_EQ(setting->currentValue().toString(), proxy.stateText());
    proxyOnHeap.reset();
    setting->apply(zarn::Variant(proxy.stateText()));
    EXPECT_EQ(setting->currentValue().toString(), String());
}

TEST_F(SortFixture, CopyIsAnIndependentUnconnectedProxy)
{
    proxy.setSort(0, kDown);
    ASSERT_EQ(order(proxy), (std::vector<int>{4, 0, 2, 1, 3}));
    ModelProxySort copy(proxy);
    EXPECT_EQ(copy.source(), &source);
    EXPECT_EQ(copy.sortColumn(), 0);
    EXPECT_EQ(copy.sortMode(), kDown);
    EXPECT_EQ(order(copy), order(proxy));

    ModelSignalRecorder recorder(copy);
    source.insertRows(5, {{0, 0}});
    EXPECT_TRUE(recorder.take().empty()) << "a copy is not connected";
    copy.setSource(&source);
    recorder.take();
    source.insertRows(6, {{0, 0}});
    EXPECT_EQ(recorder.take(), (Events{"reset", "selection()"}));

    copy.setSort(1, kUp);
    EXPECT_EQ(proxy.sortColumn(), 0);
}

TEST(ModelProxySortTest, CopyOfAProxyWhoseSourceDiedThrows)
{
    ModelProxySort proxy;
    {
        TableModel source(1, TableModel::column({1}));
        proxy.setSource(&source);
    }
    EXPECT_THROW(ModelProxySort copy(proxy), zarn::EBadGuardedPtr);
    // Never given a source: an empty copy.
    ModelProxySort empty;
    ModelProxySort copy(empty);
    EXPECT_EQ(copy.source(), nullptr);
}

TEST(ModelProxySortTest, LifetimesOnEitherSide)
{
    ModelProxySort proxy;
    {
        TableModel source(1, TableModel::column({3, 1, 2}));
        proxy.setSource(&source);
        proxy.setSort(0, kUp);
        EXPECT_EQ(order(proxy), (std::vector<int>{1, 2, 0}));
    }
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_TRUE(order(proxy).empty());
    EXPECT_FALSE(proxy.mapToSource(ModelIndex(0, 0)).isValid());

    TableModel source(1, TableModel::column({3, 1}));
    {
        ModelProxySort shortLived;
        shortLived.setSource(&source);
        shortLived.setSort(0, kUp);
    }
    source.insertRows(0, TableModel::column({4}));
    source.resetTo({});
    EXPECT_EQ(source.rowCount(), 0);
}

TEST(ModelProxySortTest, ASorterPolicyOrdersInsteadOfTheComparison)
{
    struct Reverse : zarn::ModelSortPolicy {
        int calls = 0;
        void sort(const Model*, zarn::ModelSortRows rows, int, ModelSortMode) override
        {
            ++calls;
            std::reverse(rows.begin(), rows.end());
        }
    } reverse;
    TableModel source(1, TableModel::column({1, 2, 3}));
    ModelProxySort proxy;
    proxy.setSource(&source);
    proxy.setSorter(&reverse);
    proxy.setSort(0, kUp);
    EXPECT_EQ(order(proxy), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(order(proxy), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(reverse.calls, 1) << "sorting is lazy";
}

TEST(ModelProxySortTest, ChainOverAFilterMapsToTheBottom)
{
    TableModel source(1, TableModel::column({5, 2, 8, 3, 6}));
    zarn::ModelProxyHide hide;
    hide.setSource(&source);
    hide.setFilter([](const Model* model, int row) { return model->value(ModelIndex(row, 0), zarn::kSortRole).toInt() < 3; });
    hide.refilter();
    ModelProxySort sort;
    sort.setSource(&hide);
    sort.setSort(0, kDown);
    std::vector<int> bottomRows;
    for (int row = 0; row < sort.rowCount(); ++row)
        bottomRows.push_back(sort.mapToBase(ModelIndex(row, 0)).row());
    EXPECT_EQ(bottomRows, (std::vector<int>{2, 4, 0, 3}));
    EXPECT_EQ(sort.mapFromBase(ModelIndex(4, 0)), ModelIndex(1, 0));
    EXPECT_FALSE(sort.mapFromBase(ModelIndex(1, 0)).isValid());

    ModelSignalRecorder recorder(sort);
    source.insertRows(0, TableModel::column({9}));
    // The filter's reset, then its selection reset passed on.
    EXPECT_EQ(recorder.take(), (Events{"aboutToReset", "reset", "selection()", "selection()"}));
    EXPECT_EQ(sort.mapToBase(ModelIndex(0, 0)), ModelIndex(0, 0));
}

// Rows ordered their own way, or partly without sort values, are still
// ordered by compare, whether sorted directly or through a filter.
TEST(ModelProxySortTest, OwnComparisonsAndRowsWithoutSortValuesOrderByCompare)
{
    // Compares backwards, by the keys' distance from 5.
    struct FromFive : TableModel {
        using TableModel::TableModel;
        int compare(const ModelIndex& a, const ModelIndex& b) const override
        {
            return std::abs(cell(a.row(), 0) - 5) - std::abs(cell(b.row(), 0) - 5);
        }
        bool comparesSortValues() const override { return false; }
    };
    // Rows with key 0 give no sort value: compare goes by display texts.
    struct ZeroHasNoSortValue : TableModel {
        using TableModel::TableModel;
        zarn::Variant value(const ModelIndex& index, int role) const override
        {
            if (role == zarn::kSortRole && index.row() >= 0 && index.row() < rowCount() &&
                cell(index.row(), 0) == 0)
                return zarn::Variant::null();
            return TableModel::value(index, role);
        }
    };
    FromFive fromFive(1, TableModel::column({1, 5, 9, 6, 3}));
    ZeroHasNoSortValue noValue(1, TableModel::column({20, 0, 3, 100}));
    struct Case {
        Model* source;
        std::vector<int> order;
    };
    const Case cases[] = {
        {&fromFive, {1, 3, 4, 0, 2}},
        // Row 1 first either way: by texts "0" is the smallest, by values a
        // null is; the others by their values.
        {&noValue, {1, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        for (const bool filtered : {false, true}) {
            zarn::ModelProxyHide hide;
            hide.setSource(c.source);
            hide.setFilter([](const Model*, int) { return false; });
            hide.refilter();
            ModelProxySort proxy;
            proxy.setSource(filtered ? static_cast<Model*>(&hide) : c.source);
            proxy.setSort(0, kUp);
            EXPECT_EQ(order(proxy), c.order) << (filtered ? "through a filter" : "directly");
        }
    }
}
