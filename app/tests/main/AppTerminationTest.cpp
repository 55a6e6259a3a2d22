// The program ends through its normal close when it gets a termination
// signal: exit code 0, a written log, and a shutdown marker that the next
// start reads as clean.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <setup/document/SetupModel.h>

#include "platform/registry/InstallationIdentity.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/XmlRegistryStore.h"

#include "zarn/testing/TestSupport.h"

#include "ProgramRun.h"

#include <X11/keysym.h>

using namespace program_test;

namespace {

class AppTerminationTest : public ProgramTest {
protected:
    AppTerminationTest() : ProgramTest("app-termination") {}
};

struct SignalCase {
    const char* name;
    std::vector<int> signals;
    const char* closeLine;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.name;
}

class AppTerminationSignalTest : public AppTerminationTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(AppTerminationSignalTest, EndsLikeACloseRequest)
{
    ProgramRun run(dir());
    ASSERT_TRUE(run.waitForWindows(1)) << run.output();
    // Several signals go back to back: the later ones, in whatever order the
    // system delivers them, find the close under way.
    for (int number : GetParam().signals)
        run.signal(number);
    expectCleanEnd(run, GetParam().closeLine);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, AppTerminationSignalTest,
    ::testing::Values(SignalCase{"Term", {SIGTERM}, "App: SIGTERM received; closing the main window"},
                      SignalCase{"Int", {SIGINT}, "App: SIGINT received; closing the main window"},
                      SignalCase{"Hup", {SIGHUP}, "App: SIGHUP received; closing the main window"},
                      SignalCase{"SecondWhileClosing",
                                 {SIGTERM, SIGINT, SIGTERM},
                                 " received while closing; the close goes on"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTerminationTest, AFileArgumentOpensThatSetupAndTitlesTheFrame)
{
    const fs::path path = dir() / "race.ovkvx7.zvs";
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(zarn::fromUtf8(path.native())));
    ProgramRun run(dir(), {path.native()});
    EXPECT_TRUE(run.waitForTitle("race.ovkvx7.zvs - ZARN Vantic Studio")) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    const std::string recents = zarn::test::readFile(appFolder() / "recent_files.xml");
    EXPECT_NE(recents.find(path.native()), std::string::npos) << recents;
    const auto texts = logs();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("AppMainFrame::openSetup_i: " + path.native()), std::string::npos);
}

// The program draws nothing with OpenGL: started with a setup open, it has
// loaded no GL driver (the toolkit's probe would map Mesa's, and LLVM with it,
// some 50 MB resident).
TEST_F(AppTerminationTest, StartsWithoutAnOpenGlDriver)
{
    const fs::path path = dir() / "design-demo.zvs";
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", path);
    ProgramRun run(dir(), {path.native()});
    ASSERT_TRUE(run.waitForTitle("design-demo.zvs - ZARN Vantic Studio")) << run.output();
    const std::string maps = zarn::test::readFile(fs::path("/proc") / std::to_string(run.pid()) / "maps");
    ASSERT_NE(maps.find("libgtk-3"), std::string::npos) << "the program's mappings were not read";
    for (const char* driver : {"/dri/", "libGLX_mesa", "libLLVM"})
        EXPECT_EQ(maps.find(driver), std::string::npos) << driver << " is loaded";
}

TEST_F(AppTerminationTest, SignalOnUnsavedEditsKeepsThemInTheBackupAndEndsCleanly)
{
    const fs::path path = dir() / "design-demo.zvs";
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", path);
    const std::string saved = zarn::test::readFile(path);
    ProgramRun run(dir(), {path.native()});
    ASSERT_TRUE(run.waitForTitle("design-demo.zvs - ZARN Vantic Studio")) << run.output();
    ASSERT_TRUE(run.moveAGauge("design-demo.zvs")) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    const std::string log = logs().back();
    const std::string kept = "AppMainFrame::onClose: unsaved changes kept in \"";
    const auto at = log.find(kept);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string backup = log.substr(at + kept.size(), log.find('"', at + kept.size()) - at - kept.size());
    ASSERT_TRUE(fs::exists(backup)) << backup;
    // The backup holds the moved gauge; the program's own file keeps the saved state.
    ASSERT_TRUE(SetupModel::create(zarn::fromUtf8(backup)));
    EXPECT_NE(zarn::test::readFile(backup), saved);
    EXPECT_EQ(zarn::test::readFile(path), saved);
}

TEST_F(AppTerminationTest, SignalAnswersTheUncleanExitMessageAndEndsCleanly)
{
    {
        ProgramRun killed(dir());
        ASSERT_TRUE(killed.waitForWindows(1)) << killed.output();
        killed.signal(SIGKILL);
        ASSERT_TRUE(killed.waitForExit());
    }
    // The next start offers the crash choices over the main window; a signal
    // now must answer them, then close.
    ProgramRun run(dir());
    ASSERT_TRUE(run.waitForWindows(2)) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    EXPECT_NE(logs().back().find("choices offered: It looks like ZARN Vantic Studio did not shut down correctly"),
              std::string::npos)
        << logs().back();
}

} // namespace

