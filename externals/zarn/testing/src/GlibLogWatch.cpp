#include "zarn/testing/GlibLogWatch.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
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

void failRunningTest(const GlibMessage& message)
{
    if (!programRunning) {
        ++outside;
        return;
    }
    std::string text = "GLib reported: " + message.domain + (message.critical ? "-CRITICAL: " : "-WARNING: ") +
                       message.text;
    if (!message.function.empty())
        text += "\n  in " + message.function;
    const std::string chain = callChain();
    if (!chain.empty())
        text += "\n  called from:" + chain;
    GTEST_MESSAGE_AT_(message.file.empty() ? nullptr : message.file.c_str(), message.file.empty() ? -1 : message.line,
                      text.c_str(), ::testing::TestPartResult::kNonFatalFailure);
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
    {
        // Held while they run, so that a listener removed is never called after.
        const std::lock_guard guard(registry().mutex);
        for (const auto& [id, listener] : registry().listeners)
            listener(message);
    }
    if (failing && isGlibFault(message.critical, (level & G_LOG_LEVEL_WARNING) != 0, message.text))
        failRunningTest(message);
    return g_log_writer_default(level, fields, count, data);
}

// Whether a test program runs: a fault outside it has no test to fail.
class ProgramSpan : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { programRunning = true; }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { programRunning = false; }
};

} // namespace

bool isGlibFault(bool critical, bool warning, std::string_view text)
{
    if (critical)
        return true;
    // g_warn_if_fail, g_warn_if_reached and the assertions that only warn.
    return warning && ((contains(text, "assertion") && contains(text, "failed")) ||
                       contains(text, "runtime check failed") || contains(text, "code should not be reached"));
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
    installGlibLogWriter();
    static std::once_flag once;
    std::call_once(once, [] { ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramSpan); });
    failing = true;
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
        if ((critical || warning) && isGlibFault(critical, warning, line))
            lines.emplace_back(line);
    }
    return lines;
}

} // namespace zarn::test
