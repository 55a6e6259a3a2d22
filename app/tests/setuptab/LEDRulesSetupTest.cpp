// The LED rules page: the tree over the setup's groups and rules, the cycle
// time that follows its gauge, names asked until free, Edit raising an open
// dialog, Remove keeping predefined items, Duplicate's numbering, the
// commands by focus, copy and paste, and where rows may be dragged.

#include "log/AppLogMessage.h"
#include "zarn/testing/MemoryClipboard.h"
#include "SetupTabTestSupport.h"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <leds/copy/LEDRulesCopyData.h>
#include <leds/rules/LEDRulesModel.h>
#include <leds/view/LEDRuleDialog.h>
#include <leds/view/LEDRuleGroupDialog.h>

#include <opalite5/Identifiers.h>

#include <setup/document/SetupUndoScope.h>
#include <setup/leds/LEDRulesCompiler.h>

#include "setuptab/LEDRulesSetup.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/AbstractTreeGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace {

using namespace setuptab_test;
using leds::LEDRulesCopyData;
using vantic::setuptab::LEDRulesSetup;

// Displays with and without rule-based LEDs.
constexpr uint16_t kRulesDisplay = 20;
constexpr uint16_t kNoRulesDisplay = 22;

// A null item gives an empty name, so a lookup that finds nothing shows up as a mismatch with the
// expected names instead of a crash.
std::string nameOf(const zarn::RCPtr<SetupItem>& item)
{
    std::string name;
    if (item)
        item->getUtf8(VID_NAME, name);
    return name;
}

// Types the answers into the name prompts as they come up; an empty answer
// cancels. Each prompt seen is counted.
class PromptAnswerer : public wxTimer {
public:
    // The timer starts here because the call that opens a prompt does not return until the prompt
    // ends. The prompt's own modal loop delivers the ticks, so the answerer has to be built before
    // that call, as in onAddGroup's test.
    explicit PromptAnswerer(std::vector<std::string> answers) : answers_(std::move(answers)) { Start(20); }
    ~PromptAnswerer() override { Stop(); }
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<zarn::gui::wx::CustomDialog*>(window);
            // An answered dialog can still be shown for a moment after EndModal. Skipping the one
            // in current_ keeps it from being counted twice and using up the next answer. The
            // reference is weak and turns null when the dialog is deleted, so a later prompt at
            // the same address is still answered.
            if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShownOnScreen() || dialog == current_.get())
                continue;
            current_ = dialog;
            auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("promptText", dialog));
            titles.push_back(zarn::toUtf8(zarn::gui::wx::fromWx(dialog->GetTitle())));
            // The "?" tells a prompt without a text field apart from one whose field is empty.
            defaults.push_back(field != nullptr ? field->GetValue().utf8_string() : "?");
            // Prompts beyond the list get an empty answer and are cancelled, so a page that asks
            // too often cannot hang the test. With the answers "Pit" and "Wet", a third prompt is
            // cancelled and seen becomes 3, which the test's check for 2 reports.
            const std::string answer = seen < answers_.size() ? answers_[seen] : std::string();
            ++seen;
            if (field == nullptr || answer.empty()) {
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            // ChangeValue sets the text without sending a text event, which SetValue would do.
            field->ChangeValue(wxString::FromUTF8(answer));
            dialog->EndModal(wxID_OK);
            return;
        }
    }
    std::size_t seen = 0;
    std::vector<std::string> titles;
    std::vector<std::string> defaults;

private:
    std::vector<std::string> answers_;
    wxWeakRef<zarn::gui::wx::CustomDialog> current_;
};

// Message boxes become the automation's last error while it lives.
class SuppressedBoxes {
public:
    // Suppression is a count, so scopes may nest. Clearing the last error first means last()
    // cannot pass a test with a message left by an earlier scope.
    SuppressedBoxes()
    {
        ++zarn::gui::wx::messageBoxSuppressCount();
        zarn::gui::wx::msgbox::clearAutomationLastError();
    }
    ~SuppressedBoxes() { --zarn::gui::wx::messageBoxSuppressCount(); }
    // A copy would lower the count a second time for a single increment, so copying is ruled out.
    SuppressedBoxes(const SuppressedBoxes&) = delete;
    SuppressedBoxes& operator=(const SuppressedBoxes&) = delete;
    static std::string last() { return zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError()); }
};

