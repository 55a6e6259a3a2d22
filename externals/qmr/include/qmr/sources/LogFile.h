#pragma once
// qmr::LogFile: the handle of one open log (an stf log, an ITLog file or the
// global maths layer "qmr:/global_layer"). Opening runs on the log's own
// worker thread and never blocks the caller; the worker then keeps the
// derived data current (channel list, distance map, maths layers, cursor
// rows, laps, requests). Callers learn about changes on the GUI thread only,
// through the signals below and the typed events of listeners
// (LogFileEvents.h), delivered in one coalesced dispatch per burst.
//
// The log is also its data source's host and a maths information provider:
// channels and maths definitions it lacks are looked up in its global layer.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "qmr/channels/LogDataMarkerInfo.h"
#include "qmr/program/MathLibrary.h"
#include "qmr/sources/DistanceSettings.h"
#include "qmr/sources/LogDataFuture.h"
#include "qmr/sources/LogDataSource.h"
#include "qmr/sources/LogDataSourceHost.h"
#include "qmr/sources/LogFileEvents.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

class LogFile;
class LogFileImpl;

inline constexpr const char16_t* kGlobalLayerPath = u"qmr:/global_layer";

// Makes the data source of a log; null refuses the file as unrecognised.
using LogDataSourceMaker = std::function<LogDataSource::Ptr(LogDataSourceHost* host)>;

struct LogFileOptions {
    // The open runs one step nicer than the process.
    bool lowPriority = false;
    bool passive = false;
    bool keepOnDisk = true;
    // -1: the file's own; otherwise the low byte is the lap beacon code.
    int32_t lapBeacon = -1;
    // Replaces the choice by file type (tests and tools with a kind of their own).
    LogDataSourceMaker makeSource;
};

// A cursor the caller asks rows for; times in ns, distances in metres.
struct LogCursorRequest {
    int64_t key = 0;
    int64_t timeOffset = 0;
    int64_t anchorTime = 0;
    int64_t extraTime = 0;
    double distanceOffset = 0.0;
    uint8_t reserved[16] = {};
};

struct LogCursorSettings {
    bool timeLocked = false;
    int64_t referenceTime = 0;
    double distanceOffset = 0.0;
};

struct LogCursorEntry {
    zarn::String name;
    zarncom::ScalarValue convertedValue;
    zarncom::ScalarValue value;
    zarncom::ScalarValue scaledValue;
    int64_t sampleBytes = 4;
    uint8_t ownData = 0;
    uint8_t flag6 = 0;
};

struct LogCursorRow {
    int64_t key = 0;
    double anchorDistance = 0.0;
    double distanceDelta = 0.0;
    double lapDistance = 0.0;
    int64_t time = 0;
    int64_t timeDelta = 0;
    int64_t anchorTime = 0;
    std::vector<LogCursorEntry> entries;
    zarn::GuardedPtr<LogFile> file;
};

struct LogCursorResult {
    int64_t referenceTime = 0;
    double referenceDistanceOffset = 0.0;
    std::vector<LogCursorRow> rows;
};

// A split of every lap, at a distance from the lap's start.
struct LogSplitDefinition {
    zarn::String name;
    double distance = 0.0;
};

// A computation served on the worker; the callback runs on the GUI thread.
class LogFileRequest : public LogDataFuture {
public:
    enum class Kind { Duration, RangeOfTimes, RangeOfDistances };

    LogFileRequest(Kind kind, Callback callback, zarn::GuardedPtr<zarn::GuardedObject> ownerGuard,
                   LogDataFutureOwner* owner)
        : LogDataFuture(std::move(callback), 1, std::move(ownerGuard), owner), kind(kind)
    {
    }

    const Kind kind;
    int64_t firstTime = 0;
    int64_t secondTime = 0;
    double firstDistance = 0.0;
    double secondDistance = 0.0;
    // Written under the log's lock before done is set.
    double value = 0.0;
    std::pair<double, double> distances{0.0, 0.0};
    std::pair<int64_t, int64_t> times{0, 0};
};

class LogFile final : public zarn::RefCountedGuardedObject, public LogDataSourceHost {
public:
    using Ptr = zarn::RefCountedGuardedPtr<LogFile>;

    // Starts the open of path on a new worker thread. An ordinary log links
    // to globalLayer (may be empty); the global layer itself gets none.
    static Ptr open(const zarn::String& path, const LogFileOptions& options = {}, const Ptr& globalLayer = {});
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // --- MathInfoProvider ---
    MathInfoRef& getMathInfo(MathInfoRef& out) const override;
    void collectLogFiles(std::vector<LogFile*>& files) override;
    zarn::GuardedObject& guardedObject() override { return *this; }

