// The program's way to the alarm page's trigger: the type-8 alarms demo open
// in the main frame, its alarm page shown on the Design page, an alarm ticked
// in the "Alarm Triggers" row as one step that the frame's undo takes back.

#include "AlarmsDemoFixture.h"
#include "ChannelsTestSupport.h"
#include "MainFrameProgramTest.h"

#include <channels/events/AlarmTriggerModelEditor.h>

#include "configure/ConfigureTab.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/values/CheckBox.h"

#include <string>

namespace channeltab_test {
namespace {

using channels::AlarmTriggerModelEditor;

// Searches the window itself and then its children, depth first, and gives the first editor found
// or null. The case needs no knowledge of how deep the property form nests it.
AlarmTriggerModelEditor* findEditor(wxWindow& window)
{
    if (auto* editor = dynamic_cast<AlarmTriggerModelEditor*>(&window))
        return editor;
    for (wxWindow* child : window.GetChildren())
        if (AlarmTriggerModelEditor* found = findEditor(*child))
            return found;
    return nullptr;
}

class AlarmTriggersProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    // The size is set in the constructor, before the framework calls SetUp.
    AlarmTriggersProgramTest() { frameSize_ = wxSize(1280, 800); }

    // The text of the step that undo would take back. The position counts the steps done, so at
    // position 3 the last one is entry 2; at 0 there is none and the text is empty.
    static std::string lastStep()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    ChannelsSettings settings_;
    zarn::test::TempDir dir_{"alarm-triggers-program"};
};

TEST_F(AlarmTriggersProgramTest, AnAlarmTickedOnTheAlarmPageIsOneStepThatUndoTakesBack)
{
    const zarn::String path = dir_.at("alarms-demo.ovkvx7.zvs");
    // The demo goes through a file, so the frame opens it the way it opens a user's setup.
    ASSERT_TRUE(buildAlarmsDemo()->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
    auto* tab = dynamic_cast<vantic::design::ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    tab->showPage(kAlarmsDemoPage);
    zarn::test::drainEvents();

    AlarmTriggerModelEditor* editor = findEditor(*tab->propertyForm());
    ASSERT_NE(editor, nullptr) << "the alarm page shows no Alarm Triggers editor";
    channels::AlarmTriggerModel* model = editor->model();
    ASSERT_NE(model, nullptr);
    // The addresses are compared: the editor has to work on the setup's own model and not on a
    // copy of it.
    EXPECT_EQ(model, &mainFrame_->setup()->alarmTriggerModel());
    // The demo's logic channel and the three alarms.
    ASSERT_EQ(model->rowCount(), 4);
    // The row is found by the alarm's name, so the order of the list does not matter; -1 means it
    // is not there.
    int oil = -1;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->text(zarn::ModelIndex(row, 0), zarn::kDisplayRole) == zarn::String(kAlarmDemoChannels[0]))
            oil = row;
    ASSERT_GE(oil, 0);
    EXPECT_EQ(editor->selectAllBox().Get3StateValue(), wxCHK_UNCHECKED);

    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const size_t steps = history.entryCount();
    editor->grid().toggleCheck(zarn::ModelIndex(oil, 0));
    zarn::test::drainEvents();
    EXPECT_TRUE(model->value(zarn::ModelIndex(oil, 0), zarn::kCheckStateRole).toBool());
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(lastStep(), "Set Alarm Trigger");
    // One of four rows is ticked, so the box for all of them is neither on nor off.
    EXPECT_EQ(editor->selectAllBox().Get3StateValue(), wxCHK_UNDETERMINED);
    ASSERT_TRUE(model->triggerItem());
    // The trigger item refers to the channel of the ticked alarm, so the tick has reached the
    // setup and not just the grid.
    EXPECT_EQ(model->triggerItem()->getReference(1), model->selection().at(0)->partChannel()->item());
    EXPECT_TRUE(zarn::test::saveControlPng(*tab->propertyForm(), "DesignAlarmTriggers"));

    // Goes through the frame's undo action and not the history, so the command's way from the
    // frame is covered too.
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_FALSE(model->value(zarn::ModelIndex(oil, 0), zarn::kCheckStateRole).toBool());
    // The tick created the trigger item, so undo has to remove it altogether and not leave an
    // empty one.
    EXPECT_FALSE(model->triggerItem());
    EXPECT_EQ(editor->selectAllBox().Get3StateValue(), wxCHK_UNCHECKED);
}

} // namespace
} // namespace channeltab_test
