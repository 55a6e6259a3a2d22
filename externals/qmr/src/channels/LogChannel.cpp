/*
 * Changes a channel by replacing its definition. Under the channel lock a method takes the current
 * definition, edits a clone and installs it, so a reader that already has a pointer from getInfo
 * is not affected by the edit; a separate definition lock covers just the pointer itself. Calls to
 * the data source that follow such a change come after the method has released the channel lock.
 * That lock refuses a thread that already holds the source's write lock, which fixes the order as
 * channel first, source second. Once forgetSource has run, notifications and limit requests do
 * nothing.
 */
#include "qmr/channels/LogChannel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "qmr/channels/LogChannelSource.h"
#include "qmr/channels/RawSampleBlock.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/thread/RwMutex.h"
#include "zarn/units/UnitsModel.h"

namespace qmr {

LogChannelSource::~LogChannelSource() = default;

// --- the ordered channel lock ---

void OrderedCriticalSection::lock()
{
    const uint32_t self = zarn::RwMutex::currentThreadId();
    const LogChannelSource* source = source_.load(std::memory_order_acquire);
    // A thread that holds the source's write lock and waits here could deadlock with one that
    // holds this lock and waits for the source. The test comes before the mutex is taken, so the
    // exception leaves nothing locked.
    if (source != nullptr && source->sourceLock().writerThread() == self)
        throw zarn::Exception(zarn::translate(u"Lock ordering violation"));
    mutex_.lock();
    owner_.store(self, std::memory_order_relaxed);
    depth_.fetch_add(1, std::memory_order_relaxed);
}

void OrderedCriticalSection::unlock() noexcept
{
    // fetch_sub returns the count before the decrement, so 1 means the last hold is going; an
    // inner unlock, 2 to 1, keeps the owner. The owner is cleared while the mutex is still held,
    // since afterwards another thread may have stored its own id, which this store would wipe out.
    if (depth_.fetch_sub(1, std::memory_order_relaxed) == 1)
        owner_.store(0, std::memory_order_relaxed);
    mutex_.unlock();
}

uint32_t OrderedCriticalSection::owner() const noexcept { return owner_.load(std::memory_order_relaxed); }

// From here on lock() finds no source and skips the order test.
void OrderedCriticalSection::forgetSource() noexcept { source_.store(nullptr, std::memory_order_release); }

int32_t OrderedCriticalSection::depth() const noexcept { return depth_.load(std::memory_order_relaxed); }

// --- base ---

LogChannelBase::LogChannelBase(LogChannelInfo::Ptr info, const LogChannelSource* source)
    : lock_(source), identifier_(info ? info->guid : zarn::uuidNil()), info_(std::move(info))
{
}

LogChannelBase::~LogChannelBase() = default;

// The pointer is returned by value, so the caller's definition stays alive after a replacement.
// Two calls may return different definitions, which is why the methods below fetch it once and
// work on that.
LogChannelInfo::Ptr LogChannelBase::getInfo() const
{
    std::lock_guard<std::recursive_mutex> lock(definitionLock_);
    return info_;
}

void LogChannelBase::installInfo(LogChannelInfo::Ptr info)
{
    LogChannelInfo::Ptr previous;
    {
        std::lock_guard<std::recursive_mutex> lock(definitionLock_);
        previous = std::exchange(info_, std::move(info));
    }
    // The old definition may take its dependants with it: not under the lock.
}

// --- channel ---

LogChannel::LogChannel(LogChannelInfo::Ptr info, LogChannelSource* source)
    : LogChannelBase(std::move(info), source), source_(source)
{
}

LogChannel::~LogChannel() = default;

// A key for which the index has no start gives 0, the same number as a start at the first sample.
uint64_t LogChannel::indexAtValue(const zarncom::ScalarValue& key)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    return valueIndex_.startFor(key).value_or(0);
}

// The short bodies from here to checkOutOfDate answer for a channel that computes nothing: it is
// not out of date and depends on no name.
ChannelStatus LogChannel::status() { return ChannelStatus{}; }

bool LogChannel::isOutOfDate() { return false; }

void LogChannel::requestUpdate() {}

bool LogChannel::dependsOnName(const zarn::String&) { return false; }

bool LogChannel::checkOutOfDate() { return false; }

void LogChannel::refreshMathInfo() {}

void LogChannel::setMathInfo(const zarn::RCPtrConst<MathInfo>&) {}

void LogChannel::errorText(zarn::String& text, zarn::String& second, bool& empty)
{
    const LogChannelInfo::Ptr info = getInfo();
    zarn::String found;
    if (info) {
        // The definition's own text wins; the root of its source chain is asked only when that is
        // empty. Both outputs receive the same text.
        found = info->auxText;
        if (found.empty())
            if (const LogChannelInfo::Ptr root = info->rootSource())
                found = root->auxText;
    }
    text = found;
    second = found;
    empty = found.empty();
}

