#pragma once
// A start of the program while another instance runs: its file, or without
// one the request to show the window, goes over the session bus to the
// instance that holds the single-instance lock, and this start ends once that
// instance has taken it.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "zarn/base/String.h"

class InstanceLock;

struct SecondStartOutcome {
    enum Kind {
        // No other instance holds the lock (any more): this start runs.
        First,
        HandedOver,
        Failed,
    };
    Kind kind = First;
    // Failed: what the user is told.
    zarn::String error;
};

// How long a second start waits for the running instance to take requests:
// while it starts (its window not yet serving the bus) or ends (its lock not
// yet free).
inline constexpr std::chrono::seconds kSecondStartWait{30};
// How long a request the running instance has received is waited for: it
// answers once it can open the file, after its dialogs are answered, and
// shows meanwhile that the file waits. Past this the second start gives up
// and says why; the file still opens there once the instance is free.
inline constexpr std::chrono::seconds kSecondStartAnswerWait{300};
// How long an answer may take before the second start says that it waits.
inline constexpr std::chrono::milliseconds kSecondStartPatience{300};

// Hands the first of the files (made absolute against this start's folder)
// to the instance that holds the lock; say tells the user at once, each once,
// when this start must wait and why. busAddress empty: the user's session bus.
SecondStartOutcome handToRunningInstance(InstanceLock& lock, const std::vector<zarn::String>& files,
                                         const zarn::String& productName,
                                         const std::function<void(const zarn::String&)>& say,
                                         std::chrono::milliseconds wait = kSecondStartWait,
                                         const std::string& busAddress = {},
                                         std::chrono::milliseconds answerWait = kSecondStartAnswerWait);
