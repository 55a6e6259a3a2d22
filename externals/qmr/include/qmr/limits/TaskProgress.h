#pragma once
// The process-wide registry of long computations' progress: a task registers
// a named record, updates its completed fraction while it works and removes
// the record when it ends. Two counters, of list changes and of progress
// changes, let a presenter tell cheaply whether anything changed; neither is
// ever 0, so 0 can stand for "never looked".

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

namespace qmr {

class TaskProgressHandler;
struct TaskProgressStep;

class TaskProgressInfo : public zarn::thread::RCObjectBase {
public:
    using Ptr = zarn::RCPtr<TaskProgressInfo>;

    // Progress while it is not known.
    static constexpr int32_t kUnknown = -1;

    // A new record registered with the process-wide handler.
    static Ptr create(const zarn::String& name);
    // Unregisters the record from the process-wide handler; null does nothing.
    static void remove(const Ptr& record);

    const zarn::String& name() const noexcept { return name_; }
    int32_t id() const noexcept { return id_; }
    // Thousandths done (0 to 1000), or kUnknown.
    int32_t progress() const noexcept { return progress_.load(); }

private:
    friend class TaskProgressHandler;
    TaskProgressInfo(zarn::String name, int32_t id) : name_(std::move(name)), id_(id) {}

    zarn::String name_;
    int32_t id_;
    std::atomic<int32_t> progress_{kUnknown};
};

// One level of a nested task; the task's code makes and links them.
struct TaskProgressStep {
    // Receives the progress; used on the outermost step.
    TaskProgressInfo::Ptr info;
    // The last progress computed for this step, in thousandths.
    int32_t perMille = 0;
    // The enclosing step; null for the outermost.
    TaskProgressStep* parent = nullptr;
    // This step's place among its parent's steps, and their number.
    int32_t stepIndex = 0;
    int32_t stepCount = 0;

    // The process-wide handler's setProgress and rollUp on this step.
    void setProgress(double fraction);
    void rollUp(uint32_t index, uint32_t count, uint32_t childProgress, uint32_t scale);
};

class TaskProgressHandler : public zarn::GuardedObject {
public:
    // What a presenter reads: the records in registration order and the counters.
    struct Snapshot {
        std::vector<TaskProgressInfo::Ptr> records;
        int32_t listChanges = 0;
        int32_t progressChanges = 0;
    };

    // The process's handler; tests may make their own.
    static TaskProgressHandler& instance();

    TaskProgressHandler() = default;
    TaskProgressHandler(const TaskProgressHandler&) = delete;
    TaskProgressHandler& operator=(const TaskProgressHandler&) = delete;
    ~TaskProgressHandler() override;

    // A record numbered after the last, progress unknown, appended to the list.
    TaskProgressInfo::Ptr create(const zarn::String& name);
    // Drops every entry of the record; a list change even when it had none.
    void remove(const TaskProgressInfo::Ptr& record);
    // The step's record takes fraction in thousandths (truncated), unknown when negative.
    void setProgress(TaskProgressStep& step, double fraction);
    // Carries a sub-step's progress (step index of count, child progress out of
    // scale) up the chain of steps; the outermost reports only a change.
    void rollUp(TaskProgressStep& step, uint32_t index, uint32_t count, uint32_t childProgress, uint32_t scale);

    Snapshot snapshot() const;

private:
    mutable std::recursive_mutex lock_;
    std::vector<TaskProgressInfo::Ptr> records_;
    int32_t nextId_ = 0;
    int32_t listChanges_ = 1;
    int32_t progressChanges_ = 1;
};

} // namespace qmr
