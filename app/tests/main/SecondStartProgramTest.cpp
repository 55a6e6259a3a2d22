// A second start of the program while it runs: the running program takes
// the file, the second start ends.

#include <signal.h>
#include <sys/wait.h>

#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <setup/document/SetupModel.h>

#include "zarn/testing/TestSupport.h"

#include "ProgramRun.h"

#include <X11/keysym.h>

using namespace program_test;

namespace {

class SecondStartProgramTest : public ProgramTest {
protected:
    SecondStartProgramTest() : ProgramTest("second-start") {}

    // A new setup saved under the name in the test's folder.
    fs::path savedSetup(const std::string& name) const
    {
        const fs::path path = dir() / name;
        EXPECT_TRUE(SetupModel::createNew(8)->saveAs(zarn::fromUtf8(path.native()))) << path;
        return path;
    }
};

struct SecondStartCase {
    const char* name;
    // The file the second start names, in the test's folder; none when empty.
    const char* file;
    // What the running program's log then holds.
    const char* logged;
};

void PrintTo(const SecondStartCase& secondCase, std::ostream* out)
{
    *out << secondCase.name;
}

class AppSecondStartTest : public SecondStartProgramTest, public ::testing::WithParamInterface<SecondStartCase> {
protected:
    // The lines that mark a process as running (the next start reads them).
    int runningMarks() const
    {
        std::istringstream marks(zarn::test::readFile(marker()));
        int running = 0;
        for (std::string line; std::getline(marks, line);)
            if (line.find_first_not_of(" \r\t") != std::string::npos)
                ++running;
        return running;
    }
};

// A second start while the program runs opens no window of its own: it hands
// its file (or, without one, the request to show the window) to the running
// program and ends at once. A setup opens there, and a file the program does
// not open is answered with the types it opens, not as a drop.
TEST_P(AppSecondStartTest, HandsItsFileToTheRunningProgramAndEnds)
{
    PrivateSessionBus bus;
    const fs::path setup = savedSetup("race.ovkvx7.zvs");
    zarn::test::writeFile(dir() / "session.itlog", "not a setup");
    ProgramRun first(dir(), {}, "program-output.txt", {bus.environment()});
    ASSERT_TRUE(first.waitForTitle("Untitled - " + kTitle)) << first.output();
    ASSERT_TRUE(waitUntilLogged("comRegisterClassObject: serving ZarnVanticStudio.Application")) << first.output();

    std::vector<std::string> arguments;
    if (*GetParam().file)
        arguments.push_back((dir() / GetParam().file).native());
    ProgramRun second(dir(), arguments, "second-output.txt", {bus.environment()});
    const auto secondStatus = second.waitForExit();
    EXPECT_TRUE(secondStatus && WIFEXITED(*secondStatus) && WEXITSTATUS(*secondStatus) == 0)
        << describeStatus(secondStatus) << "\n" << second.output();
    EXPECT_TRUE(waitUntilLogged(GetParam().logged)) << logs().back();
    const std::string title = std::string(GetParam().name) == "Setup" ? "race.ovkvx7.zvs - " + kTitle
                                                                       : "Untitled - " + kTitle;
    EXPECT_TRUE(first.waitForTitle(title)) << first.output();
    // One main window, one log, one running mark: the second start left nothing.
    EXPECT_EQ(first.windowsTitled(title), 1);
    EXPECT_EQ(logs().size(), 1u);
    EXPECT_EQ(runningMarks(), 1) << zarn::test::readFile(marker());
    EXPECT_EQ(logs().back().find("You can't drop files"), std::string::npos) << logs().back();

    first.signal(SIGTERM);
    expectCleanEnd(first, "App: SIGTERM received; closing the main window");
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppSecondStartTest,
    ::testing::Values(SecondStartCase{"Setup", "race.ovkvx7.zvs", "AppMainFrame::openSetup_i: "},
                      SecondStartCase{"NotASetup", "session.itlog",
                                      "session.itlog\": it opens setups (.zvs, .hmr and .zvsp files), screen "
                                      "files (.zvsscreen) and CAN databases (.dbc)."},
                      SecondStartCase{"NoFile", "", "IPC: Raise"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a session bus the second start cannot reach the running program:
// it says so and why, opens no main window and ends with a failure.
TEST_F(SecondStartProgramTest, WithoutASessionBusSaysWhyAndEnds)
{
    ProgramRun first(dir(), {}, "program-output.txt", {"DBUS_SESSION_BUS_ADDRESS=disabled:"});
    ASSERT_TRUE(first.waitForTitle("Untitled - " + kTitle)) << first.output();
    const fs::path database = dir() / "car.dbc";
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "opendbc/can__tests__test.dbc", database);
    ProgramRun second(dir(), {database.native()}, "second-output.txt", {"DBUS_SESSION_BUS_ADDRESS=disabled:"});
    ASSERT_TRUE(second.waitForTitle(kMessageTitle)) << second.output();
    EXPECT_EQ(second.windowsTitled("Untitled - " + kTitle), 0);
    ASSERT_TRUE(second.typeInto(kMessageTitle, {XK_Return}));
    const auto status = second.waitForExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << describeStatus(status);
    EXPECT_NE(second.output().find("Vantic Studio is already running, but \"" + database.native() +
                                   "\" could not be handed to it: No session bus: "),
              std::string::npos)
        << second.output();
    first.signal(SIGTERM);
    expectCleanEnd(first, "App: SIGTERM received; closing the main window");
}

// The running program has no session bus, this start has one: it says at
// once that the running program takes no requests and why (the bus it could
// not reach), not that it is starting, and ends with a failure.
TEST_F(SecondStartProgramTest, ARunningProgramWithoutABusIsNamedAsTheReason)
{
    // Made before any program runs: the bus's watcher process, forked once,
    // must not inherit the test's input lock.
    PrivateSessionBus bus;
    ProgramRun first(dir(), {}, "program-output.txt", {"DBUS_SESSION_BUS_ADDRESS=disabled:"});
    ASSERT_TRUE(first.waitForTitle("Untitled - " + kTitle)) << first.output();
    ASSERT_TRUE(waitUntilLogged("later starts of the program cannot hand their files to this one")) << first.output();
    const fs::path setup = savedSetup("race_2.ovkvx7.zvs");
    ProgramRun second(dir(), {setup.native()}, "second-output.txt", {bus.environment()});
    ASSERT_TRUE(second.waitForTitle(kMessageTitle)) << second.output();
    ASSERT_TRUE(second.typeInto(kMessageTitle, {XK_Return}));
    const auto status = second.waitForExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << describeStatus(status);
    EXPECT_NE(second.output().find("Vantic Studio is already running, but \"" + setup.native() +
                                   "\" could not be handed to it: it takes no requests from later starts (No "
                                   "session bus: DBUS_SESSION_BUS_ADDRESS is \"disabled:\", which cannot be reached: "),
              std::string::npos)
        << second.output();
    EXPECT_EQ(second.output().find("does not take requests yet"), std::string::npos) << second.output();
    EXPECT_EQ(first.windowsTitled("race_2.ovkvx7.zvs - " + kTitle), 0);
    first.signal(SIGTERM);
    expectCleanEnd(first, "App: SIGTERM received; closing the main window");
}

// What a second start says at once while the program cannot take its file yet.
std::string waitsForTheProgram(const fs::path& file)
{
    return "Vantic Studio is already running and is busy or waits for an answer in one of its windows; \"" +
           file.native() + "\" opens there as soon as it is free.";
}

bool exitedWithSuccess(ProgramRun& run)
{
    const auto status = run.waitForExit();
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// File > Exit on unsaved edits asks "Save Changes?". A file handed over
// meanwhile asks nothing over that question and opens nothing under it: it
// waits, and the second start says so at once. Exit cancelled, the handed
// file goes through the same question as File > Open, and cancelled there
// too, the edited setup is still open, its edits in place.
TEST_F(SecondStartProgramTest, AFileHandedDuringTheExitQuestionWaitsAndTheEditsStay)
{
    PrivateSessionBus bus;
    const fs::path demo = dir() / "design-demo.zvs";
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", demo);
    const std::string saved = zarn::test::readFile(demo);
    const fs::path race = savedSetup("race.ovkvx7.zvs");
    ProgramRun first(dir(), {demo.native()}, "program-output.txt", {bus.environment()});
    ASSERT_TRUE(first.waitForTitle("design-demo.zvs - " + kTitle)) << first.output();
    ASSERT_TRUE(first.moveAGauge("design-demo.zvs")) << first.output();
    const std::string modified = "*design-demo.zvs [Modified] - " + kTitle;
    ASSERT_TRUE(waitUntilLogged("comRegisterClassObject: serving ZarnVanticStudio.Application")) << first.output();
    // The save question carries the frame's title.
    ASSERT_EQ(bus.invokeAction("actions/exit"), "");
    ASSERT_TRUE(first.waitForWindowsTitled(modified, 2)) << first.output();

    ProgramRun second(dir(), {race.native()}, "second-output.txt", {bus.environment()});
    ASSERT_TRUE(second.waitForOutput(waitsForTheProgram(race))) << second.output();
    ASSERT_TRUE(waitUntilLogged("IPC: OpenFile " + race.native())) << logs().back();
    EXPECT_FALSE(second.exited()) << second.output();
    EXPECT_EQ(first.windowsTitled(modified), 2) << "one question, not two";

    // Cancel: the program goes on, and the handed file asks its own question.
    const auto questions = [this] {
        const std::string log = logs().back();
        int asked = 0;
        for (size_t at = log.find("AppMainFrame::promptSaveSetup"); at != std::string::npos;
             at = log.find("AppMainFrame::promptSaveSetup", at + 1))
            ++asked;
        return asked;
    };
    EXPECT_EQ(questions(), 1);
    ASSERT_TRUE(first.typeIntoDialog(modified, {XK_Escape}));
    EXPECT_TRUE(exitedWithSuccess(second)) << second.output();
    for (int i = 0; i < 1200 && questions() < 2; ++i)
        std::this_thread::sleep_for(kPoll);
    ASSERT_EQ(questions(), 2) << logs().back();
    ASSERT_TRUE(first.waitForWindowsTitled(modified, 2)) << first.output();
    ASSERT_TRUE(first.typeIntoDialog(modified, {XK_Escape}));
    ASSERT_TRUE(first.waitForWindowsTitled(modified, 1)) << first.output();
    EXPECT_EQ(logs().back().find("AppMainFrame::openSetup_i: " + race.native()), std::string::npos) << logs().back();
    EXPECT_EQ(zarn::test::readFile(demo), saved);

    // The edits are still there to be kept: the close keeps them in the backup.
    first.signal(SIGTERM);
    expectCleanEnd(first, "App: SIGTERM received; closing the main window");
    EXPECT_NE(logs().back().find("AppMainFrame::onClose: unsaved changes kept in \""), std::string::npos)
        << logs().back();
}

// A handed file waits while any dialog of the program waits for an answer,
// and opens once it is closed; the dialog stays in front meanwhile.
TEST_F(SecondStartProgramTest, AFileHandedUnderADialogOpensOnceTheDialogCloses)
{
    PrivateSessionBus bus;
    const fs::path open = savedSetup("open.ovkvx7.zvs");
    const fs::path race = savedSetup("race.ovkvx7.zvs");
    ProgramRun first(dir(), {open.native()}, "program-output.txt", {bus.environment()});
    ASSERT_TRUE(first.waitForTitle("open.ovkvx7.zvs - " + kTitle)) << first.output();
    ASSERT_TRUE(waitUntilLogged("comRegisterClassObject: serving ZarnVanticStudio.Application")) << first.output();
    const std::string about = "About " + kTitle;
    ASSERT_EQ(bus.invokeAction("actions/about"), "");
    ASSERT_TRUE(first.waitForTitle(about)) << first.output();

    ProgramRun second(dir(), {race.native()}, "second-output.txt", {bus.environment()});
    ASSERT_TRUE(second.waitForOutput(waitsForTheProgram(race))) << second.output();
    ASSERT_TRUE(waitUntilLogged("IPC: OpenFile " + race.native())) << logs().back();
    EXPECT_FALSE(second.exited()) << second.output();
    EXPECT_EQ(first.windowsTitled("open.ovkvx7.zvs - " + kTitle), 1);
    EXPECT_EQ(first.windowsTitled(about), 1);

    ASSERT_TRUE(first.typeInto(about, {XK_Escape}));
    EXPECT_TRUE(exitedWithSuccess(second)) << second.output();
    EXPECT_TRUE(first.waitForTitle("race.ovkvx7.zvs - " + kTitle)) << first.output();
    first.signal(SIGTERM);
    expectCleanEnd(first, "App: SIGTERM received; closing the main window");
}

// A file handed while a menu of the program is open raises nothing over the
// menu, which stays open on top; the running program says that the file
// waits, and it opens once the menu is closed.
TEST_F(SecondStartProgramTest, AFileHandedWhileAMenuIsOpenRaisesNothingAndOpensOnceItCloses)
{
    PrivateSessionBus bus;
    const fs::path race = savedSetup("race.ovkvx7.zvs");
    ProgramRun first(dir(), {}, "program-output.txt", {bus.environment()});
    const std::string title = "Untitled - " + kTitle;
    ASSERT_TRUE(first.waitForTitle(title)) << first.output();
    ASSERT_TRUE(waitUntilLogged("IPC: serving ZarnVanticStudio.Instance")) << first.output();
    // A click on the menu bar's first title, at the window's top left.
    constexpr char kMenu[] = "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    for (int attempt = 0; attempt < 5 && first.windowsOfType(kMenu) == 0; ++attempt) {
        ASSERT_TRUE(first.clickAt(title, 16, 10));
        first.waitForWindowsOfType(kMenu, 1, 2s);
    }
    ASSERT_EQ(first.windowsOfType(kMenu), 1) << "the File menu did not open";
    ASSERT_TRUE(first.isAbove(kMenu, title));

    ProgramRun second(dir(), {race.native()}, "second-output.txt", {bus.environment()});
    ASSERT_TRUE(second.waitForOutput(waitsForTheProgram(race))) << second.output();
    ASSERT_TRUE(waitUntilLogged("IPC: OpenFile " + race.native())) << logs().back();
    EXPECT_TRUE(waitUntilLogged("AppMainFrame: \"race.ovkvx7.zvs\" waits to open")) << logs().back();
    // The program has had the request for a while: the menu is still open
    // and above the window, and the file has not opened under it.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(first.windowsOfType(kMenu), 1);
    EXPECT_TRUE(first.isAbove(kMenu, title)) << "the window was raised over its open menu";
    EXPECT_EQ(first.windowsTitled(title), 1);
    EXPECT_FALSE(second.exited()) << second.output();

    ASSERT_TRUE(first.typeIntoWindowOfType(kMenu, {XK_Escape}));
    EXPECT_TRUE(first.waitForWindowsOfType(kMenu, 0)) << first.output();
    EXPECT_TRUE(exitedWithSuccess(second)) << second.output();
    EXPECT_TRUE(first.waitForTitle("race.ovkvx7.zvs - " + kTitle)) << first.output();
    first.signal(SIGTERM);
    expectCleanEnd(first, "App: SIGTERM received; closing the main window");
}

// A program too busy to answer (here: stopped) is waited for, and the second
// start says so at once instead of staying silent; the file opens once the
// program answers.
TEST_F(SecondStartProgramTest, ABusyProgramIsWaitedForAndTheWaitIsSaid)
{
    PrivateSessionBus bus;
    const fs::path race = savedSetup("race.ovkvx7.zvs");
    ProgramRun first(dir(), {}, "program-output.txt", {bus.environment()});
    ASSERT_TRUE(first.waitForTitle("Untitled - " + kTitle)) << first.output();
    ASSERT_TRUE(waitUntilLogged("comRegisterClassObject: serving ZarnVanticStudio.Application")) << first.output();
    ASSERT_TRUE(waitUntilLogged("IPC: serving ZarnVanticStudio.Instance")) << first.output();

    first.signal(SIGSTOP);
    ProgramRun second(dir(), {race.native()}, "second-output.txt", {bus.environment()});
    const bool said = second.waitForOutput(waitsForTheProgram(race));
    first.signal(SIGCONT);
    ASSERT_TRUE(said) << second.output();
    EXPECT_TRUE(exitedWithSuccess(second)) << second.output();
    EXPECT_TRUE(first.waitForTitle("race.ovkvx7.zvs - " + kTitle)) << first.output();
    first.signal(SIGTERM);
    expectCleanEnd(first, "App: SIGTERM received; closing the main window");
}

// With a program started for automation running, a plain start holds the
// instance lock; a third start's file goes to that one, not to the
// automation's hidden window, though the automation program came first.
TEST_F(SecondStartProgramTest, TheFileGoesToTheInstanceThatHoldsTheLock)
{
    PrivateSessionBus bus;
    const fs::path race = savedSetup("race.ovkvx7.zvs");
    ProgramRun automated(dir(), {"-automated"}, "automated-output.txt", {bus.environment()});
    ASSERT_TRUE(waitUntilLogged("comRegisterClassObject: serving ZarnVanticStudio.Application")) << automated.output();
    ProgramRun plain(dir(), {}, "program-output.txt", {bus.environment()});
    ASSERT_TRUE(plain.waitForTitle("Untitled - " + kTitle)) << plain.output();

    ProgramRun third(dir(), {race.native()}, "third-output.txt", {bus.environment()});
    EXPECT_TRUE(exitedWithSuccess(third)) << third.output();
    EXPECT_TRUE(plain.waitForTitle("race.ovkvx7.zvs - " + kTitle)) << plain.output();
    for (const std::string& log : logs()) {
        if (log.find("COM automated") != std::string::npos) {
            EXPECT_EQ(log.find("IPC: OpenFile"), std::string::npos) << log;
        }
    }
    plain.signal(SIGTERM);
    automated.signal(SIGTERM);
    EXPECT_TRUE(exitedWithSuccess(plain)) << plain.output();
    EXPECT_TRUE(exitedWithSuccess(automated)) << automated.output();
}

} // namespace
