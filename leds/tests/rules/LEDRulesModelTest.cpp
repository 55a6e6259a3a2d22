// The LED rules tree: columns and texts, the screens of a group, the sort
// that keeps the group for all screens first, drops and their refusals, and
// the "led_rules" archive read back and read twice.

#include "LedRulesDocument.h"

#include <leds/rules/LEDRulesModel.h>

#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/model/ModelProxyTree.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::RCPtr;

namespace {

using ledstest::FileBuilder;

// Checks the LED rules tree through its public calls, over a small setup that holds the groups
// "All Screens" and "Shift[Green red]". Each test changes the setup or calls the model, delivers
// the pending node notifications, and then compares names with texts such as "Shift[Green red]".
// Drops are also measured against the undo history, which must grow by one step or not at all.
// Archive tests write the tree to XML and read it back into the same setup or a fresh one. The
// rules model works on the document's model, so it is made after the document opens and released
// before that goes.
class LEDRulesModelTest : public ledstest::LedRulesDocumentTest {
protected:
    void SetUp() override
    {
        LedRulesDocumentTest::SetUp();
        open();
        // Needs the model that open() has just filled; the constructor throws when the setup has
        // no LED groups.
        rules = std::make_unique<leds::LEDRulesModel>(model);
    }
    void TearDown() override
    {
        // Released first, since the base class takes down the document this model works on.
        rules.reset();
        LedRulesDocumentTest::TearDown();
    }
    // Column 0 stands for the whole row; tests that need the priority column build a second index
    // from this one.
    ModelIndex indexOf(const RCPtr<SetupItem>& item) const { return rules->indexForItem(item, 0); }
    // Groups and their rules, in document order: "Group[rule rule]".
    std::vector<std::string> layout() const
    {
        std::vector<std::string> shown;
        for (const RCPtr<SetupItem>& g : groups()->items()) {
            std::string text = nameOf(g) + "[";
            // A rule gets a leading space unless the text still ends in the opening bracket, so
            // two rules give "Shift[Green red]" and an empty group gives "All Screens[]".
            for (const RCPtr<SetupItem>& r : g->group(TID_LED_RULE, 1)->items())
                text += (text.back() == '[' ? "" : " ") + nameOf(r);
            shown.push_back(text + "]");
        }
        return shown;
    }
    RCPtr<SetupItem> addGroup(const char* name)
    {
        // Position -1 appends, so the new group takes the next free index: the first one added to
        // the usual setup is group(2).
        RCPtr<SetupItem> g = groups()->insertItem(-1);
        g->setUtf8(VID_NAME, name);
        return g;
    }
    RCPtr<SetupItem> addRule(const RCPtr<SetupItem>& g, const char* name, uint16_t priority)
    {
        RCPtr<SetupItem> r = g->insertItem(TID_LED_RULE, -1);
        r->setUtf8(VID_NAME, name);
        // The priority is stored as the raw bytes of a 16-bit number, and the tests read it back
        // with the same width.
        r->setValue(VID_PRIORITY, &priority, sizeof priority);
        return r;
    }
    std::unique_ptr<leds::LEDRulesModel> rules;
};

TEST_F(LEDRulesModelTest, ASetupWithoutGroupsIsRefused)
{
    // SetUp has already built a rules model on the usual setup. It goes first, then its document,
    // before a setup with one output and no groups is opened.
    rules.reset();
    model.reset();
    open([](FileBuilder& f) { f.output("Speed"); });
    try {
        leds::LEDRulesModel none(model);
        // Reached only when the constructor returns normally; the refusal itself lands in the
        // catch below, where the message is compared too.
        ADD_FAILURE() << "no refusal";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "All Screens LED group not found in setup.");
    }
}

