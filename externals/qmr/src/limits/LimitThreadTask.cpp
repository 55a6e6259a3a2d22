/*
 * Ties a named progress record to a limits job and removes it from the list once its last user
 * lets go.
 */
#include "qmr/limits/LimitThreadTask.h"

#include "zarn/base/Format.h"

namespace qmr {

LimitThreadTask::LimitThreadTask(LogChannel::Ptr channel) : channel(std::move(channel))
{
    // Reads the member, because the parameter of the same name has already been moved from.
    const zarn::String name = this->channel ? this->channel->getName() : zarn::String();
    progress = TaskProgressInfo::create(zarn::translate(u"Calculate Limits: %0").arg(name).str());
    progressUsers.store(1, std::memory_order_release);
}

LimitThreadTask::~LimitThreadTask() { releaseProgress(); }

void LimitThreadTask::releaseProgress()
{
    if (!progress)
        return;
    if (progressUsers.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TaskProgressInfo::remove(progress);
    progress.reset();
}

} // namespace qmr
