#include "zarn/testing/GlibLogWatch.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <glib.h>
#include <gtest/gtest.h>

namespace zarn::test {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::size_t, std::function<void(const GlibMessage&)>> listeners;
    std::size_t next = 1;
};

// Never destroyed: GLib may still log while the program's statics go.
Registry& registry()
{
    static auto* r = new Registry;
    return *r;
}

std::atomic<bool> failing{false};
std::atomic<bool> programRunning{false};
std::atomic<std::size_t> outside{0};
// The thread that runs the tests; GoogleTest's results are its alone.
std::atomic<std::thread::id> testThread{};

// A fault another thread logged, waiting for the test thread to report it.
struct HandedFault {
    std::uint64_t span = 0;
    std::string file;
    int line = -1;
    std::string text;
};

// Faults of other threads on their way to the test thread. Each is marked
// with the span it was logged in: a test, or the time of a suite outside its
// tests. The end of a span waits for the writers still composing one of its
// faults, so that a fault logged in a test fails that test even when the
// writer finishes after the test's own code.
struct Handover {
    std::mutex mutex;
    std::condition_variable settled;
    std::uint64_t span = 0; // 0 while no test program runs
    std::uint64_t lastSpan = 0;
    std::map<std::uint64_t, std::string> spanNames;
    std::map<std::uint64_t, int> writing;
    std::vector<HandedFault> faults;
};

// Never destroyed, as the registry.
Handover& handover()
{
    static auto* h = new Handover;
    return *h;
}

// How long the end of a span waits for a writer of its faults.
constexpr std::chrono::seconds kWriterWait{10};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string fieldText(const GLogField& field)
{
    if (field.value == nullptr)
        return {};
    // A length of -1 marks a nul-terminated text.
    return field.length < 0 ? std::string(static_cast<const char*>(field.value))
                            : std::string(static_cast<const char*>(field.value), static_cast<std::size_t>(field.length));
}

// "libgtk-3.so.0(gtk_widget_size_allocate+0x2a)" with the C++ name readable
// and the folder left off.
std::string frameText(const char* symbol)
{
    std::string text = symbol;
    if (const std::size_t slash = text.rfind('/', text.find('(')); slash != std::string::npos)
        text.erase(0, slash + 1);
    const std::size_t open = text.find('(');
    const std::size_t plus = text.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return text.substr(0, text.find(" ["));
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(text.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status), std::free);
    if (status == 0 && name)
        text.replace(open + 1, plus - open - 1, name.get());
    return text.substr(0, text.find(" ["));
}

bool toolkitFrame(const char* symbol)
{
    for (const char* library : {"libglib-2.0", "libgobject-2.0", "libgio-2.0", "libgtk-3", "libgdk-3"})
        if (contains(symbol, library))
            return true;
    return false;
}

// The calls that led to the message outside the toolkit, from the nearest
// outwards: this writer's frames and those of GLib, GObject and GTK between
// it and the caller are left off.
std::string callChain()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    if (!symbols)
        return {};
    int first = 0;
    while (first < count && !toolkitFrame(symbols.get()[first]))
        ++first;
    while (first < count && toolkitFrame(symbols.get()[first]))
        ++first;
    std::string chain;
    for (int i = first; i < count && i < first + 30; ++i)
        chain += "\n    " + frameText(symbols.get()[i]);
    return chain;
}

std::string faultText(const GlibMessage& message, bool otherThread)
{
    std::string text = "GLib reported: " + message.domain + (message.critical ? "-CRITICAL: " : "-WARNING: ") +
                       message.text;
    if (otherThread)
        text += "\n  logged on a thread other than the test's";
    if (!message.function.empty())
        text += "\n  in " + message.function;
    const std::string chain = callChain();
    if (!chain.empty())
        text += "\n  called from:" + chain;
    return text;
}

void report(const char* file, int line, const std::string& text)
{
    GTEST_MESSAGE_AT_(file, line, text.c_str(), ::testing::TestPartResult::kNonFatalFailure);
}

