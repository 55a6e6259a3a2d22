// The model selection: wildcard membership, ranges, row and column widening,
// offsets, equality and value semantics, the lookup of large selections, and
// the text form written and read back for lists and trees.
#include "zarn/model/ModelSelection.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/markup/JsonTokenizer.h"
#include "zarn/model/Model.h"
#include "zarn/testing/BranchTreeModel.h"

using zarn::Model;
using zarn::ModelIndex;
using zarn::ModelSelection;

namespace {

// As a column, -1 stands for the whole row. column() reports it as 0x7FFFFFFF, which scanContains
// compares against, while signedColumn() and the text form show it as -1.
constexpr int kAll = -1;

// A table of rows x columns; rows from `unusableFrom` on lose bit 0 of their flags.
class Table : public Model {
public:
    Table(int rows, int columns) : rows_(rows), columns_(columns) {}
    // Only the root has rows, so the table is flat and its indexes need no path of parents.
    int rowCount(const ModelIndex& parent) const override { return parent.isRoot() ? rows_ : 0; }
    int columnCount(const ModelIndex&) const override { return columns_; }
    // Usability depends on the row alone. The columns of one row are usable or unusable together.
    zarn::ModelFlags flags(const ModelIndex& index) const override
    {
        return index.row() >= unusableFrom ? zarn::ModelFlags(zarn::ModelFlag::Selectable)
                                           : zarn::kDefaultModelFlags;
    }
    void setRows(int rows) { rows_ = rows; }
    // The default lies far above the row counts given to the tables here (10, 30 and 60), so rows
    // stay usable until a test lowers it.
    int unusableFrom = 1 << 30;

private:
    int rows_;
    int columns_;
};

using Tree = zarn::test::BranchTreeModel;

// Builds an index without a node. In a flat table that is enough, but in a tree it does not equal
// the tree's own index at the same place, because the node takes part in the match.
ModelIndex cell(int row, int column)
{
    return ModelIndex(row, column);
}

// Copies the entries out in selection order, so that comparisons check the order too and a
// snapshot outlives later edits of the selection.
std::vector<ModelIndex> entries(const ModelSelection& selection)
{
    return {selection.begin(), selection.end()};
}

// What contains must answer: a scan with the wildcards.
bool scanContains(const ModelSelection& selection, const ModelIndex& wanted)
{
    for (const ModelIndex& entry : selection) {
        // The wildcard works from both sides: an entry for a whole column covers the wanted row,
        // and a wanted row of -1 accepts an entry in some row. Entry (5, -1) against wanted (5, 2)
        // matches because the rows are equal and the entry's column is the wildcard.
        const bool rows = entry.row() == wanted.row() || entry.row() == -1 || wanted.row() == -1;
        const bool columns = entry.column() == wanted.column() || entry.column() == 0x7FFFFFFF ||
                             wanted.column() == 0x7FFFFFFF;
        // The node has no wildcard. A whole row in one branch does not cover the same row number
        // in another branch.
        if (rows && columns && entry.node() == wanted.node())
            return true;
    }
    return false;
}

TEST(ModelSelectionTest, AddRefusesTheInvalidIndexAndWildcardMatches)
{
    ModelSelection selection;
    EXPECT_FALSE(selection.add(ModelIndex()));
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(selection.add(cell(5, kAll)));
    // Cell (5, 2) lies in the whole row 5, so it counts as present and is refused.
    EXPECT_FALSE(selection.add(cell(5, 2)));
    ModelSelection other;
    other.add(cell(5, 2));
    // The overlap also counts the other way round: neither the whole row 5 nor the whole column 2
    // can be added while the single cell (5, 2) is an entry.
    EXPECT_FALSE(other.add(cell(5, kAll)));
    EXPECT_FALSE(other.add(cell(-1, 2)));
    EXPECT_TRUE(other.add(cell(-1, 3)));
    EXPECT_TRUE(other.contains(cell(7, 3)));
    // add changes the entries only. The range ends stay invalid until select, setRange or a range
    // call sets them.
    EXPECT_FALSE(other.anchor().isValid());
    EXPECT_EQ(other.at(5), ModelIndex::invalid());
    // The largest size_t checks that at() compares the position with the size, without arithmetic
    // that could wrap round.
    EXPECT_EQ(other.at(static_cast<std::size_t>(-1)), ModelIndex::invalid());
}

TEST(ModelSelectionTest, SelectMovesTheRangeEvenWhenTheIndexIsThere)
{
    ModelSelection selection(cell(1, 1));
    EXPECT_EQ(selection.anchor(), cell(1, 1));
    selection.select(cell(2, 2));
    // The result tells whether an entry was added, not whether the range moved. Here nothing is
    // added, yet both range ends go back to (1, 1).
    EXPECT_FALSE(selection.select(cell(1, 1)));
    EXPECT_EQ(selection.anchor(), cell(1, 1));
    EXPECT_EQ(selection.current(), cell(1, 1));
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_TRUE(ModelSelection(ModelIndex()).isEmpty());
}

TEST(ModelSelectionTest, ToggleAndRemoveNeedAnExactEntry)
{
    ModelSelection selection;
    selection.add(cell(5, kAll));
    // The cell is covered by the whole row but is no entry of its own. toggle can therefore
    // neither add it nor remove it, and the selection stays as it is.
    selection.toggle(cell(5, 2));
    EXPECT_EQ(entries(selection), std::vector<ModelIndex>{cell(5, kAll)});
    EXPECT_FALSE(selection.remove(cell(5, 2)));
    selection.toggle(cell(6, 1));
    EXPECT_EQ(selection.size(), 2u);
    selection.toggle(cell(5, kAll));
    EXPECT_EQ(entries(selection), std::vector<ModelIndex>{cell(6, 1)});
}

TEST(ModelSelectionTest, RowsKeepEntryOrderAndUniqueRowsSort)
{
    ModelSelection selection;
    for (const ModelIndex& index : {cell(3, 0), cell(3, 1), cell(1, 0), cell(3, 2), cell(-1, 4)})
        selection.add(index);
    // rows() drops a repeat only when it follows directly: the entry rows 3, 3, 1, 3 give 3, 1, 3.
    // The whole column (-1, 4) names no row and is left out.
    EXPECT_EQ(selection.rows(), (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(selection.uniqueRows(), (std::vector<int>{1, 3}));
}

TEST(ModelSelectionTest, RectanglesAreVisitedRowByRow)
{
    ModelSelection selection;
    // The corners may come in either order. They are sorted for the visit, rows 2 to 4 by columns
    // 1 to 5, which makes 3 * 5 = 15 entries.
    EXPECT_TRUE(selection.selectRectangle(cell(2, 5), cell(4, 1)));
    ASSERT_EQ(selection.size(), 15u);
    EXPECT_EQ(selection.at(0), cell(2, 1));
    EXPECT_EQ(selection.at(4), cell(2, 5));
    EXPECT_EQ(selection.at(5), cell(3, 1));
    EXPECT_EQ(selection.at(14), cell(4, 5));
    // The range ends keep the corners as they were passed, not the sorted ones, so the direction
    // of the selection is not lost.
    EXPECT_EQ(selection.anchor(), cell(2, 5));
    EXPECT_EQ(selection.current(), cell(4, 1));

    // With row -1 in both corners the rectangle becomes one whole-column entry for each column
    // from 2 to 5, in rising order.
    const ModelSelection columns(cell(-1, 5), cell(-1, 2));
    EXPECT_EQ(entries(columns), (std::vector<ModelIndex>{cell(-1, 2), cell(-1, 3), cell(-1, 4), cell(-1, 5)}));
    // One corner with the wildcard column is enough to turn the rectangle into whole rows. The 2
    // of the other corner is ignored.
    const ModelSelection rows(cell(1, kAll), cell(3, 2));
    EXPECT_EQ(entries(rows), (std::vector<ModelIndex>{cell(1, kAll), cell(2, kAll), cell(3, kAll)}));
    ModelSelection nothing;
    // Wildcards in both directions name no row and no column, so there is nothing to select.
    EXPECT_FALSE(nothing.selectRectangle(cell(-1, kAll), cell(-1, kAll)));
    EXPECT_TRUE(nothing.isEmpty());
}

TEST(ModelSelectionTest, RangesUseTheModelsIndexesAndDeselect)
{
    Tree tree;
    tree.root()->add();
    tree.root()->add();
    ModelSelection selection(cell(0, 0), cell(1, 1), &tree);
    ASSERT_EQ(selection.size(), 4u);
    // The corners were plain cells, but the entries are the tree's own indexes and carry the root
    // as their node. The anchor checked next stays the plain cell.
    EXPECT_EQ(selection.at(3), ModelIndex(1, 1, tree.root()));
    EXPECT_EQ(selection.anchor(), cell(0, 0));
    EXPECT_TRUE(selection.deselectRange(cell(0, 1), cell(1, 1), &tree));
    EXPECT_EQ(entries(selection),
              (std::vector<ModelIndex>{ModelIndex(0, 0, tree.root()), ModelIndex(1, 0, tree.root())}));
    // The second call finds nothing left to take out and says so. Deselecting also leaves the
    // range ends alone, as the check of current() shows.
    EXPECT_FALSE(selection.deselectRange(cell(0, 1), cell(1, 1), &tree));
    EXPECT_EQ(selection.current(), cell(1, 1));
}

TEST(ModelSelectionTest, InvalidEntriesAreFoundAndRemovedInOrder)
{
    Table table(10, 3);
    ModelSelection selection;
    for (int row : {2, 8, 4, 9, 1})
        selection.add(cell(row, 0));
    EXPECT_FALSE(selection.hasInvalid(table));
    EXPECT_FALSE(selection.removeInvalid(table));
    // Two reasons for removal meet here: rows 8 and 9 now lie past the end, and row 4 still exists
    // but has lost its flag. Rows 2 and 1 remain, in the order they were added.
    table.setRows(8);
    table.unusableFrom = 4;
    EXPECT_TRUE(ModelSelection::isUnusable(table, cell(4, 0)));
    EXPECT_TRUE(selection.hasInvalid(table));
    EXPECT_TRUE(selection.removeInvalid(table));
    EXPECT_EQ(entries(selection), (std::vector<ModelIndex>{cell(2, 0), cell(1, 0)}));
}

TEST(ModelSelectionTest, WholeRowsAndColumns)
{
    // A whole row and a whole column always overlap, so each selection holds
    // only one kind besides cells.
    ModelSelection withColumn;
    for (const ModelIndex& index : {cell(1, 0), cell(-1, 2), cell(3, kAll), cell(1, 4)})
        withColumn.add(index);
    ASSERT_EQ(entries(withColumn), (std::vector<ModelIndex>{cell(1, 0), cell(-1, 2), cell(1, 4)}));
    withColumn.setRange(cell(1, 0), cell(1, 4));
    ModelSelection rows = withColumn;
    // Cells (1, 0) and (1, 4) fall together into one entry for row 1, and the whole column is
    // dropped because it names no row. The range ends are widened too.
    rows.selectWholeRows();
    EXPECT_EQ(entries(rows), (std::vector<ModelIndex>{cell(1, kAll)}));
    EXPECT_EQ(rows.anchor(), cell(1, kAll));
    EXPECT_EQ(rows.current(), cell(1, kAll));
    ModelSelection removed = withColumn;
    // The whole column crosses row 1 but survives, since its own row is -1 and not 1.
    removed.removeRow(1);
    EXPECT_EQ(entries(removed), (std::vector<ModelIndex>{cell(-1, 2)}));

    ModelSelection withRow;
    for (const ModelIndex& index : {cell(1, 0), cell(3, kAll), cell(1, 4)})
        withRow.add(index);
    withRow.setRange(cell(1, 0), cell(1, 4));
    ModelSelection columns = withRow;
    // The mirror case: the whole row 3 names no column and is dropped, while the cells become
    // columns 0 and 4.
    columns.selectWholeColumns();
    EXPECT_EQ(entries(columns), (std::vector<ModelIndex>{cell(-1, 0), cell(-1, 4)}));
    EXPECT_EQ(columns.current(), cell(-1, 4));
    withRow.removeWholeRows();
    EXPECT_EQ(entries(withRow), (std::vector<ModelIndex>{cell(1, 0), cell(1, 4)}));
}

TEST(ModelSelectionTest, WideningKeepsEachRowAndColumnOnce)
{
    struct Case {
        bool toRows;
        std::vector<ModelIndex> cells;
        std::vector<ModelIndex> widened;
    };
    std::vector<ModelIndex> many;
    // Fills rows 0 to 19 in column 0 and then the same rows in column 1. Step 25 gives cell (5,
    // 1), whose row was already met at step 5, so the twins lie 20 entries apart.
    for (int row = 0; row < 40; ++row)
        many.push_back(cell(row % 20, row / 20));
    std::vector<ModelIndex> manyRows;
    for (int row = 0; row < 20; ++row)
        manyRows.push_back(cell(row, kAll));
    const std::vector<Case> cases = {
        {true, {cell(1, 0), cell(1, 1)}, {cell(1, kAll)}},
        {true, {cell(2, 0), cell(1, 0), cell(2, 3), cell(1, 1), cell(0, 2)}, {cell(2, kAll), cell(1, kAll), cell(0, kAll)}},
        {true, many, manyRows},
        {false, {cell(0, 1), cell(2, 1)}, {cell(-1, 1)}},
        {false, {cell(0, 3), cell(1, 0), cell(4, 3), cell(2, 0)}, {cell(-1, 3), cell(-1, 0)}},
    };
    // The widened entries are expected at the place where their row or column first appears. Rows
    // 2, 1, 2, 1, 0 therefore give 2, 1, 0.
    for (const Case& c : cases) {
        ModelSelection selection;
        for (const ModelIndex& index : c.cells)
            ASSERT_TRUE(selection.add(index));
        if (c.toRows)
            selection.widenToRows();
        else
            selection.widenToColumns();
        EXPECT_EQ(entries(selection), c.widened);
        // One toggle clears a widened row or column: no twin stays behind.
        const ModelIndex first = c.widened.front();
        selection.toggle(first);
        EXPECT_FALSE(selection.contains(first));
        EXPECT_EQ(selection.size(), c.widened.size() - 1);
        if (c.widened.size() > 1) {
            // The last entry was not touched by the toggle, so adding it again must be refused.
            // This fails if the lookup no longer agrees with the entries after widening and
            // removing.
            EXPECT_FALSE(selection.add(c.widened.back()));
        }
    }
}

TEST(ModelSelectionTest, WideningATreeIndexToColumnsThrows)
{
    Tree tree;
    ModelSelection selection;
    selection.add(cell(0, 1));
    selection.add(ModelIndex(0, 0, tree.root()));
    // A whole column is written as row -1 without a node, which an index inside a tree cannot
    // become.
    EXPECT_THROW(selection.widenToColumns(), zarn::Exception);
    // Entries before the failing one are already widened when the exception leaves, so a caller
    // that catches it holds a partly changed selection.
    EXPECT_EQ(selection.at(0), cell(-1, 1));
}

TEST(ModelSelectionTest, OffsetMovesEverythingOrNothing)
{
    Table table(10, 3);
    ModelSelection selection;
    selection.add(cell(2, 0));
    selection.add(cell(5, kAll));
    selection.setRange(cell(2, 0), cell(5, 1));
    // The column distance comes before the row distance: (2, 0) moves to (5, 1). The whole row 5
    // moves to row 8 and keeps its wildcard column, and the range ends move along.
    ASSERT_TRUE(selection.offset(&table, 1, 3));
    EXPECT_EQ(entries(selection), (std::vector<ModelIndex>{cell(5, 1), cell(8, kAll)}));
    EXPECT_EQ(selection.anchor(), cell(5, 1));
    EXPECT_EQ(selection.current(), cell(8, 2));

    ModelSelection last;
    last.select(cell(9, 0));
    const ModelSelection before = last;
    // Row 9 is the last of ten, so one step down leaves the table. The next two calls leave it by
    // a column, to -1 and to 3.
    EXPECT_FALSE(last.offset(&table, 0, 1));
    EXPECT_EQ(last, before);
    EXPECT_FALSE(last.offset(&table, -1, 0));
    EXPECT_FALSE(last.offset(&table, 3, 0));
    EXPECT_EQ(last.current(), cell(9, 0));
}

TEST(ModelSelectionTest, EqualityComparesEntriesInOrderOnly)
{
    ModelSelection a;
    ModelSelection b;
    for (auto* s : {&a, &b}) {
        s->add(cell(1, 1));
        s->add(cell(2, 2));
    }
    // Only one of the two selections gets a range, which shows that the range ends do not count
    // for equality.
    a.setRange(cell(1, 1), cell(2, 2));
    EXPECT_TRUE(a == b);
    ModelSelection c;
    c.add(cell(2, 2));
    c.add(cell(1, 1));
    EXPECT_FALSE(a == c);
}

TEST(ModelSelectionTest, MovingLeavesTheSourceEmpty)
{
    ModelSelection source(cell(1, 2), cell(40, 2));
    ASSERT_TRUE(source.contains(cell(30, 2))); // builds the lookup
    const ModelSelection copy = source;
    // Move construction leaves the source's range ends invalid. Move assignment differs: it keeps
    // their rows and columns, as AMovedSelectionTakesTheEntriesAndTheRangeEnds checks.
    ModelSelection taken = std::move(source);
    EXPECT_TRUE(source.isEmpty());
    EXPECT_FALSE(source.anchor().isValid());
    EXPECT_FALSE(source.current().isValid());
    // A lookup left behind in the source would still answer true here although the entries are
    // gone.
    EXPECT_FALSE(source.contains(cell(30, 2)));
    EXPECT_EQ(taken, copy);
    EXPECT_TRUE(taken.contains(cell(30, 2)));
    EXPECT_EQ(taken.anchor(), cell(1, 2));
    ModelSelection swapped;
    swap(swapped, taken);
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_TRUE(swapped.contains(cell(30, kAll)));
}

TEST(ModelSelectionTest, LargeSelectionsAnswerAsAScanWould)
{
    Tree tree;
    zarn::ModelPrivate* branches[] = {nullptr, tree.root(), tree.root()->add()};
    // The fixed seed makes each run take the same steps, so the step number in a failure message
    // can be reproduced.
    std::mt19937 random(25);
    // Rows run from -1 to 10 and columns from -1 to 4 over three nodes, which makes 12 * 6 * 3 =
    // 216 different indexes. With so few, overlaps, repeats and wildcards are frequent in 4000
    // steps.
    const auto pick = [&] {
        const int row = static_cast<int>(random() % 12) - 1;
        const int column = static_cast<int>(random() % 6) - 1;
        return ModelIndex(row, column, branches[random() % 3]);
    };
    ModelSelection selection;
    for (int step = 0; step < 4000; ++step) {
        const ModelIndex index = pick();
        switch (random() % 6) {
        case 0: selection.toggle(index); break;
        case 1: selection.remove(index); break;
        case 2:
            // Row removal can clear many entries at once, so it is kept rare. Otherwise the
            // selection would hardly grow.
            if (random() % 40 == 0)
                selection.removeRow(index.row());
            break;
        default: selection.add(index); break;
        }
        const ModelIndex probe = pick();
        ASSERT_EQ(selection.contains(probe), scanContains(selection, probe)) << "step " << step;
    }
}

TEST(ModelSelectionTest, TextOfEmptyAndHalfRanges)
{
    Table table(10, 3);
    ModelSelection selection;
    EXPECT_EQ(selection.toText(&table), "{}");
    // A range with only one valid end is not written, neither alone nor beside entries.
    selection.setRange(cell(1, 0), ModelIndex());
    EXPECT_EQ(selection.toText(&table), "{}");
    selection.add(cell(1, 0));
    EXPECT_EQ(selection.toText(&table), R"({"indices":[[[1,0]]]})");
    ModelSelection rows;
    rows.add(cell(0, kAll));
    rows.add(cell(4, kAll));
    rows.setRange(cell(0, kAll), cell(4, kAll));
    EXPECT_EQ(rows.toText(&table), R"({"range":[[[0,-1]],[[4,-1]]],"indices":[[[0,-1]],[[4,-1]]]})");
    // Entries without a node need no model for their path, so a null model gives the same text.
    EXPECT_EQ(rows.toText(nullptr), rows.toText(&table));
}

TEST(ModelSelectionTest, TreeTextWritesEachIndexAsItsPath)
{
    Tree tree;
    Tree::Node* second = nullptr;
    for (int i = 0; i < 3; ++i)
        second = tree.root()->add();
    // The loop leaves the third child, at row 2, in this variable. Its children are deeper at row
    // 0 and another node at row 1, and these rows form the paths in the expected text.
    Tree::Node* deeper = second->add();
    second->add();
    deeper->add();
    ModelSelection selection;
    selection.add(tree.index(1, 0, tree.index(2, 0, ModelIndex())));
    selection.add(tree.index(0, 1, tree.index(0, 0, tree.index(2, 0, ModelIndex()))));
    const std::string text = selection.toText(&tree);
    EXPECT_EQ(text, R"({"indices":[[[2,0],[1,0]],[[2,0],[0,0],[0,1]]]})");
    // The path of a nested index is found through its parents, which takes the model.
    EXPECT_THROW(static_cast<void>(selection.toText(nullptr)), zarn::Exception);

    ModelSelection read;
    const auto result = read.fromText(text, &tree);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(read, selection);
    // An index holds the node it lies under, not the node it shows. The entry at path (2, 0), (0,
    // 0), (0, 1) therefore carries deeper.
    EXPECT_EQ(read.at(1).node(), deeper);
}

TEST(ModelSelectionTest, TreeTextFindsOnlyExistingPaths)
{
    Tree tree;
    tree.root()->add();
    tree.root()->add()->add();
    ModelSelection selection;
    // Row 5 is missing, so its child is too; row 1 has the child 0.
    const auto result = selection.fromText(R"({"indices":[[[5,0],[0,0]],[[1,0],[0,1]]]})", &tree);
    // A path that does not exist is dropped without an error, so success means that the text was
    // readable, not that each index was found.
    EXPECT_TRUE(result.success);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.at(0), tree.index(0, 1, tree.index(1, 0, ModelIndex())));

    // A range takes the tree's own top-level indexes.
    ModelSelection range;
    range.fromText(R"({"range":[[[0,0]],[[1,0]]]})", &tree);
    EXPECT_EQ(entries(range), (std::vector<ModelIndex>{ModelIndex(0, 0, tree.root()), ModelIndex(1, 0, tree.root())}));
    ModelSelection again;
    again.fromText(range.toText(&tree), &tree);
    EXPECT_EQ(again, range);
}

// A selection read back from its text covers exactly the cells it covered,
// in the same entries, with the same corners.
TEST(ModelSelectionTest, FlatTextReadsBackTheSameCells)
{
    Table table(60, 8);
    struct Case {
        const char* name;
        std::function<void(ModelSelection&)> make;
    };
    const auto wholeRows = [&](ModelSelection& s, int first, int last) {
        s.selectRange(cell(first, kAll), cell(last, kAll), &table);
    };
    const Case cases[] = {
        {"a cell, then whole rows through its row",
         [&](ModelSelection& s) {
             // In these cases the entries and the range corners do not simply follow from each
             // other. The text has to carry both, or the selection read back would differ.
             s.select(cell(33, 4));
             wholeRows(s, 33, 52);
         }},
        {"whole rows, then a cell in them", [&](ModelSelection& s) {
             wholeRows(s, 10, 12);
             s.select(cell(11, 2));
         }},
        {"a block with a cell taken out", [&](ModelSelection& s) {
             s.selectRange(cell(0, 0), cell(3, 3), &table);
             // Fifteen of the sixteen cells remain. Reading must not fill (2, 2) in again from the
             // range.
             s.remove(cell(2, 2));
         }},
        {"cells, then a corner range not selected", [&](ModelSelection& s) {
             s.add(cell(7, 0));
             s.add(cell(0, 0));
             // The range spans four cells but only (0, 0) of them is an entry. The other three
             // must stay unselected after reading.
             s.setRange(cell(0, 0), cell(1, 1));
         }},
        {"a whole column beside a cell", [&](ModelSelection& s) {
             s.select(cell(5, 5));
             s.selectRange(cell(-1, 5), cell(-1, 6), &table);
         }},
        {"a cell and its row widened", [&](ModelSelection& s) {
             s.select(cell(20, 1));
             s.widenToRows();
             s.add(cell(21, 3));
             s.setRange(cell(20, kAll), cell(21, 3));
         }},
        {"a range whose cells were all taken out", [&](ModelSelection& s) {
             s.selectRange(cell(4, 0), cell(4, 1), &table);
             s.remove(cell(4, 0));
             // A text with nothing but a range selects the whole range, so the text of this case
             // has to tell that no entry is left.
             s.remove(cell(4, 1));
         }},
    };
    for (const Case& c : cases) {
        ModelSelection original;
        c.make(original);
        const std::string text = original.toText(&table);
        // Starts with an entry of its own, so the comparison also shows that reading replaces the
        // old contents.
        ModelSelection read(cell(9, 9));
        const auto result = read.fromText(text, &table);
        ASSERT_TRUE(result.success) << c.name;
        EXPECT_EQ(entries(read), entries(original)) << c.name << ": " << text;
        EXPECT_EQ(read.anchor(), original.anchor()) << c.name;
        EXPECT_EQ(read.current(), original.current()) << c.name;
        // Starting at -1 also probes whole columns and whole rows, not just single cells.
        for (int row = -1; row < 60; ++row)
            for (int column = -1; column < 8; ++column)
                ASSERT_EQ(read.contains(cell(row, column)), original.contains(cell(row, column)))
                    << c.name << " at " << row << "," << column << ": " << text;
    }
}

struct TextCase {
    const char* text;
    std::vector<ModelIndex> selected;
    ModelIndex current;
};

TEST(ModelSelectionTest, TextFormsReadWithoutAModel)
{
    // The bare list is read like the value of "indices". A lone number in an index is a row and
    // selects it whole, and a pair is accepted with or without the enclosing path. Quoted numbers
    // count as numbers, unknown keys are skipped with their nested values, and a range with one
    // corner is ignored.
    const TextCase cases[] = {
        {"{}", {}, ModelIndex()},
        {" [[[3,0]],[[4,0]]] ", {cell(3, 0), cell(4, 0)}, cell(4, 0)},
        {R"({"indices":[[3]]})", {cell(3, kAll)}, cell(3, kAll)},
        {R"({"indices":[[1,-1]]})", {cell(1, kAll)}, cell(1, kAll)},
        {R"({"indices":[[[1,-1]]]})", {cell(1, kAll)}, cell(1, kAll)},
        {R"({"range":[[[0,0]],[[1,2]]]})", {cell(0, 0), cell(0, 1), cell(0, 2), cell(1, 0), cell(1, 1), cell(1, 2)},
         cell(1, 2)},
        {R"({"x":{"a":[1,{"b":2}]},"indices":[[[4,0]]]})", {cell(4, 0)}, cell(4, 0)},
        {R"({"x":{"a":{}},"indices":[]})", {}, ModelIndex()},
        {R"({"range":[[[0,0]]]})", {}, ModelIndex()},
        {R"({"indices":[["3","1"]]})", {cell(3, 1)}, cell(3, 1)},
        // A bare number counts as read and takes the index before it again.
        {R"({"indices":[[[2,0]],5]})", {cell(2, 0)}, cell(2, 0)},
    };
    for (const TextCase& c : cases) {
        ModelSelection selection(cell(9, 9));
        const auto result = selection.fromText(c.text, nullptr);
        EXPECT_TRUE(result.success) << c.text;
        EXPECT_EQ(entries(selection), c.selected) << c.text;
        // After a list of indexes the current index is the last one read. After a range it is the
        // second corner.
        EXPECT_EQ(selection.current(), c.current) << c.text;
    }
}

TEST(ModelSelectionTest, StructuralErrorsThrowAndKeepTheSelection)
{
    // The last text is well formed but asks for 2000000001 * 1001 cells, about two million million
    // entries, and has to be refused before they are built.
    const char* texts[] = {
        "5",
        "",
        R"("text")",
        R"({"indices":[[["x",0]]]})",
        R"({"indices":[[[1,0,2]]]})",
        R"({"indices":[[[1,0]]],"range":[{},[[1,0]]]})",
        R"({"indices":[[[1,0]]] )" "\n" R"(,"range":[)",
        R"({"indices":[[[99999999999,0]]]})",
        R"([["x"]])",
        R"({"range":[[[0,0]],[[2000000000,1000]]]})",
    };
    for (const char* text : texts) {
        ModelSelection selection(cell(9, 9));
        EXPECT_THROW(selection.fromText(text, nullptr), zarn::JsonParserException) << text;
        // Some of the texts fail only after a valid index (1, 0) has been read. The old entry must
        // still be there, so nothing may be stored before the whole text has been accepted.
        EXPECT_EQ(entries(selection), std::vector<ModelIndex>{cell(9, 9)}) << text;
    }
    ModelSelection selection;
    try {
        selection.fromText("{\n  true}", nullptr);
        // Without this line the test would pass if nothing were thrown.
        FAIL() << "no exception";
    } catch (const zarn::JsonParserException& e) {
        EXPECT_STREQ(e.what(), "expect: unexpected symbol");
    }
}

TEST(ModelSelectionTest, ARejectedCharacterClearsTheSelection)
{
    ModelSelection selection(cell(9, 9));
    // A character rejected at this point is reported through the result instead of an exception,
    // and the selection is cleared rather than kept.
    const auto result = selection.fromText("{\"indices\":[[[1,0]]]}\n x", nullptr);
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_FALSE(selection.current().isValid());
    // Line and column count from 0: the x stands on the second line after one space, which gives 1
    // and 1.
    EXPECT_EQ(result.line, 1);
    EXPECT_EQ(result.column, 1);
    EXPECT_FALSE(result.message.empty());
}

} // namespace

// The same rectangle added cell by cell, so that nothing can keep it whole.
ModelSelection listedRectangle(const ModelIndex& a, const ModelIndex& b)
{
    ModelSelection whole(a, b);
    ModelSelection listed;
    listed.add(cell(-7, 3)); // not empty: no rectangle is kept
    listed.remove(cell(-7, 3));
    for (const ModelIndex& index : entries(whole))
        listed.add(index);
    // add sets no range, so the corners are given by hand. Otherwise the anchor, the current index
    // and the text would differ from those of the whole rectangle.
    listed.setRange(a, b);
    return listed;
}

TEST(ModelSelectionTest, RectanglesSelectedWholeAnswerAsListedOnes)
{
    struct Case {
        ModelIndex a;
        ModelIndex b;
    };
    const Case cases[] = {
        {cell(0, kAll), cell(40, kAll)}, // whole rows
        {cell(9, kAll), cell(2, 3)},     // whole rows, corners swapped
        {cell(1, 1), cell(5, 3)},        // cells
        {cell(6, 4), cell(6, 4)},        // one cell
        {cell(-1, 0), cell(-1, 3)},      // whole columns
        {cell(-1, 2), cell(4, 3)},       // whole columns from a row
        {cell(-3, 1), cell(2, 2)},       // rows below -1
        {cell(2, -4), cell(3, 1)},       // columns below -1
    };
    // Smaller than some of the rectangles: rows 30 to 40 of the first case lie outside, so
    // hasInvalid has something to find there.
    Table table(30, 5);
    std::vector<ModelIndex> probes;
    // The probes reach past the table and past the edges of the rectangles, and include the
    // wildcards. That covers 45 rows by 8 columns, and the invalid index follows.
    for (int row = -2; row <= 42; ++row)
        for (int column = -2; column <= 5; ++column)
            probes.push_back(ModelIndex(row, column));
    probes.push_back(ModelIndex());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.row() << "," << c.a.signedColumn() << " " << c.b.row() << ","
                                        << c.b.signedColumn());
        const ModelSelection listed = listedRectangle(c.a, c.b);
        ModelSelection whole(c.a, c.b);
        EXPECT_EQ(whole.size(), listed.size());
        EXPECT_TRUE(whole == listed);
        // Compared in both directions, because the kept rectangle is then once the left operand
        // and once the right one.
        EXPECT_TRUE(listed == whole);
        EXPECT_EQ(whole.first(), listed.first());
        EXPECT_EQ(whole.rows(), listed.rows());
        EXPECT_EQ(whole.uniqueRows(), listed.uniqueRows());
        EXPECT_EQ(whole.toText(nullptr), listed.toText(nullptr));
        EXPECT_EQ(whole.hasInvalid(table), listed.hasInvalid(table));
        for (const ModelIndex& probe : probes)
            ASSERT_EQ(whole.contains(probe), listed.contains(probe)) << probe.row() << "," << probe.signedColumn();
        // Copies and moves keep the answers.
        ModelSelection copy = whole;
        EXPECT_TRUE(copy == listed);
        ModelSelection moved = std::move(copy);
        EXPECT_TRUE(moved == listed);
        EXPECT_TRUE(copy.isEmpty());
        // The model's own indexes, kept whole or listed.
        ModelSelection ranged;
        ranged.selectRange(c.a, c.b, &table);
        ModelSelection rangedListed;
        rangedListed.add(cell(-7, 3));
        rangedListed.remove(cell(-7, 3));
        rangedListed.selectRange(c.a, c.b, &table);
        EXPECT_TRUE(ranged == rangedListed);
        // Edits list the entries first and then act as on the listed ones.
        ModelSelection edited = whole;
        ModelSelection editedListed = listed;
        for (ModelSelection* s : {&edited, &editedListed}) {
            s->toggle(cell(3, 2));
            // Row 50 lies outside the table, so where the add succeeds removeInvalid has to take
            // the entry out again.
            s->add(cell(50, 1));
            s->removeInvalid(table);
        }
        EXPECT_EQ(entries(edited), entries(editedListed));
        ModelSelection rows = whole;
        ModelSelection rowsListed = listed;
        rows.selectWholeRows();
        rowsListed.selectWholeRows();
        EXPECT_EQ(entries(rows), entries(rowsListed));
        EXPECT_EQ(rows.anchor(), rowsListed.anchor());
        EXPECT_EQ(rows.current(), rowsListed.current());
    }
}

