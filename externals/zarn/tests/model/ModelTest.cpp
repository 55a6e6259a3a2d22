// The model contract without a source: the default answers, the selection
// depth limit, the notification emitters, row search and comparison, and the
// mapping of indexes and selections along a chain of models.
#include "zarn/model/Model.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "zarn/testing/ModelSignalRecorder.h"

using zarn::Model;
using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::String;
using zarn::Variant;
using zarn::test::ModelSignalRecorder;

namespace {

// Overrides nothing but the destructor.
class BareModel : public Model {};

// A flat list of texts with optional sort values and header texts.
class ListModel : public Model {
public:
    explicit ListModel(std::vector<String> texts = {}, std::vector<Variant> sortValues = {})
        : texts(std::move(texts)), sortValues(std::move(sortValues))
    {
    }
    int rowCount(const ModelIndex& parent) const override
    {
        // Rows exist under the root alone, which makes this a flat list: a cell has no child rows.
        return parent.isRoot() ? static_cast<int>(texts.size()) : 0;
    }
    int columnCount(const ModelIndex&) const override { return 2; }
    String text(const ModelIndex& index, int role) const override
    {
        // The column is not looked at, so both columns show the same text. Rows out of range and
        // roles other than display give an empty text.
        if (index.row() < 0 || index.row() >= static_cast<int>(texts.size()) || role != zarn::kDisplayRole)
            return String();
        return texts[static_cast<std::size_t>(index.row())];
    }
    Variant value(const ModelIndex& index, int role) const override
    {
        // Rows beyond the end of sortValues fall back to the base class, so a list built without
        // sort values has none to compare by.
        if (role == zarn::kSortRole && index.row() >= 0 && index.row() < static_cast<int>(sortValues.size()))
            return sortValues[static_cast<std::size_t>(index.row())];
        return Model::value(index, role);
    }
    String columnHeaderText(int column, const ModelIndex&) const override
    {
        // Column 0 has no header text on purpose of contrast with column 1, so an answer for the
        // wrong column is noticed.
        return column == 1 ? String(u"Second") : String();
    }
    String rowHeaderText(int row, const ModelIndex&) const override
    {
        // Builds one digit from the row, so it is meant for rows 0 to 9: row 3 gives #3.
        return String(u"#") + String(1, static_cast<char16_t>(u'0' + row));
    }

    std::vector<String> texts;
    std::vector<Variant> sortValues;
};

// A model that shows its source's rows shifted down by one (row 0 is empty),
// and that counts how often it was asked for its source.
class ShiftModel : public Model {
public:
    // The source is kept as a plain pointer and not owned; it must outlive this model.
    explicit ShiftModel(Model* source) : source(source) {}
    Model* sourceModel(const ModelIndex&) const override { return source; }
    ModelIndex mapToSource(const ModelIndex& index) const override
    {
        // The root must map to the root, or counts asked for the root would not reach the source's
        // top-level rows.
        if (index.isRoot())
            return index;
        // Row 2 maps to source row 1, while row 0 has no counterpart and becomes the invalid
        // index. The column is kept.
        return index.row() <= 0 ? ModelIndex::invalid() : ModelIndex(index.row() - 1, index.column());
    }
    ModelIndex mapFromSource(const ModelIndex& index) const override
    {
        if (!index.isValid())
            return index;
        // The reverse shift: source row 0 becomes row 1, so no source row ever maps to row 0.
        return ModelIndex(index.row() + 1, index.column());
    }
    Model* source;
};

// Indexes are added in the order given, and the tests rely on it: {2, 0} is reported as 2:0 0:0.
ModelSelection rowsSelection(std::initializer_list<int> rows)
{
    ModelSelection selection;
    for (int row : rows)
        selection.add(ModelIndex(row, 0));
    return selection;
}

} // namespace

