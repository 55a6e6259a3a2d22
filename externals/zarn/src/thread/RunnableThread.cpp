#include "zarn/thread/RunnableThread.h"

#include <utility>

namespace zarn {

RunnableDelegate::~RunnableDelegate() = default;
Runnable::~Runnable() = default;

RunnableThread::~RunnableThread()
{
    clear();
    stop();
    waitForLoopsToEnd();
    clear();
}

void RunnableThread::start()
{
    // A running loop is stopped by the base first; the new one must find the
    // queue open.
    if (hasThread())
        stop();
    uint64_t entered = 0;
    {
        std::lock_guard lock(mutex_);
        queueRunning_ = true;
        entered = loopEntries_;
    }
    Thread::start();
    // Once start returns, waitUntilEmpty sees the loop.
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return loopEntries_ != entered; });
}

void RunnableThread::post(std::unique_ptr<Runnable> runnable)
{
    if (!runnable)
        return;
    Runnable* raw = runnable.get();
    append(Entry{raw, std::move(runnable)});
}

void RunnableThread::post(Runnable& runnable)
{
    append(Entry{&runnable, nullptr});
}

void RunnableThread::append(Entry entry)
{
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(entry));
    cv_.notify_all();
}

void RunnableThread::clear()
{
    std::list<Entry> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(pending_);
        cv_.notify_all();
    }
    // Owned runnables are deleted outside the lock: their destructors may post.
}

std::size_t RunnableThread::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void RunnableThread::waitUntilEmpty() const
{
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return executingLoops_ == 0 || (pending_.empty() && executing_.empty()); });
}

void RunnableThread::run()
{
    std::unique_lock lock(mutex_);
    ++executingLoops_;
    ++loopEntries_;
    cv_.notify_all();
    while (queueRunning_) {
        if (pending_.empty())
            cv_.wait(lock);
        if (!queueRunning_ || pending_.empty())
            continue;
        executing_.splice(executing_.end(), pending_, pending_.begin());
        const auto current = std::prev(executing_.end());
        Runnable* runnable = current->runnable;
        lock.unlock();
        RunnableDelegate* delegate = runnable->delegate();
        if (delegate != nullptr && delegate->accepts(*runnable))
            delegate->execute(*runnable);
        else
            runnable->run();
        // Deleted before it leaves the executing list, so that waitUntilEmpty
        // returns only when its destructor has run too; never under the lock.
        current->owned.reset();
        lock.lock();
        executing_.erase(current);
        cv_.notify_all();
    }
    --executingLoops_;
    cv_.notify_all();
}

void RunnableThread::requestStop()
{
    std::lock_guard lock(mutex_);
    queueRunning_ = false;
    cv_.notify_all();
}

void RunnableThread::waitForLoopsToEnd()
{
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return executingLoops_ == 0; });
}

} // namespace zarn
