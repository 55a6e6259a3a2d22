// The tour in both themes: VanticStudioTour (the program with its walk added,
// TourDriver.cpp) opens the demo setup, and every view of its walk must pass:
// each menu opens, each dialog a menu entry opens shows and closes on Cancel,
// the pages show, a drag lets go on Escape; then File > Exit ends the program
// with code 0, its log written and its instance lock released. The upload
// dialog lists the simulated display that answers here.
//
// Each theme is walked in the frame's own size and at 1024x700; when pictures are asked for, also at 1600x1000,
// at 1366x768 (scripts/tour.sh gives those a laptop's screen of that size), and there in the light theme under a
// desktop that forces a dark GTK theme on every program. Each dialog a menu entry opens must show its controls and grid
// texts whole, with no scroll bar over them, and stand on the screen; each page of the configure tab
// must show its controls whole, and no scroll bar of the tab stand over what it scrolls; the program
// makes GLib print no critical.
// With VANTIC_TOUR_PICTURES naming a folder (scripts/tour.sh), each view's picture is kept in <folder>/<theme>/
// for the frame's own size and in <folder>/<theme>-<width>x<height>/ for the others.
//
// Walks of a part (VANTIC_TOUR_ONLY): the tool tips of six controls, and the
// Screens page's colours under a desktop that forces the other GTK theme.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/TcpAcceptor.h"
#include "zarn/settings/ThemeSettings.h"
#include "zarn/testing/GlibLogWatch.h"
#include "zarn/testing/TestSupport.h"

#include "QuietDiscoveryPort.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// For a loaded machine; the walk itself takes about a minute.
constexpr auto kTourDeadline = 6min;

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's environment as a desktop gives it, in the private home;
// extra ("NAME=value") replaces what the test's own environment says.
std::vector<std::string> tourEnvironment(const fs::path& home, const fs::path& report, const std::string& pictures,
                                         const std::string& size, const std::vector<std::string>& extra)
{
    std::vector<std::string> variables{"HOME=" + home.native(), "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory",
                                       "VANTIC_TOUR_REPORT=" + report.native()};
    if (!size.empty())
        variables.push_back("VANTIC_TOUR_SIZE=" + size);
    if (!pictures.empty())
        variables.push_back("VANTIC_TOUR_PICTURES=" + pictures);
    const auto given = [&extra](std::string_view name) {
        return std::any_of(extra.begin(), extra.end(),
                           [name](const std::string& variable) { return variable.starts_with(std::string(name) + "="); });
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const auto name = variable.substr(0, variable.find('='));
        if (name != "HOME" && name != "NO_AT_BRIDGE" && name != "GSETTINGS_BACKEND" && !name.starts_with("VANTIC_TOUR") &&
            !name.starts_with("XDG_CONFIG") && !name.starts_with("XDG_CACHE") && !name.starts_with("XDG_DATA") &&
            !given(name))
            variables.emplace_back(variable);
    }
    variables.insert(variables.end(), extra.begin(), extra.end());
    return variables;
}

// What a walk left: how the program ended, its report and its output.
struct TourRun {
    bool ended = false;
    int status = 0;
    std::string walk;
    // The report and the program's output, for a failure's message.
    std::string said;
    std::string output;
    fs::path appFolder;
};

// Walks the program started with the demo setup in the theme; caseFolder
// names the case's pictures folder, extra adds to the environment.
TourRun runTour(zarn::test::TempDir& scratch, const std::string& caseFolder, const std::string& theme,
                const std::string& size, const std::vector<std::string>& extra)
{
    TourRun run;
    // Without a display of its own the program meets none of another's.
    std::unique_ptr<program_test::QuietDiscoveryPort> quiet;
    std::vector<std::string> environment = extra;
    if (std::none_of(extra.begin(), extra.end(),
                     [](const std::string& variable) { return variable.starts_with("VANTIC_DISCOVERY_PORT="); })) {
        quiet = std::make_unique<program_test::QuietDiscoveryPort>();
        environment.push_back(program_test::discoveryPortVariable(quiet->port()));
    }
    const fs::path home = scratch.dir() / "home";
    run.appFolder = home / ".config/ZARN/VanticStudio";
    fs::create_directories(run.appFolder);
    {
        zarn::ThemeSettings store(zarn::fromUtf8((run.appFolder / "theme.xml").native()));
        store->setValueForKey(zarn::kThemeDarkKey, zarn::Variant(theme == "dark"));
    }
    // A track in the user's tracks folder, for Tools > Track Database... to list.
    const fs::path tracks = home / ".local/share/ZARN/VanticStudio/Tracks";
    fs::create_directories(tracks);
    fs::copy_file(VANTIC_TOUR_TRACK, tracks / fs::path(VANTIC_TOUR_TRACK).filename());
    const fs::path setup = scratch.dir() / "design-demo.zvs";
    fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", setup);
    std::string pictures;
    if (const char* folder = std::getenv("VANTIC_TOUR_PICTURES"); folder != nullptr && *folder != '\0') {
        pictures = (fs::path(folder) / caseFolder).native();
        fs::remove_all(pictures);
        fs::create_directories(pictures);
    }
    const fs::path report = scratch.dir() / "tour-report.txt";
    const fs::path output = scratch.dir() / "program-output.txt";

    std::vector<std::string> variables = tourEnvironment(home, report, pictures, size, environment);
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = VANTIC_STUDIO_TOUR;
    std::string argument = setup.native();
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        run.said = "posix_spawn " + program + ": " + std::strerror(error);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + kTourDeadline;
    while (!run.ended && std::chrono::steady_clock::now() < deadline) {
        run.ended = ::waitpid(pid, &run.status, WNOHANG) == pid;
        if (!run.ended)
            std::this_thread::sleep_for(100ms);
    }
    if (!run.ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &run.status, 0);
    }
    run.walk = fileText(report);
    run.output = fileText(output);
    run.said = "\nthe tour's report:\n" + run.walk + "\nthe program's output:\n" + run.output;
    return run;
}

