// Configure > Keyboard Shortcuts and its schemes dialog, used as a person
// uses them: keys typed into the capture box, rows clicked, buttons pressed,
// the real boxes answered with the ids they return, file dialogs answered in
// their own loop. Every file lives in the tests' own per-user folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "ProgramResourcesTestSupport.h"
#include "../actions/FakeActionTable.h"
#include "FileDialogTestSupport.h"
#include "actions/ActionConfigDialog.h"
#include "actions/ActionSchemesConfigDialog.h"
#include "frame/AppMainFrame.h"
#include "settings/UserSettings.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

namespace gw = zarn::gui::wx;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a test that searches the text for an
// entry fails with npos rather than with an exception.
std::string readText(const zarn::String& path)
{
    std::ifstream in{fs::path(std::u16string(path))};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Goes through a UTF-16 string, which std::filesystem converts to the native encoding, so names
// outside ASCII keep their letters.
fs::path fsPath(const zarn::String& path) { return fs::path(std::u16string(path)); }

// Types the text into the program's text prompts when they open; the box is
// then answered by MessageBoxAnswers like any other.
class PromptText : public wxEventFilter {
public:
    // Registers the object in the application-wide filter chain. It must therefore live only as
    // long as the prompts it serves, and it cannot be copied: the destructor removes exactly the
    // address that was added here.
    explicit PromptText(std::vector<std::string> texts) : texts_(std::move(texts)) { wxEvtHandler::AddFilter(this); }
    ~PromptText() override { wxEvtHandler::RemoveFilter(this); }
    PromptText(const PromptText&) = delete;
    PromptText& operator=(const PromptText&) = delete;

    // Sees each event before its handlers do. Returning Event_Skip in all cases lets normal
    // handling go on, so the dialog still initialises itself and this filter only slips the text
    // in.
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_INIT_DIALOG)
            return Event_Skip;
        auto* dialog = dynamic_cast<gw::CustomDialog*>(event.GetEventObject());
        auto* field = dialog != nullptr ? dynamic_cast<wxTextCtrl*>(dialog->FindWindow("promptText")) : nullptr;
        // Dialogs without a "promptText" field, such as plain questions, use up no text. Once the
        // texts have run out, further prompts keep what they offer.
        if (field == nullptr || next_ >= texts_.size())
            return Event_Skip;
        // Notes what the prompt offered before it is overwritten; the rename test checks that this
        // is the old name.
        shown.push_back(field->GetValue().utf8_string());
        field->SetValue(wxString::FromUTF8(texts_[next_++]));
        return Event_Skip;
    }

    std::vector<std::string> shown;

private:
    std::vector<std::string> texts_;
    std::size_t next_ = 0;
};

// Fixture for a shortcuts dialog that edits a fake action table. GoogleTest builds a new fixture
// for each test, so the table starts afresh, while the files in the per-user folder outlive a test
// and are removed in SetUp().
class ShortcutDialogTest : public zarn::test::WxAppTest<> {
protected:
    // The base class goes first, because the application instance is asserted right after it. The
    // static makes the resources get filed once per process, although this function runs again for
    // each suite derived from this fixture.
    static void SetUpTestSuite()
    {
        zarn::test::WxAppTest<>::SetUpTestSuite();
        ASSERT_NE(gw::App::instance(), nullptr);
        static const bool filed = frame_test::fileProgramResourcesAndHelp();
        ASSERT_TRUE(filed);
    }

