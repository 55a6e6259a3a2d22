// The log file's service loop: the jobs that keep its derived data current,
// each taking its inputs and publishing its results under the log's lock and
// doing the expensive part without it.

#include <chrono>
#include <cmath>
#include <set>

#include "qmr/sources/LogFileImpl.h"
#include "zarn/base/Logger.h"

namespace qmr {

namespace {

constexpr uint32_t kLogFileReadOnceFlag = 1u << 6;

bool logFileAnyDirty(const bool (&dirty)[3]) { return dirty[0] || dirty[1] || dirty[2]; }

} // namespace

// Runs one pass: under lock_ it notes what is due, then works through maths, distance map, channel
// list, cursors, laps and one request, in that order. The jobs take lock_ themselves, so it is
// released before they are called. The postNotify() at the end announces what they left pending.
bool LogFileImpl::serviceStep()
{
    Lock held(lock_);
    LogDataSource::Ptr source = source_;
    if (!source)
        return false;
    bool active = sourceActive_;
    if (const LogChannel::Ptr& bound = distanceMap_.channel(); bound && bound->generation() != distanceGeneration_)
        distanceMapDirty_ = true;
    const bool rebuild = std::exchange(rebuildDistance_, false);
    const bool due = distanceMapDirty_ || cursorDataRequested_ || lapsRequested_ || logFileAnyDirty(libraryDirty_) ||
                     channelListRefresh_ || rebuild || channelListRefreshRequest_.load() == 1;
    std::shared_ptr<LogFileRequest> head;
    // Pending requests do not count as due: the head is taken only on a step that starts with no
    // other job ready to run. The wait lasts at most two seconds, which also bounds how long a
    // changed distance channel goes unnoticed while the worker idles.
    if (!due || !active) {
        if (!(active && !pendingRequests_.empty()) && running_.load())
            wake_.wait_for(held, std::chrono::milliseconds(2000));
        source = source_;
        if (!source)
            return false;
        active = sourceActive_;
        if (!pendingRequests_.empty())
            head = pendingRequests_.front();
    }
    bool mapDirty = distanceMapDirty_;
    bool cursorsDue = cursorDataRequested_;
    const bool lapsDue = lapsRequested_;
    const bool dirty[3] = {libraryDirty_[0], libraryDirty_[1], libraryDirty_[2]};
    const bool listRefresh = std::exchange(channelListRefresh_, false);
    if (logFileAnyDirty(dirty) && !distanceChannel_)
        mapDirty = true;
    // An inactive source leaves both requests standing until it becomes active.
    if (active) {
        cursorDataRequested_ = false;
        lapsRequested_ = false;
    }
    held.unlock();

    // rebuildDistanceMap() returns early when channel and generation are unchanged and then keeps
    // this cache, so a forced rebuild has to clear it first.
    if (rebuild) {
        {
            Lock inner(lock_);
            timeToDistance_.clear();
        }
        rebuildDistanceMap();
    }

    bool result = false;
    if (active) {
        bool work = false;
        if (logFileAnyDirty(dirty) || mapDirty) {
            busy_.fetch_add(1);
            for (int layer = 1; layer <= 3; ++layer)
                if (dirty[layer - 1] && running_.load()) {
                    applyMathLayer(layer);
                    cursorsDue = true;
                    mapDirty = true;
                }
            if (mapDirty)
                rebuildDistanceMap();
            channelListRefreshRequest_.store(1);
            busy_.fetch_sub(1);
            work = true;
        }
        if (listRefresh || channelListRefreshRequest_.load() == 1) {
            source->prepareChannels();
            refreshChannelList();
            int repeats = 0;
            // A source may ask for yet another refresh while it is being prepared. The repeats are
            // capped so that one which keeps asking cannot hold up the other jobs; a request left
            // over stays set for the next step.
            for (int i = 0; i < kRefreshRepeats; ++i) {
                bool again = false;
                {
                    Lock inner(lock_);
                    again = std::exchange(channelListRefresh_, false);
                }
                if (again) {
                    source->prepareChannels();
                    refreshChannelList();
                    ++repeats;
                }
            }
            if (repeats == kRefreshRepeats)
                zarn::logging::warning("Log file '", zarn::toUtf8(path_), "': its source asked for ",
                                       kRefreshRepeats + 1, " channel list refreshes in one step; the rest wait");
            work = true;
        }
        // Maths applied in this step make this true even if no cursors were requested. A list
        // refresh above sets cursorDataRequested_ instead, which brings a further computation on
        // the next step.
        if (cursorsDue && running_.load())
            computeCursorData();
        if (lapsDue) {
            if (running_.load())
                rebuildLaps();
            work = true;
        }
        if (head && running_.load() && !takeCancelledRequest(*head))
            runRequest(*head);
        // Without work of its own the step reports whether the source still needs limits.
        result = work ? true : source->needsLimits();
        if (running_.load())
            postNotify();
    }
    workerHadWork_.exchange(active && result);
    return result;
}

void LogFileImpl::refreshChannelList()
{
    {
        Lock held(lock_);
        if (!source_)
            return;
        channelList_.clear();
        source_->channelNames(channelList_);
        if (globalLayer_) {
            std::vector<zarn::String> global;
            if (const LogDataSource::Ptr layer = globalLayer_->dataSource())
                layer->channelNames(global);
            // The log's own names come first and win over the global layer's: A, B merged with B,
            // C gives A, B, C.
            std::set<zarn::String> known(channelList_.begin(), channelList_.end());
            for (zarn::String& name : global)
                if (known.insert(name).second)
                    channelList_.push_back(std::move(name));
        }
        channelListRefreshRequest_.store(0);
        channelsChangedRequest_.store(1);
        mathInfoStale_ = true;
        cursorCacheReset_ = true;
        cursorDataRequested_ = true;
    }
    postNotify();
}

void LogFileImpl::rebuildDistanceMap()
{
    LogChannel::Ptr bound;
    int32_t generation = 0;
    LogDataSource::Ptr source;
    DistanceSettings settings;
    {
        Lock held(lock_);
        bound = distanceMap_.channel();
        generation = distanceGeneration_;
        source = source_;
        settings = distanceSettings_;
    }
    if (!source)
        return;
    LogChannel::Ptr channel;
    source->updateDistanceChannel(channel, settings);
    const int32_t current = channel ? channel->generation() : 0;
    // Nothing new: leaving here without asking for cursors, laps or a list refresh keeps the
    // worker from going round again for no change.
    if (channel == bound && current == generation) {
        Lock held(lock_);
        distanceMapDirty_ = false;
        return;
    }
    DistanceMap map;
    map.setChannel(channel);
    // One map serves the worker and the other is published; both are built before the lock is
    // taken. After the swap the old map sits in a local and is destroyed once the lock is
    // released.
    DistanceMap copy(map);
    {
        Lock held(lock_);
        // The caches derived from the old map go in the same locked block as the swap, so no
        // cached distance outlives its map.
        timeToDistance_.clear();
        distanceGeneration_ = current;
        distanceMap_.swap(map);
        publishedDistanceMap_.exchange(copy);
        distanceChannel_ = channel;
        cursorCache_.clear();
        distanceMapDirty_ = false;
        channelListRefreshRequest_.store(1);
        cursorDataRequested_ = true;
        lapsRequested_ = true;
        pendingDistanceScale_ = true;
    }
    postNotify();
}

// The layer runs from 1 to 3. Without permission layer 1 is not applied at all, layer 2 goes in
// with its scripts cleared, and layer 3 is passed on as it is. The stored channels are given up in
// each case, and the dirty flag is cleared under the same lock, so a later change can mark the
// layer again.
void LogFileImpl::applyMathLayer(int layer)
{
    MathLibrary working;
    bool permitted = false;
    LogDataSource::Ptr source;
    {
        Lock held(lock_);
        source = source_;
        permitted = mathsPermitted_;
        MathLibrary& stored = libraries_[layer - 1];
        if (layer == 2 && !permitted) {
            // Clones, so that stripping the scripts leaves the caller's
            // definitions alone.
            working.name = stored.name;
            working.functions = stored.functions;
            for (const LogChannelInfo::Ptr& definition : stored.channels)
                working.channels.push_back(definition->clone());
        } else if (layer != 1 || permitted) {
            working.assign(stored);
        }
        stored.clearChannels();
        libraryDirty_[layer - 1] = false;
    }
    if (layer == 2 && !permitted)
        for (const LogChannelInfo::Ptr& definition : working.channels) {
            definition->script.clear();
            definition->setFlag(ChannelSettings::kScriptActive, false);
        }
    if (!source || (layer == 1 && !permitted))
        return;
    const MathInfoRef context = owner_.getCachedMathInfo();
    bool changed = false;
    switch (layer) {
    case 1:
        changed = source->setMathsLayer1(working, context);
        break;
    case 2:
        changed = source->setMathsLayer2(working, context);
        break;
    default:
        changed = source->setMathsLayer3(working, context);
        break;
    }
    if (changed)
        channelListRefreshRequest_.store(1);
}

// Finds the time of each split in each lap from the distance at the lap's start: for a lap
// starting at 5000 and a split at 1200 it looks up the time at or before 6200. It reads
// distanceMap_, so within a step it comes after the map's rebuild. Only the pending flag is set
// here; serviceStep() posts the notification.
void LogFileImpl::rebuildLaps()
{
    std::vector<LogSplitDefinition> splits;
    LogDataSource::Ptr source;
    {
        Lock held(lock_);
        splits = splits_;
        source = source_;
    }
    if (!source)
        return;
    workingSplits_.assign(splits.size(), {});
    for (size_t i = 0; i < splits.size(); ++i)
        workingSplits_[i].offset = splits[i].distance;
    const LogDataMarkerInfo::Ptr markers = source->markerInfo();
    LogDataInfo info;
    source->readInfo(info);
    LogDataLapInfo laps;
    laps.logDuration = info.duration;
    LogDataSource::buildLaps(info, markers ? markers->markers : LogDataMarkerList(), laps);
    for (LogDataLap& lap : laps.laps) {
        const double start = distanceMap_.distanceAtTime(lap.start);
        for (LogDataLap::AxisSplit& split : workingSplits_)
            split.time = distanceMap_.timeAtOrBeforeDistance(start + split.offset);
        lap.axisSplits = workingSplits_;
    }
    source->setLaps(laps);
    Lock held(lock_);
    pendingLapData_ = true;
}

// Readers are kept from one computation to the next, keyed by channel address. The entry also
// holds a reference to the channel, so the address cannot pass to another channel while the entry
// exists. The returned reader is good until the cache is cleared.
ChannelCursor& LogFileImpl::cursorFor(const LogChannel::Ptr& channel)
{
    if (std::exchange(cursorCacheReset_, false))
        cursorCache_.clear();
    auto& entry = cursorCache_[channel.get()];
    if (!entry.first)
        entry.first = channel;
    ChannelCursor& cursor = entry.second;
    if (!cursor.channel() || cursor.channel()->isDetached())
        cursor.setChannelMinimal(channel);
    return cursor;
}

// Builds one row per requested cursor, with its time, its distance and an entry per channel name,
// and leaves the result in readyCursors_ for dispatchNotifications() to publish.
void LogFileImpl::computeCursorData()
{
    LogCursorSettings settings;
    int64_t mainTime = 0;
    std::vector<zarn::String> names;
    {
        Lock held(lock_);
        settings = cursorSettings_;
        mainTime = mainCursorTime_;
        if (std::exchange(cursorsChanged_, false))
            workingCursors_ = requestedCursors_;
        names = channelList_;
        if (std::exchange(cursorCacheReset_, false))
            cursorCache_.clear();
    }
    LogCursorResult result;
    // An empty result is published too, so that the rows of removed cursors do not linger.
    if (workingCursors_.empty()) {
        Lock held(lock_);
        readyCursors_ = std::move(result);
        pendingCursorData_ = true;
        computedCursors_ = {};
        return;
    }
    const auto distance = [&](int64_t time) { return distanceMap_.distanceAtTime(time); };
    const auto timeOf = [&](double metres) { return distanceMap_.timeAtDistance(metres); };
    // With the time locked the reference time is given and the offset follows from the map;
    // otherwise the offset is given. With the main cursor at distance 3000 and an offset of -50,
    // the reference time is the one at distance 2950.
    if (settings.timeLocked) {
        result.referenceTime = settings.referenceTime;
        result.referenceDistanceOffset = distance(settings.referenceTime) - distance(mainTime);
    } else {
        result.referenceDistanceOffset = settings.distanceOffset;
        result.referenceTime = timeOf(distance(mainTime) + settings.distanceOffset);
    }
    const LogDataSource::Ptr source = owner_.dataSource();
    const LogDataLapInfo::Ptr laps = source ? source->lapInfo() : LogDataLapInfo::Ptr();
    for (const LogCursorRequest& cursor : workingCursors_) {
        LogCursorRow row;
        row.key = cursor.key;
        row.anchorTime = cursor.anchorTime;
        row.file = zarn::GuardedPtr<LogFile>(&owner_);
        double anchorDistance = 0.0;
        {
            Lock held(lock_);
            const auto cached = timeToDistance_.find(cursor.anchorTime);
            if (cached != timeToDistance_.end()) {
                anchorDistance = cached->second;
            } else {
                held.unlock();
                anchorDistance = distance(cursor.anchorTime);
                held.lock();
                timeToDistance_[cursor.anchorTime] = anchorDistance;
            }
        }
        row.anchorDistance = anchorDistance;
        double rowDistance = 0.0;
        if (settings.timeLocked) {
            row.time = result.referenceTime + cursor.timeOffset;
            // The distance offset becomes a time shift: with the anchor at time 600 and distance
            // 3000, an offset of 200, and distance 3200 reached at time 640, the row moves by 40.
            // A zero offset skips this, as a round trip through the map need not return exactly
            // the anchor time.
            if (cursor.distanceOffset != 0.0 || std::isnan(cursor.distanceOffset))
                row.time += timeOf(anchorDistance + cursor.distanceOffset) - cursor.anchorTime;
            row.time += cursor.extraTime;
            rowDistance = distance(row.time);
            row.distanceDelta = rowDistance - anchorDistance;
        } else {
            row.distanceDelta = result.referenceDistanceOffset;
            // extraTime is applied as a time, before the distance is looked up, whereas the
            // offsets are added as distances. Without it, an anchor at 3000 with offsets of 20 and
            // -50 puts the row at 2970.
            if (cursor.extraTime != 0)
                rowDistance = distance(cursor.anchorTime + cursor.extraTime) + cursor.distanceOffset +
                              result.referenceDistanceOffset;
            else
                rowDistance = anchorDistance + cursor.distanceOffset + result.referenceDistanceOffset;
            row.time = timeOf(rowDistance);
        }
        row.timeDelta = row.time - cursor.anchorTime;
        if (laps && !laps->empty()) {
            const int32_t lap = std::max<int32_t>(laps->lapAt(row.time), 0);
            row.lapDistance = rowDistance - distance(laps->laps[size_t(lap)].start);
        }
        // Entries match names by index in each row, which copying from the first row relies on; a
        // channel that is not found leaves just its name.
        row.entries.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            LogCursorEntry& entry = row.entries[i];
            entry.name = names[i];
            const LogChannel::Ptr channel = owner_.findChannel(names[i]);
            if (!channel)
                continue;
            const LogChannelInfo::Ptr definition = channel->getInfo();
            if ((definition->flags & kLogFileReadOnceFlag) != 0 && !result.rows.empty()) {
                entry = result.rows.front().entries[i];
                continue;
            }
            ChannelCursor& reader = cursorFor(channel);
            if (reader.seekTime(row.time)) {
                // The last of the samples at the row's time.
                uint64_t index = reader.currentIndex();
                // With samples at 10, 20, 20, 30 and a row time of 20, a seek that lands on index
                // 1 moves on to 2.
                while (index + 1 < reader.count() && reader.timeAt(index + 1) <= row.time)
                    ++index;
                if (index != reader.currentIndex())
                    reader.seek(index);
                entry.convertedValue = reader.convertedValue();
                entry.value = reader.valueAt(row.time);
            } else if (reader.seekLast()) {
                entry.convertedValue = reader.convertedValue();
                entry.value = reader.currentValue();
            }
            // Scale first, then offset: 20 with a scale of 1.8 and an offset of 32 becomes 68. An
            // invalid value gets no scaled one.
            if (!entry.value.isInvalid())
                entry.scaledValue =
                    zarncom::ScalarValue::fromDouble(entry.value.toDouble() * definition->unitScale + definition->unitOffset);
            entry.sampleBytes = definition->sampleBytes();
            entry.ownData = definition->hasFlag(ChannelSettings::kOwnData) ? 1 : 0;
            entry.flag6 = (definition->flags & kLogFileReadOnceFlag) != 0 ? 1 : 0;
        }
        result.rows.push_back(std::move(row));
    }
    computedCursors_ = result;
    Lock held(lock_);
    readyCursors_ = std::move(result);
    pendingCursorData_ = true;
}

