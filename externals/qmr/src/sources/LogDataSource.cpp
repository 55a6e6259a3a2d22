/*
 * Keeps a log's channels in a counted state that writers clone, change and publish whole, so that
 * readers can walk a snapshot without holding lock_. Writers hold lock_ from clone to publish,
 * while stateMutex_ covers just the pointer copy or swap. Calls into channels that may wait or
 * lock again come after lock_ is released, which is why many methods end in a second phase working
 * on a snapshot. Channels hold no count on the source, so their scans are withdrawn before they
 * are told to forget it. The host pointer can be cleared at any time and is tested at each use.
 */
#include "qmr/sources/LogDataSource.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/program/MathChannel.h"
#include "qmr/program/MathLibrary.h"
#include "qmr/sources/InternalChannels.h"
#include "qmr/sources/LogChannelProxy.h"
#include "qmr/sources/LogDataChannel.h"
#include "qmr/sources/LogDataSourceHost.h"
#include "zarn/base/Format.h"
#include "zarn/os/Files.h"

namespace qmr {


LogDataSource::LogDataSource(LogDataSourceHost* host) : host_(host), state_(new ChannelsStateImpl) {}

LogDataSource::~LogDataSource() = default;

// --- channel state ---

LogDataSource::StatePtr LogDataSource::snapshot() const
{
    // Held just long enough to copy the pointer. The copy keeps that state and its channels alive
    // after another thread publishes a new one.
    std::lock_guard<std::mutex> guard(stateMutex_);
    return state_;
}

LogDataSource::StatePtr LogDataSource::cloneState() const
{
    // Callers hold the write lock from here to publishState. Otherwise two writers could clone the
    // same state, and the later publish would lose the earlier change.
    const StatePtr current = snapshot();
    return StatePtr(new ChannelsStateImpl(*current));
}

void LogDataSource::publishState(StatePtr state)
{
    {
        std::lock_guard<std::mutex> guard(stateMutex_);
        std::swap(state_, state);
    }
    // state now holds the previous one: its channels may die here.
}

void LogDataSource::buildChannels(ChannelsStateImpl& state)
{
    // user_ and the maths layer lists are left alone, so a state cloned from the current one keeps
    // them through a rebuild. The name and identifier indexes are emptied and not refilled here.
    state.proxies_.clear();
    state.internal_.clear();
    state.data_.clear();
    state.fileMaths_.clear();
    state.derivedMaths_.clear();
    state.names_.clear();
    state.identifiers_.clear();
    state.baseRate_.reset();

    // basePeriod_ is read from the state, so it has to be set before this method is called.
    state.internal_.push_back(LogChannel::Ptr(new InternalChannelTime(this, state.basePeriod_)));
    state.internal_.push_back(LogChannel::Ptr(new InternalChannelLapTime(this, state.basePeriod_)));
    state.internal_.push_back(LogChannel::Ptr(new InternalChannelLap(this, state.basePeriod_)));

    LogDataInfo info;
    fileInfo(info);
    // i remains the position in the source even when earlier definitions are skipped, because
    // LogDataChannel hands it back to readSamples and indexAtTime.
    for (uint64_t i = 0; i < info.channelCount; ++i) {
        LogChannelInfo::Ptr definition;
        channelDefinition(definition, i);
        if (!definition)
            continue;
        // Channels with their own data, and those calculated from them, are
        // maths channels.
        if (definition->hasFlag(ChannelSettings::kOwnData)) {
            state.fileMaths_.push_back(LogChannel::Ptr(new MathChannel(definition, this)));
            continue;
        }
        // Tested after kOwnData, so a definition with both becomes a plain MathChannel.
        if (definition->hasDataSource()) {
            state.derivedMaths_.push_back(LogChannel::Ptr(new DerivedMathChannel(this, definition)));
            continue;
        }
        // Applies to logged channels alone: maths definitions have already been dealt with above,
        // whatever their sample count.
        if (definition->sampleCount == 0)
            continue;
        LogChannel::Ptr channel;
        switch (definition->effectiveRate().kind) {
        case SampleRate::Fixed:
            channel = LogChannel::Ptr(new LogDataChannelFixedRate(this, definition, i));
            break;
        // These kinds cannot rely on index times period, so each time lookup goes to the source.
        case SampleRate::Variable:
        case SampleRate::Constant:
        case SampleRate::Periodic:
        case SampleRate::Burst:
            channel = LogChannel::Ptr(new LogDataChannel(this, definition, i));
            break;
        default:
            // Off, undefined or unknown: no data to read.
            continue;
        }
        state.data_.push_back(channel);
        // Index 0 is a valid trigger; a negative one means there is none. The proxy is added
        // beside the channel it wraps and does not replace it.
        if (definition->zeroTriggerIndex >= 0)
            state.proxies_.push_back(LogChannel::Ptr(new LogChannelProxy(channel)));
    }
    // Maths definitions listed apart from the channels join the same list as the kOwnData ones,
    // after them.
    for (uint64_t i = 0; i < info.mathsCount; ++i) {
        LogChannelInfo::Ptr definition;
        mathsDefinition(definition, i);
        if (definition)
            state.fileMaths_.push_back(LogChannel::Ptr(new MathChannel(definition, this)));
    }
}

// --- maths layers ---

bool LogDataSource::setMathsLayer1(const MathLibrary& library, const MathInfoRef& context)
{
    return setMathsLayer(1, library, context);
}

bool LogDataSource::setMathsLayer2(const MathLibrary& library, const MathInfoRef& context)
{
    return setMathsLayer(2, library, context);
}

bool LogDataSource::setMathsLayer3(const MathLibrary& library, const MathInfoRef& context)
{
    return setMathsLayer(3, library, context);
}

bool LogDataSource::setMathsLayer(int layer, const MathLibrary& library, const MathInfoRef& context)
{
    // Building calls into channels: no lock of ours may be held.
    std::vector<LogChannel::Ptr> channels;
    // False means that nothing in the layer changed, not that building failed. The published state
    // then stays as it is and the context is not passed on to the channels.
    if (!buildLayerChannels(library, snapshot()->mathsLayer(layer), channels, context))
        return false;
    StatePtr previous;
    StatePtr published;
    {
        WriteLock held(lock_);
        // Read under the same lock as the clone, so the comparison in releaseReplacedChannels
        // covers exactly what this publish replaces.
        previous = snapshot();
        StatePtr state = cloneState();
        state->layerList(layer) = channels;
        state->rebuildIndex();
        publishState(std::move(state));
        published = snapshot();
    }
    // lock_ is free again here, as these calls go into the channels. The entries and generation
    // come from the state just published, not from the one the channels were built against.
    for (const LogChannel::Ptr& channel : channels) {
        channel->updateSharedEntries(published->sharedEntries, published->generation);
        channel->setMathInfo(context);
        channel->status();
    }
    // The channels the layer dropped may outlive this source in a scan.
    releaseReplacedChannels(*previous);
    return true;
}

bool LogDataSource::buildLayerChannels(const MathLibrary& library, const std::vector<LogChannel::Ptr>& old,
                                       std::vector<LogChannel::Ptr>& out, const MathInfoRef& context)
{
    // Set by an edited definition, a new channel or a dropped one. Old channels are updated and
    // detached in place, before the caller publishes the new list.
    bool changed = false;
    for (size_t i = 0; i < library.channelCount(); ++i) {
        const LogChannelInfo::Ptr stored = library.channelAt(i);
        if (!stored)
            continue;
        // A channel keeps its definition, so it gets its own copy instead of sharing the
        // library's.
        const LogChannelInfo::Ptr definition = stored->clone();
        // A script with layer statements belongs to the global maths layer.
        bool global = false;
        // Parsed only to learn whether the script has layer statements. A script that fails to
        // parse or throws counts as not global, so a source with global_ false still gets a
        // channel for it.
        try {
            MathProgram program(context);
            const MathParseResult parsed = parseMathScriptString(definition->script, program, nullptr, context);
            global = parsed.ok && program.layerMode();
        } catch (const MathVMException&) {
            global = false;
        }
        // A script that gains or loses layer statements is skipped here by the source that had it,
        // and the last loop then detaches its old channel.
        if (global != global_)
            continue;
        // Matching by identifier lets a renamed or edited channel keep its object, and with it the
        // references others hold to it.
        const auto found = std::find_if(old.begin(), old.end(), [&](const LogChannel::Ptr& channel) {
            return channel->identifier() == definition->guid;
        });
        LogChannel::Ptr channel = found != old.end() ? *found : LogChannel::Ptr();
        // Done before the enabled test, so an existing channel takes the new definition even if it
        // is about to be dropped as disabled.
        if (auto* maths = dynamic_cast<MathChannel*>(channel.get()); maths != nullptr && maths->updateDefinition(definition))
            changed = true;
        if (!definition->hasFlag(ChannelSettings::kEnabled))
            continue;
        if (!channel) {
            channel = LogChannel::Ptr(new MathChannel(definition, this));
            changed = true;
        }
        out.push_back(channel);
    }
    // With old channels A and B and a library that now enables only A, B is missing from out: it
    // is detached and the layer counts as changed, even if A is the same as before.
    for (const LogChannel::Ptr& channel : old) {
        const bool kept = std::any_of(out.begin(), out.end(), [&](const LogChannel::Ptr& other) {
            return other->identifier() == channel->identifier();
        });
        if (!kept) {
            channel->setDetached();
            changed = true;
        }
    }
    return changed;
}

void LogDataSource::linkSourceChannels()
{
    const StatePtr state = snapshot();
    const auto& all = state->allChannels();
    for (const LogChannel::Ptr& channel : all) {
        const LogChannelInfo::Ptr info = channel->getInfo();
        // The link to the source definition is weak: once that definition is gone, the channel is
        // treated as having no source.
        const LogChannelInfo::Ptr source = info ? info->sourceInfo.lock() : LogChannelInfo::Ptr();
        if (!source || zarn::uuidIsNil(source->guid))
            continue;
        // The definition names its source by identifier. This finds the channel object that
        // carries it in the same snapshot; without a match the channel is left unlinked.
        const auto found = std::find_if(all.begin(), all.end(), [&](const LogChannel::Ptr& candidate) {
            return candidate->identifier() == source->guid;
        });
        if (found != all.end())
            channel->fixupSourceChannel(**found);
    }
}

void LogDataSource::resetProxies()
{
    const StatePtr state = snapshot();
    for (const LogChannel::Ptr& proxy : state->proxies())
        proxy->resetData();
}

// --- lookups ---

LogChannel::Ptr LogDataSource::findChannelByName(const zarn::String& name) const
{
    return snapshot()->findChannel(name);
}

LogChannel::Ptr LogDataSource::findByGuid(const zarn::Uuid& identifier) const
{
    return snapshot()->findByGuid(identifier);
}

zarn::String LogDataSource::firstExistingName(const std::vector<zarn::String>& names) const
{
    return snapshot()->firstExistingName(names);
}

LogChannel::Ptr LogDataSource::findFirstChannel(const std::vector<zarn::String>& names) const
{
    // One snapshot serves both steps, so the name found is looked up in the state it came from.
    const StatePtr state = snapshot();
    const zarn::String name = state->firstExistingName(names);
    return name.empty() ? LogChannel::Ptr() : state->findChannel(name);
}

void LogDataSource::channelNames(std::vector<zarn::String>& out) const { out = snapshot()->sortedNames(); }

void LogDataSource::channels(std::vector<LogChannel::Ptr>& out) const
{
    const StatePtr state = snapshot();
    // Appends to out, whereas channelNames replaces what the caller had there.
    out.reserve(out.size() + state->nameIndex().size());
    for (const auto& entry : state->nameIndex())
        out.emplace_back(entry.second);
}

void LogDataSource::channelDefinitions(std::vector<LogChannelInfo::Ptr>& out) const
{
    const StatePtr state = snapshot();
    out.reserve(out.size() + state->nameIndex().size());
    for (const auto& entry : state->nameIndex())
        out.push_back(entry.second->getInfo());
}

// --- user channels ---

void LogDataSource::addUserChannel(const LogChannel::Ptr& channel)
{
    // Declared before the lock: a replaced state is released after it.
    StatePtr previous;
    // A null channel or one already present changes nothing, yet the host is still notified below.
    if (channel) {
        WriteLock held(lock_);
        previous = snapshot();
        const auto& user = previous->userChannels();
        if (std::find(user.begin(), user.end(), channel) == user.end()) {
            StatePtr state = cloneState();
            state->user_.push_back(channel);
            state->rebuildIndex();
            publishState(std::move(state));
        }
    }
    notifyChannelListChanged();
}

void LogDataSource::removeUserChannel(const LogChannel::Ptr& channel)
{
    StatePtr previous;
    if (channel) {
        channel->setDetached();
        // As a re-open does for the channels it drops.
        cancelLimits(*channel);
        // Taken only after cancelLimits, which acquires the write lock itself.
        WriteLock held(lock_);
        previous = snapshot();
        const auto& user = previous->userChannels();
        if (std::find(user.begin(), user.end(), channel) != user.end()) {
            StatePtr state = cloneState();
            // Erasing from the clone leaves snapshots already handed out unchanged. previous keeps
            // the old state alive until the method returns, after the lock is released.
            std::erase(state->user_, channel);
            state->rebuildIndex();
            publishState(std::move(state));
        }
    }
    notifyChannelListChanged();
}

// --- open and close ---

bool LogDataSource::open(const zarn::String& path, zarn::String* error)
{
    // The state this open replaces: its channels that the new one does not
    // carry are withdrawn once the lock is gone.
    StatePtr previous;
    {
        WriteLock held(lock_);
        if (open_) {
            if (error != nullptr)
                *error = zarn::translate(u"File is already open.").str();
            return false;
        }
        // Set before openImpl runs, so both ways of failing, a false result and an exception, have
        // to clear it again.
        open_ = true;
        StatePtr state;
        bool opened = false;
        try {
            // openImpl fills a clone. If it fails or throws, the clone is discarded and the
            // published channels and path_ stay as they were.
            state = cloneState();
            opened = openImpl(path, error, *state);
        } catch (...) {
            open_ = false;
            throw;
        }
        if (!opened) {
            open_ = false;
            return false;
        }
        // Kept so that the channels the new state does not carry can be found once it has been
        // published.
        previous = snapshot();
        publishState(std::move(state));
        path_ = path;
    }
    releaseReplacedChannels(*previous);
    // Linking and the proxy reset work on the published snapshot, so they follow the publish.
    // Queueing comes last, so that the scans it requests find the sources linked and the proxies
    // reset. It takes the write lock itself and cannot move into the block above.
    linkSourceChannels();
    resetProxies();
    queueAllChannels();
    return true;
}

void LogDataSource::releaseReplacedChannels(const ChannelsStateImpl& previous)
{
    // Outside the write lock: a scan being waited for takes the read lock.
    const StatePtr current = snapshot();
    // Compared by object, not by identifier: a new channel object with the same guid does not save
    // the old one from being released.
    std::unordered_set<const LogChannel*> kept;
    for (const LogChannel::Ptr& channel : current->allChannels())
        kept.insert(channel.get());
    for (const LogChannel::Ptr& channel : previous.allChannels()) {
        if (kept.contains(channel.get()))
            continue;
        // withdraw has to come before forgetSource, because a scan still running may need the
        // source until it ends.
        channel->setDetached();
        limitsQueue().withdraw(channel);
        channel->forgetSource();
    }
}

void LogDataSource::close()
{
    StatePtr closed;
    {
        WriteLock held(lock_);
        open_ = false;
        // The channels stay in the state after a close. They are detached and the shared entries
        // emptied, but names can still be looked up.
        StatePtr state = cloneState();
        for (const LogChannel::Ptr& channel : state->allChannels())
            channel->setDetached();
        state->sharedEntries.clear();
        publishState(std::move(state));
        closeImpl(held);
        // Taken after closeImpl, so the rebuild below works on whatever state is current by then.
        closed = snapshot();
    }
    // Runs without lock_, as rebuild calls into the channels. updateActivation follows outside the
    // block because it takes the write lock itself.
    for (const LogChannel::Ptr& channel : closed->allChannels())
        channel->rebuild();
    updateActivation();
}

// --- switches ---

void LogDataSource::setPassive(bool passive)
{
    // Stores the wish only. Loading data or releasing results happens when updateActivation next
    // runs.
    WriteLock held(lock_);
    passive_ = passive;
}

void LogDataSource::setKeepOnDisk(bool keep)
{
    WriteLock held(lock_);
    keepOnDisk_ = keep;
    keepOnDiskChanged(keep, held);
}

bool LogDataSource::setLapBeacon(uint8_t code)
{
    WriteLock held(lock_);
    // exchange returns the old code, so the result tells whether it changed: setting 3 over 3
    // gives false, 4 over 3 gives true.
    return std::exchange(lapBeaconCode_, code) != code;
}

void LogDataSource::readInfo(LogDataInfo& info)
{
    // Cleared first, so that no value from the caller's earlier use survives where fileInfo leaves
    // a field alone.
    info = LogDataInfo{};
    // The writer (an open building its channels) excludes every reader
    // already; a read lock on top would throw as recursive.
    if (lock_.writerThread() == zarn::RwMutex::currentThreadId()) {
        fileInfo(info);
        return;
    }
    zarn::RwMutex::ReadLock held(lock_);
    fileInfo(info);
}

zarn::String LogDataSource::path() const
{
    zarn::RwMutex::ReadLock held(lock_);
    return path_;
}

bool LogDataSource::isOpen() const
{
    zarn::RwMutex::ReadLock held(lock_);
    return open_;
}

bool LogDataSource::isPassive() const
{
    zarn::RwMutex::ReadLock held(lock_);
    return passive_;
}

bool LogDataSource::keepOnDisk() const
{
    zarn::RwMutex::ReadLock held(lock_);
    return keepOnDisk_;
}

uint8_t LogDataSource::lapBeacon() const
{
    zarn::RwMutex::ReadLock held(lock_);
    return lapBeaconCode_;
}

// --- activation and channel preparation ---

void LogDataSource::updateActivation()
{
    bool active = false;
    StatePtr state;
    {
        WriteLock held(lock_);
        const bool wanted = !passive_;
        // Nothing to do when the source is already in the wanted state, so repeated calls do not
        // load or queue again.
        if (active_.load(std::memory_order_acquire) == wanted)
            return;
        // A released source cannot become active. With passive_ false, wanted is true but active
        // false, and the call goes on to the branch that cancels scans and releases results.
        active = wanted && !isReleased();
        state = snapshot();
        active_.exchange(active, std::memory_order_acq_rel);
    }
    // Called after the lock is released, because prepareChannels, queueLimits and cancelLimits
    // below each take lock_ themselves.
    loadData(active);
    if (active) {
        prepareChannels();
        for (const LogChannel::Ptr& channel : state->allChannels())
            queueLimits(*channel);
    } else {
        // Each scan request is cancelled before the results it would fill are released.
        for (const LogChannel::Ptr& channel : state->allChannels()) {
            cancelLimits(*channel);
            channel->releaseResults();
        }
    }
}

void LogDataSource::prepareChannels()
{
    {
        zarn::RwMutex::ReadLock held(lock_);
        // Goes on if the source is active or is not passive, so channels can be prepared before
        // activation has happened.
        if (!isActive() && passive_)
            return;
    }
    const StatePtr state = snapshot();
    // Maths channels compile against the host's symbol table.
    for (const LogChannel::Ptr& channel : state->allChannels())
        channel->refreshMathInfo();
    // A pass of its own: every channel has refreshed its maths information before the first
    // status() call, since maths channels can refer to one another.
    for (const LogChannel::Ptr& channel : state->allChannels())
        channel->status();
    for (const LogChannel::Ptr& channel : state->allChannels())
        channel->isOutOfDate();
    // The limits are calculated before the value index is built from the channel, and the finished
    // index is then attached to that same channel.
    if (const LogChannel::Ptr distance = state->distanceChannel()) {
        distance->requestLimitsFirst();
        distance->calculateLimits();
        ChannelValueIndex index;
        index.build(*distance);
        distance->setValueIndex(index);
    }
}

LogChannel::Ptr LogDataSource::distanceChannel() const { return snapshot()->distanceChannel(); }

void LogDataSource::detachChannels()
{
    const StatePtr state = snapshot();
    for (const LogChannel::Ptr& channel : state->allChannels())
        channel->setDetached();
}

void LogDataSource::markReleased()
{
    detachChannels();
    released_.store(true, std::memory_order_release);
    // Channels point at this source without counting it. A limits job may
    // hold one of them past this point: end every scan of our channels
    // before we go, then let the channels forget us.
    withdrawScans(true);
}

void LogDataSource::detachHost()
{
    // The relays test this pointer, so later calls to them do nothing. The source itself lives on,
    // which is why withdrawScans is told not to make the channels forget it.
    host_.store(nullptr, std::memory_order_release);
    // A scan that read the host before it was cleared may still be inside it.
    withdrawScans(false);
}

void LogDataSource::withdrawScans(bool forget)
{
    const StatePtr state = snapshot();
    // Must run without the write lock, as withdraw waits for a scan that may be asking for the
    // read lock.
    for (const LogChannel::Ptr& channel : state->allChannels()) {
        limitsQueue().withdraw(channel);
        if (forget)
            channel->forgetSource();
    }
}

void LogDataSource::onLastRelease() { markReleased(); }

// --- limits ---

bool LogDataSource::queueingAllowed() const noexcept
{
    // Reads open_ and passive_ directly, so lock_ must be held; queueLimits and queueAllChannels
    // hold it. An open source that has just been set passive still queues until updateActivation
    // makes it inactive.
    return open_ && (isActive() || !passive_);
}

LimitsQueue& LogDataSource::limitsQueue() const
{
    // A queue set on this source takes precedence over the shared instance.
    LimitsQueue* queue = limitsQueue_.load(std::memory_order_acquire);
    return queue != nullptr ? *queue : LimitsQueue::instance();
}

void LogDataSource::queueChannel(LogChannel& channel)
{
    if (queueingAllowed())
        limitsQueue().enqueue(LogChannel::Ptr(&channel));
}

void LogDataSource::queueAllChannels()
{
    // One lock covers the whole loop. It calls queueChannel and not queueLimits, which would try
    // to take the same lock again.
    WriteLock held(lock_);
    const StatePtr state = snapshot();
    for (const LogChannel::Ptr& channel : state->allChannels())
        queueChannel(*channel);
}

void LogDataSource::queueLimits(LogChannel& channel)
{
    WriteLock held(lock_);
    queueChannel(channel);
}

void LogDataSource::cancelLimits(LogChannel& channel)
{
    // remove is called under the write lock, unlike withdraw, which has to wait for a running
    // scan.
    WriteLock held(lock_);
    limitsQueue().remove(LogChannel::Ptr(&channel));
}

void LogDataSource::prioritiseLimits(LogChannel& channel)
{
    // Making a counted pointer from a reference relies on the count living in the channel, so the
    // channel must already be owned by such pointers.
    const LogChannel::Ptr keep(&channel);
    limitsQueue().moveToFront(keep);
}

bool LogDataSource::needsLimits()
{
    const StatePtr state = snapshot();
    // Returns true at the first channel whose range is empty or inverted: 0 to 0 needs a scan, 0
    // to 100 does not. Channels without a definition are passed over.
    for (const auto& [name, channel] : state->nameIndex()) {
        const LogChannelInfo::Ptr info = channel->getInfo();
        // Comparisons with NaN are false: such a definition counts as scanned.
        if (info && info->scannedRange.low >= info->scannedRange.high)
            return true;
    }
    return false;
}

// --- relays ---

void LogDataSource::channelReset(LogChannel& channel)
{
    // The result of dependsOn is ignored: the call is made for what a dependant does on hearing of
    // the change. LogDataChannel depends on nothing and just returns false.
    const StatePtr state = snapshot();
    for (const LogChannel::Ptr& dependant : state->allChannels())
        dependant->dependsOn(channel);
    // The host is read once into a local, so that clearing host_ between the test and the call
    // cannot turn the pointer null.
    if (LogDataSourceHost* owner = host())
        owner->channelReset(channel);
}

void LogDataSource::channelDefinitionChanged(LogChannel& channel)
{
    // Same order as channelReset: dependants hear of the change before the host does.
    const StatePtr state = snapshot();
    for (const LogChannel::Ptr& dependant : state->allChannels())
        dependant->dependsOn(channel);
    if (LogDataSourceHost* owner = host())
        owner->channelDefinitionChanged(channel);
}

void LogDataSource::channelLimitsChanged(LogChannel& channel, uint64_t first, uint64_t second)
{
    if (LogDataSourceHost* owner = host())
        owner->channelLimitsChanged(channel, first, second);
}

void LogDataSource::channelDataChanged(LogChannel& channel, uint64_t first, uint64_t second)
{
    if (LogDataSourceHost* owner = host())
        owner->channelDataChanged(channel, first, second);
}

// --- host ---

zarn::String LogDataSource::fileName() const
{
    LogDataSourceHost* owner = host();
    return owner != nullptr ? owner->getFilePath() : zarn::String();
}

MathInfoRef LogDataSource::mathInfo() const
{
    // Stays empty when there is no host, so callers have to test the result.
    MathInfoRef info;
    if (LogDataSourceHost* owner = host())
        owner->getMathInfo(info);
    return info;
}

MathInfoRef LogDataSource::cachedMathInfo() const
{
    LogDataSourceHost* owner = host();
    return owner != nullptr ? owner->getCachedMathInfo() : MathInfoRef();
}

void LogDataSource::notifyChannelListChanged()
{
    if (LogDataSourceHost* owner = host())
        owner->channelListChanged();
}

std::shared_ptr<zarn::units::UnitSystem> LogDataSource::unitSystem() const
{
    // Without units from the host, each call creates a unit system of its own.
    if (const MathInfoRef info = cachedMathInfo(); info && info->units)
        return info->units;
    return zarn::units::UnitSystem::create();
}

const zarn::units::UnitsModel* LogDataSource::hostUnitsModel() const
{
    const MathInfoRef info = cachedMathInfo();
    if (!info || !info->units)
        return nullptr;
    std::lock_guard<std::mutex> guard(unitsMutex_);
    // The pointer returned is a plain one into the unit system. hostUnits_ keeps that system alive
    // until a later call stores different units, so callers should not hold on to the pointer.
    hostUnits_ = info->units;
    return &hostUnits_->active();
}

// --- base behaviours of the kinds' operations ---

void LogDataSource::loggedDate(zarn::DateTime& out) { out = zarn::DateTime{}; }

void LogDataSource::fileDate(zarn::DateTime& out)
{
    // Asked before the read lock is taken, so an override is free to lock for itself. A default
    // DateTime means that the log gives no date.
    loggedDate(out);
    if (out != zarn::DateTime{})
        return;
    zarn::RwMutex::ReadLock held(lock_);
    // With no path, out keeps the default date.
    if (!path_.empty())
        out = zarn::dateTimeFromFileTime(zarn::fileTimeOrZero(path_));
}

// Base answers for a source without ECU features. The queries return false, and loadCalibration
// does so without touching its error text.
bool LogDataSource::isEcuLog() { return false; }

bool LogDataSource::hasEcuDefinition() { return false; }

bool LogDataSource::checkEcuDefinition(int64_t, int64_t) { return false; }

bool LogDataSource::isEcuLogFile() { return false; }

bool LogDataSource::loadCalibration(int64_t, zarn::String*) { return false; }

// Forwards to save, which takes the same arguments in the opposite order.
bool LogDataSource::saveTo(const zarn::String& target, zarn::String* error) { return save(error, target); }

void LogDataSource::ecuIdentity(zarncom::EcuIdentity& out) { out = zarncom::EcuIdentity(); }

SetupAclInterface* LogDataSource::accessControl() { return nullptr; }

// Does nothing by default. updateActivation calls it with the new active state on every change,
// before it prepares channels or releases results.
void LogDataSource::loadData(bool) {}

void LogDataSource::keepOnDiskChanged(bool, const WriteLock&) {}

} // namespace qmr
