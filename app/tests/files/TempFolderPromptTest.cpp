/*
 * Runs the temporary folder prompt through real modal task dialogs, with a fake environment in
 * place of the disk. The configured base string is the shared state: the code under test writes
 * it, and the fake derives from it whether a folder is usable. A test queues its replies with
 * answer() before the call that prompts, because that call blocks until its dialog ends; the
 * catcher then runs answerPrompt() inside the modal loop. Afterwards the test reads the configured
 * folder, the stored settings and the recorded prompts.
 */
#include <gtest/gtest.h>

#include "TaskDialogCatcher.h"

#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <set>

#include "files/TempFolder.h"
#include "files/TempFolderPrompt.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/os/DriveType.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

using zarn::String;
using namespace vantic::files;

namespace {

// Healthy unless the configured base is "/bad": then the sub-folder cannot be made.
class PromptEnvironment : public TempFolderEnvironment {
public:
    String configured = u"/bad";
    String configuredBase() const override { return configured; }
    void setConfiguredBase(const String& folder) override { configured = folder; }
    String systemTempPath() const override { return u"/system-tmp/"; }
    // Searching at position 0 alone makes this a prefix test: "/bad" and "/bad/x" are missing,
    // while "/good", "/chosen" and "/system-tmp/" exist.
    bool isDirectory(const String& path) const override { return path.rfind(u"/bad", 0) != 0; }
    // Creation fails, so a bad base stays bad until another one is configured.
    bool createDirectories(const String&) const override { return false; }
    bool makePrivateFolder(const String&) const override { return false; }
    Privacy folderPrivacy(const String& path) const override
    {
        return isDirectory(path) ? Privacy::Private : Privacy::Missing;
    }
    bool canWriteToFolder(const String& folder) const override { return isDirectory(folder); }
    std::optional<uint64_t> freeSpace(const String&) const override { return 10'000'000'000ULL; }
    int driveType(const String&) const override { return zarn::kDriveFixed; }
};

class TempFolderPromptTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        environment_ = std::make_shared<PromptEnvironment>();
        // The test keeps its own pointer to the installed environment, so it can change the
        // configured base between prompts.
        setTempFolderEnvironment(environment_);
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        frame_ = new wxFrame(nullptr, wxID_ANY, "main");
        frame_->Show();
    }
    void TearDown() override
    {
        // The catcher goes first: its handler captures this fixture, and destroying it also
        // disarms a call that is still queued.
        catcher_.reset();
        frame_->Destroy();
        zarn::setAppUserSettingsSource(nullptr);
        setTempFolderEnvironment(nullptr);
        // The tests' lambdas may capture their locals by reference, so they must not stay
        // installed for the next test.
        setTempFolderChooser(nullptr);
        setTempFolderPromptSplashCloser(nullptr);
    }

    // Answers the next prompts in order: the id that ends each, and whether
    // its check box is ticked first. Each prompt is caught as it initialises.
    void answer(std::vector<std::pair<int, bool>> answers)
    {
        // Replies are picked by shown_, which is not reset here, so this fits one call per test.
        answers_ = std::move(answers);
        catcher_ = std::make_unique<TaskDialogCatcher>(
            [this](zarn::gui::wx::TaskDialog* dialog) { answerPrompt(dialog); });
    }
    void answerPrompt(zarn::gui::wx::TaskDialog* dialog)
    {
        ++shown_;
        if (shown_ == 1)
            zarn::test::saveControlPng(*dialog, "temp-folder-problem");
        contents_.push_back(dialog->contentLabel() ? dialog->contentLabel()->GetLabel().ToStdString() : "");
        ASSERT_LE(shown_, static_cast<int>(answers_.size())) << "more prompts than answers";
        // shown_ was raised above, so the first prompt takes answers_[0] and the fourth
        // answers_[3].
        const auto [id, tick] = answers_[shown_ - 1];
        dialog->checkBox()->SetValue(tick);
        dialog->EndModal(id);
    }


