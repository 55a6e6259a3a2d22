/*
 * Checks a model whose rows are reference-counted items: how cells reach an item or its column
 * items, which signals follow a change, and when the model lets go of an item. Items are appended
 * through RCPtr, and tests that hold a second reference read its count to see whether the model's
 * own is gone. A recorder attached after the setup keeps setup signals out of the expected lists.
 * The last tests place a sorting proxy over the model, which then serves as both source and
 * sorter.
 */
#include "zarn/model/StandardItemModel.h"

#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/testing/ModelSignalRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::StandardModelItem;
using zarn::String;
using zarn::Variant;

namespace {

// An item that writes its name to a log when it is destroyed, making the order of release visible.
// The log is held by plain pointer and must outlive every such item.
class TracedItem : public zarn::StandardModelItem {
public:
    // The base class is initialised before the members, so the text is copied from name before
    // name is moved into name_.
    TracedItem(std::vector<std::string>* log, std::string name)
        : StandardModelItem(zarn::String(name)), log_(log), name_(std::move(name))
    {
    }
    ~TracedItem() override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

} // namespace

// Clearing drops the rows from last to first but announces them as one range, at a point where the
// row count is already 0. An empty model sends nothing.
TEST(StandardItemModelTest, ClearReleasesFromTheBack)
{
    // Declared ahead of the model and the held item, so it is destroyed after them and can still
    // take the entry for "b" at the end of the test.
    std::vector<std::string> destroyed;
    zarn::StandardItemModel model;
    std::vector<std::pair<int, int>> removed;
    // Starts at a value no row count has, so a signal that never came can't look like a count of
    // 0.
    int rowsAtSignal = -1;
    model.rowsRemoved.connect([&](const ModelIndex& parent, int first, int last) {
        EXPECT_TRUE(parent.isRoot());
        removed.push_back({first, last});
        rowsAtSignal = model.rowCount();
    });

    model.clear();
    EXPECT_TRUE(removed.empty());

    zarn::RCPtr<zarn::StandardModelItem> kept(new TracedItem(&destroyed, "b"));
    model.appendRow(zarn::RCPtr<zarn::StandardModelItem>(new TracedItem(&destroyed, "a")));
    model.appendRow(kept);
    model.appendRow(zarn::RCPtr<zarn::StandardModelItem>(new TracedItem(&destroyed, "c")));
    EXPECT_EQ(model.text(ModelIndex(1, 0), 5), u"b");

    model.clear();
    // "b" is still held elsewhere and survives.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(rowsAtSignal, 0);
    // The model gave up its reference to "b", leaving only the one held here.
    EXPECT_EQ(kept->referenceCount(), 1);
}

// A new model starts with one column that has an empty name. Asking for a column that doesn't
// exist also gives an empty name, so the name alone doesn't tell whether a column is there.
TEST(StandardItemModelTest, NewModelHasOneUnnamedColumn)
{
    zarn::StandardItemModel model;
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(model.columnName(0), u"");
    EXPECT_EQ(model.columnName(5), u"");
    EXPECT_EQ(model.columnName(-1), u"");

    zarn::test::ModelSignalRecorder recorder(model);
    model.setColumnNames({String(u"Name"), String(u"Size")});
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 2);
    EXPECT_EQ(model.columnHeaderText(1, ModelIndex::invalid()), u"Size");
    // Replacing the names changes the column count as well, and a single reset tells the views.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selection()"}));
}

// An item answers for column 0 itself until it is given column items; from then on, the item at
// each position answers for that column. Columns without an item are empty, refuse a set and span
// 1.
TEST(StandardItemModelTest, ColumnItemsAnswerForTheirColumns)
{
    RCPtr<StandardModelItem> item(new StandardModelItem(String(u"plain"), 7));
    EXPECT_EQ(item->value(5, 0).toString(), u"plain");
    EXPECT_TRUE(item->value(5, 1).isEmpty());
    EXPECT_FALSE(item->setValue(5, Variant(u"x"), 1));
    EXPECT_EQ(item->columnSpanFor(3), 1);

    RCPtr<StandardModelItem> first(new StandardModelItem(String(u"first")));
    RCPtr<StandardModelItem> second(new StandardModelItem(String(u"second")));
    second->columnSpan = 2;
    item->appendColumnItem(first);
    item->appendColumnItem(second);
    // The item's own text "plain" no longer shows, because the first column item now answers for
    // column 0.
    EXPECT_EQ(item->value(5, 0).toString(), u"first");
    EXPECT_EQ(item->value(5, 1).toString(), u"second");
    EXPECT_TRUE(item->value(5, 2).isEmpty());
    EXPECT_TRUE(item->setValue(6, Variant(u"tip"), 1));
    // The tooltip set through the row item for column 1 is stored in the second column item
    // itself.
    EXPECT_EQ(second->value(6).toString(), u"tip");
    EXPECT_FALSE(item->setValue(6, Variant(u"tip"), 2));
    EXPECT_EQ(item->columnSpanFor(1), 2);
    EXPECT_EQ(item->columnSpanFor(2), 1);
}

