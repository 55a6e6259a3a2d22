// The program ends through its normal close when it gets a termination
// signal: exit code 0, a written log, and a shutdown marker that the next
// start reads as clean.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <setup/document/SetupModel.h>

#include "platform/registry/InstallationIdentity.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/XmlRegistryStore.h"

#include "zarn/os/ShutdownChecker.h"
#include "zarn/testing/GlibLogWatch.h"
#include "zarn/testing/TestDisplay.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"

// Last: Xlib defines macros such as None and Bool that clash with names in
// the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Deadlines for a slow or sanitized build; nothing here measures speed.
constexpr auto kStartDeadline = 60s;
constexpr auto kExitDeadline = 60s;
constexpr auto kPoll = 50ms;

// The main frame carries the product title, message boxes the application's
// display name.
const std::string kTitle = "ZARN Vantic Studio";
const std::string kMessageTitle = "Vantic Studio";

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A property of a window as bytes; empty when it is not there.
std::string windowProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &remaining,
                           &data) != Success ||
        data == nullptr)
        return {};
    std::string bytes;
    if (actualType == type) {
        // Format 32 comes as longs, whatever their width.
        const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        bytes.assign(reinterpret_cast<const char*>(data), count * unit);
    }
    XFree(data);
    return bytes;
}