    std::shared_ptr<PromptEnvironment> environment_;
    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
    std::vector<std::pair<int, bool>> answers_;
    std::vector<std::string> contents_;
    int shown_ = 0;
    std::unique_ptr<TaskDialogCatcher> catcher_;
};

// A true result asks the caller to check again, false to go on with the folder as it is.
TEST_F(TempFolderPromptTest, AnswersOfThePrompt)
{
    int splashClosed = 0;
    setTempFolderPromptSplashCloser([&] { ++splashClosed; });
    setTempFolderChooser([](const String& start) {
        EXPECT_EQ(start, u"/system-tmp/");
        return String(u"/chosen");
    });
    answer({{wxID_OK, false}, {wxID_DEFAULT, false}, {wxID_CANCEL, false}, {wxID_IGNORE, false}});
    EXPECT_TRUE(showTempFolderProblem(frame_, u"/bad", u"Problem."));
    EXPECT_EQ(environment_->configured, u"/chosen");
    EXPECT_TRUE(showTempFolderProblem(frame_, u"/bad", u"Problem."));
    EXPECT_EQ(environment_->configured, u"/system-tmp/");
    // Back to the bad folder, so that the check after closing can tell "left alone" from
    // "replaced".
    environment_->configured = u"/bad";
    EXPECT_TRUE(showTempFolderProblem(frame_, u"/bad", u"Problem.")) << "closing asks for another check";
    EXPECT_EQ(environment_->configured, u"/bad");
    EXPECT_FALSE(showTempFolderProblem(frame_, u"/bad", u"Problem."));
    EXPECT_FALSE(settings_.contains(kDontShowTempDirProblemsKey)) << "not ticked: nothing stored";
    EXPECT_EQ(shown_, 4);
    EXPECT_EQ(splashClosed, 4);
    ASSERT_FALSE(contents_.empty());
    EXPECT_NE(contents_[0].find("Temporary folder path:\n/bad\n\nSpecific error(s):\nProblem."), std::string::npos)
        << contents_[0];
}

TEST_F(TempFolderPromptTest, ContinueWithTheBoxTickedSilencesLaterStarts)
{
    answer({{wxID_IGNORE, true}});
    checkTempFolder(frame_);
    EXPECT_EQ(shown_, 1);
    EXPECT_TRUE(settings_.valueForKey(kDontShowTempDirProblemsKey, zarn::Variant(false)).toBool());
    // The problem remains, yet no prompt shows.
    EXPECT_FALSE(vantic::files::checkTempFolder().empty());
    checkTempFolder(frame_);
    EXPECT_EQ(shown_, 1);
    EXPECT_FALSE(showTempFolderProblem(nullptr, u"/bad", u"Problem.")) << "no parent: no prompt";
}

// Closing leaves "/bad" in place, so the second round prompts again; the chosen "/good" passes the
// third check and ends the loop.
TEST_F(TempFolderPromptTest, TheCheckRepeatsUntilTheFolderIsFine)
{
    setTempFolderChooser([](const String&) { return String(u"/good"); });
    answer({{wxID_CANCEL, false}, {wxID_OK, false}});
    checkTempFolder(frame_);
    EXPECT_EQ(shown_, 2) << "closed once, then a good folder chosen";
    EXPECT_EQ(environment_->configured, u"/good");
}

// The program's end cancels the prompt: the check stops instead of asking again.
TEST_F(TempFolderPromptTest, APromptCancelledByTheEndIsNotAskedAgain)
{
    bool ending = false;
    // Two replies for one expected prompt: an unwanted second prompt is then answered and counted
    // instead of running out of replies.
    answer({{wxID_CANCEL, false}, {wxID_CANCEL, false}});
    catcher_ = std::make_unique<TaskDialogCatcher>([&](zarn::gui::wx::TaskDialog* dialog) {
        // Set before the dialog ends, so the stop condition already holds when the check decides
        // whether to go round again.
        ending = true;
        answerPrompt(dialog);
    });
    checkTempFolder(frame_, [&] { return ending; });
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(environment_->configured, u"/bad");
}

} // namespace