void LogChannel::releaseResults() {}

void LogChannel::updateSharedEntries(const std::vector<MathSharedEntry>&, int32_t) {}

void LogChannel::rebuild() {}

void LogChannel::notifyDefinitionChanged()
{
    if (LogChannelSource* source = dataSource())
        source->channelDefinitionChanged(*this);
}

void LogChannel::resetData()
{
    if (LogChannelSource* source = dataSource())
        source->channelReset(*this);
    // Declared outside the locked block, so the old entries are freed after the lock is released
    // and the index is left empty.
    std::vector<ValueIndexEntry> dropped;
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        valueIndex_.swap(dropped);
    }
}

void LogChannel::notifyLimitsChanged()
{
    if (LogChannelSource* source = dataSource())
        source->channelLimitsChanged(*this, 0, 0);
}

void LogChannel::notifyDataChanged()
{
    if (LogChannelSource* source = dataSource())
        source->channelDataChanged(*this, 0, 0);
}

int32_t LogChannel::generation() { return 0; }

void LogChannel::collectSources(std::vector<Ptr>&) {}

void LogChannel::setInfo(LogChannelInfo::Ptr info)
{
    installInfo(std::move(info));
    // Counted after the definition is in place: a thread that sees the new count and then calls
    // getInfo gets this definition or a later one.
    changeCounter_.fetch_add(1, std::memory_order_acq_rel);
}

zarn::String LogChannel::getName() const
{
    const LogChannelInfo::Ptr info = getInfo();
    return info ? info->name : zarn::String();
}

// The key is "~{" and 32 hex digits, 34 characters in all. A nil identifier gives an empty key.
zarn::String LogChannel::identifierKeyOf(const zarn::Uuid& identifier)
{
    if (zarn::uuidIsNil(identifier))
        return {};
    char digits[33];
    zarn::toHex16(identifier.bytes.data(), digits);
    zarn::String key(u"~{");
    for (int i = 0; i < 32; ++i)
        key.push_back(char16_t(digits[i]));
    return key;
}

SampleRate LogChannel::rate() const
{
    const LogChannelInfo::Ptr info = getInfo();
    return info ? info->effectiveRate() : SampleRate();
}

bool LogChannel::isConstant() const
{
    const LogChannelInfo::Ptr info = getInfo();
    if (!info)
        return false;
    // The kind of rate decides first and the sample count only when it settles nothing: a
    // variable-rate channel with one sample is not constant, while one of another kind with 0 or 1
    // samples is.
    const SampleRate effective = info->effectiveRate();
    if (effective.kind == SampleRate::Constant)
        return true;
    return effective.kind != SampleRate::Variable && info->sampleCount < 2;
}

void LogChannel::processBlock(RawSampleBlock& block) const
{
    if (const LogChannelInfo::Ptr info = getInfo())
        info->convertBlock(block);
}

const zarn::units::UnitsModel& LogChannel::unitsModel() const
{
    if (const LogChannelSource* source = dataSource())
        if (const zarn::units::UnitsModel* model = source->hostUnitsModel())
            return *model;
    return zarn::units::UnitsModel::builtIn();
}

bool LogChannel::setDefaultUnits(const zarn::units::UnitID& units)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const LogChannelInfo::Ptr info = getInfo();
    // Defaults fill a gap only: units that are already in effect are left alone. The lock spans
    // the test, the clone and the installation, so two callers cannot both find the gap.
    if (!info || !info->effectiveUnits().empty())
        return false;
    const LogChannelInfo::Ptr copy = info->clone();
    const bool changed = copy->setUnitsOverride(units);
    setInfo(copy);
    return changed;
}

void LogChannel::applyDefaultUnits(const zarn::units::UnitID& units)
{
    if (setDefaultUnits(units))
        notifyDefinitionChanged();
}

void LogChannel::markDerived()
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const LogChannelInfo::Ptr info = getInfo();
    if (!info)
        return;
    const LogChannelInfo::Ptr copy = info->clone();
    copy->setFlag(ChannelSettings::kListed, true);
    // Installed directly and not through setInfo, so the change counter stays where it is.
    installInfo(copy);
}

void LogChannel::fixupSourceChannel(LogChannel& channel)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const LogChannelInfo::Ptr info = getInfo();
    if (!info)
        return;
    const LogChannelInfo::Ptr copy = info->clone();
    // This throws when the channel does not match the recorded source. It works on the copy, so
    // the installed definition is then unchanged.
    copy->fixupSource(channel);
    setInfo(copy);
}

