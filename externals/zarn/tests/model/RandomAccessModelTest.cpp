// Row operations of the list models over a vector and over a deque: moves,
// removals, clearing, the row past the end and its editor, and the column
// header values, with the signals each one sends.
#include "zarn/model/DequeModel.h"
#include "zarn/model/VectorModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/testing/ModelSignalRecorder.h"

using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::String;
using zarn::Variant;
using zarn::test::ModelSignalRecorder;
using Events = std::vector<std::string>;

namespace {

// The element both list models hold. A single text field is enough, because the tests follow rows
// by name alone.
struct Row {
    String name;
};

// Column traits shared by the vector and the deque model. Column 0 can be read, set and edited;
// column 1 has only header data, so it is the case of a column without text, setter or editor
// functions.
struct RowTraits : zarn::ModelTraits<Row> {
    RowTraits()
    {
        Column name;
        name.headerText = u"Name";
        name.headerToolTip = u"What it is called";
        name.textFn = [](const Row& row) { return row.name; };
        // Accepts the display role alone, which is role 5 in the calls below. Another role returns
        // false and leaves the row as it was, which is how a test gets a set that fails after its
        // row has been appended.
        name.setValueFn = [](Row& row, const ModelIndex&, int role, const Variant& value) {
            if (role != zarn::kDisplayRole)
                return false;
            row.name = value.toString();
            return true;
        };
        // Builds no window: it logs the name of the row it was handed, with "+" added for a row
        // being added, and returns null. The lambda holds this object's address, so the log fills
        // in the traits object whose constructor ran.
        name.editorFn = [this](Row& row, const zarn::FieldTraitsEditorParams& params) {
            edited.push_back(row.name + (params.newRow ? u"+" : u""));
            return nullptr;
        };
        columns.push_back(name);

        Column tagged;
        tagged.headerTextFn = [] { return String(u"Tagged"); };
        tagged.columnId = 21;
        // Answers role 30 only. The empty Variant for other roles lets the model fall back to its
        // own answer, such as the column id 21 for role 12.
        tagged.headerValueFn = [](int role) { return role == 30 ? Variant(u"level") : Variant(); };
        columns.push_back(tagged);
    }
    mutable std::vector<String> edited;
};

// Adds the same filling and reading helpers to either list model, so one test body can drive both.
// It also makes the traits public, so that a test can read the editor log.
template <typename Base>
class Names : public Base {
public:
    // Names the rows by their starting position: a count of 5 gives "0" to "4". Names stay single
    // digits only up to a count of 10; the tests go no higher than 8.
    explicit Names(int count = 0)
    {
        // Writes to the underlying container directly, not through append, so filling sends no
        // signals and leaves nothing for a recorder to pick up.
        for (int i = 0; i < count; ++i)
            this->rows().push_back({String(1, static_cast<char16_t>(u'0' + i))});
    }
    // Joins the names in row order. As each starting name is one character, "02134" reads as a
    // map: the row that began at 2 is now at 1, and the one from 1 is at 2.
    String names() const
    {
        String out;
        for (const Row& row : this->rows())
            out += row.name;
        return out;
    }
    using Base::traits_;
};

using VectorRows = Names<zarn::VectorModel<Row, RowTraits>>;
using DequeRows = Names<zarn::DequeModel<Row, RowTraits>>;

// A selection of (row, column) cells.
ModelSelection cells(std::initializer_list<std::pair<int, int>> list)
{
    ModelSelection selection;
    for (auto [row, column] : list)
        selection.add(ModelIndex(row, column));
    return selection;
}

// Selects whole rows by their cell in column 0, added in the order given. That order can differ
// from list order, which the drop and removal tests depend on.
ModelSelection rowsOf(std::initializer_list<int> rows)
{
    ModelSelection selection;
    for (int row : rows)
        selection.add(ModelIndex(row, 0));
    return selection;
}

} // namespace

