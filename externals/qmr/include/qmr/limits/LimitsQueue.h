#pragma once
// qmr::LimitsQueue: the one process-wide queue of channel limits jobs and the
// pool of worker threads that run them in the background. A channel has at
// most one queued job; queueing it again restarts its calculation.

#include "qmr/channels/LogChannel.h"

namespace qmr {

class LimitsQueue {
public:
    static LimitsQueue& instance();

    // Replaces the channel's job by a new one: at the front for a channel with
    // the limits priority flag, else at the back; a worker running the
    // channel is cancelled.
    void enqueue(const LogChannel::Ptr& channel);
    // Drops the channel's job and cancels a worker running it.
    void remove(const LogChannel::Ptr& channel);
    // The channel's queued job first, the others in their order.
    void moveToFront(const LogChannel::Ptr& channel);
    // Hands jobs to free workers; each worker calls it when it finishes.
    void dispatchLocked();
};

} // namespace qmr
