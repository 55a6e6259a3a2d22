#include "zarn/thread/Thread.h"

#include <pthread.h>

#include <string>
#include <system_error>
#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

namespace zarn {

namespace {

std::atomic<Thread::BodyHook> installHook{nullptr};
std::atomic<Thread::BodyHook> uninstallHook{nullptr};

// The recorded main thread; a default id means none.
std::atomic<std::thread::id> mainThreadId{};

// Linux keeps 15 bytes of a thread name plus the terminator.
constexpr std::size_t kMaxThreadNameBytes = 15;

std::string cutUtf8(std::string text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Never leave half a character behind.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    text.resize(end);
    return text;
}

} // namespace

Thread::Thread() : state_(std::make_shared<State>()) {}

Thread::~Thread()
{
    state_->running.store(false, std::memory_order_release);
    if (!thread_.joinable())
        return;
    if (isCurrentThread()) {
        logging::error("Thread destroyed from its own thread; it is let go without a join");
        thread_.detach();
        return;
    }
    thread_.join();
}

void Thread::start()
{
    refuseFromOwnThread("start");
    if (isRunning()) {
        state_->running.store(false, std::memory_order_release);
        requestStop();
    }
    join();
    state_->running.store(true, std::memory_order_release);
    // The hooks are read once here so that a body always uninstalls what it
    // installed.
    std::lock_guard storing(state_->starting);
    thread_ = std::thread(&Thread::body, this, state_, installHook.load(), uninstallHook.load());
}

void Thread::stop()
{
    refuseFromOwnThread("stop");
    state_->running.store(false, std::memory_order_release);
    requestStop();
    join();
}

void Thread::join()
{
    refuseFromOwnThread("join");
    if (thread_.joinable())
        thread_.join();
    state_->running.store(false, std::memory_order_release);
}

bool Thread::isCurrentThread() const noexcept
{
    return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

void Thread::requestStop() {}

void Thread::refuseFromOwnThread(const char* operation) const
{
    if (isCurrentThread())
        throw InternalException(String(u"Thread::") + fromUtf8(operation) + u" called from the thread itself");
}

void Thread::body(Thread* self, std::shared_ptr<State> state, BodyHook install, BodyHook uninstall)
{
    {
        std::lock_guard stored(state->starting);
    }
    if (install != nullptr)
        install();
    // An exception leaving run ends the process while the hooks are installed,
    // so the crash reporter sees it.
    self->run();
    // run may have destroyed the object; only the shared state is touched now.
    state->running.store(false, std::memory_order_release);
    if (uninstall != nullptr)
        uninstall();
}

void Thread::setThreadName(const String& name)
{
    try {
        const std::string text = cutUtf8(toUtf8(name), kMaxThreadNameBytes);
        pthread_setname_np(pthread_self(), text.c_str());
    } catch (...) {
        // Naming is a courtesy to debuggers; it never fails the caller.
    }
}

bool Thread::isMainThread() noexcept
{
    const std::thread::id main = mainThreadId.load();
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

void Thread::setMainThread() noexcept
{
    mainThreadId.store(std::this_thread::get_id());
}

void Thread::clearMainThread() noexcept
{
    mainThreadId.store(std::thread::id{});
}

void Thread::setBodyHooks(BodyHook install, BodyHook uninstall) noexcept
{
    installHook.store(install);
    uninstallHook.store(uninstall);
}

} // namespace zarn
