#pragma once
// qmr::LogFileImpl: everything a log file knows, its worker thread and the
// jobs the worker runs. One recursive lock and one condition variable guard
// the state but the atomics; waits happen with the lock held once.
//
// Lock order: this lock before the global layer's lock and before the data
// source's lock. Calls into the data source, channels and the global layer
// are made without this lock, except where a job says otherwise.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/DistanceMap.h"
#include "qmr/sources/LogFile.h"
#include "qmr/stf/LogFileType.h"
#include "zarn/base/EventHandlerList.h"
#include "zarn/thread/Thread.h"

namespace qmr {

class SetupAclInterface;

// The password prompt the worker asks the GUI thread for: true when access
// is granted. The program installs the window prompt at start-up; without
// one a protected log is refused.
using LogAccessPrompt = std::function<bool(SetupAclInterface* acl, const std::string& permission,
                                           const zarn::String& message)>;
void setLogAccessPrompt(LogAccessPrompt prompt);

// The data source for a detected file type; null for a type no kind reads.
LogDataSource::Ptr makeLogDataSource(LogFileType type, LogDataSourceHost* host);

class LogFileImpl : public zarn::GuardedObject, public LogDataFutureOwner {
public:
    LogFileImpl(LogFile& owner, const zarn::String& path, const LogFileOptions& options, LogFile::Ptr globalLayer);
    ~LogFileImpl() override;
    LogFileImpl(const LogFileImpl&) = delete;
    LogFileImpl& operator=(const LogFileImpl&) = delete;

    // Starts the worker; called once the owner holds its first reference.
    void start();
    // Empty here; called by the dispatch just before LogLoaded.
    virtual void loaded() {}

    // --- Part of the owner's interface ---
    MathInfoRef getMathInfo();
    zarn::RefCountedGuardedPtr<zarncom::Zin> threadOpenZin(const zarncom::EcuIdentity& identity);
    void stop();
    void joinThread();
    // After the worker is joined: closes the source and cuts its link to
    // this log, waiting for the limits scans that may still report to it.
    void releaseSource();
    void postNotify();
    void dispatchNotifications();
    void cancelRequest(LogDataFuture& future) override;

    // --- open thread ---
    bool threadMain();
    bool threadOpen();
    bool syncMainThreadGrantAccess(SetupAclInterface* acl, const zarn::String& path, const std::string& permission);
    void applyPendingMarkers();
    void loadCachedChannelLimits();

    // --- service loop ---
    bool serviceStep();
    void refreshChannelList();
    void rebuildDistanceMap();
    void applyMathLayer1() { applyMathLayer(1); }
    void applyMathLayer2() { applyMathLayer(2); }
    void applyMathLayer3() { applyMathLayer(3); }
    void rebuildLaps();
    void computeCursorData();
    ChannelCursor& cursorFor(const LogChannel::Ptr& channel);
    void computeDurationRequest(LogFileRequest& request);
    void computeRangeRequest(LogFileRequest& request);
    void completeRequest(LogFileRequest& request);
    bool takeCancelledRequest(LogFileRequest& request);

    // The most channel-list refreshes one step makes while the source keeps
    // asking for more.
    static constexpr int kRefreshRepeats = 100;

    using Lock = std::unique_lock<std::recursive_mutex>;

    LogFile& owner_;
    const zarn::String path_;

    mutable std::recursive_mutex lock_;
    std::condition_variable_any wake_;

    std::atomic<bool> running_{true};
    std::atomic<bool> workerHadWork_{false};
    std::atomic<int32_t> busy_{0};
    std::unique_ptr<zarn::Thread> thread_;

    // Open settings.
    bool lowPriority_ = false;
    bool passive_ = false;
    bool keepOnDisk_ = true;
    int32_t lapBeacon_ = -1;
    LogDataSourceMaker makeSource_;

    // Open result.
    std::atomic<int32_t> loaded_{0};
    zarn::String failureText_;
    zarn::String errorText_;