// Traces cells to their items inside, at the edge of and outside the model. Flags and row span
// come from the row's item even for column 1, which has no item and no text, while an index
// outside the rows or columns gets no flags and spans of 1.
TEST(StandardItemModelTest, CellsAnswerThroughTheirItems)
{
    zarn::StandardItemModel model;
    model.setColumnNames({String(u"A"), String(u"B")});
    RCPtr<StandardModelItem> row(new StandardModelItem(String(u"one"), 3));
    row->rowSpan = 2;
    model.appendRow(row);

    struct Case {
        ModelIndex index;
        const char16_t* text;
        unsigned flags;
        int rowSpan;
    };
    const Case cases[] = {
        {ModelIndex(0, 0), u"one", 3u, 2},
        {ModelIndex(0, 1), u"", 3u, 2}, // no column items: only column 0 has values
        {ModelIndex(0, 2), u"", 0u, 1}, // beyond the columns
        {ModelIndex(1, 0), u"", 0u, 1}, // beyond the rows
        {ModelIndex(-1, 0), u"", 0u, 1},
        {ModelIndex(0, -1), u"", 3u, 1}, // the whole row: its item's flags
        {ModelIndex(1, -1), u"", 0u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::test::ModelSignalRecorder::describe(c.index));
        EXPECT_EQ(model.text(c.index, 5), c.text);
        EXPECT_EQ(model.flags(c.index).bits(), c.flags);
        EXPECT_EQ(model.rowSpan(c.index), c.rowSpan);
        EXPECT_EQ(model.columnSpan(c.index), 1);
    }
    EXPECT_TRUE(model.value(ModelIndex(-1, 0), 5).isEmpty());
    EXPECT_EQ(model.item(0), row.get());
    // A missing row gives null here, where item of the list models throws, so callers have to
    // check.
    EXPECT_EQ(model.item(1), nullptr);
    EXPECT_EQ(model.item(-1), nullptr);
}

// A successful set sends the index of the changed cell, not a full reset, and a set on a missing
// row sends nothing.
TEST(StandardItemModelTest, SettingACellNotifiesThatCellOnly)
{
    zarn::StandardItemModel model;
    model.appendRow(RCPtr<StandardModelItem>(new StandardModelItem(String(u"old"))));
    zarn::test::ModelSignalRecorder recorder(model);

    EXPECT_TRUE(model.setValue(ModelIndex(0, 0), 5, Variant(u"new")));
    EXPECT_EQ(model.text(ModelIndex(0, 0), 5), u"new");
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selection(0:0)"}));

    EXPECT_FALSE(model.setValue(ModelIndex(3, 0), 5, Variant(u"x")));
    EXPECT_TRUE(recorder.take().empty());
}

// Returns whether a text was found together with the index of the first match from the top. The
// last argument turns case sensitivity on: "ABC" stops at "abc" in row 1 without it and goes on to
// row 2 with it.
TEST(StandardItemModelTest, FindComparesColumnZeroTexts)
{
    zarn::StandardItemModel model;
    for (const char16_t* text : {u"xyz", u"abc", u"ABC"})
        model.appendRow(RCPtr<StandardModelItem>(new StandardModelItem(String(text))));

    auto [found, index] = model.find(String(u"ABC"), 5, false);
    EXPECT_TRUE(found);
    EXPECT_EQ(index.row(), 1);
    std::tie(found, index) = model.find(String(u"ABC"), 5, true);
    EXPECT_TRUE(found);
    EXPECT_EQ(index.row(), 2);
    std::tie(found, index) = model.find(String(u"aBc"), 5, true);
    EXPECT_FALSE(found);
}

// Removing a row gives up the model's reference and sends the removal alone. clearRows adds a
// selection reset after it, so a caller of removeRow has to deal with the selection itself.
TEST(StandardItemModelTest, RemoveRowReleasesTheModelsReference)
{
    zarn::StandardItemModel model;
    RCPtr<StandardModelItem> kept(new StandardModelItem(String(u"a")));
    model.appendRow(kept);
    model.appendRow(RCPtr<StandardModelItem>(new StandardModelItem(String(u"b"))));
    zarn::test::ModelSignalRecorder recorder(model);

    EXPECT_TRUE(model.removeRow(0));
    EXPECT_EQ(kept->referenceCount(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"removed(root,0,0)"}));
    EXPECT_FALSE(model.removeRow(4));

    model.clearRows();
    // Only the two signals of clearRows: the refused removal of row 4 left nothing in the log.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"removed(root,0,0)", "selection()"}));
}

