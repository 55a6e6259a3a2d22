// LED groups and rules copied and pasted through the copy data: what is
// copied, the names and places of pasted items, one undo step, another
// setup, and clipboard bytes that are no LED rules.

#include <leds/copy/LEDRulesCopyData.h>
#include <leds/rules/LEDRulesModel.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using leds::LEDRulesCopyData;
using zarn::RCPtr;

namespace {

using zarn::test::MemoryClipboard;

// A null item gives an empty name, so a missing item shows up as a failed comparison instead of a
// crash.
std::string nameOf(const RCPtr<SetupItem>& item)
{
    std::string name;
    if (item)
        item->getUtf8(VID_NAME, name);
    return name;
}

// A setup with the group for all screens and two groups of rules:
// All Screens: Rev; Shift: Shift 1, Shift 2 (a condition with an LED state); Pit: Limiter.
struct LedSetup {
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(1);
    zarn::CommandHistory history;
    std::unique_ptr<leds::LEDRulesModel> model;

    LedSetup()
    {
        // The group for all screens is built here only if the new setup has no LED group yet.
        // Either way it is group 0, Shift is 1 and Pit is 2, and the tests rely on these numbers.
        RCPtr<SetupGroup> groups = setup->rootItem()->group(TID_LED_GROUP, 1);
        if (groups->size() == 0) {
            RCPtr<SetupItem> all = groups->insertItem(-1);
            all->setUtf8(VID_NAME, "All Screens");
            const uint8_t predefined = 1;
            all->setValue(VID_PREDEFINED, &predefined, sizeof predefined);
        }
        addRule(groups->item(0), "Rev");
        RCPtr<SetupItem> shift = addGroup("Shift");
        RCPtr<SetupItem> first = addRule(shift, "Shift 1");
        // One state for LED 3, nested below a condition, lets a test see whether a paste carries
        // the deeper levels along.
        RCPtr<SetupItem> condition = first->insertItem(TID_CONDITION, -1);
        RCPtr<SetupItem> state = condition->insertItem(TID_STATE, -1);
        const uint16_t led = 3;
        state->setValue(VID_IDNUM, &led, sizeof led);
        addRule(shift, "Shift 2");
        addRule(addGroup("Pit"), "Limiter");
        model = std::make_unique<leds::LEDRulesModel>(setup);
        // Attached last, so that building the fixture is not recorded as undo steps.
        setup->setUndoHandler(&history);
    }
    // The history is declared after the setup and so is destroyed before it; detaching keeps the
    // setup from holding a handler that no longer exists. The setup may be null because one test
    // releases it early.
    ~LedSetup()
    {
        if (setup)
            setup->setUndoHandler(nullptr);
    }

    // Goes through the setup and not the model, which does not exist yet when the constructor
    // calls this.
    RCPtr<SetupItem> addGroup(const char* name)
    {
        RCPtr<SetupItem> group = setup->rootItem()->group(TID_LED_GROUP, 1)->insertItem(-1);
        group->setUtf8(VID_NAME, name);
        return group;
    }
    static RCPtr<SetupItem> addRule(const RCPtr<SetupItem>& group, const char* name)
    {
        RCPtr<SetupItem> rule = group->insertItem(TID_LED_RULE, -1);
        rule->setUtf8(VID_NAME, name);
        return rule;
    }

