// The user's settings and keyboard shortcuts as the program reads them at
// start-up from the application folder.

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zarn/testing/TestSupport.h"

#include "ProgramRun.h"

using namespace program_test;

namespace {

class SettingsFilesProgramTest : public ProgramTest {
protected:
    SettingsFilesProgramTest() : ProgramTest("settings-files") {}
};

struct DamagedFileCase {
    const char* name;
    // The file in the application folder.
    const char* file;
    // The damaged file: a fixture of tests/data, else these bytes.
    const char* fixture;
    const char* text;
};

void PrintTo(const DamagedFileCase& damagedCase, std::ostream* out)
{
    *out << damagedCase.name;
}

class DamagedSettingsFileTest : public SettingsFilesProgramTest,
                                public ::testing::WithParamInterface<DamagedFileCase> {
protected:
    // The text of the first warning the log shows, up to the next log line
    // (each begins with its seven-digit number and " < ").
    static std::string firstWarning(const std::string& log)
    {
        const std::string marker = "AppMessageBox: Warning: ";
        const size_t at = log.find(marker);
        if (at == std::string::npos)
            return {};
        const size_t from = at + marker.size();
        size_t end = log.find('\n', from);
        for (; end != std::string::npos; end = log.find('\n', end + 1)) {
            const std::string next = log.substr(end + 1, 10);
            if (next.size() == 10 && std::all_of(next.begin(), next.begin() + 7, ::isdigit) && next.ends_with(" < "))
                break;
        }
        return log.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    static int count(const std::string& text, const std::string& part)
    {
        int found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++found;
        return found;
    }
};

// The user's settings ("user_settings.xml") and keyboard shortcuts
// ("user_actions.zarnvsact") are read at start-up. One that cannot be read
// (cut short by a crash, or empty) is moved aside once, whole, to
// "<name>.unreadable"; the user is told once, over the main window, with the
// file named once; the program runs on with the defaults, and the next start
// finds nothing damaged and says nothing.
TEST_P(DamagedSettingsFileTest, IsMovedAsideOnceAndToldOnceByName)
{
    fs::create_directories(appFolder());
    const fs::path file = appFolder() / GetParam().file;
    const fs::path kept = appFolder() / (std::string(GetParam().file) + ".unreadable");
    const std::string damaged =
        *GetParam().fixture ? zarn::test::readFile(fs::path(VANTIC_APP_TEST_DATA) / GetParam().fixture)
                            : std::string(GetParam().text);
    zarn::test::writeFile(file, damaged);
    const std::vector<std::string> noBus{"DBUS_SESSION_BUS_ADDRESS=disabled:"};
    {
        ProgramRun run(dir(), {}, "program-output.txt", noBus);
        ASSERT_TRUE(run.waitForWindows(2)) << run.output();
        run.signal(SIGTERM);
        expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    }
    const std::string told = firstWarning(logs().back());
    EXPECT_EQ(count(told, file.native()), 1) << told;
    EXPECT_EQ(count(logs().back(), "AppMessageBox: Warning: "), 1) << logs().back();
    EXPECT_NE(told.find("moved aside to \"" + kept.filename().native() + "\""), std::string::npos) << told;
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(zarn::test::readFile(kept), damaged);
    // What stands in the file's place now is the program's own, read at the next start.
    if (fs::exists(file)) {
        EXPECT_NE(zarn::test::readFile(file), damaged);
    }

    ProgramRun again(dir(), {}, "program-output.txt", noBus);
    // Start-up has read both files and told what it found by the time it
    // turns to the session bus.
    for (int i = 0; i < 1200 && !(logs().size() == 2 && logged("the program runs without automation")); ++i)
        std::this_thread::sleep_for(kPoll);
    ASSERT_EQ(logs().size(), 2u) << again.output();
    ASSERT_TRUE(logged("the program runs without automation")) << again.output();
    again.signal(SIGTERM);
    expectCleanEnd(again, "App: SIGTERM received; closing the main window");
    EXPECT_EQ(logs().back().find("AppMessageBox: Warning: "), std::string::npos) << logs().back();
    EXPECT_EQ(zarn::test::readFile(kept), damaged);
    // Moved once: no second copy beside the first.
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(appFolder()))
        copies += entry.path().filename().native().find("unreadable") != std::string::npos;
    EXPECT_EQ(copies, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsFileTest,
    ::testing::Values(
        DamagedFileCase{"SettingsCutShort", "user_settings.xml", "",
                        "<?xml version=\"1.0\"?><settings><kvp>{\"a\":1}</kvp>"},
        DamagedFileCase{"SettingsEmpty", "user_settings.xml", "", ""},
        DamagedFileCase{"ShortcutsCutInAnAction", "user_actions.zarnvsact", "user_actions-cut-short.zarnvsact", ""},
        DamagedFileCase{"ShortcutsCutInTheDeclaration", "user_actions.zarnvsact", "", "<?xml version=\"1.0\" enc"},
        DamagedFileCase{"ShortcutsEmpty", "user_actions.zarnvsact", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder in place of the user's settings or keyboard shortcuts file: it
// cannot be moved aside nor written, so it is left as it is. The first start
// tells it once, naming it once with the system's reason, and no box about
// a failed save follows; later starts say nothing while the folder stays
// (their log keeps it). Once the folder has gone and come back, it is told
// again.
class FolderInPlaceOfAFileTest : public DamagedSettingsFileTest {};

TEST_P(FolderInPlaceOfAFileTest, IsToldOnceByNameWithItsReason)
{
    const fs::path file = appFolder() / GetParam().file;
    fs::create_directories(file);
    const std::vector<std::string> noBus{"DBUS_SESSION_BUS_ADDRESS=disabled:"};
    // Told: the main window and the message over it. Not told: start-up
    // has read both files by the time it turns to the session bus.
    const auto start = [&](bool told) {
        const std::size_t before = logs().size();
        ProgramRun run(dir(), {}, "program-output.txt", noBus);
        if (told) {
            ASSERT_TRUE(run.waitForWindows(2)) << run.output();
        } else {
            for (int i = 0; i < 1200 && !(logs().size() > before && logged("the program runs without automation"));
                 ++i)
                std::this_thread::sleep_for(kPoll);
            ASSERT_TRUE(logged("the program runs without automation")) << run.output();
        }
        run.signal(SIGTERM);
        expectCleanEnd(run, "App: SIGTERM received; closing the main window");
    };
    const std::string reason = "\"" + file.native() + "\": Is a directory. ";
    start(true);
    const std::string told = firstWarning(logs().back());
    EXPECT_EQ(count(logs().back(), "AppMessageBox: Warning: "), 1) << logs().back();
    EXPECT_EQ(told.rfind(GetParam().text, 0), 0u) << told;
    EXPECT_NE(told.find(reason), std::string::npos) << told;
    EXPECT_EQ(count(told, file.native()), 1) << told;
    EXPECT_EQ(logs().back().find("Warning: The settings could not be saved"), std::string::npos) << logs().back();
    EXPECT_EQ(logs().back().find("Corrupted"), std::string::npos) << logs().back();
    EXPECT_TRUE(fs::is_directory(file));

    for (int again = 0; again < 2; ++again) {
        start(false);
        EXPECT_EQ(count(logs().back(), "AppMessageBox: Warning: "), 0) << logs().back();
        EXPECT_NE(logs().back().find(reason), std::string::npos) << "the log keeps it";
    }

    fs::remove(file);
    start(false);
    EXPECT_EQ(count(logs().back(), "AppMessageBox: Warning: "), 0) << logs().back();
    fs::remove_all(file);
    fs::create_directories(file);
    start(true);
    EXPECT_EQ(count(logs().back(), "AppMessageBox: Warning: "), 1) << logs().back();
    EXPECT_NE(firstWarning(logs().back()).find(reason), std::string::npos) << logs().back();
}

INSTANTIATE_TEST_SUITE_P(
    Files, FolderInPlaceOfAFileTest,
    ::testing::Values(DamagedFileCase{"Settings", "user_settings.xml", "", "Your settings could not be read from"},
                      DamagedFileCase{"Shortcuts", "user_actions.zarnvsact", "",
                                      "Your keyboard shortcuts could not be read from"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
