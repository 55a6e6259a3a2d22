#pragma once
// Display::DriverService: the queue of the one thread that talks to displays.
// Commands run one at a time in the order posted; each finished command goes
// to a completion queue that the GUI thread empties (deliverCompletions), so
// every completion runs on the GUI thread in order. One mutex guards both
// queues; it is never held while a command runs or a completion is delivered.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace Display {

class Command;

class DriverService {
public:
    using CommandPtr = std::shared_ptr<Command>;

    DriverService();
    ~DriverService();
    DriverService(const DriverService&) = delete;
    DriverService& operator=(const DriverService&) = delete;

    // Queues a command for the service thread (any thread). After stop the
    // command completes at once as Aborted instead of waiting for ever.
    void post(CommandPtr command);
    // Queues a finished command for the GUI thread (any thread).
    void postCompletion(CommandPtr command);

    // The service thread's body: runOne while the service runs.
    void runLoop();
    // Waits until a command is queued or the service stops; takes the first
    // command, if any, and executes it.
    void runOne();
    // Runs a taken command and queues its completion.
    void execute(CommandPtr command);
    // Ends the loop; every queued command completes with code 1.
    void stop();
    // GUI thread: completes every queued completion in order.
    void deliverCompletions();

    // Any thread: a call that stop makes to cut the command in hand short (a
    // blocking wait); it runs at once when the service has already stopped.
    // The returned guard withdraws it.
    [[nodiscard]] std::shared_ptr<void> interruptOnStop(std::function<void()> interrupt);

    // Called (no lock held) after completions have been queued.
    void setNotify(std::function<void()> notify);
    bool isRunning() const noexcept { return running_.load(std::memory_order_acquire); }

    std::size_t queuedCount() const;
    std::size_t completionCount() const;

    // Test seam: called by runOne after the loop has found the service
    // running and before the wait. Set it before the thread starts.
    void setBeforeWaitHook(std::function<void()> hook) { beforeWait_ = std::move(hook); }

private:
    // Removed nodes wait in spare and are reused, so that steady operation
    // allocates nothing per command.
    struct Queue {
        std::list<CommandPtr> items;
        std::list<CommandPtr> spare;
        std::condition_variable wake;
    };

    // Caller holds mutex_.
    static void enqueue(Queue& queue, CommandPtr&& command);
    void callNotify();

    // Written under mutex_ (the wait checks it there); read anywhere.
    std::atomic<bool> running_{true};
    mutable std::mutex mutex_;
    Queue commands_;
    Queue completions_;
    std::function<void()> notify_;
    // Guarded by mutex_.
    std::list<std::pair<uint64_t, std::function<void()>>> interrupts_;
    uint64_t nextInterrupt_ = 0;
    std::function<void()> beforeWait_;
};

} // namespace Display
