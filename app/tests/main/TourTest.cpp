// The tour in both themes: VanticStudioTour (the program with its walk added,
// TourDriver.cpp) opens the demo setup, and every view of its walk must pass:
// each menu opens, each dialog a menu entry opens shows and closes on Cancel,
// the pages show, a drag lets go on Escape; then File > Exit ends the program
// with code 0, its log written and its instance lock released. The upload
// dialog lists the simulated display that answers here.
//
// Each theme is walked in the frame's own size and at 1024x700 (and at
// 1600x1000 when pictures are asked for); each dialog a menu entry opens must show its controls and grid
// texts whole, with no scroll bar over them, and stand on the screen; each page of the configure tab
// must show its controls whole, and no scroll bar of the tab stand over what it scrolls.
// With VANTIC_TOUR_PICTURES naming a folder (scripts/tour.sh), each view's picture is kept in <folder>/<theme>/
// for the frame's own size and in <folder>/<theme>-<width>x<height>/ for the others.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/TcpAcceptor.h"
#include "zarn/settings/ThemeSettings.h"
#include "zarn/testing/TestSupport.h"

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

// The program's environment as a desktop gives it, in the private home.
std::vector<std::string> tourEnvironment(const fs::path& home, const fs::path& report, const std::string& pictures,
                                         const std::string& size)
{
    std::vector<std::string> variables{"HOME=" + home.native(), "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory",
                                       "VANTIC_TOUR_REPORT=" + report.native()};
    if (!size.empty())
        variables.push_back("VANTIC_TOUR_SIZE=" + size);
    if (!pictures.empty())
        variables.push_back("VANTIC_TOUR_PICTURES=" + pictures);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const auto name = variable.substr(0, variable.find('='));
        if (name != "HOME" && name != "NO_AT_BRIDGE" && name != "GSETTINGS_BACKEND" && !name.starts_with("VANTIC_TOUR") &&
            !name.starts_with("XDG_CONFIG") && !name.starts_with("XDG_CACHE") && !name.starts_with("XDG_DATA"))
            variables.emplace_back(variable);
    }
    return variables;
}

struct TourCase {
    const char* theme;
    // "1024x700"; empty for the frame's own size.
    const char* size;
};

class TourTest : public testing::TestWithParam<TourCase> {
protected:
    static void SetUpTestSuite()
    {
        // Displays on the network answer the program's discovery on its fixed
        // port; another simulated display already there is listed instead.
        display_ = std::make_shared<Display::simdisplay::SimDisplay>("VX6-43");
        display_->setKeepUploadBytes(false);
        try {
            acceptor_ = std::make_unique<Display::simdisplay::TcpAcceptor>(display_);
            acceptor_->start();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tour: the discovery port is taken (%s); the display answering there is listed\n",
                         e.what());
            acceptor_.reset();
        }
    }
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
    const std::string theme = GetParam().theme;
    const std::string size = GetParam().size;
    const std::string caseFolder = size.empty() ? theme : theme + "-" + size;
    zarn::test::TempDir scratch("vantic-tour-" + caseFolder);
    const fs::path home = scratch.dir() / "home";
    const fs::path appFolder = home / ".config/ZARN/VanticStudio";
    fs::create_directories(appFolder);
    {
        zarn::ThemeSettings store(zarn::fromUtf8((appFolder / "theme.xml").native()));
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

    std::vector<std::string> variables = tourEnvironment(home, report, pictures, size);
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
    ASSERT_EQ(error, 0) << "posix_spawn " << program << ": " << std::strerror(error);

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTourDeadline;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            std::this_thread::sleep_for(100ms);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    const std::string walk = fileText(report);
    const std::string said = "\nthe tour's report:\n" + walk + "\nthe program's output:\n" + fileText(output);
    ASSERT_TRUE(ended) << "the program did not end within the tour's time" << said;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the program did not end with code 0 (status " << status << ")" << said;
    EXPECT_EQ(walk.find("FAIL"), std::string::npos) << said;
    EXPECT_NE(walk.find("\nDONE\n"), std::string::npos) << "the walk did not reach its end" << said;
    // The views every run has, whatever the menus hold.
    for (const char* view : {"PASS Main window\n", "PASS File\n", "PASS Help\n", "PASS File > Upload To Display\n",
                             "PASS File > Open Setup...\n", "PASS Help > About...\n", "PASS Configure tab > Design\n",
                             "PASS Configure tab > Setup\n", "PASS Setup tab > LEDs\n",
                             "PASS Events tab > an action's effects\n", "PASS Logger tab\n",
                             "PASS Screen > Import Screen\n", "PASS Tools > Track Database...\n",
                             "PASS Design tab > a gauge being dragged\n"})
        EXPECT_NE(walk.find(view), std::string::npos) << view << said;

    bool logWritten = false;
    for (const auto& entry : fs::directory_iterator(appFolder / "log"))
        logWritten = logWritten || (entry.path().extension() == ".log" && fs::file_size(entry.path()) > 0);
    EXPECT_TRUE(logWritten) << "no written log in " << (appFolder / "log");
    for (const auto& entry : fs::directory_iterator(appFolder))
        EXPECT_NE(entry.path().extension(), ".lock") << "the instance lock was left: " << entry.path();
}

std::string tourCaseName(const testing::TestParamInfo<TourCase>& info)
{
    return std::string(info.param.theme) + info.param.size;
}

// One instantiation per size, so that each is a test entry of its own and
// they run side by side. The narrow frame is what the layout checks need;
// the wide one only makes pictures, so it is walked when pictures are asked
// for (scripts/tour.sh).
std::vector<TourCase> wideTourCases()
{
    const char* folder = std::getenv("VANTIC_TOUR_PICTURES");
    if (folder == nullptr || *folder == '\0')
        return {};
    return {TourCase{"light", "1600x1000"}, TourCase{"dark", "1600x1000"}};
}

INSTANTIATE_TEST_SUITE_P(Themes, TourTest, testing::Values(TourCase{"light", ""}, TourCase{"dark", ""}),
                         tourCaseName);
INSTANTIATE_TEST_SUITE_P(Narrow, TourTest,
                         testing::Values(TourCase{"light", "1024x700"}, TourCase{"dark", "1024x700"}), tourCaseName);
INSTANTIATE_TEST_SUITE_P(Wide, TourTest, testing::ValuesIn(wideTourCases()), tourCaseName);

} // namespace
