/*
 * Presents an opened log to its users while a worker thread serves their requests. Setters and
 * channel callbacks store what is wanted in LogFileImpl under lock_, in many cases waking the
 * worker through wake_, and getters copy out what has been published. Maths information and Zin
 * definitions are obtained through calls posted to the main thread, and other threads wait for
 * them on the same wake_. A log may have a global layer behind it that supplies channels the log
 * lacks. Shutdown goes stop, joinThread, releaseSource, so that the source is closed only after
 * the worker has ended.
 */
#include "qmr/sources/LogFile.h"

#include <algorithm>
#include <utility>

#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathConstant.h"
#include "qmr/sources/LogFileImpl.h"
#include "zarn/base/Exception.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarncom/definition/Zin.h"

namespace qmr {

// --- LogFile ---

LogFile::LogFile() = default;

LogFile::Ptr LogFile::open(const zarn::String& path, const LogFileOptions& options, const Ptr& globalLayer)
{
    Ptr file(new LogFile);
    // The global layer gets no layer of its own, so a walk along globalLayer_ comes to an end.
    const bool global = path == zarn::String(kGlobalLayerPath);
    file->impl_ = std::make_unique<LogFileImpl>(*file, path, options, global ? Ptr() : globalLayer);
    // The worker starts only once impl_ is set, because callbacks into this LogFile go through
    // that pointer.
    file->impl_->start();
    return file;
}

LogFile::~LogFile()
{
    // The source may still report to its host while it closes, so the
    // implementation stays reachable until its worker and source are gone.
    if (impl_) {
        impl_->stop();
        impl_->joinThread();
        impl_->releaseSource();
    }
    // reset clears the pointer before it runs the destructor, so whatever calls back through impl_
    // must have ended by now.
    impl_.reset();
}

MathInfoRef& LogFile::getMathInfo(MathInfoRef& out) const
{
    out = impl_->getMathInfo();
    return out;
}

void LogFile::collectLogFiles(std::vector<LogFile*>& files) { files.push_back(this); }

void LogFile::channelListChanged()
{
    LogFileImpl& d = *impl_;
    LogFileImpl::Lock held(d.lock_);
    d.channelListRefresh_ = true;
    d.wake_.notify_all();
}

void LogFile::channelReset(LogChannel& channel)
{
    LogFileImpl& d = *impl_;
    {
        LogFileImpl::Lock held(d.lock_);
        // A channel that is reset repeatedly is listed once; the Ptr keeps it alive while it is on
        // the list.
        const auto listed = std::find_if(d.changedChannels_.begin(), d.changedChannels_.end(),
                                         [&](const LogChannel::Ptr& c) { return c.get() == &channel; });
        if (listed == d.changedChannels_.end())
            d.changedChannels_.push_back(LogChannel::Ptr(&channel));
        if (d.distanceChannel_.get() == &channel) {
            d.pendingDistanceScale_ = true;
            d.rebuildDistance_ = true;
        }
        d.wake_.notify_all();
    }
    d.postNotify();
}

void LogFile::channelDefinitionChanged(LogChannel&)
{
    LogFileImpl& d = *impl_;
    bool wasSet = false;
    {
        LogFileImpl::Lock held(d.lock_);
        // The exchange merges bursts: ten changes before the flag is cleared post a single
        // notification, as nine find it set.
        wasSet = std::exchange(d.pendingBaseUnits_, true);
    }
    if (!wasSet)
        d.postNotify();
}

void LogFile::channelLimitsChanged(LogChannel&, uint64_t, uint64_t)
{
    LogFileImpl& d = *impl_;
    bool wasSet = false;
    {
        LogFileImpl::Lock held(d.lock_);
        wasSet = std::exchange(d.pendingLimits_, true);
        d.wake_.notify_all();
    }
    if (!wasSet)
        d.postNotify();
}

void LogFile::channelDataChanged(LogChannel& channel, uint64_t, uint64_t)
{
    LogFileImpl& d = *impl_;
    bool appended = false;
    {
        LogFileImpl::Lock held(d.lock_);
        const auto listed = std::find_if(d.peakChannels_.begin(), d.peakChannels_.end(),
                                         [&](const LogChannel::Ptr& c) { return c.get() == &channel; });
        if (listed == d.peakChannels_.end()) {
            d.peakChannels_.push_back(LogChannel::Ptr(&channel));
            appended = true;
        }
    }
    if (appended)
        d.postNotify();
}

// Returns the existing information even when it is marked stale, and falls back on getMathInfo,
// which may block, only when there is none yet.
MathInfoRef LogFile::getCachedMathInfo()
{
    {
        LogFileImpl::Lock held(impl_->lock_);
        if (impl_->mathInfo_)
            return impl_->mathInfo_;
    }
    return impl_->getMathInfo();
}

LogDataLapInfo::Ptr LogFile::getLapInfo()
{
    LogDataSource::Ptr source = dataSource();
    // Until loading has finished the result is null, also for callers of
    // LogDataSource::effectiveLapInfo, so laps still being built are not handed out.
    if (source && impl_->loaded_.load() != 0)
        return source->lapInfo();
    return {};
}

zarn::String LogFile::getFilePath() { return impl_->path_; }

zarn::RefCountedGuardedPtr<zarncom::Zin> LogFile::openZin(const zarncom::EcuIdentity& identity)
{
    return impl_->threadOpenZin(identity);
}

LogDataSource::Ptr LogFile::dataSource() const
{
    LogFileImpl::Lock held(impl_->lock_);
    return impl_->source_;
}

LogChannel::Ptr LogFile::findChannel(const zarn::String& name) const
{
    LogFileImpl::Lock held(impl_->lock_);
    // The log's own channel wins over one of the same name in the global layer. The layer is
    // searched even while this log is not loaded, unlike in the walk below. That search runs with
    // this lock_ held, so locks go from log to layer and a layer must not lock its log in turn.
    if (impl_->source_ && impl_->loaded_.load() != 0)
        if (LogChannel::Ptr channel = impl_->source_->findChannelByName(name))
            return channel;
    if (impl_->globalLayer_)
        return impl_->globalLayer_->findChannel(name);
    return {};
}

namespace {

// The source of the log, then of each global layer, while they are loaded.
template <typename Visit>
void logFileWalkLoadedSources(const LogFile* file, Visit visit)
{
    while (file != nullptr) {
        LogDataSource::Ptr source;
        const LogFile* next = nullptr;
        {
            LogFileImpl::Lock held(file->impl().lock_);
            // An unloaded file ends the walk: the layers behind it are not visited either.
            if (!file->impl().source_ || file->impl().loaded_.load() == 0)
                return;
            source = file->impl().source_;
            next = file->impl().globalLayer_.get();
        }
        // The visit runs without lock_, while the local pointer keeps the data source alive.
        visit(*source);
        file = next;
    }
}

} // namespace

void LogFile::collectChannelDefinitions(std::vector<LogChannelInfo::Ptr>& out) const
{
    logFileWalkLoadedSources(this, [&](LogDataSource& source) { source.channelDefinitions(out); });
}

void LogFile::collectChannels(std::vector<LogChannel::Ptr>& out) const
{
    logFileWalkLoadedSources(this, [&](LogDataSource& source) { source.channels(out); });
}

bool LogFile::isLoaded() const
{
    LogFileImpl::Lock held(impl_->lock_);
    return impl_->source_ && impl_->loaded_.load() != 0;
}

double LogFile::distanceAtTime(int64_t time) { return impl_->publishedDistanceMap_.distanceAtTime(time); }

int64_t LogFile::timeAtDistance(double metres) { return impl_->publishedDistanceMap_.timeAtDistance(metres); }

zarn::String LogFile::errorText()
{
    LogFileImpl::Lock held(impl_->lock_);
    if (impl_->errorText_.empty())
        impl_->errorText_ = impl_->failureText_;
    return impl_->errorText_;
}

void LogFile::invalidateMathInfo()
{
    {
        LogFileImpl::Lock held(impl_->lock_);
        // The flag comes first: a listener that asks for maths information during the signal must
        // find it stale and rebuild it. Signal and channel refresh run outside lock_, which
        // getMathInfo takes itself.
        impl_->mathInfoStale_ = true;
    }
    if (auto* signal = mathInfoChanged.impl())
        signal->emit();
    std::vector<LogChannel::Ptr> channels;
    collectChannels(channels);
    for (const LogChannel::Ptr& channel : channels)
        channel->refreshMathInfo();
}

const LogFile::Ptr& LogFile::globalLayer() const { return impl_->globalLayer_; }

bool LogFile::isGlobalLayer() const { return impl_->path_ == zarn::String(kGlobalLayerPath); }

// Ends the worker but leaves source_ in place; the destructor is what closes and releases it.
void LogFile::stop()
{
    impl_->stop();
    impl_->joinThread();
}

void LogFile::setPassive(bool passive)
{
    LogDataSource::Ptr source;
    {
        LogFileImpl::Lock held(impl_->lock_);
        impl_->passive_ = passive;
        source = impl_->source_;
    }
    if (source) {
        // The source is called without lock_, since it may report back to this host. The lock is
        // taken again only to record the resulting activity and wake the worker.
        source->setPassive(passive);
        source->updateActivation();
        LogFileImpl::Lock held(impl_->lock_);
        impl_->sourceActive_ = source->isActive();
        impl_->wake_.notify_all();
    }
}

void LogFile::setKeepOnDisk(bool keep)
{
    LogDataSource::Ptr source;
    {
        LogFileImpl::Lock held(impl_->lock_);
        impl_->keepOnDisk_ = keep;
        source = impl_->source_;
    }
    if (source)
        source->setKeepOnDisk(keep);
}

void LogFile::setMathInfoProvider(MathInfoProvider* provider)
{
    {
        LogFileImpl::Lock held(impl_->lock_);
        // Only a bare pointer is kept, so the provider must stay valid until another one, or null,
        // is set. It is stored before the invalidation so that the rebuild asks the new one.
        impl_->externalProvider_ = provider;
    }
    invalidateMathInfo();
}

void LogFile::setDistanceSettings(const DistanceSettings& settings)
{
    LogFileImpl::Lock held(impl_->lock_);
    impl_->distanceSettings_ = settings;
    impl_->rebuildDistance_ = true;
    impl_->wake_.notify_all();
}

void LogFile::setMathLibrary(int layer, const MathLibrary& library)
{
    // Layers 1 to 3 use slots 0 to 2; 0 and 4 are refused before the array is touched.
    if (layer < 1 || layer > 3)
        throw zarn::Exception(u"Maths layer out of range");
    LogFileImpl::Lock held(impl_->lock_);
    impl_->libraries_[layer - 1].assign(library);
    impl_->libraryDirty_[layer - 1] = true;
    impl_->wake_.notify_all();
}

void LogFile::setCursorSettings(const LogCursorSettings& settings, int64_t mainCursorTime)
{
    LogFileImpl::Lock held(impl_->lock_);
    // Settings and cursor time change under one lock, so the worker cannot combine new settings
    // with an old time.
    impl_->cursorSettings_ = settings;
    impl_->mainCursorTime_ = mainCursorTime;
    impl_->cursorDataRequested_ = true;
    impl_->wake_.notify_all();
}

void LogFile::setCursors(const std::vector<LogCursorRequest>& cursors)
{
    LogFileImpl::Lock held(impl_->lock_);
    impl_->requestedCursors_ = cursors;
    impl_->cursorsChanged_ = true;
    impl_->cursorDataRequested_ = true;
    impl_->wake_.notify_all();
}

void LogFile::setSplits(const std::vector<LogSplitDefinition>& splits)
{
    LogFileImpl::Lock held(impl_->lock_);
    impl_->splits_ = splits;
    impl_->lapsRequested_ = true;
    impl_->wake_.notify_all();
}

void LogFile::setPendingMarkers(const LogDataMarkerList& markers, int32_t mode)
{
    LogFileImpl::Lock held(impl_->lock_);
    impl_->pendingMarkers_ = markers;
    impl_->markerMode_ = mode;
    impl_->markersPending_ = true;
}

void LogFile::requestChannelListRefresh()
{
    LogFileImpl::Lock held(impl_->lock_);
    impl_->channelListRefreshRequest_.store(1);
    impl_->wake_.notify_all();
}

std::vector<zarn::String> LogFile::channelList() const
{
    LogFileImpl::Lock held(impl_->lock_);
    // The copy is made under lock_, so the caller's list does not change when a new one is
    // published.
    return impl_->publishedChannelList_;
}

LogCursorResult LogFile::cursorResult() const
{
    LogFileImpl::Lock held(impl_->lock_);
    return impl_->publishedCursors_;
}

bool LogFile::workerHadWork() const { return impl_->workerHadWork_.load(); }

namespace {

std::shared_ptr<LogFileRequest> logFileQueueRequest(LogFileImpl& d, std::shared_ptr<LogFileRequest> request)
{
    LogFileImpl::Lock held(d.lock_);
    // The request is recorded by address for cancelRequest and queued for the worker in the same
    // hold, so the worker cannot meet one that is not on record.
    d.liveRequests_[request.get()] = request;
    d.pendingRequests_.push_back(request);
    d.wake_.notify_all();
    return request;
}

} // namespace

std::shared_ptr<LogFileRequest> LogFile::requestDuration(int64_t first, int64_t second, LogDataFuture::Callback callback)
{
    auto request = std::make_shared<LogFileRequest>(LogFileRequest::Kind::Duration, std::move(callback),
                                                    zarn::GuardedPtr<zarn::GuardedObject>(impl_.get()), impl_.get());
    request->firstTime = first;
    request->secondTime = second;
    return logFileQueueRequest(*impl_, std::move(request));
}

std::shared_ptr<LogFileRequest> LogFile::requestRangeOfTimes(int64_t first, int64_t second,
                                                             LogDataFuture::Callback callback)
{
    auto request = std::make_shared<LogFileRequest>(LogFileRequest::Kind::RangeOfTimes, std::move(callback),
                                                    zarn::GuardedPtr<zarn::GuardedObject>(impl_.get()), impl_.get());
    request->firstTime = first;
    request->secondTime = second;
    return logFileQueueRequest(*impl_, std::move(request));
}

std::shared_ptr<LogFileRequest> LogFile::requestRangeOfDistances(int64_t first, double firstDistance,
                                                                 double secondDistance, LogDataFuture::Callback callback)
{
    auto request = std::make_shared<LogFileRequest>(LogFileRequest::Kind::RangeOfDistances, std::move(callback),
                                                    zarn::GuardedPtr<zarn::GuardedObject>(impl_.get()), impl_.get());
    request->firstTime = first;
    request->firstDistance = firstDistance;
    request->secondDistance = secondDistance;
    return logFileQueueRequest(*impl_, std::move(request));
}

void LogFile::cancelRequest(LogFileRequest& request) { request.releaseWaiter(); }

void LogFile::addListener(zarn::GuardedObject& listener) { impl_->listeners_.add(listener); }

void LogFile::removeListener(zarn::GuardedObject& listener) { impl_->listeners_.remove(listener); }

// --- LogFileImpl: construction, maths information, ECU definitions, requests ---

LogFileImpl::LogFileImpl(LogFile& owner, const zarn::String& path, const LogFileOptions& options,
                         LogFile::Ptr globalLayer)
    : owner_(owner), path_(path), lowPriority_(options.lowPriority), passive_(options.passive),
      keepOnDisk_(options.keepOnDisk), lapBeacon_(options.lapBeacon), makeSource_(options.makeSource),
      globalLayer_(std::move(globalLayer)), units_(zarn::units::UnitSystem::create())
{
}

LogFileImpl::~LogFileImpl()
{
    // After ~LogFile these steps find little left to do: running_ is already false and source_ is
    // empty. They come before the fields are cleared, because the clearing takes no lock and the
    // worker must no longer use them.
    stop();
    joinThread();
    releaseSource();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    thread_.reset();
    units_.reset();
    mathInfo_.reset();
    globalLayer_.reset();
    pendingRequests_.clear();
    completedRequests_.clear();
    liveRequests_.clear();
    distanceMap_.setChannel({});
    distanceChannel_.reset();
    cursorCache_.clear();
}

MathInfoRef LogFileImpl::getMathInfo()
{
    // Only the main thread builds the information. It takes lock_ just to read the flags and to
    // publish, since the provider and collectChannelDefinitions run in between and the latter
    // locks for itself.
    if (zarn::Thread::isMainThread()) {
        MathInfoRef result;
        bool stale = false;
        MathInfoProvider* provider = nullptr;
        {
            Lock held(lock_);
            stale = mathInfoStale_;
            provider = externalProvider_;
        }
        if (stale) {
            zarn::RCPtr<MathInfo> info(new MathInfo);
            MathInfoRef external;
            if (provider != nullptr)
                provider->getMathInfo(external);
            // Without a provider, or when it leaves the reference empty, built-in constants and
            // functions and this log's own units are used.
            if (external) {
                info->functions = external->functions;
                info->constants = external->constants;
                info->units = external->units;
            } else {
                const auto constants = OpaliteMath::builtinConstants();
                info->constants.assign(constants.begin(), constants.end());
                info->functions = allMathFunctionsModel();
                info->units = units_;
            }
            owner_.collectChannelDefinitions(info->channels);
            {
                Lock held(lock_);
                mathInfo_ = MathInfoRef(info);
                result = mathInfo_;
                mathInfoRequestPosted_ = false;
                mathInfoStale_ = false;
            }
        } else {
            Lock held(lock_);
            result = mathInfo_;
            mathInfoRequestPosted_ = false;
        }
        wake_.notify_all();
        return result;
    }

    zarn::GuardedPtr<LogFileImpl> guard(this);
    Lock held(lock_);
    MathInfoRef info = mathInfo_;
    // wake_ serves many purposes, so each wake-up checks again whether the information has arrived
    // or the log is stopping. The posted flag keeps repeated wake-ups from queueing more calls.
    while (running_.load() && !info) {
        if (!mathInfoRequestPosted_) {
            mathInfoRequestPosted_ = true;
            zarn::MessageDelegateServer::instance().postCall([guard] {
                if (LogFileImpl* impl = guard.get())
                    impl->getMathInfo();
            });
        }
        wake_.wait(held);
        info = mathInfo_;
    }
    // A stop yields an empty reference, so callers on other threads have to test for it.
    if (!running_.load())
        return {};
    return info;
}

// Has a posted call request the definition and blocks until it answers or the log stops. It must
// not run on the thread that serves posted calls, which would then wait for itself.
zarn::RefCountedGuardedPtr<zarncom::Zin> LogFileImpl::threadOpenZin(const zarncom::EcuIdentity& identity)
{
    struct ZinRequest {
        bool done = false;
        zarn::RefCountedGuardedPtr<zarncom::Zin> result;
    };
    // Shared ownership is needed because a stop lets the waiting thread leave while the posted
    // call is still queued; that call must still find a live object to write to.
    auto request = std::make_shared<ZinRequest>();
    zarn::GuardedPtr<LogFileImpl> guard(this);
    Lock held(lock_);
    zarn::MessageDelegateServer::instance().postCall([guard, request, identity] {
        LogFileImpl* impl = guard.get();
        if (impl == nullptr) {
            request->done = true;
            return;
        }
        if (impl->running_.load()) {
            try {
                // The definition is requested without lock_, so other users of the log are not
                // held up while it is being found.
                zarn::RefCountedGuardedPtr<zarncom::Zin> zin = zarncom::requestZinForIdentity(identity);
                Lock inner(impl->lock_);
                request->result = std::move(zin);
            } catch (const zarn::Exception& error) {
                Lock inner(impl->lock_);
                // A failed request leaves the result empty and its reason in errorText_; the
                // waiter is still released below.
                impl->errorText_ = error.message();
            } catch (const std::exception& error) {
                Lock inner(impl->lock_);
                impl->errorText_ = zarn::String(error.what());
            }
        }
        Lock inner(impl->lock_);
        request->done = true;
        impl->wake_.notify_all();
    });
    wake_.wait(held, [&] { return request->done || !running_.load(); });
    if (!running_.load())
        throw zarn::OperationAbortedException();
    return request->result;
}

void LogFileImpl::stop()
{
    // The first caller to clear running_ does the shutdown; later ones just wake the waiters
    // again.
    if (!running_.exchange(false)) {
        Lock held(lock_);
        wake_.notify_all();
        return;
    }
    LogDataSource::Ptr source;
    {
        Lock held(lock_);
        // A prompt still waiting for the GUI thread is answered "refused",
        // so that a stop on the GUI thread never waits for itself.
        if (grant_ && !grant_->done) {
            grant_->granted = false;
            grant_->done = true;
        }
        source = source_;
        // Notifying under lock_ means that no waiter can sit between testing running_ and falling
        // asleep, and so miss the signal.
        wake_.notify_all();
    }
    if (source)
        source->detachChannels();
}

void LogFileImpl::joinThread()
{
    // A thread that joined itself would never return, so a call from the worker skips the join.
    if (thread_ && thread_->hasThread() && !thread_->isCurrentThread())
        thread_->join();
}

void LogFileImpl::releaseSource()
{
    LogDataSource::Ptr source;
    {
        Lock held(lock_);
        // Taking the source out under the lock makes dataSource return null from here on, while
        // close runs unlocked because it may report back to this log.
        source = std::move(source_);
        sourceActive_ = false;
    }
    if (!source)
        return;
    source->close();
    // Whoever still holds the source, or a scan that holds it for a moment,
    // must not reach this log once it is gone.
    source->detachHost();
}

void LogFileImpl::cancelRequest(LogDataFuture& future)
{
    future.cancel();
    Lock held(lock_);
    const auto live = liveRequests_.find(&future);
    // The record stays while a completion is still wanted, and a request no longer on record needs
    // nothing more.
    if (future.completionWanted() != 0 || live == liveRequests_.end())
        return;
    // A queued entry keeps the record until the worker or the dispatch
    // passes it by.
    liveRequests_.erase(live);
}

namespace {

// Off the pending queue, onto the completed one unless already there.
void logFileMoveToCompleted(LogFileImpl& d, LogFileRequest& request)
{
    // Callers hold lock_. kept owns the request between the two lists; a request that was not
    // pending leaves it null and nothing is added.
    std::shared_ptr<LogFileRequest> kept;
    for (auto it = d.pendingRequests_.begin(); it != d.pendingRequests_.end(); ++it)
        if (it->get() == &request) {
            kept = *it;
            d.pendingRequests_.erase(it);
            break;
        }
    const bool listed = std::any_of(d.completedRequests_.begin(), d.completedRequests_.end(),
                                    [&](const std::shared_ptr<LogFileRequest>& r) { return r.get() == &request; });
    if (!listed && kept)
        d.completedRequests_.push_back(std::move(kept));
}

} // namespace

void LogFileImpl::completeRequest(LogFileRequest& request)
{
    Lock held(lock_);
    // Marking and moving share one hold, so nobody looking under lock_ sees a finished request
    // still pending.
    request.markDone();
    logFileMoveToCompleted(*this, request);
}

// True means that the request was cancelled and has been taken off the pending queue; false leaves
// both queues untouched.
bool LogFileImpl::takeCancelledRequest(LogFileRequest& request)
{
    if (!request.isCancelled())
        return false;
    Lock held(lock_);
    logFileMoveToCompleted(*this, request);
    return true;
}

} // namespace qmr