    // --- LogDataSourceHost ---
    void channelListChanged() override;
    void channelReset(LogChannel& channel) override;
    void channelDefinitionChanged(LogChannel& channel) override;
    void channelLimitsChanged(LogChannel& channel, uint64_t first, uint64_t second) override;
    void channelDataChanged(LogChannel& channel, uint64_t first, uint64_t second) override;
    MathInfoRef getCachedMathInfo() override;
    LogDataLapInfo::Ptr getLapInfo() override;
    zarn::String getFilePath() override;
    zarn::RefCountedGuardedPtr<zarncom::Zin> openZin(const zarncom::EcuIdentity& identity) override;

    // --- the log ---
    LogDataSource::Ptr dataSource() const;
    // Its own channel of that name or identifier key, else the global layer's.
    LogChannel::Ptr findChannel(const zarn::String& name) const;
    // This log's, then each loaded global layer's.
    void collectChannelDefinitions(std::vector<LogChannelInfo::Ptr>& out) const;
    void collectChannels(std::vector<LogChannel::Ptr>& out) const;
    bool isLoaded() const;
    // Through the published distance map.
    double distanceAtTime(int64_t time);
    int64_t timeAtDistance(double metres);
    // The open's failure text once it ended; empty after a success.
    zarn::String errorText();
    // The maths information is rebuilt at its next request; every channel
    // of the log and its global layers refreshes its own.
    void invalidateMathInfo();
    const Ptr& globalLayer() const;
    bool isGlobalLayer() const;

    // Clears running, answers a waiting password prompt "refused", wakes the
    // worker and joins it. Safe on the GUI thread; the destructor does it too.
    void stop();

    // --- what the caller sets ---
    void setPassive(bool passive);
    void setKeepOnDisk(bool keep);
    // Its constants, functions and units replace the built-in ones; not owned.
    void setMathInfoProvider(MathInfoProvider* provider);
    void setDistanceSettings(const DistanceSettings& settings);
    // layer is 1, 2 or 3.
    void setMathLibrary(int layer, const MathLibrary& library);
    void setCursorSettings(const LogCursorSettings& settings, int64_t mainCursorTime);
    void setCursors(const std::vector<LogCursorRequest>& cursors);
    void setSplits(const std::vector<LogSplitDefinition>& splits);
    // mode above 0 replaces the file's markers; otherwise only the switches
    // of markers found in the file change. Applied by the open.
    void setPendingMarkers(const LogDataMarkerList& markers, int32_t mode);
    // The channel list is read again from the data source.
    void requestChannelListRefresh();

    // --- what the dispatch published (GUI thread) ---
    std::vector<zarn::String> channelList() const;
    LogCursorResult cursorResult() const;
    bool workerHadWork() const;

    // --- requests ---
    // The distance covered between the two times.
    std::shared_ptr<LogFileRequest> requestDuration(int64_t first, int64_t second, LogDataFuture::Callback callback);
    // The distances of both times from the first one's, ascending.
    std::shared_ptr<LogFileRequest> requestRangeOfTimes(int64_t first, int64_t second,
                                                        LogDataFuture::Callback callback);
    // The times at the distance of first plus each distance, ascending.
    std::shared_ptr<LogFileRequest> requestRangeOfDistances(int64_t first, double firstDistance,
                                                            double secondDistance, LogDataFuture::Callback callback);
    void cancelRequest(LogFileRequest& request);

    // --- listeners (GUI thread) ---
    void addListener(zarn::GuardedObject& listener);
    void removeListener(zarn::GuardedObject& listener);

    // --- signals, emitted on the GUI thread ---
    zarn::Signal<const events::LogLoaded&, const Ptr&> logLoaded;
    zarn::Signal<LogFile*> distanceScaleChanged;
    zarn::Signal<LogFile*> cursorData;
    zarn::Signal<LogFile*> lapDataChanged;
    zarn::Signal<LogFile*> baseUnitsChanged;
    zarn::Signal<LogFile*> channelsChanged;
    zarn::Signal<LogChannel*> channelChanged;
    zarn::Signal<LogChannel*> peakDataChanged;
    zarn::Signal<> limitsChanged;

    LogFileImpl& impl() const noexcept { return *impl_; }

private:
    LogFile();

    std::unique_ptr<LogFileImpl> impl_;
};

} // namespace qmr
