#include "automation/SecondStart.h"

#include <memory>
#include <thread>

#include "automation/ComApplicationFactory.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/SessionBus.h"
#include "platform/automation/SessionBusClient.h"
#include "startup/InstanceLock.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"

namespace {

namespace pa = platform::automation;

using Clock = std::chrono::steady_clock;

// The running instance answers at once; the wait covers a busy machine.
constexpr int kCallTimeoutMs = 20000;
constexpr std::chrono::milliseconds kPoll{100};

// Asks the instance serving the bus name; false while nobody serves it.
bool askRunningInstance(pa::SessionBusClient& bus, const zarn::String& file)
{
    if (!bus.nameHasOwner(pa::kBusName))
        return false;
    if (file.empty())
        bus.call(pa::kBusName, vantic::automation::kIpcPath, vantic::automation::kIpcInterface, "Raise", {},
                 kCallTimeoutMs);
    else
        bus.call(pa::kBusName, vantic::automation::kIpcPath, vantic::automation::kIpcInterface, "OpenFile",
                 {zarn::toUtf8(file)}, kCallTimeoutMs);
    return true;
}

} // namespace

SecondStartOutcome handToRunningInstance(InstanceLock& lock, const std::vector<zarn::String>& files,
                                         const zarn::String& productName, std::chrono::milliseconds wait,
                                         const std::string& busAddress)
{
    // The running instance has a folder of its own: a relative name means this start's.
    const zarn::String file = files.empty() ? zarn::String() : zarn::absolutePath(files.front());
    const auto failed = [&](const zarn::String& why) {
        SecondStartOutcome outcome{SecondStartOutcome::Failed, {}};
        outcome.error =
            file.empty()
                ? zarn::translate(u"%0 is already running, but it could not be asked to show its window: %1")
                      .arg(productName)
                      .arg(why)
                      .str()
                : zarn::translate(u"%0 is already running, but \"%1\" could not be handed to it: %2")
                      .arg(productName)
                      .arg(file)
                      .arg(why)
                      .str();
        return outcome;
    };
    std::unique_ptr<pa::SessionBusClient> bus;
    try {
        bus = std::make_unique<pa::SessionBusClient>(busAddress);
    } catch (const pa::AutomationError& e) {
        if (lock.take())
            return {};
        return failed(zarn::fromUtf8(e.what()));
    }
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        // Held by nobody, or not to be had at all: this start runs as the program.
        if (lock.take() || !lock.heldByAnother())
            return {};
        try {
            if (askRunningInstance(*bus, file))
                return {SecondStartOutcome::HandedOver, {}};
        } catch (const pa::AutomationError& e) {
            // Gone between the question and the call, it is ending: its lock
            // goes next. Still there, it refused.
            bool served = true;
            try {
                served = bus->nameHasOwner(pa::kBusName);
            } catch (const pa::AutomationError&) {
            }
            if (served)
                return failed(zarn::fromUtf8(e.what()));
        }
        if (Clock::now() >= deadline)
            return failed(zarn::translate(u"it did not answer on the session bus within %0 seconds")
                              .arg(static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(wait).count()))
                              .str());
        std::this_thread::sleep_for(kPoll);
    }
}