// Moves a selection one place up or down, as a whole or not at all. Moving {1, 2} up matches
// swapping from the top: 01234, then 10234, then 12034. Downwards the swaps must start at the
// bottom row, or the first row moved would be carried along by the next swap.
TEST(RandomAccessModelTest, MoveRowsByOne)
{
    struct Case {
        std::vector<int> rows;
        // Negative moves up. Zero counts as down, not as no move: rows {1, 2} with offset 0 end as
        // 03124, just as offset 1 would leave them.
        int offset;
        bool moved;
        const char16_t* order;
    };
    const Case cases[] = {
        {{2}, -1, true, u"02134"},        // one selected row moves: Up in a list editor
        {{2}, 1, true, u"01324"},         // and Down
        {{0}, -1, false, u"01234"},
        {{4}, 1, false, u"01234"},
        {{0, 1}, -1, false, u"01234"},    // touches the top
        {{2, 3}, -1, true, u"02314"},
        {{0, 2}, -1, false, u"01234"},    // fails at its first row, before any swap
        {{1, 2}, -1, true, u"12034"},
        {{3, 4}, 1, false, u"01234"},     // touches the bottom
        {{1, 2}, 0, true, u"03124"},
        {{1, 3, 9}, 1, true, u"02143"},   // a row the list lacks is left out
        {{}, -1, false, u"01234"},
    };
    for (const Case& c : cases) {
        ModelSelection selection;
        for (int row : c.rows)
            selection.add(ModelIndex(row, 0));
        VectorRows vector(5);
        DequeRows deque(5);
        ModelSignalRecorder vectorEvents(vector);
        ModelSignalRecorder dequeEvents(deque);
        EXPECT_EQ(vector.moveRows(selection, c.offset), c.moved);
        EXPECT_EQ(deque.moveRows(selection, c.offset), c.moved);
        // The order is checked for refused moves too, so a swap made before the refusal would show
        // up here.
        EXPECT_EQ(vector.names(), c.order);
        EXPECT_EQ(deque.names(), c.order);
        // The vector model leaves the announcement to its caller; the deque
        // model resets the selection after a move.
        EXPECT_TRUE(vectorEvents.events.empty());
        EXPECT_EQ(dequeEvents.take(), c.moved ? Events{"selection()"} : Events{});
    }
}

// Moves selected rows to stand before a destination row and returns where the first of them
// landed. The moved rows keep their list order whatever the selection order: {4, 0} dropped at 2
// gives 10423, with 0 ahead of 4.
TEST(RandomAccessModelTest, MoveRowsToADestination)
{
    struct Case {
        int count;
        std::vector<int> rows;
        // Counted in the list as it is before the move. A value of -1, or one past the end, means
        // the end.
        int destination;
        // The destination less the selected rows that stood above it. Rows {0, 1} dropped at 3
        // leave two places above, so the first lands at 3 - 2 = 1 and the order is 20134.
        int result;
        const char16_t* order;
    };
    const Case cases[] = {
        {5, {1, 3}, 0, 0, u"13024"},
        {5, {0, 1}, 3, 1, u"20134"},
        {5, {0, 1}, -1, 3, u"23401"},
        {5, {4, 0}, 2, 1, u"10423"},
        {5, {2}, 2, 2, u"01234"},
        {5, {1, 7}, 40, 4, u"02341"}, // past the end is the end; rows the list lacks are left out
        {5, {4}, 0, 0, u"40123"},     // the last row to the top
        {5, {0}, 5, 4, u"12340"},     // the first row to the end
        {8, {5, 7}, 1, 1, u"05712346"},
        {6, {1, 2}, 5, 3, u"034125"},
    };
    for (const Case& c : cases) {
        ModelSelection selection;
        for (int row : c.rows)
            selection.add(ModelIndex(row, 0));
        VectorRows vector(c.count);
        DequeRows deque(c.count);
        ModelSignalRecorder vectorEvents(vector);
        ModelSignalRecorder dequeEvents(deque);
        EXPECT_EQ(vector.dropRows(selection, c.destination), c.result);
        EXPECT_EQ(deque.dropRows(selection, c.destination), c.result);
        EXPECT_EQ(vector.names(), c.order);
        EXPECT_EQ(deque.names(), c.order);
        // Unlike moveRows, a drop resets the selection in both models, even when the order stays
        // the same, as with row 2 dropped at 2.
        EXPECT_EQ(vectorEvents.take(), (Events{"selection()"}));
        EXPECT_EQ(dequeEvents.take(), (Events{"selection()"}));
    }
    VectorRows model(3);
    ModelSignalRecorder events(model);
    // An empty selection has no landing row, so the answer is -1 rather than 0, which would be a
    // real row, and no signal goes out.
    EXPECT_EQ(model.dropRows(ModelSelection(), 1), -1);
    EXPECT_TRUE(events.events.empty());
    // The older name does the same.
    EXPECT_EQ(model.moveRowsTo(rowsOf({2}), 0), 0);
    EXPECT_EQ(model.names(), u"201");
    EXPECT_EQ(events.take(), (Events{"selection()"}));
}

