#include "devices/service/Job.h"

#include <chrono>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

std::mutex pumpLock;
std::function<void()>& guiEventPump()
{
    static std::function<void()> pump;
    return pump;
}

void pumpGuiEvents()
{
    std::function<void()> pump;
    {
        std::lock_guard guard(pumpLock);
        pump = guiEventPump();
    }
    if (pump) {
        pump();
        return;
    }
    auto& server = zarn::MessageDelegateServer::instance();
    if (server.dispatcher() != &server.manualDispatcher())
        throw zarn::InternalException(u"Job::wait: no GUI event pump is installed");
    server.manualDispatcher().pump();
}

} // namespace

zarn::String jobEndText(int32_t state, const zarn::String& name)
{
    if (state == Job::Succeeded)
        return zarn::translate(u"%0 completed successfully").arg(name).str();
    return (state == Job::Aborted ? zarn::translate(u"%0 aborted") : zarn::translate(u"%0 failed")).arg(name).str();
}

Job::~Job() = default;

void Job::setGuiEventPump(std::function<void()> pump)
{
    std::lock_guard guard(pumpLock);
    guiEventPump() = std::move(pump);
}

void Job::setState(int32_t state)
{
    {
        std::lock_guard guard(waitLock_);
        state_.exchange(state, std::memory_order_acq_rel);
    }
    waitWake_.notify_all();
    // A wait on the GUI thread sleeps on the posts to that thread.
    zarn::MessageDelegateServer::wakeWaiters();
}

bool Job::waitUntilFinished()
{
    const auto finishedNow = [this] { return state_.load(std::memory_order_acquire) > 2; };
    if (zarn::Thread::isMainThread()) {
        // Completions arrive on this thread: keep them moving while waiting,
        // woken by each one posted. The round bounds the wait for the other
        // events a GUI pump moves.
        auto& server = zarn::MessageDelegateServer::instance();
        while (!finishedNow()) {
            const uint64_t seen = server.postGeneration();
            pumpGuiEvents();
            if (finishedNow())
                break;
            server.waitForPost(seen, std::chrono::milliseconds(10));
        }
    } else {
        std::unique_lock lock(waitLock_);
        waitWake_.wait(lock, finishedNow);
    }
    return state_.load(std::memory_order_acquire) == Succeeded;
}
