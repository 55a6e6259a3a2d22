#include "platform/canports/CanUdpTransmitThread.h"

#include <algorithm>
#include <chrono>

#include "zarn/thread/HighResolutionTimer.h"
#include "zarn/thread/Thread.h"

namespace zarn {

uint64_t SteadyCanUdpTransmitClock::microseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void SteadyCanUdpTransmitClock::wait(uint64_t us)
{
    // One timer per waiting thread: the object is not shared.
    thread_local HighResolutionTimer timer;
    if (timer.start(us * 10) && timer.wait())
        return;
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

CanUdpTransmitThread::CanUdpTransmitThread(Sender send, std::unique_ptr<CanUdpTransmitClock> clock)
    : send_(std::move(send)), clock_(clock ? std::move(clock) : std::make_unique<SteadyCanUdpTransmitClock>())
{
}

CanUdpTransmitThread::~CanUdpTransmitThread() { stop(); }

void CanUdpTransmitThread::schedule(const CanFrame& frame, uint32_t periodMs)
{
    Entry entry;
    entry.frame = frame;
    entry.periodUs = static_cast<uint64_t>(std::max<uint32_t>(periodMs, 1)) * 1000u;
    std::lock_guard<std::mutex> guard(lock_);
    for (Entry& existing : entries_) {
        if (existing.frame.identifier == frame.identifier && existing.frame.type == frame.type) {
            existing = entry;
            return;
        }
    }
    entries_.push_back(entry);
}

bool CanUdpTransmitThread::unschedule(uint32_t identifier, int32_t type)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto before = entries_.size();
    std::erase_if(entries_,
                  [&](const Entry& e) { return e.frame.identifier == identifier && e.frame.type == type; });
    return entries_.size() != before;
}

size_t CanUdpTransmitThread::scheduledCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return entries_.size();
}

uint64_t CanUdpTransmitThread::sliceUs(uint64_t nowUs, uint64_t dueUs) noexcept
{
    if (dueUs <= nowUs)
        return 0;
    return std::min(dueUs - nowUs, kMaxSliceUs);
}

uint64_t CanUdpTransmitThread::runDue(uint64_t nowUs)
{
    std::vector<CanFrame> due;
    uint64_t next = nowUs + kMaxSliceUs;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (Entry& entry : entries_) {
            if (!entry.started) {
                entry.started = true;
                entry.dueUs = nowUs;
            }
            if (entry.dueUs <= nowUs) {
                due.push_back(entry.frame);
                // On the period's grid; after a long stall, from now, so that
                // the frames missed are not sent in a burst.
                entry.dueUs += entry.periodUs;
                if (entry.dueUs <= nowUs)
                    entry.dueUs = nowUs + entry.periodUs;
            }
            next = std::min(next, entry.dueUs);
        }
    }
    // Sent outside the lock: a slow port must not hold up schedule changes.
    for (const CanFrame& frame : due) {
        if (send_(frame) == canstatus::kOk)
            ++sent_;
        else
            ++failures_;
    }
    return sliceUs(nowUs, next);
}

void CanUdpTransmitThread::start()
{
    if (running_.exchange(true))
        return;
    if (thread_.joinable())
        thread_.join();
    thread_ = std::thread([this] {
        Thread::setThreadName(String(u"CAN UDP transmit"));
        run();
    });
}

void CanUdpTransmitThread::stop()
{
    running_.store(false);
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void CanUdpTransmitThread::run()
{
    while (running_.load()) {
        const uint64_t wait = runDue(clock_->microseconds());
        if (!running_.load())
            break;
        if (wait > 0)
            clock_->wait(wait);
    }
}

} // namespace zarn
