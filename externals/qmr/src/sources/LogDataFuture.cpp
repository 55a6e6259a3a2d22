/*
 * Carries one request's callback, which complete() runs unless the request is cancelled, and lets
 * the last waiter to leave ask the owner to cancel it.
 */
#include "qmr/sources/LogDataFuture.h"

#include <utility>

namespace qmr {

LogDataFuture::LogDataFuture(Callback callback, int32_t completionWanted,
                             zarn::GuardedPtr<zarn::GuardedObject> ownerGuard, LogDataFutureOwner* owner)
    : callback_(std::move(callback)), ownerGuard_(std::move(ownerGuard)), owner_(owner),
      completionWanted_(completionWanted)
{
}

LogDataFuture::~LogDataFuture()
{
    ownerGuard_.reset();
    callback_ = nullptr;
}

void LogDataFuture::complete()
{
    if (callback_ && !isCancelled())
        callback_(*this);
}

void LogDataFuture::releaseWaiter()
{
    // fetch_sub returns the value before the decrement: with two waiters the first sees 2 and
    // returns, the second sees 1 and goes on.
    if (completionWanted_.fetch_sub(1) != 1)
        return;
    if (owner_ != nullptr && (ownerGuard_.isAlwaysValid() || ownerGuard_.isValid()))
        owner_->cancelRequest(*this);
}

} // namespace qmr
