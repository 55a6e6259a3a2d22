// The on-change screen page of a type-8 setup in the Design page's property
// form: its "On Change Triggers" row is the trigger editor, whose delay and
// cog popup each write one undo step that the form follows.

#include "DesignTestSupport.h"

#include <channels/events/OnChangeTriggerEditor.h>
#include <channels/events/OnChangeTriggerEditorPopup.h>
#include <channels/events/OnChangeTriggerModel.h>
#include <channels/pickers/ChannelSelectorPanel.h>

#include <screens/pages/ScreenPage.h>

#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

// SetUp makes only the setup; tab_ stays null until the test body places the tab in the frame.
class OnChangeTriggerRowTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        lock_.setCheckable();
        setup_ = newSetup(setuptab_test::kNightModeDisplay);
    }
    void TearDown() override
    {
        // The tab lets go of the setup before the setup and the base fixture end. tab_ is still
        // null when the test stopped before placing it.
        if (tab_ != nullptr)
            tab_->setSetup(nullptr);
        setup_.reset();
        DesignWindowTest::TearDown();
    }
    std::string lastStep() const
    {
        // The position counts the steps in force, so the latest one sits at position - 1: at
        // position 3 this reads entry 2. At 0 there is no step, and the check keeps the size_t
        // subtraction from wrapping round.
        return history_.position() > 0
                   ? zarn::toUtf8(entryText(static_cast<size_t>(history_.position()) - 1))
                   : std::string();
    }

    gw::Action lock_;
    ScreensTabPanel* tab_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(OnChangeTriggerRowTest, TheOnChangePageEditsItsTriggerInTheForm)
{
    tab_ = place(new ScreensTabPanel(frame_, &lock_));
    tab_->setSetup(setup_);
    showFrame();
    tab_->showPage(6);
    ASSERT_NE(tab_->screenPanel()->page(), nullptr);
    ASSERT_EQ(tab_->screenPanel()->page()->pageId(), 6);
    gw::PropertyForm::PropertyRow* row = formRowOf(*tab_->propertyForm(), "screen/onChangeTriggers");
    ASSERT_NE(row, nullptr);
    // The row keeps its editor under a base type; the cast shows that this property got the
    // trigger editor and not some general one.
    auto* editor = dynamic_cast<channels::OnChangeTriggerEditor*>(row->editor.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->model(), nullptr);
    EXPECT_EQ(&editor->model()->setup(), setup_.get());

    // The delay, typed in seconds: one step, taken back by undo at once.
    const size_t steps = history_.entryCount();
    gw::DoubleEdit& delay = *editor->initialDelayEdit();
    delay.SelectAll();
    delay.WriteText("2.5");
    // Commits the typed text without moving the focus. The field is in seconds and the model in
    // milliseconds, so 2.5 arrives as 2500.
    delay.TransferDataFromWindow();
    EXPECT_EQ(editor->model()->initialDelay(), 2500);
    EXPECT_EQ(history_.entryCount(), steps + 1);
    EXPECT_EQ(lastStep(), "Set On Change Trigger Initial Delay");
    // Undo has to reach the open editor as well: the same field, not a rebuilt one, falls back to
    // 0.0.
    history_.undo();
    EXPECT_EQ(delay.getValue(), 0.0);

    // The cog's popup: the first offered channel, then OK.
    editor->grid().button(gw::GenericModelEditor::Help)->clicked().emit();
    // The popup is looked up only after the events that the click left pending have run.
    zarn::test::drainEvents();
    channels::OnChangeTriggerEditorPopup* popup = editor->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_GT(editor->model()->availableChannels().size(), 0u);
    // Selecting row 0 only marks the channel; moveToSelected puts it among the chosen ones, and
    // onAffirmative stands in for the press on OK.
    popup->selector()->availableGrid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    popup->selector()->moveToSelected();
    popup->onAffirmative();
    zarn::test::drainEvents();
    EXPECT_EQ(lastStep(), "Set On Change Triggers");
    EXPECT_EQ(editor->grid().grid()->model()->rowCount(), 1);
    wxTheApp->Yield(true);
    EXPECT_TRUE(zarn::test::saveControlPng(*tab_->propertyForm(), "PropertyForm-on-change-triggers"));
    history_.undo();
    // The popup's whole choice was one step, so a single undo empties the trigger list again.
    EXPECT_EQ(editor->grid().grid()->model()->rowCount(), 0);
}

} // namespace
} // namespace designtest
