// Which setup a session starts with, over a fake frame and fake setup commands.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/StartupChoices.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

namespace {

using namespace vantic::files;
using zarn::String;

// Stands in for the setup commands. Each call that opens or makes a setup is noted in order, and
// the open setup is just a string, where empty means none.
class StartupFakeCommands : public ISetupFileCommands {
public:
    bool hasSetup() const override { return !open.empty(); }
    bool isModified() const override { return false; }
    String setupPath() const override { return open; }
    bool openSetupFile(const String& path) override
    {
        calls.push_back("openFile:" + zarn::toUtf8(path));
        // The attempt is already noted at this point, and a failing file leaves the setup that was
        // open before.
        if (failingFiles.count(path) != 0)
            return false;
        open = path;
        return true;
    }
    // Acts like a file dialog that the user cancels, so choosing to open a setup leads back to the
    // choices.
    bool openSetup() override
    {
        calls.push_back("openSetup");
        return false;
    }
    bool newSetupDialog() override
    {
        calls.push_back("newSetupDialog");
        // With no answer left the dialog counts as cancelled and no setup is made.
        if (newDialogAnswers.empty())
            return false;
        const bool answer = newDialogAnswers.front();
        newDialogAnswers.erase(newDialogAnswers.begin());
        if (answer)
            open = u"new";
        return answer;
    }
    bool newFirstOfferedSetup() override
    {
        calls.push_back("newFirstOffered");
        open = u"new";
        return true;
    }
    void newDefaultSetup() override
    {
        calls.push_back("newDefault");
        open = u"default";
    }
    std::size_t offeredDisplayTypeCount() const override { return offered; }
    std::shared_ptr<setupparts::UnitPreferencesModel> unitPreferences() const override { return nullptr; }
    bool promptSaveIfModified() override { return true; }
    String saveBackup() override { return {}; }

