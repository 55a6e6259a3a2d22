/*
 * Writes numbered, time-stamped log lines through a replaceable sink and keeps one process-wide
 * logger. A line enters writeLine, which takes the lock, lets beginLine build the prefix, adds the
 * level word and text, and hands the result to the sink. Counter, clock and sink are used under
 * lock_, while the state for nested lines is per thread, so re-entry is noticed before the lock is
 * touched. setLogger takes ownership of what it installs and deletes what it replaces.
 */
#include "zarn/base/Logger.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>


namespace zarn::logging {
namespace {

std::atomic<Logger*> g_logger{nullptr};

const auto g_processStart = std::chrono::steady_clock::now();

long long elapsedMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_processStart)
        .count();
}

// Lines that a sink raises while a line is being written on the same thread;
// they are written right after it instead of deadlocking on the lock.
thread_local bool t_writing = false;
thread_local std::vector<std::pair<int, std::string>> t_nested;

} // namespace

const char* levelWord(int level)
{
    switch (level) {
    case 1: return "Error";
    case 2: return "Warning";
    case 3: return "Info";
    case 4: return "Debug";
    default: return "";
    }
}

void writeWide(std::ostream& out, const String& text) { out << toAnsi(text); }

struct FileLoggerPolicy::Impl {
    std::ofstream stream;
    uint64_t written = 0;
};

FileLoggerPolicy::FileLoggerPolicy(const String& path) : impl_(std::make_unique<Impl>())
{
    impl_->stream.open(toUtf8(path), std::ios::binary | std::ios::out | std::ios::trunc);
    if (!impl_->stream.is_open())
        throw std::runtime_error("Failed to open log file stream");
}

FileLoggerPolicy::~FileLoggerPolicy() = default;

void FileLoggerPolicy::write(const std::string& line)
{
    // The cap is tested before the write, so the line that crosses it still goes out whole; later
    // ones are dropped without an error.
    if (impl_->written >= kSizeCap)
        return;
    impl_->stream << line << "\r\n";
    impl_->written += line.size() + 2;
}

void FileLoggerPolicy::flush() { impl_->stream.flush(); }

Logger::Logger(std::unique_ptr<LoggerPolicy> sink, int flushLevel, uint32_t lineCounter)
    : sink_(std::move(sink)), lineCounter_(lineCounter), flushLevel_(flushLevel)
{
    clock_.processorMs = elapsedMs;
}

Logger::~Logger() = default;

void Logger::setClock(LineClock clock)
{
    std::lock_guard guard(lock_);
    // beginLine calls both members without testing them, so an empty one is replaced here.
    if (!clock.now)
        clock.now = [] { return std::time(nullptr); };
    if (!clock.processorMs)
        clock.processorMs = elapsedMs;
    clock_ = std::move(clock);
}

uint32_t Logger::lineCounter() const
{
    std::lock_guard guard(lock_);
    return lineCounter_;
}

// Appends a prefix whose counter and elapsed milliseconds are padded to seven digits, as in
// 0000042 and 0001500. It must run under lock_, which keeps the numbers unique and in the order of
// the lines. The number is used up even when the sink then fails.
void Logger::beginLine(std::string& buffer)
{
    char number[32];
    std::snprintf(number, sizeof number, "%07u", lineCounter_++);
    buffer += number;
    buffer += " < ";
    const std::time_t now = clock_.now();
    std::tm local{};
    localtime_r(&now, &local);
    // The C library's ctime layout (C-locale names, blank-padded day), without its newline.
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char timeText[64];
    std::snprintf(timeText, sizeof timeText, "%s %s %2d %02d:%02d:%02d %d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    buffer += timeText;
    buffer += " - ";
    std::snprintf(number, sizeof number, "%07lld", clock_.processorMs());
    buffer += number;
    buffer += " > ~ ";
}

void Logger::writeLine(int level, const std::string& text)
{
    if (t_writing) {
        t_nested.emplace_back(level, text);
        return;
    }
    t_writing = true;
    struct Reset {
        // Clears the flag on every way out, including an exception; otherwise this thread would
        // queue its later lines and write none.
        ~Reset() { t_writing = false; }
    } reset;
    std::lock_guard guard(lock_);
    auto emit = [this](int lvl, const std::string& body) {
        std::string line;
        line.reserve(body.size() + 64);
        beginLine(line);
        line += '<';
        line += levelWord(lvl);
        line += "> :";
        line += body;
        try {
            sink_->write(line);
            // Lower numbers are more severe: with flushLevel_ 2, errors (1) and warnings (2) are
            // flushed at once, info (3) is not.
            if (flushLevel_ >= lvl)
                sink_->flush();
        } catch (...) {
            // A failing sink must not take the caller down with it.
        }
    };
    emit(level, text);
    while (!t_nested.empty()) {
        // Writing a queued line may queue more, so the batch is moved out before it is walked;
        // appending to a vector during its own iteration would invalidate the iterators.
        auto nested = std::move(t_nested);
        t_nested.clear();
        for (auto& [lvl, body] : nested)
            emit(lvl, body);
    }
}

void Logger::logException(const String& message) { log(Level::Error, "zarn::Exception: ", message); }

void Logger::flush()
{
    std::lock_guard guard(lock_);
    if (sink_)
        sink_->flush();
}

bool hasLogger() { return g_logger.load() != nullptr; }
// The pointer carries no ownership and is not valid after setLogger or destroyLogger has replaced
// the logger.
Logger* getLogger() { return g_logger.load(); }

void setLogger(std::unique_ptr<Logger> logger)
{
    std::unique_ptr<Logger> old(g_logger.exchange(logger.release()));
}

void destroyLogger() { setLogger(nullptr); }

} // namespace zarn::logging
