#include "qmr/program/MathChannel.h"

#include <mutex>

#include "qmr/channels/OrderedCriticalSection.h"
#include "zarn/base/Format.h"

namespace qmr {

namespace {

ChannelStatus mathChannelNoValues(const LogChannel& channel)
{
    ChannelStatus status;
    status.ready = false;
    status.message = zarn::translate(u"The maths channel %0 has no values: maths channels are not calculated.")
                         .arg(channel.getName())
                         .str();
    return status;
}

bool mathChannelSameUnits(const LogChannelInfo& a, const LogChannelInfo& b)
{
    return a.sourceUnits == b.sourceUnits && a.unitsOverride == b.unitsOverride && a.targetUnits == b.targetUnits &&
           a.unitScale == b.unitScale && a.unitOffset == b.unitOffset;
}

} // namespace

// --- MathChannel ---

MathChannel::MathChannel(const LogChannelInfo::Ptr& definition, LogChannelSource* source)
    : LogChannel(definition ? definition->cloneWithSensor() : LogChannelInfo::create(), source)
{
}

MathChannel::~MathChannel() = default;

uint64_t MathChannel::readBlock(RawSampleBlock&, uint64_t&) { return 0; }

bool MathChannel::indexAtTime(int64_t, uint64_t&) { return false; }

int64_t MathChannel::timeAt(uint64_t) { return 0; }

ChannelStatus MathChannel::status() { return mathChannelNoValues(*this); }

bool MathChannel::isOutOfDate() { return true; }

bool MathChannel::hasData() { return false; }

bool MathChannel::dependsOn(LogChannel&) { return false; }

int64_t MathChannel::duration() { return 0; }

bool MathChannel::storedLimits(double&, double&) { return false; }

bool MathChannel::isCalculated() { return true; }

void MathChannel::updateSharedEntries(const std::vector<MathSharedEntry>& entries, int32_t generation)
{
    std::lock_guard<std::mutex> guard(sharedMutex_);
    const auto sameEntries = [&] {
        if (entries.size() != sharedEntries_.size())
            return false;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].bytes != sharedEntries_[i].bytes)
                return false;
        }
        return true;
    };
    if (generation == sharedGeneration_ && sameEntries())
        return;
    sharedEntries_ = entries;
    sharedGeneration_ = generation;
}

std::vector<MathSharedEntry> MathChannel::sharedEntries() const
{
    std::lock_guard<std::mutex> guard(sharedMutex_);
    return sharedEntries_;
}

int32_t MathChannel::sharedGeneration() const
{
    std::lock_guard<std::mutex> guard(sharedMutex_);
    return sharedGeneration_;
}

bool MathChannel::updateDefinition(const LogChannelInfo::Ptr& definition)
{
    if (!definition)
        return false;
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const LogChannelInfo::Ptr current = getInfo();
    const LogChannelInfo::Ptr copy = current->cloneWithSensor();
    bool changed = false;
    if (definition->script != copy->script) {
        copy->script = definition->script;
        changed = true;
    } else if (definition->hasFlag(ChannelSettings::kEnabled) != copy->hasFlag(ChannelSettings::kEnabled)) {
        copy->setFlag(ChannelSettings::kEnabled, definition->hasFlag(ChannelSettings::kEnabled));
        changed = true;
    }
    if (definition->name != copy->name) {
        copy->name = definition->name;
        changed = true;
    }
    if (!mathChannelSameUnits(*definition, *copy)) {
        copy->sourceUnits = definition->sourceUnits;
        copy->unitsOverride = definition->unitsOverride;
        copy->targetUnits = definition->targetUnits;
        copy->unitScale = definition->unitScale;
        copy->unitOffset = definition->unitOffset;
        changed = true;
    }
    if (definition->hasFlag(ChannelSettings::kAutoRange) != copy->hasFlag(ChannelSettings::kAutoRange)) {
        copy->setFlag(ChannelSettings::kAutoRange, definition->hasFlag(ChannelSettings::kAutoRange));
        changed = true;
    }
    if (definition->minimum != copy->minimum || definition->maximum != copy->maximum) {
        copy->minimum = definition->minimum;
        copy->maximum = definition->maximum;
        changed = true;
    }
    if (definition->displayFormat != copy->displayFormat) {
        copy->displayFormat = definition->displayFormat;
        copy->ensureFormatter();
        changed = true;
    }
    if (definition->hasFlag(ChannelSettings::kResample) != copy->hasFlag(ChannelSettings::kResample) ||
        definition->resampleMs != copy->resampleMs) {
        copy->setFlag(ChannelSettings::kResample, definition->hasFlag(ChannelSettings::kResample));
        copy->resampleMs = definition->resampleMs;
        copy->setSampleCount(definition->sampleCount);
        changed = true;
    }
    if (definition->cacheTime != copy->cacheTime) {
        copy->cacheTime = definition->cacheTime;
        changed = true;
    }
    if (copyAdjustmentSettings(*definition, *copy))
        changed = true;
    if (changed)
        setInfo(copy);
    return changed;
}

// --- DerivedMathChannel ---

DerivedMathChannel::DerivedMathChannel(LogChannelSource* source, const LogChannelInfo::Ptr& definition)
    : LogChannel(definition, source)
{
    if (const LogChannelInfo::Ptr served = definition ? definition->dataSource() : LogChannelInfo::Ptr())
        servedId_ = served->guid;
}

DerivedMathChannel::~DerivedMathChannel() = default;

uint64_t DerivedMathChannel::readBlock(RawSampleBlock&, uint64_t&) { return 0; }

bool DerivedMathChannel::indexAtTime(int64_t, uint64_t&) { return false; }

int64_t DerivedMathChannel::timeAt(uint64_t) { return 0; }

ChannelStatus DerivedMathChannel::status() { return mathChannelNoValues(*this); }

bool DerivedMathChannel::hasData() { return false; }

bool DerivedMathChannel::dependsOn(LogChannel&) { return false; }

int64_t DerivedMathChannel::duration() { return 0; }

bool DerivedMathChannel::storedLimits(double&, double&) { return false; }

bool DerivedMathChannel::isCalculated() { return true; }

} // namespace qmr