    String open;
    std::set<String> failingFiles;
    std::vector<bool> newDialogAnswers;
    std::size_t offered = 3;
    std::vector<std::string> calls;
};

// Stands in for the frame and the stored state. Tests set the fields to describe the situation at
// the start, then read back what was asked, dropped and remembered.
class StartupFakeHost : public IStartupHost {
public:
    bool startedAsComServer() const override { return automation; }
    bool previousRunClean() override { return clean; }
    bool messageBoxesSuppressed() const override { return suppressed; }
    bool recentFilesEmpty() const override { return recentsEmpty; }
    String lastSetupPath() const override { return lastSetup; }
    void rememberLastSetup(const String& path) override { remembered = path; }
    bool openLastFileAtStartup() const override { return openLast; }
    String demoSetupPath() const override { return demo; }
    bool fileExists(const String& path) const override { return existing.count(path) != 0; }
    void openDroppedFile(const String& path) override { dropped.push_back(path); }
    // Every path counts as a setup unless the test lists it as something else.
    bool opensSetup(const String& path) const override { return notSetups.count(path) == 0; }
    int askStartupChoice(const String& instruction, const String& content,
                         const std::vector<StartupChoiceButton>& buttons) override
    {
        // Both texts are joined with a bar, so one string comparison covers the question. The
        // constants kDefaultChoices and kCrashChoices use the same form.
        asked.push_back(zarn::toUtf8(instruction) + "|" + zarn::toUtf8(content));
        lastButtons = buttons;
        // An unscripted question is answered with Exit, which ends the choices instead of asking
        // for ever.
        if (answers.empty())
            return kStartupChoiceExit;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    // Quitting is what ends the fake frame, so after an Exit choice the run reports that the frame
    // is gone.
    bool frameAlive() const override { return !quitted; }
    void destroySplash() override { ++splashDestroyed; }
    void quit() override { quitted = true; }
    bool quitRequested() const override { return quitted; }

    bool automation = false;
    bool clean = true;
    bool suppressed = false;
    bool recentsEmpty = false;
    String lastSetup;
    String remembered;
    bool openLast = true;
    String demo;
    std::set<String> existing;
    std::set<String> notSetups;
    std::vector<String> dropped;
    std::vector<int> answers;
    std::vector<std::string> asked;
    std::vector<StartupChoiceButton> lastButtons;
    bool quitted = false;
    int splashDestroyed = 0;
};

const std::string kDefaultChoices = "Select Display Setup|Select from the following options";
const std::string kCrashChoices =
    "Select Display Setup|It looks like Studio did not shut down correctly last time it was used";

// One row of the table: the state found at the start, the scripted answers, and then the
// questions, the open setup and the command calls expected from them.
struct StartupCase {
    const char* name;
    bool clean;
    bool recentsEmpty;
    bool demoThere;
    bool lastThere;
    bool openLast;
    std::vector<int> answers;
    std::vector<std::string> asked;
    // What is open at the end; "" for nothing.
    const char* open;
    std::vector<std::string> calls;
};

class StartupChoicesCases : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupChoicesCases, OpensWhatTheStateAsksFor)
{
    const StartupCase& c = GetParam();
    StartupFakeHost host;
    StartupFakeCommands commands;
    host.clean = c.clean;
    host.recentsEmpty = c.recentsEmpty;
    host.openLast = c.openLast;
    host.demo = u"/demo/setup.vsx";
    host.lastSetup = u"/last/setup.vsx";
    // Both paths are set in every case and only their existence varies, so a missing file is told
    // apart by the existence check and not by an empty path.
    if (c.demoThere)
        host.existing.insert(host.demo);
    if (c.lastThere)
        host.existing.insert(host.lastSetup);
    host.answers = c.answers;
    StartupChoices choices(host, commands, u"Studio");
    // No command-line files are passed, so the stored state alone decides.
    const bool frameStays = choices.run({});
    // False once the frame is gone.
    EXPECT_EQ(frameStays, !host.quitted);
    EXPECT_EQ(host.asked, c.asked);
    EXPECT_EQ(zarn::toUtf8(commands.open), c.open);
    EXPECT_EQ(commands.calls, c.calls);
}

// The prefix is left empty and the function at the end names each test after its row, so row names
// must be unique and made of letters and digits. In OptionOffShowsTheChoicesUntilOneWorks the file
// dialog fails, then 5101 leads to the new setup dialog, which has no answer and fails too, and
// Exit ends it: three questions but two calls.
INSTANTIATE_TEST_SUITE_P(
    , StartupChoicesCases,
    ::testing::Values(
        StartupCase{"UncleanExitShowsTheCrashChoices", false, false, false, true, true,
                    {kStartupChoiceLoadLastSetup}, {kCrashChoices}, "/last/setup.vsx",
                    {"openFile:/last/setup.vsx"}},
        StartupCase{"FirstRunOpensTheDemo", true, true, true, false, true, {}, {}, "/demo/setup.vsx",
                    {"openFile:/demo/setup.vsx"}},
        StartupCase{"MissingDemoFallsToTheLastSetup", true, true, false, true, true, {}, {}, "/last/setup.vsx",
                    {"openFile:/last/setup.vsx"}},
        StartupCase{"LastSetupWhenTheOptionIsOn", true, false, true, true, true, {}, {}, "/last/setup.vsx",
                    {"openFile:/last/setup.vsx"}},
        StartupCase{"GoneLastSetupGivesTheDefaultSetup", true, false, false, false, true, {}, {}, "default",
                    {"newDefault"}},
        StartupCase{"OptionOffShowsTheChoicesUntilOneWorks", true, false, false, true, false,
                    {kStartupChoiceOpenSetup, 5101, kStartupChoiceExit},
                    {kDefaultChoices, kDefaultChoices, kDefaultChoices}, "", {"openSetup", "newSetupDialog"}},
        StartupCase{"ExitEndsWithoutADefaultSetup", true, false, false, true, false, {kStartupChoiceExit},
                    {kDefaultChoices}, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupChoicesTest, EscapeLeadsToTheNewSetupDialogAndItsCancelBackToTheChoices)
{
    StartupFakeHost host;
    StartupFakeCommands commands;
    host.openLast = false;
    // The first 5101 opens the new setup dialog, which is cancelled, so the choices come back. The
    // second opens it again, and this time it makes a setup.
    host.answers = {5101, 5101};
    commands.newDialogAnswers = {false, true};
    StartupChoices choices(host, commands, u"Studio");
    EXPECT_TRUE(choices.run({}));
    EXPECT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"newSetupDialog", "newSetupDialog"}));
    EXPECT_EQ(commands.open, u"new");
    // The splash goes once, although the choices were shown twice.
    EXPECT_EQ(host.splashDestroyed, 1);
}