// A damaged theme store is told of too; the program runs on, dark.
TEST_F(AppTerminationTest, DamagedThemeFileIsReported)
{
    fs::create_directories(appFolder());
    const std::string damaged = "<settings><kvp>{&quot;theme/dark&quot;:false}";
    zarn::test::writeFile(appFolder() / "theme.xml", damaged);

    ProgramRun run(dir());
    ASSERT_TRUE(run.waitForWindows(2)) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    EXPECT_NE(logs().back().find("App::loadTheme: "), std::string::npos) << logs().back();
    EXPECT_EQ(zarn::test::readFile(appFolder() / "theme.xml.unreadable"), damaged);
}

namespace {

// The lines' positions in the text, in order; npos for a line not found after the one before.
std::vector<size_t> linesInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    std::vector<size_t> found;
    size_t from = 0;
    for (const auto& line : lines) {
        const size_t at = text.find(line, from);
        found.push_back(at);
        if (at != std::string::npos)
            from = at + line.size();
    }
    return found;
}

} // namespace

TEST_F(AppTerminationTest, StartAndEndLinesAreLoggedInOrder)
{
    ProgramRun run(dir(), {"/tmp/named on the command line.vx32.zvs"});
    ASSERT_TRUE(run.waitForWindows(1)) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    const std::string log = logs().back();
    const std::vector<std::string> lines{"ZARN Vantic Studio Version: ",
                                         "Deleting old log files...",
                                         "done.",
                                         "App::OnInit: file on the command line: /tmp/named on the command "
                                         "line.vx32.zvs",
                                         "App::OnExit",
                                         "App::~App",
                                         "SetShutdownOK",
                                         "UninstallCrashHandler"};
    const auto found = linesInOrder(log, lines);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(found[i], std::string::npos) << "missing or out of order: " << lines[i] << "\n" << log;
}

