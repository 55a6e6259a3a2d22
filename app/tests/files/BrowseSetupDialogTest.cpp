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
#include "files/FileBrowserPanel.h"
#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "settings/UserSettings.h"
#include "setup/document/SetupFileTypes.h"
#include "zarn/os/Path.h"
#include "zarn/gui/wx/core/App.h"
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
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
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
    explicit BrowseBoxAnswerer(std::vector<int> answers) : answers_(std::move(answers)) { Register(); }
    ~BrowseBoxAnswerer() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<zarn::gui::wx::CustomDialog*>(dialog);
        if (box == nullptr)
            return wxID_NONE;
        const int answer = shown < static_cast<int>(answers_.size()) ? answers_[shown] : wxID_CANCEL;
        ++shown;
        wxWeakRef<wxDialog> weak(box);
        wxTheApp->CallAfter([weak, answer] {
            if (weak)
                weak->EndModal(answer);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<int> answers_;
};

// Presses Enter in the browser's name field.
struct FileBrowserPanelAccess {
    vantic::files::FileBrowserPanel* panel;

    void enter() const
    {
        wxCommandEvent event(wxEVT_TEXT_ENTER, panel->nameEdit()->GetId());
        event.SetEventObject(panel->nameEdit());
        panel->nameEdit()->ProcessWindowEvent(event);
    }
};

class BrowseSetupDialogTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        zarn::gui::wx::App::instance()->setDarkTheme(1);
        frame_ = new wxFrame(nullptr, wxID_ANY, "main");
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::gui::wx::App::instance()->setDarkTheme(0);
        zarn::setAppUserSettingsSource(nullptr);
        zarn::gui::wx::messageBoxSuppressCount() = 0;
        zarn::gui::wx::msgbox::clearAutomationLastError();
    }

    // Shows the dialog modally and runs step inside its loop; a dialog that
    // is still open after the step is cancelled, which the result shows.
    int runWith(BrowseSetupDialog& dialog, std::function<void()> step)
    {
        wxTheApp->CallAfter([&dialog, step] {
            step();
            if (!dialog.hasEnded())
                dialog.endDialog(wxID_CANCEL);
        });
        return dialog.ShowModal();
    }

    // Runs what the browser's workers posted until done holds.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        return zarn::test::waitUntil([&] {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            return done();
        });
    }

    // Waits for the list to show the entry, then selects it as a click does.
    void selectEntry(BrowseSetupDialog& dialog, const String& name)
    {
        zarn::gui::wx::FileListGrid& list = *dialog.browser()->list();
        const zarn::ShellPath path(zarn::joinPath(dialog.currentPath(), name));
        ASSERT_FALSE(path.isEmpty()) << zarn::toUtf8(name);
        ASSERT_TRUE(pumpUntil([&] { return list.model().rowOf(path).isValid(); }))
            << zarn::toUtf8(name) << " is not listed";
        list.select(list.sort().mapSelectionFrom(&list.model(), list.model().selectionOf({path})));
    }
    // The names the list shows, in its order.
    static std::vector<String> listedNames(BrowseSetupDialog& dialog)
    {
        const zarn::gui::wx::FileListModel& model = dialog.browser()->list()->model();
        std::vector<String> names;
        for (int row = 0; row < model.rowCount(zarn::ModelIndex::invalid()); ++row)
            names.push_back(model.entry(row)->name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Waits until the list shows exactly these names.
    bool listShows(BrowseSetupDialog& dialog, std::vector<String> names)
    {
        std::sort(names.begin(), names.end());
        return pumpUntil([&] { return listedNames(dialog) == names; });
    }

    static void writeSetupWithNotes(const String& path, const char16_t* notes)
    {
        Opalite5::LegacySession session;
        if (notes != nullptr) {
            ASSERT_TRUE(session.appendItem(TID_NOTES));
            ASSERT_TRUE(session.setUtf16(VID_LONG_VARSTR, notes));
        }
        ASSERT_EQ(session.saveToFile(path), 0u);
    }

    zarn::MemorySettings settings_;
    zarn::test::TempDir folder_{"vantic-browse"};
    wxFrame* frame_ = nullptr;
};

TEST_F(BrowseSetupDialogTest, FiltersByModeAndDisplayType)
{
    const String all = allSetupsFilter();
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
            BrowseSetupDialog dialog(frame_, u"Browse", c.mode, folder_.root(), 0);
            EXPECT_EQ(dialog.actionButton()->GetLabel(), c.action);
            EXPECT_EQ(dialog.systemDialogButton()->GetLabel(), "OS File Dialog");
            EXPECT_EQ(dialog.notes()->IsEditable(), c.editableNotes) << c.mode;
            EXPECT_EQ(dialog.settingsPrefix(), c.prefix);
            EXPECT_EQ(dialog.currentPath(), folder_.root());
            if (c.mode == 0 || c.mode == 2) {
                dialog.Show();
                dialog.Update();
                for (int i = 0; i < 5; ++i)
                    wxTheApp->Yield();
                EXPECT_TRUE(zarn::test::saveControlPng(dialog, c.mode == 0 ? "browse-setup-open" : "browse-setup-save"));
                dialog.Hide();
            }
        }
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
        settings_.setValueForKey(prefix + u"show_folders", zarn::Variant(false));
        settings_.setValueForKey(prefix + u"splitter/notes", zarn::Variant(String(u"210,-1")));
        settings_.setValueForKey(prefix + u"splitter/preview", zarn::Variant(String(u"330,-1")));
        {
            BrowseSetupDialog dialog(frame_, u"Browse", c.mode, folder_.root());
            EXPECT_EQ(dialog.hasPreview(), c.preview);
            dialog.Show();
            for (int i = 0; i < 5; ++i)
                wxTheApp->Yield();
            EXPECT_TRUE(dialog.browser()->tree()->IsShownOnScreen());
            dialog.Hide();
            // The save mode has no preview: its key is left as it was.
            settings_.setValueForKey(prefix + u"splitter/preview", zarn::Variant(String(u"untouched")));
        }
        EXPECT_TRUE(settings_.valueForKey(prefix + u"show_folders", zarn::Variant()).toBool());
        EXPECT_EQ(settings_.valueForKey(prefix + u"splitter/notes", zarn::Variant()).toString(), u"210,-1");
        EXPECT_EQ(settings_.valueForKey(prefix + u"splitter/preview", zarn::Variant()).toString(),
                  c.preview ? u"330,-1" : u"untouched");
        EXPECT_FALSE(settings_.valueForKey(prefix + u"browser", zarn::Variant()).toString().empty());
    }
}

