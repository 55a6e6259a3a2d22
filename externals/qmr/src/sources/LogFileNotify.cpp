// Coalesced delivery of a log file's changes to the GUI thread: at most one
// delegate on its way per log, which delivers everything pending in a fixed
// order, signals first, then listeners.

#include "qmr/sources/LogFileImpl.h"
#include "zarn/base/Format.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace qmr {

// Event cannot be deduced, so callers name it; Arg follows from the signal and decides whether the
// event carries a file or a channel. It is called with lock_ released, so a slot or listener that
// calls back into the log does not deadlock on it.
template <typename Event, typename Arg>
void LogFileImpl::deliver(const zarn::Signal<Arg>& signal, Arg argument)
{
    signal.impl()->emit(argument);
    Event event;
    if constexpr (std::is_same_v<Arg, LogFile*>)
        event.file = argument;
    else
        event.channel = argument;
    listeners_.deliver(event);
}

void LogFileImpl::postNotify()
{
    // The pending flags stay set while busy_ is up, so nothing is lost by returning: threadOpen()
    // and a running serviceStep() call this again after lowering the count.
    if (busy_.load() != 0)
        return;
    // Taken first: a saturated handle count throws before anything is marked.
    zarn::GuardedPtr<LogFileImpl> guard(this);
    bool post = false;
    {
        Lock held(lock_);
        if (!notifyPosted_) {
            // DistanceScaleChanged alone waits for the next notification.
            notifyPosted_ = pendingCursorData_ || pendingLapData_ || pendingLimits_ || pendingLoaded_ ||
                            !changedChannels_.empty() || !peakChannels_.empty() || pendingBaseUnits_ ||
                            channelsChangedRequest_.load() == 1 || !completedRequests_.empty();
            post = notifyPosted_;
        }
    }
    if (post)
        zarn::MessageDelegateServer::instance().postCall([guard] {
            // The log can be destroyed while the delegate is queued; the guard then yields null
            // and the call does nothing.
            if (LogFileImpl* impl = guard.get())
                impl->dispatchNotifications();
        });
}

void LogFileImpl::dispatchNotifications()
{
    // A slot may drop the caller's last reference; the log goes once this
    // dispatch is over.
    LogFile::Ptr keep(&owner_);
    LogFile* file = &owner_;
    bool cursors = false;
    bool laps = false;
    bool channelsDue = false;
    bool baseUnits = false;
    bool limits = false;
    bool loadedDue = false;
    bool distance = false;
    {
        Lock held(lock_);
        // Cleared under the same lock that empties the pending flags: a change made later finds
        // notifyPosted_ false and gets a delegate of its own, while one made earlier is taken
        // here.
        notifyPosted_ = false;
        if (pendingCursorData_) {
            pendingCursorData_ = false;
            publishedCursors_ = std::move(readyCursors_);
            readyCursors_ = {};
            cursors = true;
        }
        if (pendingLapData_) {
            pendingLapData_ = false;
            laps = true;
        }
        if (channelsChangedRequest_.load() == 1) {
            channelsChangedRequest_.store(0);
            publishedChannelList_ = channelList_;
            channelsDue = true;
        }
        // Emptied before the swap so that the pending containers come back empty. The GUI-side
        // pair is then walked without lock_ while the worker fills the other.
        changedChannelsGui_.clear();
        peakChannelsGui_.clear();
        changedChannelsGui_.swap(changedChannels_);
        peakChannelsGui_.swap(peakChannels_);
        baseUnits = std::exchange(pendingBaseUnits_, false);
        limits = std::exchange(pendingLimits_, false);
        loadedDue = std::exchange(pendingLoaded_, false);
        distance = std::exchange(pendingDistanceScale_, false);
    }

    // The outcome of the open goes out before the other changes. An empty error text is replaced,
    // so a failed load still carries a message.
    if (loadedDue) {
        events::LogLoaded event;
        event.success = 1;
        if (loaded_.load() == 0) {
            event.success = 0;
            event.message = owner_.errorText();
            if (event.message.empty())
                event.message = zarn::translate(u"Failed to load.").str();
        }
        loaded();
        owner_.logLoaded.impl()->emit(event, keep);
        listeners_.deliver(event);
    }
    if (distance)
        deliver<events::DistanceScaleChanged>(owner_.distanceScaleChanged, file);
    if (cursors)
        deliver<events::CursorData>(owner_.cursorData, file);
    if (laps)
        deliver<events::LapDataChanged>(owner_.lapDataChanged, file);
    for (const LogChannel::Ptr& channel : changedChannelsGui_)
        deliver<events::ChannelChanged>(owner_.channelChanged, channel.get());
    // Two changed channels give two ChannelChanged events and then a single ChannelsChanged, even
    // if the channel list itself was not refreshed.
    if (!changedChannelsGui_.empty())
        channelsDue = true;
    changedChannelsGui_.clear();
    for (const LogChannel::Ptr& channel : peakChannelsGui_)
        deliver<events::PeakDataChanged>(owner_.peakDataChanged, channel.get());
    peakChannelsGui_.clear();
    if (baseUnits)
        deliver<events::BaseUnitsChanged>(owner_.baseUnitsChanged, file);
    if (channelsDue)
        deliver<events::ChannelsChanged>(owner_.channelsChanged, file);

    // The lock is taken afresh for each request and released around complete(), so requests
    // finished meanwhile are picked up by the same loop. An unwanted request is dropped without
    // completing.
    for (;;) {
        std::shared_ptr<LogFileRequest> request;
        bool wanted = false;
        {
            Lock held(lock_);
            if (completedRequests_.empty())
                break;
            request = std::move(completedRequests_.front());
            completedRequests_.pop_front();
            wanted = request->completionWanted() != 0;
            if (!wanted)
                liveRequests_.erase(request.get());
        }
        if (!wanted)
            continue;
        request->complete();
        Lock held(lock_);
        // Erased only after complete(), so the request still counts as live during its callback.
        liveRequests_.erase(request.get());
    }

    if (limits) {
        owner_.limitsChanged.impl()->emit();
        events::LimitsChanged event;
        event.file = file;
        listeners_.deliver(event);
    }
    // This may release the final reference to the log, so neither file nor owner_ may be touched
    // after it.
    keep.reset();
}

} // namespace qmr
