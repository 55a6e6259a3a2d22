// The log file's worker thread: the open (file type, data source, access,
// installation, the first derived data) and then the service loop.

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "qmr/sources/LogDataSourceGlobal.h"
#include "qmr/sources/LogFileImpl.h"
#include "qmr/stf/SetupAcl.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Path.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace qmr {

namespace {

std::mutex& logFileAccessPromptMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers must hold logFileAccessPromptMutex() while they read or replace the returned prompt.
LogAccessPrompt& logFileAccessPrompt()
{
    static LogAccessPrompt prompt;
    return prompt;
}

// -1: one step nicer than the process; 0: the process's own. A thread may
// not be allowed to come back up, which leaves it where it is.
void logFileSetPriority(int level)
{
    // -1 is a valid nice value, so only errno can tell a failure; it is cleared first because a
    // successful call leaves an old error in place.
    errno = 0;
    const int process = getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        return;
    (void)setpriority(PRIO_PROCESS, gettid(), level < 0 ? process + 1 : process);
}

class LogFileThread final : public zarn::Thread {
public:
    explicit LogFileThread(LogFileImpl& impl) : impl_(impl) {}
    // Stopped here and not left to the base destructor, by which time requestStop() would no
    // longer reach this class's override.
    ~LogFileThread() override { stop(); }

protected:
    void run() override { impl_.threadMain(); }
    void requestStop() override
    {
        // Taking lock_ keeps the wake-up from falling between a waiter's check of its condition
        // and its going to sleep, where it would be missed.
        LogFileImpl::Lock held(impl_.lock_);
        impl_.wake_.notify_all();
    }

private:
    LogFileImpl& impl_;
};

} // namespace

void setLogAccessPrompt(LogAccessPrompt prompt)
{
    std::lock_guard<std::mutex> guard(logFileAccessPromptMutex());
    logFileAccessPrompt() = std::move(prompt);
}

void LogFileImpl::start()
{
    thread_ = std::make_unique<LogFileThread>(*this);
    thread_->start();
}

bool LogFileImpl::threadMain()
{
    zarn::Thread::setThreadName(globalLayer_ ? u"LogFile Thread" : u"Global Layer Thread");
    if (!threadOpen())
        return false;
    while (running_.load()) {
        // A failing step does not end the worker: it is logged and the loop goes on after two
        // seconds, or ends early when the log is stopped.
        try {
            serviceStep();
        } catch (const std::exception& error) {
            zarn::logging::error("Log file '", zarn::toUtf8(path_), "': a service step failed: ", error.what());
            Lock held(lock_);
            wake_.wait_for(held, std::chrono::milliseconds(2000), [&] { return !running_.load(); });
        }
    }
    return true;
}

bool LogFileImpl::threadOpen()
{
    // While busy_ is up postNotify() returns at once, so what the open produces is held back until
    // the single notification at its end.
    busy_.fetch_add(1);
    logFileSetPriority(lowPriority_ ? -1 : 0);
    bool passive = false;
    {
        Lock held(lock_);
        passive = passive_;
    }
    LogDataSource::Ptr source;
    zarn::String failure;
    bool result = false;
    bool handled = false;
    try {
        if (path_ == zarn::String(kGlobalLayerPath)) {
            source = LogDataSource::Ptr(new LogDataSourceGlobal(&owner_));
        } else {
            zarn::Thread::setThreadName(zarn::String(u"LogFile Thread: ") + zarn::fileName(path_));
            if (makeSource_)
                source = makeSource_(&owner_);
            else
                source = makeLogDataSource(logFileType(path_), &owner_);
            if (!source)
                failure = zarn::translate(u"Unrecognised file type for '%1'").arg(path_).str();
        }
        if (source) {
            source->setPassive(passive);
            source->setKeepOnDisk(true);
            zarn::String error;
            if (!source->open(path_, &error)) {
                failure = error;
                source.reset();
            } else if (SetupAclInterface* acl = source->accessControl(); acl != nullptr && acl->hasAcl()) {
                {
                    Lock held(lock_);
                    // syncMainThreadGrantAccess() copies this reference into its delegate, so it
                    // must be in place before the call.
                    openingSource_ = source;
                }
                const bool granted = syncMainThreadGrantAccess(acl, path_, "view_log");
                {
                    Lock held(lock_);
                    openingSource_.reset();
                }
                if (!granted) {
                    source.reset();
                    failure = zarn::translate(u"Access denied").str();
                }
            }
        }
        if (source && running_.load()) {
            // -1 means that no beacon is set and has to be filtered out here, since the mask would
            // turn it into 255.
            if (lapBeacon_ != -1)
                source->setLapBeacon(uint8_t(lapBeacon_ & 0xff));
            {
                Lock held(lock_);
                // Read again under the lock, because passive_ may have changed since the copy
                // taken before the open.
                source->setPassive(passive_);
                source->setKeepOnDisk(keepOnDisk_);
                source_ = source;
                sourceActive_ = source->isActive();
                source->readInfo(info_);
                lapsRequested_ = true;
                mathsPermitted_ = info_.flag != 0;
            }
            // The order matters: newly applied maths make the distance map stale, so it is rebuilt
            // after them, and the channel list is read once the source has prepared its channels.
            applyPendingMarkers();
            applyMathLayer1();
            applyMathLayer2();
            rebuildDistanceMap();
            source->prepareChannels();
            refreshChannelList();
            logFileSetPriority(0);
            {
                Lock held(lock_);
                result = source_ != nullptr;
            }
            if (result)
                loadCachedChannelLimits();
        }
        // Tells an open that ran to its end from one that threw. An exception's own text is kept
        // as it is; only a handled failure gets the fallback texts below.
        handled = true;
    } catch (const zarn::Exception& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = zarn::String(error.what());
    }
    if (handled && !result) {
        if (running_.load()) {
            if (failure.empty())
                failure = zarn::translate(u"Failed to load.").str();
        } else {
            failure = zarn::translate(u"Aborted loading").str();
        }
    }
    source.reset();
    // Lowered before postNotify(), which would otherwise return without posting and leave the load
    // result unannounced.
    busy_.fetch_sub(1);
    {
        Lock held(lock_);
        loaded_.exchange(result ? 1 : 0);
        failureText_ = failure;
        pendingLoaded_ = true;
    }
    postNotify();
    return result;
}

