// A second start of the program while it runs: the running program takes
// the file, the second start ends.

#include <signal.h>
#include <sys/wait.h>

#include <sstream>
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
    const fs::path setup = dir() / "race.ovkvx7.zvs";
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(zarn::fromUtf8(setup.native())));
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

} // namespace
