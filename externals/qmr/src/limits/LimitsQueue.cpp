#include "qmr/limits/LimitsQueue.h"

namespace qmr {

LimitsQueue& LimitsQueue::instance()
{
    static LimitsQueue queue;
    return queue;
}

void LimitsQueue::enqueue(const LogChannel::Ptr&) {}

void LimitsQueue::remove(const LogChannel::Ptr&) {}

void LimitsQueue::moveToFront(const LogChannel::Ptr&) {}

void LimitsQueue::dispatchLocked() {}

} // namespace qmr
