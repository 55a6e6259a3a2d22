#pragma once
// Frames that other threads hand to the simulated display's CAN inputs (an
// ASC playback through the tab's port proxy): pushed under a lock from any
// thread, taken on the GUI thread when the CAN bridge drains its adapters.
// Only while a simulator runs does the queue take frames; it holds at most
// kCapacity per input, dropping (and counting) the oldest beyond that.

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/canports/CanFrame.h"

namespace simulator {

class SimCanInputQueue {
public:
    static constexpr size_t kInputs = 2;
    static constexpr size_t kCapacity = 1024;

    // Whether pushes are kept; turning it off drops what is queued.
    void setAccepting(bool accepting);
    bool isAccepting() const;
    // Nothing for an input past the last or while not accepting.
    void push(size_t input, const zarn::CanFrame& frame);
    // Everything queued for the input, oldest first, and the queue emptied.
    std::vector<zarn::CanFrame> take(size_t input);
    size_t size(size_t input) const;
    uint64_t dropped() const;

private:
    mutable std::mutex mutex_;
    bool accepting_ = false;
    std::array<std::deque<zarn::CanFrame>, kInputs> frames_;
    uint64_t dropped_ = 0;
};

} // namespace simulator