// A termination signal answers each dialog with Cancel: the choices must not
// come back for ever.
TEST(StartupChoicesTest, EndRequestedDuringADialogStopsTheChoices)
{
    // Here the frame's end is a separate flag that the test raises itself, so it can happen in the
    // middle of a dialog and without a quit.
    struct EndingHost : StartupFakeHost {
        bool ending = false;
        bool frameAlive() const override { return !ending; }
    } host;
    struct EndingCommands : StartupFakeCommands {
        EndingHost* host = nullptr;
        bool newSetupDialog() override
        {
            // Raised before the dialog returns its cancelled answer, so the choices see a dead
            // frame as soon as they get control back.
            host->ending = true;
            return StartupFakeCommands::newSetupDialog();
        }
    } commands;
    // The commands need the host to end it, and can be given its address only once both objects
    // exist.
    commands.host = &host;
    host.openLast = false;
    // More answers than needed: if the choices came back, the count of questions below would
    // exceed one.
    host.answers = {5101, 5101, 5101};
    StartupChoices choices(host, commands, u"Studio");
    EXPECT_FALSE(choices.run({}));
    EXPECT_EQ(host.asked.size(), 1u);
    EXPECT_FALSE(commands.hasSetup());
}

TEST(StartupChoicesTest, CommandLineFileIsOpenedAsDroppedAndNothingReplacesIt)
{
    // This host is not run. It only holds the values that are copied into the dropping host below.
    StartupFakeHost host;
    StartupFakeCommands commands;
    host.recentsEmpty = true;
    host.demo = u"/demo/setup.vsx";
    host.existing = {host.demo};
    // The fake frame opens the dropped file through the commands.
    struct DroppingHost : StartupFakeHost {
        StartupFakeCommands* commands = nullptr;
        void openDroppedFile(const String& path) override { commands->openSetupFile(path); }
    } dropping;
    // An empty recent list and an existing demo would open the demo in a plain start, so the
    // single call expected below shows that the given file takes its place.
    dropping.recentsEmpty = true;
    dropping.demo = host.demo;
    dropping.existing = host.existing;
    dropping.commands = &commands;
    StartupChoices choices(dropping, commands, u"Studio");
    // Two files are given and only the first is opened. A second open would replace the first and
    // show up in the calls.
    EXPECT_TRUE(choices.run({u"/given/one.vsx", u"/given/two.vsx"}));
    EXPECT_EQ(commands.open, u"/given/one.vsx");
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"openFile:/given/one.vsx"}));
    EXPECT_TRUE(dropping.asked.empty());
}

// A command-line file that is no setup (a CAN database) waits for the setup
// the start ends with: the last one, or else the new default setup.
TEST(StartupChoicesTest, ACommandLineFileThatIsNoSetupGoesIntoTheSetupTheStartEndsWith)
{
    struct Case {
        const char* name;
        bool lastThere;
        std::vector<std::string> calls;
    };
    for (const Case& c : {Case{"last setup", true, {"openFile:/last/setup.vsx"}}, Case{"new setup", false, {"newDefault"}}}) {
        SCOPED_TRACE(c.name);
        StartupFakeCommands commands;
        struct IntoTheSetupHost : StartupFakeHost {
            StartupFakeCommands* commands = nullptr;
            // Notes for each drop whether a setup was open at that moment. The final state alone
            // could not show that the drop came after the setup.
            std::vector<bool> setupOpenWhenDropped;
            void openDroppedFile(const String& path) override
            {
                setupOpenWhenDropped.push_back(commands->hasSetup());
                StartupFakeHost::openDroppedFile(path);
            }
        } host;
        host.commands = &commands;
        // Makes opensSetup() return false for this path, which is what holds the file back until a
        // setup is there.
        host.notSetups = {u"/given/car.dbc"};
        host.lastSetup = u"/last/setup.vsx";
        if (c.lastThere)
            host.existing = {host.lastSetup};
        StartupChoices choices(host, commands, u"Studio");
        EXPECT_TRUE(choices.run({u"/given/car.dbc"}));
        EXPECT_EQ(commands.calls, c.calls);
        EXPECT_EQ(host.dropped, std::vector<String>{u"/given/car.dbc"});
        // A single true means one drop, with the last or the new default setup already open.
        EXPECT_EQ(host.setupOpenWhenDropped, std::vector<bool>{true});
    }
}

TEST(StartupChoicesTest, AutomationShowsNothingAndMakesNoSetup)
{
    StartupFakeHost host;
    StartupFakeCommands commands;
    host.automation = true;
    // Everything that would otherwise ask or open something is set: an unclean exit, an empty
    // recent list, an existing demo and an existing last setup. Automation has to win over all of
    // them.
    host.clean = false;
    host.recentsEmpty = true;
    host.demo = u"/demo/setup.vsx";
    host.existing = {host.demo, u"/last/setup.vsx"};
    host.lastSetup = u"/last/setup.vsx";
    StartupChoices choices(host, commands, u"Studio");
    EXPECT_TRUE(choices.run({}));
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_FALSE(commands.hasSetup());
}

