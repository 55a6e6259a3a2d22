#pragma once
// A start of the program while another instance runs: its file, or without
// one the request to show the window, goes to the running instance over the
// session bus, and this start ends.

#include <chrono>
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

// How long a second start waits for the running instance: while it starts
// (its window not yet serving the bus) or ends (its lock not yet free).
inline constexpr std::chrono::seconds kSecondStartWait{30};

// Hands the first of the files (made absolute against this start's folder)
// to the instance that holds the lock; busAddress empty: the user's session
// bus.
SecondStartOutcome handToRunningInstance(InstanceLock& lock, const std::vector<zarn::String>& files,
                                         const zarn::String& productName,
                                         std::chrono::milliseconds wait = kSecondStartWait,
                                         const std::string& busAddress = {});
