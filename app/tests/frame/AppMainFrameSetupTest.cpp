// The open setup as the frame shows it: opened, saved and locked setups,
// the title and the pages that follow the setup.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "AppMainFrameTestSupport.h"
#include "../files/TaskDialogCatcher.h"
#include "configure/ConfigureTab.h"
#include "export/FileInfoTab.h"
#include "files/SetupFileCommands.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include <export/locked/LockedSetup.h>
#include <setup/document/SetupModel.h>

namespace {

namespace gw = zarn::gui::wx;
using frame_test::AppMainFrameTest;
using frame_test::MainFrameFakeCommands;
using frame_test::MainFramePanel;

// Answers each save prompt with the next id, once the prompt is up, and keeps
// the ids of its elements.
class SavePromptAnswerer {
public:
    // The answers are dialog ids, used from front to back; in the test below 5101 cancels and 5104
    // discards.
    explicit SavePromptAnswerer(std::vector<int> answers) : answers_(std::move(answers)) {}

    // The ids of each prompt's links and buttons, in order.
    std::vector<std::vector<int>> links;

private:
    // Called by the catcher for a task dialog that is up. It notes the element ids first and then
    // ends the modal loop, which lets the closeSetup() call that opened the prompt return.
    void answer(gw::TaskDialog& dialog)
    {
        std::vector<int> ids;
        for (wxControl* element : dialog.elements())
            ids.push_back(element->GetId());
        // Added before the count is read below, so the size is the number of prompts so far, this
        // one included.
        links.push_back(ids);
        // Only the first prompt is saved as a picture.
        if (links.size() == 1)
            zarn::test::saveControlPng(dialog, "AppMainFrame-SavePrompt");
        const std::size_t n = links.size() - 1;
        // With the answers 5101 and 5104, the first prompt has n = 0 and gets 5101, the second n =
        // 1 and gets 5104. A third would find no answer and be cancelled, so that an unexpected
        // prompt fails the test's count instead of hanging it.
        dialog.EndModal(n < answers_.size() ? answers_[n] : 5101);
    }

