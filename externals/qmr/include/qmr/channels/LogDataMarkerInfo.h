#pragma once
// qmr::LogDataMarker: one time stamp of a log (a beacon the car passed, or a
// mark the user set), and qmr::LogDataMarkerInfo: a data source's markers as
// one counted, immutable list, replaced as a whole when they change.
//
// Markers whose code is the lap beacon code end laps; the other enabled
// markers are split points inside a lap (qmr::LogDataLapInfo).

#include <cstdint>
#include <deque>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/text/DateTime.h"

namespace qmr {

struct LogDataMarker {
    // 255 when the file gives no kind.
    static constexpr int32_t kNoKind = 255;

    // Enabled, flag set, a new identifier; every other field empty or 0.
    explicit LogDataMarker(int32_t kind = kNoKind, int64_t time = 0);

    int32_t kind = kNoKind;
    // Nanoseconds from the start of the log.
    int64_t time = 0;
    uint8_t code = 0;
    bool enabled = true;
    // A second switch of the stf kind, carried and compared.
    bool flag = true;
    // A split point whatever its code.
    bool split = false;
    zarn::String name;
    zarn::String comment;
    zarn::DateTime dateTime;
    // Computed: time since the last lap start (split markers).
    int64_t splitTime = 0;
    // Computed: the length of the lap this marker ends (lap markers).
    int64_t lapTime = 0;
    // Carried with the record for the file kinds; read by nothing here.
    int32_t reserved1 = 0;
    double reserved2 = 0.0;
    zarn::Uuid identifier;
    int64_t reserved3 = 0;
};

// The order file kinds sort markers in: time, kind, code, enabled, flag,
// split, the date-time's two words, name, comment. The identifier and the
// reserved values take no part.
bool markerLess(const LogDataMarker& a, const LogDataMarker& b) noexcept;

// The maths side's name for the record.
using LogMarker = LogDataMarker;
using LogDataMarkerList = std::deque<LogDataMarker>;

// Not stable: markers equal in every compared field may change places.
void sortMarkers(LogDataMarkerList& markers);

// Sets every marker's splitTime and lapTime from the markers before it in the
// list: a split marker gets the time since the last lap start, a marker of
// code gets the length of the lap it ends (0 for the first); disabled markers
// and enabled ones of another code get 0. The time of the last lap start, 0
// when there is none.
int64_t computeMarkerTimes(LogDataMarkerList& markers, uint8_t code);

class LogDataMarkerInfo : public zarn::thread::RCObjectBase {
public:
    using Ptr = zarn::RCPtr<LogDataMarkerInfo>;

    LogDataMarkerInfo();
    explicit LogDataMarkerInfo(LogDataMarkerList list);
    ~LogDataMarkerInfo() override;

    // In the file's order or the order the caller gave.
    LogDataMarkerList markers;
};

} // namespace qmr