// Compares three ways to remove one row. eraseRow announces the removal and then resets the
// selection, erase announces the removal only, and removeRow gives the same answer as eraseRow.
// Rows outside the list change nothing and send nothing.
TEST(RandomAccessModelTest, EraseOneRow)
{
    struct Case {
        int row;
        bool erased;
        const char16_t* order;
    };
    const Case cases[] = {
        {0, true, u"12"}, // first
        {1, true, u"02"},
        {2, true, u"01"}, // last
        {3, false, u"012"},
        {-1, false, u"012"},
    };
    for (const Case& c : cases) {
        VectorRows vector(3);
        DequeRows deque(3);
        ModelSignalRecorder vectorEvents(vector);
        ModelSignalRecorder dequeEvents(deque);
        EXPECT_EQ(vector.eraseRow(c.row), c.erased) << c.row;
        EXPECT_EQ(deque.eraseRow(c.row), c.erased) << c.row;
        EXPECT_EQ(vector.names(), c.order) << c.row;
        EXPECT_EQ(deque.names(), c.order) << c.row;
        // Built for every case but expected only when a row really goes. First and last are the
        // same number because the signal carries a range.
        const std::string removed = "removed(root," + std::to_string(c.row) + "," + std::to_string(c.row) + ")";
        const Events announced = c.erased ? Events{removed, "selection()"} : Events{};
        EXPECT_EQ(vectorEvents.take(), announced) << c.row;
        EXPECT_EQ(dequeEvents.take(), announced) << c.row;

        // erase: the same removal, the selection reset left to the caller.
        VectorRows plain(3);
        ModelSignalRecorder plainEvents(plain);
        plain.erase(c.row);
        EXPECT_EQ(plain.names(), c.order) << c.row;
        EXPECT_EQ(plainEvents.take(), c.erased ? Events{removed} : Events{}) << c.row;

        // removeRow answers as eraseRow.
        VectorRows viaRemove(3);
        EXPECT_EQ(viaRemove.removeRow(c.row, ModelIndex::invalid()), c.erased) << c.row;
        EXPECT_EQ(viaRemove.names(), c.order) << c.row;
    }
}

// A refresh sends a selection reset without an index, whichever column was named, and only if the
// row exists. It reports a change made elsewhere, so the rows themselves must stay as they are.
TEST(RandomAccessModelTest, RefreshRowTellsTheViewsOfAnExistingRow)
{
    struct Case {
        ModelIndex index;
        bool told;
    };
    const Case cases[] = {
        {ModelIndex(0, 0), true}, // first
        {ModelIndex(2, 1), true}, // last, another column
        {ModelIndex(3, 0), false},
        {ModelIndex(-1, 0), false},
        {ModelIndex::invalid(), false},
    };
    for (const Case& c : cases) {
        VectorRows vector(3);
        DequeRows deque(3);
        ModelSignalRecorder vectorEvents(vector);
        ModelSignalRecorder dequeEvents(deque);
        vector.refreshRow(c.index);
        deque.refreshRow(c.index);
        const Events told = c.told ? Events{"selection()"} : Events{};
        EXPECT_EQ(vectorEvents.take(), told) << c.index.row();
        EXPECT_EQ(dequeEvents.take(), told) << c.index.row();
        EXPECT_EQ(vector.names(), u"012");
    }
}

// Removes selected rows from the highest number down, so that a removal doesn't shift the rows
// still to go. From 01234, taking row 4 and then row 1 leaves 023; with row 1 gone first, the old
// row 4 would sit at 3. A row selected through two cells is removed once, and one reset follows
// all removals.
TEST(RandomAccessModelTest, RemoveRowsFromTheHighestDown)
{
    VectorRows model(5);
    ModelSignalRecorder events(model);
    // Rows 4, 1 and 1 again (another cell of row 1).
    EXPECT_TRUE(model.removeRows(cells({{4, 0}, {1, 0}, {1, 1}})));
    EXPECT_EQ(model.names(), u"023");
    EXPECT_EQ(events.take(), (Events{"removed(root,4,4)", "removed(root,1,1)", "selection()"}));

    // Nothing selected counts as success and stays silent.
    EXPECT_TRUE(model.removeRows(ModelSelection()));
    EXPECT_TRUE(events.events.empty());
    // One index: as removeRow, also for a row the list lacks.
    EXPECT_TRUE(model.removeRows(rowsOf({1})));
    // The answer is true although row 8 doesn't exist and nothing goes, whereas removeRow returns
    // false for a missing row. A true result from removeRows is therefore no proof that a row was
    // removed.
    EXPECT_TRUE(model.removeRows(rowsOf({8})));
    EXPECT_EQ(model.names(), u"03");
    EXPECT_EQ(events.take(), (Events{"removed(root,1,1)", "selection()"}));
    // Rows the list lacks are skipped.
    EXPECT_TRUE(model.removeRows(rowsOf({7, 0})));
    EXPECT_EQ(model.names(), u"3");
    EXPECT_EQ(events.take(), (Events{"removed(root,0,0)", "selection()"}));

    EXPECT_FALSE(model.removeRow(1, ModelIndex::invalid()));
    EXPECT_FALSE(model.removeRow(-1, ModelIndex::invalid()));
    EXPECT_TRUE(model.removeRow(0, ModelIndex::invalid()));
    // Just one pair of signals, from the call for row 0: the two refused calls before it added
    // none.
    EXPECT_EQ(events.take(), (Events{"removed(root,0,0)", "selection()"}));
}