// Puts one rules page over a new setup and drives it by direct calls, checking the setup's items,
// the undo history and the tree. Dialogs are replaced by plain ones that leave a line in made_, so
// most tests can tell what was opened without the real editors. A test that calls addRules starts
// from three groups, four rules and an empty history.
class LEDRulesSetupTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        // The maker is shared by every page and captures this fixture, so TearDown has to take it
        // out again. The item's name is read when the dialog is made; a later rename does not
        // change the recorded line.
        LEDRulesSetup::setDialogMaker([this](wxWindow* parent, const zarn::RCPtr<SetupItem>& item,
                                             const zarn::String& title) -> wxWindow* {
            made_.push_back(zarn::toUtf8(title) + ": " + nameOf(item));
            return new wxDialog(parent, wxID_ANY, zarn::gui::wx::toWx(title));
        });
        panel_ = place(new LEDRulesSetup(frame_));
        setup_ = newSetup(kRulesDisplay);
        ASSERT_TRUE(setup_->displayTypeInfo().leds && setup_->displayTypeInfo().leds->supportsLedRules);
        panel_->setSetup(setup_);
        ASSERT_NE(panel_->model(), nullptr);
        groups_ = setup_->rootItem()->group(TID_LED_GROUP, 1);
        ASSERT_TRUE(groups_);
        ASSERT_EQ(groups_->size(), 1) << "the group for all screens";
    }
    void TearDown() override
    {
        // The page lets go of the setup first, which also closes its open dialogs, while the
        // window and the setup still exist. The maker is reset next, so that no later page calls
        // into a finished fixture, and the base class takes down the window last.
        panel_->setSetup(nullptr);
        LEDRulesSetup::setDialogMaker({});
        groups_.reset();
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }

    // Groups "Shift" (rules S1, S2) and "Pit" (rule Limiter) after the
    // predefined group, whose rule is "Rev"; written without steps.
    void addRules()
    {
        auto rule = [](const zarn::RCPtr<SetupItem>& group, const char* name) {
            zarn::RCPtr<SetupItem> made = group->appendChild(TID_LED_RULE);
            made->setUtf8(VID_NAME, name);
            return made;
        };
        auto group = [this](const char* name) {
            zarn::RCPtr<SetupItem> made = groups_->append();
            made->setUtf8(VID_NAME, name);
            return made;
        };
        rule(groups_->item(0), "Rev");
        const zarn::RCPtr<SetupItem> shift = group("Shift");
        rule(shift, "S1");
        rule(shift, "S2");
        rule(group("Pit"), "Limiter");
        // Starts the count of steps from zero, so that a test's entryCount covers only what the
        // test itself does.
        history_.clear();
        settle();
    }
    // Rules have rows only while their groups are expanded, and row positions hold only once the
    // pending events have run. Call it again after moving or adding items, before asking rowOf or
    // rowRect.
    void settle()
    {
        frame_->Show();
        panel_->tree()->expandAll(true);
        zarn::test::drainEvents();
    }
    zarn::gui::wx::TreeGrid& tree() const { return *panel_->tree(); }
    // The view row showing the item; -1 when none does.
    int rowOf(const zarn::RCPtr<SetupItem>& item) const
    {
        // The view is one flat list of groups and rules. Each row is mapped back to the page's own
        // model before comparing, so the result is right under any sorting, and items are compared
        // by identity because names can change.
        for (int row = 0; row < tree().viewModel()->rowCount(zarn::modelRoot()); ++row)
            if (panel_->itemOfBaseIndex(tree().mapFromView(tree().index(row, 0))).get() == item.get())
                return row;
        return -1;
    }
    // The selection is given in indexes of the page's model, not in view rows, so it does not
    // depend on the sort order. Each call replaces the selection before it.
    void selectItems(const std::vector<zarn::RCPtr<SetupItem>>& items)
    {
        zarn::ModelSelection selection;
        for (const auto& item : items)
            selection.add(panel_->model()->indexForItem(item, 0));
        tree().setBaseSelection(selection);
    }
    // The number is the group's present position in the setup, not a lasting identity. After a
    // removal or a move the same number can mean another group: once "Pit" is dropped before
    // "Shift", group(1) is "Pit".
    zarn::RCPtr<SetupItem> group(int n) const { return groups_->item(n); }
    zarn::RCPtr<SetupItem> rule(int g, int n) const { return group(g)->item(TID_LED_RULE, n); }
    std::vector<std::string> ruleNames(int g) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < group(g)->itemCount(TID_LED_RULE); ++i)
            names.push_back(nameOf(rule(g, i)));
        return names;
    }
    std::string lastStep() const
    {
        // The position counts the steps now applied, so the latest one is at position - 1. With
        // one entry applied this reads entry 0; after its undo the position is 0 and the result is
        // empty, although the entry is still there for redo.
        return history_.position() > 0 ? zarn::toUtf8(entryText(static_cast<std::size_t>(history_.position()) - 1))
                                       : std::string();
    }

    // The window belongs to its parent frame, so the fixture never deletes it.
    LEDRulesSetup* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupGroup> groups_;
    // One "title: item name" line for each dialog made, in order. Raising a dialog that is already
    // open adds none, which is how the tests tell the two apart.
    std::vector<std::string> made_;
};

TEST_F(LEDRulesSetupTest, ShowsTheGroupsAndRulesWithTheirColumnsAndKeys)
{
    addRules();
    // Three groups and their four rules, all expanded.
    EXPECT_EQ(tree().viewModel()->rowCount(zarn::modelRoot()), 7);
    EXPECT_EQ(panel_->model()->columnHeaderText(0, zarn::modelRoot()), zarn::String(u"Name"));
    EXPECT_EQ(panel_->model()->columnHeaderText(1, zarn::modelRoot()), zarn::String(u"Priority"));
    // The default width is given for a standard resolution and scales with the screen, so the
    // expected value is scaled in the same way.
    EXPECT_EQ(static_cast<int>(tree().columnAxis().itemSize(0)), panel_->FromDIP(240));
    EXPECT_EQ(panel_->cycleTimeBox()->value(), 5000);
    EXPECT_FALSE(panel_->removeButton()->IsEnabled());
    selectItems({rule(1, 0)});
    EXPECT_TRUE(panel_->removeButton()->IsEnabled());
    const std::pair<wxWindow*, const char*> keys[] = {
        {panel_->cycleTimeLabel(), "LEDRulesSetup/priority_group_cycle_time_label"},
        {panel_->cycleTimeBox(), "LEDRulesSetup/priority_group_cycle_time"},
        {panel_->addGroupButton(), "LEDRulesSetup/add_group"},
        {panel_->addRuleButton(), "LEDRulesSetup/add_rule"},
        {panel_->editButton(), "LEDRulesSetup/edit"},
        {panel_->removeButton(), "LEDRulesSetup/remove"},
        {panel_->tree(), "LEDRulesSetup/tree"},
    };
    for (const auto& [window, key] : keys)
        EXPECT_EQ(zarn::gui::wx::queryHelpId(window), key);
}

