/*
 * Stands in for another channel and can put a zero-corrected version of it in its place. Reads go
 * to the current channel, which is the adjustment if there is one and the target otherwise. When
 * definitions change, the proxy takes a snapshot, derives a maths script from it, builds a hidden
 * maths channel and swaps it in if the snapshot still holds. The channel lock guards the swap,
 * while building channels and removing them from the source happen outside it.
 */
#include "qmr/sources/LogChannelProxy.h"

#include <mutex>
#include <utility>

#include "qmr/channels/OrderedCriticalSection.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/program/MathChannel.h"
#include "qmr/sources/LogDataSource.h"
#include "zarn/base/Format.h"

namespace qmr {

namespace {

// Marks a proxy's definition.
constexpr uint32_t kProxyDefinitionFlag = 1u << 3;

LogChannelInfo::Ptr proxyDefinition(const LogChannel& target)
{
    const LogChannelInfo::Ptr info = target.getInfo();
    LogChannelInfo::Ptr copy = info ? info->cloneBare() : LogChannelInfo::create();
    copy->flags |= kProxyDefinitionFlag;
    return copy;
}

// A channel between "'" as the maths reads it: its name, or its identifier
// key where the name cannot stand there.
zarn::String proxyReference(const LogChannel& channel)
{
    const zarn::String name = channel.getName();
    return u"'" + (isQuotableChannelName(name) ? name : channel.identifierKey()) + u"'";
}

} // namespace

// The base is initialised before target_, so the target is still there to be read when the
// definition is copied.
LogChannelProxy::LogChannelProxy(LogChannel::Ptr target)
    : LogChannel(proxyDefinition(*target), target->dataSource()), target_(std::move(target))
{
}

// The adjustment, then the target, then the channel part.
LogChannelProxy::~LogChannelProxy()
{
    adjustment_.reset();
}

// Returns a counted pointer, so the caller can go on using the channel after the lock is released,
// even if another thread swaps the adjustment meanwhile.
LogChannel::Ptr LogChannelProxy::currentChannel() const
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    return adjustment_ ? adjustment_ : target_;
}

LogChannel::Ptr LogChannelProxy::adjustment() const
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    return adjustment_;
}

uint64_t LogChannelProxy::readBlock(RawSampleBlock& block, uint64_t& nextIndex)
{
    const LogChannel::Ptr current = currentChannel();
    const LogChannelInfo::Ptr info = current->getInfo();
    // A swap can change the storage type. A block laid out for the former type gets nothing rather
    // than values read the wrong way.
    if (!info || info->rawLayout.storageType != block.fieldMap.storageType)
        return 0;
    return current->readBlock(block, nextIndex);
}

bool LogChannelProxy::indexAtTime(int64_t time, uint64_t& index) { return currentChannel()->indexAtTime(time, index); }

int64_t LogChannelProxy::timeAt(uint64_t index) { return currentChannel()->timeAt(index); }

bool LogChannelProxy::hasData() { return target_->hasData(); }

// More than a query: asked about the channel it currently reads, the proxy also brings its
// adjustment, definition and limits up to date. It answers true for any channel but itself.
bool LogChannelProxy::dependsOn(LogChannel& channel)
{
    if (&channel == this)
        return false;
    if (&channel == currentChannel().get()) {
        updateAdjustment();
        refreshDefinition();
        queueLimits();
    }
    return true;
}

void LogChannelProxy::refreshDefinition()
{
    // setAdjustment calls this with the lock already held, so the lock must allow the same thread
    // to enter twice.
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const LogChannelInfo::Ptr info = getInfo();
    const LogChannel::Ptr& current = adjustment_ ? adjustment_ : target_;
    const LogChannelInfo::Ptr from = current->getInfo();
    const LogChannelInfo::Ptr target = target_->getInfo();
    if (!info || !from)
        return;
    // Works on a copy and then replaces the definition, so holders of the old one do not see it
    // half changed. Name and flags stay the proxy's own; layout and sample count come from the
    // current channel.
    const LogChannelInfo::Ptr copy = info->clone();
    copy->rawLayout = from->rawLayout;
    copy->setSampleCount(from->sampleCount);
    // The old limits belong to the former values and are cleared.
    copy->minimum = 0.0;
    copy->maximum = 0.0;
    copy->viewRange = Range{};
    copy->scannedRange = Range{};
    // An adjustment delivers engineering values: nothing to convert.
    copy->setSensorInfo(!adjustment_ && target && target->sensorInfo() ? target->sensorInfo()->clone()
                                                                       : zarn::RCPtr<LogSensorInfo>());
    setInfo(copy);
}

int64_t LogChannelProxy::duration() { return target_->duration(); }

bool LogChannelProxy::storedLimits(double& minimum, double& maximum)
{
    return currentChannel()->storedLimits(minimum, maximum);
}

bool LogChannelProxy::isCalculated() { return target_->isCalculated(); }

