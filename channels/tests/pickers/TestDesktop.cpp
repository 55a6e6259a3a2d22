// Compiled alone: Xlib's macros (None, Status, Bool) must not reach the tests.
#include "TestDesktop.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <X11/Xatom.h>

namespace channeltest {

namespace {

// The window manager the tests run: small, and with the hints GTK asks for
// (_NET_ACTIVE_WINDOW). Its title font is one every X server has built in.
constexpr const char* kWindowManager = "evilwm";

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

// The window manager's check window on the root, as EWMH has it.
bool managed(Display* x)
{
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &left, &data);
    const bool found = status == Success && data != nullptr && count == 1 && format == 32;
    if (data != nullptr)
        XFree(data);
    return found;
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

WindowManager::WindowManager()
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
    const std::string program = findProgram(kWindowManager);
    if (program.empty()) {
        error_ = std::string(kWindowManager) + " is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    const std::string display = DisplayString(x);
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
        const char* argv[] = {program.c_str(), "-display", display.c_str(), "-fn", "fixed", nullptr};
        ::execv(program.c_str(), const_cast<char* const*>(argv));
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

bool focusFollowsPointer()
{
    Display* x = testDisplay();
    if (x == nullptr)
        return false;
    XSetInputFocus(x, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    return true;
}

} // namespace channeltest