TEST_F(LEDRulesSetupTest, ADisplayWithoutRulesLeavesThePageEmptyAndTheBoxAsItWas)
{
    // A value other than the default 5000 shows whether the page resets the box when it has no
    // rules to show. Setting it writes a step to the setup, so the history is cleared afterwards.
    panel_->cycleTimeBox()->setValue(1234);
    history_.clear();
    const std::shared_ptr<SetupModel> plain = newSetup(kNoRulesDisplay);
    panel_->setSetup(plain);
    EXPECT_EQ(panel_->model(), nullptr);
    EXPECT_EQ(tree().viewModel()->rowCount(zarn::modelRoot()), 0);
    EXPECT_EQ(panel_->cycleTimeBox()->value(), 1234);
    // Without a model the commands have to return before asking for anything. Nothing here answers
    // prompts, so a name prompt would keep the test waiting.
    panel_->onAddRule();
    panel_->removeSelected();
    EXPECT_EQ(history_.entryCount(), 0u);
    panel_->setSetup(nullptr);
}

TEST_F(LEDRulesSetupTest, ColumnWidthsAreKeptInTheUserSettingsAcrossSetups)
{
    zarn::MemorySettings settings;
    // The settings source is global and refers to the local settings. This object is declared
    // after them and so destroyed before them, which takes the source out in time even when the
    // test ends early.
    struct Installed {
        explicit Installed(zarn::MemorySettings& s) { zarn::setAppUserSettingsSource([&s] { return &s; }); }
        ~Installed() { zarn::setAppUserSettingsSource({}); }
    } installed(settings);
    tree().setColWidth(0, 180.0f);
    // Switching to another setup stores the widths and reads them back, so the width has to
    // survive a change of model and not fall back to the default.
    panel_->setSetup(newSetup(kRulesDisplay));
    EXPECT_TRUE(settings.contains(u"LEDRulesSetup/columns"));
    EXPECT_EQ(static_cast<int>(tree().columnAxis().itemSize(0)), 180) << "restored over the default width";
    tree().setColWidth(0, 150.0f);
    // Letting go of the setup stores the 150. The second page shares nothing with the first but
    // the settings, so it can only get the width from there.
    panel_->setSetup(nullptr);
    auto* fresh = place(new LEDRulesSetup(frame_));
    fresh->setSetup(setup_);
    EXPECT_EQ(static_cast<int>(fresh->tree()->columnAxis().itemSize(0)), 150);
    fresh->setSetup(nullptr);
    fresh->Destroy();
}

TEST_F(LEDRulesSetupTest, TheCycleTimeIsOneStepAndFollowsUndo)
{
    const zarn::RCPtr<SetupItem> gauge = panel_->rulesGauge();
    ASSERT_TRUE(gauge);
    panel_->cycleTimeBox()->setValue(250);
    uint16_t stored = 0;
    ASSERT_TRUE(gauge->getValueTP<uint16_t>(VID_MILLISECS, &stored));
    EXPECT_EQ(stored, 250);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Set LED Priority Group Cycle Time");

    history_.undo();
    frame_->Show();
    // The box catches up with the gauge in idle time, so each poll runs the idle handlers itself
    // and does not depend on the event loop going idle.
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return panel_->cycleTimeBox()->value() == 5000;
    })) << "the box follows the gauge";
    history_.redo();
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return panel_->cycleTimeBox()->value() == 250;
    }));
    // Showing the stored value wrote nothing.
    EXPECT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(history_.position(), 1);
}

TEST_F(LEDRulesSetupTest, DraggingTheCycleTimeLabelIsOneStep)
{
    frame_->Show();
    zarn::test::drainEvents();
    wxWindow* label = panel_->cycleTimeLabel();
    // The events go straight to the label's handlers, so the real pointer is not moved. The button
    // counts as held for the press and the motions, and only the release reports it up.
    auto mouse = [label](wxEventType type, int y) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(5, y));
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        event.SetEventObject(label);
        label->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, 5);
    // The pointer goes up from 5 to 0 in three moves, and moving up raises the value. All three
    // moves together must leave a single step in the history.
    for (const int y : {2, 1, 0})
        mouse(wxEVT_MOTION, y);
    mouse(wxEVT_LEFT_UP, 0);
    EXPECT_GT(panel_->cycleTimeBox()->value(), 5000);
    uint16_t stored = 0;
    ASSERT_TRUE(panel_->rulesGauge()->getValueTP<uint16_t>(VID_MILLISECS, &stored));
    EXPECT_EQ(stored, panel_->cycleTimeBox()->value());
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Set LED Priority Group Cycle Time");
    history_.undo();
    // Undo may leave the gauge with no stored time or with 5000, and both are accepted. Only a
    // stored value other than 5000 fails.
    EXPECT_FALSE(panel_->rulesGauge()->hasValue(VID_MILLISECS) &&
                 panel_->rulesGauge()->getValueTP<uint16_t>(VID_MILLISECS, &stored) && stored != 5000);
}

