#pragma once
// The real program started in a private home folder under the test's X
// server, watched through its windows and its log, and typed into as a user
// at the keyboard does; the fixture of the tests that start it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gio/gio.h>

#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"

#include "QuietDiscoveryPort.h"

struct _XDisplay;

namespace program_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Deadlines for a slow or sanitized build; nothing here measures speed.
inline constexpr auto kStartDeadline = 60s;
inline constexpr auto kExitDeadline = 60s;
inline constexpr auto kPoll = 50ms;

// The main frame carries the product title, message boxes the application's
// display name.
inline const std::string kTitle = "ZARN Vantic Studio";
inline const std::string kMessageTitle = "Vantic Studio";

// A point of the Screens page's first tile, as fractions of the main window.
inline constexpr double kFirstTileX = 0.2;
inline constexpr double kFirstTileY = 0.3;

// An X keysym (XK_Return ...).
using Key = unsigned long;

// The program started in a private home folder, its output kept in a file there.
class ProgramRun {
public:
    // environment: "NAME=value" entries set for the program beside its home.
    // Unless they give VANTIC_DISCOVERY_PORT, the program gets a quiet port
    // of this run's, so that it lists no display of another test's. The
    // program runs in workingFolder, or in the test's own when it is empty.
    explicit ProgramRun(const fs::path& home, std::vector<std::string> arguments = {},
                        const std::string& outputName = "program-output.txt",
                        const std::vector<std::string>& environment = {}, const fs::path& workingFolder = {});
    // The toolkit refused none of the program's calls while it ran.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // True once `count` titled windows of the program are on screen; false
    // when the program ended or the deadline passed first.
    bool waitForWindows(int count);
    // True once a window of the program carries the title.
    bool waitForTitle(const std::string& title, std::chrono::milliseconds within = kStartDeadline);
    // The program's viewable windows with the title now.
    int windowsTitled(const std::string& title);
    // The titles of the program's viewable windows now.
    std::vector<std::string> titles();

    void signal(int number);

    // The program's viewable windows of the window type now.
    int windowsOfType(const char* type);
    // Whether the last viewable window of the type is stacked above the
    // program's window with the title (with a window manager: above its
    // frame); false when either is not there.
    bool isAbove(const char* type, const std::string& title);
    // True once exactly `count` of them are viewable; false when the program
    // ended or the deadline passed first.
    bool waitForWindowsOfType(const char* type, int count, std::chrono::milliseconds within = kStartDeadline);

    // Types the keys (one keysym each, as the X server's keyboard maps them)
    // into the program's window with the title, as a user at the keyboard
    // does; false when no such window is there.
    bool typeInto(const std::string& title, const std::vector<Key>& keys);
    // Types the keys into the last viewable window of the window type (an
    // open menu), the pointer on it as keys to a menu need it, no window
    // focused first; false when there is none.
    bool typeIntoWindowOfType(const char* type, const std::vector<Key>& keys);
    // The same into the program's dialog with the title (a dialog may carry
    // its frame's title).
    bool typeIntoDialog(const std::string& title, const std::vector<Key>& keys);
    // True once exactly `count` windows of the program carry the title.
    bool waitForWindowsTitled(const std::string& title, int count, std::chrono::milliseconds within = kStartDeadline);
    // True once the program's output holds the text.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds within = kStartDeadline);
    // With the setup of that file name open on its Screens page: moves a
    // gauge of the first screen a grid step on the Design page, as a user
    // does with the mouse and keys; true once the title shows the edit.
    bool moveAGauge(const std::string& fileName);
    // Clicks the middle of the titled window, then sends the keys held
    // together (pressed in order, released in reverse) and then each alone.
    bool clickMiddleThenType(const std::string& title, const std::vector<Key>& chord, const std::vector<Key>& keys);
    // Clicks the titled window at the point (pixels from its top left).
    bool clickAt(const std::string& title, int x, int y);
    // Double-clicks the titled window at the fractions of its width and height.
    bool doubleClickAt(const std::string& title, double fx, double fy);

    // The wait status, or nothing when the program still runs at the deadline.
    std::optional<int> waitForExit();
    // Whether the program has ended, without waiting.
    bool exited();

    std::string output() const { return zarn::test::readFile(output_); }
    pid_t pid() const { return pid_; }

private:
    struct DisplayCloser {
        void operator()(_XDisplay* display) const;
    };

    // True once done() holds; false when the program ended or the deadline passed first.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds within);
    // The last of the program's viewable windows with the title (and the
    // window type, when given); 0 when there is none.
    unsigned long windowTitled(const std::string& title, const char* type = nullptr);
    void focusWithPointerAt(unsigned long target, int x, int y);
    // Each key pressed and released in turn.
    bool typeKeys(const std::vector<Key>& keys, std::chrono::milliseconds pause);
    bool pressChord(const std::vector<Key>& chord);

    // The program's windows and message boxes take the display's keyboard:
    // tests that type wait while it runs.
    zarn::test::UiInputLock inputLock_;
    fs::path output_;
    std::unique_ptr<_XDisplay, DisplayCloser> display_;
    std::unique_ptr<QuietDiscoveryPort> quietPort_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

std::string describeStatus(const std::optional<int>& status);

// The user's session bus, private to a test: a dbus-daemon of its own. The
// test process keeps its own environment (GLib's bring-up changes the bus
// address and takes the display away).
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The environment entry that puts a program on this bus.
    std::string environment() const;
    std::string address() const;
    // Asks the program that serves the automation name on this bus to run
    // the action (as its menu entry does) once the call has returned; the
    // failure's text, empty when it was asked.
    std::string invokeAction(const std::string& action) const;

private:
    struct Variable {
        const char* name;
        std::optional<std::string> value;
    };
    static Variable saved(const char* name);
    void restore() const;

    const std::vector<Variable> given_{saved("DBUS_SESSION_BUS_ADDRESS"), saved("DISPLAY")};
    GTestDBus* bus_ = nullptr;
};

// A test whose programs share one private home folder.
class ProgramTest : public zarn::test::TempDirTest {
protected:
    explicit ProgramTest(const std::string& name) : TempDirTest(name) {}

    fs::path appFolder() const { return dir() / ".config" / "ZARN" / "VanticStudio"; }
    fs::path marker() const { return appFolder() / "shutdown_check.txt"; }

    // Every log file the runs wrote, oldest first.
    std::vector<std::string> logs() const;
    // The last run's log holds the text (lines reach the file when the program goes idle).
    bool logged(const std::string& text) const;
    // Bounded only so that a program that never gets there fails instead of hanging.
    bool waitUntilLogged(const std::string& text) const;
    std::vector<std::string> lockFiles() const;
    // What the next start's check answers, asked in a process of its own
    // because the answer is fixed once per process.
    bool nextStartSeesCleanExit() const;
    void expectCleanEnd(ProgramRun& run, const char* closeLine);
};

} // namespace program_test