TEST(ModelTest, BareModelDefaults)
{
    BareModel model;
    const ModelIndex cell(0, 0);
    // The root and the invalid index are one and the same value here, which is why a failed lookup
    // can be tested with isRoot.
    const ModelIndex& root = ModelIndex::invalid();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(root), 1);
    EXPECT_EQ(model.text(cell, 5), u"");
    EXPECT_EQ(model.value(cell, 5).type(), Variant::TypeNull);
    EXPECT_EQ(model.columnValue(cell, 5).type(), Variant::TypeNull);
    EXPECT_EQ(model.flags(cell), 7u);
    EXPECT_TRUE(model.isExpanded(root));
    EXPECT_FALSE(model.isExpanded(cell));
    EXPECT_FALSE(model.setValue(cell, 5, Variant(1)));
    EXPECT_FALSE(model.setColumnHeaderValue(cell, 5, Variant(1)));
    EXPECT_FALSE(model.setRowHeaderValue(cell, 5, Variant(1)));
    Variant datum;
    EXPECT_FALSE(model.roleData(cell, 16, &datum));
    EXPECT_FALSE(model.hasChildren(cell));
    EXPECT_FALSE(model.canHaveChildren(cell));
    EXPECT_EQ(model.columnSpan(cell), 1);
    EXPECT_EQ(model.rowSpan(cell), 1);
    EXPECT_EQ(model.rowHeaderText(0, root), u"");
    EXPECT_EQ(model.columnHeaderText(0, root), u"");
    EXPECT_FALSE(model.insertRow(0, root));
    EXPECT_FALSE(model.removeRow(0, root));
    EXPECT_FALSE(model.removeRows(rowsSelection({0})));
    EXPECT_FALSE(model.moveRows(rowsSelection({0, 1}), 1));
    ModelSelection result;
    EXPECT_FALSE(model.insertSelection(0, cell, rowsSelection({1}), &result));
    EXPECT_FALSE(model.isOpen(cell));
    EXPECT_FALSE(model.isValidIndex(cell));
    EXPECT_EQ(model.parent(cell), root);
    // A search without a match answers with the root index, not with a row of -1.
    EXPECT_EQ(model.findRow(u"", 5, true), root);
    EXPECT_EQ(model.sourceModel(cell), nullptr);
    // A model without a source is its own base, which ends the walk along a chain.
    EXPECT_EQ(model.baseModel(cell), &model);
    // index builds an index without checking it against the counts, as this model has no rows. A
    // column of -1 equals one of 0x7FFFFFFF, the low 31 bits of -1.
    EXPECT_EQ(model.index(3, -1, root), ModelIndex(3, 0x7FFFFFFF));
    EXPECT_FALSE(model.index(3, 1, root).hasNode());
    EXPECT_EQ(model.mapToBase(cell), cell);
    EXPECT_EQ(model.mapFromBase(cell), cell);
    EXPECT_EQ(model.baseIndex(2, 1), ModelIndex(2, 1));

    // Nothing of these reaches the views.
    ModelSignalRecorder events(model);
    model.setText(cell, 5, u"x");
    model.setExpanded(cell, true);
    model.viewSelectionChanged(rowsSelection({0}));
    EXPECT_TRUE(events.events.empty());
}

TEST(ModelTest, HeaderValuesComeFromTheHeaderTexts)
{
    ListModel model({u"a"});
    // The row of -1 does no harm because a column header value depends on the column alone.
    EXPECT_EQ(model.columnHeaderValue(ModelIndex(-1, 1), 5), Variant(String(u"Second")));
    EXPECT_EQ(model.columnHeaderValue(ModelIndex(-1, 1), 5).type(), Variant::TypeString);
    // Only the display role, 5, is answered from the header text; another role gives a null value,
    // not an empty string.
    EXPECT_EQ(model.columnHeaderValue(ModelIndex(-1, 1), 6).type(), Variant::TypeNull);
    EXPECT_EQ(model.rowHeaderValue(ModelIndex(3, 0), 5), Variant(String(u"#3")));
    EXPECT_EQ(model.rowHeaderValue(ModelIndex(3, 0), 12).type(), Variant::TypeNull);
}