// On the test thread: the fault fails the running test at once.
void failRunningTest(const GlibMessage& message)
{
    if (!programRunning) {
        ++outside;
        return;
    }
    report(message.file.empty() ? nullptr : message.file.c_str(), message.file.empty() ? -1 : message.line,
           faultText(message, false));
}

// On another thread, as GLib's writer starts: the span the fault belongs to,
// its writer counted in until handFault.
std::uint64_t beginHandedFault()
{
    Handover& h = handover();
    const std::lock_guard guard(h.mutex);
    ++h.writing[h.span];
    return h.span;
}

void handFault(std::uint64_t span, const GlibMessage& message)
{
    HandedFault fault;
    fault.span = span;
    fault.file = message.file;
    fault.line = message.file.empty() ? -1 : message.line;
    // The calls are this thread's: they are read here.
    if (span != 0)
        fault.text = faultText(message, true);
    Handover& h = handover();
    {
        const std::lock_guard guard(h.mutex);
        if (--h.writing[span] == 0)
            h.writing.erase(span);
        if (span != 0)
            h.faults.push_back(std::move(fault));
    }
    h.settled.notify_all();
    if (span == 0)
        ++outside;
}

// On the test thread: waits for the writers still composing a fault of the
// spans that match, then reports those spans' faults in the test or suite
// GoogleTest has running. A fault of another span than the one it is
// reported in says where it was logged.
template <class Matches>
void reportHandedFaults(std::uint64_t current, Matches&& matches)
{
    Handover& h = handover();
    std::vector<HandedFault> due;
    std::map<std::uint64_t, std::string> names;
    {
        std::unique_lock lock(h.mutex);
        h.settled.wait_for(lock, kWriterWait, [&] {
            for (const auto& [span, count] : h.writing)
                if (matches(span))
                    return false;
            return true;
        });
        for (auto it = h.faults.begin(); it != h.faults.end();) {
            if (matches(it->span)) {
                due.push_back(std::move(*it));
                it = h.faults.erase(it);
            } else {
                ++it;
            }
        }
        for (const HandedFault& fault : due)
            if (fault.span != current)
                names[fault.span] = h.spanNames[fault.span];
    }
    for (const HandedFault& fault : due) {
        std::string text = fault.text;
        if (fault.span != current)
            text = "(logged while " + names[fault.span] + " ran) " + text;
        report(fault.file.empty() ? nullptr : fault.file.c_str(), fault.line, text);
    }
}

// On the test thread: a new span begins; the name says where, for a fault
// reported after its span ended.
std::uint64_t beginSpan(std::string name)
{
    Handover& h = handover();
    const std::lock_guard guard(h.mutex);
    h.span = ++h.lastSpan;
    h.spanNames[h.span] = std::move(name);
    return h.span;
}

std::uint64_t currentSpan()
{
    Handover& h = handover();
    const std::lock_guard guard(h.mutex);
    return h.span;
}

GLogWriterOutput writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    GlibMessage message;
    message.critical = (level & G_LOG_LEVEL_CRITICAL) != 0;
    for (gsize i = 0; i < count; ++i) {
        const GLogField& field = fields[i];
        if (g_strcmp0(field.key, "GLIB_DOMAIN") == 0)
            message.domain = fieldText(field);
        else if (g_strcmp0(field.key, "MESSAGE") == 0)
            message.text = fieldText(field);
        else if (g_strcmp0(field.key, "CODE_FILE") == 0)
            message.file = fieldText(field);
        else if (g_strcmp0(field.key, "CODE_LINE") == 0)
            message.line = std::atoi(fieldText(field).c_str());
        else if (g_strcmp0(field.key, "CODE_FUNC") == 0)
            message.function = fieldText(field);
    }
    const bool fault = failing && isGlibFault(message.critical, (level & G_LOG_LEVEL_WARNING) != 0);
    // GoogleTest takes results on the test thread only: another thread's
    // fault is marked with the test it came in and handed over.
    const bool handed = fault && std::this_thread::get_id() != testThread.load();
    const std::uint64_t span = handed ? beginHandedFault() : 0;
    {
        // Held while they run, so that a listener removed is never called after.
        const std::lock_guard guard(registry().mutex);
        for (const auto& [id, listener] : registry().listeners)
            listener(message);
    }
    if (handed)
        handFault(span, message);
    else if (fault)
        failRunningTest(message);
    return g_log_writer_default(level, fields, count, data);
}