TEST_F(BrowseSetupDialogTest, EmptyInitialPathOpensTheLastSetupFolder)
{
    zarn::setAppUserSettingsSource(nullptr);
    vantic::settings::UserSettings user;
    zarn::setAppUserSettingsSource([&user] { return &user; });
    const String last = folder_.put("last/a.zvs");
    user.setLastFolder(u"last_setup", zarn::parentPath(last));
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0);
    EXPECT_EQ(dialog.currentPath(), zarn::parentPath(last));
    zarn::setAppUserSettingsSource([this] { return &settings_; });
}

TEST_F(BrowseSetupDialogTest, SavingCompletesABareNameWithTheFilterExtension)
{
    BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
    const struct {
        const char16_t* typed;
        const char* leaf;
    } cases[] = {{u"abc", "abc.vx32.zvs"}, {u"abc.zvs", "abc.zvs"}, {u"", ""}};
    for (const auto& c : cases) {
        dialog.fileNameBox()->ChangeValue(toWx(c.typed));
        EXPECT_EQ(zarn::toUtf8(zarn::fileName(dialog.chosenPath())), c.leaf);
    }
    BrowseSetupDialog open(frame_, u"Open", 0, folder_.root(), 0);
    open.fileNameBox()->ChangeValue("abc");
    EXPECT_EQ(open.chosenPath(), folder_.at("abc"));
}

TEST_F(BrowseSetupDialogTest, OverwriteIsAskedAndOnlyYesAccepts)
{
    folder_.put("kept.vx32.zvs");
    zarn::test::ScopedMemoryLogger log;
    for (const int answer : {wxID_NO, wxID_YES}) {
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
        BrowseBoxAnswerer boxes({answer});
        const int result = runWith(dialog, [&] {
            dialog.fileNameBox()->ChangeValue("kept");
            dialog.acceptSelection();
        });
        EXPECT_EQ(boxes.shown, 1);
        EXPECT_EQ(result, answer == wxID_YES ? wxID_OK : wxID_CANCEL);
        EXPECT_EQ(dialog.chosenPath(), folder_.at("kept.vx32.zvs"));
    }
    bool asked = false;
    for (const std::string& line : log.lines())
        asked = asked || line.find("\"kept\" already exists.  Overwrite?") != std::string::npos;
    EXPECT_TRUE(asked);

    // A new name is taken without a question.
    BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
    BrowseBoxAnswerer boxes({});
    EXPECT_EQ(runWith(dialog,
                      [&] {
                          dialog.fileNameBox()->ChangeValue("fresh");
                          dialog.acceptSelection();
                      }),
              wxID_OK);
    EXPECT_EQ(boxes.shown, 0);
}

