// The conditions' grid model: its columns over the condition rows, the edits
// its cell editors hand back as named steps, and the removal handed to the
// page.

#include "LogicDocument.h"

#include <channels/model/CellEditorHooks.h>
#include <channels/model/LogicConditionList.h>
#include <channels/model/LogicConditionModel.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include "zarn/model/ModelSelection.h"

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::String;
using zarn::Variant;

namespace {

// The tests run a LogicConditionModel bound to a channel of the document, without any real cell
// editor. Cells are read through row(), and editing goes through createEditor(), which hands a
// request to the hook installed for that kind of cell. The hooks keep the request, and the test
// then calls its callbacks as an editor would. Results are checked in the cell texts and in the
// shared undo history.
class LogicConditionModelTest : public channeltest::LogicDocumentTest {
protected:
    // The base SetUp opens the document and has to come first, because bind() looks the channel up
    // in it.
    void SetUp() override
    {
        LogicDocumentTest::SetUp();
        bind(u"Logic");
    }
    // The hooks are set by free functions, not on the grid, and the tests' lambdas capture locals
    // by reference. Left installed, they would refer to variables that ended with their test. The
    // grid drops its info before the base fixture is torn down.
    void TearDown() override
    {
        channels::setChannelPickerEditor({});
        channels::setNumberCellEditor({});
        channels::setChoiceCellEditor({});
        grid.setInfo(channels::LogicChannelInfo());
        LogicDocumentTest::TearDown();
    }
    // The grid takes the channel in two ways: the info gives it the rows, and setChannel() passes
    // the unified channel with its setup channel. Both must name the same channel, so tests switch
    // channels through here.
    void bind(const char16_t* name)
    {
        const zarn::GuardedPtr<Channel> channel(&unified(name));
        grid.setInfo(channels::LogicChannelInfo(channel));
        grid.setChannel(channel, zarn::GuardedPtr<SetupChannel>(setupChannel(name)));
    }
    // Reads a whole row in column order; with the tool tip role the same cells give their longer
    // texts, such as "Less than" for "<".
    std::vector<String> row(int r, int role = zarn::kDisplayRole) const
    {
        std::vector<String> cells;
        for (int column = 0; column < grid.columnCount(ModelIndex::invalid()); ++column)
            cells.push_back(grid.text(ModelIndex(r, column), role));
        return cells;
    }