    RCPtr<SetupItem> group(int n) const { return model->root()->item(n); }
    int groupCount() const { return model->root()->size(); }
    std::vector<std::string> ruleNames(int n) const
    {
        std::vector<std::string> names;
        const RCPtr<SetupItem> g = group(n);
        for (int r = 0; g && r < g->itemCount(TID_LED_RULE); ++r)
            names.push_back(nameOf(g->item(TID_LED_RULE, r)));
        return names;
    }
    zarn::ModelIndex indexOf(const RCPtr<SetupItem>& item) const { return model->indexForItem(item, 0); }
    zarn::ModelSelection selectionOf(const std::vector<RCPtr<SetupItem>>& items) const
    {
        zarn::ModelSelection selection;
        for (const RCPtr<SetupItem>& item : items)
            selection.add(indexOf(item));
        return selection;
    }
};

// Copies the items into a carrier and through the clipboard's bytes into a
// fresh carrier of the target, which is pasted at the index.
zarn::ModelSelection copyAndPaste(LedSetup& from, const std::vector<RCPtr<SetupItem>>& items, LedSetup& into,
                                  const zarn::ModelIndex& at)
{
    // Neither carrier is handed the clipboard, so it has to be in place before the first one
    // writes and stay until the second has read.
    MemoryClipboard clipboard;
    {
        // This carrier is gone before the paste, which leaves the clipboard's bytes as the link
        // between the two.
        LEDRulesCopyData copy(from.model.get());
        copy.copySelection(from.selectionOf(items));
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_TRUE(copy.writeToClipboard());
    }
    LEDRulesCopyData paste(into.model.get());
    EXPECT_TRUE(paste.readFromClipboard());
    return paste.paste(at);
}

} // namespace

TEST(LEDRulesCopyDataTest, AGroupTravelsWholeAndARuleAloneOnlyWithoutItsGroup)
{
    LedSetup leds;
    const RCPtr<SetupItem> shift = leds.group(1);
    const RCPtr<SetupItem> pitRule = leds.group(2)->item(TID_LED_RULE, 0);
    LEDRulesCopyData copy(leds.model.get());
    // Shift's second rule comes before its group, and the group comes twice. The copy is still to
    // hold one Shift with two rules, plus Limiter on its own, because Pit was not selected.
    copy.copySelection(leds.selectionOf({shift->item(TID_LED_RULE, 1), shift, pitRule, shift}));
    OP5_ITEM root = Opalite5::copyDataRoot(copy.session());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(OP5_getItemCount(root, TID_LED_GROUP), 1u) << "the rule of a copied group goes with it";
    ASSERT_EQ(OP5_getItemCount(root, TID_LED_RULE), 1u);
    EXPECT_EQ(Opalite5::getUtf8Value(OP5_getItem(root, TID_LED_GROUP, 0), VID_NAME), "Shift");
    EXPECT_EQ(OP5_getItemCount(OP5_getItem(root, TID_LED_GROUP, 0), TID_LED_RULE), 2u);
    EXPECT_EQ(Opalite5::getUtf8Value(OP5_getItem(root, TID_LED_RULE, 0), VID_NAME), "Limiter");
    EXPECT_EQ(leds.groupCount(), 3) << "copying leaves the setup";
}

TEST(LEDRulesCopyDataTest, PastedGroupsAndRulesGetFreeNamesInOneStep)
{
    LedSetup leds;
    const RCPtr<SetupItem> all = leds.group(0);
    const RCPtr<SetupItem> shift = leds.group(1);
    // Counted beforehand and used as the index of the first new entry, so the checks do not depend
    // on what the history already held.
    const std::size_t steps = leds.history.entryCount();

    zarn::ModelSelection pasted = copyAndPaste(leds, {shift}, leds, zarn::ModelIndex());
    ASSERT_EQ(leds.groupCount(), 4);
    EXPECT_EQ(nameOf(leds.group(3)), "Shift (1)");
    EXPECT_EQ(leds.ruleNames(3), (std::vector<std::string>{"Shift 1 (1)", "Shift 2 (1)"}))
        << "rule names are unique across groups";
    EXPECT_EQ(leds.group(3)->item(TID_LED_RULE, 0)->item(TID_CONDITION, 0)->itemCount(TID_STATE), 1);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(leds.model->itemForIndex(pasted.first())->storeItem(), leds.group(3)->storeItem());
    ASSERT_EQ(leds.history.entryCount(), steps + 1);
    EXPECT_EQ(leds.history.entryCommand(steps)->text(), u"Paste LED Rules/Groups");

    copyAndPaste(leds, {shift}, leds, zarn::ModelIndex());
    // The original Shift is copied again; (1) is taken by now, so the number goes up to (2).
    EXPECT_EQ(nameOf(leds.group(4)), "Shift (2)");
    EXPECT_EQ(leds.ruleNames(4), (std::vector<std::string>{"Shift 1 (2)", "Shift 2 (2)"}));

    copyAndPaste(leds, {all}, leds, zarn::ModelIndex());
    EXPECT_EQ(nameOf(leds.group(5)), "All Screens (1)");
    EXPECT_TRUE(all->hasValue(VID_PREDEFINED));
    EXPECT_FALSE(leds.group(5)->hasValue(VID_PREDEFINED)) << "a pasted group is never the predefined one";

    // Three undo calls for three pastes bring back the three groups of the fixture and the
    // starting position.
    leds.history.undo();
    leds.history.undo();
    leds.history.undo();
    EXPECT_EQ(leds.groupCount(), 3) << "each paste is undone in one step";
    EXPECT_EQ(leds.history.position(), static_cast<int>(steps));
}

