// The add-channel dialog on a new setup: OK leaves one history entry named
// after the channel (renamed or not), Cancel leaves setup and history as
// they were, the dialog's Undo steps back through the edits but never the
// creation, an unsupported kind is refused before anything is made, the
// selection dialog's "&Add..." reaches it, and pictures in both themes.

#include "LogicTestSupport.h"

#include <string>
#include <vector>

#include <wx/app.h>

#include <channels/pages/LogicEditorPageChannel.h>
#include <channels/pages/LogicEditorPageNotification.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include "logic/AddChannelDialog.h"
#include "logic/LogicEditor.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/UiWait.h"

namespace logictab_test {
namespace {

using vantic::logictab::AddChannelDialog;

// Each test drives a dialog that blocks its caller, so run() queues the user's part first and then
// opens the dialog; the queued part works inside it and ends it with a button. The tests compare
// history and channel names with a baseline taken just before, so they don't depend on what the
// fixture made.
class AddChannelDialogTest : public LogicWindowTest {
protected:
    void SetUp() override
    {
        // The base goes first, as the display, the channels and the frame used below come from it.
        LogicWindowTest::SetUp();
        open(kAlarmLedDisplay);
        // One earlier step, so that the checkpoint is not the history's start.
        add(kLinearKind, u"Oil");
        unified_->createChannel(kLinearKind, zarn::String(u"Water"));
        frame_->Show();
    }
    std::vector<std::string> names() const
    {
        // Reads rows until at() gives null, so the list holds the channels in the model's order
        // and a comparison also catches a moved row.
        std::vector<std::string> all;
        for (size_t row = 0; unified_->at(row) != nullptr; ++row)
            all.push_back(zarn::toUtf8(unified_->at(row)->name()));
        return all;
    }
    static std::string nameOf(const zarn::GuardedPtr<Channel>& channel)
    {
        // A channel that is gone reads as "(none)", so a failed comparison prints that instead of
        // dereferencing null.
        return channel ? zarn::toUtf8(channel->name()) : std::string("(none)");
    }
    // Runs exec; while it runs, does what the user does and ends with the button of the id.
    zarn::GuardedPtr<Channel> run(int kind, const std::function<void(AddChannelDialog&)>& use, int endId,
                                  const zarn::String& title = {})
    {
        // Queued before exec is called, because exec returns only after the dialog has ended. The
        // callback holds its own copy of use and endId.
        wxTheApp->CallAfter([this, use, endId] {
            AddChannelDialog* dialog = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<AddChannelDialog*>(window); found && found->IsShown())
                    dialog = found;
            // A dialog that is still in the window list but hidden doesn't count, so the one found
            // is the one now open.
            ASSERT_NE(dialog, nullptr);
            seenTitle_ = dialog->GetTitle().utf8_string();
            use(*dialog);
            wxWindow* button = dialog->FindWindow(endId);
            ASSERT_NE(button, nullptr);
            // The click is a made-up button event handed to the button itself, so it needs neither
            // mouse nor focus and still travels up to the dialog as a real one would.
            wxCommandEvent click(wxEVT_BUTTON, endId);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        return AddChannelDialog::exec(frame_, setup_, kind, title);
    }
    static void rename(AddChannelDialog& dialog, const char16_t* name)
    {
        // Stands for one finished edit of the name field: two calls are two steps for the dialog's
        // Undo.
        dialog.editor()->onNameEdited(zarn::String(name));
    }

    std::string seenTitle_;
};

TEST_F(AddChannelDialogTest, OkWithoutEditsLeavesOneEntryNamedAfterTheDefaultName)
{
    const int before = steps();
    const zarn::GuardedPtr<Channel> made = run(kLogicKind, [](AddChannelDialog&) {}, wxID_OK);
    ASSERT_TRUE(made);
    EXPECT_EQ(nameOf(made), "Logic 1");
    EXPECT_EQ(seenTitle_, "Add Channel") << "an empty title";
    // Steps count from one and entries from zero, so the new entry has the old count as its index:
    // with one step before, there are two now and entryText(1) is the new one.
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(entryText(before), u"Add Channel Logic 1");
    history_.undo();
    EXPECT_FALSE(made) << "the one entry takes the channel away";
}

// The entry's text must be settled at OK: had it been fixed at creation it would carry the default
// name, and after the first rename "Pit Call".
TEST_F(AddChannelDialogTest, EditsFoldIntoTheEntryWhichCarriesTheNameAtOk)
{
    const int before = steps();
    const zarn::GuardedPtr<Channel> made = run(kNotificationKind, [](AddChannelDialog& dialog) {
        EXPECT_NE(dialog.editor()->notificationPage(), nullptr);
        EXPECT_EQ(dialog.editor()->currentPage(),
                  static_cast<channels::ChannelEditorPage*>(dialog.editor()->notificationPage()));
        rename(dialog, u"Pit Call");
        rename(dialog, u"Box Now");
    }, wxID_OK, zarn::String(u"New Notification"));
    EXPECT_EQ(seenTitle_, "New Notification");
    ASSERT_EQ(nameOf(made), "Box Now");
    ASSERT_EQ(steps(), before + 1) << "creation and both renames are one entry";
    EXPECT_EQ(entryText(before), u"Add Channel Box Now");
    history_.undo();
    EXPECT_FALSE(made);
    history_.redo();
    // Looked up by name, since made was emptied by the undo. Finding "Box Now" shows that redo
    // brings back the renamed channel, not the one first created.
    EXPECT_TRUE(channel(u"Box Now"));
}

TEST_F(AddChannelDialogTest, CancelLeavesSetupAndHistoryAsTheyWere)
{
    const std::vector<std::string> rowsBefore = names();
    const int before = steps();
    // Both passes share one baseline, so the second also depends on the first having restored
    // everything.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "after edits" : "at once");
        const zarn::GuardedPtr<Channel> made = run(kLogicKind, [edited](AddChannelDialog& dialog) {
            if (edited) {
                rename(dialog, u"Hot");
                rename(dialog, u"Hotter");
            }
        }, wxID_CANCEL);
        EXPECT_FALSE(made);
        EXPECT_EQ(names(), rowsBefore);
        EXPECT_EQ(steps(), before);
        // The step count alone would miss a creation that was merely undone: from one step, that
        // gives one step again but two entries, the second waiting for a redo.
        EXPECT_EQ(history_.entryCount(), static_cast<size_t>(before)) << "nothing is left to redo";
    }
}

TEST_F(AddChannelDialogTest, TheDialogsUndoStepsBackThroughTheEditsButNotTheCreation)
{
    const int before = steps();
    // The name goes Logic 1, A, B, then back through A to Logic 1, where a further Undo changes
    // nothing. One Redo gives A, and that is the name at OK, though B was typed last.
    const zarn::GuardedPtr<Channel> made = run(kLogicKind, [before](AddChannelDialog& dialog) {
        const zarn::GuardedPtr<Channel> channel = dialog.channel();
        EXPECT_EQ(dialog.checkpoint(), before);
        dialog.onUndo();
        EXPECT_EQ(nameOf(channel), "Logic 1") << "right after opening Undo does nothing";
        rename(dialog, u"A");
        rename(dialog, u"B");
        dialog.onUndo();
        EXPECT_EQ(nameOf(channel), "A");
        dialog.onUndo();
        EXPECT_EQ(nameOf(channel), "Logic 1");
        dialog.onUndo();
        EXPECT_EQ(nameOf(channel), "Logic 1") << "the creation stays";
        dialog.onRedo();
        EXPECT_EQ(nameOf(channel), "A");
        // The dialog's actions run the same steps.
        zarn::gui::wx::ActionEventArgs args(&dialog.undoAction());
        // Triggering the actions checks their wiring to onUndo and onRedo, which the direct calls
        // above don't touch.
        dialog.undoAction().trigger(args);
        EXPECT_EQ(nameOf(channel), "Logic 1");
        dialog.redoAction().trigger(args);
        EXPECT_EQ(nameOf(channel), "A");
    }, wxID_OK);
    ASSERT_EQ(nameOf(made), "A");
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(entryText(before), u"Add Channel A");
}

// An unsupported kind once threw after the channel was made, leaving the
// channel and its step behind.
TEST_F(AddChannelDialogTest, AnUnsupportedKindIsRefusedBeforeAnythingIsMade)
{
    const std::vector<std::string> rowsBefore = names();
    const int before = steps();
    for (const int kind : {kLinearKind, 5, 0}) {
        SCOPED_TRACE(kind);
        try {
            // Called without run(), whose callback would look for a dialog that must not appear
            // here.
            AddChannelDialog::exec(frame_, setup_, kind, {});
            ADD_FAILURE() << "no refusal";
        } catch (const zarn::Exception& refusal) {
            EXPECT_STREQ(refusal.what(), "Channel type not supported");
        }
        EXPECT_EQ(names(), rowsBefore);
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(history_.entryCount(), static_cast<size_t>(before));
    }
    // Hidden dialogs count here too, unlike in run(), so one that was built but not shown would
    // also fail the test.
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<AddChannelDialog*>(window), nullptr) << "no dialog is left";
}

TEST_F(AddChannelDialogTest, TheSelectionDialogsAddRunsItAndSelectsTheNewChannel)
{
    vantic::logictab::installAddChannelDialog();
    channels::ChannelSelectionDialog selection(frame_, unified_->getFilterModel(0x1000), 0);
    ASSERT_TRUE(selection.isAddAllowed());
    // Counted after the selection dialog exists, so the one new step can only come from
    // addChannel.
    const int before = steps();
    wxTheApp->CallAfter([] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<AddChannelDialog*>(window); found && found->IsShown()) {
                found->editor()->onNameEdited(zarn::String(u"Brake Hot"));
                found->onAffirmative();
            }
    });
    selection.addChannel();
    EXPECT_TRUE(selection.added());
    EXPECT_EQ(nameOf(selection.getChannel()), "Brake Hot");
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(entryText(before), u"Add Channel Brake Hot");
    // The runner is static and would outlive this test, so it is taken out again for the tests
    // that follow.
    channels::ChannelSelectionDialog::setAddChannelRunner({});
}

TEST_F(AddChannelDialogTest, PicturesInBothThemes)
{
    for (const int kind : {kLogicKind, kNotificationKind}) {
        for (const bool dark : {false, true}) {
            // Set before run() builds the dialog and kept until it has closed, so creation and
            // painting both happen in the one theme.
            const zarn::test::ScopedTheme theme(dark);
            run(kind, [&](AddChannelDialog& dialog) {
                dialog.Refresh();
                dialog.Update();
                // The picture has to wait until the dialog is really painted. If the wait fails,
                // ASSERT leaves just this callback, and run() still presses Cancel, so the dialog
                // doesn't stay open.
                ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
                zarn::test::drainEvents();
                const std::string name = std::string("AddChannelDialog-") +
                                         (kind == kLogicKind ? "logic" : "notification") + (dark ? "-dark" : "-light");
                EXPECT_TRUE(zarn::test::saveControlPng(dialog, wxString::FromUTF8(name)));
            }, wxID_CANCEL);
        }
    }
}

} // namespace
} // namespace logictab_test
