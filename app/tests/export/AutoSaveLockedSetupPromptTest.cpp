// The locked setup kept beside a saved setup: written when the settings ask,
// and the question before an existing one is overwritten, with the session's
// "Don't ask again" and Cancel.

#include "ExportTestSupport.h"

#include <export/kinds/SetupExportKinds.h>
#include <export/locked/AutoSaveLockedSetup.h>
#include <export/locked/LockedSetup.h>

#include "../files/TaskDialogCatcher.h"
#include "export/AutoSaveLockedSetupPrompt.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <wx/frame.h>

using namespace exporttest;
namespace ex = vantic::exporting;

namespace {

// Works on real files: each test starts with a saved setup on disk, lets the service write the
// locked one beside it, and then looks at the files, the log or the notices.
class AutoSaveLockedSetupPromptTest : public ExportWindowTest {
protected:
    void SetUp() override
    {
        ExportWindowTest::SetUp();
        // The remembered answers outlive a test. They are reset here and again in TearDown, so a
        // "Don't ask again" ticked in one test cannot silence the question in another.
        ex::resetAutoSaveLockedSetupAnswers();
        setupPath_ = file("demo.ovkvx7.zvs");
        const std::shared_ptr<SetupModel> setup = newSetup(setuptab_test::kNightModeDisplay);
        ASSERT_TRUE(setup->saveAs(exportTestText(setupPath_)));
        // The locked setup goes into the same folder under the setup's name, with the ending .zvs
        // turned into .zvsp.
        lockedPath_ = file("demo.ovkvx7.zvsp");
    }
    void TearDown() override
    {
        // A run may still be writing when the test body ends, so it is waited for before the base
        // fixture takes down its part.
        ex::autoSaveLockedSetupService().waitUntilIdle();
        ex::resetAutoSaveLockedSetupAnswers();
        ExportWindowTest::TearDown();
    }
    void configure(zarn::AutoSaveLockedSetup mode, zarn::OverwriteAutoSave overwrite)
    {
        settings_.setAutoSaveLockedSetup(mode);
        settings_.setAutoSaveLockedSetupOverwrite(overwrite);
    }

    std::string setupPath_;
    std::string lockedPath_;
};

} // namespace

TEST_F(AutoSaveLockedSetupPromptTest, OnSaveWritesALockedSetupBesideTheFile)
{
    configure(zarn::AutoSaveLockedSetup::OnSave, zarn::OverwriteAutoSave::AlwaysAsk);
    // The settings ask for a locked setup on save only, so the call made when programming must do
    // nothing and answer wxID_IGNORE.
    EXPECT_EQ(ex::autoSaveLockedSetupWhenProgramming(frame_, exportTestText(setupPath_)), wxID_IGNORE);
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_OK);
    // wxID_OK tells that a run was started, not that it has finished. The file can be looked for
    // only once the service is idle.
    ex::autoSaveLockedSetupService().waitUntilIdle();
    ASSERT_TRUE(std::filesystem::exists(lockedPath_));
    Opalite5::Session reopened;
    // Opens the result again from disk, with 0 meaning success, so the test covers a file that can
    // be used and not merely one that exists.
    ASSERT_EQ(reopenExportedStoreFile(exportTestText(lockedPath_), reopened), 0u);
    std::vector<uint8_t> binary;
    verifyLockedSetupIntegrity(LockedSetup(reopened), binary);
    EXPECT_FALSE(binary.empty());
    EXPECT_TRUE(std::filesystem::exists(setupPath_ + ".log"));

    // The reverse of the first check: with the other mode set, saving is the call that does
    // nothing.
    configure(zarn::AutoSaveLockedSetup::WhenProgramming, zarn::OverwriteAutoSave::AlwaysAsk);
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_IGNORE);
}

