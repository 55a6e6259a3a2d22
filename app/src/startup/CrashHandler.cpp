#include "CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"

namespace {

// Everything the handler reads is prepared here beforehand, in fixed buffers.
constexpr std::size_t kCrashPathMax = 1024;
constexpr std::size_t kCrashTextMax = 256;
constexpr int kCrashFrames = 64;

struct CrashFileSlot {
    char path[kCrashPathMax];
    char description[kCrashTextMax];
};

constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char g_crashFolder[kCrashPathMax];
char g_crashAppName[kCrashTextMax];
char g_crashVersion[kCrashTextMax];
CrashFileSlot g_crashFiles[CrashHandler::kMaxFiles];
std::atomic<std::size_t> g_crashFileCount{0};
// What std::terminate found in flight, written before it aborts.
char g_crashException[kCrashTextMax];
std::atomic<bool> g_crashInstalled{false};
std::atomic<bool> g_crashHandling{false};
std::array<struct sigaction, kCrashSignals.size()> g_crashPrevious{};
std::terminate_handler g_crashPreviousTerminate = nullptr;
// A stack overflow leaves no stack for the handler: it runs on this one.
stack_t g_crashPreviousStack{};
void* g_crashStack = nullptr;
std::mutex g_crashSetupLock;

void crashCopy(char* to, std::size_t size, const std::string& from) noexcept
{
    const std::size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// --- async-signal-safe helpers: no allocation, no locks, no stdio ---

struct CrashLine {
    char text[kCrashPathMax * 2];
    std::size_t size = 0;

    void add(const char* s) noexcept
    {
        while (s && *s && size < sizeof text)
            text[size++] = *s++;
    }
    void add(char c) noexcept
    {
        if (size < sizeof text)
            text[size++] = c;
    }
    void addNumber(unsigned long long value, unsigned width = 0, unsigned base = 10) noexcept
    {
        char digits[32];
        unsigned count = 0;
        do {
            const unsigned digit = static_cast<unsigned>(value % base);
            digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
            value /= base;
        } while (value != 0 && count < sizeof digits);
        while (count < width && count < sizeof digits)
            digits[count++] = '0';
        while (count > 0)
            add(digits[--count]);
    }
    void writeTo(int fd) noexcept
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, text + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        size = 0;
    }
};

const char* crashSignalName(int signal) noexcept
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// UTC "yyyyMMddThhmmss" without gmtime, which may lock.
void crashAddUtcStamp(CrashLine& line, time_t seconds) noexcept
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days to civil date (H. Hinnant's algorithm).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.addNumber(static_cast<unsigned long long>(year), 4);
    line.addNumber(static_cast<unsigned long long>(month), 2);
    line.addNumber(static_cast<unsigned long long>(day), 2);
    line.add('T');
    line.addNumber(static_cast<unsigned long long>(rest / 3600), 2);
    line.addNumber(static_cast<unsigned long long>(rest / 60 % 60), 2);
    line.addNumber(static_cast<unsigned long long>(rest % 60), 2);
}

void crashWriteReport(int signal, const siginfo_t* info) noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const pid_t pid = ::getpid();

    CrashLine name;
    name.add(g_crashFolder);
    name.add('/');
    name.add(CrashHandler::kReportPrefix);
    crashAddUtcStamp(name, now.tv_sec);
    name.add('-');
    name.addNumber(static_cast<unsigned long long>(pid));
    name.add(CrashHandler::kReportExtension);
    name.add('\0');
    const int fd = ::open(name.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    CrashLine line;
    const std::size_t files = std::min(g_crashFileCount.load(std::memory_order_acquire), CrashHandler::kMaxFiles);
    if (fd >= 0) {
        line.add(g_crashAppName);
        line.add(" crash report\nVersion: ");
        line.add(g_crashVersion);
        line.add("\nTime (UTC): ");
        crashAddUtcStamp(line, now.tv_sec);
        line.add("\nProcess: ");
        line.addNumber(static_cast<unsigned long long>(pid));
        line.add("\nSignal: ");
        line.add(crashSignalName(signal));
        line.add(" (");
        line.addNumber(static_cast<unsigned long long>(signal));
        line.add(")\n");
        // Only a fault the kernel raised has an address; a sent signal carries the sender.
        if (info != nullptr && info->si_code > 0 && signal != SIGABRT) {
            line.add("Address: 0x");
            line.addNumber(reinterpret_cast<uintptr_t>(info->si_addr), 0, 16);
            line.add('\n');
        }
        if (g_crashException[0] != '\0') {
            line.add("Exception: ");
            line.add(g_crashException);
            line.add('\n');
        }
        for (std::size_t i = 0; i < files; ++i) {
            line.add(g_crashFiles[i].description);
            line.add(": ");
            line.add(g_crashFiles[i].path);
            line.add('\n');
            line.writeTo(fd);
        }
        line.add("Backtrace:\n");
        line.writeTo(fd);
        void* frames[kCrashFrames];
        const int count = ::backtrace(frames, kCrashFrames);
        ::backtrace_symbols_fd(frames, count, fd);
        ::fsync(fd);
        ::close(fd);
    }

    // The terminal or the desktop's journal gets where to look.
    line.add(g_crashAppName);
    line.add(" crashed (");
    line.add(crashSignalName(signal));
    line.add(")");
    if (fd >= 0) {
        line.add("; report: ");
        line.add(name.text);
    }
    for (std::size_t i = 0; i < files; ++i) {
        line.add("; ");
        line.add(g_crashFiles[i].description);
        line.add(": ");
        line.add(g_crashFiles[i].path);
    }
    line.add('\n');
    line.writeTo(STDERR_FILENO);
}

extern "C" void crashSignalHandler(int signal, siginfo_t* info, void*)
{
    // A second crash meanwhile, in another thread, waits for the first to end the process.
    if (g_crashHandling.exchange(true)) {
        for (;;)
            ::pause();
    }
    crashWriteReport(signal, info);
    // Dies of the same signal with the default action once this returns: a
    // fault repeats, a raised signal is delivered when the handler unblocks it.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    ::sigaction(signal, &defaults, nullptr);
    if (signal == SIGABRT || (info != nullptr && info->si_code <= 0))
        ::raise(signal);
}

// Not a signal context: the exception's text can be read normally.
[[noreturn]] void crashTerminateHandler()
{
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const zarn::Exception& e) {
            crashCopy(g_crashException, sizeof g_crashException, zarn::toUtf8(e.message()));
        } catch (const std::exception& e) {
            crashCopy(g_crashException, sizeof g_crashException, e.what());
        } catch (...) {
            crashCopy(g_crashException, sizeof g_crashException, "unknown exception");
        }
    } else {
        crashCopy(g_crashException, sizeof g_crashException, "std::terminate without an exception");
    }
    std::abort();
}

