#pragma once
// The application log file: made once at start-up, old log files removed, and
// wxWidgets' own messages written into it.

#include <wx/log.h>

#include <functional>
#include <vector>

#include "zarn/base/Logger.h"
#include "zarn/base/String.h"

// Hands a file to the crash reporter so that its reports carry it; a no-op
// until the crash reporter installs one.
using CrashReportFileHook = std::function<void(const zarn::String& path, const zarn::String& description)>;
void setCrashReportFileHook(CrashReportFileHook hook);

// Creates this run's log file in the per-user "log" folder and the process
// logger over it, hands the file to the crash reporter, writes the start-up
// lines, routes wxWidgets' messages into the log, then removes old log files.
// A log file that cannot be opened stops nothing: the answer is then why, no
// logger is installed and wxWidgets keeps its own log target.
zarn::String DeleteOldLogFiles();
// The same with the log in folder.
zarn::String DeleteOldLogFiles(const zarn::String& folder);

// The clean-up alone: the files of folder (not of its sub-folders) matching
// "*.log" that were last written more than 14 whole days ago, or that are
// larger than 4 MiB, are deleted; a file whose time cannot be read is kept.
// skip (this run's own log) is never deleted.
void deleteOldLogFilesIn(const zarn::String& folder, const zarn::String& skip = {});
// Its step over the listed files, in list order.
void removeOldLogFiles(const std::vector<zarn::String>& files, const zarn::String& skip = {});

// wxWidgets' log target of the program: messages go to the process log at the
// matching level, or nowhere while there is no process log.
class AppWxLog : public wxLog {
public:
    static zarn::logging::Level levelOf(wxLogLevel level) noexcept;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override;
};
