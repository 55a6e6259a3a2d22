// The rule dialog: the LED mask strip and its warning, names refused when
// another rule has them, priority, conditions added, duplicated and removed
// as single steps, the form of one or several conditions, and the store
// followed through undo.
#include "../model/LedSetups.h"
#include "HelpIndex.h"

#include <leds/view/LEDRuleDialog.h>
#include <leds/view/LEDRuleGroupDialog.h>
#include <leds/view/LEDStatesDialog.h>
#include <leds/view/LEDRulesDialogs.h>

#include <setup/document/SetupUndoScope.h>

#include <channels/pickers/ChannelPropertyEditors.h>

#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/ItemSelectorStrip.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <limits>

namespace ledstest {
namespace {

namespace gw = zarn::gui::wx;
using zarn::RCPtr;

// Opens the real dialog on the rule "Green" in the group "Shift", over a setup whose first group
// holds another rule, "Pit". Tests act on the controls, call settle() and then compare the stored
// items, the undo history and what the dialog shows.
class LEDRuleDialogTest : public zarn::test::WxAppTest<LedSetupTest> {
protected:
    void SetUp() override
    {
        LedSetupTest::SetUp();
        loadHelpIndex();
        // The display with 21 rule LEDs.
        make(24);
        const RCPtr<SetupGroup> groups = setup->rootItem()->group(TID_LED_GROUP, 1);
        // make() already brings one group. "Pit" goes into it, so that a name clash with "Green"
        // crosses groups.
        ASSERT_EQ(groups->items().size(), 1u);
        other = groups->item(0)->insertItem(TID_LED_RULE, -1);
        other->setUtf8(VID_NAME, "Pit");
        shift = setup->rootItem()->insertItem(TID_LED_GROUP, -1);
        shift->setUtf8(VID_NAME, "Shift");
        rule = shift->insertItem(TID_LED_RULE, -1);
        rule->setUtf8(VID_NAME, "Green");
        setup->flushNodeNotifications();
        // Drops the steps made while building the setup, so that lastStep() speaks of the dialog's
        // own work. The flush comes first, so nothing from the building is still waiting.
        history.clear();
        frame_ = new wxFrame(nullptr, wxID_ANY, "rules", zarn::test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override
    {
        // The weak reference is null when the test has already destroyed the dialog, as pressing
        // OK does.
        if (dialog_)
            dialog_->Destroy();
        // Destroy() on a top-level window only queues its deletion. Draining the events carries it
        // out, so the dialog is gone before its parent frame, and both before the setup.
        zarn::test::drainEvents();
        frame_->Destroy();
        zarn::test::drainEvents();
        LedSetupTest::TearDown();
    }
    leds::LEDRuleDialog& open()
    {
        // Shown without a modal loop, so control returns to the test, which drives the dialog and
        // pumps events itself.
        dialog_ = new leds::LEDRuleDialog(frame_, zarn::String(u"Edit Rule"), rule);
        dialog_->Show();
        zarn::test::drainEvents();
        return *dialog_;
    }
    void settle()
    {
        // The order matters: the flush tells the dialog about changes in the store, and the drain
        // then handles the events that its answer may have queued.
        setup->flushNodeNotifications();
        zarn::test::drainEvents();
    }
    uint64_t storedMask() const
    {
        uint64_t mask = 0;
        rule->getValue(VID_BITMASK_64, &mask, sizeof mask);
        return mask;
    }
    std::string name() const
    {
        std::string text;
        rule->getUtf8(VID_NAME, text);
        return text;
    }
    int conditionCount() const { return static_cast<int>(rule->group(TID_CONDITION, 1)->items().size()); }
    void selectRows(std::initializer_list<int> rows)
    {
        // Replaces the whole selection, so an empty list clears it.
        zarn::ModelSelection selection;
        for (const int row : rows)
            selection.add(zarn::ModelIndex(row, std::numeric_limits<int>::max()));
        dialog_->conditionsEditor().grid()->select(std::move(selection));
        zarn::test::drainEvents();
    }
    static void click(gw::Button* button)
    {
        ASSERT_NE(button, nullptr);
        // The event goes straight to the button's handlers, so no pointer or keyboard focus is
        // needed. A failed assertion above leaves only this helper, not the calling test.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // Types the text into the name edit and presses Enter.
    void commitName(const char* text)
    {
        gw::TextEdit* edit = dialog_->nameEdit();
        edit->SetFocus();
        edit->SetValue(wxString::FromUTF8(text));
        // Enter is what commits the name, so it is sent as an event of its own after the text is
        // set.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
        enter.SetEventObject(edit);
        edit->ProcessWindowEvent(enter);
        settle();
    }

    RCPtr<SetupItem> shift, rule, other;
    wxFrame* frame_ = nullptr;
    // wxWidgets deletes the dialog; this reference turns null when that happens and does not keep
    // it alive.
    wxWeakRef<leds::LEDRuleDialog> dialog_;
};

TEST_F(LEDRuleDialogTest, TheMaskStripStoresTheLedBitsAndTheWarningFollows)
{
    leds::LEDRuleDialog& dialog = open();
    gw::ItemSelectorStrip* strip = dialog.maskStrip();
    ASSERT_EQ(strip->itemCount(), 21);
    EXPECT_EQ(zarn::toUtf8(strip->itemAt(0)->label), "S1");
    // Labels count from 1 and values from 0: cell 0 is "S1", and cell 10 has the value 10, which
    // is also its bit in the mask.
    EXPECT_EQ(strip->itemAt(10)->value.toInt(), 10);
    // No LED has been chosen for the new rule, and an empty mask is what the warning is about.
    EXPECT_TRUE(dialog.maskWarning()->IsShown());
    // The strip's help key ends in four blanks.
    EXPECT_EQ(gw::queryHelpId(strip), "LEDRuleDialog/ledMask    ");
    EXPECT_EQ(gw::queryHelpId(dialog.maskWarning()), "LEDRuleDialog/ledMaskWarning");
    // The pointer over a cell shows the LED's long name.
    wxMouseEvent motion(wxEVT_MOTION);
    // The point is the middle of cell 3: three whole cells and half of the next. Counted from 1,
    // that is LED 4.
    motion.SetPosition(wxPoint(strip->cellWidth() * 3 + strip->cellWidth() / 2, strip->cellHeight() / 2));
    motion.SetEventObject(strip);
    strip->ProcessWindowEvent(motion);
    EXPECT_EQ(strip->GetToolTipText(), wxS("Shift LED 4"));

    strip->toggle(3);
    settle();
    // Cell 3 sets bit 3, which is 0x8. Cell 10 below adds bit 10, 0x400, giving 0x408.
    EXPECT_EQ(storedMask(), 0x8u);
    EXPECT_FALSE(dialog.maskWarning()->IsShown());
    strip->toggle(10);
    settle();
    EXPECT_EQ(storedMask(), 0x408u);
    EXPECT_EQ(lastStep(), "Set LED Rule Mask");

    // Undo shows the store again: one LED, then none with the warning back.
    history.undo();
    // One undo takes back only cell 10, so each toggle is a step of its own.
    settle();
    EXPECT_EQ(storedMask(), 0x8u);
    EXPECT_TRUE(strip->itemAt(3)->selected);
    EXPECT_FALSE(strip->itemAt(10)->selected);
    // A fresh toggle, not a second undo: it clears the one bit left and so empties the mask.
    strip->toggle(3);
    settle();
    EXPECT_EQ(storedMask(), 0u);
    EXPECT_TRUE(dialog.maskWarning()->IsShown());

    // Written elsewhere, the mask shows at once.
    {
        SetupUndoScope scope(rule, zarn::String(u"elsewhere"));
        // Bit 20 is the last of the 21 LEDs. The write bypasses the strip, so the dialog can learn
        // of it only from the store's notifications.
        rule->setValueT<uint64_t>(VID_BITMASK_64, uint64_t{1} << 20);
    }
    settle();
    EXPECT_TRUE(strip->itemAt(20)->selected);
    EXPECT_FALSE(dialog.maskWarning()->IsShown());
}

TEST_F(LEDRuleDialogTest, ClickedLedsAndATypedNameAreStored)
{
    // Held to the end of the test, because the desktop's one pointer and keyboard focus are used
    // for real here.
    const zarn::test::UiInputLock lock;
    leds::LEDRuleDialog& dialog = open();
    // The dialog is moved before any cell position is taken, since the cells are converted to
    // screen coordinates below.
    dialog.Move(zarn::test::inputAreaFor(dialog.GetSize()));
    ASSERT_TRUE(zarn::test::activate(dialog));
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    gw::ItemSelectorStrip* strip = dialog.maskStrip();
    // The same two LEDs as in the toggle test, so the same mask, 0x408, has to come out of real
    // clicks.
    for (const int led : {3, 10}) {
        const wxPoint cell(strip->cellWidth() * led + strip->cellWidth() / 2, strip->cellHeight() / 2);
        ASSERT_TRUE(zarn::test::movePointer(sim, strip->ClientToScreen(cell)));
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
    }
    settle();
    EXPECT_EQ(storedMask(), 0x408u);
    EXPECT_FALSE(dialog.maskWarning()->IsShown());

    ASSERT_TRUE(zarn::test::focus(*dialog.nameEdit()));
    // With the old name selected, the first key replaces it; otherwise the letters would be added
    // to "Green".
    dialog.nameEdit()->SelectAll();
    for (const int key : {'b', 'l', 'u', 'e'})
        ASSERT_TRUE(arrivals.type(sim, key));
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    settle();
    EXPECT_EQ(name(), "blue");
    // The four typed letters end in the one named step that Return commits.
    EXPECT_EQ(lastStep(), "Set Rule Name");
}

TEST_F(LEDRuleDialogTest, NamesOfOtherRulesAreRefusedWithTheMessage)
{
    open();
    // Keeps the refusal from opening a message box that would wait for an answer; its text is read
    // from the automation error instead. It is a count, so it has to be lowered again at the end.
    ++gw::messageBoxSuppressCount();
    const struct {
        const char* typed;
        const char* stored;
        const char* message;
        size_t steps;
    } cases[] = {
        // Another group's rule: refused, the text stays typed and selected.
        {"Pit", "Green", "A rule with the name 'Pit' already exists.", 0},
        // The rule's own name is no clash and writes nothing.
        {"Green", "Green", "", 0},
        {"Blue", "Blue", "", 1},
    };
    // The order matters: the refused "Pit" must leave "Green" stored for the second case, and
    // "Blue" comes last because it changes the name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, so that an empty text means this name raised no message.
        gw::msgbox::clearAutomationLastError();
        const size_t before = history.position();
        commitName(c.typed);
        EXPECT_EQ(name(), c.stored);
        EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), c.message);
        // Steps add up over the cases, so only the growth since this case began is compared.
        EXPECT_EQ(history.position() - before, c.steps);
        // The edit keeps what was typed even when it was refused: after "Pit" it differs from the
        // stored "Green".
        EXPECT_EQ(zarn::toUtf8(dialog_->nameEdit()->text()), c.typed);
    }
    EXPECT_EQ(lastStep(), "Set Rule Name");
    --gw::messageBoxSuppressCount();
}

TEST_F(LEDRuleDialogTest, PriorityIsWrittenOnceAndFollowsUndo)
{
    leds::LEDRuleDialog& dialog = open();
    EXPECT_EQ(dialog.priorityBox()->value(), 0);
    dialog.priorityBox()->setValue(7);
    settle();
    // The variable has the property's own width, as its size is passed along with it.
    uint16_t priority = 0;
    rule->getValue(VID_PRIORITY, &priority, sizeof priority);
    EXPECT_EQ(priority, 7);
    EXPECT_EQ(lastStep(), "Set LED Rule Priority");
    // A single undo brings back 0, so setting the box to 7 left no steps in between.
    history.undo();
    settle();
    EXPECT_EQ(dialog.priorityBox()->value(), 0);
}

TEST_F(LEDRuleDialogTest, ConditionsAreAddedDuplicatedAndRemovedInOneStepEach)
{
    leds::LEDRuleDialog& dialog = open();
    click(dialog.conditionsEditor().button(gw::GenericModelEditor::Add));
    settle();
    ASSERT_EQ(conditionCount(), 1);
    EXPECT_EQ(lastStep(), "Add LED Rule Condition");
    const RCPtr<SetupItem> first = rule->group(TID_CONDITION, 1)->item(0);
    uint8_t comparator = 0;
    // Starts at a value the condition should not have, so that the 0.0 checked below must have
    // been read from the store.
    double value = -1.0;
    first->getValue(VID_COMPARATOR, &comparator, sizeof comparator);
    first->getValue(VID_DOUBLE, &value, sizeof value);
    // The code a new condition starts with; the form shows it as "<>".
    EXPECT_EQ(comparator, 4);
    EXPECT_EQ(value, 0.0);

    // The copy comes last with the comparator, value and LED states.
    {
        SetupUndoScope scope(first, zarn::String(u"edit"));
        first->setValueT<uint8_t>(VID_COMPARATOR, 2);
        first->setValueT<double>(VID_DOUBLE, 100.0);
        // The state is a child item, so the copy must take the condition's children along and not
        // just its values.
        first->insertItem(TID_STATE, -1)->setValueT<uint16_t>(VID_FILL_COLOUR, 3);
    }
    settle();
    // This second condition separates two outcomes: a copy placed right after its source would be
    // item 1, while one placed last is item 2.
    click(dialog.conditionsEditor().button(gw::GenericModelEditor::Add));
    settle();
    selectRows({0});
    // In this editor the button in the Help position duplicates the selected condition.
    click(dialog.conditionsEditor().button(gw::GenericModelEditor::Help));
    settle();
    ASSERT_EQ(conditionCount(), 3);
    EXPECT_EQ(lastStep(), "Duplicate LED Rule Condition");
    const RCPtr<SetupItem> copy = rule->group(TID_CONDITION, 1)->item(2);
    // The variables still hold 4 and 0.0 from the first condition, so 2 and 100.0 can only come
    // from the copy.
    copy->getValue(VID_COMPARATOR, &comparator, sizeof comparator);
    copy->getValue(VID_DOUBLE, &value, sizeof value);
    EXPECT_EQ(comparator, 2);
    EXPECT_EQ(value, 100.0);
    ASSERT_EQ(copy->group(TID_STATE, 1)->items().size(), 1u);
    uint16_t colour = 0;
    copy->group(TID_STATE, 1)->item(0)->getValue(VID_FILL_COLOUR, &colour, sizeof colour);
    EXPECT_EQ(colour, 3);

    selectRows({0, 1, 2});
    click(dialog.conditionsEditor().button(gw::GenericModelEditor::Remove));
    settle();
    EXPECT_EQ(conditionCount(), 0);
    EXPECT_EQ(lastStep(), "Remove LED Rule Condition(s)");
    // One undo restores all three conditions, so removing several rows is a single step.
    history.undo();
    settle();
    EXPECT_EQ(conditionCount(), 3);
    // The dialog's list is checked besides the store, because it has to follow the undo by itself.
    EXPECT_EQ(dialog.conditions().rowCount(zarn::ModelIndex::invalid()), 3);
}

// The form's editor of the property, made when asked.
wxWindow* formEditor(gw::PropertyForm& form, const char16_t* key)
{
    // Rows without a property are passed over. The first row with the key wins, and null means
    // that the form has no such row.
    for (const auto& group : form.groups())
        for (const auto& row : group->rows)
            if (row->property && row->property->key() == zarn::String(key))
                return row->editor.get();
    return nullptr;
}

// A new condition is "Always Active": its comparison waits, greyed, for a
// channel, and keeps the "<>" 0 it will then apply.
TEST_F(LEDRuleDialogTest, ANewConditionComparesOnlyOnceItHasAChannel)
{
    // Both registrations come before open(), so that the form can find editors for the condition's
    // properties.
    gw::registerCorePolicyEditors();
    channels::registerChannelPropertyEditors();
    addChannel(u"Shift Request");
    settle();
    leds::LEDRuleDialog& dialog = open();
    click(dialog.conditionsEditor().button(gw::GenericModelEditor::Add));
    settle();
    ASSERT_EQ(conditionCount(), 1);
    const RCPtr<SetupItem> condition = rule->group(TID_CONDITION, 1)->item(0);
    EXPECT_EQ(dialog.conditions().conditionText(condition), u"Always Active");
    selectRows({0});
    gw::PropertyForm& form = *dialog.propertyForm();
    // Compares addresses: the form shows the very property model that the dialog's conditions keep
    // for this item, not an equal copy.
    ASSERT_EQ(form.model(), &dialog.conditions().propertiesFor(condition));
    // The fields ending in _a wait for the first channel only; those ending in _b stay greyed, as
    // no second channel is set here.
    const struct {
        const char16_t* key;
        bool enabledWithChannelA;
    } fields[] = {{u"comparator_a", true}, {u"value_a", true}, {u"comparator_b", false}, {u"value_b", false}};
    for (const auto& field : fields) {
        wxWindow* editor = formEditor(form, field.key);
        ASSERT_NE(editor, nullptr) << zarn::toUtf8(zarn::String(field.key));
        EXPECT_FALSE(editor->IsEnabled()) << zarn::toUtf8(zarn::String(field.key)) << " without a channel";
    }
    EXPECT_TRUE(formEditor(form, u"channel_a")->IsEnabled());

    zarn::Property* channel = form.model()->findByKey(u"channel_a");
    ASSERT_NE(channel, nullptr);
    // Set through the property, not its editor window, so the form has to notice the change and
    // enable the fields.
    channel->setValueText(u"Shift Request");
    settle();
    // Neither "<>" nor 0 was entered: both were stored when the condition was made and show up
    // once a channel gives them meaning.
    EXPECT_EQ(dialog.conditions().conditionText(condition), u"Shift Request <> 0");
    // Each editor is looked up again, so the check does not depend on the form keeping the windows
    // it had before.
    for (const auto& field : fields)
        EXPECT_EQ(formEditor(form, field.key)->IsEnabled(), field.enabledWithChannelA)
            << zarn::toUtf8(zarn::String(field.key));
    EXPECT_EQ(form.model()->findByKey(u"comparator_a")->valueText(), u"<>");
}

TEST_F(LEDRuleDialogTest, OneConditionShowsItsFormSeveralAMergedOne)
{
    // Written to the store before the dialog exists, so it has to list conditions that it did not
    // add.
    for (int i = 0; i < 2; ++i)
        rule->insertItem(TID_CONDITION, -1);
    settle();
    leds::LEDRuleDialog& dialog = open();
    // The first row is selected when the dialog opens.
    const RCPtr<SetupItem> first = rule->group(TID_CONDITION, 1)->item(0);
    EXPECT_EQ(dialog.propertyForm()->model(), &dialog.conditions().propertiesFor(first));
    EXPECT_EQ(dialog.mergedProperties(), nullptr);

    selectRows({0, 1});
    // The pointer is the dialog's own. Ask for it again after selecting other rows: with nothing
    // selected there is no merged model.
    zarn::PropertyModel* merged = dialog.mergedProperties();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(dialog.propertyForm()->model(), merged);
    zarn::Property* value = merged->findByKey(u"value_a");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isMulti());
    // One write to the merged property must reach both selected conditions, which are all that the
    // rule has.
    value->setValueText(u"42");
    settle();
    for (const RCPtr<SetupItem>& condition : rule->group(TID_CONDITION, 1)->items()) {
        double stored = 0.0;
        condition->getValue(VID_DOUBLE, &stored, sizeof stored);
        EXPECT_EQ(stored, 42.0);
    }

