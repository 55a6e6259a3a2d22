/*
 * Keeps the per-layer side of a maths program: which layer is current, which cursor reads a named
 * channel on it, and at what distances its laps begin and end. Cursors and lap distances are
 * worked out at first use and cached in the layer record, so a layer has to be selected before
 * either is asked for. Without a time base the program counts as one sample at time 0.
 */
#include <cstdint>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathProgram.h"
#include "zarn/base/Format.h"

namespace qmr {

MathLayerSource::~MathLayerSource() = default;

// --- layer records ---

void MathProgram::LayerInfo::takeLaps()
{
    laps = source != nullptr ? source->effectiveLapInfo() : LogDataLapInfo::Ptr();
    const size_t count = laps ? laps->count() : 0;
    // -1.0 marks a distance not worked out yet; lapDistance replaces it at the first request.
    // Three laps give {-1, -1, -1} in both lists.
    lapStartDistances.assign(count, -1.0);
    lapEndDistances.assign(count, -1.0);
}

void MathProgram::Layer::clearBinding()
{
    cursorsByName.clear();
    laps.reset();
    lapStartDistances.clear();
    lapEndDistances.clear();
    distance.setChannel(LogChannel::Ptr());
    startDistance = 0.0;
    timeShift = 0;
    alignedStart = 0;
}

void MathProgram::setLayerCount(size_t n)
{
    // The current layer may go with the records: it is selected again.
    if (layers_.capacity() < n || currentLayerIndex_ >= static_cast<int32_t>(n)) {
        // currentLayer_ points into layers_, so it would dangle after a reallocation or a shrink.
        currentLayer_ = nullptr;
        currentLayerIndex_ = -1;
    }
    if (layers_.capacity() < n) {
        // Nothing of the old records is kept: binding fills them again.
        std::vector<Layer> fresh;
        fresh.reserve(n);
        fresh.resize(n);
        layers_.swap(fresh);
        return;
    }
    // Within the capacity resize moves no record, so a current layer below n stays valid.
    layers_.resize(n);
}

MathProgram::Context::Context() = default;

MathProgram::Context::~Context() = default;

// Indexes count from 0 but messages from 1: index 2 fails as layer '3'.
MathProgram::Layer& MathProgram::layerAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= layers_.size())
        throw MathVMException(zarn::format(u"Invalid layer: '%0'").arg(int64_t(index) + 1));
    return layers_[static_cast<size_t>(index)];
}

const MathProgram::Layer& MathProgram::layerAt(int32_t index) const
{
    return const_cast<MathProgram*>(this)->layerAt(index);
}

void MathProgram::selectLayer(int32_t index)
{
    if (index < 0)
        throw MathVMException(zarn::format(u"Invalid layer '%0'.").arg(int64_t(index) + 1));
    // layerAt throws before anything is stored, so a bad index leaves the old selection in place.
    currentLayer_ = &layerAt(index);
    currentLayerIndex_ = index;
}

// The address returned is kept in the layer, in instructions and as the time base, so cursors_
// must be a container that does not move its elements as it grows. nameIndex must lie below
// channelNames_.size().
ChannelCursor& MathProgram::cursorFor(uint64_t nameIndex)
{
    Layer& layer = layerAt(currentLayerIndex_);
    if (layer.cursorsByName.size() <= nameIndex)
        layer.cursorsByName.resize(channelNames_.size(), nullptr);
    ChannelCursor*& entry = layer.cursorsByName[nameIndex];
    if (entry != nullptr)
        return *entry;
    const int64_t number = int64_t(currentLayerIndex_) + 1;
    if (layer.source == nullptr)
        throw MathVMException(zarn::format(u"Layer '%0' has no source").arg(number));
    const zarn::String& name = channelNames_[nameIndex];
    LogChannel::Ptr channel = layer.source->findChannelByName(name);
    if (!channel)
        throw MathVMException(zarn::format(u"Layer '%0' does not have a channel named '%1'").arg(number).arg(name));
    // Stored once the channel is found, so a failed lookup is tried again at the next call.
    entry = &cursors_.emplace_back(std::move(channel));
    return *entry;
}

double MathProgram::lapDistance(size_t lap, bool end)
{
    Layer& layer = layerAt(currentLayerIndex_);
    std::vector<double>& cache = end ? layer.lapEndDistances : layer.lapStartDistances;
    if (lap >= cache.size())
        return 0.0;
    double& cached = cache[lap];
    // NaN is not below 0, so it counts as worked out and is returned from the cache.
    if (!(cached < 0.0) || !layer.laps || lap >= layer.laps->count())
        return cached;
    const LogDataLap& record = layer.laps->laps[lap];
    cached = layer.distance.distanceAtTime(end ? record.end : record.start);
    return cached;
}

double MathProgram::lapStartDistance(size_t lap)
{
    return lapDistance(lap, false);
}

double MathProgram::lapEndDistance(size_t lap)
{
    return lapDistance(lap, true);
}

double MathProgram::distanceAt(int64_t time)
{
    return layerAt(currentLayerIndex_).distance.distanceAtTime(time);
}

const LogDataLapInfo* MathProgram::currentLaps() const noexcept
{
    return currentLayer_ != nullptr ? currentLayer_->laps.get() : nullptr;
}

// State is keyed by the address of the instruction, so entries do not carry over once the
// instruction list is moved or rebuilt.
MathProgram::Context& MathProgram::contextFor(const MathInstruction* instruction)
{
    std::unique_ptr<Context>& context = contexts_[instruction];
    if (!context)
        context = std::make_unique<Context>();
    return *context;
}

int64_t MathProgram::sampleCount() const
{
    return timeBase_ != nullptr ? static_cast<int64_t>(timeBase_->count()) : 1;
}

bool MathProgram::seekTimeBase(int64_t sample)
{
    if (timeBase_ == nullptr)
        return false;
    timeBase_->seek(static_cast<uint64_t>(sample));
    return timeBase_->isValid();
}

int64_t MathProgram::timeBaseTimeAt(int64_t sample) const
{
    return timeBase_ != nullptr ? timeBase_->timeAt(static_cast<uint64_t>(sample)) : 0;
}

int64_t MathProgram::timeBaseIndexAt(int64_t time) const
{
    return timeBase_ != nullptr ? static_cast<int64_t>(timeBase_->indexAtTime(time)) : 0;
}

} // namespace qmr
