/*
 * Drives the setup browse dialog through real wx windows and checks what it returns, lists,
 * remembers and asks. Each test builds dialogs under a plain frame, on a temporary folder and,
 * unless it swaps the source, on settings held in memory. A modal step is queued first and then
 * runs inside ShowModal, while modal hooks built beforehand answer the boxes that the step brings
 * up. The file list is filled by messages from workers, so listing checks pump the message server
 * until the names arrive. Tests that use the real pointer or keyboard take the input lock and
 * activate the dialog first.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <functional>

#include "FileDialogTestSupport.h"
#include "files/BrowseSetupDialog.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "files/FileBrowserPanel.h"
#include "files/FileBrowserToolBar.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/combo/ModelGridComboPopup.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/menu/Action.h"
#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "settings/UserSettings.h"
#include "setup/document/SetupFileTypes.h"
#include "zarn/os/Path.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/files/FileAddressBar.h"
#include "zarn/gui/wx/files/FileListGrid.h"
#include "zarn/gui/wx/files/FileListModel.h"
#include "zarn/gui/wx/files/FileTreeGrid.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridTextCheck.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestDisplay.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/UiInputLock.h"
#include <wx/uiaction.h>
#include <wx/aui/auibar.h>
#include <filesystem>
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using zarn::String;
using zarn::gui::wx::fromWx;
using zarn::gui::wx::toWx;
using vantic::files::BrowseSetupDialog;

namespace {

// Answers the program's own message boxes (the dark theme's) with the next
// id of a list, noting their texts through the log.
class BrowseBoxAnswerer : public wxModalDialogHook {
public:
    // The hook is active from construction, so build it before the step that brings up a box.
    // Answers are used in the order given, one for each box.
    explicit BrowseBoxAnswerer(std::vector<int> answers) : answers_(std::move(answers)) { Register(); }
    // Takes the hook out of wx's list, so boxes shown after the scope are no longer answered or
    // counted.
    ~BrowseBoxAnswerer() override { Unregister(); }
    // Counts the boxes met so far and is also the index of the next answer. It goes on counting
    // past the end of the list, so a test can detect a question it did not expect.
    int shown = 0;

protected:
    // wx calls this at the start of ShowModal, before the dialog's loop runs. The answer is
    // therefore queued rather than given here. Dialogs of other kinds pass through uncounted,
    // which the tests that expect no boxes after a modal run rely on.
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<zarn::gui::wx::CustomDialog*>(dialog);
        if (box == nullptr)
            return wxID_NONE;
        // With answers {wxID_NO}, the first box gets answers_[0] and a second one gets
        // wxID_CANCEL. An unplanned box is thus closed instead of holding up the run.
        const int answer = shown < static_cast<int>(answers_.size()) ? answers_[shown] : wxID_CANCEL;
        ++shown;
        // The box may be gone by the time the queued call runs. The weak reference turns null
        // then, and the call does nothing.
        wxWeakRef<wxDialog> weak(box);
        wxTheApp->CallAfter([weak, answer] {
            if (weak)
                weak->EndModal(answer);
        });
        // wxID_NONE lets the dialog be shown as usual. Another value would be taken as its result
        // and the box would never appear.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<int> answers_;
};

// Presses Enter in the browser's name field.
struct FileBrowserPanelAccess {
    // Not owned. It must be set before enter is called, which uses it without a check.
    vantic::files::FileBrowserPanel* panel;

    void enter() const
    {
        // The event goes straight to the field's handlers, so neither keyboard focus nor an active
        // window is needed. The handlers have finished when enter returns, and whatever they bring
        // up modally runs inside the call.
        wxCommandEvent event(wxEVT_TEXT_ENTER, panel->nameEdit()->GetId());
        event.SetEventObject(panel->nameEdit());
        panel->nameEdit()->ProcessWindowEvent(event);
    }
};

// Gives each test a main frame, empty in-memory settings and a temporary folder. Its helpers cover
// the two kinds of waiting: runWith for modal steps, pumpUntil for what workers deliver.
class BrowseSetupDialogTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        // The base comes first: it starts the toolkit, and the App instance used below is null
        // until then.
        zarn::test::WxAppTest<>::SetUpTestSuite();
        ASSERT_NE(zarn::gui::wx::App::instance(), nullptr);
        // The tools draw the program's icons, as after start-up.
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        // Installed before any dialog exists, so what dialogs read and store stays in this test's
        // settings_. The function captures the fixture, which is why TearDown must take it out
        // again.
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        // BrowseBoxAnswerer recognises the dark theme's message boxes by their class, so tests
        // start in the dark theme.
        zarn::gui::wx::App::instance()->setDarkTheme(1);
        frame_ = new wxFrame(nullptr, wxID_ANY, "main");
        frame_->Show();
    }
    void TearDown() override
    {
        // Destroying a top-level window is put off until events are processed, so the drain
        // follows it. The pump then delivers what workers had already posted, while the settings
        // source is still in place.
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::gui::wx::App::instance()->setDarkTheme(0);
        // The source captured this fixture, which is deleted after TearDown. Leaving it would give
        // the next reader of settings a dangling pointer.
        zarn::setAppUserSettingsSource(nullptr);
        // The suppress count and the last error are shared by the whole program. Resetting them
        // here keeps a test that stopped halfway from silencing the boxes of the next one.
        zarn::gui::wx::messageBoxSuppressCount() = 0;
        zarn::gui::wx::msgbox::clearAutomationLastError();
    }

    // Shows the dialog modally and runs step inside its loop; a dialog that
    // is still open after the step is cancelled, which the result shows.
    int runWith(BrowseSetupDialog& dialog, std::function<void()> step)
    {
        // Queued before ShowModal, since ShowModal does not return until the dialog ends. The
        // dialog is held by reference, which works because the call runs while ShowModal is still
        // on the stack; step is copied.
        wxTheApp->CallAfter([&dialog, step] {
            step();
            // A step that accepted has already ended the dialog with wxID_OK, and that result must
            // stay. If the step left it open, wxID_CANCEL is the result, so a cancelled run means
            // either that the step cancelled or that nothing was accepted.
            if (!dialog.hasEnded())
                dialog.endDialog(wxID_CANCEL);
        });
        return dialog.ShowModal();
    }

    // Runs what the browser's workers posted until done holds.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        // Workers' messages have no effect until this dispatcher is pumped, so each round pumps
        // first and then tests the condition. The result is false when the wait runs out.
        return zarn::test::waitUntil([&] {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            return done();
        });
    }

    // Waits for the list to show the entry, then selects it as a click does.
    void selectEntry(BrowseSetupDialog& dialog, const String& name)
    {
        // Must be called with the dialog already in the entry's folder, because the name is joined
        // to the current path. The assertions here leave the helper, not the calling test.
        zarn::gui::wx::FileListGrid& list = *dialog.browser()->list();
        const zarn::ShellPath path(zarn::joinPath(dialog.currentPath(), name));
        ASSERT_FALSE(path.isEmpty()) << zarn::toUtf8(name);
        // The row exists once the worker's listing has been delivered, which can be after the
        // folder change itself has returned.
        ASSERT_TRUE(pumpUntil([&] { return list.model().rowOf(path).isValid(); }))
            << zarn::toUtf8(name) << " is not listed";
        // The selection is made in the model's own rows and mapped through the sorting layer,
        // because the grid's rows follow the sort order. Without the mapping, another entry could
        // be selected.
        list.select(list.sort().mapSelectionFrom(&list.model(), list.model().selectionOf({path})));
    }
    // The names the list shows, in its order.
    static std::vector<String> listedNames(BrowseSetupDialog& dialog)
    {
        const zarn::gui::wx::FileListModel& model = dialog.browser()->list()->model();
        std::vector<String> names;
        for (int row = 0; row < model.rowCount(zarn::ModelIndex::invalid()); ++row)
            names.push_back(model.entry(row)->name);
        // Sorted by name, so comparisons do not depend on how the list orders folders and files.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Waits until the list shows exactly these names.
    bool listShows(BrowseSetupDialog& dialog, std::vector<String> names)
    {
        // Both sides are sorted, so equality means the same names, with none extra and none
        // missing. While a listing is incomplete or an old one is still there, the wait goes on;
        // false means the names never matched in time.
        std::sort(names.begin(), names.end());
        return pumpUntil([&] { return listedNames(dialog) == names; });
    }

    // Writes a real setup file. A null notes pointer leaves the notes item out altogether, while
    // an empty string writes the item with empty text, so readers can be tested on both.
    static void writeSetupWithNotes(const String& path, const char16_t* notes)
    {
        Opalite5::LegacySession session;
        if (notes != nullptr) {
            ASSERT_TRUE(session.appendItem(TID_NOTES));
            ASSERT_TRUE(session.setUtf16(VID_LONG_VARSTR, notes));
        }
        ASSERT_EQ(session.saveToFile(path), 0u);
    }

    // Shared by the dialogs of one test: a second dialog reads what the first stored. A new
    // fixture starts empty.
    zarn::MemorySettings settings_;
    zarn::test::TempDir folder_{"vantic-browse"};
    // Owned by wx and removed with Destroy in TearDown, never with delete.
    wxFrame* frame_ = nullptr;
};

TEST_F(BrowseSetupDialogTest, FiltersByModeAndDisplayType)
{
    const String all = allSetupsFilter();
    // Each filter is wx's list of description and pattern pairs separated by bars. In the save and
    // export rows a display type leaves one pair, and type 0 adds All Files. Mode 2 with type 0
    // has no pattern to offer, so its first pair is "Setup Files ()" with nothing between the two
    // bars. Mode 4 keeps *.zvsscreen whether or not a type is given.
    const struct {
        int mode;
        uint16_t type;
        String filter;
    } cases[] = {
        {0, 0, u"Setup Files|" + all + u"|All Files (*)|*"},
        {2, 9, u"VX32 Setup Files (*.vx32.zvs)|*.vx32.zvs"},
        {2, 7, u"Setup Files (*.zvs)|*.zvs"},
        {2, 0, u"Setup Files ()||All Files (*)|*"},
        {4, 0, u"Screen Packages (*.zvsscreen)|*.zvsscreen|All Files (*)|*"},
        {4, 9, u"Screen Packages (*.zvsscreen)|*.zvsscreen"},
        {5, 12, u"Locked Setup Files (*.hmr1.zvsp)|*.hmr1.zvsp"},
        {5, 0, u"Locked Setup Files (*.zvsp)|*.zvsp|All Files (*)|*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowseSetupDialog::buildFilter(c.mode, c.type), c.filter) << c.mode << " " << c.type;
}

TEST_F(BrowseSetupDialogTest, ModesChooseButtonNotesAndSettings)
{
    // Modes 2, 4 and 5 store under one prefix, so what one of them remembers is read by the
    // others. Mode 0 is the one here with notes that cannot be edited, because they belong to the
    // selected file.
    const struct {
        int mode;
        const char* action;
        bool editableNotes;
        const char16_t* prefix;
    } cases[] = {
        {0, "&Open", false, u"OpenSetupDialog/"},
        {2, "&Save", true, u"SaveSetupDialog/"},
        {4, "&Export", true, u"SaveSetupDialog/"},
        {5, "&Save", true, u"SaveSetupDialog/"},
    };
    for (const auto& c : cases) {
        {
            // The inner scope destroys the dialog before the settings are read below, as the
            // dialog stores its state when it goes.
            BrowseSetupDialog dialog(frame_, u"Browse", c.mode, folder_.root(), 0);
            EXPECT_EQ(dialog.actionButton()->GetLabel(), c.action);
            EXPECT_EQ(dialog.systemDialogButton()->GetLabel(), "OS File Dialog");
            EXPECT_EQ(dialog.notes()->IsEditable(), c.editableNotes) << c.mode;
            EXPECT_EQ(dialog.settingsPrefix(), c.prefix);
            EXPECT_EQ(dialog.currentPath(), folder_.root());
            if (c.mode == 0 || c.mode == 2) {
                dialog.Show();
                dialog.Update();
                // Lets pending layout and paint events run, so that the picture shows the finished
                // dialog.
                for (int i = 0; i < 5; ++i)
                    wxTheApp->Yield();
                EXPECT_TRUE(zarn::test::saveControlPng(dialog, c.mode == 0 ? "browse-setup-open" : "browse-setup-save"));
                dialog.Hide();
            }
        }
        // With the dialog gone, its geometry must be stored under the mode's prefix, and the
        // folder pane must be recorded as shown.
        EXPECT_EQ(settings_.valueForKey(String(c.prefix) + u"show_folders", zarn::Variant()).toBool(), true);
        EXPECT_FALSE(settings_.valueForKey(String(c.prefix) + u"geometry", zarn::Variant()).toString().empty());
    }
}

// Each mode keeps its own keys: the folder pane is always shown again, the
// sashes come back as they were, and only the open dialog has a preview.
TEST_F(BrowseSetupDialogTest, SettingsOfEachModeComeBackButTheFolderPaneAlwaysShows)
{
    const struct {
        int mode;
        const char16_t* prefix;
        bool preview;
    } cases[] = {
        {BrowseSetupDialog::kOpenSetup, u"OpenSetupDialog/", true},
        {BrowseSetupDialog::kSaveSetup, u"SaveSetupDialog/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const String prefix(c.prefix);
        // Seeds the opposite of what is expected: the pane is stored as hidden, yet the dialog
        // must show it and store true. The two sash texts differ, so a mixed-up key would be
        // noticed.
        settings_.setValueForKey(prefix + u"show_folders", zarn::Variant(false));
        settings_.setValueForKey(prefix + u"splitter/notes", zarn::Variant(String(u"210,-1")));
        settings_.setValueForKey(prefix + u"splitter/preview", zarn::Variant(String(u"330,-1")));
        {
            BrowseSetupDialog dialog(frame_, u"Browse", c.mode, folder_.root());
            EXPECT_EQ(dialog.hasPreview(), c.preview);
            dialog.Show();
            for (int i = 0; i < 5; ++i)
                wxTheApp->Yield();
            // Checks the pane on screen and not merely the stored flag, since the seeded false
            // must have been overruled while the dialog was open.
            EXPECT_TRUE(dialog.browser()->tree()->IsShownOnScreen());
            dialog.Hide();
            // The save mode has no preview: its key is left as it was.
            settings_.setValueForKey(prefix + u"splitter/preview", zarn::Variant(String(u"untouched")));
        }
        EXPECT_TRUE(settings_.valueForKey(prefix + u"show_folders", zarn::Variant()).toBool());
        EXPECT_EQ(settings_.valueForKey(prefix + u"splitter/notes", zarn::Variant()).toString(), u"210,-1");
        // The key held "untouched" when the dialog was destroyed. The open mode writes its own
        // sash over it, giving 330,-1 again; the save mode has no such sash, so the marker must
        // still be there.
        EXPECT_EQ(settings_.valueForKey(prefix + u"splitter/preview", zarn::Variant()).toString(),
                  c.preview ? u"330,-1" : u"untouched");
        EXPECT_FALSE(settings_.valueForKey(prefix + u"browser", zarn::Variant()).toString().empty());
    }
}

TEST_F(BrowseSetupDialogTest, EmptyInitialPathOpensTheLastSetupFolder)
{
    // This test needs the program's own settings class for the last folder, so the in-memory
    // source is taken out before that object is built and made the source.
    zarn::setAppUserSettingsSource(nullptr);
    vantic::settings::UserSettings user;
    zarn::setAppUserSettingsSource([&user] { return &user; });
    const String last = folder_.put("last/a.zvs");
    user.setLastFolder(u"last_setup", zarn::parentPath(last));
    // No folder is passed, which is the case under test: the dialog has to fall back on the stored
    // last_setup folder.
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0);
    EXPECT_EQ(dialog.currentPath(), zarn::parentPath(last));
    // The source refers to the local user and must not outlive it. The dialog is still alive here,
    // so what it stores on destruction goes to settings_.
    zarn::setAppUserSettingsSource([this] { return &settings_; });
}

TEST_F(BrowseSetupDialogTest, SavingCompletesABareNameWithTheFilterExtension)
{
    // Type 9 makes the filter *.vx32.zvs. The typed abc gains that whole extension, abc.zvs
    // already ends in a setup extension and stays as it is, and an empty field stays empty rather
    // than becoming a bare extension.
    BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
    const struct {
        const char16_t* typed;
        const char* leaf;
    } cases[] = {{u"abc", "abc.vx32.zvs"}, {u"abc.zvs", "abc.zvs"}, {u"", ""}};
    for (const auto& c : cases) {
        // ChangeValue sends no text event, so the loop relies on chosenPath working the name out
        // from the field when it is asked.
        dialog.fileNameBox()->ChangeValue(toWx(c.typed));
        EXPECT_EQ(zarn::toUtf8(zarn::fileName(dialog.chosenPath())), c.leaf);
    }
    // Opening must not complete the name: a file without an extension could be meant, so abc stays
    // abc.
    BrowseSetupDialog open(frame_, u"Open", 0, folder_.root(), 0);
    open.fileNameBox()->ChangeValue("abc");
    EXPECT_EQ(open.chosenPath(), folder_.at("abc"));
}

TEST_F(BrowseSetupDialogTest, OverwriteIsAskedAndOnlyYesAccepts)
{
    folder_.put("kept.vx32.zvs");
    zarn::test::ScopedMemoryLogger log;
    // The file exists in both rounds. No leaves the dialog open, so runWith cancels it; Yes
    // accepts and gives wxID_OK.
    for (const int answer : {wxID_NO, wxID_YES}) {
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
        BrowseBoxAnswerer boxes({answer});
        const int result = runWith(dialog, [&] {
            dialog.fileNameBox()->ChangeValue("kept");
            dialog.acceptSelection();
        });
        EXPECT_EQ(boxes.shown, 1);
        EXPECT_EQ(result, answer == wxID_YES ? wxID_OK : wxID_CANCEL);
        // The path holds after No as well, since it is worked out from the name field and does not
        // depend on the dialog having accepted.
        EXPECT_EQ(dialog.chosenPath(), folder_.at("kept.vx32.zvs"));
    }
    // Box texts also go to the log, which is how the wording is checked here. One matching line
    // from either round is enough.
    bool asked = false;
    for (const std::string& line : log.lines())
        asked = asked || line.find("\"kept.vx32.zvs\" already exists.  Overwrite?") != std::string::npos;
    EXPECT_TRUE(asked);

    // A new name is taken without a question.
    BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
    // With no answers listed, an unexpected question would be cancelled and counted, so it would
    // show up both in the result and in the count.
    BrowseBoxAnswerer boxes({});
    EXPECT_EQ(runWith(dialog,
                      [&] {
                          dialog.fileNameBox()->ChangeValue("fresh");
                          dialog.acceptSelection();
                      }),
              wxID_OK);
    EXPECT_EQ(boxes.shown, 0);
}

// The question names the file a save would replace, however the name was
// typed: without its extension (Save As "demo-edited"), whole, or as a path
// (the locked export's proposal). Typed, then Enter in the name field, and
// the real box answered No.
TEST_F(BrowseSetupDialogTest, TheOverwriteQuestionNamesTheFileItReplaces)
{
    folder_.put("kept.vx32.zvs");
    folder_.put("vx.vx34.zvsp");
    // With display 9, kept becomes kept.vx32.zvs both as a bare name and as a full path, while the
    // whole name is not extended twice. With display 4, the locked mode turns vx into
    // vx.vx34.zvsp.
    const struct {
        int mode;
        uint16_t display;
        String typed;
        const char* file;
    } cases[] = {
        {BrowseSetupDialog::kSaveSetup, 9, u"kept", "kept.vx32.zvs"},
        {BrowseSetupDialog::kSaveSetup, 9, u"kept.vx32.zvs", "kept.vx32.zvs"},
        {BrowseSetupDialog::kSaveSetup, 9, folder_.at("kept"), "kept.vx32.zvs"},
        {BrowseSetupDialog::kSaveDownloadedSetup, 4, folder_.at("vx"), "vx.vx34.zvsp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(c.typed));
        BrowseSetupDialog dialog(frame_, u"Save", c.mode, folder_.root(), c.display);
        FileBrowserPanelAccess panel{dialog.browser()};
        zarn::test::MessageBoxAnswers boxes({wxID_NO});
        const int result = runWith(dialog, [&] {
            dialog.fileNameBox()->ChangeValue(toWx(c.typed));
            panel.enter();
        });
        EXPECT_EQ(result, wxID_CANCEL) << "No keeps the file";
        // Comparing the whole vector also proves that the question came exactly once.
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"" + std::string(c.file) + "\" already exists.  Overwrite?"});
    }
}

TEST_F(BrowseSetupDialogTest, OpeningNeedsAnExistingFileAndAFolderIsEntered)
{
    folder_.put("there.zvs");
    folder_.put("sub/inner.zvs");
    {
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
        // While the count is above zero the warning is not shown, and its text is kept as the
        // automation's last error, which is read below.
        zarn::gui::wx::messageBoxSuppressCount() = 1;
        EXPECT_EQ(runWith(dialog,
                          [&] {
                              dialog.fileNameBox()->ChangeValue("missing.zvs");
                              dialog.acceptSelection();
                          }),
                  wxID_CANCEL);
        // Put back to zero before the next block, which needs the same warning to appear as a real
        // box.
        zarn::gui::wx::messageBoxSuppressCount() = 0;
        EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(), u"Selected file does not exist.");
    }
    {
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
        // The same missing file with boxes allowed: the warning is shown once, and after it the
        // dialog is still open, so runWith cancels it.
        BrowseBoxAnswerer boxes({wxID_OK});
        EXPECT_EQ(runWith(dialog,
                          [&] {
                              dialog.fileNameBox()->ChangeValue("missing.zvs");
                              dialog.acceptSelection();
                          }),
                  wxID_CANCEL);
        EXPECT_EQ(boxes.shown, 1) << "the warning is shown";
    }
    {
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
        EXPECT_EQ(runWith(dialog,
                          [&] {
                              // A folder name is not a choice. Accepting it moves the browser into
                              // sub and leaves the dialog open, hence wxID_CANCEL together with a
                              // changed current path.
                              dialog.fileNameBox()->ChangeValue("sub");
                              dialog.acceptSelection();
                          }),
                  wxID_CANCEL);
        EXPECT_EQ(dialog.currentPath(), folder_.at("sub"));
    }
    {
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
        EXPECT_EQ(runWith(dialog,
                          [&] {
                              dialog.fileNameBox()->ChangeValue("there.zvs");
                              dialog.acceptSelection();
                          }),
                  wxID_OK);
        EXPECT_EQ(dialog.chosenPath(), folder_.at("there.zvs"));
    }
    {
        // An empty name box does nothing.
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
        // Answers nothing by design: the count of 0 below shows that the empty name brought
        // neither a warning nor a question.
        BrowseBoxAnswerer boxes({});
        EXPECT_EQ(runWith(dialog,
                          [&] {
                              dialog.fileNameBox()->ChangeValue("");
                              dialog.acceptSelection();
                          }),
                  wxID_CANCEL);
        EXPECT_EQ(boxes.shown, 0);
    }
}

TEST_F(BrowseSetupDialogTest, TheSystemDialogTakesOverAndItsAnswerEndsTheDialog)
{
    folder_.put("picked.zvs");
    {
        BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
        // Shared between the test and the hook that answers the system dialog, so the record can
        // still be read after that dialog has closed.
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        bool hidden = false;
        filedialogtest::Answer answer;
        answer.files = {toWx(folder_.at("picked.zvs"))};
        // Runs while the system dialog is still up. That is the moment to see the browse dialog
        // hidden, as it has ended by the time runWith returns.
        answer.beforeEnd = [&] { hidden = !dialog.IsShown(); };
        const int result = runWith(dialog, [&] {
            // The answer must be in place first: useSystemDialog does not return until the system
            // dialog is closed.
            filedialogtest::answerNextFileDialog(seen, answer);
            dialog.useSystemDialog();
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_TRUE(seen->answered);
        EXPECT_TRUE(hidden) << "the browse dialog steps aside";
        EXPECT_EQ(seen->name, "filedlg");
        EXPECT_EQ(seen->message, "Open Setup");
        EXPECT_EQ(fromWx(seen->wildcard), dialog.filter());
        EXPECT_EQ(fromWx(seen->directory), folder_.root());
        EXPECT_EQ(seen->filterIndex, 0);
        // The style is a set of flags, so each expected bit is tested on its own and other bits
        // may be set as well.
        EXPECT_NE(seen->style & wxFD_OPEN, 0);
        EXPECT_NE(seen->style & wxFD_FILE_MUST_EXIST, 0);
        EXPECT_EQ(dialog.chosenPath(), folder_.at("picked.zvs"));
    }
    {
        BrowseSetupDialog dialog(frame_, u"Save Setup", 2, folder_.root(), 9);
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::Answer answer;
        answer.button = wxID_CANCEL;
        // Starts as true, so the check below also fails if the step never ran.
        bool stillOpen = true;
        const int result = runWith(dialog, [&] {
            filedialogtest::answerNextFileDialog(seen, answer);
            dialog.useSystemDialog();
            // Read inside the step. After it, runWith itself would cancel a dialog left open, and
            // wxID_CANCEL alone could not show who had ended it.
            stillOpen = !dialog.hasEnded();
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_FALSE(stillOpen) << "cancelling the system dialog cancels the browse dialog";
        EXPECT_NE(seen->style & wxFD_SAVE, 0);
        // For a save, the system dialog is given its own overwrite prompt flag.
        EXPECT_NE(seen->style & wxFD_OVERWRITE_PROMPT, 0);
    }
}

// Shown at its size, its frame around it.
static bool framedWhole(const wxWindow& dialog)
{
    // An empty rectangle means no frame has been found yet. The sizes agree once the dialog's own
    // size takes the window manager's borders into account, so this serves as the condition to
    // wait for.
    const wxRect frame = zarn::test::frameOnScreen(dialog);
    return !frame.IsEmpty() && frame.GetSize() == dialog.GetSize();
}

// Under a window manager the hidden dialog has lost its frame and its place:
// what is remembered for the next one is where it stood, at its size, where
// each use of the system's dialog took the frame off the size kept.
TEST_F(BrowseSetupDialogTest, TheSystemDialogLeavesThePlaceTheDialogHadForTheNextOpen)
{
    // Frames are added by a window manager, so one is run for the length of this test. Declared
    // first, it is destroyed last, after the dialog.
    zarn::test::WindowManager manager(zarn::test::WindowManager::Kind::Openbox);
    ASSERT_TRUE(manager.running()) << manager.error();
    String shown;
    {
        BrowseSetupDialog dialog(frame_, u"Save Setup", 2, folder_.root(), 9);
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::Answer answer;
        answer.button = wxID_CANCEL;
        runWith(dialog, [&] {
            // The place may be noted only after framing, because the geometry could still change
            // before that. A failed assertion leaves just this lambda, and runWith then cancels
            // the dialog.
            ASSERT_TRUE(zarn::test::waitUntil([&] { return framedWhole(dialog); })) << "framed by the window manager";
            shown = zarn::gui::wx::geometryToString(&dialog);
            filedialogtest::answerNextFileDialog(seen, answer);
            dialog.useSystemDialog();
        });
        EXPECT_TRUE(seen->answered);
    }
    // Compared once the dialog has been destroyed and has stored its geometry. The text must equal
    // the one noted before the dialog was hidden.
    EXPECT_EQ(settings_.valueForKey(u"SaveSetupDialog/geometry", zarn::Variant()).toString(), shown)
        << "the place and size the next one opens at";
}

// Saving through the system dialog with "kept" typed where kept.vx32.zvs
// exists: the extension first, then the real question about that file.
TEST_F(BrowseSetupDialogTest, TheSystemDialogAsksBeforeASaveReplacesAFileTypedWithoutItsExtension)
{
    folder_.put("kept.vx32.zvs");
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer);
        BrowseSetupDialog dialog(frame_, u"Save Setup", 2, folder_.root(), 9);
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        // Records a second showing of the system dialog. It is handed over for No alone, since Yes
        // ends the matter with the first one.
        auto again = std::make_shared<filedialogtest::SeenDialog>();
        zarn::test::MessageBoxAnswers boxes({answer});
        const int result = runWith(dialog, [&] {
            // The full path is typed without its extension. Only after vx32.zvs has been added
            // does the name match the existing file, so the question shows that completion came
            // first.
            filedialogtest::answerSaveDialog(seen, toWx(folder_.at("kept")), answer == wxID_NO ? again : nullptr);
            dialog.useSystemDialog();
        });
        EXPECT_TRUE(seen->answered);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"kept.vx32.zvs\" already exists.  Overwrite?"});
        // After No, the system dialog must come up again for another name; after Yes, the record
        // must stay untouched.
        EXPECT_EQ(again->answered, answer == wxID_NO) << "No shows the system dialog again";
        EXPECT_EQ(result, answer == wxID_YES ? wxID_OK : wxID_CANCEL);
        if (answer == wxID_YES) {
            EXPECT_EQ(dialog.chosenPath(), folder_.at("kept.vx32.zvs"));
        }
    }
}

TEST_F(BrowseSetupDialogTest, NotesOfTheSelectedSetup)
{
    // The accented letters check that the notes keep their UTF-16 text from the file to the field.
    writeSetupWithNotes(folder_.at("noted.zvs"), u"Front wing \u00e9t\u00e9");
    writeSetupWithNotes(folder_.at("plain.zvs"), nullptr);
    // Not a setup at all: reading its notes must give an empty text, the same as a setup without a
    // notes item.
    folder_.put("junk.zvs", "not a setup");
    folder_.put("folder/x.zvs");
    EXPECT_EQ(vantic::files::readSetupNotes(folder_.at("noted.zvs")), u"Front wing \u00e9t\u00e9");
    EXPECT_EQ(vantic::files::readSetupNotes(folder_.at("plain.zvs")), u"");
    EXPECT_EQ(vantic::files::readSetupNotes(folder_.at("junk.zvs")), u"");

    BrowseSetupDialog open(frame_, u"Open", 0, folder_.root());
    selectEntry(open, u"noted.zvs");
    EXPECT_EQ(fromWx(open.notes()->GetValue()), u"Front wing \u00e9t\u00e9");
    // Moving from a file to a folder must clear the field, or the notes of the earlier file would
    // seem to belong to the folder.
    selectEntry(open, u"folder");
    EXPECT_TRUE(open.notes()->GetValue().empty());

    BrowseSetupDialog save(frame_, u"Save", 2, folder_.root(), 0);
    // When saving, the notes are input for the new file, so selecting an existing setup must not
    // replace them with that file's own.
    save.notes()->ChangeValue("typed");
    selectEntry(save, u"noted.zvs");
    EXPECT_EQ(save.notes()->GetValue(), "typed") << "saving keeps what the user typed";
    selectEntry(save, u"folder");
    EXPECT_TRUE(save.notes()->GetValue().empty()) << "a folder empties the notes";
}

TEST_F(BrowseSetupDialogTest, TheFileTypesAreTheFilterAndChooseTheListedNames)
{
    BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
    zarn::gui::wx::ComboBox* types = dialog.filterChoice();
    // Two entries from the two pairs of the filter for mode 0 without a display type; the box
    // shows their descriptions, not the patterns.
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), u"Setup Files");
    EXPECT_EQ(types->itemText(1), u"All Files (*)");
    EXPECT_EQ(types->selection(), 0);
    EXPECT_EQ(dialog.browser()->filterPattern(), allSetupsFilter());
    // Choosing a type must reach both the dialog's pattern and the browser's, since the browser is
    // what filters the list.
    types->setSelection(1);
    EXPECT_EQ(dialog.filterPattern(), u"*");
    EXPECT_EQ(dialog.browser()->filterPattern(), u"*");

    // A save without a display type lists every file under its empty pattern.
    BrowseSetupDialog save(frame_, u"Save", 2, folder_.root(), 0);
    EXPECT_EQ(save.filterChoice()->itemText(0), u"Setup Files ()");
    EXPECT_EQ(save.browser()->filterPattern(), u"");
}

TEST_F(BrowseSetupDialogTest, ATypedPathInTheBarOrANameInTheNameFieldGoesThere)
{
    folder_.put("sub/inner.zvs");
    folder_.put("there.zvs");
    BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
    // Used for its enter helper, and to reach the panel for the address bar, tree and history.
    FileBrowserPanelAccess panel{dialog.browser()};
    ASSERT_NE(panel.panel, nullptr);
    // The signal connection takes a guarded object as its receiver, so the list of visited folders
    // is kept in one.
    struct Folders : zarn::GuardedObject {
        std::vector<String> paths;
    } folders;
    // Connected after construction, so the starting folder is not recorded: two paths are expected
    // below, while the history has three entries.
    panel.panel->folderChanged.connect(&folders, [&](zarn::ShellPath path) { folders.paths.push_back(path.fileSystemPath()); });

    // Acts as a path confirmed in the address bar. The dialog, the tree and the bar must then
    // agree on one folder, as each of them can also start a change.
    panel.panel->addressBar()->commitTypedText(folder_.at("sub"));
    EXPECT_EQ(dialog.currentPath(), folder_.at("sub"));
    EXPECT_EQ(panel.panel->tree()->currentPath().fileSystemPath(), folder_.at("sub"));
    EXPECT_EQ(panel.panel->addressBar()->path().fileSystemPath(), folder_.at("sub"));

    // A folder typed into the name field and Enter: the browser goes there.
    dialog.fileNameBox()->ChangeValue(toWx(folder_.root()));
    // Entering a folder does not end the dialog, so the result is the helper's cancel. The same
    // dialog is run modally again at the end of the test.
    EXPECT_EQ(runWith(dialog, [&] { panel.enter(); }), wxID_CANCEL);
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    EXPECT_EQ(folders.paths, (std::vector<String>{folder_.at("sub"), folder_.root()}));
    EXPECT_EQ(panel.panel->history().entries().size(), 3u) << "the starting folder, sub and back";

    // Back and forward walk the history.
    panel.panel->back();
    // The history is root, sub, root with the last one current. Back moves from index 2 to 1,
    // which is sub, and forward returns to 2; a second forward has nowhere to go.
    EXPECT_EQ(dialog.currentPath(), folder_.at("sub"));
    panel.panel->forward();
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    panel.panel->forward();
    EXPECT_EQ(dialog.currentPath(), folder_.root()) << "at the end";

    // Up goes to the parent folder through the tree, and back returns.
    panel.panel->up();
    // The parent lies outside the test's own folder. Just its path is checked, not its contents,
    // which the test does not control.
    EXPECT_EQ(dialog.currentPath(), zarn::parentPath(folder_.root()));
    EXPECT_EQ(panel.panel->addressBar()->path().fileSystemPath(), zarn::parentPath(folder_.root()));
    panel.panel->back();
    EXPECT_EQ(dialog.currentPath(), folder_.root());

    // A name of a file: Enter accepts it.
    dialog.fileNameBox()->ChangeValue("there.zvs");
    EXPECT_EQ(runWith(dialog, [&] { panel.enter(); }), wxID_OK);
    EXPECT_EQ(dialog.chosenPath(), folder_.at("there.zvs"));
}

TEST_F(BrowseSetupDialogTest, APatternFiltersTheListAndEmptiesTheName)
{
    folder_.put("sub/inner.zvs");
    BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
    FileBrowserPanelAccess panel{dialog.browser()};
    const struct {
        const char16_t* typed;
        String folder;
        const char16_t* filter;
    } cases[] = {
        {u"*.txt", folder_.root(), u"*.txt"},
        {u"a?c*", folder_.root(), u"a?c*"},
        {u"sub/*.zvs", folder_.at("sub"), u"*.zvs"},
    };
    for (const auto& c : cases) {
        // The sub case leaves the browser in another folder, so each round starts again from the
        // root.
        dialog.navigateTo(folder_.root());
        dialog.fileNameBox()->ChangeValue(toWx(c.typed));
        EXPECT_EQ(runWith(dialog, [&] { panel.enter(); }), wxID_CANCEL) << "a pattern chooses nothing";
        EXPECT_EQ(dialog.currentPath(), c.folder) << zarn::toUtf8(String(c.typed));
        EXPECT_EQ(dialog.browser()->filterPattern(), c.filter);
        EXPECT_TRUE(dialog.fileNameBox()->GetValue().empty());
    }
    // The list shows the matching files and every folder.
    folder_.put("abc.txt");
    folder_.put("abd.zvs");
    folder_.put("xbc.txt");
    dialog.navigateTo(folder_.root());
    // a?c* wants an a, any one character, then a c. It takes abc.txt, but not abd.zvs, whose third
    // letter is d, nor xbc.txt. The folder sub is expected each time, though it matches none of
    // the patterns.
    for (const auto& [typed, names] : std::vector<std::pair<const char*, std::vector<String>>>{
             {"*.txt", {u"sub", u"abc.txt", u"xbc.txt"}},
             {"a?c*", {u"sub", u"abc.txt"}},
             {"*.zvs", {u"sub", u"abd.zvs"}},
         }) {
        dialog.fileNameBox()->ChangeValue(typed);
        // A pattern does not end the dialog, so no modal run is needed here.
        panel.enter();
        EXPECT_TRUE(listShows(dialog, names)) << typed;
    }
}

TEST_F(BrowseSetupDialogTest, AFileSelectedInTheListOpens)
{
    folder_.put("deep/er/other.zvs");
    // A real setup rather than a placeholder file, because selecting it makes the open dialog read
    // its notes.
    writeSetupWithNotes(folder_.at("deep/er/chosen.zvs"), u"");
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
    dialog.navigateTo(folder_.at("deep/er"));
    // The selection waits for the listing of deep/er, then has to put the bare file name into the
    // name field, from which the path is built.
    selectEntry(dialog, u"chosen.zvs");
    EXPECT_EQ(dialog.fileNameBox()->GetValue(), "chosen.zvs") << "the selection names the file";
    EXPECT_EQ(runWith(dialog, [&] { dialog.acceptSelection(); }), wxID_OK);
    EXPECT_EQ(dialog.chosenPath(), folder_.at("deep/er/chosen.zvs"));
}

TEST_F(BrowseSetupDialogTest, ActivatingAFileAcceptsItAndAFolderIsEntered)
{
    folder_.put("sub/inner.zvs");
    folder_.put("picked.zvs");
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
    zarn::gui::wx::FileListGrid& list = *dialog.browser()->list();
    selectEntry(dialog, u"sub");
    EXPECT_TRUE(dialog.fileNameBox()->GetValue().empty()) << "a folder leaves the name alone";
    // Entering a folder does not end the dialog, so this can be done without a modal run;
    // activating a file below cannot.
    list.activateCurrent();
    EXPECT_EQ(dialog.currentPath(), folder_.at("sub"));
    EXPECT_TRUE(listShows(dialog, {u"inner.zvs"}));

    dialog.browser()->back();
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    selectEntry(dialog, u"picked.zvs");
    // Activating a file accepts it and ends the dialog, so it must happen inside the modal loop
    // for wxID_OK to come back.
    EXPECT_EQ(runWith(dialog, [&] { list.activateCurrent(); }), wxID_OK);
    EXPECT_EQ(dialog.fileNameBox()->GetValue(), "picked.zvs");
    EXPECT_EQ(dialog.currentPath(), folder_.root()) << "it stays in the file's folder";
    EXPECT_EQ(dialog.chosenPath(), folder_.at("picked.zvs"));
}

TEST_F(BrowseSetupDialogTest, AFolderThatIsNotThereIsCreatedWhenTheUserSaysSo)
{
    folder_.put("afile");
    zarn::test::ScopedMemoryLogger log;
    // Searches the lines logged since the test began. The log spans the blocks, so the texts
    // looked for include the folder's path to tell one attempt from another.
    const auto logged = [&](const std::string& text) {
        for (const std::string& line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    {
        // No: the nearest folder that is there.
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
        BrowseBoxAnswerer boxes({wxID_NO});
        // The question comes up from inside navigateTo, although the browse dialog is not modal
        // here. The hook answers it within the box's own loop, so the outcome is settled on
        // return.
        dialog.navigateTo(folder_.at("new/deeper"));
        EXPECT_EQ(boxes.shown, 1);
        EXPECT_TRUE(logged("The folder \"" + zarn::toUtf8(folder_.at("new/deeper")) + "\" does not exist.  Create it?"));
        EXPECT_FALSE(zarn::directoryExists(folder_.at("new")));
        // Neither new/deeper nor new is there, so the search upwards ends at the root.
        EXPECT_EQ(dialog.currentPath(), folder_.root());
    }
    {
        // Yes: made with the folders missing above it, and shown.
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
        BrowseBoxAnswerer boxes({wxID_YES});
        dialog.navigateTo(folder_.at("new/deeper"));
        EXPECT_EQ(boxes.shown, 1);
        // The leaf's existence also proves its parent was made: the earlier block checked that new
        // was not there.
        EXPECT_TRUE(zarn::directoryExists(folder_.at("new/deeper")));
        EXPECT_EQ(dialog.currentPath(), folder_.at("new/deeper"));
    }
    {
        // A file in the way: the failure is shown with its reason, and the
        // browser stays.
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
        // Two answers for two boxes: Yes to the question, then OK to the failure. The path runs
        // through afile, which is a plain file, so the system cannot make a folder below it.
        BrowseBoxAnswerer boxes({wxID_YES, wxID_OK});
        dialog.navigateTo(folder_.at("afile/x"));
        EXPECT_EQ(boxes.shown, 2);
        EXPECT_TRUE(logged("Failed to create \"" + zarn::toUtf8(folder_.at("afile/x")) + "\"."));
        EXPECT_TRUE(logged("Not a directory"));
        EXPECT_EQ(dialog.currentPath(), folder_.root());
    }
    {
        // The same while boxes are suppressed: the failure goes to the log.
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
        BrowseBoxAnswerer boxes({wxID_YES});
        // Set for this one call. The question is still asked and counted, while the failure that
        // follows is not shown, leaving a count of 1.
        zarn::gui::wx::messageBoxSuppressCount() = 1;
        dialog.navigateTo(folder_.at("afile/y"));
        zarn::gui::wx::messageBoxSuppressCount() = 0;
        EXPECT_EQ(boxes.shown, 1) << "the question only";
        EXPECT_TRUE(logged("Failed to create \"" + zarn::toUtf8(folder_.at("afile/y")) + "\"."));
    }
    {
        // A relative text that names nothing is not a folder to make.
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
        BrowseBoxAnswerer boxes({});
        // Neither a question nor a move may follow, unlike the absolute paths given to navigateTo
        // above.
        dialog.browser()->goToTypedPath(u"not/there");
        EXPECT_EQ(boxes.shown, 0);
        EXPECT_EQ(dialog.currentPath(), folder_.root());
    }
}

TEST_F(BrowseSetupDialogTest, TheBrowserKeepsItsSashesInTheSettings)
{
    {
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
        // Changed while the dialog is open; the enclosing scope then destroys it, which is when
        // the state is stored.
        dialog.browser()->mainSplitter()->setState(u"180,-1");
    }
    const String stored = settings_.valueForKey(u"OpenSetupDialog/browser", zarn::Variant()).toString();
    EXPECT_NE(stored.find(u"main_splitter"), String::npos) << zarn::toUtf8(stored);
    EXPECT_NE(stored.find(u"left_splitter"), String::npos) << zarn::toUtf8(stored);
    // A second dialog on the same settings must restore the sash from the stored browser text.
    BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
    EXPECT_EQ(dialog.browser()->mainSplitter()->state(), u"180,-1");
}

// At its first size, in both themes, the list beside the folder tree shows
// every column whole (the names ellipsized if need be): the Date Modified
// column is not cut at the list's edge, and no column title is shortened.
TEST_F(BrowseSetupDialogTest, TheListShowsItsColumnsWithinItsPane)
{
    folder_.put("a-setup-with-a-name-longer-than-the-list-is-wide-at-its-first-size.zvs");
    folder_.put("one.zvs");
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
        dialog.Show();
        // The names must have arrived first, since the long one could affect the column widths
        // being measured.
        EXPECT_TRUE(listShows(dialog, {u"a-setup-with-a-name-longer-than-the-list-is-wide-at-its-first-size.zvs",
                                       u"one.zvs"}));
        zarn::gui::wx::FileListGrid& list = *dialog.browser()->list();
        // The sum of the column widths must not exceed the visible width of the list, or the last
        // column would be cut or need scrolling.
        const auto columnsFit = [&] {
            return int(list.columnAxis().totalSize()) <= list.viewport()->GetClientSize().x;
        };
        // Layout may need several rounds of events after the names arrive, so the condition is
        // retried, with both wx events and workers' messages handled in each round.
        EXPECT_TRUE(pumpUntil([&] {
            wxTheApp->Yield();
            return columnsFit();
        })) << (dark ? "dark: " : "light: ") << "the columns take " << list.columnAxis().totalSize() << " of "
            << list.viewport()->GetClientSize().x;
        // A name longer than its column is ellipsized by design; a title is not.
        std::vector<std::string> titles = zarn::test::cutGridTexts(*dialog.browser());
        // Keeps the reports about column titles and drops the others, as a shortened file name is
        // allowed here. What is left must be empty.
        std::erase_if(titles, [](const std::string& cut) { return cut.find(" title ") == std::string::npos; });
        EXPECT_EQ(titles, std::vector<std::string>{});
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, dark ? "browse-setup-list-dark" : "browse-setup-list-light"));
        dialog.Hide();
    }
}

TEST_F(BrowseSetupDialogTest, PicturesOfTheBrowserInBothThemes)
{
    folder_.put("sub/inner.zvs");
    folder_.put("one.zvs");
    folder_.put("two.vx32.zvs");
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
        dialog.Show();
        EXPECT_TRUE(listShows(dialog, {u"sub", u"one.zvs", u"two.vx32.zvs"}));
        // The tree opens its way down to the folder step by step as listings arrive. A picture
        // taken earlier would show it somewhere else.
        EXPECT_TRUE(pumpUntil([&] { return !dialog.browser()->tree()->selectPending(); })) << "the tree reaches the folder";
        selectEntry(dialog, u"one.zvs");
        dialog.Update();
        // Handles both sources of late changes, workers' messages and wx events, so the picture
        // shows the settled browser.
        for (int i = 0; i < 5; ++i) {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            wxTheApp->Yield();
        }
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, dark ? "browse-setup-browser-dark" : "browse-setup-browser-light"));
        dialog.Hide();
    }
}

} // namespace

namespace {

using vantic::files::FileBrowserToolBar;

// Answers the favourite's name prompt with a text typed into its field, or
// cancels it; the prompt's title and default text are noted.
class NamePromptAnswer : public wxModalDialogHook {
public:
    // One text for each prompt, in order. An empty text stands for cancelling the prompt, and so
    // does running out of texts.
    explicit NamePromptAnswer(std::vector<std::string> answers) : answers_(std::move(answers)) { Register(); }
    ~NamePromptAnswer() override { Unregister(); }
    // One entry for each prompt answered. The number of titles also picks the next answer, so it
    // must grow before the answer is chosen.
    std::vector<std::string> titles, defaults;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* prompt = dynamic_cast<zarn::gui::wx::CustomDialog*>(dialog);
        // Looks for the field by name inside this dialog only. Dialogs without it, such as message
        // boxes, are left alone and not recorded.
        auto* field = prompt ? dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("promptText", prompt)) : nullptr;
        if (field == nullptr)
            return wxID_NONE;
        titles.push_back(zarn::toUtf8(fromWx(prompt->GetTitle())));
        defaults.push_back(field->GetValue().utf8_string());
        // The title has just been added, so the first prompt sees size 1 and takes answers_[0].
        // With three texts, a fourth prompt would get an empty one and be cancelled.
        const std::string answer = titles.size() <= answers_.size() ? answers_[titles.size() - 1] : std::string();
        wxWeakRef<wxDialog> weak(prompt);
        // Queued because the prompt's loop has not started yet. The field is a plain pointer, used
        // only after the check that the prompt, its parent, is still there.
        wxTheApp->CallAfter([weak, field, answer] {
            if (!weak)
                return;
            // Key by key, as typing reaches the field.
            field->Clear();
            // Each char is written as a character of its own, so the texts given should be plain
            // ASCII.
            for (const char c : answer)
                field->WriteText(wxString(c));
            weak->EndModal(answer.empty() ? wxID_CANCEL : wxID_OK);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<std::string> answers_;
};

// The tool bar's tests run in the dialog's suite: the toolkit starts once per program.
zarn::gui::wx::ActionHandler& actions()
{
    return zarn::gui::wx::ActionHandler::instance();
}
// The handler is refreshed first, so that the tool shows the state of the history or favourites at
// this moment. A tool missing from the bar counts as not enabled.
bool enabled(FileBrowserToolBar& bar, FileBrowserToolBar::Tool tool)
{
    actions().refresh();
    return bar.FindTool(bar.action(tool).id()) != nullptr && bar.GetToolEnabled(bar.action(tool).id());
}
// A press on the tool, as a click sends it.
void click(FileBrowserToolBar& bar, FileBrowserToolBar::Tool tool)
{
    // Sent directly to the bar, so it arrives even when the tool is greyed out; the test of back
    // at the start depends on that. Draining afterwards lets queued work finish before the caller
    // checks.
    wxCommandEvent event(wxEVT_TOOL, bar.action(tool).id());
    event.SetEventObject(&bar);
    bar.ProcessWindowEvent(event);
    zarn::test::drainEvents();
}
int favouriteRows(FileBrowserToolBar& bar)
{
    return bar.favourites().rowCount(zarn::ModelIndex::invalid());
}
// A fresh favourites folder per test: the per-user one lasts the whole run.
void useFreshFavourites(FileBrowserToolBar& bar, const String& folder)
{
    // Must be called before favourites are added, since the bar starts with those of the per-user
    // folder. Loading a new folder replaces the rows and is where later additions are written.
    bar.favourites().load(folder);
}

TEST_F(BrowseSetupDialogTest, ToolBarBackForwardAndUpFollowTheHistory)
{
    folder_.put("a/x.zvs");
    folder_.put("b/y.zvs");
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
    FileBrowserToolBar& bar = *dialog.toolBar();
    EXPECT_FALSE(enabled(bar, FileBrowserToolBar::kBack));
    EXPECT_FALSE(enabled(bar, FileBrowserToolBar::kForward));
    EXPECT_TRUE(enabled(bar, FileBrowserToolBar::kUp));

    dialog.browser()->addressBar()->commitTypedText(folder_.at("a"));
    dialog.browser()->addressBar()->commitTypedText(folder_.at("b"));
    // The history is now root, a, b with b current, at index 2. There is something behind it and
    // nothing ahead.
    EXPECT_TRUE(enabled(bar, FileBrowserToolBar::kBack));
    EXPECT_FALSE(enabled(bar, FileBrowserToolBar::kForward));
    click(bar, FileBrowserToolBar::kBack);
    EXPECT_EQ(dialog.currentPath(), folder_.at("a"));
    EXPECT_TRUE(enabled(bar, FileBrowserToolBar::kForward));
    click(bar, FileBrowserToolBar::kBack);
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    EXPECT_FALSE(enabled(bar, FileBrowserToolBar::kBack));
    // The tool is disabled by now, but click still delivers the event, so this checks the action
    // itself at index 0.
    click(bar, FileBrowserToolBar::kBack);
    EXPECT_EQ(dialog.currentPath(), folder_.root()) << "back at the start does nothing";
    click(bar, FileBrowserToolBar::kForward);
    EXPECT_EQ(dialog.currentPath(), folder_.at("a"));
    EXPECT_EQ(dialog.browser()->history().entries().size(), 3u) << "going back keeps the forward part";

    // Somewhere new after going back drops the forward part.
    dialog.browser()->addressBar()->commitTypedText(folder_.at("a/.."));
    // Both moves start from a, at index 1, with b still ahead. Each new folder becomes the last
    // entry, so nothing is left for forward to reach.
    dialog.browser()->navigate(zarn::ShellPath(folder_.at("b")));
    EXPECT_FALSE(enabled(bar, FileBrowserToolBar::kForward));
    // The folder already shown adds nothing.
    const size_t entries = dialog.browser()->history().entries().size();
    dialog.browser()->navigate(zarn::ShellPath(folder_.at("b")));
    EXPECT_EQ(dialog.browser()->history().entries().size(), entries);

    click(bar, FileBrowserToolBar::kUp);
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    // Going up was recorded as a visit of its own, so back returns to b and not to an earlier
    // place.
    click(bar, FileBrowserToolBar::kBack);
    EXPECT_EQ(dialog.currentPath(), folder_.at("b"));
}

TEST_F(BrowseSetupDialogTest, ToolBarTheTypeFilterChoosesTheListedNames)
{
    folder_.put("one.zvs");
    folder_.put("notes.txt");
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
    FileBrowserToolBar& bar = *dialog.toolBar();
    ASSERT_EQ(bar.filterCombo()->count(), 2);
    EXPECT_EQ(bar.filterPatterns()[1], u"*");
    EXPECT_EQ(bar.filterText(), dialog.filter());
    // With the first type, notes.txt is hidden. Switching to All Files and back must list the same
    // folder again without leaving it.
    EXPECT_TRUE(listShows(dialog, {u"one.zvs"}));
    bar.filterCombo()->setSelection(1);
    EXPECT_TRUE(listShows(dialog, {u"one.zvs", u"notes.txt"}));
    bar.filterCombo()->setSelection(0);
    EXPECT_TRUE(listShows(dialog, {u"one.zvs"}));
}

// The type box of "Save Locked Setup" is wide enough for its whole text, also
// for the display whose locked-setup pattern is the longest.
TEST_F(BrowseSetupDialogTest, ToolBarTheLockedSetupTypeIsShownWhole)
{
    // Finds the display with the longest pattern from the table itself, so a display added later
    // is covered too. Of equally long patterns the first is kept, and a display with an empty
    // pattern is never chosen.
    uint16_t longest = 0;
    size_t longestSize = 0;
    for (const DisplayTypeRow& row : displayTypeTable())
        if (const size_t size = setupPackageFilterFor(row.typeId).size(); size > longestSize) {
            longest = row.typeId;
            longestSize = size;
        }
    // Still 0 would mean that no display had a pattern, and the dialog below would then be built
    // without a type.
    ASSERT_NE(longest, 0);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        BrowseSetupDialog dialog(frame_, u"Save Locked Setup", BrowseSetupDialog::kSaveDownloadedSetup,
                                 folder_.root(), longest);
        FileBrowserToolBar& bar = *dialog.toolBar();
        zarn::gui::wx::ComboBox& combo = *bar.filterCombo();
        ASSERT_GE(combo.count(), 1);
        EXPECT_EQ(combo.text(), u"Locked Setup Files (" + setupPackageFilterFor(longest) + u")");
        dialog.Show();
        dialog.Update();
        for (int i = 0; i < 5; ++i) {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            wxTheApp->Yield();
        }
        // The best size is the width the box needs for its text. Anything narrower would cut the
        // longest pattern.
        EXPECT_GE(combo.GetSize().x, combo.bestComboSize().x) << zarn::toUtf8(combo.text());
        const wxRect inBar = combo.GetRect();
        // GetRight is the last column inside the rectangle, hence the minus one: in a bar 500
        // wide, the last visible column is 499.
        EXPECT_LE(inBar.GetRight(), bar.GetClientSize().x - 1) << "the box lies within the tool bar";
        EXPECT_TRUE(zarn::test::saveControlPng(bar, dark ? "locked-setup-toolbar-dark" : "locked-setup-toolbar-light"));
        dialog.Hide();
    }
}

// The name field typed key by key through the X server: a wildcard and Enter
// filter the list and empty the field.
TEST_F(BrowseSetupDialogTest, ToolBarAWildcardTypedIntoTheNameFieldFilters)
{
    folder_.put("one.zvs");
    folder_.put("notes.txt");
    folder_.put("more.txt");
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
    // All Files is chosen first, so that the text files are listed and the later change can only
    // come from the typed pattern.
    dialog.toolBar()->filterCombo()->setSelection(1);
    EXPECT_TRUE(listShows(dialog, {u"one.zvs", u"notes.txt", u"more.txt"}));
    // Simulated keys go to whichever window has the focus on the display, so no other test may use
    // the input meanwhile.
    const zarn::test::UiInputLock lock;
    ASSERT_TRUE(zarn::test::activate(dialog));
    wxTextCtrl& name = *dialog.fileNameBox();
    ASSERT_TRUE(zarn::test::focus(name));
    name.Clear();
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    sim.Text("*.txt");
    // The keys arrive through the X server after Text has returned. Return is sent once the whole
    // pattern is in the field, or Enter might act on part of it.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return name.GetValue() == "*.txt"; })) << name.GetValue();
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    zarn::test::drainEvents();
    EXPECT_TRUE(listShows(dialog, {u"notes.txt", u"more.txt"}));
    EXPECT_EQ(name.GetValue(), "");
    dialog.Hide();
}

TEST_F(BrowseSetupDialogTest, ToolBarFavouritesAreAddedRemovedAndChosen)
{
    folder_.put("a/x.zvs");
    folder_.put("b/y.zvs");
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.at("a"));
    FileBrowserToolBar& bar = *dialog.toolBar();
    useFreshFavourites(bar, folder_.at("favourites"));
    EXPECT_FALSE(enabled(bar, FileBrowserToolBar::kRemoveFavourite));
    {
        // Two favourites get the same name for different folders, and the third prompt is
        // cancelled by its empty text. The first two defaults recorded are the folders' own names.
        NamePromptAnswer answers({"Same", "Same", ""});
        click(bar, FileBrowserToolBar::kAddFavourite);
        dialog.browser()->navigate(zarn::ShellPath(folder_.at("b")));
        click(bar, FileBrowserToolBar::kAddFavourite);
        click(bar, FileBrowserToolBar::kAddFavourite);
        ASSERT_EQ(answers.titles.size(), 3u);
        EXPECT_NE(answers.titles[0].find("Add Favourite"), std::string::npos) << answers.titles[0];
        EXPECT_EQ(answers.defaults[0], "a");
        EXPECT_EQ(answers.defaults[1], "b");
    }
    ASSERT_EQ(favouriteRows(bar), 2) << "two of one name both stay; an empty name adds nothing";
    EXPECT_EQ(bar.favouritesCombo()->currentIndex().row(), 1) << "the new one is chosen";
    EXPECT_EQ(dialog.currentPath(), folder_.at("b")) << "choosing it from code goes nowhere";

    // Choosing the first favourite goes to its folder; the box follows the folder.
    bar.favouritesCombo()->setCurrentIndex(zarn::ModelIndex(0, 0));
    // Here the choice is made through the box, so the browser must follow it, unlike the choice
    // the bar made itself after adding.
    EXPECT_EQ(dialog.currentPath(), folder_.at("a"));
    dialog.browser()->navigate(zarn::ShellPath(folder_.root()));
    // The root is nobody's favourite, so the box must show none; returning to b selects row 1
    // again.
    EXPECT_FALSE(bar.favouritesCombo()->currentIndex().isValid());
    dialog.browser()->navigate(zarn::ShellPath(folder_.at("b")));
    EXPECT_EQ(bar.favouritesCombo()->currentIndex().row(), 1);

    // Remove drops the chosen one, its file too, without asking.
    const String file = bar.favourites().item(1).linkFile;
    EXPECT_TRUE(enabled(bar, FileBrowserToolBar::kRemoveFavourite));
    click(bar, FileBrowserToolBar::kRemoveFavourite);
    EXPECT_EQ(favouriteRows(bar), 1);
    // The link file's path was noted before the removal, because the row that held it is gone
    // afterwards.
    EXPECT_FALSE(zarn::pathExists(file));
    EXPECT_FALSE(bar.favouritesCombo()->currentIndex().isValid());

    // A favourite whose folder is gone says so; nothing else changes.
    std::filesystem::remove_all(folder_.file("a"));
    const size_t entries = dialog.browser()->history().entries().size();
    {
        // The folder was deleted while its favourite stayed. Choosing it must bring one box, with
        // the history, the current folder and the row all unchanged.
        zarn::test::MessageBoxAnswers box({wxID_OK});
        bar.favouritesCombo()->setCurrentIndex(zarn::ModelIndex(0, 0));
        ASSERT_EQ(box.texts.size(), 1u);
        EXPECT_EQ(box.texts[0], "The folder \"" + folder_.file("a") + "\" does not exist.");
    }
    EXPECT_EQ(dialog.currentPath(), folder_.at("b"));
    EXPECT_EQ(dialog.browser()->history().entries().size(), entries);
    EXPECT_EQ(favouriteRows(bar), 1);

    // Gone before the favourites were read, as at the next start: the
    // message still names the folder, not the favourite.
    bar.favourites().load(bar.favourites().folder());
    // Reading the favourites again must keep the one whose folder is missing, or it could not be
    // chosen below.
    ASSERT_EQ(favouriteRows(bar), 1);
    {
        zarn::test::MessageBoxAnswers box({wxID_OK});
        bar.favouritesCombo()->setCurrentIndex(zarn::ModelIndex(0, 0));
        ASSERT_EQ(box.texts.size(), 1u);
        EXPECT_EQ(box.texts[0], "The folder \"" + folder_.file("a") + "\" does not exist.");
    }
}

// Two favourites of one name for two folders, added with the tool: the open
// list shows the names as given, the row under the pointer tips its folder,
// and a click on each row goes to that row's folder.
TEST_F(BrowseSetupDialogTest, ToolBarFavouritesOfOneNameTipTheirFoldersInTheOpenList)
{
    folder_.put("racing/a/x.zvs");
    folder_.put("testing/a/y.zvs");
    folder_.put("c/z.zvs");
    struct Row {
        const char* name;
        String folder;
    };
    // The first two rows share both the given name and the folder's own last name, a, so only the
    // full path can tell them apart.
    const Row rows[] = {{"Circuit", folder_.at("racing/a")}, {"Circuit", folder_.at("testing/a")}, {"Other", folder_.at("c")}};
    const int count = static_cast<int>(std::size(rows));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
        FileBrowserToolBar& bar = *dialog.toolBar();
        // Each theme gets its own favourites folder, since the link files written in the first
        // round would otherwise be loaded in the second.
        useFreshFavourites(bar, folder_.at(dark ? "favourites-dark" : "favourites-light"));
        {
            std::vector<std::string> names;
            for (const Row& row : rows)
                names.push_back(row.name);
            NamePromptAnswer answers(names);
            for (const Row& row : rows) {
                // Add Favourite takes the folder being shown, so the browser has to be in the
                // row's folder before the click.
                dialog.browser()->navigate(zarn::ShellPath(row.folder));
                click(bar, FileBrowserToolBar::kAddFavourite);
            }
            ASSERT_EQ(answers.titles.size(), std::size(rows));
        }
        ASSERT_EQ(favouriteRows(bar), count);

        // Taken after the favourites are added, as those steps send events directly; from here on
        // the real pointer is used.
        const zarn::test::UiInputLock lock;
        dialog.Move(zarn::test::inputAreaFor(dialog.GetSize()));
        ASSERT_TRUE(zarn::test::activate(dialog));
        zarn::gui::wx::ModelComboBox& combo = *bar.favouritesCombo();
        zarn::gui::wx::AbstractModelGrid& grid = *combo.popup().grid();
        wxUIActionSimulator sim;
        // Showing the popup may take some events to complete, so this waits until its grid is on
        // the screen. Pointer positions worked out earlier could be wrong.
        const auto open = [&] {
            combo.ShowPopup();
            return zarn::test::waitUntil([&] { return combo.IsPopupShown() && grid.viewport()->IsShownOnScreen(); });
        };
        const auto pointAt = [&](int row) {
            // The cell is given in the viewport's coordinates and converted to the screen's. The
            // point lies 10 pixels in from the left and halfway down, well inside the row.
            const wxRect cell = grid.cellRect(row, 0);
            const wxPoint at = grid.viewport()->ClientToScreen(cell.GetPosition() + wxPoint(10, cell.height / 2));
            // Moving the pointer is not enough: the popup has to have noticed the row, because
            // both the tip and the click depend on the hovered index.
            return zarn::test::movePointer(sim, at) &&
                   zarn::test::waitUntil([&] { return combo.popup().hoverIndex().row() == row; });
        };

        ASSERT_TRUE(open());
        ASSERT_EQ(grid.rowAxis().count(), count);
        // Bottom to top: a tip opens below the pointer, never over the next row.
        for (int row = count - 1; row >= 0; --row) {
            SCOPED_TRACE(row);
            ASSERT_TRUE(pointAt(row));
            zarn::test::drainEvents();
            EXPECT_EQ(zarn::toUtf8(grid.cellText(row, 0)), rows[row].name) << "the name as the user gave it";
            // The tip has to follow the pointer to each row: rows 0 and 1 show the same name but
            // must give racing/a and testing/a.
            EXPECT_EQ(grid.viewport()->GetToolTipText().utf8_string(), zarn::toUtf8(rows[row].folder));
            EXPECT_EQ(bar.favourites().item(row).name, zarn::fromUtf8(rows[row].name));
        }
        grid.Update();
        EXPECT_TRUE(zarn::test::saveControlPng(combo.popup(), dark ? "favourites-of-one-name-dark" : "favourites-of-one-name-light"));
        combo.HidePopup();
        zarn::test::drainEvents();

        // Each row chosen with a click goes to its own folder, from wherever the browser is.
        for (const int row : {0, 1, 2, 0}) {
            SCOPED_TRACE(row);
            // At the root no favourite is chosen, so each click is a real change. Row 0 comes
            // twice to show that it can be chosen again after the others.
            dialog.browser()->navigate(zarn::ShellPath(folder_.root()));
            // Moves the pointer off the list before it opens, so that pointAt brings it onto the
            // row afresh each time.
            ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
            ASSERT_TRUE(open());
            ASSERT_TRUE(pointAt(row));
            zarn::test::InputArrivals arrivals;
            sim.MouseDown();
            ASSERT_TRUE(arrivals.release(sim));
            // A click on a row closes the popup. The folder is checked after that and after a
            // drain, when the choice has taken effect.
            ASSERT_TRUE(zarn::test::waitUntil([&] { return !combo.IsPopupShown(); }));
            zarn::test::drainEvents();
            EXPECT_EQ(dialog.currentPath(), rows[row].folder);
            // Row 0 and row 1 look alike in the box, so the index is compared and not the text.
            EXPECT_EQ(combo.currentIndex().row(), row);
        }
        ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
        dialog.Hide();
    }
}

TEST_F(BrowseSetupDialogTest, ToolBarAFavouriteThatCannotBeWrittenIsReported)
{
    folder_.put("a/x.zvs");
    // A plain file takes the name of the favourites folder, so writing a link below it must fail.
    folder_.put("favourites", "a file where the folder should be");
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.at("a"));
    FileBrowserToolBar& bar = *dialog.toolBar();
    useFreshFavourites(bar, folder_.at("favourites"));
    // The name prompt keeps its default, then the failure is told.
    zarn::test::MessageBoxAnswers box({wxID_OK, wxID_OK});
    click(bar, FileBrowserToolBar::kAddFavourite);
    ASSERT_EQ(box.texts.size(), 2u);
    EXPECT_EQ(box.texts[0], "Please enter a display name for the favourite");
    // The message must name the place that could not be written and give the system's reason, and
    // the failed favourite must not stay as a row.
    EXPECT_NE(box.texts[1].find(folder_.file("favourites")), std::string::npos) << box.texts[1];
    EXPECT_NE(box.texts[1].find("Not a directory"), std::string::npos) << box.texts[1];
    EXPECT_EQ(favouriteRows(bar), 0);
}

TEST_F(BrowseSetupDialogTest, ToolBarPicturesOfTheToolBarInBothThemes)
{
    folder_.put("one.zvs");
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
        FileBrowserToolBar& bar = *dialog.toolBar();
        // Goes over the tools by number up to kToolCount, so a tool added to the enumeration
        // before it is checked for an icon as well.
        for (int tool = 0; tool < FileBrowserToolBar::kToolCount; ++tool)
            EXPECT_FALSE(bar.action(static_cast<FileBrowserToolBar::Tool>(tool)).icon().isEmpty()) << tool;
        dialog.Show();
        EXPECT_TRUE(listShows(dialog, {u"one.zvs"}));
        // Brings the tools' enabled states up to date before the picture is taken.
        actions().refresh();
        dialog.Update();
        for (int i = 0; i < 5; ++i) {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            wxTheApp->Yield();
        }
        EXPECT_TRUE(zarn::test::saveControlPng(bar, dark ? "file-browser-toolbar-dark" : "file-browser-toolbar-light"));
        dialog.Hide();
    }
}

} // namespace

namespace {

// What the automation's "path" and "name_filter" set.
TEST_F(BrowseSetupDialogTest, APathAndANameFilterFromAutomation)
{
    folder_.put("sub/inner.zvs");
    folder_.put("one.zvs");
    folder_.put("notes.txt");
    BrowseSetupDialog dialog(frame_, u"Save Setup", 2, folder_.root());
    dialog.fileNameBox()->ChangeValue("typed");
    // The path is an existing folder, so it is a place to go and not a file name.
    dialog.setPath(folder_.at("sub"));
    EXPECT_EQ(dialog.currentPath(), folder_.at("sub"));
    EXPECT_EQ(dialog.fileNameBox()->GetValue(), "typed") << "an existing folder leaves the name alone";
    // new.zvs does not exist, so the path is split: the browser returns to its parent, the root,
    // and the last part replaces the typed name.
    dialog.setPath(folder_.at("new.zvs"));
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    EXPECT_EQ(dialog.fileNameBox()->GetValue(), "new.zvs");
    // An empty path must be ignored, not taken as a request for a default folder.
    dialog.setPath(u"");
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    dialog.setNameFilter(u"*.txt");
    EXPECT_EQ(dialog.nameFilter(), u"*.txt");
    // Folders are listed whatever the filter.
    EXPECT_TRUE(listShows(dialog, {u"sub", u"notes.txt"})) << zarn::toUtf8(dialog.browser()->filterPattern());
}

} // namespace
