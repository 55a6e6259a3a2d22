#pragma once
// Runs an export job on a worker thread while the GUI thread polls it from a
// timer. A job's exception never leaves poll(): it becomes the failure text.

#include "zarn/base/String.h"

#include <exception>
#include <functional>
#include <future>
#include <vector>

class ExportTaskRunner {
public:
    using Job = std::function<int()>;
    enum class State { Idle, Running, Finished, Failed };
    static constexpr int kRunning = 1;

    ExportTaskRunner() = default;
    ExportTaskRunner(const ExportTaskRunner&) = delete;
    ExportTaskRunner& operator=(const ExportTaskRunner&) = delete;
    // Waits for every job still running.
    ~ExportTaskRunner();

    // Starts the job; a job still running is kept aside and no longer
    // followed, so that starting never waits for it.
    void start(Job job);
    // Zero wait, for the GUI thread's timer. Once the followed job is done,
    // its result (or failure) is taken and kept.
    State poll();

    State state() const noexcept { return state_; }
    // kRunning while the job runs, afterwards its result.
    int runState() const noexcept { return runState_; }
    const zarn::String& failure() const noexcept { return failure_; }
    size_t retiredCount() const noexcept { return retired_.size(); }

private:
    void pruneRetired();

    std::future<int> task_;
    std::vector<std::future<int>> retired_;
    State state_ = State::Idle;
    int runState_ = 0;
    zarn::String failure_;
};