TEST_F(AutoSaveLockedSetupPromptTest, TheQuestionRemembersDontAskAgainButNotCancel)
{
    configure(zarn::AutoSaveLockedSetup::OnSave, zarn::OverwriteAutoSave::AlwaysAsk);
    { std::ofstream(lockedPath_, std::ios::binary) << "older locked setup"; }
    // Kept to show at the end that no call changed a single byte of the existing file.
    const std::vector<uint8_t> older = exportTestBytes(lockedPath_);
    // The catcher reads answer and tick by reference, so setting them between calls decides how
    // the next question is answered.
    int answer = wxID_CANCEL;
    bool tick = false;
    std::vector<std::string> asked;
    TaskDialogCatcher catcher([&](gw::TaskDialog* question) {
        asked.push_back(zarn::toUtf8(gw::fromWx(question->instructionLabel()->GetLabel())));
        if (tick)
            question->checkBox()->SetValue(true);
        question->endDialog(answer);
    });

    // Cancel is handed back to the caller and not remembered, so the next call asks again and the
    // number of questions goes from 1 to 2.
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_CANCEL);
    EXPECT_EQ(asked, std::vector<std::string>{"Overwrite Locked Setup?"});

    // No with the box ticked is the answer that is kept. It comes back as wxID_IGNORE, unlike
    // Cancel, so the caller can tell a skipped locked setup from a cancelled action.
    answer = wxID_NO;
    tick = true;
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_IGNORE);
    EXPECT_EQ(asked.size(), 2u);
    // Remembered for the session: no question, nothing written.
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_IGNORE);
    EXPECT_EQ(asked.size(), 2u);
    ex::autoSaveLockedSetupService().waitUntilIdle();
    EXPECT_EQ(exportTestBytes(lockedPath_), older);
}

TEST_F(AutoSaveLockedSetupPromptTest, AReleasedServiceIsMadeAfreshOnTheNextSave)
{
    // AlwaysOverwrite keeps the question out of this test, which has nothing in place to answer
    // it.
    configure(zarn::AutoSaveLockedSetup::OnSave, zarn::OverwriteAutoSave::AlwaysOverwrite);
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_OK);
    ex::autoSaveLockedSetupService().waitUntilIdle();
    // Released as the program's exit releases it: nothing is left to static
    // destruction, after the dispatcher its notices go to has gone.
    ex::releaseAutoSaveLockedSetupService();
    ASSERT_TRUE(std::filesystem::exists(lockedPath_));
    // With the first file gone, finding one after the second save proves that the new service
    // wrote it.
    std::filesystem::remove(lockedPath_);

    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_OK);
    ex::autoSaveLockedSetupService().waitUntilIdle();
    EXPECT_TRUE(std::filesystem::exists(lockedPath_));
}

// The log beside the setup names the locked setup the user gets, never the
// temporary binary it was built from.
TEST_F(AutoSaveLockedSetupPromptTest, TheLogNamesOnlyTheLockedSetup)
{
    configure(zarn::AutoSaveLockedSetup::WhenProgramming, zarn::OverwriteAutoSave::AlwaysOverwrite);
    EXPECT_EQ(ex::autoSaveLockedSetupWhenProgramming(frame_, exportTestText(setupPath_)), wxID_OK);
    ex::autoSaveLockedSetupService().waitUntilIdle();
    ASSERT_TRUE(std::filesystem::exists(lockedPath_));
    // Read only after the service is idle, when the run has written its lines to the log.
    std::ifstream in(setupPath_ + ".log");
    std::vector<std::string> exported;
    for (std::string line; std::getline(in, line);)
        if (line.find("Exported to") != std::string::npos)
            exported.push_back(line);
    // Comparing the whole list demands exactly one such line, so a second one naming a temporary
    // file would fail the test.
    EXPECT_EQ(exported, (std::vector<std::string>{"Info: Exported to " + lockedPath_}));
}

