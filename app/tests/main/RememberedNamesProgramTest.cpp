// The names the program remembers of a setup named relative to the folder it
// was started in: each is the file's full name, so that a later start in
// another folder reopens and saves that file, not another of the same name.

#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <setup/document/SetupModel.h>

#include "zarn/testing/TestSupport.h"

#include "ProgramRun.h"

#include <X11/keysym.h>

using namespace program_test;

namespace {

class RememberedNamesProgramTest : public ProgramTest {
protected:
    RememberedNamesProgramTest() : ProgramTest("remembered-names") {}

    std::string recentFiles() const { return zarn::test::readFile(appFolder() / "recent_files.xml"); }
};

// Started in folder a as "VanticStudio design-demo.zvs", the setup is
// listed and kept as the last setup by its full name. Started again in
// folder b, which holds another file of that name, the program reopens a's
// file and Ctrl+S writes it; b's stays as it was. A second start in folder c
// hands its relative name over as c's file, and that full name is listed.
TEST_F(RememberedNamesProgramTest, ASetupNamedRelativeToItsFolderIsKnownByItsFullName)
{
    PrivateSessionBus bus;
    for (const char* folder : {"a", "b", "c"})
        fs::create_directories(dir() / folder);
    const fs::path demo = dir() / "a" / "design-demo.zvs";
    const fs::path other = dir() / "b" / "design-demo.zvs";
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", demo);
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", other);
    const std::string otherBytes = zarn::test::readFile(other);
    const fs::path race = dir() / "c" / "race_2.ovkvx7.zvs";
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(zarn::fromUtf8(race.native())));
    const std::string title = "design-demo.zvs - " + kTitle;
    const std::vector<std::string> noBus{"DBUS_SESSION_BUS_ADDRESS=disabled:"};
    {
        ProgramRun run(dir(), {"design-demo.zvs"}, "program-output.txt", noBus, dir() / "a");
        ASSERT_TRUE(run.waitForTitle(title)) << run.output();
        run.signal(SIGTERM);
        expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    }
    EXPECT_NE(recentFiles().find("last_file=\"" + demo.native() + "\""), std::string::npos) << recentFiles();
    EXPECT_NE(recentFiles().find(">" + demo.native() + "<"), std::string::npos) << recentFiles();

    ProgramRun again(dir(), {}, "program-output.txt", {bus.environment()}, dir() / "b");
    ASSERT_TRUE(again.waitForTitle(title)) << again.output();
    EXPECT_TRUE(waitUntilLogged("AppMainFrame::openSetup_i: " + demo.native())) << logs().back();
    ASSERT_TRUE(again.moveAGauge("design-demo.zvs")) << again.output();
    const std::string demoBytes = zarn::test::readFile(demo);
    ASSERT_TRUE(again.clickMiddleThenType("*design-demo.zvs [Modified] - " + kTitle, {XK_Control_L, XK_s}, {}));
    ASSERT_TRUE(again.waitForTitle(title)) << again.output();
    EXPECT_NE(zarn::test::readFile(demo), demoBytes) << "the file it was opened from takes the save";
    EXPECT_EQ(zarn::test::readFile(other), otherBytes) << "the file of that name in this folder stays";

    ASSERT_TRUE(waitUntilLogged("IPC: serving ZarnVanticStudio.Instance")) << again.output();
    ProgramRun second(dir(), {race.filename().native()}, "second-output.txt", {bus.environment()}, dir() / "c");
    const auto status = second.waitForExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status) << "\n"
                                                                           << second.output();
    ASSERT_TRUE(again.waitForTitle(race.filename().native() + " - " + kTitle)) << again.output();
    again.signal(SIGTERM);
    expectCleanEnd(again, "App: SIGTERM received; closing the main window");
    EXPECT_NE(recentFiles().find("last_file=\"" + race.native() + "\""), std::string::npos) << recentFiles();
    EXPECT_NE(recentFiles().find(">" + demo.native() + "<"), std::string::npos) << recentFiles();
}

} // namespace