TEST(ModelSelectionTest, ATreeRangeIsListedWithItsNodes)
{
    Tree tree;
    tree.root()->grow(1, 2);
    ModelSelection selection;
    selection.selectRange(cell(0, 0), cell(1, 0), &tree);
    ASSERT_EQ(selection.size(), 2u);
    for (const ModelIndex& index : selection) {
        // Plain cells were passed as corners, yet each entry must have the tree's node. A
        // rectangle kept from the bare corners would lose it.
        EXPECT_TRUE(index.hasNode());
        EXPECT_EQ(index, tree.index(index.row(), index.column(), ModelIndex::invalid()));
    }
    EXPECT_TRUE(selection.contains(tree.index(1, 0, ModelIndex::invalid())));
    EXPECT_FALSE(selection.contains(cell(1, 0)));
}

namespace {

TEST(ModelSelectionMoveTest, AMovedSelectionTakesTheEntriesAndTheRangeEnds)
{
    Tree tree;
    tree.root()->grow(2, 4);
    const ModelIndex top = ModelIndex::invalid();
    ModelSelection source;
    source.selectRange(tree.index(0, 0, top), tree.index(2, 0, top), &tree);
    ASSERT_EQ(source.size(), 3u);
    ModelSelection target(tree.index(3, 0, top));
    ASSERT_EQ(target.size(), 1u);
    const ModelIndex anchor = source.anchor();
    const ModelIndex current = source.current();
    // Makes sure that the current index has a node before the move. Otherwise the later check that
    // the source let go of it would prove nothing.
    ASSERT_TRUE(current.hasNode());

    target = std::move(source);
    EXPECT_EQ(entries(target), (std::vector<ModelIndex>{tree.index(0, 0, top), tree.index(1, 0, top),
                                                        tree.index(2, 0, top)}));
    EXPECT_EQ(target.anchor(), anchor);
    EXPECT_EQ(target.current(), current);
    EXPECT_FALSE(target.contains(tree.index(3, 0, top))) << "the target's own entry is gone";

    // The source holds no rows; its range ends keep their places but let go of
    // their nodes, and it is usable as it is.
    EXPECT_TRUE(source.isEmpty());
    EXPECT_EQ(source.size(), 0u);
    EXPECT_EQ(source.current().row(), current.row());
    EXPECT_EQ(source.current().column(), current.column());
    EXPECT_FALSE(source.current().hasNode());
    EXPECT_FALSE(source.anchor().hasNode());
    EXPECT_EQ(target.current().node(), current.node());
    // Adding after the move shows that the source starts again as an ordinary empty selection,
    // with a lookup that follows the new entry.
    EXPECT_TRUE(source.add(cell(5, 1)));
    EXPECT_TRUE(source.contains(cell(5, 1)));
    EXPECT_EQ(source.size(), 1u);
}

TEST(ModelSelectionMoveTest, MovingOntoItselfChangesNothing)
{
    ModelSelection selection(cell(0, 0), cell(1, 2));
    // The extra cell lies outside the rectangle, so the entries can no longer be described by the
    // two corners alone.
    selection.add(cell(7, 7));
    const std::vector<ModelIndex> before = entries(selection);
    ModelSelection& same = selection;
    // An assignment that cleared its target before taking the source's entries would lose them
    // here, as both are the same object.
    selection = std::move(same);
    EXPECT_EQ(entries(selection), before);
    EXPECT_EQ(selection.anchor(), cell(0, 0));
    EXPECT_EQ(selection.current(), cell(1, 2));
}

TEST(ModelSelectionMoveTest, KeptRectanglesAndLargeSelectionsMoveWhole)
{
    struct Case {
        const char* what;
        ModelSelection source;
    };
    ModelSelection large;
    for (int row = 0; row < 500; ++row)
        large.add(cell(row, row % 3));
    // The rectangle stands for 1000 * 4 = 4000 entries, and the other selection holds 500 single
    // ones. The two together cover both ways of holding the entries.
    const Case cases[] = {
        {"kept rectangle", ModelSelection(cell(0, 0), cell(999, 3))},
        {"large listed selection", large},
    };
    for (const Case& c : cases) {
        // The move empties its source, so a copy is moved and the case itself stays as the
        // expected value.
        ModelSelection source = c.source;
        const std::size_t size = source.size();
        // Column 9 occurs in neither source, so finding this cell after the move would mean that
        // the target kept its old entry.
        ModelSelection target(cell(0, 9));
        target = std::move(source);
        EXPECT_EQ(target.size(), size) << c.what;
        EXPECT_TRUE(target == c.source) << c.what;
        EXPECT_TRUE(target.contains(c.source.at(size - 1))) << c.what;
        EXPECT_FALSE(target.contains(cell(0, 9))) << c.what;
        EXPECT_TRUE(source.isEmpty()) << c.what;
        EXPECT_FALSE(source.contains(c.source.at(0))) << c.what;
        // Cell (1, 1) was in both sources, in the listed one because 1 % 3 = 1. The add succeeds
        // only if the old contents no longer answer.
        EXPECT_TRUE(source.add(cell(1, 1))) << c.what;
        EXPECT_EQ(source.size(), 1u) << c.what;
    }
}

} // namespace
