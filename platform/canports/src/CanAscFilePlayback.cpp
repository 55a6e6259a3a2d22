#include "platform/canports/CanAscFilePlayback.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "zarn/base/Logger.h"

namespace zarn {

uint64_t SteadyCanAscPlaybackClock::microseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void SteadyCanAscPlaybackClock::wait(uint64_t us, const std::function<bool()>& stopped)
{
    std::unique_lock lock(mutex_);
    woken_.wait_for(lock, std::chrono::microseconds(us), stopped);
}

void SteadyCanAscPlaybackClock::wake()
{
    // Taking the lock orders the wake-up after a waiter's check of its condition.
    { std::lock_guard lock(mutex_); }
    woken_.notify_all();
}

CanAscFilePlayback::CanAscFilePlayback(std::unique_ptr<CanAscPlaybackClock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<SteadyCanAscPlaybackClock>())
{
}

CanAscFilePlayback::~CanAscFilePlayback()
{
    stop();
    port_.reset();
    file_.reset();
}

void CanAscFilePlayback::start(std::unique_ptr<CanAscFile> file, RefCountedGuardedPtr<CanPort> port)
{
    stop();
    file_ = std::move(file);
    port_ = std::move(port);
    launch();
}

void CanAscFilePlayback::restart()
{
    stop();
    if (!file_)
        return;
    file_->rewind();
    launch();
}

void CanAscFilePlayback::stop()
{
    running_.store(false);
    clock_->wake();
    if (thread_.joinable())
        thread_.join();
    thread_ = std::thread();
}

void CanAscFilePlayback::launch()
{
    running_.store(true);
    try {
        thread_ = std::thread([this] { threadEntry(); });
    } catch (...) {
        running_.store(false);
        throw;
    }
}

void CanAscFilePlayback::threadEntry()
{
    try {
        threadproc();
    } catch (const std::exception& e) {
        logging::error("CanAscFilePlayback::threadproc: ", e.what());
    }
    running_.store(false);
}

void CanAscFilePlayback::threadproc()
{
    if (!file_)
        return;
    CanAscRecord pending;
    if (!file_->readFrame(pending)) {
        running_.store(false);
        return;
    }
    currentLine_.store(pending.lineNumber);

    const uint64_t origin = pending.timestamp;
    const uint64_t startUs = clock_->microseconds();
    const auto stopped = [this] { return !running_.load(); };
    while (running_.load()) {
        const uint64_t playbackTime = origin + (clock_->microseconds() - startUs);
        if (pending.timestamp <= playbackTime) {
            send(pending);
            if (!file_->readFrame(pending))
                break;
            currentLine_.store(pending.lineNumber);
        } else {
            clock_->wait(std::min(pending.timestamp - playbackTime, kMaxWaitUs), stopped);
        }
    }
}

void CanAscFilePlayback::send(const CanAscRecord& record)
{
    // A counted handle for the call: the port stays while the frame goes, and
    // one that was destroyed under us ends the playback instead of being used.
    const RefCountedGuardedPtr<CanPort> port = port_;
    if (!port)
        throw std::runtime_error("the CAN port was closed");
    CanFrame frame;
    frame.identifier = record.identifier & canascid::kIdentifierMask;
    frame.type = canframetype::kStandard;
    // The kinds combine, so that an extended remote frame stays extended.
    if ((record.identifier & canascid::kRemote) != 0)
        frame.type |= canframetype::kRemote;
    if ((record.identifier & canascid::kExtended) != 0)
        frame.type |= canframetype::kExtended;
    frame.flags = 0;
    frame.length = std::min<uint8_t>(record.length, 64);
    const size_t count = std::min<size_t>(record.data.size(), frame.length);
    std::copy_n(record.data.begin(), count, frame.data.begin());
    // A refused frame does not end the playback.
    port->write(frame);
}

} // namespace zarn
