// Compiled alone: Xlib's macros (None, Status, Bool) must not reach the tests.
#include "zarn/testing/TestDisplay.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <X11/Xatom.h>

namespace zarn::test {

namespace {

Display* testDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

std::string findProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// The window a check property names, or 0.
Window checkWindowOf(Display* x, Window window)
{
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(x, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data);
    Window named = 0;
    if (status == Success && data != nullptr && count == 1 && format == 32)
        named = *reinterpret_cast<const Window*>(data);
    if (data != nullptr)
        XFree(data);
    return named;
}

// The window manager's check window on the root, as EWMH has it, and still
// there naming itself: a manager that ended may leave the root's property.
bool managed(Display* x)
{
    const Window check = checkWindowOf(x, DefaultRootWindow(x));
    if (check == 0)
        return false;
    GdkDisplay* display = gdk_x11_lookup_xdisplay(x);
    if (display != nullptr)
        gdk_x11_display_error_trap_push(display);
    const Window itself = checkWindowOf(x, check);
    if (display != nullptr)
        gdk_x11_display_error_trap_pop_ignored(display);
    return itself == check;
}

template <class Done>
bool waitFor(Done&& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

const char* WindowManager::programName(Kind kind) noexcept
{
    return kind == Kind::Openbox ? "openbox" : "evilwm";
}

WindowManager::WindowManager(Kind kind)
{
    Display* x = testDisplay();
    if (x == nullptr) {
        error_ = "no X display";
        return;
    }
    if (managed(x)) {
        error_ = "the display has a window manager already";
        return;
    }
    const std::string program = findProgram(programName(kind));
    if (program.empty()) {
        error_ = std::string(programName(kind)) + " is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    const std::string display = DisplayString(x);
    // evilwm's title font is one every X server has built in; openbox takes
    // the display from the environment and wants no session manager.
    std::vector<const char*> argv{program.c_str()};
    if (kind == Kind::Openbox)
        argv.push_back("--sm-disable");
    else
        argv.insert(argv.end(), {"-display", display.c_str(), "-fn", "fixed"});
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return;
    }
    if (child == 0) {
        // It goes with the test program, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    pid_ = child;
    XSync(x, False);
    running_ = waitFor(
        [&] {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return true;
            }
            return managed(x);
        },
        std::chrono::seconds(20));
    if (pid_ < 0) {
        running_ = false;
        error_ = program + " ended at its start";
    } else if (!running_) {
        error_ = program + " did not take the display within 20 s";
    }
}

WindowManager::~WindowManager()
{
    if (pid_ < 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    if (Display* x = testDisplay()) {
        // Its check window goes with it; the windows it framed are the
        // root's children again.
        waitFor([x] { return !managed(x); }, std::chrono::seconds(5));
        XSync(x, False);
    }
}

} // namespace zarn::test
