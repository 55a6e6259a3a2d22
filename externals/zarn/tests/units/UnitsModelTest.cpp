// The units table as a list model: texts, rows added and removed, moves and
// sorting.

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <vector>

#include "zarn/units/UnitsModel.h"

using namespace zarn;
using namespace zarn::units;

namespace {

// The sort mode of a number, as headers and archives give it.
zarn::ModelSortMode unitsSortMode(int mode)
{
    // The cast checks nothing. In the sort tests below 1 is ascending, 2 descending, and 0 leaves
    // the order alone.
    return static_cast<zarn::ModelSortMode>(mode);
}

// A table whose quantities are named by the given labels (ids are the labels
// in lower case, names the labels).
UnitsModel table(std::initializer_list<const char16_t*> labels)
{
    UnitsModel model;
    for (const char16_t* label : labels)
        model.addQuantity(toLower(String(label)), String(label));
    return model;
}

std::vector<String> labels(const UnitsModel& model)
{
    std::vector<String> out;
    for (const auto& q : model.quantities())
        out.push_back(q->label());
    return out;
}

// Passes rows on as given, unsorted, repeated or beyond the table, so the moving tests can show
// how the model copes with such selections.
ModelSelection selectRows(const std::vector<int>& rows)
{
    ModelSelection selection;
    for (int row : rows)
        selection.add(ModelIndex(row, 0));
    return selection;
}

// Counts what the model tells its views.
struct Recorder {
    // Connect it after the table is filled, or the setup rows are counted too. The slots capture
    // this, so the recorder must not be copied or moved, and the model must not emit once the
    // recorder is gone.
    explicit Recorder(Model& model)
    {
        model.rowsInserted.connect([this](const ModelIndex& parent, int first, int last) {
            // The table is a flat list, so a change under another parent would be an error.
            EXPECT_TRUE(parent.isRoot());
            inserted.emplace_back(first, last);
        });
        model.rowsRemoved.connect([this](const ModelIndex& parent, int first, int last) {
            EXPECT_TRUE(parent.isRoot());
            removed.emplace_back(first, last);
        });
        model.selectionChanged.connect([this](const ModelSelection&, const Model*) { ++resets; });
    }
    // First and last row of each signal, both inclusive: a single row added at 1 is recorded as
    // {1, 1}.
    std::vector<std::pair<int, int>> inserted;
    std::vector<std::pair<int, int>> removed;
    int resets = 0;
};

} // namespace

TEST(UnitsModelTest, TextsValuesAndFlags)
{
    UnitsModel model = table({u"Distance"});
    model.addQuantity(u"unnamed", u"");
    EXPECT_EQ(model.rowCount(), 2);
    // A row has no children, so views do not treat the list as a tree.
    EXPECT_EQ(model.rowCount(ModelIndex(0, 0)), 0);
    // Roles 5 and 6 both give the label, and the column plays no part, as column 3 shows. Another
    // role such as 17 gives an empty text.
    EXPECT_EQ(model.text(ModelIndex(0, 0), 5), u"Distance");
    EXPECT_EQ(model.text(ModelIndex(0, 3), 6), u"Distance");
    EXPECT_EQ(model.text(ModelIndex(0, 0), 17), u"");
    // A quantity without a name shows its id.
    EXPECT_EQ(model.text(ModelIndex(1, 0), 5), u"unnamed");
    EXPECT_EQ(model.text(ModelIndex(2, 0), 5), u"");
    EXPECT_EQ(model.flags(ModelIndex(1, 0)), 7u);
    // Row 2 is one past the end. It has no flags, although setValue gives that position a meaning.
    EXPECT_EQ(model.flags(ModelIndex(2, 0)), 0u);
    EXPECT_EQ(model.flags(ModelIndex(-1, 0)), 0u);
    EXPECT_TRUE(model.value(ModelIndex(-1, 0), 5).isEmpty());
    // Null even for an existing row: the label is available through text, not through value.
    EXPECT_TRUE(model.value(ModelIndex(0, 0), 5).isNull());
    EXPECT_TRUE(model.value(ModelIndex(9, 0), 5).isNull());
}

