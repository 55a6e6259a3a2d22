#include "zarn/os/Shell.h"
#include "zarn/base/SystemPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/base/Format.h"
#include "zarn/thread/MessageDelegateServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace zarn {

namespace {

// How a program started without waiting ended: its exit status, or minus the
// signal that ended it, and the start of what it wrote on standard error.
using ProcessEnded = std::function<void(int status, std::string errorText)>;

// What the launcher may write on its standard error that we read back.
constexpr size_t kErrorTextLimit = 4096;
// The room its standard error has: the programs it starts inherit the file,
// so it cannot grow past this (writes beyond fail, they stop nothing).
constexpr off_t kErrorFileSize = 64 * 1024;

// A file in memory for the child's standard error that cannot grow past its
// size; -1 when the system has none (the child then writes to /dev/null).
int makeErrorFile()
{
    const int fd = ::memfd_create("launcher-errors", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    if (::ftruncate(fd, kErrorFileSize) != 0 ||
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What was written there, up to the first unwritten (zero) byte.
std::string readErrorFile(int fd)
{
    std::string text(kErrorTextLimit, '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

int spawnProcess(const std::vector<std::string>& argv, bool wait, ProcessEnded ended = {})
{
    if (argv.empty())
        return -1;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The launched program must not talk into our terminal or hold it.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int errorFile = !wait && ended ? makeErrorFile() : -1;
    if (errorFile >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorFile, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Only the three standard streams reach the program, and none of our
    // signal handling does.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes,
                             static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));

    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        if (errorFile >= 0)
            ::close(errorFile);
        // The caller may tell the user why.
        errno = rc;
        return -1;
    }

    if (!wait) {
        // Reap it whenever it ends so that no zombie is left behind, and say
        // how it ended to whoever asked.
        try {
            std::thread([pid, errorFile, ended = std::move(ended)] {
                int status = 0;
                bool reaped = true;
                while (::waitpid(pid, &status, 0) < 0) {
                    if (errno != EINTR) {
                        reaped = false;
                        break;
                    }
                }
                std::string text;
                if (errorFile >= 0) {
                    text = readErrorFile(errorFile);
                    ::close(errorFile);
                }
                // An end that was lost (reaped elsewhere) is not told as a failure.
                if (!ended || !reaped)
                    return;
                if (WIFEXITED(status))
                    ended(WEXITSTATUS(status), std::move(text));
                else if (WIFSIGNALED(status))
                    ended(-WTERMSIG(status), std::move(text));
            }).detach();
        } catch (const std::system_error&) {
            // Without a thread it stays a zombie until we exit; it still runs.
            if (errorFile >= 0)
                ::close(errorFile);
        }
        return 0;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return -1;
}

std::mutex runnerLock;
ProcessRunner& currentRunner()
{
    static ProcessRunner runner;
    return runner;
}

// A relative path that starts with "-" would be taken for an option.
std::string launcherArgument(const String& path)
{
    std::string arg = toUtf8(path);
    if (!arg.empty() && arg.front() == '-')
        arg.insert(0, "./");
    return arg;
}

std::string deletionDate()
{
    const time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool isInside(const fs::path& inner, const fs::path& outer)
{
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    const fs::path b = fs::weakly_canonical(outer, ec);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty())
            continue;
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    return true;
}

bool entryExists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Moves a file or folder, copying it across file systems; never replaces
// what is at the target, also when it appears between check and move.
// errno tells why it failed.
bool moveEntry(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace flag: the caller checked the
        // target just before.
        if (entryExists(to)) {
            errno = EEXIST;
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
    }
    if (errno != EXDEV)
        return false;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(to, ignored);
        errno = ec.value();
        return false;
    }
    fs::remove_all(from, ec);
    errno = ec.value();
    return !ec;
}

String quotedName(const fs::path& path)
{
    String name = fromUtf8(path.filename().native());
    if (name.empty())
        name = fromUtf8(path.native());
    return u"\"" + name + u"\"";
}

String systemReason(int error)
{
    return fromUtf8(std::strerror(error));
}

ShellFailureHandler& installedFailureHandler()
{
    static ShellFailureHandler handler;
    return handler;
}

// Starts argv without waiting; its failing end goes to the GUI thread.
int launch(const std::vector<std::string>& argv, const String& path, ShellFailureHandler onFailure)
{
    ProcessRunner runner;
    ShellFailureHandler handler = std::move(onFailure);
    {
        std::lock_guard lock(runnerLock);
        runner = currentRunner();
        if (!handler)
            handler = installedFailureHandler();
    }
    // A runner of a test records what is started; nothing ends there.
    if (runner)
        return runner(argv, false);
    ProcessEnded ended;
    if (handler)
        // The handler may hold references to windows: it is only copied, called
        // and let go on the GUI thread, so every end is posted there.
        ended = [shared = std::make_shared<ShellFailureHandler>(std::move(handler)), path,
                 launcher = argv.front()](int status, std::string errorText) mutable {
            const String reason = status == 0 ? String() : launcherFailureReason(launcher, status, errorText);
            MessageDelegateServer::instance().postCall([handler = std::move(shared), path, status, reason] {
                if (status != 0)
                    (*handler)(path, reason);
            });
        };
    return spawnProcess(argv, false, std::move(ended));
}

} // namespace

ShellFailureHandler setShellFailureHandler(ShellFailureHandler handler)
{
    std::lock_guard lock(runnerLock);
    ShellFailureHandler previous = std::move(installedFailureHandler());
    installedFailureHandler() = std::move(handler);
    return previous;
}

String launcherFailureReason(const std::string& launcher, int status, std::string_view errorText)
{
    const String name = fromUtf8(launcher);
    String reason;
    if (status < 0) {
        reason = translate(u"%0 was ended by signal %1 (%2)")
                     .arg(name)
                     .arg(-status)
                     .arg(fromUtf8(::strsignal(-status)))
                     .str();
    } else if (launcher != "xdg-open") {
        reason = translate(u"%0 ended with status %1").arg(name).arg(status).str();
    } else {
        // xdg-open's exit statuses, as its manual gives them.
        switch (status) {
        case 1:
            reason = translate(u"the desktop's launcher (xdg-open) did not take it as given").str();
            break;
        case 2:
            reason = translate(u"it does not exist").str();
            break;
        case 3:
            reason = translate(u"the desktop has no program for it").str();
            break;
        case 4:
            reason = translate(u"the program the desktop has for it could not open it").str();
            break;
        default:
            reason = translate(u"the desktop's launcher (xdg-open) ended with status %0").arg(status).str();
            break;
        }
    }
    // Its last line says most about what went wrong, in its own words.
    std::string_view line = errorText;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    if (const size_t at = line.find_last_of('\n'); at != std::string_view::npos)
        line.remove_prefix(at + 1);
    constexpr size_t kShown = 300;
    String said = fromUtf8(line);
    const bool cut = said.size() > kShown;
    if (cut)
        said.resize(kShown);
    for (char16_t& c : said)
        if (c < u' ' || c == u'\x7f')
            c = u' ';
    if (!said.empty())
        reason += u" (" + said + (cut ? u"\u2026)" : u")");
    return reason;
}

ProcessRunner setProcessRunner(ProcessRunner runner)
{
    std::lock_guard lock(runnerLock);
    ProcessRunner previous = std::move(currentRunner());
    currentRunner() = std::move(runner);
    return previous;
}

int runProcess(const std::vector<std::string>& argv, bool wait)
{
    ProcessRunner runner;
    {
        std::lock_guard lock(runnerLock);
        runner = currentRunner();
    }
    return runner ? runner(argv, wait) : spawnProcess(argv, wait);
}

bool openWithShell(const String& path, ShellFailureHandler onFailure)
{
    return launch({"xdg-open", launcherArgument(path)}, path, std::move(onFailure)) == 0;
}

bool exploreFolder(const String& path, ShellFailureHandler onFailure)
{
    return launch({"xdg-open", launcherArgument(path)}, path, std::move(onFailure)) == 0;
}

bool launchWithReport(const std::vector<std::string>& argv, ShellFailureHandler onFailure)
{
    if (argv.empty()) {
        errno = ENOENT;
        return false;
    }
    return launch(argv, fromUtf8(argv.size() > 1 ? argv[1] : argv[0]), std::move(onFailure)) == 0;
}

bool showInExplorer(const String& path, ShellFailureHandler onFailure)
{
    const std::vector<std::string> showItems = {
        "dbus-send",
        "--session",
        "--print-reply",
        "--reply-timeout=5000",
        "--dest=org.freedesktop.FileManager1",
        "--type=method_call",
        "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1.ShowItems",
        "array:string:" + toUtf8(fileUrlFromPath(path)),
        "string:",
    };
    if (runProcess(showItems, true) == 0)
        return true;
    // No file manager answers: open the folder at least.
    const String folder = parentPath(absolutePath(path));
    return launch({"xdg-open", launcherArgument(folder)}, folder, std::move(onFailure)) == 0;
}

bool moveToTrash(const String& path)
{
    const std::optional<std::string> utf8 = systemPath(absolutePath(path));
    if (!utf8)
        return false;
    fs::path source = fs::path(*utf8);
    while (source.has_relative_path() && source.filename().empty())
        source = source.parent_path();
    if (!source.has_relative_path() || !entryExists(source))
        return false;

    const fs::path trash = fs::path(toUtf8(getSystemPath(2))) / "Trash";
    const fs::path files = trash / "files";
    const fs::path info = trash / "info";
    std::error_code ec;
    fs::create_directories(files, ec);
    fs::create_directories(info, ec);
    if (!fs::is_directory(files, ec) || !fs::is_directory(info, ec))
        return false;
    ::chmod(trash.c_str(), 0700);

    // The info file is made first, exclusively: it reserves the name.
    const std::string name = source.filename().native();
    const std::string encodedPath = toUtf8(fileUrlFromPath(fromUtf8(source.native()))).substr(7);
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const fs::path infoPath = info / (candidate + ".trashinfo");
        const int fd = ::open(infoPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const std::string text = "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=" + deletionDate() + "\n";
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (!written || entryExists(files / candidate)) {
            ::unlink(infoPath.c_str());
            if (!written)
                return false;
            continue;
        }
        if (moveEntry(source, files / candidate))
            return true;
        ::unlink(infoPath.c_str());
        return false;
    }
    return false;
}

bool deletePath(const String& path, bool toRecycleBin)
{
    const std::optional<std::string> utf8 = systemPath(path);
    if (!utf8)
        return false;
    const fs::path p(*utf8);
    if (path.empty() || !entryExists(p))
        return false;
    if (toRecycleBin)
        return moveToTrash(path);
    std::error_code ec;
    fs::remove_all(p, ec);
    return !ec;
}

std::vector<ShellTransferRefusal> shellTransferItems(int kind, const std::vector<String>& sources,
                                                     const std::vector<String>& destinations)
{
    std::vector<ShellTransferRefusal> refused;
    if (sources.empty())
        return refused;
    if (kind == shellop::kDelete) {
        for (const String& source : sources)
            if (!deletePath(source, true))
                refused.push_back({source, u"It could not be moved to the trash."});
        return refused;
    }
    const bool onePerSource = destinations.size() > 1;
    if (destinations.empty() || (onePerSource && destinations.size() != sources.size())) {
        for (const String& source : sources)
            refused.push_back({source, u"No destination was given for it."});
        return refused;
    }

    const char16_t* verb = kind == shellop::kMove ? u"moved" : kind == shellop::kRename ? u"renamed" : u"copied";
    for (size_t i = 0; i < sources.size(); ++i) {
        const String& sourceText = sources[i];
        const std::optional<std::string> sourcePath = systemPath(sourceText);
        const std::optional<std::string> destinationPath =
            systemPath(onePerSource ? destinations[i] : destinations.front());
        if (!sourcePath || !destinationPath) {
            refused.push_back({sourceText, u"The path holds a NUL character."});
            continue;
        }
        const fs::path source(*sourcePath);
        const fs::path destination(*destinationPath);
        std::error_code ec;
        if (!entryExists(source)) {
            refused.push_back({sourceText, quotedName(source) + u" no longer exists."});
            continue;
        }

        fs::path target;
        if (kind == shellop::kRename) {
            target = destination.has_parent_path() ? destination : source.parent_path() / destination;
        } else if (!onePerSource && sources.size() > 1) {
            // Several sources, one destination: a folder, made when missing.
            fs::create_directories(destination, ec);
            target = destination / source.filename();
        } else if (fs::is_directory(destination, ec)) {
            target = destination / source.filename();
        } else {
            target = destination;
            if (target.has_parent_path())
                fs::create_directories(target.parent_path(), ec);
        }

        // Nobody can be asked here, so an existing target is left alone.
        if (fs::is_directory(source, ec) && isInside(target, source)) {
            refused.push_back({sourceText, quotedName(source) + u" cannot go into itself."});
            continue;
        }
        if (entryExists(target)) {
            refused.push_back({sourceText, quotedName(target) + u" already exists in " +
                                               quotedName(target.parent_path()) + u"."});
            continue;
        }
        if (kind == shellop::kMove || kind == shellop::kRename) {
            if (!moveEntry(source, target)) {
                const int error = errno;
                refused.push_back({sourceText, error == EEXIST
                                                   ? quotedName(target) + u" already exists in " +
                                                         quotedName(target.parent_path()) + u"."
                                                   : quotedName(source) + u" could not be " + verb + u": " +
                                                         systemReason(error) + u"."});
            }
        } else {
            fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
            if (ec)
                refused.push_back({sourceText, quotedName(source) + u" could not be " + verb + u": " +
                                                   fromUtf8(ec.message()) + u"."});
        }
    }
    return refused;
}

bool shellTransfer(int kind, const std::vector<String>& sources, const std::vector<String>& destinations)
{
    return shellTransferItems(kind, sources, destinations).empty();
}

bool shellMove(const String& path, const String& destination)
{
    return shellTransfer(shellop::kMove, {path}, {destination});
}

} // namespace zarn