TEST_F(BrowseSetupDialogTest, OpeningNeedsAnExistingFileAndAFolderIsEntered)
{
    folder_.put("there.zvs");
    folder_.put("sub/inner.zvs");
    {
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
        zarn::gui::wx::messageBoxSuppressCount() = 1;
        EXPECT_EQ(runWith(dialog,
                          [&] {
                              dialog.fileNameBox()->ChangeValue("missing.zvs");
                              dialog.acceptSelection();
                          }),
                  wxID_CANCEL);
        zarn::gui::wx::messageBoxSuppressCount() = 0;
        EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(), u"Selected file does not exist.");
    }
    {
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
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
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        bool hidden = false;
        filedialogtest::Answer answer;
        answer.files = {toWx(folder_.at("picked.zvs"))};
        answer.beforeEnd = [&] { hidden = !dialog.IsShown(); };
        const int result = runWith(dialog, [&] {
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
        EXPECT_NE(seen->style & wxFD_OPEN, 0);
        EXPECT_NE(seen->style & wxFD_FILE_MUST_EXIST, 0);
        EXPECT_EQ(dialog.chosenPath(), folder_.at("picked.zvs"));
    }
    {
        BrowseSetupDialog dialog(frame_, u"Save Setup", 2, folder_.root(), 9);
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        filedialogtest::Answer answer;
        answer.button = wxID_CANCEL;
        bool stillOpen = true;
        const int result = runWith(dialog, [&] {
            filedialogtest::answerNextFileDialog(seen, answer);
            dialog.useSystemDialog();
            stillOpen = !dialog.hasEnded();
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_FALSE(stillOpen) << "cancelling the system dialog cancels the browse dialog";
        EXPECT_NE(seen->style & wxFD_SAVE, 0);
        EXPECT_NE(seen->style & wxFD_OVERWRITE_PROMPT, 0);
    }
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
        auto again = std::make_shared<filedialogtest::SeenDialog>();
        zarn::test::MessageBoxAnswers boxes({answer});
        const int result = runWith(dialog, [&] {
            filedialogtest::answerSaveDialog(seen, toWx(folder_.at("kept")), answer == wxID_NO ? again : nullptr);
            dialog.useSystemDialog();
        });
        EXPECT_TRUE(seen->answered);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"kept.vx32.zvs\" already exists.  Overwrite?"});
        EXPECT_EQ(again->answered, answer == wxID_NO) << "No shows the system dialog again";
        EXPECT_EQ(result, answer == wxID_YES ? wxID_OK : wxID_CANCEL);
        if (answer == wxID_YES) {
            EXPECT_EQ(dialog.chosenPath(), folder_.at("kept.vx32.zvs"));
        }
    }
}

TEST_F(BrowseSetupDialogTest, NotesOfTheSelectedSetup)
{
    writeSetupWithNotes(folder_.at("noted.zvs"), u"Front wing \u00e9t\u00e9");
    writeSetupWithNotes(folder_.at("plain.zvs"), nullptr);
    folder_.put("junk.zvs", "not a setup");
    folder_.put("folder/x.zvs");
    EXPECT_EQ(vantic::files::readSetupNotes(folder_.at("noted.zvs")), u"Front wing \u00e9t\u00e9");
    EXPECT_EQ(vantic::files::readSetupNotes(folder_.at("plain.zvs")), u"");
    EXPECT_EQ(vantic::files::readSetupNotes(folder_.at("junk.zvs")), u"");

    BrowseSetupDialog open(frame_, u"Open", 0, folder_.root());
    selectEntry(open, u"noted.zvs");
    EXPECT_EQ(fromWx(open.notes()->GetValue()), u"Front wing \u00e9t\u00e9");
    selectEntry(open, u"folder");
    EXPECT_TRUE(open.notes()->GetValue().empty());

    BrowseSetupDialog save(frame_, u"Save", 2, folder_.root(), 0);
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
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), u"Setup Files");
    EXPECT_EQ(types->itemText(1), u"All Files (*)");
    EXPECT_EQ(types->selection(), 0);
    EXPECT_EQ(dialog.browser()->filterPattern(), allSetupsFilter());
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
    FileBrowserPanelAccess panel{dialog.browser()};
    ASSERT_NE(panel.panel, nullptr);
    struct Folders : zarn::GuardedObject {
        std::vector<String> paths;
    } folders;
    panel.panel->folderChanged.connect(&folders, [&](zarn::ShellPath path) { folders.paths.push_back(path.fileSystemPath()); });

    panel.panel->addressBar()->commitTypedText(folder_.at("sub"));
    EXPECT_EQ(dialog.currentPath(), folder_.at("sub"));
    EXPECT_EQ(panel.panel->tree()->currentPath().fileSystemPath(), folder_.at("sub"));
    EXPECT_EQ(panel.panel->addressBar()->path().fileSystemPath(), folder_.at("sub"));

    // A folder typed into the name field and Enter: the browser goes there.
    dialog.fileNameBox()->ChangeValue(toWx(folder_.root()));
    EXPECT_EQ(runWith(dialog, [&] { panel.enter(); }), wxID_CANCEL);
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    EXPECT_EQ(folders.paths, (std::vector<String>{folder_.at("sub"), folder_.root()}));
    EXPECT_EQ(panel.panel->history().entries().size(), 3u) << "the starting folder, sub and back";

    // Back and forward walk the history.
    panel.panel->back();
    EXPECT_EQ(dialog.currentPath(), folder_.at("sub"));
    panel.panel->forward();
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    panel.panel->forward();
    EXPECT_EQ(dialog.currentPath(), folder_.root()) << "at the end";

    // Up goes to the parent folder through the tree, and back returns.
    panel.panel->up();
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
    for (const auto& [typed, names] : std::vector<std::pair<const char*, std::vector<String>>>{
             {"*.txt", {u"sub", u"abc.txt", u"xbc.txt"}},
             {"a?c*", {u"sub", u"abc.txt"}},
             {"*.zvs", {u"sub", u"abd.zvs"}},
         }) {
        dialog.fileNameBox()->ChangeValue(typed);
        panel.enter();
        EXPECT_TRUE(listShows(dialog, names)) << typed;
    }
}

