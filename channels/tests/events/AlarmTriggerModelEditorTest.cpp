// The alarm trigger editor: the grid's ticks, the three-state "Select All"
// box that follows them, the row's editor registration and its pictures.

#include "AlarmTriggerDocument.h"
#include "../view/ProgramIcons.h"

#include <channels/events/AlarmTriggerModelEditor.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyEditorRegistry.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <memory>
#include <string>
#include <vector>

namespace channeltest {
namespace {

using channels::AlarmTriggerModelEditor;

// Runs the editor in a real, shown frame on top of the alarm trigger document. Each test opens its
// alarms first and then calls makeEditor(), which needs the model that openAlarms() leaves behind.
class AlarmTriggerModelEditorTest : public zarn::test::WxAppTest<AlarmTriggerDocumentTest> {
protected:
    // Held as a member, the lock lasts from before SetUp until after TearDown, so it covers the
    // whole life of the frame.
    zarn::test::UiInputLock inputAreaLock_;

    static void SetUpTestSuite()
    {
        // This static function hides the base's one, so the base must be called by name; the icons
        // are set up after it.
        WxAppTest::SetUpTestSuite();
        useProgramIcons();
    }
    void SetUp() override
    {
        AlarmTriggerDocumentTest::SetUp();
        frame_ = new wxFrame(nullptr, wxID_ANY, "alarms", zarn::test::inputAreaFor(wxSize(300, 360)), wxSize(300, 360));
        frame_->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        // The frame and any editor in it go before the document they show. Destroy() only queues a
        // top-level window for deletion, so the events are drained to carry it out before the base
        // tears down.
        frame_->Destroy();
        zarn::test::drainEvents();
        AlarmTriggerDocumentTest::TearDown();
    }
    // The frame owns the editor as its child. Layout and the drained events give it its size and
    // let pending updates run before a test looks at it.
    AlarmTriggerModelEditor* makeEditor()
    {
        auto* editor = new AlarmTriggerModelEditor(frame_);
        frame_->GetSizer()->Add(editor, 1, wxEXPAND);
        editor->setSetup(*model);
        frame_->Layout();
        zarn::test::drainEvents();
        return editor;
    }
    // What the user's click on the box does: the toolkit's new state, then its event.
    static void clickBox(zarn::gui::wx::CheckBox& box, wxCheckBoxState state)
    {
        // Set3StateValue sends no event of its own, so the state and the event are produced
        // separately, in the order of a real click.
        box.Set3StateValue(state);
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(state);
        box.ProcessWindowEvent(event);
    }