TEST(ModelTest, FindRowMatchesTheDisplayTextOfColumnZero)
{
    ListModel model({u"Alpha", u"beta", u"Beta"});
    struct Case {
        const char16_t* text;
        int role;
        bool caseSensitive;
        int row;
    };
    // BETA without case finds row 1 and not row 2, so the first match wins. Alph finds nothing,
    // since the whole text must match and not just its beginning. The -1 rows mark searches that
    // must fail.
    const Case cases[] = {
        {u"beta", 5, true, 1},   {u"Beta", 5, true, 2},   {u"BETA", 5, false, 1},
        {u"BETA", 5, true, -1},  {u"alpha", 5, false, 0}, {u"Alph", 5, false, -1},
        {u"Alpha", 6, false, -1},
    };
    for (const Case& c : cases) {
        const ModelIndex found = model.findRow(c.text, c.role, c.caseSensitive);
        if (c.row < 0) {
            EXPECT_TRUE(found.isRoot()) << zarn::toUtf8(String(c.text));
        } else {
            EXPECT_EQ(found, ModelIndex(c.row, 0)) << zarn::toUtf8(String(c.text));
        }
    }
}

TEST(ModelTest, CompareUsesTheFirstRowsSortValueToChoose)
{
    // Rows 0 and 1 have no sort value: display texts, ignoring case.
    ListModel texts({u"b", u"A", u"c"});
    // b against A is greater when case is ignored, and swapping the indexes must swap the sign.
    EXPECT_GT(texts.compare(ModelIndex(0, 0), ModelIndex(1, 0)), 0);
    EXPECT_LT(texts.compare(ModelIndex(1, 0), ModelIndex(0, 0)), 0);
    EXPECT_EQ(texts.compare(ModelIndex(1, 0), ModelIndex(1, 0)), 0);

    // Sort values decide against the texts; only a's value chooses.
    ListModel sorted({u"a", u"b", u"c"}, {Variant(5), Variant(2), Variant()});
    EXPECT_GT(sorted.compare(ModelIndex(0, 0), ModelIndex(1, 0)), 0);
    EXPECT_LT(sorted.compare(ModelIndex(1, 0), ModelIndex(0, 0)), 0);
    // Row 2's sort value is empty: its text against row 0's text.
    EXPECT_GT(sorted.compare(ModelIndex(2, 0), ModelIndex(0, 0)), 0);
}