    void SetUp() override
    {
        // Each test starts without schemes or a file of the user's own.
        std::error_code ignored;
        // Errors are ignored because the folder or file may simply not be there. The user's file
        // is taken away with remove(), which deletes a file or an empty folder but not a folder
        // with something in it.
        fs::remove_all(fsPath(actionSchemesFolder()), ignored);
        fs::remove(fsPath(userActionsPath()), ignored);
        settings_ = std::make_unique<vantic::settings::UserSettings>();
        // The settings get a file in the temporary folder before they are handed out as the
        // program's source, so the test does not touch real user settings.
        settings_->setFilePath(dir_.at("user_settings.xml"));
        // The lambda holds this fixture, so TearDown() must take it out again before settings_
        // goes.
        zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return settings_.get(); });
        frame_ = new wxFrame(nullptr, wxID_ANY, "shortcuts", zarn::test::inputAreaFor(wxSize(200, 100)), wxSize(200, 100));
        frame_->Show();
    }
    // The order matters: windows first, then the events that finish their delayed deletion, and
    // only then the settings, which a closing window may still ask for.
    void TearDown() override
    {
        // Null when the test closed the dialog itself with OK or Cancel, since the weak reference
        // follows the window's life.
        if (dialog_)
            dialog_->Destroy();
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::setAppUserSettingsSource({});
        settings_.reset();
    }

    // Opens the dialog without a modal loop and keeps only a weak reference to it. Tests must put
    // schemes and table shortcuts in place before this call, as they check the state the dialog
    // starts with. The returned reference is good until the dialog is closed.
    ActionConfigDialog& open()
    {
        dialog_ = new ActionConfigDialog(frame_, table_);
        dialog_->Move(zarn::test::inputAreaFor(dialog_->GetSize()));
        // Simulated keys go to whichever window is active, so the dialog must be in front before a
        // test types or clicks.
        EXPECT_TRUE(zarn::test::activate(*dialog_));
        zarn::test::drainEvents();
        return *dialog_;
    }

    // The row of the action in the shown group, after a click on its group.
    void clickAction(ActionConfigDialog& dialog, int groupRow, int actionRow)
    {
        // The group comes first, because the second grid lists the actions of the chosen group and
        // actionRow counts within it.
        zarn::test::clickCell(*dialog.groupsGrid(), groupRow, 0);
        zarn::test::clickCell(*dialog.actionsGrid(), actionRow, 0);
    }

    // Presses "&Setup..." and, once the capture box waits, presses each lone
    // modifier, notes whether the box stayed open, then types the key.
    void captureKey(ActionConfigDialog& dialog, int key, int modifiers, bool modifiersFirst = false)
    {
        bool typed = false;
        stayedOpen_ = false;
        // Queued before the button is pressed: the press does not return while the capture box
        // runs its modal loop, so the typing has to happen inside that loop. The references it
        // captures stay good because this function is still waiting in the press.
        wxTheApp->CallAfter([&] {
            if (!zarn::test::waitUntil([&] { return dialog.captureDialog() && dialog.captureDialog()->IsModal(); }))
                return;
            wxDialog* box = dialog.captureDialog();
            captureTitle_ = box->GetTitle().utf8_string();
            // A box that cannot be activated would not get the key. It is ended with Cancel, as
            // otherwise the press below would not return.
            if (!zarn::test::activate(*box)) {
                box->EndModal(wxID_CANCEL);
                return;
            }
            wxUIActionSimulator sim;
            if (modifiersFirst) {
                zarn::test::InputArrivals arrivals;
                for (const int lone : {WXK_SHIFT, WXK_CONTROL, WXK_ALT})
                    EXPECT_TRUE(arrivals.type(sim, lone)) << lone;
                // Read after all three modifiers, so one that ended the capture leaves this false.
                stayedOpen_ = box->IsModal();
            }
            sim.Char(key, modifiers);
            // The box closing by itself is the sign that it took the key. If it is still open
            // after the wait, it is ended by hand so that the test fails instead of hanging.
            typed = zarn::test::waitUntil([&] { return !box->IsModal(); });
            if (!typed)
                box->EndModal(wxID_CANCEL);
        });
        zarn::test::press(*dialog.setupButton());
        // Every early return above leaves typed false, so a box that did not open or could not be
        // activated is reported here as well.
        EXPECT_TRUE(typed) << "the capture box did not take the key";
    }

    // Looks through all groups, not just the shown one, and returns the model's own entry, so a
    // caller holding the reference sees the working shortcut and not the one on the action. An
    // unknown key throws, which GoogleTest reports as a failure of the test.
    ActionInfo& row(ActionConfigDialog& dialog, const std::string& key)
    {
        for (const auto& group : dialog.groupModel().rows())
            for (ActionInfo& info : group->actions().rows())
                if (info.action->helpKey() == key)
                    return info;
        throw std::runtime_error("no action " + key);
    }

    zarn::String comboText(ActionConfigDialog& dialog) { return gw::fromWx(dialog.schemeCombo()->GetValue()); }

    // A scheme file installed as the program would have saved it.
    zarn::String installScheme(const zarn::String& name, const char* body = "")
    {
        // The name serves both as file name and as the name attribute inside the file. Name and
        // body are written as they are, so they must not hold characters that XML would need
        // escaped.
        const zarn::String path = zarn::joinPath(actionSchemesFolder(), name + kActionSchemeExtension);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when the path is returned.
        std::ofstream(fsPath(path)) << "<?xml version=\"1.0\"?>\n<actions name=\"" << zarn::toUtf8(name) << "\">"
                                    << body << "</actions>\n";
        return path;
    }

    // Declared first, so it is constructed before the other members here and destroyed after them.
    zarn::test::UiInputLock input_;
    zarn::test::TempDir dir_{"shortcut-dialogs"};
    std::unique_ptr<vantic::settings::UserSettings> settings_;
    FakeActionTable table_;
    wxFrame* frame_ = nullptr;
    // Turns null when the window is deleted. Tests wait on this to learn that OK or Cancel has
    // really closed the dialog.
    wxWeakRef<ActionConfigDialog> dialog_;
    bool stayedOpen_ = false;
    std::string captureTitle_;
};

TEST_F(ShortcutDialogTest, LayoutAndFirstState)
{
    ActionConfigDialog& dialog = open();
    EXPECT_EQ(dialog.GetTitle(), "Configure Keyboard Shortcuts");
    EXPECT_EQ(dialog.GetName(), "ShortcutsDialog");
    EXPECT_EQ(dialog.groupModel().rowCount(), 7);
    // The first group is chosen and its first action with it.
    ASSERT_NE(dialog.selectedGroup(), nullptr);
    EXPECT_EQ(dialog.selectedGroup()->name(), u"File");
    ASSERT_NE(dialog.selectedAction(), nullptr);
    EXPECT_EQ(dialog.selectedAction()->action->helpKey(), "actions/fileNew");
    EXPECT_TRUE(dialog.setupButton()->IsEnabled());
    EXPECT_EQ(dialog.shortcutLabel()->GetLabel(), "Ctrl+N");
    // Custom, Default and no installed scheme; the defaults show "Default".
    ASSERT_EQ(dialog.schemeCombo()->GetCount(), 2u);
    EXPECT_EQ(comboText(dialog), u"Default");
    EXPECT_EQ(dialog.okButton()->GetId(), wxID_OK);
    EXPECT_EQ(dialog.cancelButton()->GetId(), wxID_CANCEL);
}

TEST_F(ShortcutDialogTest, LoneModifiersKeepTheCaptureOpenAndCtrlShiftF5IsRecorded)
{
    ActionConfigDialog& dialog = open();
    clickAction(dialog, 0, 3);  // File > Save As, without a shortcut
    // Makes sure that row 3 still is Save As, so a changed order of actions fails here and not in
    // a puzzling way further down.
    ASSERT_EQ(dialog.selectedAction()->action->helpKey(), "actions/fileSaveAs");
    captureKey(dialog, WXK_F5, wxMOD_CONTROL | wxMOD_SHIFT, true);
    EXPECT_EQ(captureTitle_, "Waiting For Key Sequence");
    EXPECT_TRUE(stayedOpen_) << "Shift, Ctrl or Alt alone ended the capture";
    const ActionInfo& saveAs = row(dialog, "actions/fileSaveAs");
    // The flags add up: wxACCEL_CTRL is 2 and wxACCEL_SHIFT is 4, together 6.
    EXPECT_EQ(saveAs.shortcut.GetFlags(), 6);
    EXPECT_EQ(saveAs.shortcut.GetKeyCode(), WXK_F5);
    EXPECT_EQ(dialog.shortcutLabel()->GetLabel(), "Ctrl+Shift+F5");
    EXPECT_EQ(comboText(dialog), u"Custom");
    // Nothing reaches the action before OK.
    EXPECT_EQ(table_.action("actions/fileSaveAs").accelerator().GetKeyCode(), 0);
}

