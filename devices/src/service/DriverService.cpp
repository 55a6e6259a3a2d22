/*
 * Runs commands one after another on the thread that calls runLoop and hands them back through a
 * second queue. post adds a command, runOne takes the oldest and runs it, and deliverCompletions
 * calls complete on the finished ones in the thread that calls it, after the notify callback has
 * announced them. Both queues, the interrupts and the callback share mutex_, which is released
 * before any command, interrupt or callback runs. After stop, posted commands skip the run and
 * come back as Aborted.
 */
#include "devices/service/DriverService.h"

#include <exception>

#include "devices/service/Command.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

namespace Display {

DriverService::DriverService() = default;
DriverService::~DriverService() = default;

// The caller must hold mutex_. A list node from spare is reused if there is one, so a steady flow
// of commands needs no new allocations; splice moves the node without copying.
void DriverService::enqueue(Queue& queue, CommandPtr&& command)
{
    if (queue.spare.empty()) {
        queue.items.push_back(std::move(command));
    } else {
        queue.spare.front() = std::move(command);
        queue.items.splice(queue.items.end(), queue.spare, queue.spare.begin());
    }
    queue.wake.notify_all();
}

void DriverService::post(CommandPtr command)
{
    if (!command)
        return;
    bool aborted = false;
    {
        std::lock_guard guard(mutex_);
        if (running_.load(std::memory_order_acquire)) {
            enqueue(commands_, std::move(command));
        } else {
            // Nothing takes commands any more: complete it as Aborted.
            command->setError(Error(Error::Aborted));
            enqueue(completions_, std::move(command));
            aborted = true;
        }
    }
    // Called after the lock is released, because callNotify takes the same mutex.
    if (aborted)
        callNotify();
}

// Does not look at running_, so a command that was still executing during stop gets its completion
// delivered too.
void DriverService::postCompletion(CommandPtr command)
{
    if (!command)
        return;
    {
        std::lock_guard guard(mutex_);
        enqueue(completions_, std::move(command));
    }
    callNotify();
}

void DriverService::runLoop()
{
    while (running_.load(std::memory_order_acquire))
        runOne();
}

void DriverService::runOne()
{
    CommandPtr command;
    if (beforeWait_)
        beforeWait_();
    {
        std::unique_lock lock(mutex_);
        // A stop that came after the loop's check but before this wait has
        // already broadcast: the predicate sees it instead of sleeping on.
        commands_.wake.wait(lock, [this] {
            return !commands_.items.empty() || !running_.load(std::memory_order_relaxed);
        });
        if (!commands_.items.empty()) {
            // The pointer is moved out first, so the node that goes to spare holds an empty one
            // and does not keep the command alive.
            command = std::move(commands_.items.front());
            commands_.spare.splice(commands_.spare.begin(), commands_.items, commands_.items.begin());
        }
    }
    // Empty when stop caused the wake-up; runLoop then sees running_ false and ends.
    if (command)
        execute(std::move(command));
}

void DriverService::execute(CommandPtr command)
{
    command->run();
    postCompletion(std::move(command));
}

// The caller must keep the returned handle for as long as the interrupt should stay registered,
// and the service must outlive it. Null means there was nothing to register: either the function
// was empty, or the service had already stopped and the interrupt was called at once.
std::shared_ptr<void> DriverService::interruptOnStop(std::function<void()> interrupt)
{
    if (!interrupt)
        return nullptr;
    uint64_t id = 0;
    {
        std::lock_guard guard(mutex_);
        if (running_.load(std::memory_order_acquire)) {
            id = ++nextInterrupt_;
            interrupts_.emplace_back(id, interrupt);
        }
    }
    // Ids start at 1 through the pre-increment, so 0 can only mean that nothing was registered.
    if (id == 0) {
        interrupt();
        return nullptr;
    }
    // The handle holds a null pointer and exists for its deleter, which runs all the same. It
    // therefore tests false even when the registration succeeded.
    return std::shared_ptr<void>(nullptr, [this, id](void*) {
        std::lock_guard guard(mutex_);
        interrupts_.remove_if([id](const auto& entry) { return entry.first == id; });
    });
}

void DriverService::stop()
{
    bool aborted = false;
    std::list<std::pair<uint64_t, std::function<void()>>> interrupts;
    {
        // Cleared under the lock that the loop's wait checks it under, so the
        // broadcast below cannot fall between that check and the wait.
        std::lock_guard guard(mutex_);
        running_.store(false, std::memory_order_release);
        // Waiting commands never run: they move to the completions in their old order, and a
        // single notify afterwards covers them all.
        while (!commands_.items.empty()) {
            CommandPtr command = std::move(commands_.items.front());
            commands_.spare.splice(commands_.spare.begin(), commands_.items, commands_.items.begin());
            command->setError(Error(Error::Aborted));
            enqueue(completions_, std::move(command));
            aborted = true;
        }
        commands_.wake.notify_all();
        interrupts.swap(interrupts_);
    }
    // Outside the lock: the command being cut short withdraws its entry.
    for (const auto& entry : interrupts)
        entry.second();
    if (aborted)
        callNotify();
}

void DriverService::deliverCompletions()
{
    std::list<CommandPtr> taken;
    {
        std::lock_guard guard(mutex_);
        // Takes the whole batch in one step, so complete can post new commands without a deadlock.
        // Completions that arrive meanwhile wait for the next call.
        taken.splice(taken.end(), completions_.items);
    }
    for (CommandPtr& command : taken) {
        // One failing completion must not strand the ones behind it.
        try {
            command->complete();
        } catch (const zarn::Exception& e) {
            zarn::logging::error("DriverService::deliverCompletions: ", e.message());
        } catch (const std::exception& e) {
            zarn::logging::error("DriverService::deliverCompletions: ", e.what());
        } catch (...) {
            zarn::logging::error("DriverService::deliverCompletions: unknown exception");
        }
        // Destroys the command while the lock is free and leaves an empty node for the spare list.
        command.reset();
    }
    std::lock_guard guard(mutex_);
    completions_.spare.splice(completions_.spare.end(), taken);
}

void DriverService::setNotify(std::function<void()> notify)
{
    std::lock_guard guard(mutex_);
    notify_ = std::move(notify);
}

void DriverService::callNotify()
{
    std::function<void()> notify;
    {
        std::lock_guard guard(mutex_);
        // Copied so that the callback runs unlocked and may itself call the service or replace the
        // callback.
        notify = notify_;
    }
    if (notify)
        notify();
}

// Counts waiting commands only; the one being executed has already left the queue.
std::size_t DriverService::queuedCount() const
{
    std::lock_guard guard(mutex_);
    return commands_.items.size();
}

std::size_t DriverService::completionCount() const
{
    std::lock_guard guard(mutex_);
    return completions_.items.size();
}

} // namespace Display