    channels::LogicConditionModel grid;
};

TEST_F(LogicConditionModelTest, ColumnsAndCells)
{
    const auto& traits = grid.traits();
    const struct {
        const char* key;
        const char16_t* header;
        const char16_t* sample;
    } declared[] = {
        {"LogicConditionModel/Input", u"Input", u"Long-ish Channel Name"},
        {"LogicConditionModel/Condition", u"Condition", u"Condition"},
        {"LogicConditionModel/Limit", u"Limit", u"999999.999"},
        {"LogicConditionModel/Logic", u"Logic", u"Logic"},
    };
    // A fatal check, because the loop indexes both the declared table and the model's columns up
    // to 3.
    ASSERT_EQ(grid.columnCount(ModelIndex::invalid()), 4);
    for (int column = 0; column < 4; ++column) {
        const auto& d = declared[column];
        EXPECT_EQ(traits.helpEntry(column), d.key);
        EXPECT_EQ(grid.columnHeaderText(column, ModelIndex::invalid()), d.header);
        EXPECT_EQ(traits.columns[static_cast<size_t>(column)].widthSample, d.sample);
        EXPECT_EQ(traits.columns[static_cast<size_t>(column)].columnId, column);
        EXPECT_EQ(grid.flags(ModelIndex(0, column)), 7u);
    }
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(row(0), (std::vector<String>{u"In1", u"<", u"10", u"AND"}));
    EXPECT_EQ(row(0, zarn::kToolTipRole),
              (std::vector<String>{u"In1", u"Less than", u"10", u"True if inputs A AND B are true"}));
    // The last condition has logic 0, which shows as an empty cell.
    EXPECT_EQ(row(4), (std::vector<String>{u"In5", u"<", u"50", u""}));

    // Codes the choices do not offer still show; the limit shows six digits.
    const zarn::RCPtr<SetupItem> first = grid.item(0);
    {
        // The values go straight into the item, past the setters, which refuse a comparator such
        // as 9. The inner block closes the undo scope before the cells are read.
        SetupUndoScope scope(first, String(u"Odd codes"));
        first->insertValueT<uint8_t>(VID_LOGIC, 4);
        first->insertValueT<uint8_t>(VID_COMPARATOR, 9);
        first->insertValueT<double>(VID_DOUBLE, 1234567.0);
    }
    // Comparator 9 has no symbol and shows empty, while logic 4 still has the name XOR though the
    // editor does not offer it. 1234567 rounds to 1.23457e+06.
    EXPECT_EQ(row(0), (std::vector<String>{u"In1", u"", u"1.23457e+06", u"XOR"}));

    // The rows follow the conditions; no info, no rows.
    channels::LogicConditionList(channels::LogicChannelInfo(grid.traits().channel)).add();
    // The condition was added through a separate list on the same channel, yet the grid counts six
    // rows without being given its info again.
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(row(5), (std::vector<String>{u"", u"<", u"0", u""}));
    grid.setInfo(channels::LogicChannelInfo());
    EXPECT_EQ(grid.rowCount(), 0);
    bind(u"Empty");
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST_F(LogicConditionModelTest, EditorsWriteNamedSteps)
{
    // The hook only stores the request and returns no editor. An unset callback in the stored
    // request means that createEditor() never reached the hook, hence the fatal checks before use.
    channels::ChannelPickerRequest picker;
    channels::setChannelPickerEditor([&](const channels::ChannelPickerRequest& request) {
        picker = request;
        return nullptr;
    });
    channels::NumberEditorRequest number;
    channels::setNumberCellEditor([&](const channels::NumberEditorRequest& request) {
        number = request;
        return nullptr;
    });

    // The index is row, then column: this is the Input cell of the second condition, which reads
    // In2.
    grid.createEditor(nullptr, grid, ModelIndex(1, 0), Variant(), nullptr);
    ASSERT_TRUE(picker.picked);
    ASSERT_TRUE(picker.current);
    EXPECT_EQ(picker.current->name(), u"In2");
    const int before = history.position();
    // Picking the logic channel itself or nothing must leave the history alone, just as setInput()
    // does on the list.
    picker.picked(zarn::GuardedPtr<Channel>(&unified(u"Logic")));
    picker.picked({});
    EXPECT_EQ(history.position(), before);
    picker.picked(zarn::GuardedPtr<Channel>(&unified(u"In4")));
    EXPECT_EQ(row(1).at(0), u"In4");
    // This edit is not undone, so row 1 keeps In4. The limit is therefore tried on row 2, and the
    // one undo further down takes back only the limit.
    EXPECT_EQ(lastStep(), "Set condition input channel");

    grid.createEditor(nullptr, grid, ModelIndex(2, 2), Variant(), nullptr);
    ASSERT_TRUE(number.changed);
    EXPECT_EQ(number.current, 30.0);
    number.changed(7.5);
    EXPECT_EQ(row(2).at(2), u"7.5");
    // The name differs from the one the list's setLimitValue() records, "Set condition limit
    // value", so the two ways of writing a limit can be told apart in the history.
    EXPECT_EQ(lastStep(), "Set alarm limit value");
    history.undo();
    EXPECT_EQ(row(2).at(2), u"30");
}

TEST_F(LogicConditionModelTest, ChoiceEditorsOfferTheOperatorsAndWriteOneStepEach)
{
    // Counts the hook's calls, so that a cell which opens no editor can be told from one that
    // does.
    int asked = 0;
    channels::ChoiceEditorRequest choice;
    channels::setChoiceCellEditor([&](const channels::ChoiceEditorRequest& request) {
        ++asked;
        choice = request;
        return nullptr;
    });
    // An entry's index is its operator number less one: index 5, ">=", is comparator 6, and index
    // 2, "NOR", is logic 3. Changing the order of the entries would change which code gets
    // written.
    const std::vector<String> comparators{u"<", u">", u"=", u"<>", u"<=", u">="};
    const std::vector<String> logic{u"AND", u"OR", u"NOR"};
    const struct {
        const char* what;
        int row;
        int column;
        const std::vector<String>* choices;
        int current;
        int picked;
        const char16_t* shown;
        const char* step;
    } cases[] = {
        {"comparator", 1, 1, &comparators, 0, 5, u">=", "Set alarm comparison operator"},
        {"logic", 2, 3, &logic, 0, 2, u"NOR", "Set alarm logical operator"},
    };
    for (const auto& c : cases) {
        const int before = history.position();
        asked = 0;
        grid.createEditor(nullptr, grid, ModelIndex(c.row, c.column), Variant(), nullptr);
        // Fatal, because without a new request the checks below would run on the one kept from the
        // case before.
        ASSERT_EQ(asked, 1) << c.what;
        EXPECT_EQ(choice.choices, *c.choices) << c.what;
        EXPECT_EQ(choice.current, c.current) << c.what;
        ASSERT_TRUE(choice.committed) << c.what;
        // The entry already held, and indexes outside the list, write nothing.
        choice.committed(c.current);
        choice.committed(-1);
        // One past the last entry: 6 for the comparators, 3 for the logic.
        choice.committed(static_cast<int>(c.choices->size()));
        EXPECT_EQ(history.position(), before) << c.what;
        choice.committed(c.picked);
        EXPECT_EQ(row(c.row).at(static_cast<size_t>(c.column)), c.shown) << c.what;
        EXPECT_EQ(history.position(), before + 1) << c.what;
        EXPECT_EQ(lastStep(), c.step) << c.what;
        history.undo();
        // Undo must show the earlier entry again, "<" or "AND", so the cases leave nothing behind
        // for the checks after the loop.
        EXPECT_EQ(row(c.row).at(static_cast<size_t>(c.column)), (*c.choices)[static_cast<size_t>(c.current)])
            << c.what;
    }

    // The last condition joins nothing: its logic has no editor.
    asked = 0;
    grid.createEditor(nullptr, grid, ModelIndex(4, 3), Variant(), nullptr);
    EXPECT_EQ(asked, 0);
    // A code outside the choices selects no entry; the setters refuse codes
    // outside the operators, and logic 0 in the middle of the list.
    const zarn::RCPtr<SetupItem> first = grid.item(0);
    {
        // Logic 5 has a name, NOT, but is not among the three entries offered; comparator 9 has
        // neither a name nor an entry. Both have to come out as -1.
        SetupUndoScope scope(first, String(u"Odd codes"));
        first->insertValueT<uint8_t>(VID_COMPARATOR, 9);
        first->insertValueT<uint8_t>(VID_LOGIC, 5);
    }
    for (const int column : {1, 3}) {
        grid.createEditor(nullptr, grid, ModelIndex(0, column), Variant(), nullptr);
        EXPECT_EQ(choice.current, -1) << column;
    }
    const int before = history.position();
    // The comparators run from 1 to 6 and the logic codes from 1 to 5, so these calls try the
    // values just outside each range. The item is row 0 of five, and logic 0 belongs only to the
    // last row.
    channels::LogicConditionTraits::setComparator(first, 0);
    channels::LogicConditionTraits::setComparator(first, 7);
    channels::LogicConditionTraits::setLogic(first, 0);
    channels::LogicConditionTraits::setLogic(first, 6);
    EXPECT_EQ(history.position(), before);
    // The odd codes written above are still there: a refused code does not reset the value it
    // would have replaced.
    EXPECT_EQ(row(0), (std::vector<String>{u"In1", u"", u"10", u"NOT"}));
}

TEST_F(LogicConditionModelTest, RemovalIsThePagesCallback)
{
    const zarn::ModelSelection selection;
    // With no callback set the grid reports the removal as not handled.
    EXPECT_FALSE(grid.removeRows(selection));
    int removals = 0;
    grid.setRemoveCallback([&] { ++removals; });
    EXPECT_TRUE(grid.removeRows(selection));
    EXPECT_EQ(removals, 1);
    // The rows are all still there: the grid only calls back and deletes nothing itself.
    EXPECT_EQ(grid.rowCount(), 5);
}

} // namespace