// Whether a test program runs, and which test: a fault outside the program
// has no test to fail; another thread's fault fails the test it came in,
// before the test's result is out (GoogleTest tells the listeners of a test's
// end in the reverse order of their adding, so this one comes before the
// result printer), or the suite it came in outside its tests.
class ProgramSpan : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        programRunning = true;
        beginSpan("the test program");
    }
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override
    {
        suite_ = beginSpan(std::string("the suite ") + suite.name());
    }
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        test_ = beginSpan(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::uint64_t test = test_;
        reportHandedFaults(test, [test](std::uint64_t span) { return span == test; });
        beginSpan(spanName(suite_));
    }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override
    {
        // Its time outside its tests, and whatever of its tests came late.
        const std::uint64_t suite = suite_;
        reportHandedFaults(suite, [suite](std::uint64_t span) { return span >= suite; });
        beginSpan("the test program");
    }
    void OnTestIterationEnd(const ::testing::UnitTest&, int) override
    {
        const std::uint64_t now = currentSpan();
        reportHandedFaults(now, [](std::uint64_t span) { return span != 0; });
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        programRunning = false;
        Handover& h = handover();
        const std::lock_guard guard(h.mutex);
        outside += h.faults.size();
        h.faults.clear();
        h.span = 0;
    }

    static std::string spanName(std::uint64_t span)
    {
        Handover& h = handover();
        const std::lock_guard guard(h.mutex);
        return h.spanNames[span];
    }

    std::uint64_t suite_ = 0;
    std::uint64_t test_ = 0;
};

} // namespace

bool isGlibFault(bool critical, bool warning)
{
    // A warning is the toolkit making do with what it was wrongly given (a
    // field allocated less than its frame takes, a cast that does not hold),
    // as a critical is it refusing the call.
    return critical || warning;
}

void installGlibLogWriter()
{
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(&writer, nullptr, nullptr); });
}

std::size_t addGlibLogListener(std::function<void(const GlibMessage&)> listener)
{
    installGlibLogWriter();
    const std::lock_guard guard(registry().mutex);
    const std::size_t id = registry().next++;
    registry().listeners.emplace(id, std::move(listener));
    return id;
}

void removeGlibLogListener(std::size_t id)
{
    const std::lock_guard guard(registry().mutex);
    registry().listeners.erase(id);
}

void failTestsOnGlibFaults()
{
    testThread = std::this_thread::get_id();
    installGlibLogWriter();
    static std::once_flag once;
    std::call_once(once, [] { ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramSpan); });
    failing = true;
}

void reportOtherThreadsGlibFaults()
{
    const std::uint64_t now = currentSpan();
    reportHandedFaults(now, [now](std::uint64_t span) { return span == now; });
}

std::size_t glibFaultsOutsideTests() { return outside; }

std::vector<std::string> glibFaultLines(std::string_view output)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string_view::npos)
            end = output.size();
        const std::string_view line = output.substr(at, end - at);
        at = end + 1;
        // GLib's writer: "(program:123): Gtk-CRITICAL **: 12:00:00.000: text".
        const bool critical = contains(line, "CRITICAL **");
        const bool warning = contains(line, "WARNING **");
        if (isGlibFault(critical, warning))
            lines.emplace_back(line);
    }
    return lines;
}

} // namespace zarn::test
