/*
 * Tracks the logs opened through it by guarded pointers, which do not keep them alive, and owns
 * one global layer that is handed to each of those logs. The layer is opened on first use, and
 * mutex_ covers both members. On destruction the open logs are stopped first and the layer after
 * them.
 */
#include "qmr/sources/LogFileRegistry.h"

#include <algorithm>

#include "qmr/limits/TaskProgress.h"

namespace qmr {

LogFileRegistry& LogFileRegistry::instance()
{
    static LogFileRegistry registry;
    return registry;
}

LogFileRegistry::~LogFileRegistry() { stopAll(); }

LogFile::Ptr LogFileRegistry::globalLayer()
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!global_)
        global_ = LogFile::open(kGlobalLayerPath);
    return global_;
}

LogFile::Ptr LogFileRegistry::open(const zarn::String& path, const LogFileOptions& options)
{
    // Fetched before mutex_ is taken below, since globalLayer() locks the same non-recursive
    // mutex.
    LogFile::Ptr layer = globalLayer();
    LogFile::Ptr file = LogFile::open(path, options, layer);
    std::lock_guard<std::mutex> guard(mutex_);
    std::erase_if(files_, [](const zarn::GuardedPtr<LogFile>& entry) { return !entry.isValid(); });
    files_.emplace_back(file.get());
    return file;
}

std::vector<LogFile::Ptr> LogFileRegistry::openFiles() const
{
    std::vector<LogFile::Ptr> out;
    std::lock_guard<std::mutex> guard(mutex_);
    for (const zarn::GuardedPtr<LogFile>& entry : files_)
        if (LogFile* file = entry.get())
            out.emplace_back(file);
    return out;
}

void LogFileRegistry::stopAll()
{
    // Strong references are collected under mutex_, but stop() runs without it, so a stopping log
    // may still call the registry.
    const std::vector<LogFile::Ptr> files = openFiles();
    for (const LogFile::Ptr& file : files)
        file->stop();
    LogFile::Ptr layer;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        layer = std::move(global_);
        files_.clear();
    }
    if (layer)
        layer->stop();
}

void initLogFileRegistry() { (void)LogFileRegistry::instance(); }

void initTaskProgressHandler() { (void)TaskProgressHandler::instance(); }

} // namespace qmr