// Clearing sends one signal for the whole range, not one per row. The models differ afterwards:
// the deque model resets the selection itself, and the vector model doesn't.
TEST(RandomAccessModelTest, ClearAnnouncesTheRowsOnce)
{
    VectorRows vector(3);
    DequeRows deque(3);
    ModelSignalRecorder vectorEvents(vector);
    ModelSignalRecorder dequeEvents(deque);
    vector.clear();
    deque.clear();
    EXPECT_EQ(vectorEvents.take(), (Events{"removed(root,0,2)"}));
    EXPECT_EQ(dequeEvents.take(), (Events{"removed(root,0,2)", "selection()"}));
    EXPECT_EQ(vector.rowCount(), 0);
    EXPECT_EQ(deque.rowCount(), 0);

    // Empty: no rows-removed; the deque model still resets the selection.
    vector.clear();
    deque.clear();
    EXPECT_TRUE(vectorEvents.events.empty());
    EXPECT_EQ(dequeEvents.take(), (Events{"selection()"}));
}

// Setting a value at row number rowCount() adds a row: a copy of the template goes in, is
// announced, and only then gets the value. Signal handlers therefore first see the new row with
// the template's content.
TEST(RandomAccessModelTest, SettingTheRowPastTheEndAppendsTheTemplateFirst)
{
    DequeRows model(2);
    // The model keeps this template for further rows: the last step of the test appends a second
    // "t" from it.
    model.setNewRowTemplate(std::make_unique<Row>(Row{u"t"}));
    ModelSignalRecorder events(model);
    String seenAtInsertion;
    // Reads the row from inside the signal, so the row has to be in the container before
    // rowsInserted is sent. The name caught is "t", not yet "x".
    model.rowsInserted.connect([&](const ModelIndex&, int first, int) { seenAtInsertion = model.rows()[first].name; });

    EXPECT_TRUE(model.setValue(ModelIndex(2, 0), 5, Variant(u"x")));
    EXPECT_EQ(model.names(), u"01x");
    EXPECT_EQ(seenAtInsertion, u"t");
    // Three signals in order: the insertion, the reset that goes with it, and then the single
    // changed cell.
    EXPECT_EQ(events.take(), (Events{"inserted(root,2,2)", "selection()", "selection(2:0)"}));
    // Further than one past the end: nothing.
    EXPECT_FALSE(model.setValue(ModelIndex(4, 0), 5, Variant(u"y")));
    EXPECT_TRUE(events.events.empty());
    // The set fails after the append: the row stays.
    EXPECT_FALSE(model.setValue(ModelIndex(3, 0), 7, Variant(u"y")));
    EXPECT_EQ(model.names(), u"01xt");
}

// The editor for a row not yet in the list works on a stand-alone row: an empty one without a
// template, a template's content once one is set.
TEST(RandomAccessModelTest, EditorOfTheRowBeingAdded)
{
    VectorRows model(1);
    zarn::FieldTraitsEditorParams params;
    params.index = ModelIndex(1, 0);
    // Null proves little here, since the editor function itself returns null. Whether it ran is
    // read from the log at the end.
    EXPECT_EQ(model.createNewRowEditor(params), nullptr);
    model.setNewRowTemplate(std::make_unique<Row>(Row{u"t"}));
    model.createNewRowEditor(params);
    // No editor function, or no such column: no editor.
    params.index = ModelIndex(1, 1);
    model.createNewRowEditor(params);
    params.index = ModelIndex(1, 0x40000000);
    model.createNewRowEditor(params);
    // Two entries for four calls: "+" from the empty row and "t+" from the template. The calls for
    // column 1 and for the column far out of range reached no editor function.
    EXPECT_EQ(model.traits_.edited, (std::vector<String>{u"+", u"t+"}));
}

