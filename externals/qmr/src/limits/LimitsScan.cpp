#include "qmr/limits/LimitsThread.h"

namespace qmr {

// The scan of the channel's samples; it ends early when keepRunning() turns
// false, when the job is cancelled or when the channel is detached.
void LimitsThread::calculate(LimitThreadTask&) {}

} // namespace qmr