// One way of answering the conflict question. Rows count within the File group: 2 is Save, which
// owns Ctrl+S, and 3 is Save As, which has no shortcut.
struct ConflictCase {
    const char* name;
    int row;         // the File row set up
    int answer;      // the question's answer
    int flags;       // what the row ends with
    int key;
    bool otherCleared;
};

class ShortcutConflictTest : public ShortcutDialogTest, public testing::WithParamInterface<ConflictCase> {};

TEST_P(ShortcutConflictTest, ACapturedShortcutInUseAsksFirst)
{
    const ConflictCase& c = GetParam();
    ActionConfigDialog& dialog = open();
    // Taken before the capture, because any answer but Yes must leave the combo as it was.
    const zarn::String comboBefore = comboText(dialog);
    clickAction(dialog, 0, c.row);
    // Must exist before the capture starts: the question comes up while captureKey() is still
    // running.
    zarn::test::MessageBoxAnswers answers({c.answer});
    captureKey(dialog, 's', wxMOD_CONTROL);  // Save's own Ctrl+S
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "The shortcut \"Ctrl+S\" is in use by the action: File > Save.\n\n"
                                "Clear the existing entry and set up this item?");
    const ActionInfo& changed = row(dialog, dialog.selectedAction()->action->helpKey());
    EXPECT_EQ(changed.shortcut.GetFlags(), c.flags);
    EXPECT_EQ(changed.shortcut.GetKeyCode(), c.key);
    const ActionInfo& save = row(dialog, "actions/fileSave");
    // Both references name the same entry when Save is set up with its own shortcut. The check is
    // then skipped, as the entry was already compared with what the case expects.
    if (&save != &changed) {
        EXPECT_EQ(save.shortcut.GetKeyCode(), c.otherCleared ? 0 : 'S');
    }
    // Yes counts as an edit and shows "Custom", even where the row ends with the shortcut it had
    // before.
    EXPECT_EQ(comboText(dialog), c.answer == wxID_YES ? zarn::String(u"Custom") : comboBefore);
}

// With Yes on row 3, Save As goes from nothing to Ctrl+S and Save drops to key code 0. With No,
// Save As stays at 0 and Save keeps 'S'.
INSTANTIATE_TEST_SUITE_P(
    Answers, ShortcutConflictTest,
    testing::Values(ConflictCase{"YesMovesTheShortcut", 3, wxID_YES, wxACCEL_CTRL, 'S', true},
                    ConflictCase{"NoChangesNothing", 3, wxID_NO, 0, 0, false},
                    // The selected row itself counts: Yes ends with the same shortcut.
                    ConflictCase{"ItsOwnShortcut", 2, wxID_YES, wxACCEL_CTRL, 'S', false}),
    [](const testing::TestParamInfo<ConflictCase>& info) { return std::string(info.param.name); });

TEST_F(ShortcutDialogTest, SuppressedConflictQuestionCountsAsNo)
{
    ActionConfigDialog& dialog = open();
    clickAction(dialog, 0, 3);
    // While the count is above zero the question is not shown and its text is kept as the last
    // automation error. The count is shared by the whole process, so each increment needs its
    // decrement, or later tests would lose their boxes too.
    ++gw::messageBoxSuppressCount();
    // Emptied first, so that the text read at the end can only come from this capture.
    gw::msgbox::clearAutomationLastError();
    captureKey(dialog, 's', wxMOD_CONTROL);
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(row(dialog, "actions/fileSaveAs").shortcut.GetKeyCode(), 0);
    EXPECT_EQ(row(dialog, "actions/fileSave").shortcut.GetKeyCode(), 'S');
    EXPECT_NE(zarn::toUtf8(gw::msgbox::automationLastError()).find("is in use by the action: File > Save"),
              std::string::npos);
}

TEST_F(ShortcutDialogTest, ClearKeepsTheSchemeAndOkAppliesAndSaves)
{
    installScheme(u"Mine");
    // Set along with the installed file before the dialog opens, so that it starts on "Mine" and
    // not on "Default".
    table_.schemeName = u"Mine";
    ActionConfigDialog& dialog = open();
    EXPECT_EQ(comboText(dialog), u"Mine");
    clickAction(dialog, 0, 0);  // File > New
    // Clearing a shortcut leaves the scheme name alone, whereas capturing one switches the combo
    // to "Custom".
    zarn::test::press(*dialog.clearButton());
    EXPECT_EQ(row(dialog, "actions/fileNew").shortcut.GetKeyCode(), 0);
    EXPECT_EQ(dialog.shortcutLabel()->GetLabel(), "");
    EXPECT_EQ(comboText(dialog), u"Mine");
    // Not yet on the action.
    EXPECT_EQ(table_.action("actions/fileNew").accelerator().GetKeyCode(), 'N');
    zarn::test::press(*dialog.okButton());
    // OK closes the dialog but the window is deleted later, so the test waits for the weak
    // reference to become null. The dialog reference must not be used from here on.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !dialog_; }));
    EXPECT_EQ(table_.action("actions/fileNew").accelerator().GetKeyCode(), 0);
    EXPECT_EQ(table_.schemeName, u"Mine");
    const std::string saved = readText(userActionsPath());
    EXPECT_NE(saved.find("name=\"Mine\""), std::string::npos) << saved;
    // A cleared shortcut is written with an empty accel. Leaving the entry out would not do, since
    // an action without an entry is one that has its default.
    EXPECT_NE(saved.find("name=\"actions/fileNew\" accel=\"\""), std::string::npos) << saved;
}

