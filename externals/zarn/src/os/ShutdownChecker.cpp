#include "zarn/os/ShutdownChecker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Path.h"
#include "zarn/io/Stream.h"
#include "zarn/crypto/Uuid.h"

namespace zarn::ShutdownChecker {

namespace {

constexpr int kOpenAttempts = 100;
constexpr auto kOpenPause = std::chrono::milliseconds(20);

struct State {
    String path;
    // This process's registration: its UUID text and the locked file standing
    // for it (-1 until made).
    std::string uuid;
    String lockPath;
    int lockFd = -1;
    // -1 not yet known, 1 clean, 0 an unclean shutdown was seen.
    int answer = -1;
};

State& state()
{
    static State s;
    return s;
}

bool retryable(int err) { return err == EINTR; }

// The marker file, opened for reading and writing, created when missing and
// held under an exclusive lock, so that instances take turns with it.
class MarkerFile {
public:
    // Null when the file cannot be opened or another instance holds it.
    static std::unique_ptr<MarkerFile> tryOpen(const std::string& path)
    {
        int fd;
        do {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        } while (fd < 0 && retryable(errno));
        if (fd < 0)
            return nullptr;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return nullptr;
        }
        return std::unique_ptr<MarkerFile>(new MarkerFile(fd));
    }

    ~MarkerFile() { ::close(fd_); }
    MarkerFile(const MarkerFile&) = delete;
    MarkerFile& operator=(const MarkerFile&) = delete;

    String readText()
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            throwReadError();
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        seek(0, SEEK_SET);
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && retryable(errno))
                continue;
            if (n < 0)
                throwReadError();
            if (n == 0)
                break;  // shrank meanwhile: what is there is the content
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
        return ansiToWideN(bytes.data(), bytes.size());
    }

    void append(const std::string& bytes)
    {
        seek(0, SEEK_END);
        writeAll(bytes);
    }

    void replaceText(const String& text)
    {
        if (::ftruncate(fd_, 0) != 0)
            throwWriteError();
        seek(0, SEEK_SET);
        writeAll(toUtf8(text));
    }

private:
    explicit MarkerFile(int fd) : fd_(fd) {}

    void seek(off_t offset, int whence)
    {
        if (::lseek(fd_, offset, whence) < 0)
            throwReadError();
    }

    void writeAll(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && retryable(errno))
                continue;
            if (n <= 0)
                throwWriteError();
            done += static_cast<size_t>(n);
        }
    }

    [[noreturn]] static void throwReadError()
    {
        const uint32_t code = winErrorFromErrno(errno);
        throw EReadError(String(u"Failed to read from stream: ") + formatWinApiError(code), code);
    }
    [[noreturn]] static void throwWriteError()
    {
        const uint32_t code = winErrorFromErrno(errno);
        throw EWriteError(String(u"Failed to write to stream: ") + formatWinApiError(code), code);
    }

    int fd_;
};

// Up to 100 attempts, 20 ms apart; null when every one failed.
std::unique_ptr<MarkerFile> openMarker()
{
    const std::string path = toUtf8(filePath());
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (auto marker = MarkerFile::tryOpen(path))
            return marker;
        std::this_thread::sleep_for(kOpenPause);
    }
    return nullptr;
}

char16_t foldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Removes every occurrence of part, letters compared without regard to case.
void eraseAllIgnoringCase(String& text, const String& part)
{
    if (part.empty())
        return;
    String result;
    size_t i = 0;
    while (i < text.size()) {
        bool match = i + part.size() <= text.size();
        for (size_t k = 0; match && k < part.size(); ++k)
            match = foldAscii(text[i + k]) == foldAscii(part[k]);
        if (match) {
            i += part.size();
        } else {
            result += text[i];
            ++i;
        }
    }
    text = std::move(result);
}

enum class Liveness { Alive, Dead, Unknown };

// Whether the registration of a line is held by a running process. A line
// that is no registration at all can have no holder, like a vanished one.
Liveness probe(const String& markerPath, const String& line)
{
    Uuid ignored;
    const std::string narrow = toAnsi(line);
    if (narrow.size() != 36 || !uuidTryFromString(ignored, narrow))
        return Liveness::Dead;
    const std::string lockPath = toUtf8(lockFilePath(markerPath, line));
    int fd;
    do {
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && retryable(errno));
    if (fd < 0)
        return errno == ENOENT ? Liveness::Dead : Liveness::Unknown;
    Liveness result = Liveness::Unknown;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: its process ended without cleaning up.
        ::unlink(lockPath.c_str());
        result = Liveness::Dead;
    } else if (errno == EWOULDBLOCK) {
        result = Liveness::Alive;
    }
    ::close(fd);
    return result;
}

bool scan(MarkerFile& marker)
{
    const String markerPath = filePath();
    std::vector<String> lines;
    splitString(lines, marker.readText(), u'\n', false);
    std::vector<String> stale;
    for (const String& line : lines)
        if (probe(markerPath, line) == Liveness::Dead)
            stale.push_back(line);

    if (!stale.empty()) {
        String text = marker.readText();
        for (const String& line : stale)
            eraseAllIgnoringCase(text, fromUtf8(toAnsi(line) + "\n"));
        marker.replaceText(text);
    }
    state().answer = stale.empty() ? 1 : 0;
    return stale.empty();
}

// Makes this process's registration; false when its lock file cannot be held.
bool makeRegistration()
{
    State& s = state();
    Uuid uuid;
    if (!uuidCreate(uuid))
        return false;
    const std::string text = uuidToStdString(uuid);
    const String lockPath = lockFilePath(filePath(), fromUtf8(text));
    const std::string narrowLockPath = toUtf8(lockPath);
    int fd;
    do {
        fd = ::open(narrowLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && retryable(errno));
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    s.uuid = text;
    s.lockPath = lockPath;
    s.lockFd = fd;
    return true;
}

void dropRegistration()
{
    State& s = state();
    if (s.lockFd < 0)
        return;
    // Removed while still locked, so that no scan mistakes it for a dead run.
    ::unlink(toUtf8(s.lockPath).c_str());
    ::close(s.lockFd);
    s.lockFd = -1;
    s.uuid.clear();
    s.lockPath.clear();
}

} // namespace

void setFilePath(const String& path)
{
    state().path = path;
}

String filePath()
{
    if (state().path.empty())
        throw std::runtime_error("ShutdownChecker file path not initialized");
    return state().path;
}

String lockFilePath(const String& markerPath, const String& uuidText)
{
    return joinPath(parentPath(markerPath), fileStem(markerPath) + u"-" + uuidText + u".lock");
}

void mark(bool unregister)
{
    State& s = state();
    if (s.lockFd < 0 && !makeRegistration())
        return;
    const auto marker = openMarker();
    if (!marker)
        return;
    if (!unregister) {
        marker->append(s.uuid + "\n");
        return;
    }
    String text = marker->readText();
    eraseAllIgnoringCase(text, fromUtf8(s.uuid + "\n"));
    marker->replaceText(text);
    dropRegistration();
    scan(*marker);
}

void markNoThrow(bool unregister) noexcept
{
    try {
        mark(unregister);
    } catch (const std::exception& e) {
        logging::error("ShutdownChecker::mark: ", e.what());
    } catch (...) {
        logging::error("ShutdownChecker::mark: unknown exception");
    }
}

bool check()
{
    State& s = state();
    if (s.answer == 0 || s.answer == 1)
        return s.answer == 1;
    const auto marker = openMarker();
    if (!marker)
        return true;
    return scan(*marker);
}

} // namespace zarn::ShutdownChecker