TEST_F(LEDRulesSetupTest, DuplicateNumbersOnFromTheTrailingDigitsAndSaturates)
{
    const std::string max = std::to_string(std::numeric_limits<uint64_t>::max());
    // The trailing digits are read as a number and counted up until the name is free: "R3" tries
    // "R4", which is taken, then gives "R5". A name without digits starts at 1, "Light007" loses
    // its zeros and gives "Light8", and "9" is all number and gives "10". When the highest number
    // is itself taken, counting cannot go on, so a new number is put behind it, which gives the
    // last case its final 1.
    const struct {
        const char* name;
        std::vector<std::string> taken;
        std::string expected;
    } cases[] = {
        {"R3", {"R3", "R4"}, "R5"},
        {"Alpha", {"Alpha"}, "Alpha1"},
        {"Alpha", {"Alpha", "Alpha1"}, "Alpha2"},
        {"Light007", {}, "Light8"},
        {"9", {}, "10"},
        // More digits than any counter holds: the highest number, not a wrapped small one.
        {"R123456789012345678901234567890", {}, "R" + max},
        {"R99999999999999999999", {"R" + max}, "R" + max + "1"},
    };
    for (const auto& c : cases) {
        const auto isFree = [&](const std::string& n) {
            return std::find(c.taken.begin(), c.taken.end(), n) == c.taken.end();
        };
        EXPECT_EQ(LEDRulesSetup::duplicateName(c.name, isFree), c.expected) << c.name;
    }
}

TEST_F(LEDRulesSetupTest, DuplicatingARuleCopiesItIntoItsGroupInOneStep)
{
    addRules();
    // The condition is there to show that the copy takes the rule's children along, not just its
    // name.
    LEDRulesSetup::addDefaultCondition(rule(1, 0));
    rule(1, 0)->setUtf8(VID_NAME, "R3");
    // With "R4" taken, the copy of "R3" has to skip one number and become "R5".
    rule(1, 1)->setUtf8(VID_NAME, "R4");
    history_.clear();
    EXPECT_EQ(panel_->contextMenuFor(panel_->model()->indexForItem(group(1), 0)), nullptr) << "no menu for groups";
    const std::unique_ptr<wxMenu> menu = panel_->contextMenuFor(panel_->model()->indexForItem(rule(1, 0), 0));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Duplicate");
    // Runs the command as if it had been chosen, without showing the menu, whose modal loop would
    // wait for a person.
    menu->SendEvent(menu->FindItemByPosition(0)->GetId());
    const zarn::RCPtr<SetupItem> copy = rule(1, 2);
    ASSERT_TRUE(copy);
    EXPECT_EQ(ruleNames(1), (std::vector<std::string>{"R3", "R4", "R5"}));
    EXPECT_EQ(copy->itemCount(TID_CONDITION), 1);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Duplicate LED Rule");
    history_.undo();
    EXPECT_EQ(ruleNames(1), (std::vector<std::string>{"R3", "R4"}));
}

TEST_F(LEDRulesSetupTest, AddingAsksUntilTheNameIsFreeAndOpensTheNewItemsDialog)
{
    addRules();
    {
        const SuppressedBoxes boxes;
        // "Pit" is taken, so the first answer is refused and the prompt comes up again; "Wet" ends
        // the loop. The call below returns only after that.
        PromptAnswerer answers({"Pit", "Wet"});
        panel_->onAddGroup();
        EXPECT_EQ(answers.seen, 2u);
        EXPECT_EQ(SuppressedBoxes::last(), "A group named \"Pit\" already exists.");
        EXPECT_EQ(answers.defaults, (std::vector<std::string>{"", "Pit"})) << "the name entered last comes back";
        ASSERT_FALSE(answers.titles.empty());
        EXPECT_NE(answers.titles[0].find("Add Group"), std::string::npos) << answers.titles[0];
    }
    ASSERT_EQ(groups_->size(), 4);
    EXPECT_EQ(nameOf(group(3)), "Wet");
    EXPECT_EQ(lastStep(), "Add Group");
    EXPECT_EQ(made_, (std::vector<std::string>{"Edit Group: Wet"}));

    // A rule selected: the new rule goes to its group, with the default condition.
    selectItems({rule(2, 0)});
    {
        const SuppressedBoxes boxes;
        // "S1" and "Rev" belong to other groups than the selected rule's, yet both are refused: a
        // rule's name has to be free in the whole setup. Only the last refusal can be read back,
        // the one for "Rev".
        PromptAnswerer answers({"S1", "Rev", "Wheelspin"});
        panel_->onAddRule();
        EXPECT_EQ(answers.seen, 3u);
        EXPECT_EQ(SuppressedBoxes::last(), "A rule named \"Rev\" already exists.");
    }
    EXPECT_EQ(ruleNames(2), (std::vector<std::string>{"Limiter", "Wheelspin"}));
    const zarn::RCPtr<SetupItem> condition = rule(2, 1)->item(TID_CONDITION, 0);
    ASSERT_TRUE(condition);
    // The starting values differ from the expected 4 and 0.0, so a read that leaves them untouched
    // cannot pass.
    uint8_t comparator = 0;
    double threshold = -1;
    EXPECT_TRUE(condition->getValueTP<uint8_t>(VID_COMPARATOR, &comparator));
    EXPECT_TRUE(condition->getValueTP<double>(VID_DOUBLE, &threshold));
    EXPECT_EQ(comparator, 4);
    EXPECT_EQ(threshold, 0.0);
    EXPECT_EQ(lastStep(), "Add Rule");
    EXPECT_EQ(made_.back(), "Edit Rule: Wheelspin");

    // Cancel changes nothing; without a selection the first group takes the rule.
    const std::size_t steps = history_.entryCount();
    {
        PromptAnswerer answers({""});
        panel_->onAddRule();
    }
    EXPECT_EQ(history_.entryCount(), steps);
    tree().clearSelection();
    EXPECT_TRUE(panel_->addRuleToCurrentGroup("Launch"));
    EXPECT_EQ(ruleNames(0), (std::vector<std::string>{"Rev", "Launch"}));
}