// The user's file cannot be written (a folder stands in its place): OK still
// applies, and says which file was not kept.
TEST_F(ShortcutDialogTest, AnUnwritableUserFileIsToldAtOk)
{
    // The folder gets something inside it, because an empty one could still be removed or replaced
    // by a rename and the write might then succeed.
    fs::create_directories(fsPath(userActionsPath()) / "inside");
    ActionConfigDialog& dialog = open();
    // No row is clicked first: the dialog opens with File > New selected, and that is the action
    // cleared here.
    zarn::test::press(*dialog.clearButton());
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    zarn::test::press(*dialog.okButton());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !dialog_; }));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("user_actions.zarnvsact"), std::string::npos) << answers.texts[0];
    EXPECT_EQ(table_.action("actions/fileNew").accelerator().GetKeyCode(), 0);
    std::error_code ignored;
    // Has to be done here, because SetUp() uses remove() on this path and that fails on a folder
    // that is not empty.
    fs::remove_all(fsPath(userActionsPath()), ignored);
}

TEST_F(ShortcutDialogTest, CancelAppliesAndSavesNothing)
{
    ActionConfigDialog& dialog = open();
    zarn::test::press(*dialog.clearButton());
    zarn::test::press(*dialog.cancelButton());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !dialog_; }));
    EXPECT_EQ(table_.action("actions/fileNew").accelerator().GetKeyCode(), 'N');
    // Means something only because SetUp() removed the file of an earlier test.
    EXPECT_FALSE(fs::exists(fsPath(userActionsPath())));
}

TEST_F(ShortcutDialogTest, DefaultThenOkWritesOnlyGroups)
{
    // Changed on the action before the dialog opens. Alt+Q is not the default and belongs to no
    // scheme, which is why the combo starts on "Custom".
    table_.action("actions/fileSave").setShortcut(wxACCEL_ALT, 'Q');
    ActionConfigDialog& dialog = open();
    EXPECT_EQ(comboText(dialog), u"Custom");
    EXPECT_EQ(row(dialog, "actions/fileSave").shortcut.GetKeyCode(), 'Q');
    zarn::test::pick(*dialog.schemeCombo(), "Default");
    // Only the working copy is back at 'S' here; the action itself gets it with OK, as checked
    // below.
    EXPECT_EQ(row(dialog, "actions/fileSave").shortcut.GetKeyCode(), 'S');
    zarn::test::press(*dialog.okButton());
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !dialog_; }));
    EXPECT_EQ(table_.action("actions/fileSave").accelerator().GetKeyCode(), 'S');
    const std::string saved = readText(userActionsPath());
    EXPECT_NE(saved.find("<actions name=\"\""), std::string::npos) << saved;
    // The blank after "<action" matters: without it the search would also match the root element
    // "<actions". No entry at all means that every action has its default.
    EXPECT_EQ(saved.find("<action "), std::string::npos) << saved;
    EXPECT_NE(saved.find("<group name=\"Context Menu\""), std::string::npos) << saved;
}

TEST_F(ShortcutDialogTest, ChoosingASchemeReadsItsFileAndABrokenOneSaysWhich)
{
    installScheme(u"Alt", "<group name=\"File\"><action name=\"actions/fileSave\" accel=\"Alt+W\"/></group>");
    const zarn::String broken = zarn::joinPath(actionSchemesFolder(), u"Broken.zarnvsact");
    // The XML breaks off and carries no name, yet the combo lists it as "Broken", so the listed
    // name comes from the file name and a file is listed before it is known to be readable.
    std::ofstream(fsPath(broken)) << "<actions><group";
    ActionConfigDialog& dialog = open();
    zarn::test::pick(*dialog.schemeCombo(), "Alt");
    EXPECT_EQ(row(dialog, "actions/fileSave").shortcut.GetKeyCode(), 'W');
    EXPECT_EQ(dialog.groupModel().currentSchemeName(), u"Alt");
    // Made only now, after the good scheme was picked without a box, so the one answer is there
    // for the broken file.
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    zarn::test::pick(*dialog.schemeCombo(), "Broken");
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Broken.zarnvsact"), std::string::npos) << answers.texts[0];
    EXPECT_EQ(row(dialog, "actions/fileSave").shortcut.GetKeyCode(), 'W') << "a broken file changes nothing";
}

// --- the schemes dialog ---

class SchemesDialogTest : public ShortcutDialogTest {
protected:
    // Opens the schemes dialog from the shortcuts dialog's button and runs
    // the steps inside its modal loop.
    void withSchemes(ActionConfigDialog& dialog, const std::function<void(ActionSchemesConfigDialog&)>& steps)
    {
        // Stays false if the dialog did not appear in time, so a test whose steps were skipped
        // cannot pass unnoticed.
        bool ran = false;
        // Queued before the button is pressed, for the press does not return until the modal
        // dialog ends.
        wxTheApp->CallAfter([&] {
            ActionSchemesConfigDialog* schemes = nullptr;
            // The schemes dialog is found among the children of the shortcuts dialog. Being there
            // is not enough: it must have entered its modal loop before input is sent to it.
            if (!zarn::test::waitUntil([&] {
                    for (wxWindow* child : dialog.GetChildren())
                        if ((schemes = dynamic_cast<ActionSchemesConfigDialog*>(child)) && schemes->IsModal())
                            return true;
                    return false;
                }))
                return;
            schemes->Move(zarn::test::inputAreaFor(schemes->GetSize()));
            EXPECT_TRUE(zarn::test::activate(*schemes));
            // A failed ASSERT inside the steps leaves only that lambda. OK is still pressed
            // afterwards, so the modal loop ends and the test goes on to its later checks.
            steps(*schemes);
            ran = true;
            zarn::test::press(*schemes->okButton());
        });
        zarn::test::press(*dialog.configureSchemesButton());
        EXPECT_TRUE(ran);
    }

