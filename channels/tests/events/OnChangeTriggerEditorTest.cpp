// The on-change trigger editor and its popup driven as a user would: times
// typed in seconds and clamped, one step each and shown again after undo;
// the cog's popup (one at a time, Cancel writes nothing, OK one step, a
// failure kept open with its message); the property form's editor; pictures.

#include "EventsDocument.h"

#include "../view/ProgramHelpIds.h"
#include "../view/ProgramIcons.h"

#include <channels/events/OnChangeTriggerEditor.h>
#include <channels/events/OnChangeTriggerEditorPopup.h>
#include <channels/events/OnChangeTriggerModel.h>
#include <channels/pickers/ChannelSelectorPanel.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyEditorRegistry.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using channels::OnChangeTriggerEditor;
using channels::OnChangeTriggerEditorPopup;
using channeltest::EventsDocumentTest;
namespace gw = zarn::gui::wx;

// Owns the frame and editor of one test and redirects two program-wide hooks, the user settings
// source and the exception message handler, into its own fields so a test can read what was saved
// or shown.
class OnChangeTriggerEditorTest : public zarn::test::WxAppTest<EventsDocumentTest> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        EventsDocumentTest::SetUp();
        // The windows tag their controls with the program's help ids.
        ASSERT_TRUE(channeltest::useProgramHelpIds());
        // The source captures this fixture, so TearDown must clear it. The popup's saved geometry
        // lands in settings_, where the Cancel test looks for it.
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        // Failure texts are collected instead of shown, so a failing apply can be checked without
        // a message window. The handler that was set before comes back as the result and is kept
        // for TearDown.
        previousHandler_ = zarn::setExceptionMessageHandler(
            [this](const zarn::String& text) { messages_.push_back(zarn::toUtf8(text)); });
    }
    void TearDown() override
    {
        // The editor points at the setup, so the windows go first, then the hooks that capture
        // this fixture, and the document last.
        closeFrame();
        zarn::setExceptionMessageHandler(previousHandler_);
        zarn::setAppUserSettingsSource({});
        EventsDocumentTest::TearDown();
    }
    // Also works with no frame open. wxWidgets deletes a top-level window only once events are
    // handled again, so the drain at the end is what really destroys the editor.
    void closeFrame()
    {
        if (frame_)
            frame_->Destroy();
        frame_ = nullptr;
        editor_ = nullptr;
        zarn::test::drainEvents();
    }
    // The on-change page (6) exists on type 8.
    OnChangeTriggerEditor& openEditor(const char* type = "ovkvx7")
    {
        // A second call within a test replaces the setup, so the editor over the old one has to be
        // gone before openEvents runs.
        closeFrame();
        std::vector<uint16_t> extra;
        if (std::string(type) == "ovkvx7")
            extra.push_back(6);
        openEvents(type, 4, extra);
        frame_ = new wxFrame(nullptr, wxID_ANY, "editor");
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(frame_->FromDIP(wxSize(320, 360))), frame_->FromDIP(wxSize(320, 360))));
        editor_ = new OnChangeTriggerEditor(frame_);
        editor_->setSetup(model.get());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        frame_->Layout();
        zarn::test::drainEvents();
        return *editor_;
    }
    // Replaces the whole text and then commits it by hand, because writing the text from code
    // moves no focus out of the edit.
    static void type(gw::DoubleEdit& edit, const char* text)
    {
        edit.SelectAll();
        edit.WriteText(text);
        edit.TransferDataFromWindow();
    }
    // Dereferences the editor and its model, so openEditor must have run before.
    channels::OnChangeTriggerModel& trigger() const { return *editor_->model(); }
    // Emits the signal of the grid's Help button, which serves as the cog, and handles the pending
    // events before asking for the popup. The result is null when none is open.
    OnChangeTriggerEditorPopup* clickCog()
    {
        editor_->grid().button(gw::GenericModelEditor::Help)->clicked().emit();
        zarn::test::drainEvents();
        return editor_->popup();
    }
    // The rows the chosen grid shows, in its order.
    std::vector<std::string> shownChosen() const
    {
        std::vector<std::string> out;
        // Read through the grid's own model and not the trigger's list, so the order is the one a
        // user sees after sorting.
        const zarn::Model* shown = editor_->grid().grid()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            out.push_back(zarn::toUtf8(shown->text(shown->index(row, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole)));
        return out;
    }
    // Moves the available rows of those names into the chosen list.
    static void pick(OnChangeTriggerEditorPopup& popup, channels::OnChangeTriggerModel& model,
                     std::initializer_list<const char*> names)
    {
        // The selection is built in rows of the trigger's available list. The grid may order its
        // rows differently, hence the mapping before it is set. A name that is not in the list is
        // skipped silently.
        zarn::ModelSelection selection;
        for (const char* name : names)
            for (size_t row = 0; row < model.availableChannels().size(); ++row)
                if (zarn::toUtf8(model.availableChannels().channel(static_cast<int>(row))->name()) == name)
                    selection.add(zarn::ModelIndex(static_cast<int>(row), 0));
        popup.selector()->availableGrid()->setBaseSelection(
            popup.selector()->availableGrid()->model()->mapSelectionFromBase(selection));
        popup.selector()->moveToSelected();
    }
    Item output(const char* name) const { return model->rootItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, name); }
    // Waits until the window is really painted before saving it. A failed ASSERT here leaves only
    // this helper, and the calling test goes on.
    static void picture(wxWindow& window, const char* name)
    {
        window.Refresh();
        window.Update();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(window); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(window, name));
    }

    zarn::MemorySettings settings_;
    zarn::ExceptionMessageHandler previousHandler_;
    std::vector<std::string> messages_;
    // Owned by wxWidgets and freed through Destroy; the editor is its child and goes with it, so
    // closeFrame clears both pointers.
    wxFrame* frame_ = nullptr;
    OnChangeTriggerEditor* editor_ = nullptr;
};