TEST_F(LEDRulesSetupTest, EditRaisesTheOpenDialogAndANewSetupClosesThem)
{
    addRules();
    selectItems({group(1)});
    panel_->editCurrent();
    // The second call finds the group's dialog open and raises it, so made_ still holds one line.
    panel_->editCurrent();
    EXPECT_EQ(made_, (std::vector<std::string>{"Edit Group: Shift"}));
    ASSERT_EQ(panel_->openDialogs().size(), 1u);
    selectItems({rule(1, 1)});
    panel_->editCurrent();
    EXPECT_EQ(made_.back(), "Edit Rule: S2");
    const std::vector<wxWindow*> open = panel_->openDialogs();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_TRUE(open[1]->IsShown());

    // A dialog closed by the user is forgotten; its item opens a new one.
    open[1]->Destroy();
    // Destroying a top-level window only marks it for deletion; it goes when the pending events
    // run. The page can be asked about the item again only after that.
    zarn::test::drainEvents();
    panel_->editCurrent();
    EXPECT_EQ(made_.size(), 3u);

    // An empty list of open dialogs would not prove that the windows are gone. The weak reference
    // turns null only when the window is really deleted.
    wxWeakRef<wxWindow> first(panel_->openDialogs().front());
    panel_->setSetup(newSetup(kRulesDisplay));
    zarn::test::drainEvents();
    EXPECT_FALSE(first);
    EXPECT_TRUE(panel_->openDialogs().empty());
}

TEST_F(LEDRulesSetupTest, EditOpensTheGroupAndRuleDialogsOfTheLEDRules)
{
    addRules();
    // An empty maker brings back the page's own dialogs. The check further down that made_ is
    // empty confirms that the fixture's maker was not used.
    LEDRulesSetup::setDialogMaker({});
    selectItems({group(1)});
    panel_->editCurrent();
    panel_->editCurrent();
    selectItems({rule(2, 0)});
    panel_->editCurrent();
    const std::vector<wxWindow*> open = panel_->openDialogs();
    ASSERT_EQ(open.size(), 2u);
    auto* groupDialog = dynamic_cast<leds::LEDRuleGroupDialog*>(open[0]);
    auto* ruleDialog = dynamic_cast<leds::LEDRuleDialog*>(open[1]);
    ASSERT_NE(groupDialog, nullptr);
    ASSERT_NE(ruleDialog, nullptr);
    EXPECT_EQ(groupDialog->GetTitle(), "Edit Group");
    EXPECT_EQ(ruleDialog->GetTitle(), "Edit Rule");
    EXPECT_TRUE(groupDialog->IsShown() && ruleDialog->IsShown());
    EXPECT_TRUE(made_.empty());
    panel_->setSetup(nullptr);
    zarn::test::drainEvents();
    EXPECT_TRUE(panel_->openDialogs().empty());
}

TEST_F(LEDRulesSetupTest, RemoveKeepsPredefinedItemsAndTakesAGroupWithItsRulesInOneStep)
{
    addRules();
    // The selection mixes a group, a rule inside that same group, a rule of another group and the
    // predefined group. "S1" goes with "Shift" and must not be removed twice, "Limiter" goes alone
    // and leaves "Pit" empty, and "All Screens" stays.
    selectItems({group(1), rule(1, 0), rule(2, 0), group(0)});
    panel_->removeSelected();
    ASSERT_EQ(groups_->size(), 2);
    EXPECT_EQ(nameOf(group(0)), "All Screens");
    EXPECT_EQ(nameOf(group(1)), "Pit");
    EXPECT_EQ(group(1)->itemCount(TID_LED_RULE), 0);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(lastStep(), "Remove LED Rules/Groups");
    history_.undo();
    EXPECT_EQ(groups_->size(), 3);
    EXPECT_EQ(ruleNames(1), (std::vector<std::string>{"S1", "S2"}));
}