TEST_F(LEDRulesModelTest, ColumnsAndTexts)
{
    EXPECT_EQ(rules->columnCount(zarn::modelRoot()), 2);
    EXPECT_EQ(rules->columnHeaderText(0, zarn::modelRoot()), u"Name");
    EXPECT_EQ(rules->columnHeaderText(1, zarn::modelRoot()), u"Priority");
    // Column 2 is one past the last and yields an empty header instead of an error.
    EXPECT_EQ(rules->columnHeaderText(2, zarn::modelRoot()), u"");
    const ModelIndex shift = indexOf(group(1));
    const ModelIndex green = indexOf(rule(1, 0));
    // Keeps the row and node and swaps the column, which is how the priority cell of a row is
    // addressed.
    const auto at = [&](const ModelIndex& i, int column) { return ModelIndex(i.row(), column, i.node()); };
    EXPECT_EQ(rules->text(shift, zarn::kDisplayRole), u"Shift");
    EXPECT_EQ(rules->text(at(shift, 1), zarn::kDisplayRole), u"");
    EXPECT_EQ(rules->text(green, zarn::kDisplayRole), u"Green");
    EXPECT_EQ(rules->text(at(green, 1), zarn::kDisplayRole), u"5");
    EXPECT_EQ(rules->text(at(shift, 1), zarn::kToolTipRole), u"Screens: 1, 3");
    EXPECT_EQ(rules->text(green, zarn::kToolTipRole), u"");
    // A group has no priority, so its name spans both columns and its second cell spans none. A
    // rule keeps two separate cells.
    EXPECT_EQ(rules->columnSpan(shift), 2);
    EXPECT_EQ(rules->columnSpan(at(shift, 1)), 0);
    EXPECT_EQ(rules->columnSpan(green), 1);
    EXPECT_EQ(rules->value(shift, zarn::kIconRole).toString(), u"led-group.png");
    EXPECT_EQ(rules->value(green, zarn::kIconRole).toString(), u"led-rule.png");
    EXPECT_EQ(rules->columnHeaderValue(ModelIndex(-1, 1), zarn::kAlignmentRole).toInt(), 1);
    // A rule without a priority shows 0.
    rule(1, 0)->deleteValue(VID_PRIORITY);
    // The missing value is shown as 0 but not stored; the archive test relies on the two staying
    // distinct.
    EXPECT_EQ(rules->text(at(green, 1), zarn::kDisplayRole), u"0");
}

TEST_F(LEDRulesModelTest, PagesAndScreensText)
{
    // Page 0 means all screens, and the set sorts and removes duplicates, so [3,1] reads "1, 3".
    // In the mixed list, 70000, -1, 2.5 and null drop out, while true counts as 1 and "7" as 7,
    // leaving 1, 4 and 7. The key may stand without quotes. Text that does not parse, or has no
    // list under "pages", gives an empty set.
    const struct {
        const char* json;
        std::set<uint16_t> pages;
        const char16_t* screens;
    } cases[] = {
        {"{pages:[0]}", {0}, u"Screens: All Screens"},
        {"{\"pages\":[3,1]}", {1, 3}, u"Screens: 1, 3"},
        {"{\"pages\":[0,2]}", {0, 2}, u"Screens: All Screens, 2"},
        // Elements that are no 16-bit page are skipped, never thrown.
        {"{\"pages\":[70000,4,-1,2.5,\"7\",true,null]}", {1, 4, 7}, u"Screens: 1, 4, 7"},
        {"{\"pages\":[65535]}", {65535}, u"Screens: 65535"},
        {"{\"pages\":3}", {}, u"Screens: "},
        {"{\"other\":[1]}", {}, u"Screens: "},
        {"[1,2]", {}, u"Screens: "},
        {"not json", {}, u"Screens: "},
    };
    for (const auto& c : cases) {
        // The helpers read the item directly, so no notifications have to be delivered between a
        // change and its check.
        group(1)->setUtf8(VID_CONNECTOR_JSON, c.json);
        EXPECT_EQ(leds::LEDRulesModel::pagesOf(group(1)), c.pages) << c.json;
        EXPECT_EQ(leds::LEDRulesModel::screensText(group(1)), c.screens) << c.json;
    }
    // An item that is no group gives an empty text, unlike a group without pages, which still
    // gives the "Screens: " prefix.
    EXPECT_EQ(leds::LEDRulesModel::screensText(rule(1, 0)), u"");
    EXPECT_EQ(leds::LEDRulesModel::screensText(nullptr), u"");
    EXPECT_TRUE(leds::LEDRulesModel::pagesOf(nullptr).empty());
}