    LogDataSource::Ptr source_;
    LogDataInfo info_;
    bool sourceActive_ = false;
    bool mathsPermitted_ = false;

    LogFile::Ptr globalLayer_;

    // Notifications.
    bool notifyPosted_ = false;
    bool pendingLoaded_ = false;
    bool pendingDistanceScale_ = false;
    bool pendingCursorData_ = false;
    bool pendingLapData_ = false;
    bool pendingBaseUnits_ = false;
    bool pendingLimits_ = false;
    std::atomic<int32_t> channelsChangedRequest_{0};
    std::vector<LogChannel::Ptr> changedChannels_;
    std::vector<LogChannel::Ptr> changedChannelsGui_;
    std::vector<LogChannel::Ptr> peakChannels_;
    std::vector<LogChannel::Ptr> peakChannelsGui_;
    zarn::EventHandlerList listeners_;

    // Channel list and its published copy.
    std::vector<zarn::String> channelList_;
    std::vector<zarn::String> publishedChannelList_;

    // Maths information.
    MathInfoRef mathInfo_;
    bool mathInfoStale_ = true;
    bool mathInfoRequestPosted_ = false;
    MathInfoProvider* externalProvider_ = nullptr;
    std::shared_ptr<zarn::units::UnitSystem> units_;

    // Maths libraries of layers 1 to 3.
    MathLibrary libraries_[3];
    bool libraryDirty_[3] = {false, false, false};

    // Distance.
    LogChannel::Ptr distanceChannel_;
    DistanceSettings distanceSettings_;
    DistanceMap distanceMap_;
    PublishedDistanceMap publishedDistanceMap_;
    int32_t distanceGeneration_ = 0;
    bool distanceMapDirty_ = false;
    bool rebuildDistance_ = false;
    std::map<int64_t, double> timeToDistance_;

    // Cursors.
    LogCursorSettings cursorSettings_;
    int64_t mainCursorTime_ = 0;
    std::vector<LogCursorRequest> requestedCursors_;
    bool cursorsChanged_ = false;
    std::vector<LogCursorRequest> workingCursors_;
    std::map<LogChannel*, std::pair<LogChannel::Ptr, ChannelCursor>> cursorCache_;
    bool cursorCacheReset_ = false;
    bool cursorDataRequested_ = false;
    LogCursorResult computedCursors_;
    LogCursorResult readyCursors_;
    LogCursorResult publishedCursors_;

    // Laps.
    std::vector<LogSplitDefinition> splits_;
    std::vector<LogDataLap::AxisSplit> workingSplits_;
    bool lapsRequested_ = false;

    // Markers set before or during the open.
    LogDataMarkerList pendingMarkers_;
    bool markersPending_ = false;
    int32_t markerMode_ = 0;

    bool channelListRefresh_ = false;
    std::atomic<int32_t> channelListRefreshRequest_{0};

    // Requests: owned while live; pending served head first; completed
    // delivered by the dispatch.
    std::map<LogDataFuture*, std::shared_ptr<LogFileRequest>> liveRequests_;
    std::deque<std::shared_ptr<LogFileRequest>> pendingRequests_;
    std::deque<std::shared_ptr<LogFileRequest>> completedRequests_;

    // The password prompt a stop answers "refused" (shared with its delegate).
    struct GrantState {
        bool done = false;
        bool granted = false;
    };
    std::shared_ptr<GrantState> grant_;
    // The source whose access the open asks for.
    LogDataSource::Ptr openingSource_;

private:
    void applyMathLayer(int layer);
    zarn::String takeFailureText(bool result, const zarn::String& local);
    // Serves the request the step noted at the head of the queue.
    void runRequest(LogFileRequest& request);
    template <typename Event, typename Arg>
    void deliver(const zarn::Signal<Arg>& signal, Arg argument);
};

} // namespace qmr
