#pragma once
// A window manager on the test display for as long as the object lives, for
// window tests that need a desktop as a person has one: frames around the
// windows, the keyboard given to the window activated, and new windows placed
// by the manager's own rules.

#include <string>

namespace zarn::test {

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