TEST(ModelTest, ValidIndexesLieInsideTheParentsCounts)
{
    ListModel model({u"a", u"b"});
    struct Case {
        ModelIndex index;
        bool valid;
    };
    // The model has two rows and two columns, so 1:1 is the last valid cell. The limits themselves
    // and negative numbers are out.
    const Case cases[] = {
        {ModelIndex(0, 0), true},
        {ModelIndex(1, 1), true},
        {ModelIndex(-1, 0), false},
        {ModelIndex(2, 0), false},         // row == rowCount
        {ModelIndex(0, 2), false},         // column == columnCount
        {ModelIndex(0, 0x40000000), false}, // bit 30: a negative column
        {ModelIndex(0, -1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.isValidIndex(c.index), c.valid) << c.index.row() << "," << c.index.column();
}

TEST(ModelTest, NotificationsComeInTheContractsOrder)
{
    BareModel model;
    // The recorder must be connected before the first notification, as signals emitted earlier
    // would be missed.
    ModelSignalRecorder events(model);
    model.notifyRowsInserted(ModelIndex::invalid(), 0, 2);
    model.notifyRowsRemoved(ModelIndex(1, 0), 3, 3);
    model.notifyColumnsRemoved(ModelIndex::invalid(), 0, 1);
    model.notifyColumnsInserted(ModelIndex::invalid(), 0, 2);
    model.notifyAboutToReset();
    model.notifyReset();
    model.notifySelection(rowsSelection({2, 0}));
    model.notifySourceChanged(nullptr);
    // Nine events come from eight calls: the reset is followed by an empty selection, so that
    // views drop indexes from before the reset. The later selection keeps its order, 2:0 before
    // 0:0.
    EXPECT_EQ(events.take(), (std::vector<std::string>{
                                 "inserted(root,0,2)",
                                 "removed(1:0,3,3)",
                                 "columnsRemoved(root,0,1)",
                                 "columnsInserted(root,0,2)",
                                 "aboutToReset",
                                 "reset",
                                 "selection()",
                                 "selection(2:0 0:0)",
                                 "sourceChanged(null)",
                             }));
}

TEST(ModelTest, NestedSelectionEmissionsStopAtTheDepthLimit)
{
    BareModel model;
    int calls = 0;
    uint64_t deepest = 0;
    // Every call of this slot emits again from inside the emission, so without a limit it would
    // recurse until the stack ran out.
    model.selectionChanged.connect([&](const ModelSelection&, const Model* sender) {
        ++calls;
        // The depth already counts the emission under way: the outermost one is seen as 1.
        deepest = std::max(deepest, sender->notifyDepth());
        model.notifySelection(rowsSelection({calls}));
    });
    model.notifySelectionReset();
    // The calls run at depths 1 to 101. The emission attempted from the last one is dropped
    // without an error, and the whole nest then returns.
    EXPECT_EQ(calls, 101);
    EXPECT_EQ(deepest, 101u);
    // Back to zero after the nest; a count left over would use up the limit for later
    // notifications.
    EXPECT_EQ(model.notifyDepth(), 0u);
}

TEST(ModelTest, DepthCounterIsRestoredWhenASlotThrows)
{
    BareModel model;
    int calls = 0;
    model.selectionChanged.connect([&](const ModelSelection&, const Model*) {
        // Throws at the third nested call, so three levels have to be undone while the exception
        // passes through.
        if (++calls == 3)
            throw std::runtime_error("slot");
        model.notifySelectionReset();
    });
    EXPECT_THROW(model.notifySelectionReset(), std::runtime_error);
    EXPECT_EQ(model.notifyDepth(), 0u);
    // Starting from 10 keeps the counter from ever meeting 3 again, so the slot no longer throws
    // and the recursion ends at the depth limit instead.
    calls = 10;
    model.notifySelectionReset();
    EXPECT_GT(calls, 10);
}

TEST(ModelTest, SlotThatDestroysTheModelEndsTheNotification)
{
    auto model = std::make_unique<BareModel>();
    int after = 0;
    // Two different resets: the outer one is the model's signal, the inner one empties the
    // unique_ptr. The model is thus destroyed while its own signal is being emitted.
    model->reset.connect([&] { model.reset(); });
    model->selectionChanged.connect([&](const ModelSelection&, const Model*) { ++after; });
    model->notifyReset();
    EXPECT_EQ(model, nullptr);
    // A reset is normally followed by a selection change; after the destruction this second signal
    // must not be touched, so the slot is not called.
    EXPECT_EQ(after, 0);
}

TEST(ModelTest, QueriesGoToTheSourceWithMappedIndexes)
{
    // Row 0 has no sort value and row 1 has 7, so the two rows take different paths when values
    // and comparisons are asked for.
    ListModel source({u"a", u"b"}, {Variant(), Variant(7)});
    ShiftModel shift(&source);
    EXPECT_EQ(shift.rowCount(), 2); // the root maps to the root
    EXPECT_EQ(shift.columnCount(ModelIndex::invalid()), 2);
    // Row 2 here is source row 1, which is b. Row 0 maps to nothing and gives an empty text.
    EXPECT_EQ(shift.text(ModelIndex(2, 0), 5), u"b");
    EXPECT_EQ(shift.text(ModelIndex(0, 0), 5), u"");
    EXPECT_EQ(shift.value(ModelIndex(2, 0), 14), Variant(7));
    // A row that maps to no source row has no flags.
    EXPECT_EQ(shift.flags(ModelIndex(0, 0)), 0u);
    EXPECT_EQ(shift.flags(ModelIndex(1, 0)), 7u);
    EXPECT_EQ(shift.columnHeaderText(1, ModelIndex::invalid()), u"Second");
    // Header values: only the column (row header: only the row) is mapped.
    EXPECT_EQ(shift.rowHeaderValue(ModelIndex(2, 0), 5), Variant(String(u"#1")));
    // Row 2 of the index plays no part; column 1 goes through unchanged and gives the source's
    // header.
    EXPECT_EQ(shift.columnHeaderValue(ModelIndex(2, 1), 5), Variant(String(u"Second")));
    // The source's row is found, and named as this model's row.
    EXPECT_EQ(shift.findRow(u"B", 5, false), ModelIndex(2, 0));
    EXPECT_TRUE(shift.findRow(u"z", 5, false).isRoot());
    EXPECT_EQ(shift.baseModel(ModelIndex(1, 0)), &source);
    // These are source rows 0 and 1. The first has no sort value, so the texts a and b decide
    // although the second one has 7.
    EXPECT_LT(shift.compare(ModelIndex(1, 0), ModelIndex(2, 0)), 0);
    // Expansion: the root (and what maps to it) keeps the default answer.
    EXPECT_TRUE(shift.isExpanded(ModelIndex::invalid()));
    EXPECT_FALSE(shift.isExpanded(ModelIndex(0, 0)));
}

TEST(ModelTest, IndexesMapAlongTheChain)
{
    ListModel base({u"a", u"b", u"c"});
    ShiftModel middle(&base);
    // The chain is top over middle over base, and each step down takes one from the row: top row 3
    // is middle row 2 and base row 1.
    ShiftModel top(&middle);
    BareModel stranger;

    const ModelIndex topIndex(3, 1);
    // Mapping to the model itself takes no step and returns the index as it is.
    EXPECT_EQ(top.mapTo(topIndex, &top), topIndex);
    EXPECT_EQ(top.mapTo(topIndex, &middle), ModelIndex(2, 1));
    EXPECT_EQ(top.mapTo(topIndex, &base), ModelIndex(1, 1));
    // A model outside the chain cannot be reached, so the answer is the root and not the index
    // from the last model passed.
    EXPECT_TRUE(top.mapTo(topIndex, &stranger).isRoot());
    EXPECT_EQ(top.mapToBase(topIndex), ModelIndex(1, 1));
    // An index that maps to nothing on the way stops there.
    EXPECT_TRUE(top.mapToBase(ModelIndex(1, 0)).isRoot());
    // Here the row and column are this model's own: row 4 goes down two steps to base row 2.
    EXPECT_EQ(top.baseIndex(4, 0), ModelIndex(2, 0));

    // Upwards each step adds one, and the steps start next to the base: 1 becomes 2 in middle and
    // then 3 in top.
    EXPECT_EQ(top.mapFrom(&base, ModelIndex(1, 1)), topIndex);
    EXPECT_EQ(top.mapFrom(&middle, ModelIndex(2, 1)), topIndex);
    EXPECT_EQ(top.mapFrom(&top, topIndex), topIndex);
    EXPECT_TRUE(top.mapFrom(&stranger, ModelIndex(1, 1)).isRoot());
    EXPECT_EQ(top.mapFromBase(ModelIndex(0, 0)), ModelIndex(2, 0));
    EXPECT_EQ(top.baseModel(topIndex), &base);

    // Selections: unmapped indexes are dropped.
    const ModelSelection selection = rowsSelection({0, 2, 4});
    // Row 0 maps to nothing and drops out, 2 becomes 0 and 4 becomes 2. The order of the others is
    // kept.
    const ModelSelection down = top.mapSelectionTo(selection, &base);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down.at(0), ModelIndex(0, 0));
    EXPECT_EQ(down.at(1), ModelIndex(2, 0));
    // The way back yields 2 and 4; the dropped row 0 does not return, so a round trip can shrink a
    // selection.
    const ModelSelection up = top.mapSelectionFrom(&base, down);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up.at(0), ModelIndex(2, 0));
    EXPECT_EQ(up.at(1), ModelIndex(4, 0));
    EXPECT_TRUE(top.mapSelectionTo(selection, &stranger).isEmpty());
    // The direction counts: top lies above base and is not one of its sources, so nothing can be
    // mapped from it.
    EXPECT_TRUE(base.mapSelectionFrom(&top, selection).isEmpty());
    EXPECT_EQ(top.mapSelectionToBase(selection).size(), 2u);
    EXPECT_EQ(top.mapSelectionFromBase(down).at(1), ModelIndex(4, 0));
}