// Windows of other tests' programs come and go while the tree is walked; the
// default handler would end the test on the first one gone.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The titles of a process's viewable windows.
std::vector<std::pair<Window, std::string>> viewableWindows(Display* display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8Atom = XInternAtom(display, "UTF8_STRING", False);
    std::vector<std::pair<Window, std::string>> titles;
    // Without a window manager the top-level windows sit right below the
    // root; with one they are a level further down: walk the whole tree.
    std::vector<Window> pending{DefaultRootWindow(display)};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
        const std::string pidBytes = windowProperty(display, window, pidAtom, XA_CARDINAL);
        if (pidBytes.size() < sizeof(long))
            continue;
        long windowPid = 0;
        std::memcpy(&windowPid, pidBytes.data(), sizeof windowPid);
        XWindowAttributes attributes{};
        if (windowPid != pid || !XGetWindowAttributes(display, window, &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        titles.emplace_back(window, windowProperty(display, window, nameAtom, utf8Atom));
    }
    return titles;
}

// The process's viewable windows of a window type ("_NET_WM_WINDOW_TYPE_POPUP_MENU" ...).
int viewableWindowsOfType(Display* display, pid_t pid, const char* type)
{
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom wanted = XInternAtom(display, type, False);
    int count = 0;
    for (const auto& [window, title] : viewableWindows(display, pid)) {
        const std::string types = windowProperty(display, window, typeAtom, XA_ATOM);
        for (size_t at = 0; at + sizeof(long) <= types.size(); at += sizeof(long)) {
            long atom = 0;
            std::memcpy(&atom, types.data() + at, sizeof atom);
            if (static_cast<Atom>(atom) == wanted)
                ++count;
        }
    }
    return count;
}

std::vector<std::string> viewableWindowTitles(Display* display, pid_t pid)
{
    std::vector<std::string> titles;
    for (auto& [window, title] : viewableWindows(display, pid))
        titles.push_back(std::move(title));
    return titles;
}

// The viewable windows of a process that carry the program's title.
int titledWindows(Display* display, pid_t pid)
{
    const auto titles = viewableWindowTitles(display, pid);
    return static_cast<int>(
        std::count_if(titles.begin(), titles.end(), [](const std::string& t) {
            // The frame shows the open setup's name before its own ("Untitled - ...").
            return t == kTitle || t == kMessageTitle || t.ends_with(" - " + kTitle);
        }));
}

// A busy X server can turn a connection away for a moment: it is asked
// again for a while. Without a display name there is nothing to wait for,
// and a display that stayed away is not waited for again by later tests.
DisplayPtr openDisplay()
{
    static bool unreachable = false;
    const bool named = !zarn::test::testDisplayName().empty();
    for (int attempt = 0; attempt < 50 && named && !unreachable; ++attempt) {
        if (DisplayPtr opened{XOpenDisplay(nullptr)})
            return opened;
        std::this_thread::sleep_for(100ms);
    }
    unreachable = true;
    throw std::runtime_error(zarn::test::missingDisplayReason("the program's tests"));
}

// The program started in a private home folder, its output kept in a file there.
class ProgramRun {
public:
    // environment: "NAME=value" entries set for the program beside its home.
    explicit ProgramRun(const fs::path& home, std::vector<std::string> arguments = {},
                        const std::string& outputName = "program-output.txt",
                        const std::vector<std::string>& environment = {})
        : output_(home / outputName)
    {
        display_ = openDisplay();
        XSetErrorHandler(ignoreXError);

        std::vector<std::string> variables{"HOME=" + home.native(), "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory"};
        variables.insert(variables.end(), environment.begin(), environment.end());
        const auto given = [&environment](std::string_view name) {
            return std::any_of(environment.begin(), environment.end(), [name](const std::string& entry) {
                return std::string_view(entry).substr(0, entry.find('=')) == name;
            });
        };
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view variable(*entry);
            const auto name = variable.substr(0, variable.find('='));
            if (name != "HOME" && name != "NO_AT_BRIDGE" && name != "GSETTINGS_BACKEND" &&
                !name.starts_with("XDG_CONFIG") && !name.starts_with("XDG_CACHE") && !name.starts_with("XDG_DATA") &&
                !given(name))
                variables.emplace_back(variable);
        }
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // The test runner may have left these ignored or blocked; the program
        // starts as from a desktop.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&defaults, signal);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        std::vector<char*> argv{const_cast<char*>(VANTIC_STUDIO_PROGRAM)};
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int error = posix_spawn(&pid_, VANTIC_STUDIO_PROGRAM, &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(error));
    }

    // The toolkit refused none of the program's calls while it ran.
    ~ProgramRun()
    {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            int ignored = 0;
            ::waitpid(pid_, &ignored, 0);
        }
        for (const std::string& fault : zarn::test::glibFaultLines(output()))
            ADD_FAILURE() << "the program made GLib complain: " << fault;
    }

    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // True once `count` titled windows of the program are on screen; false
    // when the program ended or the deadline passed first.
    bool waitForWindows(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
        while (std::chrono::steady_clock::now() < deadline) {
            if (titledWindows(display_.get(), pid_) >= count)
                return true;
            if (exited())
                return false;
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }

    // True once a window of the program carries the title.
    bool waitForTitle(const std::string& title, std::chrono::milliseconds within = kStartDeadline)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto titles = viewableWindowTitles(display_.get(), pid_);
            if (std::find(titles.begin(), titles.end(), title) != titles.end())
                return true;
            if (exited())
                return false;
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }

    // The program's viewable windows with the title now.
    int windowsTitled(const std::string& title)
    {
        const auto titles = viewableWindowTitles(display_.get(), pid_);
        return int(std::count(titles.begin(), titles.end(), title));
    }

    void signal(int number) { ASSERT_EQ(::kill(pid_, number), 0) << std::strerror(errno); }

    // The program's viewable windows of the window type now.
    int windowsOfType(const char* type) { return viewableWindowsOfType(display_.get(), pid_, type); }
    // True once exactly `count` of them are viewable; false when the program
    // ended or the deadline passed first.
    bool waitForWindowsOfType(const char* type, int count, std::chrono::milliseconds within = kStartDeadline)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            if (windowsOfType(type) == count)
                return true;
            if (exited())
                return false;
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }

    // Types the keys (one keysym each, as the X server's keyboard maps them)
    // into the program's window with the title, as a user at the keyboard
    // does; false when no such window is there.
    bool typeInto(const std::string& title, const std::vector<KeySym>& keys)
    {
        const Window target = windowTitled(title);
        if (target == 0)
            return false;
        focusWithPointerAt(target, 20, 20);
        return typeKeys(keys, 20ms);
    }

    // Clicks the middle of the titled window, then sends the keys held
    // together (pressed in order, released in reverse) and then each alone.
    bool clickMiddleThenType(const std::string& title, const std::vector<KeySym>& chord,
                             const std::vector<KeySym>& keys)
    {
        Display* display = display_.get();
        const Window target = windowTitled(title);
        XWindowAttributes attributes{};
        if (target == 0 || XGetWindowAttributes(display, target, &attributes) == 0)
            return false;
        focusWithPointerAt(target, attributes.width / 2, attributes.height / 2);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(300ms);
        std::vector<KeyCode> codes;
        for (KeySym key : chord) {
            const KeyCode code = XKeysymToKeycode(display, key);
            if (code == 0)
                return false;
            codes.push_back(code);
            XTestFakeKeyEvent(display, code, True, CurrentTime);
        }
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            XTestFakeKeyEvent(display, *code, False, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(100ms);
        return typeKeys(keys, 50ms);
    }

    // Double-clicks the titled window at the fractions of its width and height.
    bool doubleClickAt(const std::string& title, double fx, double fy)
    {
        Display* display = display_.get();
        const Window target = windowTitled(title);
        XWindowAttributes attributes{};
        if (target == 0 || XGetWindowAttributes(display, target, &attributes) == 0)
            return false;
        focusWithPointerAt(target, static_cast<int>(attributes.width * fx), static_cast<int>(attributes.height * fy));
        for (int click = 0; click < 2; ++click) {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XSync(display, False);
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(300ms);
        return true;
    }

    // The wait status, or nothing when the program still runs at the deadline.
    std::optional<int> waitForExit()
    {
        const auto deadline = std::chrono::steady_clock::now() + kExitDeadline;
        while (!exited() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPoll);
        return status_;
    }

    std::string output() const { return zarn::test::readFile(output_); }
    pid_t pid() const { return pid_; }

private:
    Window windowTitled(const std::string& title)
    {
        Window target = 0;
        for (const auto& [window, text] : viewableWindows(display_.get(), pid_))
            if (text == title)
                target = window;
        return target;
    }

    void focusWithPointerAt(Window target, int x, int y)
    {
        Display* display = display_.get();
        XSetInputFocus(display, target, RevertToParent, CurrentTime);
        XWarpPointer(display, None, target, 0, 0, 0, 0, x, y);
        XSync(display, False);
        std::this_thread::sleep_for(200ms);
    }

    // Each key pressed and released in turn.
    bool typeKeys(const std::vector<KeySym>& keys, std::chrono::milliseconds pause)
    {
        Display* display = display_.get();
        for (KeySym key : keys) {
            const KeyCode code = XKeysymToKeycode(display, key);
            if (code == 0)
                return false;
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XSync(display, False);
            std::this_thread::sleep_for(pause);
        }
        return true;
    }

    bool exited()
    {
        int status = 0;
        if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return status_.has_value();
    }

    // The program's windows and message boxes take the display's keyboard:
    // tests that type wait while it runs.
    zarn::test::UiInputLock inputLock_;
    fs::path output_;
    DisplayPtr display_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A point of the Screens page's first tile, as fractions of the main window.
constexpr double kFirstTileX = 0.2;
constexpr double kFirstTileY = 0.3;

std::string describeStatus(const std::optional<int>& status)
{
    if (!status)
        return "still running at the deadline";
    if (WIFEXITED(*status))
        return "exit code " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status))
        return std::string("killed by SIG") + ::sigabbrev_np(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

class AppTerminationTest : public zarn::test::TempDirTest {
protected:
    AppTerminationTest() : TempDirTest("app-termination") {}

    fs::path appFolder() const { return dir() / ".config" / "ZARN" / "VanticStudio"; }
    fs::path marker() const { return appFolder() / "shutdown_check.txt"; }

    // Every log file the runs wrote, oldest first.
    std::vector<std::string> logs() const
    {
        std::vector<fs::path> files;
        std::error_code ec;
        for (fs::directory_iterator it(appFolder() / "log", ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".log")
                files.push_back(it->path());
        std::sort(files.begin(), files.end());
        std::vector<std::string> texts;
        for (const auto& file : files)
            texts.push_back(zarn::test::readFile(file));
        return texts;
    }

    // The last run's log holds the text (lines reach the file when the program goes idle).
    bool logged(const std::string& text) const
    {
        const auto texts = logs();
        return !texts.empty() && texts.back().find(text) != std::string::npos;
    }
    // Bounded only so that a program that never gets there fails instead of hanging.
    bool waitUntilLogged(const std::string& text) const
    {
        for (int i = 0; i < 1200; ++i) {
            if (logged(text))
                return true;
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }

    std::vector<std::string> lockFiles() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(appFolder(), ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".lock")
                names.push_back(it->path().filename());
        return names;
    }

    // What the next start's check answers, asked in a process of its own
    // because the answer is fixed once per process.
    bool nextStartSeesCleanExit() const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            int code = 2;
            try {
                zarn::ShutdownChecker::setFilePath(zarn::fromUtf8(marker().native()));
                code = zarn::ShutdownChecker::check() ? 0 : 1;
            } catch (...) {
            }
            ::_exit(code);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            throw std::runtime_error("the checking process failed");
        if (WEXITSTATUS(status) == 2)
            throw std::runtime_error("the check threw");
        return WEXITSTATUS(status) == 0;
    }

    void expectCleanEnd(ProgramRun& run, const char* closeLine)
    {
        const auto status = run.waitForExit();
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << describeStatus(status) << "\n" << run.output();
        const auto texts = logs();
        ASSERT_FALSE(texts.empty());
        EXPECT_FALSE(texts.back().empty()) << "the log was never flushed";
        EXPECT_NE(texts.back().find(closeLine), std::string::npos) << texts.back();
        EXPECT_TRUE(lockFiles().empty());
        EXPECT_TRUE(fs::exists(marker()));
        EXPECT_TRUE(nextStartSeesCleanExit());
    }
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
    // The work area opens on the Screens page: a double-click on the first
    // tile (top left) opens its page on the Design page, with the page in the
    // middle: a click there focuses the canvas, Alt+Right selects a gauge and
    // Right moves it a grid step, an unsaved edit.
    // On a loaded machine the title can come before the page takes input:
    // the gesture is repeated until the edit shows (another step is harmless).
    const std::string modified = "*design-demo.zvs [Modified] - ZARN Vantic Studio";
    bool edited = false;
    for (int attempt = 0; attempt < 10 && !edited; ++attempt) {
        // A late edit may have renamed the window meanwhile.
        if (!run.doubleClickAt("design-demo.zvs - ZARN Vantic Studio", kFirstTileX, kFirstTileY) ||
            !run.clickMiddleThenType("design-demo.zvs - ZARN Vantic Studio", {XK_Alt_L, XK_Right}, {XK_Right})) {
            edited = run.waitForTitle(modified, 1s);
            break;
        }
        edited = run.waitForTitle(modified, 3s);
    }
    ASSERT_TRUE(edited) << run.output();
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

// The user settings come from "user_settings.xml" in the application folder;
// a damaged one is told of over the main window, the program runs on with
// defaults, and a run that changed nothing leaves the file as it was.
TEST_F(AppTerminationTest, DamagedSettingsFileIsReportedAndLeftAlone)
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

class AppDamagedShortcutsTest : public AppTerminationTest,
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

// The user's session bus, private to a test: a dbus-daemon of its own. The
// test process keeps its own environment (GLib's bring-up changes the bus
// address and takes the display away).
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(bus_);
        restore();
    }
    ~PrivateSessionBus()
    {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
        restore();
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The environment entry that puts a program on this bus.
    std::string environment() const
    {
        return std::string("DBUS_SESSION_BUS_ADDRESS=") + g_test_dbus_get_bus_address(bus_);
    }

private:
    struct Variable {
        const char* name;
        std::optional<std::string> value;
    };
    static Variable saved(const char* name)
    {
        const char* value = ::getenv(name);
        return {name, value ? std::optional<std::string>(value) : std::nullopt};
    }
    void restore() const
    {
        for (const Variable& variable : given_) {
            if (variable.value)
                ::setenv(variable.name, variable.value->c_str(), 1);
            else
                ::unsetenv(variable.name);
        }
    }

    const std::vector<Variable> given_{saved("DBUS_SESSION_BUS_ADDRESS"), saved("DISPLAY")};
    GTestDBus* bus_ = nullptr;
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

class AppSecondStartTest : public AppTerminationTest, public ::testing::WithParamInterface<SecondStartCase> {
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
TEST_F(AppTerminationTest, SecondStartWithoutASessionBusSaysWhyAndEnds)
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