// The program ended by its own File > Exit, with code 0, its walk whole and
// without a failed view.
void expectWalkedWhole(const TourRun& run)
{
    ASSERT_TRUE(run.ended) << "the program did not end within the tour's time" << run.said;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the program did not end with code 0 (status " << run.status << ")" << run.said;
    EXPECT_EQ(run.walk.find("FAIL"), std::string::npos) << run.said;
    EXPECT_NE(run.walk.find("\nDONE\n"), std::string::npos) << "the walk did not reach its end" << run.said;
    // The toolkit refused none of the program's calls; the output shows the
    // views around a complaint.
    std::string faults;
    for (const std::string& fault : zarn::test::glibFaultLines(run.output))
        faults += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << "the program made GLib complain:" << faults << run.said;
}

struct TourCase {
    const char* theme;
    // "1024x700"; empty for the frame's own size.
    const char* size;
    // The GTK theme the desktop forces on every program ("Adwaita:dark"); empty for none.
    const char* desktop = "";
};

// The case's pictures folder: "dark", "light-1024x700", "light-1366x768-under-Adwaita:dark".
std::string caseFolderOf(const TourCase& tour)
{
    std::string folder = tour.theme;
    if (*tour.size != '\0')
        folder += std::string("-") + tour.size;
    if (*tour.desktop != '\0')
        folder += std::string("-under-") + tour.desktop;
    return folder;
}

class TourTest : public testing::TestWithParam<TourCase> {
protected:
    static void SetUpTestSuite()
    {
        display_ = std::make_shared<Display::simdisplay::SimDisplay>("VX6-43");
        display_->setKeepUploadBytes(false);
        // On a discovery port of its own, which the walked program is given:
        // tours and programs run beside it meet neither this display nor
        // theirs.
        acceptor_ = std::make_unique<Display::simdisplay::TcpAcceptor>(display_, 0);
        acceptor_->start();
    }
    // The walked program asks this suite's display only.
    static std::string discoveryPortVariable() { return program_test::discoveryPortVariable(acceptor_->discoveryPort()); }
    static void TearDownTestSuite()
    {
        if (acceptor_)
            acceptor_->stop();
        acceptor_.reset();
        display_.reset();
    }

    static std::shared_ptr<Display::simdisplay::SimDisplay> display_;
    static std::unique_ptr<Display::simdisplay::TcpAcceptor> acceptor_;
};

std::shared_ptr<Display::simdisplay::SimDisplay> TourTest::display_;
std::unique_ptr<Display::simdisplay::TcpAcceptor> TourTest::acceptor_;