// Sorts through a proxy while the model's own row order stays untouched. Texts and numbers are
// both compared by the values in the chosen column.
TEST(StandardItemModelTest, SortsAProxyByColumnValues)
{
    zarn::StandardItemModel model;
    const std::pair<const char16_t*, int> rows[] = {{u"c", 2}, {u"a", 1}, {u"b", 2}, {u"d", 1}};
    for (const auto& [text, size] : rows) {
        RCPtr<StandardModelItem> item(new StandardModelItem(0));
        item->appendColumnItem(RCPtr<StandardModelItem>(new StandardModelItem(String(text))));
        RCPtr<StandardModelItem> sizeItem(new StandardModelItem(0));
        sizeItem->setValue(5, Variant(size));
        item->appendColumnItem(sizeItem);
        model.appendRow(item);
    }
    model.setColumnNames({String(u"Name"), String(u"Size")});

    zarn::ModelProxySort sort;
    sort.setSorter(&model);
    sort.setSource(&model);
    // Reads one column through the proxy from top to bottom, so the resulting string is the
    // displayed order.
    auto shown = [&](int column) {
        std::u16string text;
        for (int row = 0; row < sort.rowCount(); ++row)
            text += sort.text(sort.index(row, column, ModelIndex::invalid()), 5);
        return text;
    };
    // Unsorted until given a column and a mode.
    EXPECT_EQ(shown(0), u"cabd");
    sort.setSort(0, zarn::ModelSortMode::Ascending);
    EXPECT_EQ(shown(0), u"abcd");
    sort.setSort(0, zarn::ModelSortMode::Descending);
    EXPECT_EQ(shown(0), u"dcba");
    // Equal sizes keep the order they had.
    sort.setSort(1, zarn::ModelSortMode::Ascending);
    // Ties keep the order shown before, not the source order. From d, c, b, a with sizes 1, 2, 2,
    // 1, the ones come first as d, a and the twos follow as c, b; source order would have given
    // adcb.
    EXPECT_EQ(shown(0), u"dacb");
}

// Rows of items made with the default flags can be selected, cell by cell and
// as whole rows, directly and through the sorting proxy a grid shows.
TEST(StandardItemModelTest, ItemsWithDefaultFlagsCanBeSelected)
{
    zarn::StandardItemModel model;
    model.setColumnNames({String(u"A"), String(u"B")});
    for (const char16_t* text : {u"one", u"two", u"three"})
        model.appendRow(RCPtr<StandardModelItem>(new StandardModelItem(String(text))));
    // Made without text or flags, so what row 3 allows comes from the constructor's defaults
    // alone.
    RCPtr<StandardModelItem> plain(new StandardModelItem());
    model.appendRow(plain);
    EXPECT_TRUE(model.flags(ModelIndex(3, 0)).testFlag(zarn::ModelFlag::Selectable));
    EXPECT_FALSE(model.flags(ModelIndex(3, 0)).testFlag(zarn::ModelFlag::Editable));

    zarn::ModelProxySort sort;
    sort.setSorter(&model);
    sort.setSource(&model);
    // Both pointers are cast to the base type because a braced list in a range loop needs elements
    // of one type.
    for (const zarn::Model* view : {static_cast<const zarn::Model*>(&model), static_cast<const zarn::Model*>(&sort)}) {
        zarn::ModelSelection selection;
        for (const ModelIndex& index : {ModelIndex(1, -1), ModelIndex(2, 1), ModelIndex(3, -1)})
            EXPECT_FALSE(zarn::ModelSelection::isUnusable(*view, index)) << index.row() << "," << index.signedColumn();
        selection.add(ModelIndex(1, -1));
        selection.add(ModelIndex(2, 1));
        selection.add(ModelIndex(3, -1));
        // False means that nothing had to be dropped. All three entries survive, the whole rows
        // given by column -1 as well as the single cell.
        EXPECT_FALSE(selection.removeInvalid(*view));
        EXPECT_EQ(selection.size(), 3u);
        // The model has four rows, so row 4 is the first that doesn't exist; this shows that the
        // check can say no.
        EXPECT_TRUE(zarn::ModelSelection::isUnusable(*view, ModelIndex(4, -1)));
    }
}