TEST(UnitsModelTest, CreatesNoEditors)
{
    UnitsModel model = table({u"A"});
    ModelEditorFactory& factory = model;
    EXPECT_EQ(factory.createEditor(nullptr, model, ModelIndex(0, 0), Variant(), nullptr), nullptr);
    // The position just past the last row gets no editor either.
    EXPECT_EQ(factory.createEditor(nullptr, model, ModelIndex(1, 0), Variant(), nullptr), nullptr);
}

TEST(UnitsModelTest, FindRow)
{
    UnitsModel model = table({u"Speed", u"Distance"});
    model.addQuantity(u"unnamed", u"");
    // The last argument asks for matching case, so "distance" misses "Distance" here and finds it
    // when the argument is false.
    EXPECT_FALSE(model.findRow(u"distance", 5, true).isValid());
    EXPECT_EQ(model.findRow(u"Distance", 5, true).row(), 1);
    EXPECT_EQ(model.findRow(u"distance", 5, false).row(), 1);
    EXPECT_EQ(model.findRow(u"DISTANCE", 6, false).column(), 0);
    EXPECT_EQ(model.findRow(u"unnamed", 5, true).row(), 2);
    // No text for other roles: only the empty text matches.
    EXPECT_FALSE(model.findRow(u"Speed", 17, false).isValid());
    // The whole text must match, not just its beginning.
    EXPECT_FALSE(model.findRow(u"Spee", 5, false).isValid());
}

TEST(UnitsModelTest, AppendInsertAndErase)
{
    UnitsModel model = table({u"A", u"B"});
    Recorder events(model);
    UnitQuantity extra(u"x", u"X");
    extra.addUnit(Unit(u"One", u"one", 1, 0));
    // The model stores a copy and returns a reference to it, so extra can be inserted again below.
    UnitQuantity& inserted = model.insertCopy(1, extra);
    EXPECT_EQ(&inserted, &model.quantityAt(1));
    EXPECT_NE(&inserted, &extra);
    EXPECT_EQ(inserted.units.size(), 1u);
    // The table has three rows by now, so row 3 means append. A negative row appends as well and
    // is not taken as the front.
    model.insertCopy(3, extra);
    model.insertCopy(-4, extra);
    EXPECT_EQ(labels(model), (std::vector<String>{u"A", u"X", u"B", u"X", u"X"}));
    EXPECT_EQ(events.inserted, (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {4, 4}}));
    EXPECT_EQ(events.resets, 3);
    model.eraseRow(1);
    EXPECT_EQ(labels(model), (std::vector<String>{u"A", u"B", u"X", u"X"}));
    EXPECT_EQ(events.removed, (std::vector<std::pair<int, int>>{{1, 1}}));
    // Still 3: each insertion reset the selection, but eraseRow reports only the removed row.
    EXPECT_EQ(events.resets, 3);
}

