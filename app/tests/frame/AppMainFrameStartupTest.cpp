// The frame's start-up: the splash it takes over and the setup the user
// begins with, from the command line or the start-up choices.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/image.h>

#include "AppMainFrameTestSupport.h"
#include "../files/TaskDialogCatcher.h"
#include "settings/UserSettings.h"
#include "zarn/gui/wx/core/SplashFrame.h"
#include "zarn/gui/wx/dialog/TaskButton.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace {

namespace gw = zarn::gui::wx;
using frame_test::AppMainFrameTest;
using frame_test::MainFrameStartupCommands;
using frame_test::mainFrameGone;

// Fades without waiting: each step moves the clock on.
class MainFrameTestSplash : public gw::SplashFrame {
public:
    // The base class and this class use the same clock, so the time moved on in pause() is the
    // time the fade reads. picture() is static because it runs before the object is built.
    explicit MainFrameTestSplash(zarn::test::FakeTimerClock& clock)
        : gw::SplashFrame(picture(), wxRect(0, 0, 400, 300), clock), clock_(clock)
    {
    }

protected:
    // Moves the clock on by 20 ms whatever wait is asked for and returns at once, so a fade takes
    // no real time.
    void pause(uint32_t) override { clock_.ms += 20; }

    static wxBitmap picture()
    {
        wxImage image(40, 30);
        // The alpha channel has to exist before it is filled, one byte for each of the 40 * 30 =
        // 1200 pixels; zero makes them fully transparent.
        image.InitAlpha();
        std::fill_n(image.GetAlpha(), 40 * 30, 0);
        return wxBitmap(image, 32);
    }

private:
    // A reference to the test's local clock, which must outlive the splash.
    zarn::test::FakeTimerClock& clock_;
};

TEST_F(AppMainFrameTest, TheHandedOverSplashGoesWithDestroySplash)
{
    zarn::test::FakeTimerClock clock;
    clock.ms = 1000;
    auto* splash = new MainFrameTestSplash(clock);
    // Becomes empty when the splash is deleted, which lets the test see the end of an object it no
    // longer owns.
    const zarn::GuardedPtr<gw::SplashFrame> watched(splash);
    frame_->handOverSplash(splash);
    // Past the splash's minimum time, so that it may go at once.
    clock.ms += 5000;
    frame_->destroySplash();
    // The deletion may come only with idle processing, so each try runs an idle pass before it
    // looks.
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return !watched;
    }));
    // Nothing handed over: nothing to do.
    frame_->handOverSplash(nullptr);
    frame_->destroySplash();
}

TEST_F(AppMainFrameTest, CommandLineSetupOpensAndTitlesTheFrame)
{
    const zarn::test::TempDir dir;
    const zarn::String file = dir.put("Race Car.zvs");
    auto commands = std::make_shared<MainFrameStartupCommands>();
    frame_->setSetupFileCommands(commands);
    frame_->startup({file});
    // Exactly one open, with the path as given, and below no default setup besides it.
    EXPECT_EQ(commands->opened, std::vector<zarn::String>{file});
    EXPECT_EQ(commands->defaults, 0);
    EXPECT_TRUE(frame_->startupFinished());
    EXPECT_EQ(frame_->GetTitle(), "Race Car.zvs - ZARN Vantic Studio");
}

TEST_F(AppMainFrameTest, NothingChosenGivesTheNewDefaultSetup)
{
    auto commands = std::make_shared<MainFrameStartupCommands>();
    frame_->setSetupFileCommands(commands);
    // No file on the command line and the start-up option not switched off here: the frame asks
    // for one default setup and opens nothing.
    frame_->startup({});
    EXPECT_TRUE(commands->opened.empty());
    EXPECT_EQ(commands->defaults, 1);
    EXPECT_TRUE(frame_->startupFinished());
    EXPECT_EQ(frame_->GetTitle(), "Untitled - ZARN Vantic Studio");
}

// Answers the start-up choices as they show, in order, and notes what they said.
struct MainFrameChoicesAnswerer {
    explicit MainFrameChoicesAnswerer(std::vector<int> answers) : answers(std::move(answers)) {}

    // Collects what a dialog shows before EndModal() lets startup() go on.
    void answer(gw::TaskDialog* dialog)
    {
        // No content noted yet means this is the first dialog, the only one saved as a picture.
        if (contents.empty())
            zarn::test::saveControlPng(*dialog, "startup-choices");
        contents.push_back(dialog->contentLabel() ? dialog->contentLabel()->GetLabel().ToStdString() : "");
        // Cleared for each dialog, so labels describes the last one, while contents grows by one
        // entry per dialog.
        labels.clear();
        for (wxControl* element : dialog->elements())
            if (auto* link = dynamic_cast<gw::TaskButton*>(element))
                labels.push_back(zarn::toUtf8(link->parameters().label));
        // When the answers run out, 5006 is given, the exit choice in the test below, so the
        // choices cannot come back forever.
        const int id = answers.empty() ? 5006 : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        dialog->EndModal(id);
    }

    std::vector<int> answers;
    std::vector<std::string> contents;
    std::vector<std::string> labels;
    // Last member, so it starts catching after the vectors exist and stops before they go.
    TaskDialogCatcher catcher{[this](gw::TaskDialog* dialog) { answer(dialog); }};
};

TEST_F(AppMainFrameTest, OptionOffShowsTheChoicesAndExitEndsWithoutASetup)
{
    zarn::MemorySettings settings;
    settings.setValueForKey(u"open_last_file_at_startup", zarn::Variant(false));
    // Installed before startup(), which has to find the option switched off.
    zarn::setAppUserSettingsSource([&settings]() -> zarn::ISettings* { return &settings; });
    auto commands = std::make_shared<MainFrameStartupCommands>();
    frame_->setSetupFileCommands(commands);
    {
        // Escape gives the new-setup dialog, whose cancel brings the choices back.
        MainFrameChoicesAnswerer answerer({5101, 5006});
        frame_->startup({});
        const std::string content = "Select from the following options";
        // Two entries with the same text: the choices came up once, and again after the new-setup
        // dialog was cancelled.
        EXPECT_EQ(answerer.contents, (std::vector<std::string>{content, content}));
        EXPECT_EQ(answerer.labels,
                  (std::vector<std::string>{"Open Setup...", "New Setup", "Exit ZARN Vantic Studio"}));
    }
    // Taken out before the local settings it refers to are gone.
    zarn::setAppUserSettingsSource(nullptr);
    EXPECT_EQ(commands->defaults, 0);
    EXPECT_TRUE(frame_->quitRequested());
    EXPECT_FALSE(frame_->startupFinished());
    EXPECT_TRUE(mainFrameGone());
    // The frame has destroyed itself, so the pointer is cleared to keep it from being used again.
    frame_ = nullptr;
}

} // namespace
