#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {

MessageDelegateServerCorruptedException::MessageDelegateServerCorruptedException()
    : Exception(String(u"Message delegate server has been corrupted"))
{
}

MessageDispatcher::~MessageDispatcher() = default;

void ManualDispatcher::schedule(MessageDelegate* delegate)
{
    std::lock_guard lock(mutex_);
    queue_.push_back(delegate);
}

void ManualDispatcher::discardAll()
{
    std::lock_guard lock(mutex_);
    queue_.clear();
}

std::size_t ManualDispatcher::pump()
{
    std::size_t count = 0;
    for (;;) {
        MessageDelegate* delegate = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return count;
            delegate = queue_.front();
            queue_.pop_front();
        }
        ++count;
        MessageDelegateServer::dispatchPosted(delegate);
    }
}

std::size_t ManualDispatcher::scheduledCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::deque<MessageDelegate*> ManualDispatcher::takeAll()
{
    std::lock_guard lock(mutex_);
    return std::exchange(queue_, {});
}

constinit std::atomic<bool> MessageDelegateServer::destroyed_{false};

MessageDelegateServer& MessageDelegateServer::instance()
{
    static MessageDelegateServer server;
    return server;
}

MessageDelegateServer::~MessageDelegateServer()
{
    destroyed_ = true;
    // Delegates still queued at exit are deleted unrun.
    for (MessageDelegate* delegate : takePending())
        delete delegate;
}

bool MessageDelegateServer::post(MessageDelegate* delegate)
{
    return post(std::unique_ptr<MessageDelegate>(delegate));
}

bool MessageDelegateServer::post(std::unique_ptr<MessageDelegate> delegate)
{
    if (delegate == nullptr || destroyed_)
        return false;
    enter(delegate, true);
    return true;
}

MessageDelegate* MessageDelegateServer::registerDelegate(MessageDelegate* delegate)
{
    std::unique_ptr<MessageDelegate> guard(delegate);
    if (delegate == nullptr || destroyed_)
        return nullptr;
    return enter(guard, false);
}

MessageDelegate* MessageDelegateServer::enter(std::unique_ptr<MessageDelegate>& guard, bool schedule)
{
    MessageDelegate* delegate = guard.get();
    bool entered = false;
    {
        std::lock_guard lock(mutex_);
        const auto [at, inserted] = pending_.insert(delegate);
        if (inserted) {
            if (schedule) {
                try {
                    dispatcher_->schedule(delegate);
                } catch (...) {
                    // Never queued: the guard deletes it once the lock is gone.
                    pending_.erase(at);
                    throw;
                }
            }
            guard.release();
            entered = true;
        }
    }
    if (entered) {
        if (schedule)
            moveGeneration();
        return delegate;
    }
    // Already pending, so the set owns it since its first registration. Thrown
    // outside the lock: the exception writes a log line.
    guard.release();
    throw MessageDelegateServerCorruptedException();
}

bool MessageDelegateServer::dispatchDelegate(MessageDelegate* delegate)
{
    {
        std::lock_guard lock(mutex_);
        if (pending_.erase(delegate) == 0)
            return false;
    }
    // Run outside the lock: a delegate may post more.
    std::unique_ptr<MessageDelegate> owned(delegate);
    owned->invoke();
    return true;
}

bool MessageDelegateServer::dispatchPosted(MessageDelegate* delegate)
{
    if (destroyed_)
        return false;
    return instance().dispatchDelegate(delegate);
}

void MessageDelegateServer::setDispatcher(MessageDispatcher* dispatcher)
{
    std::lock_guard lock(mutex_);
    MessageDispatcher* next = dispatcher != nullptr ? dispatcher : &manual_;
    if (next == dispatcher_)
        return;
    dispatcher_ = next;
    if (next != &manual_) {
        for (MessageDelegate* delegate : manual_.takeAll())
            next->schedule(delegate);
    }
}

MessageDispatcher* MessageDelegateServer::dispatcher() const
{
    std::lock_guard lock(mutex_);
    return dispatcher_;
}

std::size_t MessageDelegateServer::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::vector<MessageDelegate*> MessageDelegateServer::takePending()
{
    std::lock_guard lock(mutex_);
    std::vector<MessageDelegate*> taken(pending_.begin(), pending_.end());
    pending_.clear();
    dispatcher_->discardAll();
    if (dispatcher_ != &manual_)
        manual_.discardAll();
    return taken;
}

uint64_t MessageDelegateServer::postGeneration() const
{
    std::lock_guard lock(wakeLock_);
    return generation_;
}

bool MessageDelegateServer::waitForPost(uint64_t seen, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(wakeLock_);
    return wake_.wait_for(lock, limit, [&] { return generation_ != seen; });
}

void MessageDelegateServer::wakeWaiters()
{
    if (!destroyed_)
        instance().moveGeneration();
}

void MessageDelegateServer::moveGeneration()
{
    {
        std::lock_guard lock(wakeLock_);
        ++generation_;
    }
    wake_.notify_all();
}

std::size_t MessageDelegateServer::clearPending()
{
    std::vector<MessageDelegate*> taken = takePending();
    for (MessageDelegate* delegate : taken)
        delete delegate;
    return taken.size();
}

} // namespace zarn