TEST(ModelTest, SelectionsToTheSourceCarryCurrentAndAnchor)
{
    ListModel base({u"a", u"b", u"c"});
    ShiftModel shift(&base);
    // Current and anchor are set to different rows, so that a mix-up of the two would show.
    ModelSelection selection;
    selection.setCurrent(ModelIndex(2, 0));
    selection.add(ModelIndex(3, 0));
    selection.setAnchorIndex(ModelIndex(3, 0));

    // Current and anchor are mapped like the selected rows: 2 becomes 1 and 3 becomes 2.
    const ModelSelection down = shift.mapSelectionToSource(selection);
    EXPECT_EQ(down.current(), ModelIndex(1, 0));
    EXPECT_EQ(down.anchor(), ModelIndex(2, 0));
    const ModelSelection up = shift.mapSelectionFromSource(down);
    EXPECT_EQ(up.current(), ModelIndex(2, 0));
    EXPECT_EQ(up.anchor(), ModelIndex(3, 0));
    // The base-relative forms do not carry them.
    EXPECT_TRUE(shift.mapSelectionToBase(selection).current().isRoot());
    EXPECT_TRUE(shift.mapSelectionFromBase(down).anchor().isRoot());
}

TEST(ModelTest, EditsGoToTheSourceOnlyWithMappedRows)
{
    // Records the edits that reach it.
    class Target : public ListModel {
    public:
        Target() : ListModel({u"a", u"b"}) {}
        bool removeRows(const ModelSelection& selection) override
        {
            // Stores how many indexes arrived, which shows whether unmapped ones were removed on
            // the way.
            removed.push_back(selection.size());
            return true;
        }
        bool moveRows(const ModelSelection& selection, int offset) override
        {
            // Packs offset and count into one number: offset -1 with two rows gives -10 + 2 = -8.
            moved.push_back(offset * 10 + static_cast<int>(selection.size()));
            return true;
        }
        bool insertSelection(int, const ModelIndex& target, const ModelSelection&, ModelSelection* result) override
        {
            // Stores the target's row as the source sees it, after mapping.
            inserted.push_back(target.row());
            // The result is optional, so it is written only when the caller passed one. The row 0
            // put there is a source row and has to be mapped back by the model above.
            if (result != nullptr) {
                result->clear();
                result->add(ModelIndex(0, 0));
            }
            return true;
        }
        std::vector<std::size_t> removed;
        std::vector<int> moved;
        std::vector<int> inserted;
    };
    Target source;
    ShiftModel shift(&source);
    // Row 0 has no source row, so the selection is empty after mapping and the edit is refused
    // without asking the source.
    EXPECT_FALSE(shift.removeRows(rowsSelection({0})));
    // A partly mapped selection goes through with what is left: rows 1 and 2, hence the count of 2
    // below.
    EXPECT_TRUE(shift.removeRows(rowsSelection({0, 1, 2})));
    EXPECT_FALSE(shift.moveRows(rowsSelection({0}), 1));
    EXPECT_TRUE(shift.moveRows(rowsSelection({1, 2}), -1));
    ModelSelection result;
    // Refused because of the target, which maps to nothing; the next call is refused because of
    // the selected row.
    EXPECT_FALSE(shift.insertSelection(0, ModelIndex(0, 0), rowsSelection({1}), &result));
    EXPECT_FALSE(shift.insertSelection(0, ModelIndex(1, 0), rowsSelection({0}), &result));
    EXPECT_TRUE(shift.insertSelection(0, ModelIndex(2, 0), rowsSelection({1}), &result));
    // One entry in each list proves that the refused edits never reached the source.
    EXPECT_EQ(source.removed, (std::vector<std::size_t>{2}));
    EXPECT_EQ(source.moved, (std::vector<int>{-8}));
    EXPECT_EQ(source.inserted, (std::vector<int>{1}));
    // The source's result comes back in this model's rows.
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result.at(0), ModelIndex(1, 0));
}
