#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/generic/filectrlg.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <functional>

#include "FileDialogTestSupport.h"
#include "files/BrowseSetupDialog.h"
#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "settings/UserSettings.h"
#include "setup/document/SetupFileTypes.h"
#include "zarn/os/Path.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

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

    // Selects a list entry as a click does.
    static void selectEntry(BrowseSetupDialog& dialog, const String& name)
    {
        wxFileListCtrl* list = static_cast<wxGenericFileCtrl*>(dialog.browser())->GetFileList();
        const long item = list->FindItem(-1, toWx(name));
        if (item < 0)
            for (long i = 0; i < list->GetItemCount(); ++i)
                ADD_FAILURE() << "entry " << list->GetItemText(i).ToStdString() << " wild "
                              << dialog.browser()->GetWildcard().ToStdString() << " index "
                              << dialog.browser()->GetFilterIndex() << " dir " << list->GetDir().ToStdString();
        ASSERT_GE(item, 0) << zarn::toUtf8(name);
        list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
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

} // namespace