// One entry in an edit. The text and the shown value are in seconds and the stored values in
// milliseconds: "1.2345" is stored as 1234 and shown again as 1.234.
struct EntryCase {
    const char* name;
    bool delay;  // else the revert timeout edit
    const char* text;
    // Both stored values are given for each case, so a write that also changes the other one is
    // caught.
    int storedDelay;
    int storedTimeout;
    double shown;
};

// The timeout is held to 1 .. 30 s and the delay stops at 65535 ms. A delay of 70 s is 70000 ms,
// which cut to 16 bits would be 70000 - 65536 = 4464, so 4.464 is typed as well to show that this
// value is valid in its own right.
TEST_F(OnChangeTriggerEditorTest, TypedSecondsAreClampedAndWrittenAsOneStepEach)
{
    // The setup starts with a delay of 0.5 s and a timeout of 2 s.
    const EntryCase cases[] = {
        {"timeout below one second", false, "0.5", 500, 1000, 1.0},
        {"timeout above thirty seconds", false, "45", 500, 30000, 30.0},
        {"timeout far above", false, "70", 500, 30000, 30.0},
        {"delay truncated to milliseconds", true, "1.2345", 1234, 2000, 1.234},
        {"delay that would wrap at 16 bits", true, "70", 65535, 2000, 65.535},
        {"delay in range", true, "4.464", 4464, 2000, 4.464},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        OnChangeTriggerEditor& editor = openEditor();
        trigger().setRevertTimeout(2000);
        trigger().setInitialDelay(500);
        zarn::test::drainEvents();
        // The values were set on the model, so this also checks that the edits follow a change
        // they did not make.
        EXPECT_DOUBLE_EQ(editor.revertTimeoutEdit()->getValue(), 2.0);
        EXPECT_DOUBLE_EQ(editor.initialDelayEdit()->getValue(), 0.5);
        // Taken after the two starting values, which are steps of their own.
        const int before = history.position();

        type(c.delay ? *editor.initialDelayEdit() : *editor.revertTimeoutEdit(), c.text);
        EXPECT_EQ(trigger().initialDelay(), c.storedDelay);
        EXPECT_EQ(trigger().revertTimeout(), c.storedTimeout);
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), c.delay ? "Set On Change Trigger Initial Delay" : "Set On Change Trigger Revert Timeout");
        EXPECT_DOUBLE_EQ((c.delay ? editor.initialDelayEdit() : editor.revertTimeoutEdit())->getValue(), c.shown);

        // Undo shows the old values at once.
        history.undo();
        EXPECT_DOUBLE_EQ(editor.revertTimeoutEdit()->getValue(), 2.0);
        EXPECT_DOUBLE_EQ(editor.initialDelayEdit()->getValue(), 0.5);
    }
}

// The popup works on the editor's own model, so picked channels change its lists before OK is
// pressed. Cancel therefore has to put the lists back as well as leave the setup alone.
TEST_F(OnChangeTriggerEditorTest, TheCogOpensOnePopupWhoseCancelWritesNothing)
{
    openEditor();
    OnChangeTriggerEditorPopup* popup = clickCog();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_FALSE(popup->IsModal());
    EXPECT_EQ(popup->GetTitle(), "Select On Change Triggers");
    // A second click shows the same popup.
    EXPECT_EQ(clickCog(), popup);

    pick(*popup, trigger(), {"Water", "Oil"});
    // The moves are already visible in the model here, although nothing is in the setup yet.
    EXPECT_EQ(trigger().selectedChannels().size(), 2u);
    const int before = history.position();
    popup->onEscape();
    zarn::test::drainEvents();
    EXPECT_FALSE(editor_->popup());
    EXPECT_EQ(history.position(), before);
    EXPECT_FALSE(output("On Change Trigger"));
    EXPECT_TRUE(shownChosen().empty());
    EXPECT_EQ(trigger().availableChannels().size(), 3u);
    // Its place is kept for the next one.
    EXPECT_FALSE(settings_.value(u"OnChangeTriggerEditorPopup/geometry", zarn::Variant(zarn::String()))
                     .toString()
                     .empty());
}