    std::vector<int> answers_;
    // Declared last, so it is built after the vectors its callback uses and destroyed before them.
    // The callback holds this object's address, so the object has to stay where it is.
    TaskDialogCatcher catcher_{[this](gw::TaskDialog* dialog) { answer(*dialog); }};
};

// Follows one setup from opening through an edit to closing, with the title checked at each stage.
TEST_F(AppMainFrameTest, AnOpenedSetupTitlesTheFrameAndAPromptGuardsItsEdits)
{
    zarn::test::TempDir dir("frame-setup-commands");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    const wxString name = gw::toWx(AppMainFrame::productTitle());
    EXPECT_EQ(frame_->GetTitle(), "race.ovkvx7.zvs - " + name);
    EXPECT_TRUE(action("actions/fileSave").isEnabled());

    // The shared pointer keeps the first setup alive to the end of the test, so a later setup
    // cannot get the same address and the pointer comparisons below are sound.
    const auto open = frame_->setup();
    open->setNotes(u"edited");
    // The edit is made on the model directly, so the title is brought up to date by hand.
    frame_->refreshTitle();
    EXPECT_EQ(frame_->GetTitle(), "*race.ovkvx7.zvs [Modified] - " + name);
    {
        // Cancel keeps the setup; Discard replaces it with a new one of its model.
        SavePromptAnswerer answers({5101, 5104});
        // The result tells whether the close went through: false after the cancel, with the same
        // setup still in place, and true after the discard. The setup is still modified after the
        // cancel, which is why the second call asks again.
        EXPECT_FALSE(frame_->fileCommands().closeSetup());
        EXPECT_EQ(frame_->setup(), open);
        EXPECT_TRUE(frame_->fileCommands().closeSetup());
        ASSERT_EQ(answers.links.size(), 2u);
        // The order counts as well as the ids: they are compared as the dialog lists its elements.
        EXPECT_EQ(answers.links[0], (std::vector<int>{5103, 5104, 5101}));
    }
    EXPECT_NE(frame_->setup(), open);
    EXPECT_EQ(frame_->GetTitle(), "Untitled - " + name);
}

TEST_F(AppMainFrameTest, AFileThatFailsToOpenLeavesTheSetupAndSaysWhy)
{
    zarn::test::TempDir dir("frame-setup-damaged");
    const zarn::String good = dir.at("good.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(good));
    ASSERT_TRUE(frame_->openSetupFile(good));
    const auto open = frame_->setup();
    const zarn::String damaged = dir.at("damaged.ovkvx7.zvs");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is opened as a setup.
    std::ofstream(zarn::toUtf8(damaged)) << "not a setup";
    // Emptied first, so that the text found afterwards belongs to this failed open.
    gw::msgbox::clearAutomationLastError();
    // Raised around the one call that is to fail and lowered right after it; the count must come
    // out even, or later message boxes would stay suppressed too.
    ++gw::messageBoxSuppressCount();
    EXPECT_FALSE(frame_->openSetupFile(damaged));
    --gw::messageBoxSuppressCount();
    EXPECT_FALSE(gw::msgbox::automationLastError().empty());
    // The same object, not merely an equal one: the failed open must not have replaced the setup.
    EXPECT_EQ(frame_->setup(), open);
    EXPECT_EQ(frame_->GetTitle(), "good.ovkvx7.zvs - " + gw::toWx(AppMainFrame::productTitle()));
}

// Checks the key bound to Save, then runs the action through trigger() instead of sending the key
// itself.
TEST_F(AppMainFrameTest, SaveWithItsShortcutWritesTheSetupInPlace)
{
    zarn::test::TempDir dir("frame-setup-save");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    frame_->setup()->setNotes(u"edited");
    const wxAcceleratorEntry& shortcut = action("actions/fileSave").accelerator();
    EXPECT_EQ(shortcut.GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(shortcut.GetKeyCode(), 'S');
    gw::ActionEventArgs args(&action("actions/fileSave"));
    action("actions/fileSave").trigger(args);
    EXPECT_TRUE(args.handled);
    EXPECT_FALSE(frame_->setup()->isModified());
    // Loaded again from the path, so this checks the file on disk and not the setup in memory.
    EXPECT_EQ(SetupModel::create(path)->notes(), zarn::String(u"edited"));
}

// The version digits go in before the first dot: race.ovkvx7.zvs is saved as race000.ovkvx7.zvs,
// and the frame goes on with the new file.
TEST_F(AppMainFrameTest, SaveAsNewVersionGoesThroughTheTaskDelegateAndTitlesTheSavedFile)
{
    zarn::test::TempDir dir("frame-setup-new-version");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    frame_->setup()->setNotes(u"edited");
    gw::ActionEventArgs args(&action("actions/fileSaveNewVersion"));
    action("actions/fileSaveNewVersion").trigger(args);
    // The delegate names the version; its setup signal brings the title along.
    EXPECT_EQ(frame_->setup()->path(), dir.at("race000.ovkvx7.zvs"));
    EXPECT_FALSE(frame_->setup()->isModified());
    EXPECT_EQ(frame_->GetTitle(), "race000.ovkvx7.zvs - " + gw::toWx(AppMainFrame::productTitle()));
    // The first file still has empty notes, so the edit went into the new version alone.
    EXPECT_EQ(SetupModel::create(path)->notes(), zarn::String()) << "the earlier version is kept";
}

TEST_F(AppMainFrameTest, ALockedSetupOpensReadOnlyWithItsFileInfo)
{
    zarn::test::TempDir dir("frame-locked-setup");
    const zarn::String path = dir.at("race.zvsp");
    {
        // A locked setup made by hand; the 100 equal bytes are mere filler for its content. The
        // result 0 from save() means success.
        LockedSetup locked = LockedSetup::create();
        locked.setDisplayType(8);
        locked.setSetupBinary(std::vector<uint8_t>(100, 3));
        locked.setSetupName("Race");
        ASSERT_EQ(locked.save(path), 0u);
    }
    ASSERT_TRUE(frame_->openSetupFile(path));
    // An assertion that stops the test, since the checks below are only meant for this kind of
    // setup.
    ASSERT_EQ(frame_->setup()->setupKind(), 2);
    // Opening changed nothing, so closing has nothing to offer to save.
    EXPECT_FALSE(frame_->setup()->isModified());
    // Brings the actions in line with the setup just opened before their enabled states are read.
    frame_->refreshActionStates();
    for (const char* key : {"actions/fileSave", "actions/fileSaveAs", "actions/fileSaveNewVersion",
                            "actions/exportSetupBinary", "actions/exportRawSetup", "actions/exportLockedSetup",
                            "actions/exportLoggerSetup", "actions/exportXml", "actions/editPaste", "actions/editDelete"})
        EXPECT_FALSE(action(key).isEnabled()) << key;
    EXPECT_TRUE(action("actions/fileOpen").isEnabled());

    vantic::configure::ConfigureTab* tab = frame_->configureTab();
    ASSERT_NE(tab, nullptr);
    // The page has to be shown first, as currentPage() below returns whichever page is in front;
    // the cast then confirms that it is the file info page.
    ASSERT_TRUE(tab->showPageByKey(u"file_info"));
    auto* info = dynamic_cast<vantic::exporting::FileInfoTab*>(tab->currentPage());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->setupNameText()->text(), zarn::String(u"Race"));
    EXPECT_FALSE(info->extractButton()->IsEnabled());
}

// One call of titleText() and the title it should give.
struct MainFrameTitleCase {
    bool hasSetup;
    const char16_t* path;
    bool modified;
    const char16_t* title;
};

// Needs no frame: titleText() is called on the class with plain values, so this does not build on
// AppMainFrameTest.
class MainFrameTitleTest : public ::testing::TestWithParam<MainFrameTitleCase> {};

TEST_P(MainFrameTitleTest, NameMarkAndProduct)
{
    const auto& c = GetParam();
    EXPECT_EQ(AppMainFrame::titleText(c.hasSetup, c.path, c.modified), zarn::String(c.title));
}

// The empty first argument leaves the suite without a prefix. The cases show the order of choice:
// without a setup the product name stands alone, an empty path gives "Untitled", and otherwise the
// folders are dropped, so "/a/Race Car.vsx" gives "Race Car.vsx", with the star and "[Modified]"
// added when it is modified.
INSTANTIATE_TEST_SUITE_P(
    , MainFrameTitleTest,
    ::testing::Values(MainFrameTitleCase{false, u"", false, u"ZARN Vantic Studio"},
                      MainFrameTitleCase{true, u"", false, u"Untitled - ZARN Vantic Studio"},
                      MainFrameTitleCase{true, u"/a/Race Car.vsx", false, u"Race Car.vsx - ZARN Vantic Studio"},
                      MainFrameTitleCase{true, u"/a/Race Car.vsx", true,
                                         u"*Race Car.vsx [Modified] - ZARN Vantic Studio"}));

TEST_F(AppMainFrameTest, TitleFollowsTheOpenSetup)
{
    auto commands = std::make_shared<MainFrameFakeCommands>();
    commands->modified = false;
    // Installing the commands is enough to set the title; only the later change of the flag needs
    // refreshTitle().
    frame_->setSetupFileCommands(commands);
    EXPECT_EQ(frame_->GetTitle(), "Race Car.vsx - ZARN Vantic Studio");
    commands->modified = true;
    frame_->refreshTitle();
    EXPECT_EQ(frame_->GetTitle(), "*Race Car.vsx [Modified] - ZARN Vantic Studio");
    // The fake still reports a modified setup here, so it is left answering yes in case the frame
    // asks while it closes.
    commands->promptAnswer = true;
}

TEST_F(AppMainFrameTest, PanelsFollowTheSetupTheFrameInstalls)
{
    // The content window is the parent and deletes the panel with itself, so the test does not.
    auto* panel = new MainFramePanel(frame_->mainDockPanel()->contentWindow());
    // Deleted before a setup is installed: telling the panels about the new setup must not reach
    // one that is gone.
    auto* gone = new MainFramePanel(frame_->mainDockPanel()->contentWindow());
    delete gone;
    ASSERT_TRUE(frame_->fileCommands().newSetup(8));
    ASSERT_NE(frame_->setup(), nullptr);
    EXPECT_EQ(panel->setup(), frame_->currentSetup());
    // The same object seen through its base type, so the two accessors cannot drift apart
    // unnoticed.
    EXPECT_EQ(frame_->currentSetup(), std::static_pointer_cast<::Setup>(frame_->setup()));
}

} // namespace