TEST_F(LEDRulesSetupTest, CommandsAnswerOnlyWithTheFocusInTheTree)
{
    addRules();
    selectItems({rule(1, 0)});
    panel_->cycleTimeBox()->SetFocus();
    zarn::test::drainEvents();
    ASSERT_FALSE(panel_->isFocusInTree());
    EXPECT_FALSE(panel_->canCopy() || panel_->canPaste() || panel_->canDelete() || panel_->canSelectAll() ||
                 panel_->canSelectNone() || panel_->canCut());
    tree().SetFocus();
    // The focus can arrive later than the call that asks for it, so the commands are checked only
    // once the tree has it.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return panel_->isFocusInTree(); }));
    EXPECT_TRUE(panel_->canCopy() && panel_->canPaste() && panel_->canDelete() && panel_->canSelectAll() &&
                panel_->canSelectNone());
    EXPECT_FALSE(panel_->canCut());
    panel_->selectAll();
    // Three of the seven rows: selecting all takes the groups and leaves out the rules.
    EXPECT_EQ(tree().secondarySelection().size(), 3u) << "every group";
    panel_->selectNone();
    EXPECT_TRUE(tree().selection().isEmpty());
    EXPECT_FALSE(panel_->canCopy() || panel_->canDelete());
}

TEST_F(LEDRulesSetupTest, CopyAndPasteGoThroughTheClipboardAsOneStepAndSelectThePasted)
{
    addRules();
    zarn::test::MemoryClipboard clipboard;
    selectItems({rule(1, 1)});
    panel_->copy();
    ASSERT_TRUE(clipboard.holds());
    EXPECT_EQ(clipboard.format(), LEDRulesCopyData::kClipboardFormat);
    selectItems({group(2)});
    panel_->paste();
    // "S2" still exists in "Shift", so the pasted rule gets a number in brackets. Paste names its
    // copies differently from Duplicate, which would count on from the trailing digits.
    EXPECT_EQ(ruleNames(2), (std::vector<std::string>{"Limiter", "S2 (1)"}));
    EXPECT_EQ(lastStep(), "Paste LED Rules/Groups");
    ASSERT_EQ(tree().secondarySelection().size(), 1u);
    EXPECT_EQ(panel_->itemOfBaseIndex(tree().secondarySelection().first()).get(), rule(2, 1).get());

    // Nothing of the format: nothing pasted.
    clipboard.empty();
    const std::size_t steps = history_.entryCount();
    panel_->paste();
    EXPECT_EQ(history_.entryCount(), steps);
}

TEST_F(LEDRulesSetupTest, AnotherProgramsBytesAreListedAndPasteNothing)
{
    addRules();
    vantic::log::listCopyDataReports();
    zarn::test::MemoryClipboard clipboard;
    // The bytes are the signature of a PNG file, held under the rules' own format name. The format
    // therefore matches, and the paste has to fail on the content.
    clipboard.hold(LEDRulesCopyData::kClipboardFormat, std::string("\x89PNG\r\n\x1a\n", 8));
    vantic::log::AppLogMessageList& messages = vantic::log::appLogMessages();
    // The old row count is also the index of the next message, so item(before) is the one this
    // paste adds.
    const int before = messages.rowCount(zarn::ModelIndex::invalid());
    const std::vector<std::string> rules = ruleNames(2);
    const std::size_t steps = history_.entryCount();
    selectItems({group(2)});
    panel_->paste();
    EXPECT_EQ(ruleNames(2), rules);
    EXPECT_EQ(history_.entryCount(), steps);
    ASSERT_EQ(messages.rowCount(zarn::ModelIndex::invalid()), before + 1);
    EXPECT_EQ(messages.item(before).text, zarn::String(u"Opalite could not deserialize data object"));
    EXPECT_EQ(messages.item(before).level, 1);
    // The reporter is global, so it is removed before other tests paste.
    Opalite5::setCopyDataReporter({});
}

TEST_F(LEDRulesSetupTest, TheHeaderSortsByNameWithRulesBelowTheirGroups)
{
    addRules();
    // "Z1" comes before "S2" in the setup but after it by name, so the order of rules within a
    // group shows whether sorting reaches them.
    rule(1, 0)->setUtf8(VID_NAME, "Z1");
    settle();
    auto shown = [this] {
        std::vector<std::string> names;
        for (int row = 0; row < tree().viewModel()->rowCount(zarn::modelRoot()); ++row)
            names.push_back(nameOf(panel_->itemOfBaseIndex(tree().mapFromView(tree().index(row, 0)))));
        return names;
    };
    panel_->sortProxy().setSort(leds::LEDRulesModel::kNameColumn, zarn::ModelSortMode::Ascending);
    EXPECT_EQ(shown(), (std::vector<std::string>{"All Screens", "Rev", "Pit", "Limiter", "Shift", "S2", "Z1"}));
    // Without sorting the rows return to the setup's own order, so sorting has changed only the
    // view.
    panel_->sortProxy().setSort(leds::LEDRulesModel::kNameColumn, zarn::ModelSortMode::None);
    EXPECT_EQ(shown(), (std::vector<std::string>{"All Screens", "Rev", "Shift", "Z1", "S2", "Pit", "Limiter"}));
}

