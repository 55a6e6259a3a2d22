#include "simulator/device/SimCanInputQueue.h"

namespace simulator {

void SimCanInputQueue::setAccepting(bool accepting)
{
    std::lock_guard lock(mutex_);
    accepting_ = accepting;
    if (!accepting)
        for (auto& queue : frames_)
            queue.clear();
}

bool SimCanInputQueue::isAccepting() const
{
    std::lock_guard lock(mutex_);
    return accepting_;
}

void SimCanInputQueue::push(size_t input, const zarn::CanFrame& frame)
{
    std::lock_guard lock(mutex_);
    if (!accepting_ || input >= kInputs)
        return;
    auto& queue = frames_[input];
    if (queue.size() >= kCapacity) {
        queue.pop_front();
        ++dropped_;
    }
    queue.push_back(frame);
}

std::vector<zarn::CanFrame> SimCanInputQueue::take(size_t input)
{
    std::lock_guard lock(mutex_);
    if (input >= kInputs)
        return {};
    std::vector<zarn::CanFrame> out(frames_[input].begin(), frames_[input].end());
    frames_[input].clear();
    return out;
}

size_t SimCanInputQueue::size(size_t input) const
{
    std::lock_guard lock(mutex_);
    return input < kInputs ? frames_[input].size() : 0;
}

uint64_t SimCanInputQueue::dropped() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

} // namespace simulator
