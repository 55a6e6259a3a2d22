#pragma once
// qmr::LogFileRegistry: the logs the program has open and the global maths
// layer ("qmr:/global_layer") they all link to. The program creates it at
// start-up and stops every log through it before its windows go.

#include <mutex>
#include <vector>

#include "qmr/sources/LogFile.h"

namespace qmr {

class LogFileRegistry {
public:
    static LogFileRegistry& instance();

    LogFileRegistry() = default;
    LogFileRegistry(const LogFileRegistry&) = delete;
    LogFileRegistry& operator=(const LogFileRegistry&) = delete;
    ~LogFileRegistry();

    // Opened on first use.
    LogFile::Ptr globalLayer();
    // Opens path linked to the global layer; listed while it lives.
    LogFile::Ptr open(const zarn::String& path, const LogFileOptions& options = {});
    // The listed logs that still live, in opening order.
    std::vector<LogFile::Ptr> openFiles() const;
    // Stops every listed log, then the global layer, and lets the layer go.
    // Each worker is joined; a password prompt still waiting is refused.
    void stopAll();

private:
    mutable std::mutex mutex_;
    std::vector<zarn::GuardedPtr<LogFile>> files_;
    LogFile::Ptr global_;
};

// Start-up: the registry and the task progress handler, created empty.
void initLogFileRegistry();
void initTaskProgressHandler();

} // namespace qmr