    // Gives -1 for a name that is not listed, so tests compare with 0 both to find a row and to
    // prove that it is gone.
    int rowOf(ActionSchemesConfigDialog& schemes, const zarn::String& name)
    {
        for (int row = 0; row < schemes.schemes().rowCount(); ++row)
            if (schemes.schemes().rows()[std::size_t(row)].name == name)
                return row;
        return -1;
    }
    // Looks the row up anew on each call, since saving, renaming and deleting change the list. A
    // missing name fails here and nothing is clicked.
    void clickScheme(ActionSchemesConfigDialog& schemes, const zarn::String& name)
    {
        const int row = rowOf(schemes, name);
        ASSERT_GE(row, 0);
        zarn::test::clickCell(*schemes.schemeGrid(), row, 0);
    }
    // Asks the disk and not the list, so a test can tell a changed row from a changed file.
    static bool exists(const zarn::String& name)
    {
        return fs::exists(fsPath(zarn::joinPath(actionSchemesFolder(), name + kActionSchemeExtension)));
    }
};

TEST_F(SchemesDialogTest, ButtonsFollowTheSelectionAndSaveNewListsTheScheme)
{
    ActionConfigDialog& dialog = open();
    // Makes the shortcuts differ from the defaults; without an edit the saved scheme would hold no
    // entry for File > New to look for at the end.
    zarn::test::press(*dialog.clearButton());
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        EXPECT_EQ(schemes.GetTitle(), "Configure Action Schemes");
        // No row is chosen yet. Save and Export act on the selected scheme and are off, while Save
        // New and Import need none.
        EXPECT_FALSE(schemes.saveButton()->IsEnabled());
        EXPECT_FALSE(schemes.exportButton()->IsEnabled());
        EXPECT_TRUE(schemes.saveNewButton()->IsEnabled());
        EXPECT_TRUE(schemes.importButton()->IsEnabled());
        // Both helpers must be in place before the press: this one fills in the name, the next one
        // answers the prompt with OK. The prompt's own text is therefore the first entry in
        // answers.texts.
        PromptText prompt({"Racing"});
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        zarn::test::press(*schemes.saveNewButton());
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], "Please provide a name for the new scheme");
        EXPECT_GE(rowOf(schemes, u"Racing"), 0);
        EXPECT_TRUE(schemes.renameButton()->IsEnabled()) << "the new row is selected";
    });
    EXPECT_TRUE(exists(u"Racing"));
    // The shortcuts dialog lists it once the schemes dialog is closed.
    EXPECT_EQ(dialog.schemeCombo()->FindString("Racing", true), 2);
    EXPECT_NE(readText(zarn::joinPath(actionSchemesFolder(), u"Racing.zarnvsact")).find("actions/fileNew"),
              std::string::npos);
}

// A write that throws (a folder stands where the file goes) is told, naming
// the file; the program goes on and the list is as it was.
TEST_F(SchemesDialogTest, FailedSavesAreToldAndTheProgramGoesOn)
{
    const zarn::String blocked = installScheme(u"Blocked");
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        // Listed as a file, then a folder took its place.
        fs::remove(fsPath(blocked));
        // The inner folder keeps the path from being replaced like an empty folder. SetUp() of the
        // next test clears it with remove_all().
        fs::create_directories(fsPath(blocked) / "inside");
        const int before = schemes.schemes().rowCount();
        {
            // The inner block ends the prompt filter and these answers before the second half sets
            // up answers of its own.
            PromptText prompt({"Blocked"});
            // The first OK is for the name prompt and the second for the failure message, which is
            // why the message is looked for at index 1.
            zarn::test::MessageBoxAnswers answers({wxID_OK, wxID_OK});
            zarn::test::press(*schemes.saveNewButton());
            ASSERT_EQ(answers.texts.size(), 2u);
            EXPECT_NE(answers.texts[1].find("Failed to save the scheme"), std::string::npos) << answers.texts[1];
            EXPECT_NE(answers.texts[1].find("Blocked.zarnvsact"), std::string::npos) << answers.texts[1];
        }
        EXPECT_EQ(schemes.schemes().rowCount(), before);
        // "Save" over a row whose file cannot be written.
        clickScheme(schemes, u"Blocked");
        // Yes agrees to overwrite, OK closes the failure message that follows.
        zarn::test::MessageBoxAnswers answers({wxID_YES, wxID_OK});
        zarn::test::press(*schemes.saveButton());
        ASSERT_EQ(answers.texts.size(), 2u);
        EXPECT_EQ(answers.texts[0], "Overwrite selected scheme?");
        EXPECT_NE(answers.texts[1].find("Blocked.zarnvsact"), std::string::npos) << answers.texts[1];
        // The scheme becomes the current one only after a write that worked.
        EXPECT_NE(dialog.groupModel().currentSchemeName(), u"Blocked");
    });
}

TEST_F(SchemesDialogTest, SaveOverwritesAndTakesTheName)
{
    installScheme(u"Held");
    ActionConfigDialog& dialog = open();
    // The installed file has an empty body, so finding "actions/fileNew" in it later proves that
    // the edited shortcuts were written over it.
    zarn::test::press(*dialog.clearButton());
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        clickScheme(schemes, u"Held");
        zarn::test::MessageBoxAnswers answers({wxID_YES});
        zarn::test::press(*schemes.saveButton());
    });
    EXPECT_NE(readText(zarn::joinPath(actionSchemesFolder(), u"Held.zarnvsact")).find("actions/fileNew"),
              std::string::npos);
    EXPECT_EQ(comboText(dialog), u"Held");
}

// One rename of "Mine". The answers hold one entry per box that really shows: the first for the
// name prompt, a second only where the question about overwriting comes up.
struct RenameCase {
    const char* name;
    const char* newName;
    std::vector<int> answers;
    bool suppressed;
    bool renamed;
};

class SchemeRenameTest : public SchemesDialogTest, public testing::WithParamInterface<RenameCase> {};

