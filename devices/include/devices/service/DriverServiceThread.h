#pragma once
// Display::DriverServiceThread: the worker that runs a DriverService's loop.
// It arranges for completions to be delivered on the GUI thread: the service's
// notify posts one call through zarn::MessageDelegateServer, which emits
// completionsReady there; its handler delivers the service's completions.

#include <atomic>
#include <memory>

#include "zarn/base/Signal.h"
#include "zarn/thread/Thread.h"

namespace Display {

class DriverService;

class DriverServiceThread : public zarn::Thread {
public:
    explicit DriverServiceThread(DriverService& service);
    // Stops the service (queued commands complete as Aborted) and joins the
    // thread after its current command has returned.
    ~DriverServiceThread() override;

    DriverService& service() noexcept { return service_; }

    // Emitted on the GUI thread when completions are waiting.
    zarn::Signal<> completionsReady;

protected:
    void run() override;
    void requestStop() override;

private:
    // What posted calls reach; cleared when the thread object goes, so a call
    // still waiting in the GUI queue then does nothing.
    struct Link {
        // Touched on the GUI thread only.
        DriverServiceThread* owner = nullptr;
        // Set while a call is on its way, so a burst of completions posts one.
        std::atomic<bool> posted{false};
    };

    static void notifyGui(const std::shared_ptr<Link>& link);
    static void onGuiThread(const std::weak_ptr<Link>& link);
    void deliver();

    DriverService& service_;
    std::shared_ptr<Link> link_;
};

} // namespace Display
