/*
 * Follows one background job at a time by polling. start() launches a job and retires the one
 * before it, if that was not yet collected, and poll() picks up the result or the failure text
 * once the job is done. Retired jobs run on unobserved until they are pruned or the destructor has
 * waited for them.
 */
#include "export/locked/ExportTaskRunner.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <chrono>

ExportTaskRunner::~ExportTaskRunner()
{
    for (auto& job : retired_)
        if (job.valid())
            job.wait();
    if (task_.valid())
        task_.wait();
}

void ExportTaskRunner::start(Job job)
{
    pruneRetired();
    // launch::async is required: a deferred job would never report ready to poll(). Launching
    // before the members change leaves the current job followed if no thread can be started.
    std::future<int> next = std::async(std::launch::async, std::move(job));
    // Dropping a running std::async future would block until the job ends.
    if (task_.valid())
        retired_.push_back(std::move(task_));
    task_ = std::move(next);
    state_ = State::Running;
    runState_ = kRunning;
    failure_.clear();
}

ExportTaskRunner::State ExportTaskRunner::poll()
{
    pruneRetired();
    // get() below leaves the future invalid, so later polls return the stored state.
    if (!task_.valid() || task_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return state_;
    try {
        runState_ = task_.get();
        state_ = State::Finished;
    } catch (...) {
        failure_ = zarn::exceptionText(std::current_exception());
        runState_ = 0;
        state_ = State::Failed;
    }
    return state_;
}

void ExportTaskRunner::pruneRetired()
{
    // Removes finished jobs and does not wait for the others.
    std::erase_if(retired_, [](std::future<int>& job) {
        if (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        try {
            job.get();
        } catch (...) {
            // A job nobody follows any more: its failure is of no interest.
        }
        return true;
    });
}