// The service's notices: posted once each, their text as HTML, a run's
// messages hidden after five seconds and the saved notice left to the user.
TEST_F(AutoSaveLockedSetupPromptTest, NoticesAreShownOnceAsHtml)
{
    // Each case pairs the plain text with the HTML expected from it. Every newline becomes a break
    // and the characters special to HTML are escaped, so /a&b/c.zvsp is shown as /a&amp;b/c.zvsp.
    // A time of 0 leaves the notice up until the user closes it.
    const struct {
        int level;
        const char16_t* text;
        int autoHideMs;
        const char16_t* html;
    } cases[] = {
        {1, u"Failed to save locked setup\n\n/a&b/c.zvsp\n\nno room", ex::kAutoSaveMessageShownMs,
         u"Failed to save locked setup<br/><br/>/a&amp;b/c.zvsp<br/><br/>no room"},
        {2, u"a <warning>", ex::kAutoSaveMessageShownMs, u"a &lt;warning&gt;"},
        {3, u"Locked setup saved to /x/y.zvsp", 0, u"Locked setup saved to /x/y.zvsp"},
    };
    auto* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(60, 60), wxSize(700, 500));
    main->Show();
    {
        // A controller of the test's own, in a block that ends before the main window is
        // destroyed, so it does not outlive the window it was given.
        zarn::gui::wx::NotificationController notes;
        notes.setMainWindow(main);
        for (const auto& c : cases) {
            SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.text)));
            const size_t before = notes.notifications().size();
            const auto shown = ex::showAutoSaveNotification(notes, c.level, c.text, c.autoHideMs);
            ASSERT_TRUE(shown);
            EXPECT_EQ(notes.notifications().size(), before + 1);
            EXPECT_EQ(shown->level, c.level);
            EXPECT_EQ(shown->text, zarn::String(c.html));
            ASSERT_TRUE(shown->panel);
            EXPECT_EQ(shown->panel->autoHideMs(), c.autoHideMs);
        }
    }
    // Destroy only schedules a top-level window for deletion. The pump handles messages still
    // waiting, and the idle pass then deletes the window within this test.
    main->Destroy();
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    wxTheApp->ProcessIdle();
}

// Each run tells the user once: saved, or why not, as HTML.
TEST_F(AutoSaveLockedSetupPromptTest, ARunIsShownAsOneNotice)
{
    configure(zarn::AutoSaveLockedSetup::OnSave, zarn::OverwriteAutoSave::AlwaysOverwrite);
    const struct {
        bool folderInTheWay;
        int level;
        std::string text;
    } cases[] = {
        // A folder where the locked setup would go cannot be replaced.
        {true, 1, "Failed to save locked setup<br/><br/>" + lockedPath_ + "<br/><br/>"},
        {false, 3, "Locked setup saved to " + lockedPath_},
    };
    // The service posts to this shared controller, so the notices are counted against the number
    // already there and the new one is taken away at the end of each case.
    auto& notes = zarn::gui::wx::NotificationController::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears what the case before left behind; the folder of the first case would make the
        // second one fail too.
        std::filesystem::remove_all(lockedPath_);
        if (c.folderInTheWay)
            std::filesystem::create_directories(lockedPath_ + "/taken");
        const size_t before = notes.notifications().size();
        // wxID_OK is expected in the failing case as well, because the call only starts the run.
        // The failure reaches the user through the notice.
        EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_OK);
        ex::autoSaveLockedSetupService().waitUntilIdle();
        // The notice is queued as a message for this thread. Waiting for the service does not show
        // it; pumping the dispatcher does.
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        ASSERT_EQ(notes.notifications().size(), before + 1);
        const std::shared_ptr<zarn::gui::wx::Notification> shown = notes.notifications().back();
        EXPECT_EQ(shown->level, c.level);
        // rfind with position 0 tests for a prefix. The failure text goes on with the system's
        // reason, so it cannot be compared whole.
        EXPECT_EQ(zarn::toUtf8(shown->text).rfind(c.text, 0), 0u) << zarn::toUtf8(shown->text);
        if (c.folderInTheWay) {
            EXPECT_NE(zarn::toUtf8(shown->text).find("<br/><br/>Is a directory"), std::string::npos)
                << "the system's reason: " << zarn::toUtf8(shown->text);
        }
        // In HTML a bare newline would show as a space, so none may be left in the text.
        EXPECT_EQ(shown->text.find(u'\n'), zarn::String::npos);
        notes.remove(shown);
    }
}