TEST(UnitsModelTest, ClearAndAssign)
{
    UnitsModel model = table({u"A", u"B", u"C"});
    Recorder events(model);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    // One signal covers the full range 0 to 2, not one per row.
    EXPECT_EQ(events.removed, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(events.resets, 1);
    // An empty table: no rows-removed, but still the selection reset.
    model.clear();
    EXPECT_EQ(events.removed.size(), 1u);
    EXPECT_EQ(events.resets, 2);

    const UnitsModel source = table({u"X", u"Y"});
    // Replaces the content without a rows-inserted signal or a selection reset. The rows are
    // copies, so the source table stays independent.
    model.assign(source);
    EXPECT_EQ(labels(model), (std::vector<String>{u"X", u"Y"}));
    EXPECT_NE(&model.quantityAt(0), &source.quantityAt(0));
    EXPECT_TRUE(events.inserted.empty());
    EXPECT_EQ(events.resets, 2);
}

TEST(UnitsModelTest, CopiesAreDeepWithoutThePrototype)
{
    UnitsModel model = table({u"A"});
    model.quantityAt(0).addUnit(Unit(u"One", u"one", 1, 0));
    model.setPrototype(std::make_unique<UnitQuantity>(u"p", u"P"));
    UnitsModel copy(model);
    // The quantities are copied but the prototype is not, so adding rows through setValue stays
    // off in the copy until it gets its own.
    EXPECT_EQ(copy.prototype(), nullptr);
    copy.quantityAt(0).units[0].name = u"Changed";
    EXPECT_EQ(model.quantityAt(0).units[0].name, u"One");
}

TEST(UnitsModelTest, SetValueAddsThePrototypeOnTheAddRow)
{
    UnitsModel model = table({u"A"});
    Recorder events(model);
    // Row 1 is the add row, the position just past the last quantity. Without a prototype there is
    // nothing to add there.
    EXPECT_FALSE(model.setValue(ModelIndex(1, 0), 5, Variant(u"x")));
    EXPECT_EQ(model.rowCount(), 1);
    model.setPrototype(std::make_unique<UnitQuantity>(u"p", u"P"));
    EXPECT_FALSE(model.setValue(ModelIndex(0, 0), 5, Variant(u"x")));
    EXPECT_EQ(model.rowCount(), 1);
    // Returns false even though a row was added. The value x is ignored: the new row is a copy of
    // the prototype and shows its label P.
    EXPECT_FALSE(model.setValue(ModelIndex(1, 0), 5, Variant(u"x")));
    EXPECT_EQ(labels(model), (std::vector<String>{u"A", u"P"}));
    EXPECT_EQ(events.inserted, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_NE(&model.quantityAt(1), model.prototype());
}

TEST(UnitsModelTest, SetValueSurvivesASlotThatDestroysTheModel)
{
    auto model = std::make_unique<UnitsModel>();
    model->setPrototype(std::make_unique<UnitQuantity>(u"p", u"P"));
    // Destroys the model from inside its own signal, while setValue is still running.
    model->rowsInserted.connect([&](const ModelIndex&, int, int) { model.reset(); });
    // The smart pointer becomes null during the call, so the call goes through a raw pointer.
    // After the signal setValue must not touch its members any more.
    UnitsModel* raw = model.get();
    EXPECT_FALSE(raw->setValue(ModelIndex(0, 0), 5, Variant(1)));
    EXPECT_EQ(model, nullptr);
}

TEST(UnitsModelTest, IndexChangesResetTheSelection)
{
    UnitsModel model = table({u"A"});
    Recorder events(model);
    // Row 0 exists and resets the selection; row 3 in the next call does not and is ignored, which
    // leaves one reset in total.
    model.notifyIndexesChanged(ModelIndex(0, 0), ModelIndex(0, 0), 5);
    model.notifyIndexesChanged(ModelIndex(3, 0), ModelIndex(3, 0), 5);
    EXPECT_EQ(events.resets, 1);
}

TEST(UnitsModelTest, MoveRowsByOne)
{
    struct Case {
        std::vector<int> selection;
        int direction;
        bool result;
        std::vector<String> expected;
    };
    // Only the sign of the direction counts: -5 moves up by one row, and 0 moves down like 1.
    // Repeated or unsorted rows give the same result as a clean list, and row 7, which the table
    // lacks, is ignored. If one selected row is already at the edge, as row 0 in {0, 2}, the whole
    // move is refused.
    const std::vector<Case> cases = {
        {{1, 2}, -1, true, {u"b", u"c", u"a", u"d"}},
        {{2, 1, 2}, -5, true, {u"b", u"c", u"a", u"d"}},
        {{0, 2}, -1, false, {u"a", u"b", u"c", u"d"}},
        {{1, 2}, 0, true, {u"a", u"d", u"b", u"c"}},
        {{1, 3}, 1, false, {u"a", u"b", u"c", u"d"}},
        {{}, -1, false, {u"a", u"b", u"c", u"d"}},
        {{1, 7}, -1, true, {u"b", u"a", u"c", u"d"}},
    };
    for (const Case& c : cases) {
        UnitsModel model = table({u"a", u"b", u"c", u"d"});
        // Kept to show that a move swaps contents between the quantity objects. A pointer to a
        // row's object therefore stays valid but refers to other data afterwards.
        const UnitQuantity* first = &model.quantityAt(0);
        Recorder events(model);
        EXPECT_EQ(model.moveRows(selectRows(c.selection), c.direction), c.result);
        EXPECT_EQ(labels(model), c.expected);
        // A refused move must not disturb the selection.
        EXPECT_EQ(events.resets, c.result ? 1 : 0);
        // The objects stay in place; their contents move.
        EXPECT_EQ(first, &model.quantityAt(0));
    }
}

TEST(UnitsModelTest, MoveRowsTo)
{
    struct Case {
        std::vector<int> selection;
        // Counted in the table before the move: the rows go in front of the one that has this
        // number. A negative value means the end.
        int destination;
        // The row where the moved block starts afterwards, or -1 when nothing was selected.
        int result;
        std::vector<String> expected;
    };
    // The result is the destination less the selected rows above it. Moving {1, 2} to 4 gives 4 -
    // 2 = 2, moving {3, 4} to 1 gives 1. For {5, 0} to 3 only row 0 lies above, so the block
    // starts at 2, and its rows keep table order: 0, then 5.
    const std::vector<Case> cases = {
        {{1, 2}, 4, 2, {u"0", u"3", u"1", u"2", u"4", u"5"}},
        {{3, 4}, 1, 1, {u"0", u"3", u"4", u"1", u"2", u"5"}},
        {{}, 2, -1, {u"0", u"1", u"2", u"3", u"4", u"5"}},
        {{0}, -1, 5, {u"1", u"2", u"3", u"4", u"5", u"0"}},
        {{5, 0}, 3, 2, {u"1", u"2", u"0", u"5", u"3", u"4"}},
        {{2}, 2, 2, {u"0", u"1", u"2", u"3", u"4", u"5"}},
        // A destination past the end is the end; rows the table lacks are ignored.
        {{1, 9}, 40, 5, {u"0", u"2", u"3", u"4", u"5", u"1"}},
    };
    for (const Case& c : cases) {
        UnitsModel model = table({u"0", u"1", u"2", u"3", u"4", u"5"});
        Recorder events(model);
        EXPECT_EQ(model.moveRowsTo(selectRows(c.selection), c.destination), c.result);
        EXPECT_EQ(labels(model), c.expected);
        // The move of row 2 to 2 changes no order but still counts as done and resets the
        // selection.
        EXPECT_EQ(events.resets, c.result < 0 ? 0 : 1);
    }
}

TEST(UnitsModelTest, SortByLabelIgnoringCase)
{
    UnitsModel model = table({u"b", u"A", u"c"});
    auto sorted = [&](int order) {
        std::deque<int> rows{0, 1, 2};
        // Sorting rearranges the list of row numbers and leaves the quantities where they are.
        // With no proxy given, the numbers are rows of the model itself.
        model.sort(nullptr, ModelSortRows{rows, 0, rows.size()}, 0, unitsSortMode(order));
        std::vector<String> out;
        for (int row : rows)
            out.push_back(model.quantityAt(row).label());
        return out;
    };
    EXPECT_EQ(sorted(1), (std::vector<String>{u"A", u"b", u"c"}));
    EXPECT_EQ(sorted(2), (std::vector<String>{u"c", u"b", u"A"}));
    EXPECT_EQ(sorted(0), (std::vector<String>{u"b", u"A", u"c"}));
    // Only the given range moves.
    std::deque<int> rows{2, 1, 0};
    // The end of the range is exclusive: 1 to 2 holds one entry, so nothing can change.
    model.sort(&model, ModelSortRows{rows, 1, 2}, 0, unitsSortMode(1));
    EXPECT_EQ(rows, (std::deque<int>{2, 1, 0}));
    model.sort(&model, ModelSortRows{rows, 0, 3}, 0, unitsSortMode(2));
    // Descending gives c, b, A, which are the rows 2, 0 and 1.
    EXPECT_EQ(rows, (std::deque<int>{2, 0, 1}));
}

namespace {

// A proxy showing the source rows in reverse order.
class ReversedProxy : public Model {
public:
    // Holds only a reference, so the source must outlive the proxy.
    explicit ReversedProxy(Model& source) : source_(source) {}
    int rowCount(const ModelIndex& parent) const override { return source_.rowCount(parent); }
    Model* sourceModel(const ModelIndex&) const override { return &source_; }
    ModelIndex mapToSource(const ModelIndex& index) const override
    {
        // Mirrors the row: with three rows, proxy row 0 becomes source row 2 and row 1 stays 1.
        return ModelIndex(source_.rowCount() - 1 - index.row(), index.column());
    }

private:
    Model& source_;
};

} // namespace

TEST(UnitsModelTest, SortMapsRowsThroughTheProxy)
{
    UnitsModel model = table({u"b", u"A", u"c"});
    ReversedProxy proxy(model);
    // Proxy rows 0, 1, 2 are the quantities c, A, b.
    std::deque<int> rows{0, 1, 2};
    model.sort(&proxy, ModelSortRows{rows, 0, rows.size()}, 0, unitsSortMode(1));
    // The entries remain proxy rows: A is 1, b is 2, c is 0. Sorting without the mapping would
    // compare b, A, c and give 1, 0, 2.
    EXPECT_EQ(rows, (std::deque<int>{1, 2, 0}));
}

TEST(UnitsModelTest, FindUnitTakesWhatResolveUnitTakes)
{
    UnitsModel model;
    UnitQuantity& speed = model.addQuantity(u"speed", u"Speed");
    // Key, unit text and alias all differ, so each spelling in the cases tests a separate way to
    // the same unit.
    Unit kph(u"Kilometres per hour", u"km/h", u"kph", 1, 0);
    kph.aliases.push_back(u"kmh");
    speed.addUnit(kph);
    speed.addUnit(Unit(u"Miles per hour", u"mph", u"mph", 0.621371, 0));
    model.addQuantity(u"length", u"Length").addUnit(Unit(u"Metre", u"m", u"m", 1, 0));
    struct Case {
        const char16_t* id;
        // Also covers the scope of a lookup. Without a quantity in the id, every quantity is a
        // candidate and the full name works too. With one, the search stays inside it: length:km/h
        // finds nothing although speed has that unit.
        const char16_t* key;  // of the unit both find; null: neither finds one
    } cases[] = {
        {u"speed:kph", u"kph"},   {u"speed:km/h", u"kph"}, {u"speed:kmh", u"kph"},
        {u"km/h", u"kph"},        {u"kph", u"kph"},        {u"Miles per hour", u"mph"},
        {u"length:km/h", nullptr}, {u"area:kph", nullptr}, {u"speed:furlong", nullptr},
    };
    for (const Case& c : cases) {
        const UnitID id{String(c.id)};
        const Unit* found = model.findUnit(id);
        const Unit* resolved = model.resolveUnit(id);
        const std::string label = toUtf8(String(c.id));
        if (c.key == nullptr) {
            EXPECT_EQ(found, nullptr) << label;
            EXPECT_EQ(resolved, nullptr) << label;
            // Skips the checks below, which dereference the result.
            continue;
        }
        ASSERT_NE(found, nullptr) << label;
        ASSERT_NE(resolved, nullptr) << label;
        EXPECT_EQ(found->id.mainPart, String(c.key)) << label;
        // Compares addresses: both lookups must return the same object in the table, not merely
        // equal units.
        EXPECT_EQ(found, resolved) << label;
    }
}
