// The user's settings and keyboard shortcuts as the program reads them at
// start-up from the application folder.

#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "zarn/testing/TestSupport.h"

#include "ProgramRun.h"

using namespace program_test;

namespace {

class SettingsFilesProgramTest : public ProgramTest {
protected:
    SettingsFilesProgramTest() : ProgramTest("settings-files") {}
};

// The user settings come from "user_settings.xml" in the application folder;
// a damaged one is told of over the main window, the program runs on with
// defaults, and a run that changed nothing leaves the file as it was.
TEST_F(SettingsFilesProgramTest, DamagedSettingsFileIsReportedAndLeftAlone)
{
    fs::create_directories(appFolder());
    const fs::path settings = appFolder() / "user_settings.xml";
    const std::string damaged = "<?xml version=\"1.0\"?><settings><kvp>{\"a\":1}</kvp>";
    zarn::test::writeFile(settings, damaged);

    ProgramRun run(dir());
    ASSERT_TRUE(run.waitForWindows(2)) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    EXPECT_NE(logs().back().find("App::loadSettings: "), std::string::npos) << logs().back();
    // Kept aside as well: the next change's save writes defaults over the file.
    EXPECT_EQ(zarn::test::readFile(appFolder() / "user_settings.xml.unreadable"), damaged);
}

struct DamagedShortcutsCase {
    const char* name;
    // The damaged file: a fixture of tests/data, else these bytes.
    const char* fixture;
    const char* text;
};

void PrintTo(const DamagedShortcutsCase& damagedCase, std::ostream* out)
{
    *out << damagedCase.name;
}

class AppDamagedShortcutsTest : public SettingsFilesProgramTest,
                                public ::testing::WithParamInterface<DamagedShortcutsCase> {};

// The user's keyboard shortcuts come from "user_actions.zarnvsact"; one that a
// crash left cut short is told of over the main window with the place of its
// copy, and the close leaves it as it was instead of writing the defaults over
// the user's bindings.
TEST_P(AppDamagedShortcutsTest, IsReportedKeptAsideAndLeftAlone)
{
    fs::create_directories(appFolder());
    const fs::path shortcuts = appFolder() / "user_actions.zarnvsact";
    const std::string damaged =
        *GetParam().fixture ? zarn::test::readFile(fs::path(VANTIC_APP_TEST_DATA) / GetParam().fixture)
                            : std::string(GetParam().text);
    zarn::test::writeFile(shortcuts, damaged);

    ProgramRun run(dir());
    ASSERT_TRUE(run.waitForWindows(2)) << run.output();
    run.signal(SIGTERM);
    expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    EXPECT_EQ(zarn::test::readFile(shortcuts), damaged);
    EXPECT_EQ(zarn::test::readFile(appFolder() / "user_actions.zarnvsact.unreadable"), damaged);
    const std::string log = logs().back();
    EXPECT_NE(log.find("Your keyboard shortcuts could not be read from \"" + shortcuts.native() +
                       "\"; the default shortcuts are used."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("The unreadable file was kept as \"" + shortcuts.native() + ".unreadable\"."),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Files, AppDamagedShortcutsTest,
                         ::testing::Values(DamagedShortcutsCase{"CutInAnAction", "user_actions-cut-short.zarnvsact", ""},
                                           DamagedShortcutsCase{"CutInTheDeclaration", "", "<?xml version=\"1.0\" enc"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
