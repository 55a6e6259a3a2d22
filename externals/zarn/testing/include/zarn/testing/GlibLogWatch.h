#pragma once
// GLib's messages in the window tests. A critical is the toolkit refusing a
// call it was wrongly given (a control sized below its minimum, a widget that
// is not one), a warning is it making do with one (a field allocated less
// than its frame takes, a cast that does not hold); no test sees either
// otherwise. GTK logs some of them structured, past g_log_set_handler,
// so only a log writer sees them all; GLib allows one writer per process and
// aborts on a second, so this one is installed once and hands each message
// to every live listener before GLib's own writer prints it.
//
// The window tests' main makes each such message a failure of the running
// test (failTestsOnGlibFaults); a program that starts the real program reads
// the faults out of its output (glibFaultLines).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::test {

struct GlibMessage {
    bool critical = false;
    std::string domain;
    std::string text;
    // Where GLib says it was logged; empty when the message does not say.
    std::string file;
    int line = 0;
    std::string function;
};

// A critical or a warning.
bool isGlibFault(bool critical, bool warning);

// Installs the writer, once per process.
void installGlibLogWriter();

// Calls listener with each message the writer gets until the returned id is
// removed; on the thread that logged it, so it must not log itself.
std::size_t addGlibLogListener(std::function<void(const GlibMessage&)> listener);
void removeGlibLogListener(std::size_t id);

// From now on each fault fails the running test (or, between tests, the
// suite) with its message, where it was logged and the calls that led
// there. Faults while no test program runs are counted instead. Called on
// the thread that runs the tests: a fault another thread logs is handed to
// it and fails the test that was running when GLib logged it, at that test's
// end (which waits for a writer still at work on it) or at
// reportOtherThreadsGlibFaults.
void failTestsOnGlibFaults();
// On the test thread: the faults other threads have logged in the running
// test fail it now rather than at its end, where a check can take them
// (EXPECT_NONFATAL_FAILURE).
void reportOtherThreadsGlibFaults();
// The faults logged while no test program ran (before it, or after it ended).
std::size_t glibFaultsOutsideTests();

// The lines of a program's output that GLib's own writer printed for faults.
std::vector<std::string> glibFaultLines(std::string_view output);

} // namespace zarn::test
