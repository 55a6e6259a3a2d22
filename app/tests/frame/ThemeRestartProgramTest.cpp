// Configure > Toggle Dark Theme, answered Yes: the program starts again into
// the setup that is open, not into the file it was started with. A setup
// with unsaved changes is asked about first; Cancel keeps it open, changes
// and all, and nothing restarts.

#include "../setuptab/MainFrameProgramTest.h"

#include <channels/logger/LoggerSetup.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <string>
#include <vector>

#include <wx/modalhook.h>

#include "files/SetupFileCommands.h"
#include "frame/DarkThemeSetting.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/TestSupport.h"

namespace {

// Answers the frame's "Save Changes?" question with Cancel.
class SavePromptCancel : public wxModalDialogHook {
public:
    SavePromptCancel() { Register(); }
    ~SavePromptCancel() override { Unregister(); }
    int asked = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dialog->GetName() != wxS("savePrompt"))
            return wxID_NONE;
        ++asked;
        return static_cast<int>(vantic::files::SavePromptAnswer::Cancel);
    }
    void Exit(wxDialog*) override {}
};

class ThemeRestartProgramTest : public setuptab_test::SettingsProgramTest {
protected:
    void SetUp() override
    {
        for (int i = 0; i < wxTheApp->argc; ++i)
            before_.push_back(wxTheApp->argv[i].utf8_string());
        first_ = makeSetup("started-with.ovkvx7.zvs");
        second_ = makeSetup("opened-later.ovkvx7.zvs");
        // The program was started with the first setup on its command line.
        setArguments({before_.empty() ? std::string("VanticStudio") : before_.front(), zarn::toUtf8(first_)});
        SettingsProgramTest::SetUp();
        ASSERT_TRUE(mainFrame_->openSetupFile(first_));
        ASSERT_TRUE(mainFrame_->openSetupFile(second_));
    }
    void TearDown() override
    {
        if (theMainFrame() == nullptr)
            mainFrame_ = nullptr;
        else
            mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        SettingsProgramTest::TearDown();
        setArguments(before_);
        gw::setRelaunchOnExit(false);
        gw::clearRelaunchArguments();
    }
    zarn::String makeSetup(const char* name)
    {
        const zarn::String path = dir_.at(name);
        const std::shared_ptr<SetupModel> setup = SetupModel::createNew(8);
        EXPECT_TRUE(setup && setup->saveAs(path));
        return path;
    }
    void setArguments(const std::vector<std::string>& arguments)
    {
        arguments_ = arguments;
        std::vector<char*> raw;
        for (std::string& argument : arguments_)
            raw.push_back(argument.data());
        raw.push_back(nullptr);
        wxTheApp->argv.Init(static_cast<int>(arguments_.size()), raw.data());
        wxTheApp->argc = static_cast<int>(arguments_.size());
    }
    // Yes to the theme's question; the frame closes when nothing holds it.
    void toggleTheme(bool closes)
    {
        std::vector<int> answers{wxID_YES};
        {
            const zarn::test::MessageBoxAnswers boxes(std::move(answers));
            EXPECT_TRUE(trigger("actions/darkTheme"));
            EXPECT_EQ(boxes.texts.size(), 1u);
        }
        if (closes) {
            EXPECT_TRUE(zarn::test::waitUntil([] {
                wxTheApp->ProcessIdle();
                return theMainFrame() == nullptr;
            }));
        }
        zarn::test::drainEvents();
        // The stored choice goes back for the cases after this one.
        vantic::frame::applyDarkThemeSetting(gw::isDarkTheme());
    }

    zarn::test::TempDir dir_{"theme-restart"};
    std::vector<std::string> before_;
    std::vector<std::string> arguments_;
    zarn::String first_;
    zarn::String second_;
};

TEST_F(ThemeRestartProgramTest, TheRestartOpensTheSetupThatIsOpen)
{
    toggleTheme(true);
    EXPECT_TRUE(gw::relaunchOnExit());
    ASSERT_TRUE(gw::relaunchArguments().has_value());
    EXPECT_EQ(*gw::relaunchArguments(), std::vector<zarn::String>{second_});
}

TEST_F(ThemeRestartProgramTest, UnsavedChangesAreAskedAboutAndCancelKeepsThemWithoutARestart)
{
    const std::shared_ptr<SetupModel> setup = mainFrame_->setup();
    SetupUndoStep::run(*setup, zarn::String(u"Set Loop Logging"),
                       [&](SetupUndoScope&) { channels::LoggerSetup(setup).setLoopLogging(true); });
    ASSERT_TRUE(setup->isModified());
    SavePromptCancel cancel;
    toggleTheme(false);
    EXPECT_EQ(cancel.asked, 1);
    ASSERT_EQ(theMainFrame(), mainFrame_) << "Cancel keeps the program";
    EXPECT_EQ(mainFrame_->setup(), setup);
    EXPECT_TRUE(setup->isModified());
    EXPECT_TRUE(channels::LoggerSetup(setup).isLoopLogging());
    EXPECT_FALSE(gw::relaunchOnExit());
}

} // namespace
