// A logic channel's conditions: adding and removing keep the last condition's
// logic at 0 and the inputs with their rows; each write is one named step.

#include "LogicDocument.h"

#include <channels/model/LogicChannelInfo.h>
#include <channels/model/LogicConditionList.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <functional>
#include <string>
#include <vector>

using zarn::RCPtr;
using zarn::String;

namespace {

// The tests edit the document's "Logic" and "Empty" channels through a LogicConditionList and
// compare the outcome as text, one string per row. rowsOf() covers what the list shows row by row,
// while referenceName() reads a link by its id and so also sees ids that no row uses. The undo
// history is the shared measure: its position tells whether a call made one step or none, and
// undoing a step must bring back kFiveRows. The looped cases rely on that undo, since they all
// work on the same open document.
class LogicConditionListTest : public channeltest::LogicDocumentTest {
protected:
    channels::LogicConditionList listOf(const char16_t* name) { return channels::LogicConditionList(infoOf(name)); }
    // Each row as "limit comparator logic input".
    std::vector<std::string> rowsOf(const channels::LogicConditionList& list) const
    {
        std::vector<std::string> shown;
        for (int row = 0; row < list.count(); ++row) {
            // No expected row holds 99, so a logic value that the read left unwritten would not
            // pass for the valid 0 of a last condition.
            uint8_t logic = 99;
            list.conditionAt(row)->getValueTP<uint8_t>(VID_LOGIC, &logic);
            const zarn::GuardedPtr<Channel> input = list.input(row);
            // The cast drops any fraction, so limits used with this helper should be whole
            // numbers: -2.0 shows as "-2", but 0.5 would show as "0".
            shown.push_back(std::to_string(static_cast<int>(list.limitValue(row))) + " " +
                            std::to_string(list.comparator(row)) + " " + std::to_string(logic) + " " +
                            (input ? zarn::toUtf8(input->name()) : std::string("-")));
        }
        return shown;
    }
    std::string referenceName(const char16_t* channel, uint16_t id) const
    {
        // The id is looked up on the channel's item, not through the list, so a link left behind
        // under an old id is seen as well.
        const RCPtr<SetupItem> target = setupChannel(channel)->item()->getReference(id);
        std::string name = "-";
        if (target)
            target->getUtf8(VID_NAME, name);
        return name;
    }
};

// The document's starting state: row n has the limit 10 * (n + 1) and reads the input under id n +
// 1. Only the last row has logic 0.
const std::vector<std::string> kFiveRows{"10 1 1 In1", "20 1 1 In2", "30 1 1 In3", "40 1 1 In4", "50 1 0 In5"};

TEST_F(LogicConditionListTest, AddAppendsAnAndedLastCondition)
{
    channels::LogicConditionList empty = listOf(u"Empty");
    EXPECT_EQ(empty.count(), 0);
    // With no row 0 the getters answer with defaults, comparator 1 and limit 0, and conditionAt()
    // gives null.
    EXPECT_EQ(empty.comparator(0), 1);
    EXPECT_EQ(empty.limitValue(0), 0.0);
    EXPECT_FALSE(empty.conditionAt(0));
    EXPECT_TRUE(empty.add());
    EXPECT_EQ(rowsOf(empty), (std::vector<std::string>{"0 1 0 -"}));
    EXPECT_EQ(lastStep(), "Add alarm condition (Empty)");
    EXPECT_TRUE(empty.add());
    // The first row was last until now and had logic 0; the second add turns it to 1 and gives the
    // 0 to the new row.
    EXPECT_EQ(rowsOf(empty), (std::vector<std::string>{"0 1 1 -", "0 1 0 -"}));
    // Each add is a step of its own, so two undos are needed to get back to no rows.
    history.undo();
    history.undo();
    EXPECT_EQ(empty.count(), 0);

    channels::LogicConditionList five = listOf(u"Logic");
    EXPECT_EQ(rowsOf(five), kFiveRows);
    five.add();
    // Only the logic of the old last row changes, from 0 to 1; its limit and input stay. The new
    // row starts without an input.
    EXPECT_EQ(rowsOf(five).at(4), "50 1 1 In5");
    EXPECT_EQ(rowsOf(five).at(5), "0 1 0 -");
}

TEST_F(LogicConditionListTest, RemovalsKeepTheInputsWithTheirRows)
{
    struct Case {
        const char* what;
        std::vector<unsigned> rows;
        std::vector<std::string> left;
        // The step's name depends on how many rows go: "condition" for one, "conditions" for
        // several.
        std::string step;
        // Ids 1 to 5 and 70 afterwards.
        std::vector<std::string> references;
    };
    // Taking out rows 1 and 3 leaves the inputs of ids 1, 3 and 5, which move down to ids 1, 2 and
    // 3, while ids 4 and 5 end up empty. Id 70 belongs to no row and must keep In1 even when all
    // rows go. When the last row goes, the row with limit 40 becomes last and its logic drops from
    // 1 to 0.
    const Case cases[] = {
        {"rows 1 and 3", {1, 3}, {"10 1 1 In1", "30 1 1 In3", "50 1 0 In5"}, "Remove alarm conditions (Logic)",
         {"In1", "In3", "In5", "-", "-", "In1"}},
        {"the same, given upward", {3, 1}, {"10 1 1 In1", "30 1 1 In3", "50 1 0 In5"},
         "Remove alarm conditions (Logic)", {"In1", "In3", "In5", "-", "-", "In1"}},
        {"the last", {4}, {"10 1 1 In1", "20 1 1 In2", "30 1 1 In3", "40 1 0 In4"}, "Remove alarm condition (Logic)",
         {"In1", "In2", "In3", "In4", "-", "In1"}},
        {"the first", {0}, {"20 1 1 In2", "30 1 1 In3", "40 1 1 In4", "50 1 0 In5"}, "Remove alarm condition (Logic)",
         {"In2", "In3", "In4", "In5", "-", "In1"}},
        {"all", {0, 1, 2, 3, 4}, {}, "Remove alarm conditions (Logic)", {"-", "-", "-", "-", "-", "In1"}},
    };
    for (const Case& c : cases) {
        channels::LogicConditionList list = listOf(u"Logic");
        const int before = history.position();
        list.removeRows(c.rows);
        EXPECT_EQ(rowsOf(list), c.left) << c.what;
        // Deleting rows, moving links and resetting the last logic must all fall into one step, as
        // the single undo below has to restore everything.
        EXPECT_EQ(history.position(), before + 1) << c.what;
        EXPECT_EQ(lastStep(), c.step) << c.what;
        std::vector<std::string> references;
        // rowsOf() stops at count(), so leftovers under the higher ids show only when read by id.
        for (const uint16_t id : {1, 2, 3, 4, 5, 70})
            references.push_back(referenceName(u"Logic", id));
        EXPECT_EQ(references, c.references) << c.what;
        history.undo();
        EXPECT_EQ(rowsOf(list), kFiveRows) << c.what;
        EXPECT_EQ(referenceName(u"Logic", 70), "In1") << c.what;
    }

    channels::LogicConditionList list = listOf(u"Logic");
    // The single-row form takes a zero-based row: 2 is the condition with limit 30, and In4 and
    // In5 stay with theirs.
    list.remove(2);
    EXPECT_EQ(rowsOf(list), (std::vector<std::string>{"10 1 1 In1", "20 1 1 In2", "40 1 1 In4", "50 1 0 In5"}));
    EXPECT_EQ(lastStep(), "Remove alarm condition (Logic)");
}

TEST_F(LogicConditionListTest, WritesAreNamedStepsAndSelfInputIsRefused)
{
    channels::LogicConditionList list = listOf(u"Logic");
    struct Case {
        const char* what;
        std::function<void()> write;
        std::string row;
        std::string step;
    };
    // Each write goes to row 1. In4 is already read by row 3, so two conditions may share an
    // input. The units are not part of the row text, which therefore stays the same; there the
    // step's name and the history position show the write.
    const Case cases[] = {
        {"limit", [&] { list.setLimitValue(1, -2.0); }, "-2 1 1 In2", "Set condition limit value"},
        {"input", [&] { list.setInput(1, zarn::GuardedPtr<SetupChannel>(setupChannel(u"In4"))); }, "20 1 1 In4",
         "Set condition input channel"},
        {"units", [&] { list.setLimitUnits(1, zarn::units::UnitID(String(u"Speed/kph"))); }, "20 1 1 In2",
         "Set alarm limit units"},
    };
    for (const Case& c : cases) {
        const int before = history.position();
        c.write();
        EXPECT_EQ(rowsOf(list).at(1), c.row) << c.what;
        EXPECT_EQ(history.position(), before + 1) << c.what;
        EXPECT_EQ(lastStep(), c.step) << c.what;
        history.undo();
        EXPECT_EQ(rowsOf(list), kFiveRows) << c.what;
    }
    // The loop undid its units, so they are written again here to see the stored form: the
    // condition keeps them as text equal to UnitID's toString().
    list.setLimitUnits(0, zarn::units::UnitID(String(u"Speed/kph")));
    std::string stored;
    list.conditionAt(0)->getUtf8(VID_UNITS, stored);
    EXPECT_EQ(stored, zarn::toUtf8(zarn::units::UnitID(String(u"Speed/kph")).toString()));
    EXPECT_EQ(list.limitUnits(0).toString(), zarn::units::UnitID(String(u"Speed/kph")).toString());

    // A logic channel never reads itself; an empty choice changes nothing either.
    const int before = history.position();
    list.setInput(0, zarn::GuardedPtr<SetupChannel>(setupChannel(u"Logic")));
    list.setInput(0, zarn::GuardedPtr<SetupChannel>());
    // Comparing the position also catches a refused input that still leaves an empty step behind.
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(rowsOf(list), kFiveRows);
}

} // namespace
