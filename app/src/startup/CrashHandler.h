#pragma once
// The crash reporter: fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// and std::terminate write a report with a backtrace into a folder, naming the
// files handed to it (the log), then the process dies of the same signal with
// the default action, so that the exit status shows the crash. The handler
// only takes async-signal-safe steps: it takes no lock and allocates nothing,
// so a crash inside the logger or the allocator cannot deadlock it; lines the
// logger still buffers are not written. One per process.

#include <cstddef>

#include "zarn/base/String.h"

namespace CrashHandler {

// Report names: "crash-<yyyyMMddThhmmss UTC>-<pid>.txt".
inline constexpr char kReportPrefix[] = "crash-";
inline constexpr char kReportExtension[] = ".txt";
inline constexpr std::size_t kMaxFiles = 8;

// Installs the handlers for the process; reports go into folder (created when
// missing). Answers false, with the reason in error, when a handler or the
// alternate stack cannot be set up; nothing stays installed then.
bool install(const zarn::String& folder, const zarn::String& appName, const zarn::String& version,
             zarn::String* error = nullptr);
// Gives the signals and std::terminate back what they had; a second call does nothing.
void uninstall() noexcept;
bool installed() noexcept;

// A file each report names, such as the log ("Log File"). Up to kMaxFiles;
// paths longer than the report's buffers are cut.
void addFile(const zarn::String& path, const zarn::String& description);

// The report folder given to install.
zarn::String reportFolder();

} // namespace CrashHandler
