#pragma once
// The typed events a log file delivers to its listeners on the GUI thread.
// A listener derives from zarn::GuardedObject and from
// zarn::EventHandler<Event> for each kind it takes.

#include <cstdint>

#include "zarn/base/EventHandlerList.h"
#include "zarn/base/String.h"

namespace qmr {

class LogChannel;
class LogFile;

namespace events {

// Once per open: success, or why the log did not open.
struct LogLoaded {
    uint8_t success = 0;
    zarn::String message;
};
struct DistanceScaleChanged {
    LogFile* file = nullptr;
};
struct CursorData {
    LogFile* file = nullptr;
};
struct LapDataChanged {
    LogFile* file = nullptr;
};
struct BaseUnitsChanged {
    LogFile* file = nullptr;
};
struct ChannelsChanged {
    LogFile* file = nullptr;
};
struct LimitsChanged {
    LogFile* file = nullptr;
};
struct ChannelChanged {
    LogChannel* channel = nullptr;
};
struct PeakDataChanged {
    LogChannel* channel = nullptr;
};

} // namespace events
} // namespace qmr
