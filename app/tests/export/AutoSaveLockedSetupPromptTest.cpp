// The locked setup kept beside a saved setup: written when the settings ask,
// and the question before an existing one is overwritten, with the session's
// "Don't ask again" and Cancel.

#include "ExportTestSupport.h"

#include <export/kinds/SetupExportKinds.h>
#include <export/locked/AutoSaveLockedSetup.h>
#include <export/locked/LockedSetup.h>

#include "../files/TaskDialogCatcher.h"
#include "export/AutoSaveLockedSetupPrompt.h"

using namespace exporttest;
namespace ex = vantic::exporting;

namespace {

class AutoSaveLockedSetupPromptTest : public ExportWindowTest {
protected:
    void SetUp() override
    {
        ExportWindowTest::SetUp();
        ex::resetAutoSaveLockedSetupAnswers();
        setupPath_ = file("demo.ovkvx7.zvs");
        const std::shared_ptr<SetupModel> setup = newSetup(setuptab_test::kNightModeDisplay);
        ASSERT_TRUE(setup->saveAs(exportTestText(setupPath_)));
        lockedPath_ = file("demo.ovkvx7.zvsp");
    }
    void TearDown() override
    {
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
    EXPECT_EQ(ex::autoSaveLockedSetupWhenProgramming(frame_, exportTestText(setupPath_)), wxID_IGNORE);
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_OK);
    ex::autoSaveLockedSetupService().waitUntilIdle();
    ASSERT_TRUE(std::filesystem::exists(lockedPath_));
    Opalite5::Session reopened;
    ASSERT_EQ(reopenExportedStoreFile(exportTestText(lockedPath_), reopened), 0u);
    std::vector<uint8_t> binary;
    verifyLockedSetupIntegrity(LockedSetup(reopened), binary);
    EXPECT_FALSE(binary.empty());
    EXPECT_TRUE(std::filesystem::exists(setupPath_ + ".log"));

    configure(zarn::AutoSaveLockedSetup::WhenProgramming, zarn::OverwriteAutoSave::AlwaysAsk);
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_IGNORE);
}

TEST_F(AutoSaveLockedSetupPromptTest, TheQuestionRemembersDontAskAgainButNotCancel)
{
    configure(zarn::AutoSaveLockedSetup::OnSave, zarn::OverwriteAutoSave::AlwaysAsk);
    { std::ofstream(lockedPath_, std::ios::binary) << "older locked setup"; }
    const std::vector<uint8_t> older = exportTestBytes(lockedPath_);
    int answer = wxID_CANCEL;
    bool tick = false;
    std::vector<std::string> asked;
    TaskDialogCatcher catcher([&](gw::TaskDialog* question) {
        asked.push_back(zarn::toUtf8(gw::fromWx(question->instructionLabel()->GetLabel())));
        if (tick)
            question->verificationCheckBox()->SetValue(true);
        question->endDialog(answer);
    });

    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_CANCEL);
    EXPECT_EQ(asked, std::vector<std::string>{"Overwrite Locked Setup?"});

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
    configure(zarn::AutoSaveLockedSetup::OnSave, zarn::OverwriteAutoSave::AlwaysOverwrite);
    EXPECT_EQ(ex::autoSaveLockedSetupAfterSave(frame_, exportTestText(setupPath_)), wxID_OK);
    ex::autoSaveLockedSetupService().waitUntilIdle();
    // Released as the program's exit releases it: nothing is left to static
    // destruction, after the dispatcher its notices go to has gone.
    ex::releaseAutoSaveLockedSetupService();
    ASSERT_TRUE(std::filesystem::exists(lockedPath_));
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
    std::ifstream in(setupPath_ + ".log");
    std::vector<std::string> exported;
    for (std::string line; std::getline(in, line);)
        if (line.find("Exported to") != std::string::npos)
            exported.push_back(line);
    EXPECT_EQ(exported, (std::vector<std::string>{"Info: Exported to " + lockedPath_}));
}