// Covers the two ways to ask for header data, which give different answers. columnHeaderValue
// knows the header text, the tooltip and the column id; value on an index with row -1 asks the
// column's headerValueFn first and falls back for role 12 only.
TEST(RandomAccessModelTest, HeaderAndColumnLevelValues)
{
    VectorRows model(1);
    struct Case {
        int column;
        int role;
        // An empty Variant means that there is no answer, either for the role or because the
        // column doesn't exist.
        Variant expected;
    };
    const Case cases[] = {
        {0, 5, Variant(u"Name")},
        {0, 6, Variant(u"What it is called")},
        {0, 12, Variant(-1)}, // no alignment of its own
        {1, 5, Variant(u"Tagged")},
        {1, 12, Variant(21)},
        {0, 7, Variant()},
        {2, 5, Variant()},
        {0x40000000, 5, Variant()},
    };
    for (const Case& c : cases) {
        const Variant value = model.columnHeaderValue(ModelIndex(-1, c.column), c.role);
        // Types are compared first so that an unexpected value can't pass for an empty one; the
        // contents are compared only where a value is expected.
        EXPECT_EQ(value.type(), c.expected.type()) << c.column << "/" << c.role;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(value, c.expected) << c.column << "/" << c.role;
        }
    }
    EXPECT_EQ(model.columnHeaderText(1, ModelIndex::invalid()), u"Tagged");
    EXPECT_EQ(model.columnHeaderText(-1, ModelIndex::invalid()), u"");
    EXPECT_EQ(model.rowHeaderText(0, ModelIndex::invalid()), u"");
    // The value of a header index: the column's own answer, else role 12.
    EXPECT_EQ(model.value(ModelIndex(-1, 1), 30), Variant(u"level"));
    // The column's function returns empty for role 12, so the column id shows through. Column 5
    // doesn't exist and gets -1, the same as a column without an id.
    EXPECT_EQ(model.value(ModelIndex(-1, 1), 12), Variant(21));
    EXPECT_EQ(model.value(ModelIndex(-1, 5), 12), Variant(-1));
    // The header text isn't available this way, although columnHeaderValue returns "Name" for the
    // same column and role.
    EXPECT_TRUE(model.value(ModelIndex(-1, 0), 5).isEmpty());
}

// item gives a row by reference, so it has nothing to return for a row outside the list and
// throws, both at the count and below zero.
TEST(RandomAccessModelTest, ItemsBeyondTheListAreVirtual)
{
    VectorRows model(2);
    EXPECT_EQ(model.item(1).name, u"1");
    for (int row : {2, -1}) {
        try {
            model.item(row);
            // Reached only if item didn't throw. It records a failure without leaving the loop, so
            // the second row is still tried.
            ADD_FAILURE() << "no exception for " << row;
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(e.message(), u"Virtual item not supported");
        }
    }
}

namespace {

// Traits for rows that can be moved but not copied. Compiling the tests with them already shows
// that the operations used don't require a copyable element.
struct OwnedTraits : zarn::ModelTraits<std::unique_ptr<Row>> {
    OwnedTraits()
    {
        Column name;
        // A row may hold a null pointer, so the text function must check before reading the name.
        name.textFn = [](const std::unique_ptr<Row>& row) { return row ? row->name : String(u"-"); };
        name.editorFn = [this](std::unique_ptr<Row>& row, const zarn::FieldTraitsEditorParams& params) {
            // Logs true only when the row is both marked as new and still null, which is what the
            // editor of a row being added should receive.
            edited.push_back(params.newRow && !row);
            return nullptr;
        };
        columns.push_back(name);
    }
    std::vector<bool> edited;
};

class OwnedRows : public zarn::VectorModel<std::unique_ptr<Row>, OwnedTraits> {
public:
    using VectorModel::traits_;
};

} // namespace