void LogFileImpl::runRequest(LogFileRequest& request)
{
    if (request.kind == LogFileRequest::Kind::Duration)
        computeDurationRequest(request);
    else
        computeRangeRequest(request);
}

void LogFileImpl::computeDurationRequest(LogFileRequest& request)
{
    // The result is a distance and keeps its sign: a second time at distance 1100 against a first
    // at 1500 gives -400.
    const double value = distanceMap_.distanceAtTime(request.secondTime) - distanceMap_.distanceAtTime(request.firstTime);
    {
        Lock held(lock_);
        request.value = value;
    }
    completeRequest(request);
}

// Both kinds yield an ordered pair. For RangeOfTimes the distances are relative to the first time:
// a first at 2000 and a second at 1700 give -300 and 0. Otherwise two distances relative to it are
// turned into times, the earlier one first.
void LogFileImpl::computeRangeRequest(LogFileRequest& request)
{
    const double base = distanceMap_.distanceAtTime(request.firstTime);
    if (request.kind == LogFileRequest::Kind::RangeOfTimes) {
        double a = 0.0;
        double b = distanceMap_.distanceAtTime(request.secondTime) - base;
        if (b < a)
            std::swap(a, b);
        Lock held(lock_);
        request.distances = {a, b};
    } else {
        int64_t a = distanceMap_.timeAtDistance(base + request.firstDistance);
        int64_t b = distanceMap_.timeAtDistance(base + request.secondDistance);
        if (b < a)
            std::swap(a, b);
        Lock held(lock_);
        request.times = {a, b};
    }
    completeRequest(request);
}

} // namespace qmr