void crashRestore(std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        ::sigaction(kCrashSignals[i], &g_crashPrevious[i], nullptr);
}

} // namespace

namespace CrashHandler {

bool install(const zarn::String& folder, const zarn::String& appName, const zarn::String& version,
             zarn::String* error)
{
    std::lock_guard guard(g_crashSetupLock);
    if (g_crashInstalled.load())
        return true;
    const auto fail = [error](const zarn::String& why) {
        if (error)
            *error = why;
        return false;
    };
    const std::string folderText = zarn::toUtf8(folder);
    if (folderText.empty() || folderText.size() >= kCrashPathMax - 64)
        return fail(u"The crash report folder name is empty or too long");
    zarn::createDirectories(folder);
    crashCopy(g_crashFolder, sizeof g_crashFolder, folderText);
    crashCopy(g_crashAppName, sizeof g_crashAppName, zarn::toUtf8(appName));
    crashCopy(g_crashVersion, sizeof g_crashVersion, zarn::toUtf8(version));
    g_crashException[0] = '\0';

    // backtrace loads libgcc on its first call, which allocates: done here, not in the handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    const std::size_t stackSize = std::max<std::size_t>(SIGSTKSZ, 64 * 1024);
    // Kept after an uninstall (a signal may still be on its way): reused here.
    if (g_crashStack == nullptr)
        g_crashStack = std::malloc(stackSize);
    if (g_crashStack == nullptr)
        return fail(u"No memory for the crash handler's stack");
    stack_t stack{};
    stack.ss_sp = g_crashStack;
    stack.ss_size = stackSize;
    if (::sigaltstack(&stack, &g_crashPreviousStack) != 0) {
        std::free(g_crashStack);
        g_crashStack = nullptr;
        return fail(zarn::fromUtf8(std::string("sigaltstack: ") + std::strerror(errno)));
    }

    struct sigaction action {};
    action.sa_sigaction = crashSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (::sigaction(kCrashSignals[i], &action, &g_crashPrevious[i]) != 0) {
            const std::string why = std::string("sigaction: ") + std::strerror(errno);
            crashRestore(i);
            ::sigaltstack(&g_crashPreviousStack, nullptr);
            std::free(g_crashStack);
            g_crashStack = nullptr;
            return fail(zarn::fromUtf8(why));
        }
    }
    g_crashPreviousTerminate = std::set_terminate(crashTerminateHandler);
    g_crashInstalled.store(true);
    return true;
}

void uninstall() noexcept
{
    std::lock_guard guard(g_crashSetupLock);
    if (!g_crashInstalled.exchange(false))
        return;
    std::set_terminate(g_crashPreviousTerminate);
    crashRestore(kCrashSignals.size());
    // The alternate stack stays allocated: a signal may still be on its way.
    ::sigaltstack(&g_crashPreviousStack, nullptr);
    g_crashFileCount.store(0);
}

bool installed() noexcept
{
    return g_crashInstalled.load();
}

void addFile(const zarn::String& path, const zarn::String& description)
{
    std::lock_guard guard(g_crashSetupLock);
    const std::size_t index = g_crashFileCount.load();
    if (index >= kMaxFiles)
        return;
    crashCopy(g_crashFiles[index].path, kCrashPathMax, zarn::toUtf8(path));
    crashCopy(g_crashFiles[index].description, kCrashTextMax, zarn::toUtf8(description));
    // Published after the slot is written: the handler reads only whole slots.
    g_crashFileCount.store(index + 1, std::memory_order_release);
}

zarn::String reportFolder()
{
    std::lock_guard guard(g_crashSetupLock);
    return zarn::fromUtf8(g_crashFolder);
}

} // namespace CrashHandler
