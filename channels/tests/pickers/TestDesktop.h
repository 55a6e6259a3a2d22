#pragma once
// The desktops a person types on, for window tests that type at a person's
// speed: one without a window manager, where the keyboard follows the
// pointer (the display's focus left to the pointer, as a display starts),
// and one with a window manager, which gives the keyboard to the window it
// activates and none to a pop-up.

#include <ostream>
#include <string>

namespace channeltest {

enum class Desktop { NoWindowManager, WindowManager };

inline void PrintTo(Desktop desktop, std::ostream* out)
{
    *out << (desktop == Desktop::WindowManager ? "WindowManager" : "NoWindowManager");
}

// A window manager on the test display for as long as it lives.
class WindowManager {
public:
    // Starts it and waits until it manages the display.
    WindowManager();
    // Stops it and waits until it has gone.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const noexcept { return running_; }
    // Why it does not run.
    const std::string& error() const noexcept { return error_; }

private:
    int pid_ = -1;
    bool running_ = false;
    std::string error_;
};

// Hands the display's keyboard to the pointer; false without an X display.
bool focusFollowsPointer();

} // namespace channeltest
