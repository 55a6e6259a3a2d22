#pragma once
// qmr::LimitThreadTask: one background limits job: the channel, the running
// statistics of its scan and the job's progress entry. Held by shared
// pointer: the queue, the worker and the running copy may each keep it.

#include <atomic>
#include <cstdint>

#include "qmr/channels/LimitsStatistics.h"
#include "qmr/channels/LogChannel.h"
#include "qmr/limits/TaskProgress.h"

namespace qmr {

struct LimitThreadTask {
    // Registers the job's progress record, "Calculate Limits: <channel name>",
    // with the job as its one user.
    explicit LimitThreadTask(LogChannel::Ptr channel);
    // Drops the job's use of the progress record.
    ~LimitThreadTask();
    LimitThreadTask(const LimitThreadTask&) = delete;
    LimitThreadTask& operator=(const LimitThreadTask&) = delete;

    // One user fewer; the last one unregisters the record. The reference is
    // released either way, so a second call does nothing.
    void releaseProgress();

    LogChannel::Ptr channel;

    // The job's progress entry: the record and the count of its users, the
    // last reported per mille (-1 before the first), the enclosing step when
    // the job is part of a larger one, and its step among that step's.
    TaskProgressInfo::Ptr progress;
    std::atomic<int32_t> progressUsers{0};
    int32_t progressPerMille = -1;
    TaskProgressStep* progressParent = nullptr;
    int32_t progressStep = 0;
    int32_t progressSteps = 1;

    LimitsStatistics statistics;
};

} // namespace qmr