TEST_F(BrowseSetupDialogTest, AFileSelectedInTheListOpens)
{
    folder_.put("deep/er/other.zvs");
    writeSetupWithNotes(folder_.at("deep/er/chosen.zvs"), u"");
    BrowseSetupDialog dialog(frame_, u"Open Setup", 0, folder_.root());
    dialog.navigateTo(folder_.at("deep/er"));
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
    list.activateCurrent();
    EXPECT_EQ(dialog.currentPath(), folder_.at("sub"));
    EXPECT_TRUE(listShows(dialog, {u"inner.zvs"}));

    dialog.browser()->back();
    EXPECT_EQ(dialog.currentPath(), folder_.root());
    selectEntry(dialog, u"picked.zvs");
    EXPECT_EQ(runWith(dialog, [&] { list.activateCurrent(); }), wxID_OK);
    EXPECT_EQ(dialog.fileNameBox()->GetValue(), "picked.zvs");
    EXPECT_EQ(dialog.currentPath(), folder_.root()) << "it stays in the file's folder";
    EXPECT_EQ(dialog.chosenPath(), folder_.at("picked.zvs"));
}

TEST_F(BrowseSetupDialogTest, AFolderThatIsNotThereIsCreatedWhenTheUserSaysSo)
{
    folder_.put("afile");
    zarn::test::ScopedMemoryLogger log;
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
        dialog.navigateTo(folder_.at("new/deeper"));
        EXPECT_EQ(boxes.shown, 1);
        EXPECT_TRUE(logged("The folder \"" + zarn::toUtf8(folder_.at("new/deeper")) + "\" does not exist.  Create it?"));
        EXPECT_FALSE(zarn::directoryExists(folder_.at("new")));
        EXPECT_EQ(dialog.currentPath(), folder_.root());
    }
    {
        // Yes: made with the folders missing above it, and shown.
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
        BrowseBoxAnswerer boxes({wxID_YES});
        dialog.navigateTo(folder_.at("new/deeper"));
        EXPECT_EQ(boxes.shown, 1);
        EXPECT_TRUE(zarn::directoryExists(folder_.at("new/deeper")));
        EXPECT_EQ(dialog.currentPath(), folder_.at("new/deeper"));
    }
    {
        // A file in the way: the failure is shown with its reason, and the
        // browser stays.
        BrowseSetupDialog dialog(frame_, u"Save", 2, folder_.root(), 9);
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
        dialog.browser()->goToTypedPath(u"not/there");
        EXPECT_EQ(boxes.shown, 0);
        EXPECT_EQ(dialog.currentPath(), folder_.root());
    }
}

TEST_F(BrowseSetupDialogTest, TheBrowserKeepsItsSashesInTheSettings)
{
    {
        BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
        dialog.browser()->mainSplitter()->setState(u"180,-1");
    }
    const String stored = settings_.valueForKey(u"OpenSetupDialog/browser", zarn::Variant()).toString();
    EXPECT_NE(stored.find(u"main_splitter"), String::npos) << zarn::toUtf8(stored);
    EXPECT_NE(stored.find(u"left_splitter"), String::npos) << zarn::toUtf8(stored);
    BrowseSetupDialog dialog(frame_, u"Open", 0, folder_.root());
    EXPECT_EQ(dialog.browser()->mainSplitter()->state(), u"180,-1");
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
        EXPECT_TRUE(pumpUntil([&] { return !dialog.browser()->tree()->selectPending(); })) << "the tree reaches the folder";
        selectEntry(dialog, u"one.zvs");
        dialog.Update();
        for (int i = 0; i < 5; ++i) {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            wxTheApp->Yield();
        }
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, dark ? "browse-setup-browser-dark" : "browse-setup-browser-light"));
        dialog.Hide();
    }
}

} // namespace
