// The markers and laps of a data source: immutable tables, replaced as a
// whole under the write lock and read through counted snapshots.
#include <mutex>
#include <utility>

#include "qmr/sources/LogDataSource.h"
#include "qmr/sources/LogDataSourceHost.h"

namespace qmr {

// Expects markers in time order, since each lap starts where the previous one ended. With duration
// 100, a split at 20, a lap beacon at 30 and another code at 50, the result is lap 0 to 30 with
// split 20, then lap 30 to 100; the marker at 50 is dropped. Without markers there is one lap over
// the whole duration.
void LogDataSource::buildLaps(const LogDataInfo& info, const LogDataMarkerList& markers, LogDataLapInfo& laps)
{
    laps.laps.clear();
    std::vector<int64_t> pending;
    int64_t previousEnd = 0;
    for (const LogDataMarker& marker : markers) {
        if (!marker.enabled)
            continue;
        if (marker.code != info.lapBeaconCode || marker.split) {
            pending.push_back(marker.time);
            continue;
        }
        LogDataLap& lap = laps.laps.emplace_back();
        lap.start = previousEnd;
        lap.end = marker.time;
        lap.duration = lap.end - lap.start;
        lap.markerSplits = std::move(pending);
        // A moved-from vector has unspecified content, so it is emptied explicitly before the next
        // lap collects its splits.
        pending = {};
        previousEnd = marker.time;
    }
    // Split times after the last lap marker belong to no lap that ends.
    LogDataLap& last = laps.laps.emplace_back();
    last.start = previousEnd;
    last.end = info.duration;
    last.duration = last.end - last.start;
}

LogDataMarkerInfo::Ptr LogDataSource::markerInfo() const
{
    // The mutex covers only the pointer copy; the caller's counted reference keeps the table alive
    // after a later swap.
    std::lock_guard<std::mutex> guard(lapsMutex_);
    return markers_;
}

LogDataLapInfo::Ptr LogDataSource::lapInfo() const
{
    std::lock_guard<std::mutex> guard(lapsMutex_);
    return laps_;
}

LogDataLapInfo::Ptr LogDataSource::effectiveLapInfo() const
{
    LogDataSourceHost* owner = host();
    // With a host, its answer counts even when it is null, as LogFile's is until the log has
    // loaded; lapTimeRange then gives 0 to 0.
    return owner != nullptr ? owner->getLapInfo() : lapInfo();
}

std::pair<int64_t, int64_t> LogDataSource::lapTimeRange(int32_t lap) const
{
    const LogDataLapInfo::Ptr laps = effectiveLapInfo();
    return laps ? laps->lapRange(lap) : std::pair<int64_t, int64_t>{0, 0};
}

void LogDataSource::installMarkers(LogDataMarkerList markers)
{
    LogDataMarkerInfo::Ptr installed(new LogDataMarkerInfo(std::move(markers)));
    LogDataInfo info;
    readInfo(info);
    // Marker times are computed before the swap, because a published table is read without a lock
    // and must no longer change.
    computeMarkerTimes(installed->markers, info.lapBeaconCode);
    {
        std::lock_guard<std::mutex> guard(lapsMutex_);
        std::swap(markers_, installed);
    }
    rebuildLaps();
}

void LogDataSource::rebuildLaps()
{
    LogDataInfo info;
    readInfo(info);
    const LogDataLapInfo::Ptr current = lapInfo();
    const LogDataMarkerInfo::Ptr markers = markerInfo();
    LogDataLapInfo::Ptr built(new LogDataLapInfo);
    built->generation = current ? current->generation + 1 : 0;
    built->logDuration = info.duration;
    buildLaps(info, markers ? markers->markers : LogDataMarkerList(), *built);
    std::lock_guard<std::mutex> guard(lapsMutex_);
    // After the swap built holds the old table; being declared before the guard, it releases that
    // table only once the mutex is free.
    std::swap(laps_, built);
}

void LogDataSource::setMarkers(const LogDataMarkerList& markers)
{
    WriteLock held(lock_);
    installMarkers(markers);
}

// An equal table changes nothing: the generation stays and no channel is notified. A different one
// takes the next generation, 4 becoming 5 for example, and keeps the log duration already known.
void LogDataSource::setLaps(const LogDataLapInfo& laps)
{
    bool published = false;
    {
        WriteLock held(lock_);
        const LogDataLapInfo::Ptr current = lapInfo();
        if (!current || !current->sameLaps(laps)) {
            LogDataLapInfo::Ptr replacement(new LogDataLapInfo);
            // Without a table yet, the given one is the first.
            replacement->generation = current ? current->generation + 1 : 0;
            replacement->logDuration = current ? current->logDuration : laps.logDuration;
            replacement->laps = laps.laps;
            std::lock_guard<std::mutex> guard(lapsMutex_);
            std::swap(laps_, replacement);
            published = true;
        }
    }
    // Out of every lock: checkOutOfDate may take channel locks.
    if (published)
        notifyLapsChanged();
}

void LogDataSource::notifyLapsChanged()
{
    const StatePtr state = snapshot();
    for (const LogChannel::Ptr& channel : state->allChannels())
        channel->checkOutOfDate();
}

int64_t LogDataSource::logDuration() const
{
    LogDataInfo info;
    // The kinds' fileInfo only reads, but is not declared const.
    const_cast<LogDataSource*>(this)->readInfo(info);
    return info.duration;
}

} // namespace qmr
