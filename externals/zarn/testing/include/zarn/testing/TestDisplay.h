#pragma once
// The X display that window and program tests run on, the reason given when
// it is not there, worded the same by every kind of test, and a window
// manager a test can start on it.

#include <cstdlib>
#include <string>

namespace zarn::test {

inline std::string testDisplayName()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

// tests: who needs the display ("window tests").
inline std::string missingDisplayReason(const std::string& tests)
{
    const std::string display = testDisplayName();
    const std::string what = display.empty() ? "no X display is set (DISPLAY is empty)"
                                             : "the X display \"" + display + "\" could not be opened";
    return what + ": " + tests + " need an X server (run them under xvfb-run)";
}

// A window manager on the test display for as long as the object lives, for
// window tests that need a desktop as a person has one: frames around the
// windows, the keyboard given to the window activated, and new windows placed
// by the manager's own rules.
class WindowManager {
public:
    // evilwm is small and has the hints GTK asks for (_NET_ACTIVE_WINDOW);
    // openbox gives windows title bars, as a desktop's manager does.
    enum class Kind { Evilwm, Openbox };

    // Starts it and waits until it manages the display.
    explicit WindowManager(Kind kind = Kind::Evilwm);
    // Stops it and waits until it has gone.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const noexcept { return running_; }
    // Why it does not run.
    const std::string& error() const noexcept { return error_; }

    static const char* programName(Kind kind) noexcept;

private:
    int pid_ = -1;
    bool running_ = false;
    std::string error_;
};

} // namespace zarn::test
