/*
 * Starts the program as a child process with a home folder and environment of its own, drives it
 * through the X server like a user, and checks what it leaves behind. Each run holds one X
 * connection; windows are found by walking the window tree for the child's pid, and the waits
 * repeat such lookups until a deadline passes or the child is gone. The child is reaped once, in
 * exited() or in the destructor, and the stored status keeps the destructor from killing a pid
 * that is no longer the child's. The fixture's closing checks read the logs, lock files and
 * shutdown marker, so they wait for the exit first.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "zarn/os/ShutdownChecker.h"
#include "zarn/testing/GlibLogWatch.h"
#include "zarn/testing/TestDisplay.h"

// Last: Xlib defines macros such as None and Bool that clash with names in
// the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// The test runner's own environment; the constructor hands on the part of it that it does not
// replace.
extern char** environ;

namespace program_test {

namespace {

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
    // For a property of another type Xlib names that type and delivers no items, so the result
    // stays empty, just as for a missing property.
    if (actualType == type) {
        // Format 32 comes as longs, whatever their width.
        const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        // A single pid where long has 8 bytes: count 1, unit 8, so 8 bytes, which callers must
        // read back as a long. Text has format 8, so its unit is 1.
        bytes.assign(reinterpret_cast<const char*>(data), count * unit);
    }
    XFree(data);
    return bytes;
}

// Windows of other tests' programs come and go while the tree is walked; the
// default handler would end the test on the first one gone.
int ignoreXError(Display*, XErrorEvent*)
{
    // Xlib ignores this value. The failed call reports through its own result, which the callers
    // here test.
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
        // A window destroyed since it was listed makes the query fail: it adds no children, its
        // pid reads as empty below, and the walk goes on.
        if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
            pending.insert(pending.end(), children, children + count);
            XFree(children);
        }
        const std::string pidBytes = windowProperty(display, window, pidAtom, XA_CARDINAL);
        // Tested only after the children are queued: a window manager's frame may carry no pid
        // while the program's window inside it does.
        if (pidBytes.size() < sizeof(long))
            continue;
        long windowPid = 0;
        std::memcpy(&windowPid, pidBytes.data(), sizeof windowPid);
        XWindowAttributes attributes{};
        // IsViewable means that the window and all its ancestors are mapped, so a window created
        // but not yet shown is left out.
        if (windowPid != pid || !XGetWindowAttributes(display, window, &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        // A window without a name is kept with an empty title, since the lookups by window type
        // need it too.
        titles.emplace_back(window, windowProperty(display, window, nameAtom, utf8Atom));
    }
    return titles;
}

// Whether the window carries the window type ("_NET_WM_WINDOW_TYPE_POPUP_MENU" ...).
bool hasWindowType(Display* display, Window window, const char* type)
{
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom wanted = XInternAtom(display, type, False);
    const std::string types = windowProperty(display, window, typeAtom, XA_ATOM);
    // The property is a list of types, one long each: 16 bytes with 8-byte longs are two atoms, at
    // 0 and 8. An empty property ends the loop at once.
    for (size_t at = 0; at + sizeof(long) <= types.size(); at += sizeof(long)) {
        long atom = 0;
        std::memcpy(&atom, types.data() + at, sizeof atom);
        if (static_cast<Atom>(atom) == wanted)
            return true;
    }
    return false;
}

// The process's viewable windows of a window type.
int viewableWindowsOfType(Display* display, pid_t pid, const char* type)
{
    int count = 0;
    for (const auto& [window, title] : viewableWindows(display, pid))
        count += hasWindowType(display, window, type);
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
    // Message windows count beside the frame, so a start that explains a problem over its main
    // window reaches 2. An edited setup's title, "*name [Modified] - ..." and then the program's,
    // counts by its ending.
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
Display* openDisplay()
{
    static bool unreachable = false;
    const bool named = !zarn::test::testDisplayName().empty();
    // Up to 50 tries with 100 ms between them, so about five seconds before the display is given
    // up for the rest of the test process.
    for (int attempt = 0; attempt < 50 && named && !unreachable; ++attempt) {
        if (Display* opened = XOpenDisplay(nullptr))
            return opened;
        std::this_thread::sleep_for(100ms);
    }
    unreachable = true;
    throw std::runtime_error(zarn::test::missingDisplayReason("the program's tests"));
}

// Compares the whole name before the "=", so "HOME=/x" gives HOME but not HOM. An entry without
// "=" is taken as a name altogether.
bool givesVariable(const std::vector<std::string>& environment, std::string_view name)
{
    return std::any_of(environment.begin(), environment.end(), [name](const std::string& entry) {
        return std::string_view(entry).substr(0, entry.find('=')) == name;
    });
}

} // namespace

void ProgramRun::DisplayCloser::operator()(_XDisplay* display) const
{
    XCloseDisplay(display);
}

// Prepares environment, output, signal state and arguments, then spawns once; throws when the
// display or the spawn fails. The home folder must exist already, as only the output file is
// created. That file is appended to, so a second run with the same home and output name adds to
// the first one's text.
ProgramRun::ProgramRun(const fs::path& home, std::vector<std::string> arguments, const std::string& outputName,
                       const std::vector<std::string>& environment, const fs::path& workingFolder)
    : output_(home / outputName)
{
    // Opened before the spawn: when this throws, no child has been started that nobody would end.
    display_.reset(openDisplay());
    // The handler belongs to the whole test process, not to this connection, and stays set after
    // the run is over.
    XSetErrorHandler(ignoreXError);

    // Besides the private home, these keep GTK off the accessibility bus and GSettings in memory,
    // so the desktop's stored settings neither shape the run nor are changed by it.
    std::vector<std::string> variables{"HOME=" + home.native(), "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory"};
    variables.insert(variables.end(), environment.begin(), environment.end());
    // A test that names no discovery port gets one held by quietPort_, which stays taken as long
    // as this run exists.
    if (!givesVariable(environment, "VANTIC_DISCOVERY_PORT")) {
        quietPort_ = std::make_unique<QuietDiscoveryPort>();
        variables.push_back(discoveryPortVariable(quietPort_->port()));
    }
    // Inherited variables come last and only under names not given yet, so they cannot compete
    // with the test's values. The XDG folders are dropped because they take precedence over HOME:
    // an inherited XDG_CONFIG_HOME would lead the program to the user's real settings.
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        const auto name = variable.substr(0, variable.find('='));
        if (name != "HOME" && name != "NO_AT_BRIDGE" && name != "GSETTINGS_BACKEND" && name != "VANTIC_DISCOVERY_PORT" &&
            !name.starts_with("XDG_CONFIG") && !name.starts_with("XDG_CACHE") && !name.starts_with("XDG_DATA") &&
            !givesVariable(environment, name))
            variables.emplace_back(variable);
    }
    // The pointers are taken only now that the list is complete; a later push_back could move the
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order they are added: stderr must be copied after stdout is opened,
    // or it would go to the test runner's stdout.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Comes after the output file is opened, so a relative output path still counts from the test
    // runner's folder.
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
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
    // Without these flags posix_spawn ignores both signal sets.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv{const_cast<char*>(VANTIC_STUDIO_PROGRAM)};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The error number is the return value, not errno. The program is named by path; PATH is not
    // searched.
    const int error = posix_spawn(&pid_, VANTIC_STUDIO_PROGRAM, &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(error));
}

// Kills a program that is still running and reaps it, so that no test leaves a process behind.
// With a status stored the pid was already reaped and may belong to another process by now, so it
// is left alone. The output is searched for GLib complaints after the end, when nothing more is
// being written, and each one fails the test.
ProgramRun::~ProgramRun()
{
    if (!status_) {
        ::kill(pid_, SIGKILL);
        int ignored = 0;
        ::waitpid(pid_, &ignored, 0);
    }
    for (const std::string& fault : zarn::test::glibFaultLines(output()))
        ADD_FAILURE() << "the program made GLib complain: " << fault;
}

// Satisfied by count windows or more, while the waits by type or title below want the exact
// number.
bool ProgramRun::waitForWindows(int count)
{
    return waitUntil([&] { return titledWindows(display_.get(), pid_) >= count; }, kStartDeadline);
}

bool ProgramRun::waitForTitle(const std::string& title, std::chrono::milliseconds within)
{
    return waitUntil([&] { return windowsTitled(title) > 0; }, within);
}

int ProgramRun::windowsTitled(const std::string& title)
{
    const auto shown = titles();
    return int(std::count(shown.begin(), shown.end(), title));
}

std::vector<std::string> ProgramRun::titles()
{
    return viewableWindowTitles(display_.get(), pid_);
}

// ASSERT leaves only this function: the test is marked as failed, but the caller runs on. A child
// that has ended but is not yet reaped still accepts the signal; after reaping, kill fails.
void ProgramRun::signal(int number)
{
    ASSERT_EQ(::kill(pid_, number), 0) << std::strerror(errno);
}

int ProgramRun::windowsOfType(const char* type)
{
    return viewableWindowsOfType(display_.get(), pid_, type);
}

// Whether a window of the type is stacked over the one with the title. False when either is
// missing; among several matches the last one found counts.
bool ProgramRun::isAbove(const char* type, const std::string& title)
{
    Display* display = display_.get();
    Window upper = 0;
    for (const auto& [window, text] : viewableWindows(display, pid_))
        if (hasWindowType(display, window, type))
            upper = window;
    const Window lower = windowTitled(title);
    if (upper == 0 || lower == 0)
        return false;
    // Stacking is kept among the root's children: each window's ancestor there.
    const Window rootWindow = DefaultRootWindow(display);
    // Climbs until the parent is the root: for a program window inside a window manager's frame
    // this gives the frame, without a window manager the window itself. A window that vanishes on
    // the way gives 0, and the answer is then false.
    const auto topLevelOf = [&](Window window) {
        for (;;) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, window, &root, &parent, &children, &count))
                return Window(0);
            if (children)
                XFree(children);
            if (parent == rootWindow || parent == 0)
                return window;
            window = parent;
        }
    };
    const Window upperTop = topLevelOf(upper);
    const Window lowerTop = topLevelOf(lower);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (upperTop == 0 || lowerTop == 0 || !XQueryTree(display, rootWindow, &root, &parent, &children, &count) ||
        children == nullptr)
        return false;
    // Bottom first.
    int upperAt = -1;
    int lowerAt = -1;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == upperTop)
            upperAt = static_cast<int>(i);
        if (children[i] == lowerTop)
            lowerAt = static_cast<int>(i);
    }
    XFree(children);
    // With the root's children A, lower, upper the positions are 1 and 2, so the answer is true. A
    // position still at -1 means that the window left the list between the queries; two windows in
    // the same top-level window have equal positions and give false.
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// Waits for exactly count windows, so 0 waits until the last one of the type has closed.
bool ProgramRun::waitForWindowsOfType(const char* type, int count, std::chrono::milliseconds within)
{
    return waitUntil([&] { return windowsOfType(type) == count; }, within);
}

bool ProgramRun::typeInto(const std::string& title, const std::vector<Key>& keys)
{
    const Window target = windowTitled(title);
    if (target == 0)
        return false;
    focusWithPointerAt(target, 20, 20);
    return typeKeys(keys, 20ms);
}

// Unlike typeInto, this leaves the input focus where it is and only moves the pointer onto the
// window, to the middle of its width and 4 pixels below its top.
bool ProgramRun::typeIntoWindowOfType(const char* type, const std::vector<Key>& keys)
{
    Display* display = display_.get();
    Window target = 0;
    for (const auto& [window, text] : viewableWindows(display, pid_))
        if (hasWindowType(display, window, type))
            target = window;
    XWindowAttributes attributes{};
    if (target == 0 || XGetWindowAttributes(display, target, &attributes) == 0)
        return false;
    XWarpPointer(display, None, target, 0, 0, 0, 0, attributes.width / 2, 4);
    XSync(display, False);
    std::this_thread::sleep_for(200ms);
    return typeKeys(keys, 20ms);
}

// The type singles out the dialog when another window of the program has the same title.
bool ProgramRun::typeIntoDialog(const std::string& title, const std::vector<Key>& keys)
{
    const Window target = windowTitled(title, "_NET_WM_WINDOW_TYPE_DIALOG");
    if (target == 0)
        return false;
    focusWithPointerAt(target, 20, 20);
    return typeKeys(keys, 20ms);
}

bool ProgramRun::waitForWindowsTitled(const std::string& title, int count, std::chrono::milliseconds within)
{
    return waitUntil([&] { return windowsTitled(title) == count; }, within);
}

bool ProgramRun::waitForOutput(const std::string& text, std::chrono::milliseconds within)
{
    return waitUntil([&] { return output().find(text) != std::string::npos; }, within);
}

bool ProgramRun::moveAGauge(const std::string& fileName)
{
    // The work area opens on the Screens page: a double-click on the first
    // tile (top left) opens its page on the Design page, with the page in the
    // middle: a click there focuses the canvas, Alt+Right selects a gauge and
    // Right moves it a grid step, an unsaved edit.
    // On a loaded machine the title can come before the page takes input:
    // the gesture is repeated until the edit shows (another step is harmless).
    const std::string title = fileName + " - " + kTitle;
    // For "a.zvs" the title turns from "a.zvs - ..." into "*a.zvs [Modified] - ...". Once that has
    // happened the gesture finds no window under the old title, which is why its failure leads to
    // a last look for the new one.
    const std::string modified = "*" + fileName + " [Modified] - " + kTitle;
    for (int attempt = 0; attempt < 10; ++attempt) {
        // A late edit may have renamed the window meanwhile.
        if (!doubleClickAt(title, kFirstTileX, kFirstTileY) ||
            !clickMiddleThenType(title, {XK_Alt_L, XK_Right}, {XK_Right}))
            return waitForTitle(modified, 1s);
        if (waitForTitle(modified, 3s))
            return true;
    }
    return false;
}

// Focuses the window, clicks its middle, presses the chord and then types the keys, with pauses
// for the program to handle each step. An empty key list is fine: the chord is then the whole
// input. False when the window is missing or a key is not on the keyboard.
bool ProgramRun::clickMiddleThenType(const std::string& title, const std::vector<Key>& chord,
                                     const std::vector<Key>& keys)
{
    Display* display = display_.get();
    const Window target = windowTitled(title);
    XWindowAttributes attributes{};
    if (target == 0 || XGetWindowAttributes(display, target, &attributes) == 0)
        return false;
    focusWithPointerAt(target, attributes.width / 2, attributes.height / 2);
    // XTest input reaches whatever lies under the pointer, as from a real mouse, so the pointer
    // has to be in place first. The last argument is a delay in milliseconds; CurrentTime is 0, so
    // the event goes out at once.
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(300ms);
    if (!pressChord(chord))
        return false;
    std::this_thread::sleep_for(100ms);
    return typeKeys(keys, 50ms);
}

// The position is in pixels from the window's top left corner, and the focus is not set here. True
// means that the click was sent, not that the program acted on it.
bool ProgramRun::clickAt(const std::string& title, int x, int y)
{
    Display* display = display_.get();
    const Window target = windowTitled(title);
    if (target == 0)
        return false;
    XWarpPointer(display, None, target, 0, 0, 0, 0, x, y);
    XSync(display, False);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return true;
}

bool ProgramRun::doubleClickAt(const std::string& title, double fx, double fy)
{
    Display* display = display_.get();
    const Window target = windowTitled(title);
    XWindowAttributes attributes{};
    if (target == 0 || XGetWindowAttributes(display, target, &attributes) == 0)
        return false;
    focusWithPointerAt(target, static_cast<int>(attributes.width * fx), static_cast<int>(attributes.height * fy));
    // The clicks follow each other after 50 ms, short enough for the toolkit to join them into a
    // double-click.
    for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(300ms);
    return true;
}

// The condition is asked before the exit check, so something that outlives the program, such as
// its output, is still looked at once it has ended. After that, waiting is pointless and the
// answer is false without using up the time. A time of 0 gives false without asking.
bool ProgramRun::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        if (exited())
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

// Empty when the program still runs at the deadline; it is not killed here but by the destructor.
std::optional<int> ProgramRun::waitForExit()
{
    const auto deadline = std::chrono::steady_clock::now() + kExitDeadline;
    while (!exited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPoll);
    return status_;
}

// With WNOHANG waitpid returns 0 while the child runs. It gives the status only once, so the
// status is stored and later calls no longer ask the system.
bool ProgramRun::exited()
{
    int status = 0;
    if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = status;
    return status_.has_value();
}

// Returns 0, which is no window's id, when nothing matches, and the last match found when there
// are several. Without a type the title alone decides.
unsigned long ProgramRun::windowTitled(const std::string& title, const char* type)
{
    Window target = 0;
    for (const auto& [window, text] : viewableWindows(display_.get(), pid_))
        if (text == title && (type == nullptr || hasWindowType(display_.get(), window, type)))
            target = window;
    return target;
}

// XSync only makes the server carry out the requests; the pause gives the program time to act on
// the focus and pointer events. If the target has closed meanwhile, the X errors are swallowed by
// ignoreXError.
void ProgramRun::focusWithPointerAt(unsigned long target, int x, int y)
{
    Display* display = display_.get();
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
    XWarpPointer(display, None, target, 0, 0, 0, 0, x, y);
    XSync(display, False);
    std::this_thread::sleep_for(200ms);
}

// Presses and releases one key after another, adding no modifiers: XK_A and XK_a normally share a
// key and both type "a". A key missing from the keyboard ends the typing with false, after the
// keys before it have been sent.
bool ProgramRun::typeKeys(const std::vector<Key>& keys, std::chrono::milliseconds pause)
{
    Display* display = display_.get();
    for (Key key : keys) {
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

// Keys go down in order and up in reverse: Control and Tab give Control down, Tab down, Tab up,
// Control up, so the modifier is held around the key it modifies.
bool ProgramRun::pressChord(const std::vector<Key>& chord)
{
    Display* display = display_.get();
    std::vector<KeyCode> codes;
    for (Key key : chord) {
        const KeyCode code = XKeysymToKeycode(display, key);
        if (code == 0)
            return false;
        codes.push_back(code);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    }
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XSync(display, False);
    return true;
}

// Turns a wait status into words for failure messages: a child ended by SIGSEGV reads "killed by
// SIGSEGV", because sigabbrev_np leaves out the "SIG".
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

// Starting the bus changes the test process's own environment, and so does stopping it, so
// restore() follows both. Programs get on this bus through environment().
PrivateSessionBus::PrivateSessionBus()
{
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
    restore();
}

PrivateSessionBus::~PrivateSessionBus()
{
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
    restore();
}

// Meant for ProgramRun's environment list; an entry there also keeps the inherited address of the
// desktop's bus from being copied.
std::string PrivateSessionBus::environment() const
{
    return "DBUS_SESSION_BUS_ADDRESS=" + address();
}

std::string PrivateSessionBus::address() const
{
    return g_test_dbus_get_bus_address(bus_);
}

// Calls the running program over a connection of its own and returns the error text, empty on
// success. A failed connection and a failed call are reported the same way.
std::string PrivateSessionBus::invokeAction(const std::string& action) const
{
    GError* error = nullptr;
    GDBusConnection* client = g_dbus_connection_new_for_address_sync(
        address().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (client != nullptr) {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "deferred", g_variant_new_boolean(TRUE));
        // Without auto-start the bus launches nothing, so a program that is not on the bus makes
        // the call fail. The call takes over the floating parameters, so only the reply needs
        // releasing.
        GVariant* reply = g_dbus_connection_call_sync(
            client, "ZarnVanticStudio.Application", "/ZarnVanticStudio/Application",
            "ZarnVanticStudio.IVanticApplication", "InvokeAction",
            g_variant_new("(sv)", action.c_str(), g_variant_builder_end(&options)), nullptr,
            G_DBUS_CALL_FLAGS_NO_AUTO_START, 60000, nullptr, &error);
        if (reply != nullptr)
            g_variant_unref(reply);
        g_object_unref(client);
    }
    std::string why = error ? error->message : "";
    if (error)
        g_error_free(error);
    return why;
}

// An unset variable is kept apart from an empty one, as restore() must unset the first and set the
// second. The value is copied because a later setenv may invalidate getenv's pointer; the name is
// kept as a pointer and must outlive the record.
PrivateSessionBus::Variable PrivateSessionBus::saved(const char* name)
{
    const char* value = ::getenv(name);
    return {name, value ? std::optional<std::string>(value) : std::nullopt};
}

void PrivateSessionBus::restore() const
{
    for (const Variable& variable : given_) {
        if (variable.value)
            ::setenv(variable.name, variable.value->c_str(), 1);
        else
            ::unsetenv(variable.name);
    }
}

// The texts come in file name order, and callers take the last as the latest run's, which holds as
// long as the names sort by time. A missing log folder gives an empty list instead of an
// exception.
std::vector<std::string> ProgramTest::logs() const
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

bool ProgramTest::logged(const std::string& text) const
{
    const auto texts = logs();
    return !texts.empty() && texts.back().find(text) != std::string::npos;
}

// Looks at the log only, not at the program: if that ends early, the wait still runs through all
// 1200 polls.
bool ProgramTest::waitUntilLogged(const std::string& text) const
{
    for (int i = 0; i < 1200; ++i) {
        if (logged(text))
            return true;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

std::vector<std::string> ProgramTest::lockFiles() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(appFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".lock")
            names.push_back(it->path().filename());
    return names;
}

// Runs the check in a forked child because the checker's file path is static state that would
// otherwise stay set in the test process. The exit code carries the answer: 0 clean, 1 unclean, 2
// an exception. Catching everything and leaving by _exit keeps the copy from running on into the
// tests or their exit handlers.
bool ProgramTest::nextStartSeesCleanExit() const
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
    // The fork result is tested first: waitpid with -1 would wait for any child and could take the
    // status of a program under test.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        throw std::runtime_error("the checking process failed");
    if (WEXITSTATUS(status) == 2)
        throw std::runtime_error("the check threw");
    return WEXITSTATUS(status) == 0;
}

// Waits for the exit before anything is read, since the log, lock files and marker are judged in
// their final state. The closing line may be just a part of a log line, as long as the last log
// contains it.
void ProgramTest::expectCleanEnd(ProgramRun& run, const char* closeLine)
{
    const auto status = run.waitForExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << describeStatus(status) << "\n" << run.output();
    const auto texts = logs();
    // Stops here without a log, as back() on an empty list is undefined.
    ASSERT_FALSE(texts.empty());
    EXPECT_FALSE(texts.back().empty()) << "the log was never flushed";
    EXPECT_NE(texts.back().find(closeLine), std::string::npos) << texts.back();
    EXPECT_TRUE(lockFiles().empty());
    EXPECT_TRUE(fs::exists(marker()));
    EXPECT_TRUE(nextStartSeesCleanExit());
}

} // namespace program_test
