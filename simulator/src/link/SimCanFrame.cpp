/*
 * Ring buffer that drops its oldest frame when full and counts the loss, so push always stores the
 * new frame and pop returns the oldest one left.
 */
#include "simulator/link/SimCanFrame.h"

namespace simulator {

void SimCanFrameQueue::push(const SimCanFrame& frame) noexcept
{
    if (count_ == kCapacity) {
        read_ = (read_ + 1) % kCapacity;
        --count_;
        ++overruns_;
    }
    frames_[(read_ + count_) % kCapacity] = frame;
    ++count_;
}

bool SimCanFrameQueue::pop(SimCanFrame& frame) noexcept
{
    if (count_ == 0)
        return false;
    frame = frames_[read_];
    read_ = (read_ + 1) % kCapacity;
    --count_;
    return true;
}

} // namespace simulator