void LogChannel::requestLimitsFirst()
{
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        const LogChannelInfo::Ptr info = getInfo();
        // The flag is set once, so repeated requests do not replace the definition again, but the
        // source is asked on each call.
        if (info && !info->hasFlag(ChannelSettings::kLimitsPriority)) {
            const LogChannelInfo::Ptr copy = info->clone();
            copy->setFlag(ChannelSettings::kLimitsPriority, true);
            setInfo(copy);
        }
    }
    if (LogChannelSource* source = dataSource()) {
        // A counted reference keeps the channel alive until the source returns, even if the last
        // other reference goes during the call.
        const Ptr keep(this);
        source->prioritiseLimits(*this);
    }
}

namespace {

bool rangesDiffer(const ChannelSettings::Range& a, const ChannelSettings::Range& b) noexcept
{
    // NaN differs from everything, itself included.
    return !(a.low == b.low) || !(a.high == b.high);
}

} // namespace

void LogChannel::setStatistics(const Range& range, double mean, double deviation, int32_t decimals, bool final)
{
    bool changed = false;
    {
        std::lock_guard<OrderedCriticalSection> lock(channelLock());
        const LogChannelInfo::Ptr info = getInfo();
        if (!info)
            return;
        changed = (rangesDiffer(range, info->viewRange) && !(mean == info->rangeParam1) &&
                   !(deviation == info->rangeParam2) && decimals != info->rangeParam3) ||
                  (final && rangesDiffer(range, info->scannedRange));
        if (changed) {
            const LogChannelInfo::Ptr copy = info->clone();
            copy->viewRange = range;
            // Only a final result leaves a scanned range; a provisional one resets it to the
            // default.
            copy->scannedRange = final ? range : Range{};
            copy->rangeParam1 = mean;
            copy->rangeParam2 = deviation;
            copy->rangeParam3 = decimals;
            copy->displayCacheIndex.store(-1);
            setInfo(copy);
        }
    }
    if (changed)
        notifyLimitsChanged();
}

void LogChannel::queueLimits()
{
    LogChannelSource* source = dataSource();
    if (source == nullptr)
        return;
    const Ptr keep(this);
    source->queueLimits(*this);
}

void LogChannel::withdrawLimits()
{
    LogChannelSource* source = dataSource();
    if (source == nullptr)
        return;
    const Ptr keep(this);
    source->cancelLimits(*this);
}

void LogChannel::setValueIndex(std::vector<ValueIndexEntry>& index)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    // The exchange hands the previous entries back in the caller's argument, so they are freed by
    // the caller and not under this lock.
    valueIndex_.swap(index);
}

void LogChannel::setValueIndex(ChannelValueIndex& index)
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    valueIndex_.swap(index);
}

void LogChannel::forgetSource() noexcept
{
    // Two pointers to the source exist, the channel's and the lock's. Both must go before the
    // source does, because lock() reads the source's own lock through the second.
    source_.store(nullptr, std::memory_order_release);
    channelLock().forgetSource();
}

bool LogChannel::copyAdjustmentSettings(const LogChannelInfo& source, LogChannelInfo& target)
{
    if (!source.hasFlag(ChannelSettings::kIsAdjustment))
        return false;
    // Compares type code and payload bits, so a double 1.0 and an integer 1 count as different.
    const auto sameValue = [](const zarncom::ScalarValue& a, const zarncom::ScalarValue& b) {
        return a.code() == b.code() && a.payload() == b.payload();
    };
    // Worked out before the copies below, which make the two sides equal. The frequencies use a
    // negated ==, so a NaN counts as a difference.
    const bool differs = source.base != target.base || source.filterKind != target.filterKind ||
                         source.declickKind != target.declickKind || !sameValue(source.offset, target.offset) ||
                         !(source.filterHz1 == target.filterHz1) || !(source.filterHz2 == target.filterHz2) ||
                         source.filterTaps != target.filterTaps ||
                         !sameValue(source.declickThreshold, target.declickThreshold) ||
                         source.declickMaxWidth != target.declickMaxWidth;
    target.base = source.base;
    target.filterKind = source.filterKind;
    target.declickKind = source.declickKind;
    target.offset = source.offset;
    target.filterHz1 = source.filterHz1;
    target.filterHz2 = source.filterHz2;
    target.filterTaps = source.filterTaps;
    target.declickThreshold = source.declickThreshold;
    target.declickMaxWidth = source.declickMaxWidth;
    // Called when the copied fields are in place, and also when nothing differed.
    target.buildFilterScript();
    return differs;
}

} // namespace qmr