TEST(StartupChoicesTest, SuppressedBoxesOpenTheLastSetupOrTheFirstOfferedType)
{
    StartupFakeHost host;
    StartupFakeCommands commands;
    host.suppressed = true;
    // The last setup is tried although the option is off, because no choices can be shown.
    host.openLast = false;
    host.lastSetup = u"/last/setup.vsx";
    // The file exists but does not open, so the start goes on to the first offered type: the
    // failed attempt comes first in the calls, then the new setup.
    commands.failingFiles = {host.lastSetup};
    host.existing = {host.lastSetup};
    StartupChoices choices(host, commands, u"Studio");
    EXPECT_TRUE(choices.run({}));
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"openFile:/last/setup.vsx", "newFirstOffered"}));
}

TEST(StartupChoicesTest, OpenedLastSetupIsRemembered)
{
    StartupFakeHost host;
    StartupFakeCommands commands;
    host.lastSetup = u"/last/setup.vsx";
    host.existing = {host.lastSetup};
    StartupChoices choices(host, commands, u"Studio");
    // Called directly instead of through run(), so the remembered path can come only from this
    // step.
    EXPECT_TRUE(choices.openLastSetup());
    EXPECT_EQ(host.remembered, host.lastSetup);
}

TEST(StartupChoicesTest, ButtonsInOrderWithLoadLastOnlyForAnExistingFile)
{
    // The second argument is the number of offered display types. With one there is nothing left
    // to choose and the label is "New Setup"; with two, below, it ends in dots.
    const auto withLast = startupChoiceButtons(u"/a/b.vsx", 1, u"Studio");
    ASSERT_EQ(withLast.size(), 4u);
    EXPECT_EQ(withLast[0], (StartupChoiceButton{5005, u"Load Last Setup", u"undo.png", u"/a/b.vsx"}));
    EXPECT_EQ(withLast[1], (StartupChoiceButton{5000, u"Open Setup...", u"folder-open.png", u"Select a setup from disk."}));
    EXPECT_EQ(withLast[2], (StartupChoiceButton{5002, u"New Setup", u"new.png", u"Start a new setup."}));
    EXPECT_EQ(withLast[3],
              (StartupChoiceButton{5006, u"Exit Studio", u"close.png", u"The application will be closed."}));
    // An empty path drops the first button and the others move up, so Open Setup comes first.
    const auto without = startupChoiceButtons({}, 2, u"Studio");
    ASSERT_EQ(without.size(), 3u);
    EXPECT_EQ(without[0].id, 5000);
    EXPECT_EQ(without[1].label, u"New Setup...");

    StartupFakeHost host;
    StartupFakeCommands commands;
    host.openLast = false;
    // This path is set but not listed as existing, so the run must offer the buttons without Load
    // Last Setup. The unscripted question is answered with Exit and the run ends.
    host.lastSetup = u"/gone/setup.vsx";
    StartupChoices choices(host, commands, u"Studio");
    choices.run({});
    ASSERT_FALSE(host.lastButtons.empty());
    EXPECT_EQ(host.lastButtons.front().id, kStartupChoiceOpenSetup);
}

TEST(StartupChoicesTest, DemoFileFirstLineRelativeToTheSetupsFolder)
{
    const zarn::test::TempDir dir;
    const String file = dir.at("demosetup.txt");
    // Each write replaces the whole file and closes it before the next read. Binary mode keeps the
    // line ends exactly as given.
    const auto write = [&](const std::string& text) { std::ofstream(dir.file("demosetup.txt"), std::ios::binary) << text; };
    write("Demo/Race Car \xc3\xa9.vsx\r\nsecond line\n");
    // The carriage return is cut off with the line end, the two bytes c3 a9 are read as UTF-8 for
    // one letter, the space stays, and the relative path is put after the setups folder.
    EXPECT_EQ(readDemoSetupPath(file, u"/docs/setups"), u"/docs/setups/Demo/Race Car \u00e9.vsx");
    write("/abs/demo.vsx\n");
    // An absolute path is taken as it is, without the folder in front.
    EXPECT_EQ(readDemoSetupPath(file, u"/docs/setups"), u"/abs/demo.vsx");
    write("\n");
    // An empty first line gives no path at all, not the bare setups folder, and a missing file
    // gives the same result.
    EXPECT_EQ(readDemoSetupPath(file, u"/docs/setups"), u"");
    EXPECT_EQ(readDemoSetupPath(dir.at("none.txt"), u"/docs/setups"), u"");
}

} // namespace
