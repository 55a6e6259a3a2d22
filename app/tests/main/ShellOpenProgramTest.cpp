// What the program hands to the desktop's launcher and the desktop cannot
// open: the program goes on at once, and says in a box what was not opened
// and why once the launcher has ended.

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ProgramRun.h"

#include <X11/keysym.h>

using namespace program_test;

namespace {

class ShellOpenProgramTest : public ProgramTest {
protected:
    ShellOpenProgramTest() : ProgramTest("shell-open")
    {
        const fs::path stub = dir() / "bin" / "xdg-open";
        fs::create_directories(stub.parent_path());
        std::ofstream(stub) << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
        fs::permissions(stub, fs::perms::owner_all);
    }
    std::string path() const
    {
        return "PATH=" + (dir() / "bin").native() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    }
};

// Help > Help... with no program for the help's pages on the desktop.
TEST_F(ShellOpenProgramTest, HelpWithNoProgramForItsPagesSaysSoInABox)
{
    PrivateSessionBus bus;
    ProgramRun program(dir(), {}, "program-output.txt", {bus.environment(), path()});
    const std::string title = "Untitled - " + kTitle;
    ASSERT_TRUE(program.waitForTitle(title)) << program.output();
    ASSERT_TRUE(waitUntilLogged("comRegisterClassObject: serving ZarnVanticStudio.Application")) << program.output();
    ASSERT_EQ(bus.invokeAction("actions/help"), "");
    ASSERT_TRUE(program.waitForTitle(kMessageTitle)) << program.output();
    EXPECT_TRUE(waitUntilLogged("index.html: the desktop has no program for it (xdg-open: no method available for "
                                "opening '"))
        << logs().back();
    EXPECT_TRUE(logged("The help file \"")) << logs().back();
    ASSERT_TRUE(program.typeInto(kMessageTitle, {XK_Return}));
    EXPECT_TRUE(program.waitForWindowsTitled(kMessageTitle, 0)) << program.output();
    program.signal(SIGTERM);
    expectCleanEnd(program, "App: SIGTERM received; closing the main window");
}

} // namespace