TEST_P(TourTest, EveryViewOpensAndClosesAndTheProgramEnds)
{
    const TourCase& tour = GetParam();
    const std::string caseFolder = caseFolderOf(tour);
    std::vector<std::string> extra{discoveryPortVariable()};
    if (*tour.desktop != '\0')
        extra.push_back(std::string("GTK_THEME=") + tour.desktop);
    zarn::test::TempDir scratch("vantic-tour-" + caseFolder);
    const TourRun run = runTour(scratch, caseFolder, tour.theme, tour.size, extra);
    expectWalkedWhole(run);
    if (!run.ended)
        return;
    // The views every run has, whatever the menus hold.
    for (const char* view : {"PASS Main window\n", "PASS File\n", "PASS Help\n", "PASS File > Upload To Display\n",
                             "PASS File > Open Setup...\n", "PASS Help > About...\n", "PASS Configure tab > Design\n",
                             "PASS Configure tab > Setup\n", "PASS Setup tab > LEDs\n",
                             "PASS Events tab > an action's effects\n", "PASS Logger tab\n",
                             "PASS Screen > Import Screen\n", "PASS Tools > Track Database...\n",
                             "PASS Design tab > a gauge being dragged\n"})
        EXPECT_NE(run.walk.find(view), std::string::npos) << view << run.said;

    bool logWritten = false;
    for (const auto& entry : fs::directory_iterator(run.appFolder / "log"))
        logWritten = logWritten || (entry.path().extension() == ".log" && fs::file_size(entry.path()) > 0);
    EXPECT_TRUE(logWritten) << "no written log in " << (run.appFolder / "log");
    for (const auto& entry : fs::directory_iterator(run.appFolder))
        EXPECT_NE(entry.path().extension(), ".lock") << "the instance lock was left: " << entry.path();
}

// Resting the pointer on a control of the program as it started shows one
// tip, the program's own: GTK's beside it would stay after it goes.
TEST(TourToolTipsTest, EachControlShowsTheProgramsTipAlone)
{
    zarn::test::TempDir scratch("vantic-tour-tool-tips");
    const TourRun run = runTour(scratch, "tool-tips", "light", "", {"VANTIC_TOUR_ONLY=Tool tips"});
    expectWalkedWhole(run);
    for (const char* control : {"a tool-bar button", "the status bar's check field", "a screen tile", "the page strip",
                                "the conversion types", "the favourites"})
        EXPECT_NE(run.walk.find(std::string("PASS Tool tips > ") + control + "\n"), std::string::npos)
            << control << run.said;
}

// A desktop may force its GTK theme, dark or light, on every program: the
// program started in its own theme draws that theme all the same.
struct ForcedThemeCase {
    const char* theme;
    const char* desktop;
};

class TourForcedThemeTest : public testing::TestWithParam<ForcedThemeCase> {};

TEST_P(TourForcedThemeTest, TheProgramsThemeReads)
{
    const std::string theme = GetParam().theme;
    zarn::test::TempDir scratch("vantic-tour-forced-" + theme);
    const TourRun run = runTour(scratch, theme + "-under-" + GetParam().desktop, theme, "",
                                {"VANTIC_TOUR_ONLY=Theme", std::string("GTK_THEME=") + GetParam().desktop});
    expectWalkedWhole(run);
    EXPECT_NE(run.walk.find("PASS Theme > the Screens page reads in the " + theme + " theme\n"), std::string::npos)
        << run.said;
}

INSTANTIATE_TEST_SUITE_P(Desktops, TourForcedThemeTest,
                         testing::Values(ForcedThemeCase{"light", "Adwaita:dark"}, ForcedThemeCase{"dark", "Adwaita"}),
                         [](const testing::TestParamInfo<ForcedThemeCase>& info) {
                             return std::string(info.param.theme) + "Program";
                         });

std::string tourCaseName(const testing::TestParamInfo<TourCase>& info)
{
    return std::string(info.param.theme) + info.param.size + (*info.param.desktop != '\0' ? "UnderADarkDesktop" : "");
}

bool picturesAskedFor()
{
    const char* folder = std::getenv("VANTIC_TOUR_PICTURES");
    return folder != nullptr && *folder != '\0';
}

// One instantiation per size, so that each is a test entry of its own and
// they run side by side. The narrow frame is what the layout checks need;
// the others only make pictures, so they are walked when pictures are asked
// for (scripts/tour.sh).
std::vector<TourCase> wideTourCases()
{
    if (!picturesAskedFor())
        return {};
    return {TourCase{"light", "1600x1000"}, TourCase{"dark", "1600x1000"}};
}

std::vector<TourCase> laptopTourCases()
{
    if (!picturesAskedFor())
        return {};
    return {TourCase{"light", "1366x768"}, TourCase{"dark", "1366x768"}, TourCase{"light", "1366x768", "Adwaita:dark"}};
}

INSTANTIATE_TEST_SUITE_P(Themes, TourTest, testing::Values(TourCase{"light", ""}, TourCase{"dark", ""}),
                         tourCaseName);
INSTANTIATE_TEST_SUITE_P(Narrow, TourTest,
                         testing::Values(TourCase{"light", "1024x700"}, TourCase{"dark", "1024x700"}), tourCaseName);
INSTANTIATE_TEST_SUITE_P(Wide, TourTest, testing::ValuesIn(wideTourCases()), tourCaseName);
INSTANTIATE_TEST_SUITE_P(Laptop, TourTest, testing::ValuesIn(laptopTourCases()), tourCaseName);

} // namespace