// Saving the setup compiles the page's rules for the display highest
// priority first; a rule without a priority counts as 0.
TEST_F(LEDRulesSetupTest, SavingCompilesThePagesRulesHighestPriorityFirst)
{
    addRules();
    const std::vector<zarn::RCPtr<SetupItem>> rules{rule(0, 0), rule(1, 0), rule(1, 1), rule(2, 0)};
    SetupUndoStep::run(*setup_, zarn::String(u"Conditions"), [&](SetupUndoScope&) {
        for (const zarn::RCPtr<SetupItem>& made : rules)
            made->appendChild(TID_CONDITION);
    });
    // The priorities stand in the order of the rules list: Rev, S1, S2, Limiter. In the first case
    // Limiter has 7, S1 5, S2 3 and Rev 1, which gives the compiled order. The last case uses
    // 65535, the highest value the field can hold, and puts S2 first.
    const struct Case {
        std::vector<int> priorities; // -1: none stored
        std::vector<std::string> compiled;
    } cases[] = {
        {{1, 5, 3, 7}, {"Limiter", "S1", "S2", "Rev"}},
        {{-1, 3, 1, 2}, {"S1", "Limiter", "S2", "Rev"}},
        {{9, 0, 65535, 8}, {"S2", "Rev", "Limiter", "S1"}},
    };
    zarn::test::TempDir dir("led-rule-order");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.priorities));
        SetupUndoStep::run(*setup_, zarn::String(u"Priorities"), [&](SetupUndoScope&) {
            for (size_t i = 0; i < rules.size(); ++i) {
                // The cases share one setup, so Rev still has the 1 of the first case. Leaving it
                // alone would not test a missing priority; the value has to be deleted.
                if (c.priorities[i] < 0)
                    rules[i]->deleteValue(VID_PRIORITY);
                else
                    rules[i]->setValueT<uint16_t>(VID_PRIORITY, static_cast<uint16_t>(c.priorities[i]));
            }
        });
        // Saving writes the compiled records into the gauge of the setup in memory, and that is
        // what is read next; the file is not opened again.
        ASSERT_TRUE(setup_->saveAs(dir.at("rules.") + setup_->displayExtension()));
        const zarn::RCPtr<SetupItem> gauge = LEDRulesCompiler::rulesGauge(*setup_);
        ASSERT_TRUE(gauge);
        std::vector<std::string> compiled;
        // The gauge can hold other groups as well. Only records with a rule index are compiled
        // rules, and their order in the gauge is the order under test.
        for (int i = 0; i < gauge->itemCount(TID_GROUP); ++i)
            if (const zarn::RCPtr<SetupItem> record = gauge->item(TID_GROUP, i); record->hasValue(VID_RULE_INDEX))
                compiled.push_back(nameOf(record));
        EXPECT_EQ(compiled, c.compiled);
    }
}

TEST_F(LEDRulesSetupTest, ARulesTreeThatCannotBeBuiltIsReportedAndLeavesThePageEmpty)
{
    const std::shared_ptr<SetupModel> broken = newSetup(kRulesDisplay);
    // Takes away the predefined group too, without which the page cannot build its tree.
    broken->rootItem()->group(TID_LED_GROUP, 1)->clear();
    // Has to exist before the setup is handed over, or the error would open a real message box and
    // wait for a click.
    const SuppressedBoxes boxes;
    panel_->setSetup(broken);
    EXPECT_EQ(panel_->model(), nullptr);
    EXPECT_EQ(tree().viewModel()->rowCount(zarn::modelRoot()), 0);
    EXPECT_EQ(SuppressedBoxes::last(), "All Screens LED group not found in setup.");
    panel_->setSetup(nullptr);
}

// Plays a drag by hand: press starts it, the test then calls dragOver and drop on the page with
// screen points, and endDrag finishes it. The drag engine is a single shared object, so each drag
// has to be ended before the next press.
class LEDRulesSetupDragTest : public LEDRulesSetupTest {
protected:
    static zarn::gui::wx::DragEventHandler& engine() { return zarn::gui::wx::DragEventHandler::instance(); }
    // Screen point of the row at a fraction of its height.
    wxPoint inRow(int row, double fraction) const
    {
        // The fraction picks the zone of the row under the pointer. In a row 20 pixels high, 0.5
        // is 10 pixels down and 0.2 is 4. The row has to be in view, so call settle first.
        wxRect rect = tree().rowRect(row);
        rect.y += static_cast<int>(rect.height * fraction);
        return tree().viewport()->ClientToScreen(wxPoint(rect.x + 40, rect.y));
    }
    // Starts dragging the items as a press on the first one's row does.
    void press(const std::vector<zarn::RCPtr<SetupItem>>& items)
    {
        // The page drags what is selected, so the selection has to be made before the drag starts.
        selectItems(items);
        zarn::gui::wx::startDrag(panel_, wxMOUSE_BTN_LEFT, inRow(rowOf(items.front()), 0.5), panel_);
        ASSERT_TRUE(engine().isDragging(panel_));
        panel_->dragEnter(engine().origin());
    }
};