TEST_P(SchemeRenameTest, RenameMovesTheFileOrAsksFirst)
{
    const RenameCase& c = GetParam();
    installScheme(u"Mine");
    installScheme(u"Other");
    // Makes "Mine" the current scheme, so the test can also see the current name follow the
    // rename.
    table_.schemeName = u"Mine";
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        clickScheme(schemes, u"Mine");
        PromptText prompt({c.newName});
        zarn::test::MessageBoxAnswers answers(c.answers);
        // Raised only around the press, so that nothing else in the test is held back. The prompt
        // still shows: its old name is expected below in the suppressed case too.
        if (c.suppressed)
            ++gw::messageBoxSuppressCount();
        zarn::test::press(*schemes.renameButton());
        if (c.suppressed)
            --gw::messageBoxSuppressCount();
        ASSERT_EQ(prompt.shown, std::vector<std::string>{"Mine"});
        ASSERT_NE(schemes.selectedScheme(), nullptr);
        EXPECT_EQ(schemes.selectedScheme()->name, c.renamed ? zarn::fromUtf8(c.newName) : zarn::String(u"Mine"));
        // For the new name "MINE" this needs a comparison that heeds letter case, as the row must
        // no longer be found as "Mine".
        EXPECT_EQ(rowOf(schemes, u"Mine") >= 0, !c.renamed);
        // Index 0 is the prompt, so a second text exists only in the cases where "Other" was in
        // the way and the question was shown.
        if (answers.texts.size() > 1) {
            EXPECT_EQ(answers.texts[1], std::string("A scheme called \"") + c.newName + "\" already exists.  Overwrite?");
        }
    });
    // True whatever the answer: the file was either moved to this name or is the "Other" that was
    // already there.
    EXPECT_EQ(exists(zarn::fromUtf8(c.newName)), true);
    // In the case that changes only the letters this expects "Mine" to be gone while "MINE" is
    // there, which takes a file system that tells the two apart.
    EXPECT_EQ(exists(u"Mine"), !c.renamed);
    EXPECT_EQ(dialog.groupModel().currentSchemeName(), c.renamed ? zarn::fromUtf8(c.newName) : zarn::String(u"Mine"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SchemeRenameTest,
    testing::Values(RenameCase{"ANewName", "Track", {wxID_OK}, false, true},
                    // The same file in other letter case: no question.
                    RenameCase{"OnlyTheCase", "MINE", {wxID_OK}, false, true},
                    RenameCase{"OverAnotherYes", "Other", {wxID_OK, wxID_YES}, false, true},
                    RenameCase{"OverAnotherNo", "Other", {wxID_OK, wxID_NO}, false, false},
                    // Held back, the question counts as not Yes.
                    RenameCase{"OverAnotherSuppressed", "Other", {wxID_OK}, true, false}),
    [](const testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

// The file went meanwhile: the move fails, the user is told which file and
// why, and the row keeps its name.
TEST_F(SchemesDialogTest, AFailedRenameIsToldAndTheRowStays)
{
    const zarn::String path = installScheme(u"Gone");
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        clickScheme(schemes, u"Gone");
        // Removed after the row was listed and clicked, so the dialog still offers a scheme whose
        // file is gone.
        fs::remove(fsPath(path));
        PromptText prompt({"Back"});
        zarn::test::MessageBoxAnswers answers({wxID_OK, wxID_OK});
        zarn::test::press(*schemes.renameButton());
        ASSERT_EQ(answers.texts.size(), 2u);
        EXPECT_NE(answers.texts[1].find("Failed to rename the scheme"), std::string::npos) << answers.texts[1];
        // The message must hold the full path of the old file and, next, the system's own text for
        // the error.
        EXPECT_NE(answers.texts[1].find(zarn::toUtf8(path)), std::string::npos) << answers.texts[1];
        EXPECT_NE(answers.texts[1].find("No such file or directory"), std::string::npos) << answers.texts[1];
        EXPECT_GE(rowOf(schemes, u"Gone"), 0);
        // The list must not run ahead of the disk: after a failed move there is no row with the
        // new name.
        EXPECT_LT(rowOf(schemes, u"Back"), 0);
    });
}

TEST_F(SchemesDialogTest, DeleteRemovesTheFileAndTheRow)
{
    installScheme(u"Old");
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        clickScheme(schemes, u"Old");
        zarn::test::MessageBoxAnswers answers({wxID_YES});
        zarn::test::press(*schemes.deleteButton());
        // at() throws if no box was shown, which fails the test instead of reading past the end.
        EXPECT_EQ(answers.texts.at(0), "This will permanently delete the selected scheme.  Continue?");
        EXPECT_LT(rowOf(schemes, u"Old"), 0);
        // With its row gone nothing is selected, so the button goes off; after a failed delete the
        // row and the button both stay.
        EXPECT_FALSE(schemes.deleteButton()->IsEnabled());
    });
    EXPECT_FALSE(exists(u"Old"));
}

// The file went meanwhile: the user is told which and why, the row stays.
TEST_F(SchemesDialogTest, AFailedDeleteIsToldAndTheRowStays)
{
    const zarn::String path = installScheme(u"Old");
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        clickScheme(schemes, u"Old");
        fs::remove(fsPath(path));
        // Yes confirms the deletion and is given before the dialog finds out that the file is
        // missing; OK closes the message about it.
        zarn::test::MessageBoxAnswers answers({wxID_YES, wxID_OK});
        zarn::test::press(*schemes.deleteButton());
        ASSERT_EQ(answers.texts.size(), 2u);
        EXPECT_NE(answers.texts[1].find("Failed to delete the scheme"), std::string::npos) << answers.texts[1];
        EXPECT_NE(answers.texts[1].find(zarn::toUtf8(path)), std::string::npos) << answers.texts[1];
        EXPECT_GE(rowOf(schemes, u"Old"), 0);
        EXPECT_TRUE(schemes.deleteButton()->IsEnabled());
    });
}