TEST_F(OnChangeTriggerEditorTest, OkAppliesAsOneStepAndTheGridShowsTheChoiceSorted)
{
    openEditor();
    OnChangeTriggerEditorPopup* popup = clickCog();
    ASSERT_TRUE(popup);
    // The setup lists Water before Fuel, so the expected Fuel, Water can only come from the grid's
    // sorting.
    pick(*popup, trigger(), {"Water", "Fuel"});
    const int before = history.position();
    popup->onAffirmative();
    zarn::test::drainEvents();
    EXPECT_FALSE(editor_->popup());
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Set On Change Triggers");
    EXPECT_TRUE(output("On Change Trigger"));
    EXPECT_EQ(shownChosen(), (std::vector<std::string>{"Fuel", "Water"}));
    history.undo();
    EXPECT_TRUE(shownChosen().empty());
    history.redo();
    EXPECT_EQ(shownChosen(), (std::vector<std::string>{"Fuel", "Water"}));

    // OK with nothing chosen removes the outputs.
    popup = clickCog();
    ASSERT_TRUE(popup);
    // The range covers both chosen rows, so it needs no mapping from the sorted order.
    popup->selector()->selectedGrid()->setBaseSelection(
        zarn::ModelSelection(zarn::ModelIndex(0, 0), zarn::ModelIndex(1, 0)));
    popup->selector()->moveToAvailable();
    popup->onAffirmative();
    zarn::test::drainEvents();
    EXPECT_EQ(lastStep(), "Remove On Change Triggers");
    EXPECT_FALSE(output("On Change Trigger"));
    EXPECT_TRUE(shownChosen().empty());
}

// With every event slot taken and key 101 held by Water, there is nowhere to
// move Water to: the popup says so, stays open and nothing is written.
TEST_F(OnChangeTriggerEditorTest, AFailedApplyKeepsThePopupOpenWithItsMessage)
{
    openEditor("vx24");
    // Keys 100 to 254 make 155 gauges, which leaves no free slot to move to.
    for (int key = 100; key <= 254; ++key)
        addGauge(0, key, key == 101 ? channelItem("Water") : nullptr);
    const int before = history.position();
    OnChangeTriggerEditorPopup* popup = clickCog();
    ASSERT_TRUE(popup);
    pick(*popup, trigger(), {"Oil"});
    popup->onAffirmative();
    zarn::test::drainEvents();
    EXPECT_EQ(messages_, (std::vector<std::string>{"No more event slots available"}));
    EXPECT_EQ(editor_->popup(), popup);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(history.position(), before);
    EXPECT_FALSE(output("On Change Trigger"));
    // The choice is kept, so the user could free a slot and press OK again.
    EXPECT_EQ(trigger().selectedChannels().size(), 1u);
    popup->onEscape();
    zarn::test::drainEvents();
}

TEST_F(OnChangeTriggerEditorTest, PropertyFormsBuildTheEditorOverThePolicysSetup)
{
    openEditor();
    // Registered twice on purpose: a repeated call must do no harm.
    channels::registerOnChangeTriggerEditor();
    channels::registerOnChangeTriggerEditor();
    using Policy = zarn::UndoPropertyPolicy<channels::OnChangeTriggerEditorPolicy>;
    using Base = zarn::PropertyBase2<zarn::IntToType<1>, zarn::String, Policy>;
    auto title = [] { return zarn::String(u"On Change Screen"); };
    using Accessor = zarn::PropertyAccessorReadOnly<decltype(title)>;
    using Row = zarn::Property2<Base, Accessor>;
    channels::OnChangeTriggerEditorPolicy policy;
    policy.setup = model.get();
    const auto info = std::make_shared<zarn::PropInfo>("screen/onChangeTriggers", zarn::String(), zarn::String(),
                                                       zarn::String(u"On Change Triggers"),
                                                       zarn::String(u"on_change_triggers"));
    Row row(info, Policy(policy, nullptr), Accessor{title});
    // The lookup uses the base type, which does not include the accessor, so the read-only title
    // used here plays no part in finding the editor.
    const zarn::PropertyEditorBuilder build = zarn::findPropertyEditor(typeid(Base));
    ASSERT_TRUE(build);
    wxWindow* made = build(nullptr, row, frame_, 0);
    auto* editor = dynamic_cast<OnChangeTriggerEditor*>(made);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->model());
    // The built editor must work on the very setup the policy names, hence the comparison of
    // addresses.
    EXPECT_EQ(&editor->model()->setup(), model.get());
    made->Destroy();
}

TEST_F(OnChangeTriggerEditorTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme is set before the windows are created, so they are built under it.
        const zarn::test::ScopedTheme theme(dark);
        openEditor();
        trigger().setRevertTimeout(2500);
        trigger().setInitialDelay(750);
        OnChangeTriggerEditorPopup* popup = clickCog();
        ASSERT_TRUE(popup);
        pick(*popup, trigger(), {"Water", "Oil"});
        picture(*popup, dark ? "OnChangeTriggerEditorPopup-dark" : "OnChangeTriggerEditorPopup-light");
        // OK is pressed so that the editor's picture shows chosen channels and not an empty grid.
        popup->onAffirmative();
        zarn::test::drainEvents();
        picture(*editor_, dark ? "OnChangeTriggerEditor-dark" : "OnChangeTriggerEditor-light");
    }
}

} // namespace