// Each start counts a run in the user's registry file and keeps the two UUIDs
// the first one made.
TEST_F(AppTerminationTest, EachStartCountsARunAndKeepsBothUuids)
{
    const zarn::String file = zarn::fromUtf8((dir() / ".config" / "ZARN" / "registry" / "HKEY_CURRENT_USER.xml").native());
    const auto stored = [&file](const zarn::String& key, const zarn::String& name) {
        zarn::XmlRegistryStore store(file, zarn::XmlRegistryStore::Mode::ReadOnly);
        std::optional<zarn::RegistryValue> value;
        store.read([&](const zarn::RegistryHive& hive) {
            if (const zarn::RegistryValue* found = hive.findValue(key, name))
                value = *found;
            return 0u;
        });
        return value;
    };
    const zarn::String maker = zarn::InstallationIdentity::makerKeyPath();
    const zarn::String install = zarn::InstallationIdentity::installationKeyPath();
    std::optional<zarn::RegistryValue> firstUser;
    std::optional<zarn::RegistryValue> firstInstall;
    for (uint32_t runs = 1; runs <= 2; ++runs) {
        SCOPED_TRACE(runs);
        ProgramRun run(dir());
        ASSERT_TRUE(run.waitForWindows(1)) << run.output();
        run.signal(SIGTERM);
        ASSERT_TRUE(run.waitForExit()) << run.output();
        EXPECT_EQ(stored(install, u"run"), zarn::RegistryValue::fromDword(runs));
        const auto user = stored(maker, u"uuid");
        const auto installation = stored(install, u"uuid");
        ASSERT_TRUE(user && installation);
        EXPECT_EQ(user->type, zarn::REG_SZ);
        EXPECT_EQ(installation->type, zarn::REG_SZ);
        EXPECT_NE(user->toString(), installation->toString());
        if (runs == 1) {
            firstUser = user;
            firstInstall = installation;
        }
        EXPECT_EQ(user, firstUser);
        EXPECT_EQ(installation, firstInstall);
    }
}
// A CAN database named on the command line goes into the setup the start
// ends with: the new setup's CAN Receive page takes it and its import window
// asks what to import.
TEST_F(AppTerminationTest, ADbcFileArgumentIsImportedIntoTheNewSetup)
{
    const fs::path database = dir() / "car.dbc";
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "opendbc/can__tests__test.dbc", database);
    ProgramRun run(dir(), {database.native()});
    ASSERT_TRUE(run.waitForTitle("Import CAN")) << run.output();
    EXPECT_EQ(run.windowsTitled("Untitled - " + kTitle), 1);
    EXPECT_TRUE(waitUntilLogged("AppMainFrame::importDbcFile: " + database.native()));
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
}

// A crash leaves a report in the log folder naming this run's log; the exit
// status shows the signal, and the next start knows the exit was unclean.
TEST_F(AppTerminationTest, CrashLeavesAReportNamingTheLog)
{
    ProgramRun run(dir());
    ASSERT_TRUE(run.waitForWindows(1)) << run.output();
    run.signal(SIGSEGV);
    const auto status = run.waitForExit();
    ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV)
        << describeStatus(status) << "\n" << run.output();

    std::vector<fs::path> reports;
    fs::path log;
    for (const auto& entry : fs::directory_iterator(appFolder() / "log")) {
        if (entry.path().filename().native().starts_with("crash-"))
            reports.push_back(entry.path());
        else if (entry.path().extension() == ".log")
            log = entry.path();
    }
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_FALSE(log.empty());
    const std::string report = zarn::test::readFile(reports.front());
    EXPECT_NE(report.find("Signal: SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("Log File: " + log.native()), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:"), std::string::npos) << report;
    // A signal sent by another process has no faulting address.
    EXPECT_EQ(report.find("Address:"), std::string::npos) << report;
    EXPECT_NE(run.output().find("report: " + reports.front().native()), std::string::npos) << run.output();
    EXPECT_FALSE(nextStartSeesCleanExit());
}

struct AutomationCase {
    const char* argument;
    const char* logLine;
};

void PrintTo(const AutomationCase& automationCase, std::ostream* out)
{
    *out << automationCase.argument;
}

class AppAutomationSwitchTest : public AppTerminationTest, public ::testing::WithParamInterface<AutomationCase> {};