TEST_F(SchemesDialogTest, ImportInstallsUnderTheNameInTheFile)
{
    // The file name and the name inside differ on purpose: the scheme must be installed as "Rally"
    // and not as "picked".
    const zarn::String chosen = dir_.put("picked.zarnvsact", "<actions name=\"Rally\"><group name=\"File\"/></actions>");
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        // Shared with the code that answers the file dialog from within its loop, and read here
        // after the press has returned.
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        // Must be arranged before the press, because the file dialog also holds the caller until
        // it is answered.
        filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{gw::toWx(chosen)}});
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        zarn::test::press(*schemes.importButton());
        EXPECT_TRUE(seen->answered);
        EXPECT_EQ(seen->name, "filedlg");
        EXPECT_EQ(seen->message, "Import Action Scheme");
        EXPECT_EQ(seen->wildcard, "Action Schemes (*.zarnvsact)|*.zarnvsact");
        EXPECT_EQ(answers.texts.at(0), "Scheme has been imported.");
    });
    EXPECT_TRUE(exists(u"Rally"));
    // Index 2 is the first place after the fixed entries "Custom" and "Default".
    EXPECT_EQ(dialog.schemeCombo()->FindString("Rally", true), 2);
    // The folder of the chosen file is remembered, and import uses the same "export" key for it.
    EXPECT_EQ(settings_->getLastFolder(u"last_action_scheme", u"export"), dir_.root());
}

// A file that import must turn down. The last field is just a piece of the message, since the full
// text also names the file.
struct ImportFailCase {
    const char* name;
    const char* content;
    const char* told;
};

class SchemeImportFailTest : public SchemesDialogTest, public testing::WithParamInterface<ImportFailCase> {};

TEST_P(SchemeImportFailTest, ABadFileIsToldAndNothingIsInstalled)
{
    const ImportFailCase& c = GetParam();
    const zarn::String chosen = dir_.put("bad.zarnvsact", c.content);
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{gw::toWx(chosen)}});
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        zarn::test::press(*schemes.importButton());
        // Exactly one box: the failure is told and no message about success follows it.
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_NE(answers.texts[0].find(c.told), std::string::npos) << answers.texts[0];
        EXPECT_NE(answers.texts[0].find("bad.zarnvsact"), std::string::npos) << answers.texts[0];
    });
    std::error_code ignored;
    // With an error is_empty() gives false, so the folder must exist as well as hold nothing.
    EXPECT_TRUE(fs::is_empty(fsPath(actionSchemesFolder()), ignored));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SchemeImportFailTest,
    testing::Values(ImportFailCase{"NotXml", "<actions name=\"x\"><group", "Failed to import scheme: "},
                    // The name chooses the file: it must not leave the schemes folder.
                    ImportFailCase{"NameLeavesTheFolder", "<actions name=\"../../escaped\"/>", "cannot be the name"},
                    ImportFailCase{"NoName", "<actions/>", "cannot be the name"}),
    [](const testing::TestParamInfo<ImportFailCase>& info) { return std::string(info.param.name); });

TEST_F(SchemesDialogTest, SuppressedImportNeverOverwrites)
{
    // Has a group that the picked file lacks, so an overwrite would show when the texts are
    // compared at the end.
    const zarn::String installed = installScheme(u"Rally", "<group name=\"File\"/>");
    const std::string before = readText(installed);
    const zarn::String chosen = dir_.put("picked.zarnvsact", "<actions name=\"Rally\"/>");
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::answerNextFileDialog(seen, filedialogtest::Answer{{gw::toWx(chosen)}});
        // Raised after the file dialog's answer is set up. No MessageBoxAnswers is needed, as the
        // question is held back and its text is read from the last automation error.
        ++gw::messageBoxSuppressCount();
        zarn::test::press(*schemes.importButton());
        --gw::messageBoxSuppressCount();
        EXPECT_EQ(gw::msgbox::automationLastError(), u"A scheme with the same name is already installed.  Overwite?");
    });
    EXPECT_EQ(readText(installed), before);
}

TEST_F(SchemesDialogTest, ExportCopiesTheFile)
{
    const zarn::String installed = installScheme(u"Held", "<group name=\"File\"/>");
    const zarn::String target = dir_.at("out.zarnvsact");
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        clickScheme(schemes, u"Held");
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::answerSaveDialog(seen, gw::toWx(target));
        zarn::test::press(*schemes.exportButton());
        EXPECT_TRUE(seen->answered);
        EXPECT_EQ(seen->message, "Export Action Scheme");
        EXPECT_TRUE(seen->style & wxFD_SAVE);
    });
    // Compares the whole text: the export has to carry the installed file over unchanged.
    EXPECT_EQ(readText(target), readText(installed));
}

// The scheme's file went meanwhile: the copy fails and says so.
TEST_F(SchemesDialogTest, AFailedExportIsTold)
{
    const zarn::String installed = installScheme(u"Held");
    const zarn::String target = dir_.at("out.zarnvsact");
    ActionConfigDialog& dialog = open();
    withSchemes(dialog, [&](ActionSchemesConfigDialog& schemes) {
        clickScheme(schemes, u"Held");
        // The row stays listed and selected, so Export can still be pressed and fails at the copy
        // itself.
        fs::remove(fsPath(installed));
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::answerSaveDialog(seen, gw::toWx(target));
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        zarn::test::press(*schemes.exportButton());
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_NE(answers.texts[0].find("Failed to export the scheme"), std::string::npos) << answers.texts[0];
        EXPECT_NE(answers.texts[0].find("out.zarnvsact"), std::string::npos) << answers.texts[0];
    });
    // A failed export must not leave an empty or partial file at the target.
    EXPECT_FALSE(fs::exists(fsPath(target)));
}