    // With no rows the form must let go of the last model; keeping it would let edits go to
    // conditions no longer selected.
    selectRows({});
    EXPECT_EQ(dialog.mergedProperties(), nullptr);
    EXPECT_EQ(dialog.propertyForm()->model(), nullptr);
}

TEST_F(LEDRuleDialogTest, TheStatesEditorOpensThePatternEditor)
{
    const RCPtr<SetupItem> condition = rule->insertItem(TID_CONDITION, -1);
    settle();
    leds::LEDRuleDialog& dialog = open();
    // The factory method returns a general window, so the cast also checks which editor was made;
    // another kind would give null.
    auto* editor = dynamic_cast<leds::LEDStatesDialog*>(dialog.conditions().statesEditor(&dialog, condition));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitle(), wxS("LED Pattern Editor"));
    EXPECT_EQ(editor->GetParent(), &dialog);
    EXPECT_EQ(editor->model().condition().get(), condition.get());
    // Closed by hand, because the fixture keeps track of the rule dialog only.
    editor->Destroy();
}

TEST_F(LEDRuleDialogTest, TheRulesPanelGetsTheDialogOfItsItem)
{
    // Only a rule or a group has a dialog. The setup's root item and a null item must give neither
    // kind.
    const struct {
        RCPtr<SetupItem> item;
        bool rule;
        bool group;
    } cases[] = {{rule, true, false}, {shift, false, true}, {setup->rootItem(), false, false}, {nullptr, false, false}};
    for (const auto& c : cases) {
        wxWindow* made = leds::makeLEDRulesDialog(frame_, c.item, zarn::String(u"Edit"));
        // A dynamic_cast of null is null, so the cases without a window pass through the same two
        // checks.
        EXPECT_EQ(dynamic_cast<leds::LEDRuleDialog*>(made) != nullptr, c.rule);
        EXPECT_EQ(dynamic_cast<leds::LEDRuleGroupDialog*>(made) != nullptr, c.group);
        if (made)
            made->Destroy();
    }
    zarn::test::drainEvents();
}