// Started for an automation client, the program runs without showing its
// window; without a session bus it says so in the log and goes on without
// automation, until it is ended.
TEST_P(AppAutomationSwitchTest, RunsWithoutAWindow)
{
    ProgramRun run(dir(), {GetParam().argument}, "program-output.txt", {"DBUS_SESSION_BUS_ADDRESS=disabled:"});
    const auto logged = [this](const std::string& text) {
        const auto texts = logs();
        return !texts.empty() && texts.back().find(text) != std::string::npos;
    };
    // Bounded only so that a program that never gets there fails instead of hanging.
    bool ready = false;
    for (int i = 0; i < 600 && !ready; ++i) {
        ready = logged("the program runs without automation");
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(ready) << run.output();
    EXPECT_TRUE(logged(GetParam().logLine));
    EXPECT_EQ(run.windowsTitled("Untitled - ZARN Vantic Studio"), 0);
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
}

INSTANTIATE_TEST_SUITE_P(Switches, AppAutomationSwitchTest,
                         ::testing::Values(AutomationCase{"-Embedding", "COM embedding"},
                                           AutomationCase{"/automated", "COM automated"}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.argument; *c; ++c)
                                 if (std::isalpha(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// "regserver" and "unregister" print their steps, write or remove the
// activation file of the session bus and end with success, before any window.
TEST_F(AppTerminationTest, RegisteringWritesTheActivationFileAndEnds)
{
    const fs::path service = dir() / ".local/share/dbus-1/services/ZarnVanticStudio.Application.service";
    {
        ProgramRun run(dir(), {"-regserver"}, "register-output.txt");
        const auto status = run.waitForExit();
        ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status) << "\n" << run.output();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << run.output();
        EXPECT_NE(run.output().find("Registering the D-Bus service ZarnVanticStudio.Application...\n"
                                    "Wrote the D-Bus service file " + service.string() + ": the session bus runs "),
                  std::string::npos)
            << run.output();
    }
    EXPECT_NE(zarn::test::readFile(service).find(" -embedding\n"), std::string::npos);
    {
        ProgramRun run(dir(), {"/UNREGISTER"}, "unregister-output.txt");
        const auto status = run.waitForExit();
        ASSERT_TRUE(status && WIFEXITED(*status)) << describeStatus(status);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << run.output();
        EXPECT_NE(run.output().find("Removed the D-Bus service file " + service.string() + "\n"), std::string::npos)
            << run.output();
    }
    EXPECT_FALSE(fs::exists(service));
    EXPECT_TRUE(lockFiles().empty());
    EXPECT_TRUE(nextStartSeesCleanExit());
}

// Ctrl+Tab on the Design page pops up the one list of the setup's screens; a
// signal meanwhile closes the list, then the window, and the program ends.
TEST_F(AppTerminationTest, SignalEndsTheScreenListThatCtrlTabOpened)
{
    const std::string popupTitle = "Screens";
    const fs::path path = dir() / "design-demo.zvs";
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", path);
    ProgramRun run(dir(), {path.native()});
    const std::string title = "design-demo.zvs - ZARN Vantic Studio";
    ASSERT_TRUE(run.waitForTitle(title)) << run.output();
    // The page may take input a little after the title shows: the gesture is
    // repeated until the list is up (a later one finds the list holding the keys).
    bool shown = false;
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        // The first tile of the Screens page opens its page on the Design page.
        ASSERT_TRUE(run.doubleClickAt(title, kFirstTileX, kFirstTileY));
        ASSERT_TRUE(run.clickMiddleThenType(title, {XK_Control_L, XK_Tab}, {}));
        shown = run.waitForTitle(popupTitle, 3s);
    }
    ASSERT_TRUE(shown) << run.output();
    EXPECT_EQ(run.windowsTitled(popupTitle), 1);
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
}

// A temporary folder start-up cannot use is explained over the main window; a
// signal meanwhile answers that prompt and ends the program instead of
// checking the folder again.
TEST_F(AppTerminationTest, SignalAnswersTheTemporaryFolderProblemAndEndsCleanly)
{
    // The user's folder below the system's temporary folder is open to
    // everyone, which the check refuses, so start-up asks what to do.
    const fs::path base = dir() / "open-tmp";
    const fs::path open = base / ("ZVSTMP-CD9A7FEB-30B2-4506-9CF4-3CD5626BD0B6-" + std::to_string(::geteuid()));
    fs::create_directories(open);
    fs::permissions(open, fs::perms::all);
    ProgramRun run(dir(), {}, "program-output.txt", {"TMPDIR=" + base.native()});
    ASSERT_TRUE(run.waitForTitle("Temporary Folder Problem")) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    EXPECT_EQ(logs().back().find("AppMainFrame::startup"), std::string::npos) << "start-up went on";
}
