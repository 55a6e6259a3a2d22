/*
 * Holds the process-wide list of progress records and two counters, one for changes to the list
 * and one for progress reports. The static and step functions forward to a single handler, which
 * guards its state with lock_. A reader takes a snapshot and can compare its counters with earlier
 * ones to see what has changed.
 */
#include "qmr/limits/TaskProgress.h"

#include <algorithm>

namespace qmr {

namespace {

// Counts on through the wrap, skipping 0.
void countChange(int32_t& counter) noexcept
{
    // Adds as unsigned because signed overflow is undefined. A counter at -1 would reach 0 and
    // becomes 1 instead.
    counter = int32_t(uint32_t(counter) + 1);
    if (counter == 0)
        counter = 1;
}

// Built before main, so the first task never races the handler's construction.
[[maybe_unused]] TaskProgressHandler& processHandler = TaskProgressHandler::instance();

} // namespace

TaskProgressInfo::Ptr TaskProgressInfo::create(const zarn::String& name)
{
    return TaskProgressHandler::instance().create(name);
}

void TaskProgressInfo::remove(const Ptr& record) { TaskProgressHandler::instance().remove(record); }

void TaskProgressStep::setProgress(double fraction) { TaskProgressHandler::instance().setProgress(*this, fraction); }

void TaskProgressStep::rollUp(uint32_t index, uint32_t count, uint32_t childProgress, uint32_t scale)
{
    TaskProgressHandler::instance().rollUp(*this, index, count, childProgress, scale);
}

TaskProgressHandler& TaskProgressHandler::instance()
{
    static TaskProgressHandler handler;
    return handler;
}

TaskProgressHandler::~TaskProgressHandler() = default;

TaskProgressInfo::Ptr TaskProgressHandler::create(const zarn::String& name)
{
    std::lock_guard lock(lock_);
    TaskProgressInfo::Ptr record(new TaskProgressInfo(name, nextId_));
    nextId_ = int32_t(uint32_t(nextId_) + 1);
    records_.push_back(record);
    countChange(listChanges_);
    return record;
}

void TaskProgressHandler::remove(const TaskProgressInfo::Ptr& record)
{
    if (!record)
        return;
    std::lock_guard lock(lock_);
    std::erase_if(records_, [&record](const TaskProgressInfo::Ptr& entry) { return entry.get() == record.get(); });
    // Counts as a change even if the record was no longer listed.
    countChange(listChanges_);
}

void TaskProgressHandler::setProgress(TaskProgressStep& step, double fraction)
{
    std::lock_guard lock(lock_);
    // Stored in whole per mille, so 0.25 becomes 250; a negative fraction marks the progress as
    // unknown.
    if (step.info)
        step.info->progress_.exchange(fraction < 0.0 ? TaskProgressInfo::kUnknown : int32_t(fraction * 1000.0));
    countChange(progressChanges_);
}

void TaskProgressHandler::rollUp(TaskProgressStep& step, uint32_t index, uint32_t count, uint32_t childProgress,
                                 uint32_t scale)
{
    TaskProgressStep* current = &step;
    uint64_t a = index;
    uint64_t b = count;
    uint64_t c = childProgress;
    uint64_t d = scale;
    for (;;) {
        // Completed steps plus the share of the current one: index 1 of 4 with a child at 500 of
        // 1000 gives 125 + 250 = 375. A zero count or scale gives 0 instead of a division by zero.
        const uint32_t e =
            b == 0 || d == 0 ? 0 : uint32_t((c * 1000) / (b * d)) + uint32_t(uint32_t(a * 1000) / uint32_t(b));
        if (current->parent == nullptr) {
            // Only the topmost step publishes, and only when its value changed; the steps below
            // just store theirs. setProgress() takes the lock itself, so it is not held during the
            // walk.
            if (int32_t(e) != current->perMille) {
                current->perMille = int32_t(e);
                setProgress(*current, e / 1000.0);
            }
            return;
        }
        current->perMille = int32_t(e);
        d *= b;
        a = uint32_t(current->stepIndex);
        b = uint32_t(current->stepCount);
        c = e;
        current = current->parent;
    }
}

TaskProgressHandler::Snapshot TaskProgressHandler::snapshot() const
{
    std::lock_guard lock(lock_);
    // List and counters are copied under one lock, so they belong to the same moment.
    return Snapshot{records_, listChanges_, progressChanges_};
}

} // namespace qmr
