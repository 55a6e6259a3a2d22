#pragma once
// qmr::LogDataFuture: the completion side of a request that a log file
// serves on its worker thread: the callback to run on the GUI thread when
// the request is done, the done and cancelled flags, the request's place in
// the log file's live request list and the number of parties that still
// want the completion. The log file owns the requests and their lists.
//
// done, cancelled and the count change only atomically, so the worker, the
// GUI thread and the requesters touch them without the log file's lock; the
// live link changes only under that lock.

#include <atomic>
#include <cstdint>
#include <functional>

#include <boost/intrusive/list_hook.hpp>

#include "zarn/base/GuardedObject.h"

namespace qmr {

class LogDataFuture;

// What a future asks of the log file that owns its request.
class LogDataFutureOwner {
public:
    // Nobody wants the request's completion any more: the owner sets its
    // cancelled flag and unlinks it.
    virtual void cancelRequest(LogDataFuture& future) = 0;

protected:
    ~LogDataFutureOwner() = default;
};

class LogDataFuture : public zarn::GuardedObject {
public:
    using Callback = std::function<void(LogDataFuture&)>;

    // ownerGuard watches the owner's state (empty for none; always valid for
    // an owner that outlives every request); owner is not counted.
    LogDataFuture(Callback callback, int32_t completionWanted, zarn::GuardedPtr<zarn::GuardedObject> ownerGuard,
                  LogDataFutureOwner* owner);
    // The owner guard first, then the callback.
    ~LogDataFuture() override;
    LogDataFuture(const LogDataFuture&) = delete;
    LogDataFuture& operator=(const LogDataFuture&) = delete;

    // Runs the callback with this future unless it is empty or the request
    // was cancelled. The log file's notification dispatch calls it on the
    // GUI thread.
    void complete();
    // Each sets its flag; the previous value.
    int32_t markDone() noexcept { return done_.exchange(1); }
    int32_t cancel() noexcept { return cancelled_.exchange(1); }
    bool isDone() const noexcept { return done_.load() != 0; }
    bool isCancelled() const noexcept { return cancelled_.load() != 0; }
    int32_t completionWanted() const noexcept { return completionWanted_.load(); }
    // A requester no longer wants the completion; the last one cancels the
    // request while its owner lives.
    void releaseWaiter();

    // The owner's live request list; maintained by the owner under its lock.
    boost::intrusive::list_member_hook<> liveLink;

private:
    Callback callback_;
    std::atomic<int32_t> done_{0};
    std::atomic<int32_t> cancelled_{0};
    zarn::GuardedPtr<zarn::GuardedObject> ownerGuard_;
    LogDataFutureOwner* owner_ = nullptr;
    std::atomic<int32_t> completionWanted_;
};

} // namespace qmr