    wxFrame* frame_ = nullptr;
};

// The ticked numbers are alarm numbers, counted from 1: {1} ticks A1, which is row 0 of the grid.
struct BoxCase {
    const char* name;
    int alarms;
    std::vector<int> ticked;
    wxCheckBoxState box;
};

// The box is read right after the editor is made, so this covers its first state and not its
// reaction to a change. With no alarms at all it must be unticked, although "every row is ticked"
// would hold for an empty list.
TEST_F(AlarmTriggerModelEditorTest, TheBoxFollowsTheTicks)
{
    const std::vector<BoxCase> cases{
        {"NoAlarms", 0, {}, wxCHK_UNCHECKED},
        {"NoneOfThree", 3, {}, wxCHK_UNCHECKED},
        {"OneOfThree", 3, {1}, wxCHK_UNDETERMINED},
        {"ThreeOfThree", 3, {1, 2, 3}, wxCHK_CHECKED},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        openAlarms(c.alarms);
        for (const int n : c.ticked)
            ASSERT_TRUE(alarmModel->setSelected(alarm(n), true));
        AlarmTriggerModelEditor* editor = makeEditor();
        EXPECT_EQ(editor->model(), alarmModel);
        ASSERT_EQ(editor->grid().model(), alarmModel);
        EXPECT_EQ(alarmModel->rowCount(), c.alarms);
        EXPECT_EQ(editor->selectAllBox().Get3StateValue(), c.box);
        // Each case opens a new document in the same frame. The old editor must go first, since it
        // shows the old model, and the undo handler is detached before that model is released.
        editor->Destroy();
        zarn::test::drainEvents();
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

// A tick in the grid is one step and moves the box at once; undo too.
TEST_F(AlarmTriggerModelEditorTest, TicksInTheGridAreStepsAndMoveTheBox)
{
    openAlarms(2);
    AlarmTriggerModelEditor* editor = makeEditor();
    zarn::gui::wx::CheckBox& box = editor->selectAllBox();

    // One tick of two leaves the box undetermined; the second tick, in row 1, makes it checked and
    // the history two steps long.
    editor->grid().toggleCheck(zarn::ModelIndex(0, 0));
    EXPECT_TRUE(alarmModel->isSelected(alarm(1).get()));
    EXPECT_EQ(lastStep(), "Set Alarm Trigger");
    EXPECT_EQ(box.Get3StateValue(), wxCHK_UNDETERMINED);
    editor->grid().toggleCheck(zarn::ModelIndex(1, 0));
    EXPECT_EQ(history.position(), 2);
    EXPECT_EQ(box.Get3StateValue(), wxCHK_CHECKED);

    // The ticks go 2, 1, 0 with the two undos and back to 1 with the redo, and the box has to
    // follow without any click on it.
    history.undo();
    EXPECT_EQ(box.Get3StateValue(), wxCHK_UNDETERMINED);
    history.undo();
    EXPECT_EQ(box.Get3StateValue(), wxCHK_UNCHECKED);
    history.redo();
    EXPECT_EQ(box.Get3StateValue(), wxCHK_UNDETERMINED);
}

TEST_F(AlarmTriggerModelEditorTest, ClickingTheBoxTicksEveryRowOrNone)
{
    openAlarms(3);
    // Starting from one tick of three shows that a click on an undetermined box adds the missing
    // ticks and keeps the one that was there.
    ASSERT_TRUE(alarmModel->setSelected(alarm(2), true));
    AlarmTriggerModelEditor* editor = makeEditor();
    zarn::gui::wx::CheckBox& box = editor->selectAllBox();
    ASSERT_EQ(box.Get3StateValue(), wxCHK_UNDETERMINED);

    clickBox(box, wxCHK_CHECKED);
    EXPECT_EQ(alarmModel->selectedCount(), 3u);
    EXPECT_EQ(lastStep(), "Alarm Triggers: Select All");
    EXPECT_EQ(box.Get3StateValue(), wxCHK_CHECKED);

    clickBox(box, wxCHK_UNCHECKED);
    EXPECT_EQ(alarmModel->selectedCount(), 0u);
    EXPECT_EQ(lastStep(), "Alarm Triggers: Select None");
    EXPECT_EQ(box.Get3StateValue(), wxCHK_UNCHECKED);
    // With no alarm selected the trigger output itself is gone from the document, not just its
    // references.
    EXPECT_FALSE(triggerInStore());
}

// The Design page's row gets this editor through the registry.
TEST_F(AlarmTriggerModelEditorTest, TheAlarmTriggersRowIsEditedHere)
{
    openAlarms(2);
    // Must come before the lookup below, which finds the editor through this registration.
    channels::registerAlarmTriggerPropertyEditor();
    auto title = [] { return zarn::String(u"Alarm"); };
    using Policy = zarn::UndoPropertyPolicy<channels::AlarmTriggersPolicy>;
    using Base = zarn::PropertyBase2<zarn::IntToType<1>, zarn::String, Policy>;
    using Row = zarn::Property2<Base, zarn::PropertyAccessorReadOnly<decltype(title)>>;
    channels::AlarmTriggersPolicy policy;
    policy.setup = model.get();
    auto info = std::make_shared<zarn::PropInfo>("screen/alarmTriggers", zarn::String(), zarn::String(),
                                                 zarn::String(u"Alarm Triggers"), zarn::String(u"alarm_triggers"));
    Row row(info, Policy(policy, model.get()), {title});
    // The lookup goes by the type of Base, not of Row: the title accessor is part of Row alone, so
    // rows with other titles share the editor.
    const zarn::PropertyEditorBuilder build = zarn::findPropertyEditor(typeid(Base));
    ASSERT_NE(build, nullptr);
    wxWindow* made = build(nullptr, row, frame_, 0);
    auto* editor = dynamic_cast<AlarmTriggerModelEditor*>(made);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->model(), alarmModel);
    EXPECT_EQ(editor->grid().model(), alarmModel);
    // Destroyed while the row and policy it was built from are still in scope.
    made->Destroy();
}

TEST_F(AlarmTriggerModelEditorTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme is chosen before the editor is made, so that the controls are created in its
        // colours, and it lasts for one pass of the loop.
        const zarn::test::ScopedTheme theme(dark);
        openAlarms(4);
        ASSERT_TRUE(alarmModel->setSelected(alarm(2), true));
        ASSERT_TRUE(alarmModel->setSelected(alarm(3), true));
        AlarmTriggerModelEditor* editor = makeEditor();
        // The picture is taken only once text can be seen, since a window just made may not have
        // painted yet.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*editor); }));
        zarn::test::drainEvents();
        // Two of the four alarms are ticked, so the picture shows ticked and unticked rows
        // together with the box's third state.
        EXPECT_EQ(editor->selectAllBox().Get3StateValue(), wxCHK_UNDETERMINED);
        EXPECT_TRUE(zarn::test::saveControlPng(*editor, dark ? "AlarmTriggerModelEditor-dark" : "AlarmTriggerModelEditor"));
        editor->Destroy();
        zarn::test::drainEvents();
        // The second pass opens its own document, so this one is let go here, after its editor.
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

} // namespace
} // namespace channeltest