// Runs the list operations on move-only rows. The difference lies at the row past the end: it
// can't be filled from a template copy, so setting it throws instead of appending, while a row
// further out just returns false.
TEST(RandomAccessModelTest, MoveOnlyRows)
{
    OwnedRows model;
    model.rows().push_back(std::make_unique<Row>(Row{u"a"}));
    model.rows().push_back(std::make_unique<Row>(Row{u"b"}));
    EXPECT_EQ(model.text(ModelIndex(1, 0), 5), u"b");
    // No copy of a template can be made: the row past the end is a virtual
    // item, which has no element to set; further rows are simply not there.
    try {
        model.setValue(ModelIndex(2, 0), 5, Variant(u"c"));
        ADD_FAILURE() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"Virtual item not supported");
    }
    EXPECT_FALSE(model.setValue(ModelIndex(3, 0), 5, Variant(u"c")));
    EXPECT_EQ(model.rowCount(), 2);
    // The editor of the row being added gets an empty row.
    model.createEditor(nullptr, model, ModelIndex(2, 0), Variant(), nullptr);
    // The model saw that row 2 equals the row count and took the path for new rows, handing over a
    // null pointer.
    EXPECT_EQ(model.traits_.edited, (std::vector<bool>{true}));
    // Row 1 is the last of two, so moving both down is refused, as it is for copyable rows.
    EXPECT_FALSE(model.moveRows(rowsOf({0, 1}), 1));
    EXPECT_EQ(model.dropRows(rowsOf({1}), 0), 0);
    EXPECT_EQ(model.text(ModelIndex(0, 0), 5), u"b");
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

namespace {

struct Shared {
    int id;
};

// Adds no columns: the removal test looks at the pointers in the rows and not at cell texts.
struct SharedTraits : zarn::ModelTraits<std::shared_ptr<Shared>> {};
class SharedRows : public zarn::DequeModel<std::shared_ptr<Shared>, SharedTraits> {};

} // namespace

// Inserts one row before a given position. A position outside the list appends, and the signal
// names the row where the element really landed: 5 and -1 in a list of three both report row 3.
TEST(RandomAccessModelTest, AppendAndInsertAnnounceTheOneNewRow)
{
    struct Case {
        int at;
        const char16_t* order;
        Events events;
    };
    const Case cases[] = {
        {0, u"x012", {"inserted(root,0,0)", "selection()"}},
        {2, u"01x2", {"inserted(root,2,2)", "selection()"}},
        {3, u"012x", {"inserted(root,3,3)", "selection()"}},  // at the count: appends
        {5, u"012x", {"inserted(root,3,3)", "selection()"}},  // past it: appends as row 3
        {-1, u"012x", {"inserted(root,3,3)", "selection()"}},
    };
    for (const Case& c : cases) {
        VectorRows vector(3);
        DequeRows deque(3);
        ModelSignalRecorder vectorEvents(vector);
        ModelSignalRecorder dequeEvents(deque);
        vector.insert(c.at, Row{u"x"});
        deque.insert(c.at, Row{u"x"});
        EXPECT_EQ(vector.names(), c.order) << c.at;
        EXPECT_EQ(deque.names(), c.order) << c.at;
        EXPECT_EQ(vectorEvents.take(), c.events) << c.at;
        EXPECT_EQ(dequeEvents.take(), c.events) << c.at;
    }
    VectorRows model(1);
    ModelSignalRecorder events(model);
    model.append(Row{u"y"});
    EXPECT_EQ(model.names(), u"0y");
    EXPECT_EQ(events.take(), (Events{"inserted(root,1,1)", "selection()"}));
}

// Removes by pointer identity and takes every match in one call. The rows 0, 9, 2, 9, 4 close up
// to 0, 2, 4.
TEST(RandomAccessModelTest, RemovingAPointerTakesEveryRowThatHoldsIt)
{
    SharedRows model;
    // The id 9 differs from every position used as an id, so a shared row left behind would be
    // noticed.
    const auto twice = std::make_shared<Shared>(Shared{9});
    for (int i = 0; i < 5; ++i)
        model.rows().push_back(i == 1 || i == 3 ? twice : std::make_shared<Shared>(Shared{i}));
    ModelSignalRecorder events(model);
    EXPECT_TRUE(model.remove(twice));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rows()[0]->id, 0);
    EXPECT_EQ(model.rows()[1]->id, 2);
    EXPECT_EQ(model.rows()[2]->id, 4);
    // The signal names the tail that vanished when the list shrank from five to three, rows 3 and
    // 4, and not rows 1 and 3 where the pointer stood. A listener can't learn from it which
    // elements went.
    EXPECT_EQ(events.take(), (Events{"removed(root,3,4)", "selection()"}));
    EXPECT_FALSE(model.remove(twice));
    EXPECT_TRUE(events.events.empty());
}
