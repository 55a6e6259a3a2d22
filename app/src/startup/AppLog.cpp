#include "AppLog.h"

#include <mutex>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/os/FindFiles.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/LogFiles.h"
#include "zarn/os/Path.h"

namespace {

constexpr uint64_t kLogMaxAgeDays = 14;
constexpr uint64_t kLogMaxSize = 0x400000;

std::mutex& hookLock()
{
    static std::mutex lock;
    return lock;
}

CrashReportFileHook& crashReportFileHook()
{
    static CrashReportFileHook hook;
    return hook;
}

} // namespace

void setCrashReportFileHook(CrashReportFileHook hook)
{
    std::lock_guard guard(hookLock());
    crashReportFileHook() = std::move(hook);
}

zarn::String DeleteOldLogFiles() { return DeleteOldLogFiles(zarn::roamingSubfolder(u"log")); }

zarn::String DeleteOldLogFiles(const zarn::String& folder)
{
    const zarn::String path = zarn::logging::makeLogFileName(folder);
    std::unique_ptr<zarn::logging::FileLoggerPolicy> file;
    try {
        file = std::make_unique<zarn::logging::FileLoggerPolicy>(path);
    } catch (const std::exception& e) {
        // The old log files may still go; nothing can be written about it.
        deleteOldLogFilesIn(folder);
        return zarn::translate(u"The log file \"%0\" could not be opened (%1); the program runs without a log.")
            .arg(path)
            .arg(zarn::fromUtf8(e.what()));
    }
    zarn::logging::setLogger(std::make_unique<zarn::logging::Logger>(std::move(file), 1, 0));
    {
        std::lock_guard guard(hookLock());
        if (crashReportFileHook())
            crashReportFileHook()(path, u"Log File");
    }
    if (auto* app = zarn::gui::wx::App::instance())
        app->logStartupInfo();

    delete wxLog::SetActiveTarget(new AppWxLog);
    wxLog::EnableLogging(true);
    wxLog::SetLogLevel(wxLOG_Debug);

    deleteOldLogFilesIn(folder, path);
    return {};
}

void deleteOldLogFilesIn(const zarn::String& folder, const zarn::String& skip)
{
    zarn::logging::info("Deleting old log files...");
    std::vector<zarn::String> files;
    if (!zarn::findFiles(folder, u"*.log", files, false)) {
        zarn::logging::error("DeleteOldLogFiles: Failed to get file list");
        zarn::logging::info("done.");
        return;
    }
    removeOldLogFiles(files, skip);
    zarn::logging::info("done.");
}

void removeOldLogFiles(const std::vector<zarn::String>& files, const zarn::String& skip)
{
    for (const zarn::String& file : files) {
        if (file == skip)
            continue;
        uint64_t age = 0;
        try {
            age = zarn::fileAgeDays(file);
        } catch (const zarn::Exception& e) {
            // Gone or unreadable meanwhile: one such file must not end the clean-up.
            zarn::logging::warning("DeleteOldLogFiles: ", e.message());
            continue;
        }
        if (age > kLogMaxAgeDays) {
            zarn::logging::info("Delete log file: ", file);
            zarn::deleteFile(file);
        } else if (zarn::fileSizeOrZero(file) > kLogMaxSize) {
            zarn::logging::info("Delete large log file: ", file);
            zarn::deleteFile(file);
        }
    }
}

zarn::logging::Level AppWxLog::levelOf(wxLogLevel level) noexcept
{
    switch (level) {
    case wxLOG_FatalError:
    case wxLOG_Error: return zarn::logging::Level::Error;
    case wxLOG_Warning: return zarn::logging::Level::Warning;
    case wxLOG_Message:
    case wxLOG_Info: return zarn::logging::Level::Info;
    default: return zarn::logging::Level::Debug;
    }
}

void AppWxLog::DoLogTextAtLevel(wxLogLevel level, const wxString& text)
{
    if (auto* logger = zarn::logging::getLogger())
        logger->log(levelOf(level), zarn::gui::wx::fromWx(text));
}