// Blocks the worker until the GUI thread has answered, or a stop has done so through grant_. It
// must not be called on the GUI thread, which has to run the delegate.
bool LogFileImpl::syncMainThreadGrantAccess(SetupAclInterface* acl, const zarn::String& path,
                                            const std::string& permission)
{
    if (acl->hasPermission(permission.c_str()))
        return true;
    auto state = std::make_shared<GrantState>();
    zarn::GuardedPtr<LogFileImpl> guard(this);
    // Held from here into the wait, so the delegate, which needs lock_ first, cannot answer before
    // the worker is waiting.
    Lock held(lock_);
    if (!running_.load())
        return false;
    grant_ = state;
    // The delegate keeps the source, and so the access list, alive even when
    // a stop answered for it and the open went on without it.
    LogDataSource::Ptr keep = openingSource_;
    zarn::MessageDelegateServer::instance().postCall([guard, state, acl, keep, path, permission] {
        if (LogFileImpl* impl = guard.get()) {
            Lock inner(impl->lock_);
            // Already answered by a stop: no prompt is shown for an open that no longer waits.
            if (state->done)
                return;
        } else {
            return;
        }
        bool granted = false;
        try {
            LogAccessPrompt prompt;
            {
                // The prompt is copied so that it runs with neither mutex held; it may take long,
                // and may itself set a new prompt.
                std::lock_guard<std::mutex> promptGuard(logFileAccessPromptMutex());
                prompt = logFileAccessPrompt();
            }
            const zarn::String message =
                zarn::translate(u"A password is required to open %0").arg(zarn::fileName(path)).str();
            granted = prompt ? prompt(acl, permission, message) : false;
        } catch (...) {
            // A throwing prompt counts as a refusal; done is still set below, without which the
            // worker would go on waiting.
            granted = false;
        }
        if (LogFileImpl* impl = guard.get()) {
            Lock inner(impl->lock_);
            if (!state->done) {
                state->granted = granted;
                state->done = true;
            }
            impl->wake_.notify_all();
        }
    });
    wake_.wait(held, [&] { return state->done; });
    grant_.reset();
    return state->granted;
}

void LogFileImpl::applyPendingMarkers()
{
    LogDataMarkerList pending;
    int32_t mode = 0;
    LogDataSource::Ptr source;
    {
        Lock held(lock_);
        if (!markersPending_)
            return;
        pending = pendingMarkers_;
        mode = markerMode_;
        source = source_;
    }
    if (source) {
        // A positive mode replaces the source's whole marker list. Otherwise the pending markers
        // only update those with the same kind, time and code: with three markers in the source
        // and one match pending, all three are handed back, one of them altered. A pending marker
        // with no match is dropped.
        if (mode > 0) {
            source->setMarkers(pending);
        } else {
            LogDataMarkerList copy;
            if (const LogDataMarkerInfo::Ptr current = source->markerInfo())
                copy = current->markers;
            for (const LogDataMarker& marker : pending)
                for (LogDataMarker& found : copy)
                    if (found.kind == marker.kind && found.time == marker.time && found.code == marker.code) {
                        found.enabled = marker.enabled;
                        found.flag = marker.flag;
                        found.split = marker.split;
                        break;
                    }
            source->setMarkers(copy);
        }
    }
    Lock held(lock_);
    markersPending_ = false;
    pendingMarkers_.clear();
}

void LogFileImpl::loadCachedChannelLimits()
{
    std::vector<LogChannel::Ptr> channels;
    owner_.collectChannels(channels);
    for (const LogChannel::Ptr& channel : channels)
        channel->loadCachedLimits();
}

} // namespace qmr