TEST_F(LEDRuleDialogTest, OkClosesForGood)
{
    leds::LEDRuleDialog& dialog = open();
    // OK destroys the dialog instead of hiding it. Once the events are drained the local reference
    // is dangling, so the check uses the weak one.
    click(dialog.okButton());
    zarn::test::drainEvents();
    EXPECT_FALSE(dialog_);
}

TEST_F(LEDRuleDialogTest, PicturesInBothThemes)
{
    // The form's editors, as the program registers them at start-up.
    gw::registerCorePolicyEditors();
    channels::registerChannelPropertyEditors();
    // Bits 3 and 10, so the pictures show two chosen LEDs and no warning.
    rule->setValueT<uint64_t>(VID_BITMASK_64, 0x408);
    settle();
    for (const bool dark : {false, true}) {
        // The theme lasts for one pass, so the dialog is opened after the switch and destroyed
        // before the theme goes back.
        const zarn::test::ScopedTheme theme(dark);
        leds::LEDRuleDialog& dialog = open();
        // True in the first pass only: the condition is in the store and outlives the dialog that
        // added it.
        if (conditionCount() == 0) {
            // A new condition, as Add makes it.
            click(dialog.conditionsEditor().button(gw::GenericModelEditor::Add));
            settle();
        }
        selectRows({0});
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, dark ? "LEDRuleDialog-dark" : "LEDRuleDialog-light"));
        dialog_->Destroy();
        // Cleared at once, since the deletion is still queued at this point; the next open() then
        // starts without a dialog.
        dialog_ = nullptr;
        zarn::test::drainEvents();
    }
}

} // namespace
} // namespace ledstest