TEST(LEDRulesCopyDataTest, RulesGoToTheEndOfTheTargetsGroup)
{
    struct Case {
        const char* what;
        int targetGroup;  // -1: nothing selected
        bool targetIsRule;
        int expectedGroup;
    };
    // Each case pastes Shift 2 and Limiter; without a target they land in group 0.
    const Case cases[] = {
        {"nothing selected", -1, false, 0},
        {"a group", 2, false, 2},
        {"a rule", 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh setup for each case, so that the suffix (1) is free every time.
        LedSetup leds;
        zarn::ModelIndex at;
        if (c.targetGroup >= 0) {
            const RCPtr<SetupItem> group = leds.group(c.targetGroup);
            // The rule case selects Shift 1, the first of two. Pasting gives Shift 1, Shift 2,
            // Shift 2 (1), Limiter (1), so the new rules go to the end and not directly after the
            // target.
            at = leds.indexOf(c.targetIsRule ? group->item(TID_LED_RULE, 0) : group);
        }
        const std::vector<std::string> before = leds.ruleNames(c.expectedGroup);
        const zarn::ModelSelection pasted =
            copyAndPaste(leds, {leds.group(1)->item(TID_LED_RULE, 1), leds.group(2)->item(TID_LED_RULE, 0)}, leds, at);
        std::vector<std::string> expected = before;
        expected.push_back("Shift 2 (1)");
        expected.push_back("Limiter (1)");
        EXPECT_EQ(leds.ruleNames(c.expectedGroup), expected);
        EXPECT_EQ(leds.groupCount(), 3);
        EXPECT_EQ(pasted.size(), 2u);
    }
}

TEST(LEDRulesCopyDataTest, AnotherSetupPastesTheSameWay)
{
    LedSetup source;
    LedSetup target;
    // Gives the target a fourth group, so the pasted one is number 4. The target's own Pit is what
    // forces the name Pit (1).
    target.addGroup("Fuel");
    copyAndPaste(source, {source.group(2)}, target, zarn::ModelIndex());
    ASSERT_EQ(target.groupCount(), 5);
    EXPECT_EQ(nameOf(target.group(4)), "Pit (1)");
    EXPECT_EQ(target.ruleNames(4), (std::vector<std::string>{"Limiter (1)"}));
    source.model.reset();
    // The fixture's destructor skips a setup that is already released, so the undo handler is
    // detached here by hand.
    source.setup->setUndoHandler(nullptr);
    source.setup.reset();
    EXPECT_EQ(target.ruleNames(4), (std::vector<std::string>{"Limiter (1)"})) << "the paste holds nothing of its source";
}

TEST(LEDRulesCopyDataTest, PastedBytesKeepOnlyLEDRuleParts)
{
    LedSetup leds;
    MemoryClipboard clipboard;
    {
        // Copy data as another program might write them: kinds no LED rule holds.
        Opalite5::Session foreign = Opalite5::makeCopyDataSession();
        // Five items do not belong: the group in the group, the screen pages in the rule, the
        // gauge in the state, the condition in the condition and the screen pages at the root. The
        // reference in the state is a permitted part and has to survive.
        OP5_ITEM root = Opalite5::copyDataRoot(foreign);
        OP5_ITEM group = Opalite5::appendItem(root, TID_LED_GROUP);
        OP5_setUtf8(group, VID_NAME, "Foreign");
        Opalite5::appendItem(group, TID_LED_GROUP);
        OP5_ITEM rule = Opalite5::appendItem(group, TID_LED_RULE);
        OP5_setUtf8(rule, VID_NAME, "Kept");
        Opalite5::appendItem(rule, TID_SCREEN_PAGES);
        OP5_ITEM condition = Opalite5::appendItem(rule, TID_CONDITION);
        OP5_ITEM state = Opalite5::appendItem(condition, TID_STATE);
        Opalite5::appendItem(state, TID_REFERENCE);
        Opalite5::appendItem(state, TID_GAUGE);
        Opalite5::appendItem(condition, TID_CONDITION);
        Opalite5::appendItem(root, TID_SCREEN_PAGES);
        // The bytes are made without LEDRulesCopyData's own copying, so what is tested is the
        // filtering on the side that reads and pastes.
        const Opalite5::ClipboardDataObject object =
            Opalite5::makeClipboardDataObject(foreign, LEDRulesCopyData::kClipboardFormat);
        clipboard.write(object.format, object.bytes);
    }
    // The setup may have screen pages of its own, so their number is compared before and after.
    const int pages = leds.setup->rootItem()->itemCount(TID_SCREEN_PAGES);
    // Starts after the fixture is built, so that it holds just the messages of reading and
    // pasting.
    zarn::test::ScopedMemoryLogger log;
    LEDRulesCopyData paste(leds.model.get());
    ASSERT_TRUE(paste.readFromClipboard());
    EXPECT_EQ(paste.paste(zarn::ModelIndex()).size(), 1u);

    ASSERT_EQ(leds.groupCount(), 4);
    const RCPtr<SetupItem> group = leds.group(3);
    // The list of child kinds is compared as a whole, here and on the levels below, so a foreign
    // kind left behind at one of them would show.
    EXPECT_EQ(group->typeIds(), (std::vector<uint16_t>{TID_LED_RULE}));
    const RCPtr<SetupItem> rule = group->item(TID_LED_RULE, 0);
    EXPECT_EQ(nameOf(rule), "Kept");
    EXPECT_EQ(rule->typeIds(), (std::vector<uint16_t>{TID_CONDITION}));
    const RCPtr<SetupItem> condition = rule->item(TID_CONDITION, 0);
    EXPECT_EQ(condition->typeIds(), (std::vector<uint16_t>{TID_STATE}));
    EXPECT_EQ(condition->item(TID_STATE, 0)->typeIds(), (std::vector<uint16_t>{TID_REFERENCE}));
    EXPECT_EQ(leds.setup->rootItem()->itemCount(TID_SCREEN_PAGES), pages);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("5 pasted items that are no part of an LED rule were left out"), std::string::npos)
        << lines[0];
}

TEST(LEDRulesCopyDataTest, ClipboardWithoutValidCopyDataPastesNothing)
{
    LedSetup leds;
    MemoryClipboard clipboard;
    // A null message means that the case must log nothing: an absent format is an ordinary state,
    // while bytes that cannot be read are reported.
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: the clipboard offers no copy data
        const char* message;
    };
    const Case cases[] = {
        {"nothing of the format", std::nullopt, nullptr},
        {"no bytes", std::string(), "Could not read buffer from data object"},
        {"text", std::string("Shift\tPit"), "Opalite could not deserialize data object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clipboard is shared by the cases and must not offer the bytes of the one before.
        clipboard.empty();
        if (c.bytes)
            clipboard.hold(LEDRulesCopyData::kClipboardFormat, *c.bytes);
        zarn::test::ScopedMemoryLogger log;
        LEDRulesCopyData paste(leds.model.get());
        EXPECT_FALSE(paste.readFromClipboard());
        if (c.message) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.message), std::string::npos);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // Pasting is still allowed after a failed read; it has to give an empty selection and
        // leave the three groups as they are.
        EXPECT_EQ(paste.paste(zarn::ModelIndex()).size(), 0u);
        EXPECT_EQ(leds.groupCount(), 3);
    }
}
