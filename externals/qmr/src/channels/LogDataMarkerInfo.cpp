/*
 * Orders a log's markers and derives lap and split times from them. computeMarkerTimes walks the
 * list once and measures from the last lap start it met, so the list has to be in time order, as
 * sortMarkers leaves it.
 */
#include "qmr/channels/LogDataMarkerInfo.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace qmr {

LogDataMarker::LogDataMarker(int32_t markerKind, int64_t markerTime)
    : kind(markerKind), time(markerTime), identifier(zarn::uuidNew(1))
{
}

// The identifier and the computed times take no part, so two markers can be equal here and end up
// in either order after sortMarkers.
bool markerLess(const LogDataMarker& a, const LogDataMarker& b) noexcept
{
    const auto key = [](const LogDataMarker& m) {
        return std::tie(m.time, m.kind, m.code, m.enabled, m.flag, m.split, m.dateTime.julianDay,
                        m.dateTime.nanoseconds);
    };
    if (key(a) != key(b))
        return key(a) < key(b);
    // UTF-16 code units one by one, a prefix first.
    const std::u16string_view aName(a.name), bName(b.name);
    if (aName != bName)
        return aName < bName;
    return std::u16string_view(a.comment) < std::u16string_view(b.comment);
}

void sortMarkers(LogDataMarkerList& markers)
{
    std::sort(markers.begin(), markers.end(), markerLess);
}

int64_t computeMarkerTimes(LogDataMarkerList& markers, uint8_t code)
{
    int64_t lastLapStart = 0;
    bool seenLapStart = false;
    for (LogDataMarker& marker : markers) {
        marker.splitTime = 0;
        marker.lapTime = 0;
        // A disabled marker keeps zero times and does not start a lap.
        if (!marker.enabled)
            continue;
        // With lap markers at 10 and 100 and a split at 40, the split gets 30, the second lap
        // marker 90, and 100 is returned. The first lap marker gets 0, having nothing before it.
        if (marker.split) {
            if (seenLapStart)
                marker.splitTime = marker.time - lastLapStart;
        } else if (marker.code == code) {
            if (seenLapStart)
                marker.lapTime = marker.time - lastLapStart;
            lastLapStart = marker.time;
            seenLapStart = true;
        }
    }
    return lastLapStart;
}

LogDataMarkerInfo::LogDataMarkerInfo() = default;

LogDataMarkerInfo::LogDataMarkerInfo(LogDataMarkerList list) : markers(std::move(list)) {}

LogDataMarkerInfo::~LogDataMarkerInfo() = default;

} // namespace qmr