TEST_F(LEDRulesModelTest, SortKeepsTheGroupForAllScreensFirst)
{
    addRule(group(0), "Warn", 9);
    const RCPtr<SetupItem> alpha = addGroup("alpha");
    addRule(alpha, "b", 1);
    addRule(alpha, "A", 3);
    // The new group and rules must have reached the rules model before the proxy takes its rows
    // from it.
    model->flushNodeNotifications();
    zarn::ModelProxyTree flat;
    flat.setSource(rules.get());
    // With everything expanded, the proxy lists groups and rules as one flat run of rows, which is
    // what the sort receives.
    flat.expandAll(true);
    const auto sorted = [&](int column, zarn::ModelSortMode mode) {
        std::deque<int> rows;
        for (int row = 0; row < flat.rowCount(); ++row)
            rows.push_back(row);
        // The wrapper refers to the deque, so the sort reorders rows in place and the loop below
        // reads the new order from it.
        rules->sort(&flat, zarn::ModelSortRows(rows), column, mode);
        std::string shown;
        for (const int row : rows)
            shown += (shown.empty() ? "" : " ") + zarn::toUtf8(flat.text(flat.index(row, 0, zarn::modelRoot()), zarn::kDisplayRole));
        return shown;
    };
    // Column 2 does not exist, so the rows keep document order. This is also the baseline for the
    // cases below.
    ASSERT_EQ(sorted(2, zarn::ModelSortMode::Ascending), "All Screens Warn Shift Green red alpha b A");
    // Rules move only within their group, and a group takes its rules along. Names compare without
    // regard to case, which puts "alpha" before "Shift". Descending by name turns the whole order
    // round, so "All Screens" comes last there; by priority it stays first in both directions
    // while the other groups swap. Priorities 1 for "b" and 3 for "A" give "b A" ascending.
    const struct {
        int column;
        zarn::ModelSortMode mode;
        const char* order;
    } cases[] = {
        {0, zarn::ModelSortMode::Ascending, "All Screens Warn alpha A b Shift Green red"},
        {0, zarn::ModelSortMode::Descending, "Shift red Green alpha b A All Screens Warn"},
        {1, zarn::ModelSortMode::Ascending, "All Screens Warn Shift red Green alpha b A"},
        {1, zarn::ModelSortMode::Descending, "All Screens Warn alpha A b Shift Green red"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sorted(c.column, c.mode), c.order) << c.column << " " << static_cast<int>(c.mode);
    // A rule without a priority sorts as 0.
    rule(1, 0)->deleteValue(VID_PRIORITY);
    // "Green" had 5 and sorted after "red"; counted as 0 it now comes before it.
    EXPECT_EQ(sorted(1, zarn::ModelSortMode::Ascending), "All Screens Warn Shift Green red alpha b A");
    // Rows of another model stay as they are.
    std::deque<int> rows{2, 0, 1};
    zarn::ModelProxyTree other;
    // This proxy has no connection to the rules model, so its row numbers mean nothing to the
    // sort.
    rules->sort(&other, zarn::ModelSortRows(rows), 0, zarn::ModelSortMode::Ascending);
    EXPECT_EQ(rows, (std::deque<int>{2, 0, 1}));
}

TEST_F(LEDRulesModelTest, DropsMoveRowsInOneStep)
{
    const RCPtr<SetupItem> other = addGroup("Other");
    addRule(other, "Blue", 1);
    addRule(other, "Cyan", 1);
    model->flushNodeNotifications();
    // Taken after the extra rows are in place, so that each drop can be measured as exactly one
    // step beyond it.
    const int start = history.position();
    const std::vector<std::string> before = layout();
    ASSERT_EQ(before, (std::vector<std::string>{"All Screens[]", "Shift[Green red]", "Other[Blue Cyan]"}));

    // Targets and moved rows are functions because a drop replaces rows with copies and the undo
    // brings rows back. Looking them up anew for each case avoids holding an item that has left
    // the tree.
    const struct {
        const char* what;
        int mode;
        std::function<RCPtr<SetupItem>()> target;
        // In the last case "Cyan" is selected together with its group "Other". It travels inside
        // the group, is not moved a second time, and does not show up in the resulting selection.
        std::function<std::vector<RCPtr<SetupItem>>()> moved;
        std::vector<std::string> after;
        std::vector<std::string> selected;
    } cases[] = {
        {"a rule into a group", leds::LEDRulesModel::kDropInto, [&] { return group(2); },
         [&] { return std::vector{rule(1, 0)}; },
         {"All Screens[]", "Shift[red]", "Other[Blue Cyan Green]"}, {"Green"}},
        {"rules before a rule", leds::LEDRulesModel::kDropBefore, [&] { return rule(2, 1); },
         [&] { return std::vector{rule(1, 1), rule(2, 0)}; },
         {"All Screens[]", "Shift[Green]", "Other[red Blue Cyan]"}, {"red", "Blue"}},
        {"a rule after a rule", leds::LEDRulesModel::kDropAfter, [&] { return rule(2, 0); },
         [&] { return std::vector{rule(1, 0)}; },
         {"All Screens[]", "Shift[red]", "Other[Blue Green Cyan]"}, {"Green"}},
        {"a group with its own rule", leds::LEDRulesModel::kDropBefore, [&] { return group(1); },
         [&] { return std::vector{rule(2, 1), group(2)}; },
         {"All Screens[]", "Other[Blue Cyan]", "Shift[Green red]"}, {"Other"}},
    };
    for (const auto& c : cases) {
        ModelSelection selection;
        for (const RCPtr<SetupItem>& item : c.moved())
            selection.add(indexOf(item));
        ModelSelection result;
        // The result receives the indexes of the inserted rows, in their new order, so a view can
        // select what was dropped.
        ASSERT_TRUE(rules->insertSelection(c.mode, indexOf(c.target()), selection, &result)) << c.what;
        model->flushNodeNotifications();
        EXPECT_EQ(layout(), c.after) << c.what;
        EXPECT_EQ(lastStep(), "Insert LED Rules") << c.what;
        // Removing and inserting several rows must add up to a single step, or one undo would
        // leave the drop half done.
        EXPECT_EQ(history.position(), start + 1) << c.what;
        std::vector<std::string> selected;
        for (const ModelIndex& index : result)
            selected.push_back(nameOf(rules->itemForIndex(index)));
        EXPECT_EQ(selected, c.selected) << c.what;
        // The current row is the last one inserted: for "red" and "Blue" dropped before "Cyan" it
        // is "Blue".
        EXPECT_EQ(nameOf(rules->itemForIndex(result.current())), c.selected.back()) << c.what;
        // Returns to the common starting point, so the cases do not depend on each other.
        history.undo();
        model->flushNodeNotifications();
        EXPECT_EQ(layout(), before) << c.what << " undone";
    }
}

TEST_F(LEDRulesModelTest, DropsThatCannotBeDoneChangeNothing)
{
    const int start = history.position();
    // A refusal is a false return, not an exception. The last two cases matter most: the target is
    // itself among the moved rows or lies inside a moved group, so taking those rows out would
    // remove the very place to insert at.
    const struct {
        const char* what;
        int mode;
        std::function<ModelIndex()> target;
        std::function<std::vector<RCPtr<SetupItem>>()> moved;
    } cases[] = {
        {"no target item", leds::LEDRulesModel::kDropBefore, [] { return ModelIndex::invalid(); },
         [&] { return std::vector{rule(1, 0)}; }},
        {"into a rule", leds::LEDRulesModel::kDropInto, [&] { return indexOf(rule(1, 1)); },
         [&] { return std::vector{rule(1, 0)}; }},
        {"onto itself", leds::LEDRulesModel::kDropAfter, [&] { return indexOf(rule(1, 0)); },
         [&] { return std::vector{rule(1, 0)}; }},
        {"onto its own rule", leds::LEDRulesModel::kDropBefore, [&] { return indexOf(rule(1, 1)); },
         [&] { return std::vector{group(1)}; }},
    };
    for (const auto& c : cases) {
        ModelSelection selection;
        for (const RCPtr<SetupItem>& item : c.moved())
            selection.add(indexOf(item));
        // The result pointer is optional; null is passed when the caller does not want the new
        // selection.
        EXPECT_FALSE(rules->insertSelection(c.mode, c.target(), selection, nullptr)) << c.what;
        EXPECT_EQ(layout(), (std::vector<std::string>{"All Screens[]", "Shift[Green red]"})) << c.what;
        // An unchanged position shows that not even an empty step was recorded.
        EXPECT_EQ(history.position(), start) << c.what;
    }
}

// A history that refuses the command of a number, as a store write that
// fails part-way would.
class FailingHistory : public zarn::CommandHistory {
public:
    void addUndoCommand(std::unique_ptr<zarn::Command>&& command) override
    {
        // Counts from 1 and throws before the command reaches the base class. The default failAt
        // of -1 never matches, because count only rises from 0.
        if (++count == failAt)
            throw std::runtime_error("store write failed");
        zarn::CommandHistory::addUndoCommand(std::move(command));
    }
    int count = 0;
    int failAt = -1;
};

// The rows are gone before their copies come back: a failure in between
// takes the whole step back instead of losing them.
TEST_F(LEDRulesModelTest, ADropThatFailsPartWayIsTakenBackWhole)
{
    addRule(group(0), "Warn", 9);
    FailingHistory failing;
    // From here on the commands go to the failing history; adding "Warn" came earlier and is not
    // in its count.
    model->setUndoHandler(&failing);
    const auto drop = [&] {
        ModelSelection selection;
        selection.add(indexOf(rule(1, 0)));
        selection.add(indexOf(rule(1, 1)));
        return rules->insertSelection(leds::LEDRulesModel::kDropBefore, indexOf(rule(0, 0)), selection, nullptr);
    };
    // Counted once: the last command inside the step (the step itself is the
    // count's last) comes after every removal.
    ASSERT_TRUE(drop());
    model->flushNodeNotifications();
    ASSERT_EQ(layout(), (std::vector<std::string>{"All Screens[Green red Warn]", "Shift[]"}));
    // Puts the tree back as it was, so the second drop repeats the first one command for command.
    failing.undo();
    model->flushNodeNotifications();
    ASSERT_EQ(layout(), (std::vector<std::string>{"All Screens[Warn]", "Shift[Green red]"}));
    const int start = failing.position();
    ASSERT_GT(failing.count, 2);
    // If the first drop took 7 commands, the second would be numbers 8 to 14, with 14 the step
    // itself. Number 13, that is 7 * 2 - 1, is then the last one inside it, when the old rows are
    // already removed.
    failing.failAt = failing.count * 2 - 1;
    EXPECT_THROW(drop(), std::runtime_error);
    model->flushNodeNotifications();
    EXPECT_EQ(layout(), (std::vector<std::string>{"All Screens[Warn]", "Shift[Green red]"}));
    // The commands that succeeded before the failure must not stay behind as a step of their own.
    EXPECT_EQ(failing.position(), start);
    // The failing history is a local of this test, so the model has to let go of it before it is
    // destroyed.
    model->setUndoHandler(&history);
}

std::string written(leds::LEDRulesModel& rules)
{
    zarn::ArchiveXmlDoc out(0);
    {
        // The inner block ends the element before the document is turned into text.
        zarn::ArchiveElementScope element(out, L"led_rules");
        rules.serialize(out);
    }
    std::string text;
    out.toString(text);
    return text;
}

void read(leds::LEDRulesModel& rules, const std::string& text)
{
    // The flag sets the direction: serialize() is the same call for both, and reads here because
    // the archive was opened for reading.
    zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
    in.parse(text);
    zarn::ArchiveElementScope element(in, L"led_rules");
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper,
    // not the calling test.
    ASSERT_TRUE(element);
    rules.serialize(in);
}

TEST_F(LEDRulesModelTest, TheArchiveReadsBackAndMergesWhenReadTwice)
{
    const std::string text = written(*rules);
    EXPECT_NE(text.find("<group name=\"All Screens\" predefined=\"1\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<rule name=\"Green\" priority=\"5\" bitmask=\"15\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<pages>{\"pages\":[3,1]}</pages>"), std::string::npos) << text;
    // A rule never given a priority or LEDs is written without them, and read so.
    rule(1, 1)->deleteValue(VID_PRIORITY);
    rule(1, 1)->deleteValue(VID_BITMASK_64);
    const std::string bare = written(*rules);
    EXPECT_NE(bare.find("<rule name=\"red\">"), std::string::npos) << bare;
    // Read into the setup it came from, so "Shift" is added a second time as group(2), and rule(2,
    // 1) below is the copy of the bare "red".
    read(*rules, bare);
    model->flushNodeNotifications();
    // Absent has to stay absent: a stored 0 would look the same in the tree but would be written
    // out as an attribute next time.
    EXPECT_FALSE(rule(2, 1)->hasValue(VID_PRIORITY));
    EXPECT_FALSE(rule(2, 1)->hasValue(VID_BITMASK_64));
    EXPECT_TRUE(rule(2, 0)->hasValue(VID_PRIORITY));

    // Into a setup with the predefined group only.
    rules.reset();
    model.reset();
    open([](FileBuilder& f) {
        ledstest::ledGroup(f, "All Screens", "{pages:[0]}", true);
    });
    // A new rules model is needed, as the old one belonged to the document that was just closed.
    rules = std::make_unique<leds::LEDRulesModel>(model);
    read(*rules, text);
    model->flushNodeNotifications();
    EXPECT_EQ(layout(), (std::vector<std::string>{"All Screens[]", "Shift[Green red]"}));
    // Writing the tree again gives the same text, so nothing was lost, added or reordered on the
    // way through.
    EXPECT_EQ(written(*rules), text);
    EXPECT_EQ(group(1)->hasValue(VID_PREDEFINED), false);

    // Read again: the ordinary group comes twice, and its rules take new names.
    read(*rules, text);
    model->flushNodeNotifications();
    // Rule names are unique across groups, so "Green" becomes "Green (1)". The group keeps the
    // name "Shift" even though it now occurs twice.
    EXPECT_EQ(layout(), (std::vector<std::string>{"All Screens[]", "Shift[Green red]", "Shift[Green (1) red (1)]"}));
    uint16_t priority = 0;
    // Renaming must leave the values alone: priority and LED mask are those of the rules that were
    // written.
    ASSERT_TRUE(rule(2, 0)->getValue(VID_PRIORITY, &priority, sizeof priority));
    EXPECT_EQ(priority, 5);
    uint64_t mask = 0;
    ASSERT_TRUE(rule(2, 1)->getValue(VID_BITMASK_64, &mask, sizeof mask));
    EXPECT_EQ(mask, 0x0Fu);
}

TEST_F(LEDRulesModelTest, RulesOfThePredefinedGroupJoinTheExistingGroup)
{
    addRule(group(0), "Warn", 9);
    const std::string text = written(*rules);
    read(*rules, text);
    model->flushNodeNotifications();
    // The predefined group is not made again; its rules go into the existing one. "Warn" is
    // already taken there and arrives as "Warn (1)", while the ordinary group is added as usual.
    EXPECT_EQ(layout(), (std::vector<std::string>{"All Screens[Warn Warn (1)]", "Shift[Green red]",
                                                  "Shift[Green (1) red (1)]"}));
    EXPECT_EQ(nameOf(group(0)), "All Screens");
}

TEST_F(LEDRulesModelTest, ADamagedNumberIsReadAsZeroWithAWarning)
{
    std::vector<std::string> warnings;
    zarn::GuardedObject owner;
    zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
    // Connected before parsing, so that warnings from any stage of the read are collected in
    // order.
    in.warningSignal.connect(&owner, [&](const zarn::String& text) { warnings.push_back(zarn::toUtf8(text)); });
    // The boolean that is no boolean leaves "G" an ordinary group of its own. "high" becomes 0
    // without a warning, 70000 exceeds 16 bits, and -1 does not fit an unsigned mask. "0x10" is
    // valid hexadecimal and gives 16.
    in.parse(std::string("<led_rules><group name=\"G\" predefined=\"maybe\"><pages>{pages:[2]}</pages>"
                         "<rule name=\"R\" priority=\"high\" bitmask=\"0x10\"/>"
                         "<rule name=\"S\" priority=\"70000\" bitmask=\"-1\"/></group></led_rules>"));
    {
        zarn::ArchiveElementScope element(in, L"led_rules");
        ASSERT_TRUE(element);
        rules->serialize(in);
    }
    model->flushNodeNotifications();
    EXPECT_EQ(layout(), (std::vector<std::string>{"All Screens[]", "Shift[Green red]", "G[R S]"}));
    // The archive layer reads a word as 0 by itself; the rest it refuses.
    EXPECT_EQ(warnings, (std::vector<std::string>{"Invalid boolean value",
                                                  "Value \"70000\" of \"priority\" is out of range",
                                                  "Value \"-1\" of \"bitmask\" is out of range"}));
    const struct {
        int rule;
        uint16_t priority;
        uint64_t mask;
    } expected[] = {{0, 0, 0x10}, {1, 0, 0}};
    for (const auto& e : expected) {
        // Starting from 99 makes sure that an expected 0 was really read from the rule and is not
        // just the initial value.
        uint16_t priority = 99;
        uint64_t mask = 99;
        rule(2, e.rule)->getValue(VID_PRIORITY, &priority, sizeof priority);
        rule(2, e.rule)->getValue(VID_BITMASK_64, &mask, sizeof mask);
        EXPECT_EQ(priority, e.priority) << e.rule;
        EXPECT_EQ(mask, e.mask) << e.rule;
    }
    EXPECT_EQ(leds::LEDRulesModel::screensText(group(2)), u"Screens: 2");
}

} // namespace
