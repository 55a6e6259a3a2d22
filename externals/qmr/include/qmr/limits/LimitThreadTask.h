#pragma once
// qmr::LimitThreadTask: one background limits job: the channel, the running
// statistics of its scan and the job's progress entry. Held by shared
// pointer: the queue, the worker and the running copy may each keep it.

#include <cstdint>

#include "qmr/channels/LimitsStatistics.h"
#include "qmr/channels/LogChannel.h"

namespace qmr {

struct TaskProgressStep;

struct LimitThreadTask {
    explicit LimitThreadTask(LogChannel::Ptr channel) noexcept : channel(std::move(channel)) {}
    LimitThreadTask(const LimitThreadTask&) = delete;
    LimitThreadTask& operator=(const LimitThreadTask&) = delete;

    LogChannel::Ptr channel;

    // The job's place in its progress report: the last reported per mille
    // (-1 before the first), the enclosing step when the job is part of a
    // larger one, and its step among that step's.
    int32_t progressPerMille = -1;
    TaskProgressStep* progressParent = nullptr;
    int32_t progressStep = 0;
    int32_t progressSteps = 1;

    LimitsStatistics statistics;
};

} // namespace qmr
