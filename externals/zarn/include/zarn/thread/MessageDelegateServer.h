#pragma once
// The process-wide server that runs message delegates on the GUI thread. It
// keeps the set of posted delegates; a dispatcher decides how they reach the
// GUI thread (the wx one posts events to one event handler; the manual one is
// pumped by hand, in tests and headless runs).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/thread/MessageDelegate.h"

namespace zarn {

class MessageDelegateServerCorruptedException : public Exception {
public:
    MessageDelegateServerCorruptedException();
};

// Brings posted delegates to the GUI thread.
class MessageDispatcher {
public:
    virtual ~MessageDispatcher();
    // Arranges for MessageDelegateServer::dispatchPosted(delegate) to be called later
    // on the GUI thread. Called from any thread with the server's lock held:
    // must only queue, never run the delegate or call back into the server.
    virtual void schedule(MessageDelegate* delegate) = 0;
    // The server has deleted every posted delegate: drop what is scheduled.
    virtual void discardAll() {}
};

// A dispatcher pumped by hand; the server's default.
class ManualDispatcher final : public MessageDispatcher {
public:
    void schedule(MessageDelegate* delegate) override;
    void discardAll() override;

    // Runs scheduled delegates in posting order until none is left, those
    // posted meanwhile included; returns how many were handed to the server.
    // An exception from a delegate leaves pump with the rest still queued.
    std::size_t pump();
    std::size_t scheduledCount() const;
    // Hands the queue over, in order.
    std::deque<MessageDelegate*> takeAll();

private:
    mutable std::mutex mutex_;
    std::deque<MessageDelegate*> queue_;
};

class MessageDelegateServer {
public:
    static MessageDelegateServer& instance();

    MessageDelegateServer(const MessageDelegateServer&) = delete;
    MessageDelegateServer& operator=(const MessageDelegateServer&) = delete;
    ~MessageDelegateServer();

    // Queues a heap-allocated delegate for the GUI thread and takes ownership of
    // it (also when this throws); any thread, never runs it here. Posting a
    // delegate that is already queued throws MessageDelegateServerCorruptedException
    // and leaves the first posting in place. After the server's destruction the
    // delegate is deleted and false returned.
    bool post(MessageDelegate* delegate);
    bool post(std::unique_ptr<MessageDelegate> delegate);
    template <typename F>
    bool postCall(F&& f)
    {
        return post(makeMessageDelegate(std::forward<F>(f)));
    }

    // Enters the delegate in the set of pending delegates and takes ownership
    // of it; returns it for the caller to schedule. A delegate already pending
    // throws MessageDelegateServerCorruptedException and stays pending (it is
    // not deleted); any other failure deletes it. post does this and then
    // schedules the delegate under the same lock.
    MessageDelegate* registerDelegate(MessageDelegate* delegate);
    // GUI thread: when the delegate is pending, takes it out of the set, runs
    // it and deletes it (deleted also when it throws) and returns true. Any
    // other address is only compared, never touched, and gives false.
    bool dispatchDelegate(MessageDelegate* delegate);
    // What dispatchers call; safe after the server has been destroyed.
    static bool dispatchPosted(MessageDelegate* delegate);

    // Installs the dispatcher (null: the manual one). Delegates waiting in the
    // manual dispatcher move over to the new one. The dispatcher must stay
    // alive until it is replaced.
    void setDispatcher(MessageDispatcher* dispatcher);
    MessageDispatcher* dispatcher() const;
    ManualDispatcher& manualDispatcher() noexcept { return manual_; }

    std::size_t pendingCount() const;
    // Deletes every delegate not yet run, without running it; returns how many.
    std::size_t clearPending();

    // A thread that waits for work to reach the GUI thread sleeps on these
    // instead of looking every few milliseconds. The generation moves with
    // every post and every wakeWaiters; read it before pumping.
    uint64_t postGeneration() const;
    // Sleeps until the generation has moved past seen, at most limit; true
    // when it has (at once when it already had).
    bool waitForPost(uint64_t seen, std::chrono::milliseconds limit) const;
    // Ends every waitForPost now: what the waiter waits for changed elsewhere.
    // Safe after the server has been destroyed.
    static void wakeWaiters();

private:
    MessageDelegateServer() = default;
    // Enters the delegate and, when schedule is set, hands it to the
    // dispatcher, all under one lock; the guard keeps it until it is entered.
    MessageDelegate* enter(std::unique_ptr<MessageDelegate>& guard, bool schedule);
    // Empties the set and the dispatcher's queue; the caller deletes the result.
    std::vector<MessageDelegate*> takePending();
    void moveGeneration();

    static std::atomic<bool> destroyed_;

    mutable std::mutex mutex_;
    std::set<MessageDelegate*> pending_;
    // Apart from mutex_: a waiter never holds up a post's bookkeeping.
    mutable std::mutex wakeLock_;
    mutable std::condition_variable wake_;
    uint64_t generation_ = 0;
    ManualDispatcher manual_;
    MessageDispatcher* dispatcher_ = &manual_;
};

} // namespace zarn
