#pragma once
// A sink that keeps lines in memory, and a scope that installs a process logger.

#include <mutex>
#include <string>
#include <vector>

#include "zarn/base/Logger.h"

namespace zarn::test {

class MemorySink : public zarn::logging::LoggerPolicy {
public:
    struct Shared {
        std::mutex lock;
        std::vector<std::string> lines;
        int flushes = 0;
    };
    explicit MemorySink(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void write(const std::string& line) override
    {
        std::lock_guard g(shared_->lock);
        shared_->lines.push_back(line);
    }
    void flush() override
    {
        std::lock_guard g(shared_->lock);
        ++shared_->flushes;
    }

private:
    std::shared_ptr<Shared> shared_;
};

// Installs a memory logger for the scope and removes it afterwards.
class ScopedMemoryLogger {
public:
    explicit ScopedMemoryLogger(int flushLevel = 1) : shared_(std::make_shared<MemorySink::Shared>())
    {
        zarn::logging::setLogger(
            std::make_unique<zarn::logging::Logger>(std::make_unique<MemorySink>(shared_), flushLevel, 0));
    }
    ~ScopedMemoryLogger() { zarn::logging::destroyLogger(); }
    std::vector<std::string> lines() const
    {
        std::lock_guard g(shared_->lock);
        return shared_->lines;
    }
    int flushes() const
    {
        std::lock_guard g(shared_->lock);
        return shared_->flushes;
    }

private:
    std::shared_ptr<MemorySink::Shared> shared_;
};

} // namespace zarn::test