void LogChannelProxy::resetData()
{
    updateAdjustment();
    LogChannel::resetData();
}

bool LogChannelProxy::loadCachedLimits()
{
    // The target's limits do not fit values that have had a zero subtracted.
    if (currentChannel() != target_)
        return false;
    if (!target_->loadCachedLimits())
        return false;
    const LogChannelInfo::Ptr info = target_->getInfo();
    if (!info)
        return false;
    setStatistics(info->scannedRange, info->rangeParam1, info->rangeParam2, info->rangeParam3, true);
    return true;
}

// --- the adjustment ---

LogChannelProxy::Snapshot LogChannelProxy::snapshot() const
{
    Snapshot taken;
    // Both counters in one number, the proxy's in the low half: 5 and 2 give 0x0000000200000005.
    // They are read before the definitions, so a change in between makes the later comparison fail
    // instead of passing unnoticed.
    taken.counters = uint64_t(changeCounter()) | (uint64_t(target_->changeCounter()) << 32);
    taken.proxy = getInfo();
    taken.target = target_->getInfo();
    return taken;
}

bool LogChannelProxy::needsAdjustment(const Snapshot& snapshot)
{
    if (!snapshot.proxy || !snapshot.target)
        return false;
    // Proxy and target must both carry the zero trigger flag, and the target needs a trigger index
    // as well.
    return snapshot.proxy->hasFlag(ChannelSettings::kZeroTrigger) &&
           snapshot.proxy->hasFlag(ChannelSettings::kKeptFlag25) &&
           snapshot.target->hasFlag(ChannelSettings::kZeroTrigger) && snapshot.target->zeroTriggerIndex >= 0;
}

// The script subtracts the zero channel from the target, or 0 where the zero is not valid. For a
// target named Speed the zero channel is looked up as ~Z:Speed. An empty script means no
// adjustment.
zarn::String LogChannelProxy::adjustmentScript(const Snapshot& snapshot) const
{
    if (!needsAdjustment(snapshot))
        return {};
    const auto* source = dynamic_cast<const LogDataSource*>(dataSource());
    if (source == nullptr)
        return {};
    const LogChannel::Ptr zero = source->findChannelByName(u"~Z:" + snapshot.target->name);
    if (!zero)
        return {};
    const zarn::String zeroReference = proxyReference(*zero);
    return zarn::format(u"'%0' - if (is_valid(%1),%1,0)").arg(target_->identifierKey()).arg(zeroReference).str();
}

void LogChannelProxy::updateAdjustment()
{
    const Snapshot taken = snapshot();
    if (applyScript(adjustmentScript(taken), taken))
        queueLimits();
}

bool LogChannelProxy::applyScript(const zarn::String& script, const Snapshot& taken)
{
    // No script: an existing adjustment is taken away.
    if (script.empty())
        return setAdjustment(LogChannel::Ptr(), taken);
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        // Spares building a channel for a snapshot that is already out of date, or one that would
        // repeat the present script.
        if (snapshot().counters != taken.counters)
            return false;
        if (adjustment_) {
            const LogChannelInfo::Ptr current = adjustment_->getInfo();
            if (current && current->script == script)
                return false;
        }
    }
    auto* source = dynamic_cast<LogDataSource*>(dataSource());
    if (source == nullptr)
        return false;
    // A maths channel of its own, named by its own identifier and hidden.
    const LogChannelInfo::Ptr definition = LogChannelInfo::create();
    definition->setFlag(ChannelSettings::kOwnData, true);
    definition->setFlag(ChannelSettings::kCalculated, true);
    definition->setFlag(ChannelSettings::kVisible, false);
    definition->script = script;
    definition->name = identifierKeyOf(definition->guid);
    const LogChannel::Ptr made(new MathChannel(definition, source));
    // Added to the source before the swap, because setAdjustment removes it from there again if
    // the snapshot no longer holds.
    source->addUserChannel(made);
    made->status();
    return setAdjustment(made, taken);
}

bool LogChannelProxy::setAdjustment(const LogChannel::Ptr& channel, const Snapshot& taken)
{
    // Holds whichever channel loses: the new one if the swap is refused, the former adjustment if
    // it goes through.
    LogChannel::Ptr handedBack = channel;
    bool changed = false;
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        // Checked again under the lock, since definitions may have changed while the channel was
        // being built.
        if (snapshot().counters == taken.counters && channel != adjustment_) {
            handedBack = std::exchange(adjustment_, channel);
            changed = true;
            refreshDefinition();
        }
    }
    if (handedBack) {
        if (auto* source = dynamic_cast<LogDataSource*>(dataSource()))
            source->removeUserChannel(handedBack);
    }
    // The base version on purpose: the proxy's own resetData would call updateAdjustment and lead
    // back here.
    if (changed)
        LogChannel::resetData();
    return changed;
}

} // namespace qmr