TEST_F(SchemesDialogTest, ExportOfAnEmptySchemeSaysSo)
{
    // Builds the schemes dialog directly on a list of its own, because a scheme without a file
    // cannot come from the schemes folder. The dialog is declared after the list and the model it
    // uses, so it is destroyed before them.
    ActionSchemeModel list;
    list.rows().push_back(ActionScheme{u"Empty", {}});
    // Adding to rows() is a plain change of the container, so the insertion is announced by hand.
    // The range names the first and last new row, here both 0.
    list.notifyRowsInserted(zarn::ModelIndex::invalid(), 0, 0);
    ActionGroupModel model(table_);
    ActionSchemesConfigDialog schemes(frame_, list, model);
    schemes.Move(zarn::test::inputAreaFor(schemes.GetSize()));
    ASSERT_TRUE(zarn::test::activate(schemes));
    zarn::test::clickCell(*schemes.schemeGrid(), 0, 0);
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    zarn::test::press(*schemes.exportButton());
    EXPECT_EQ(answers.texts.at(0), "The selected scheme is empty - nothing to export.");
}

// --- from the main frame, and the pictures ---

TEST_F(ShortcutDialogTest, TheConfigureMenuOpensOneDialog)
{
    auto* main = new AppMainFrame;
    main->Show();
    wxMenuBar* bar = main->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenu* configure = bar->GetMenu(bar->FindMenu("Configure"));
    ASSERT_NE(configure, nullptr);
    const int id = configure->FindItem("Keyboard Shortcuts...");
    ASSERT_NE(id, wxNOT_FOUND);
    EXPECT_TRUE(bar->IsEnabled(id));
    // The menu event is sent straight to the frame, which takes the same handler as a click
    // without having to open the menu on the screen.
    wxCommandEvent chosen(wxEVT_MENU, id);
    main->ProcessWindowEvent(chosen);
    ActionConfigDialog* dialog = main->actionConfigDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    // A second choice while the dialog is open must bring back the same one and not build another.
    main->ProcessWindowEvent(chosen);
    EXPECT_EQ(main->actionConfigDialog(), dialog);
    // OK gives the frame's own action the working shortcut, menu entry too.
    gw::Action* fileNew = main->actions().find("actions/fileSave");
    ASSERT_NE(fileNew, nullptr);
    // The action needs a shortcut to begin with, or finding key code 0 after OK would prove
    // nothing.
    ASSERT_NE(fileNew->accelerator().GetKeyCode(), 0);
    dialog->Move(zarn::test::inputAreaFor(dialog->GetSize()));
    ASSERT_TRUE(zarn::test::activate(*dialog));
    zarn::test::clickCell(*dialog->actionsGrid(), 2, 0);
    // Ties grid row 2 to the action found above: the variable fileNew holds "actions/fileSave",
    // the third File entry.
    ASSERT_EQ(dialog->selectedAction()->action, fileNew);
    zarn::test::press(*dialog->clearButton());
    zarn::test::press(*dialog->okButton());
    // The frame's pointer becomes null once the dialog is gone, so the local dialog pointer is not
    // used after this.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return main->actionConfigDialog() == nullptr; }));
    EXPECT_EQ(fileNew->accelerator().GetKeyCode(), 0);
    wxMenuItem* entry = bar->FindItem(fileNew->id());
    ASSERT_NE(entry, nullptr);
    // In a wxWidgets menu label the shortcut follows a tab, so a label without a tab shows none.
    EXPECT_EQ(entry->GetItemLabel().Find('\t'), wxNOT_FOUND) << entry->GetItemLabel();
    EXPECT_NE(readText(userActionsPath()).find("actions/fileSave"), std::string::npos);
    main->Destroy();
    // Destroy() puts the deletion of a frame off until idle time. Idle handling is driven here by
    // hand until the frame is really gone, so that the next test does not meet it.
    EXPECT_TRUE(zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    }));
}

TEST_F(ShortcutDialogTest, PicturesInBothThemes)
{
    // Gives the schemes dialog a row to show in its picture.
    installScheme(u"Racing");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the dialog opens and lasting for one round of the loop, so each dialog is
        // built and drawn in its own theme.
        zarn::test::ScopedTheme theme(dark);
        ActionConfigDialog& dialog = open();
        // Whole on the screen, so that the picture holds all of it.
        dialog.Move(wxPoint(60, 60));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, dark ? "shortcuts-dialog-dark" : "shortcuts-dialog-light"));
        bool saved = false;
        // Queued ahead of the press for the same reason as in withSchemes(): the picture must be
        // taken while the modal loop runs.
        wxTheApp->CallAfter([&] {
            ActionSchemesConfigDialog* schemes = nullptr;
            zarn::test::waitUntil([&] {
                for (wxWindow* child : dialog.GetChildren())
                    if ((schemes = dynamic_cast<ActionSchemesConfigDialog*>(child)) && schemes->IsModal())
                        return true;
                return false;
            });
            // If the dialog did not come up, saved stays false and the check after the press
            // reports it.
            if (schemes == nullptr)
                return;
            schemes->Move(wxPoint(80, 80));
            zarn::test::drainEvents();
            saved = zarn::test::saveControlPng(*schemes, dark ? "action-schemes-dark" : "action-schemes-light");
            // Ends the modal loop; without it the outer press would wait for good.
            zarn::test::press(*schemes->okButton());
        });
        zarn::test::press(*dialog.configureSchemesButton());
        EXPECT_TRUE(saved);
        wxTheApp->CallAfter([&] {
            if (!zarn::test::waitUntil([&] { return dialog.captureDialog() && dialog.captureDialog()->IsModal(); }))
                return;
            zarn::test::drainEvents();
            saved = zarn::test::saveControlPng(*dialog.captureDialog(), dark ? "key-capture-dark" : "key-capture-light");
            // Cancel ends the capture without recording a key.
            dialog.captureDialog()->EndModal(wxID_CANCEL);
        });
        // Clears the result of the first picture. The queued lambda has not run yet, as it waits
        // for the event loop that the press below starts.
        saved = false;
        zarn::test::press(*dialog.setupButton());
        EXPECT_TRUE(saved);
        // Closed and drained in each round, because open() points dialog_ at a new window next and
        // TearDown() would then see only the last one.
        dialog.Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
