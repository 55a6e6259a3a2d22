#pragma once
// The process log: one line per message with a running number, the local date
// and time, the processor clock and the level word, handed to a pluggable sink.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>

#include "zarn/base/String.h"

namespace zarn::logging {

enum class Level : int { Error = 1, Warning = 2, Info = 3, Debug = 4 };

const char* levelWord(int level);

class LoggerPolicy {
public:
    virtual ~LoggerPolicy() = default;
    virtual void write(const std::string& line) = 0;
    virtual void flush() = 0;
};

// Appends lines with "\r\n" until 2 MiB have been written; later lines are dropped.
class FileLoggerPolicy : public LoggerPolicy {
public:
    explicit FileLoggerPolicy(const String& path);
    ~FileLoggerPolicy() override;
    void write(const std::string& line) override;
    void flush() override;

    static constexpr uint64_t kSizeCap = 0x200000;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where the time pieces of a line come from; tests replace it.
struct LineClock {
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    std::function<long long()> processorMs;  // default: C clock() in ms
};

void writeWide(std::ostream& out, const String& text);

class Logger {
public:
    explicit Logger(std::unique_ptr<LoggerPolicy> sink, int flushLevel = 1, uint32_t lineCounter = 0);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Pieces are rendered before the lock is taken, so a piece that throws an
    // exception which itself logs cannot deadlock the logger.
    template <typename... Pieces>
    void log(Level level, const Pieces&... pieces)
    {
        if (!sink_)
            return;
        std::ostringstream text;
        (appendPiece(text, pieces), ...);
        writeLine(static_cast<int>(level), text.str());
    }
    template <typename... P> void error(const P&... p) { log(Level::Error, p...); }
    template <typename... P> void warning(const P&... p) { log(Level::Warning, p...); }
    template <typename... P> void info(const P&... p) { log(Level::Info, p...); }
    template <typename... P> void debug(const P&... p) { log(Level::Debug, p...); }

    // A line at a raw level number (words only for 1..4).
    void logRaw(int level, const std::string& text) { if (sink_) writeLine(level, text); }
    // The same for a wide text, written as UTF-8 so that no character is lost.
    void writeLevel(int level, const String& text) { if (sink_) writeLine(level, toUtf8(text)); }
    void logException(const String& message);
    void flush();

    uint32_t lineCounter() const;
    int flushLevel() const { return flushLevel_; }
    LoggerPolicy* sink() const { return sink_.get(); }
    void setClock(LineClock clock);

private:
    static void appendPiece(std::ostream& out, const String& s) { writeWide(out, s); }
    static void appendPiece(std::ostream& out, const std::u16string& s) { writeWide(out, String(s)); }
    static void appendPiece(std::ostream& out, const char16_t* s) { writeWide(out, String(s ? s : u"")); }
    static void appendPiece(std::ostream& out, const char* s) { out << (s ? s : ""); }
    static void appendPiece(std::ostream& out, const std::string& s) { out << s; }
    static void appendPiece(std::ostream& out, std::string_view s) { out << s; }
    static void appendPiece(std::ostream& out, char c) { out << c; }
    static void appendPiece(std::ostream& out, bool b) { out << (b ? 1 : 0); }
    template <typename T>
        requires std::is_arithmetic_v<T>
    static void appendPiece(std::ostream& out, T v) { out << v; }
    template <typename T>
        requires std::is_convertible_v<const T&, String> && (!std::is_arithmetic_v<T>) &&
                 (!std::is_pointer_v<T>)
    static void appendPiece(std::ostream& out, const T& v) { writeWide(out, String(v)); }

    void writeLine(int level, const std::string& text);
    void beginLine(std::string& buffer);

    mutable std::mutex lock_;
    std::unique_ptr<LoggerPolicy> sink_;
    uint32_t lineCounter_;
    int flushLevel_;
    LineClock clock_;
};

bool hasLogger();
Logger* getLogger();
// Installs the process logger, destroying any earlier one.
void setLogger(std::unique_ptr<Logger> logger);
void destroyLogger();


template <typename... P> void error(const P&... p) { if (auto* l = getLogger()) l->error(p...); }
template <typename... P> void warning(const P&... p) { if (auto* l = getLogger()) l->warning(p...); }
template <typename... P> void info(const P&... p) { if (auto* l = getLogger()) l->info(p...); }
template <typename... P> void debug(const P&... p) { if (auto* l = getLogger()) l->debug(p...); }

} // namespace zarn::logging