TEST_F(LEDRulesSetupDragTest, OffersWhereRowsMayGoByKindAndZone)
{
    addRules();
    enum Shows { kNone, kInto, kAbove, kBelow };
    // A rule goes into a group over the middle of its row and beside a rule over that rule's upper
    // or lower part; the top edge of a group takes no rule. Groups go only beside groups, never
    // after the first one here, and the first group itself cannot be dragged. A drag that may not
    // go anywhere, such as groups mixed with rules, has kind 0.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> dragged; // (group, rule or -1)
        std::pair<int, int> over;
        double fraction;
        uint16_t kind;
        Shows shows;
    } cases[] = {
        {"rule over a group's middle", {{1, 0}}, {2, -1}, 0.5, TID_LED_RULE, kInto},
        {"rule over a group's top", {{1, 0}}, {2, -1}, 0.1, TID_LED_RULE, kNone},
        {"rule over a rule's top", {{1, 0}}, {2, 0}, 0.2, TID_LED_RULE, kAbove},
        {"rule over another group's rule", {{1, 0}}, {0, 0}, 0.8, TID_LED_RULE, kBelow},
        {"group over a group", {{2, -1}}, {1, -1}, 0.2, TID_LED_GROUP, kAbove},
        {"group over the first group", {{2, -1}}, {0, -1}, 0.8, TID_LED_GROUP, kNone},
        {"group over a rule", {{2, -1}}, {1, 0}, 0.5, TID_LED_GROUP, kNone},
        {"groups and rules together", {{2, -1}, {1, 0}}, {1, -1}, 0.2, 0, kNone},
        {"the first group", {{0, -1}}, {1, -1}, 0.2, 0, kNone},
    };
    auto itemAt = [this](std::pair<int, int> at) { return at.second < 0 ? group(at.first) : rule(at.first, at.second); };
    for (const auto& c : cases) {
        std::vector<zarn::RCPtr<SetupItem>> items;
        for (const auto& at : c.dragged)
            items.push_back(itemAt(at));
        press(items);
        panel_->dragOver(inRow(rowOf(itemAt(c.over)), c.fraction));
        EXPECT_EQ(panel_->dragKind(), c.kind) << c.what;
        EXPECT_EQ(tree().dropHighlight().isValid(), c.shows == kInto) << c.what;
        EXPECT_EQ(tree().dropInsertion().isValid(), c.shows == kAbove || c.shows == kBelow) << c.what;
        // The side is checked only when there is an insertion mark, as it says nothing without
        // one.
        if (c.shows == kAbove || c.shows == kBelow) {
            EXPECT_EQ(tree().dropInsertAbove() != 0, c.shows == kAbove) << c.what;
        }
        EXPECT_EQ(panel_->dragCursor(), c.shows == kNone ? wxCURSOR_NO_ENTRY : wxCURSOR_RIGHT_ARROW) << c.what;
        engine().endDrag(true);
        EXPECT_EQ(panel_->dragCursor(), wxCURSOR_ARROW);
        EXPECT_FALSE(tree().dropHighlight().isValid() || tree().dropInsertion().isValid());
    }
    // Hovering only draws marks; nothing may be written to the setup before a drop.
    EXPECT_EQ(history_.entryCount(), 0u);
}

TEST_F(LEDRulesSetupDragTest, DroppingMovesRulesIntoAGroupAndGroupsBeforeAnother)
{
    addRules();
    press({rule(1, 0)});
    panel_->dragOver(inRow(rowOf(group(2)), 0.5));
    EXPECT_TRUE(panel_->drop(false, inRow(rowOf(group(2)), 0.5)));
    engine().endDrag(true);
    EXPECT_EQ(ruleNames(1), (std::vector<std::string>{"S2"}));
    EXPECT_EQ(ruleNames(2), (std::vector<std::string>{"Limiter", "S1"}));
    ASSERT_EQ(tree().secondarySelection().size(), 1u);
    EXPECT_EQ(nameOf(panel_->itemOfBaseIndex(tree().secondarySelection().first())), "S1");
    // The drop has changed the rows, so they are expanded and laid out anew before the next drag
    // looks up its positions.
    settle();

    press({group(2)});
    // The upper part of the "Shift" row means before it, so "Pit" and "Shift" change places and
    // the rules of "Pit" move along.
    panel_->dragOver(inRow(rowOf(group(1)), 0.2));
    EXPECT_TRUE(panel_->drop(false, inRow(rowOf(group(1)), 0.2)));
    engine().endDrag(true);
    EXPECT_EQ(nameOf(group(1)), "Pit");
    EXPECT_EQ(nameOf(group(2)), "Shift");
    EXPECT_EQ(ruleNames(1), (std::vector<std::string>{"Limiter", "S1"}));
    settle();

    // Cancelled, or let go outside the panel: nothing moves.
    const std::size_t steps = history_.entryCount();
    for (const bool cancelled : {true, false}) {
        press({rule(1, 0)});
        panel_->dragOver(inRow(rowOf(group(2)), 0.5));
        // Both rounds hover over a valid target first, so a drop mark is present each time. It
        // must not be enough: the first round is refused because it is cancelled, the second
        // because the release point lies outside the panel.
        EXPECT_FALSE(panel_->drop(cancelled, cancelled ? inRow(rowOf(group(2)), 0.5) : wxPoint(-500, -500)));
        engine().endDrag(true);
    }
    EXPECT_EQ(history_.entryCount(), steps);
}

TEST_F(LEDRulesSetupTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // Made under the theme, as the program makes its windows.
        const zarn::test::ScopedTheme theme(dark);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "LED rules", wxDefaultPosition, wxSize(520, 420));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* shown = new LEDRulesSetup(frame);
        frame->GetSizer()->Add(shown, 1, wxEXPAND);
        // Both rounds show the same setup, so the rules are added only once; a second call would
        // put every group and rule in twice.
        if (!dark)
            addRules();
        shown->setSetup(setup_);
        frame->Show();
        frame->Layout();
        shown->tree()->expandAll(true);
        // The picture is taken from the screen, so the tree has to be painted there first.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*shown->tree()); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*shown, dark ? "LEDRulesSetup-dark" : "LEDRulesSetup-light"));
        // The page lets go of the setup before its window goes, since the fixture and the next
        // round still use it. The events are then run inside the loop, so the frame is deleted
        // while the theme it was made under is still set.
        shown->setSetup(nullptr);
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
