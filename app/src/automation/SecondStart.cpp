/*
 * Passes a file, or the wish to see the window, from a later start of the program to the instance
 * that is already running. After connecting to the bus it works in rounds: try the lock, ask
 * whether the hand-over name is served, send the request if it is, then pause. A round ends the
 * loop once the lock is free, the request is answered or a failure is certain; otherwise the
 * deadline decides. Waiting messages go out through the caller's callback, while failures come
 * back as text in the outcome.
 */
#include "automation/SecondStart.h"

#include <memory>
#include <thread>

#include "platform/automation/AutomationError.h"
#include "platform/automation/HandOverBus.h"
#include "platform/automation/SessionBusClient.h"
#include "startup/InstanceLock.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"

namespace {

namespace pa = platform::automation;

using Clock = std::chrono::steady_clock;

// The pause between rounds, and so roughly the longest time a freed lock goes unnoticed.
constexpr std::chrono::milliseconds kPoll{100};

// Whole seconds for the messages, rounded down: 1500 ms reads as 1.
int seconds(std::chrono::milliseconds wait)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
}

} // namespace

// Blocks the calling thread until there is an outcome. A return of {} means First with no error
// text, and by then the lock has either been taken by this start or is not held by another
// instance. With no files the request is "Raise" instead of "OpenFile".
SecondStartOutcome handToRunningInstance(InstanceLock& lock, const std::vector<zarn::String>& files,
                                         const zarn::String& productName,
                                         const std::function<void(const zarn::String&)>& say,
                                         std::chrono::milliseconds wait, const std::string& busAddress,
                                         std::chrono::milliseconds answerWait)
{
    // The running instance has a folder of its own: a relative name means this start's.
    const zarn::String file = files.empty() ? zarn::String() : zarn::absolutePath(files.front());
    // Puts a reason into the full sentence for the user; the callers return its result, which ends
    // the attempt.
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
    // Each reason to wait is told once, when it first holds.
    bool toldNotReady = false;
    bool toldBusy = false;
    bool toldEnding = false;
    // The flag is set even when there is no callback, and a flag already set keeps later rounds
    // silent.
    const auto tell = [&say](bool& told, const zarn::String& text) {
        if (!told && say)
            say(text);
        told = true;
    };
    std::unique_ptr<pa::SessionBusClient> bus;
    try {
        bus = std::make_unique<pa::SessionBusClient>(busAddress);
    } catch (const pa::AutomationError& e) {
        // Without a bus nothing can be handed over, so the only way on is a lock that happens to
        // be free. It is tried once, without waiting.
        if (lock.take())
            return {};
        return failed(zarn::fromUtf8(e.what()));
    }
    // A steady clock, so a change of the system time neither shortens nor stretches the wait. The
    // deadline is looked at only between rounds: a request under way has its own limit,
    // answerWait, and may run past it.
    Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        // Held by nobody, or not to be had at all: this start runs as the program.
        if (lock.take() || !lock.heldByAnother())
            return {};
        bool served = false;
        try {
            // An owner of the name shows that the running instance already takes requests. Holding
            // the lock alone does not, since it is also held while the program starts or ends.
            served = bus->nameHasOwner(pa::kHandOverBusName);
        } catch (const pa::AutomationError& e) {
            return failed(zarn::fromUtf8(e.what()));
        }
        if (!served) {
            // It will never serve the hand-over: waiting would only hide why.
            if (const zarn::String note = lock.holderNote(); !note.empty())
                return failed(zarn::translate(u"it takes no requests from later starts (%0)").arg(note).str());
            tell(toldNotReady,
                 file.empty()
                     ? zarn::translate(u"%0 is already running but does not take requests yet (it is starting or "
                                       u"ending); waiting up to %1 seconds for its window.")
                           .arg(productName)
                           .arg(seconds(wait))
                           .str()
                     : zarn::translate(u"%0 is already running but does not take requests yet (it is starting or "
                                       u"ending); waiting up to %1 seconds to hand it \"%2\".")
                           .arg(productName)
                           .arg(seconds(wait))
                           .arg(file)
                           .str());
        } else {
            // Handed to callAndWait together with kSecondStartPatience, for an answer that is slow
            // to come. It goes through toldBusy, so a request sent again in a later round does not
            // repeat the message.
            const auto busy = [&] {
                tell(toldBusy,
                     file.empty()
                         ? zarn::translate(u"%0 is already running and is busy or waits for an answer in one of its "
                                           u"windows; its window comes forward as soon as it is free.")
                               .arg(productName)
                               .str()
                         : zarn::translate(u"%0 is already running and is busy or waits for an answer in one of its "
                                           u"windows; \"%1\" opens there as soon as it is free.")
                               .arg(productName)
                               .arg(file)
                               .str());
            };
            try {
                const bool answered =
                    file.empty() ? bus->callAndWait(pa::kHandOverBusName, pa::kHandOverPath, pa::kHandOverInterface,
                                                    "Raise", {}, kSecondStartPatience, busy, answerWait)
                                 : bus->callAndWait(pa::kHandOverBusName, pa::kHandOverPath, pa::kHandOverInterface,
                                                    "OpenFile", {zarn::toUtf8(file)}, kSecondStartPatience, busy,
                                                    answerWait);
                // A true result means the instance has answered the request, so this start has
                // nothing left to do.
                if (answered)
                    return {SecondStartOutcome::HandedOver, {}};
                // It has the request and may still take it: this start
                // stops waiting and says what becomes of the file.
                SecondStartOutcome outcome{SecondStartOutcome::Failed, {}};
                outcome.error =
                    file.empty()
                        ? zarn::translate(u"%0 is already running, but it did not show its window within %1 "
                                          u"seconds: it is busy or waits for an answer in one of its windows.")
                              .arg(productName)
                              .arg(seconds(answerWait))
                              .str()
                        : zarn::translate(u"%0 is already running, but it did not take \"%1\" within %2 seconds: "
                                          u"it is busy or waits for an answer in one of its windows. The file "
                                          u"opens there once it is free; should %0 end first, open the file again.")
                              .arg(productName)
                              .arg(file)
                              .arg(seconds(answerWait))
                              .str();
                return outcome;
            } catch (const pa::AutomationError& e) {
                // The remote error's name tells an orderly ending from other errors, as the
                // message text may vary.
                if (e.remoteName() == pa::kHandOverEndingError) {
                    // It ends without taking the file: this start takes the
                    // lock once it is free, and opens the file itself.
                    tell(toldEnding, file.empty()
                                         ? zarn::translate(u"%0 is ending; this start runs once it has ended.")
                                               .arg(productName)
                                               .str()
                                         : zarn::translate(u"%0 is ending; \"%1\" opens once it has ended.")
                                               .arg(productName)
                                               .arg(file)
                                               .str());
                    // An ending instance gets a full new wait. With 30 seconds, a refusal after 25
                    // lets the loop run until about second 55, and another such refusal would
                    // renew it again.
                    deadline = Clock::now() + wait;
                } else {
                    // Gone between the question and the answer, it is ending:
                    // its lock goes next. Still there, it refused.
                    bool stillServed = true;
                    try {
                        // If this question fails too, stillServed stays true and the user is told
                        // the error of the request itself, not that of the second question.
                        stillServed = bus->nameHasOwner(pa::kHandOverBusName);
                    } catch (const pa::AutomationError&) {
                    }
                    // With the name gone the loop carries on without a new deadline, and a later
                    // round can take the lock.
                    if (stillServed)
                        return failed(zarn::fromUtf8(e.what()));
                }
            }
        }
        // Tested at the end of a round, so that even a wait of zero makes one full attempt before
        // giving up.
        if (Clock::now() >= deadline)
            return failed(zarn::translate(u"it did not answer on the session bus within %0 seconds")
                              .arg(seconds(wait))
                              .str());
        std::this_thread::sleep_for(kPoll);
    }
}
