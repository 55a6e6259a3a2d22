// Where a script is: the time, position and rate of the sample being
// evaluated, its lap and distance, and times and distances relative to its
// lap or layer. Each element answers on its own layer; nothing keeps state.

#include <cmath>
#include <cstdint>
#include <limits>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathVM.h"
#include "zarn/base/Format.h"

namespace qmr {
namespace {

// Result of the lap duration queries when no lap applies, so a missing lap can't be read as a
// duration of zero.
constexpr double kVmQueryNaN = std::numeric_limits<double>::quiet_NaN();

// Seconds per sample of a channel: 0 without one, -1 for any rate but a
// fixed one.
double vmQueryPeriod(const ChannelCursor* cursor)
{
    if (cursor == nullptr || !cursor->channel())
        return 0.0;
    const SampleRate rate = cursor->rate();
    // Only a fixed rate has one period for the whole channel, so any other kind leaves before
    // periodNs() is read.
    if (rate.kind != SampleRate::Fixed)
        return -1.0;
    return double(rate.periodNs()) / 1e9;
}

// Turns a period into Hz: 0.01 s gives 100. The markers 0 and -1 from vmQueryPeriod pass through
// unchanged, which also keeps zero out of the division.
double vmQueryFrequency(double period) noexcept
{
    return period > 0.0 ? 1.0 / period : period;
}

} // namespace

// --- laps and distance of an element ---

int32_t MathVM::lapIndex(int64_t offset)
{
    // The layer has to be selected before currentLaps() is asked, because elements of one block
    // may sit on different layers.
    selectLayerFor(offset);
    const LogDataLapInfo* laps = program_ != nullptr ? program_->currentLaps() : nullptr;
    if (laps == nullptr || laps->empty())
        return -1;
    return laps->lapAt(sampleTime(offset));
}

// Relies on lapIndex having selected the element's layer, so the index and the lap table read here
// belong together. The result points into that table and is not the caller's to free; it is null
// when the element is in no lap.
const LogDataLap* MathVM::lapAt(int64_t offset)
{
    const int32_t index = lapIndex(offset);
    const LogDataLapInfo* laps = program_ != nullptr ? program_->currentLaps() : nullptr;
    if (laps == nullptr || index < 0 || static_cast<size_t>(index) >= laps->count())
        return nullptr;
    return &laps->laps[static_cast<size_t>(index)];
}

// Nanoseconds, with 0 when there is no lap. A caller that must tell that from a lap starting at 0
// should test lapAt for null.
int64_t MathVM::lapStartTime(int64_t offset)
{
    const LogDataLap* lap = lapAt(offset);
    return lap != nullptr ? lap->start : 0;
}

int64_t MathVM::lapEndTime(int64_t offset)
{
    const LogDataLap* lap = lapAt(offset);
    return lap != nullptr ? lap->end : 0;
}

// Unlike lapAt, the time and the layer come from separate arguments: offset only picks whose laps
// are searched, and time picks the lap among them.
const LogDataLap* MathVM::lapContaining(int64_t time, int64_t offset)
{
    selectLayerFor(offset);
    const LogDataLapInfo* laps = program_ != nullptr ? program_->currentLaps() : nullptr;
    if (laps == nullptr || laps->empty())
        return nullptr;
    const int32_t index = laps->lapAt(time);
    if (index < 0 || static_cast<size_t>(index) >= laps->count())
        return nullptr;
    return &laps->laps[static_cast<size_t>(index)];
}

int64_t MathVM::lapStartTimeFor(int64_t time, int64_t offset)
{
    const LogDataLap* lap = lapContaining(time, offset);
    return lap != nullptr ? lap->start : 0;
}

// Nanoseconds since the lap began: a sample at 95 s in a lap that starts at 90 s gives 5 s. With
// no lap the start counts as 0, so the sample's own time comes back.
int64_t MathVM::lapTime(int64_t offset)
{
    const int64_t t = sampleTime(offset);
    return t - lapStartTimeFor(t, offset);
}

double MathVM::lapStartDistance(int64_t offset)
{
    // Besides finding the lap, this call selects the layer that the distance lookup below depends
    // on.
    const int32_t index = lapIndex(offset);
    if (index < 0 || program_ == nullptr)
        return 0.0;
    return program_->lapStartDistance(static_cast<size_t>(index));
}

double MathVM::lapEndDistance(int64_t offset)
{
    const int32_t index = lapIndex(offset);
    if (index < 0 || program_ == nullptr)
        return 0.0;
    return program_->lapEndDistance(static_cast<size_t>(index));
}

double MathVM::distanceAt(int64_t offset)
{
    selectLayerFor(offset);
    const int64_t t = sampleTime(offset);
    return program_ != nullptr ? program_->distanceAt(t) : 0.0;
}

// Follows the same rule as lapTime: 5200 at the sample less 4000 at the lap start gives 1200, and
// outside a lap the full distance is returned.
double MathVM::lapDistance(int64_t offset)
{
    return distanceAt(offset) - lapStartDistance(offset);
}

// Outside layer mode this is the same as timeAt. In layer mode the time counts from the layer's
// alignedStart, or stays as it is when no layer is current.
int64_t MathVM::layerTime(int64_t offset)
{
    if (!layerMode_ || program_ == nullptr)
        return timeAt(offset);
    selectLayerFor(offset);
    const MathProgram::Layer* layer = program_->currentLayer();
    const int64_t t = sampleTime(offset);
    return layer != nullptr ? t - layer->alignedStart : t;
}

double MathVM::layerDistance(int64_t offset)
{
    if (!layerMode_ || program_ == nullptr)
        return distanceAt(offset);
    selectLayerFor(offset);
    const MathProgram::Layer* layer = program_->currentLayer();
    const double d = program_->distanceAt(sampleTime(offset));
    return layer != nullptr ? d - layer->startDistance : d;
}

// --- handlers ---

template <typename F>
bool MathVM::pushEach(F value)
{
    pushResultBlock();
    MathValueBlock& block = fromTop(1);
    for (int64_t i = 0; i < block.count; ++i)
        block.elements[i] = value(i);
    block.uniform = true;
    block.updateUniform();
    return true;
}

bool MathVM::handleUsecs()
{
    // Times are held in nanoseconds and converted to double before dividing, so fractions survive:
    // 2,500 ns gives 2.5 here.
    return pushEach([this](int64_t i) { return MathValue::real(double(timeAt(i)) / 1000.0); });
}

bool MathVM::handleMsecs()
{
    return pushEach([this](int64_t i) { return MathValue::real(double(timeAt(i)) / 1000000.0); });
}

bool MathVM::handleSeconds()
{
    return pushEach([this](int64_t i) { return MathValue::real(double(timeAt(i)) / 1e9); });
}

bool MathVM::handleSamplePos()
{
    return pushEach([this](int64_t i) { return MathValue::integer(currentSample_ + i); });
}

bool MathVM::handleSampleCount()
{
    // The count doesn't depend on the element, so one constant serves the whole block; the two
    // rate queries below do likewise.
    pushConstant(MathValue::integer(sampleCount()));
    return true;
}

bool MathVM::handleRateSeconds()
{
    pushConstant(MathValue::real(vmQueryPeriod(timeBase_)));
    return true;
}

bool MathVM::handleRateHz()
{
    pushConstant(MathValue::real(vmQueryFrequency(vmQueryPeriod(timeBase_))));
    return true;
}

// Replaces the channels on top of the stack with a property of each: what 0 is the sample count, 1
// the rate in Hz, anything else the period in seconds. The name is used only in the error text.
bool MathVM::channelQuery(const char16_t* name, int32_t what)
{
    MathValueBlock& block = fromTop(1);
    // The loops below read and write every element by index, so a sparse block is spread out
    // first.
    if (block.isSparseChannel())
        block.spreadChannel();
    // All elements are checked before the first is overwritten, so a bad argument throws without
    // leaving a mix of channels and results.
    for (int64_t i = 0; i < block.count; ++i) {
        const MathValue& element = block.elements[i];
        if (element.kind != MathOp::Channel && element.kind != MathOp::ChannelByName)
            throw MathVMInvalidArgument(zarn::format(u"Invalid argument passed to %0").arg(name));
    }
    for (int64_t i = 0; i < block.count; ++i) {
        ChannelCursor& cursor = channelOfElement(block, &block.elements[i]);
        // The period is read before the element that named the channel is overwritten.
        const double period = vmQueryPeriod(&cursor);
        switch (what) {
        case 0:
            block.elements[i] = MathValue::integer(cursor.channel() ? static_cast<int64_t>(cursor.count()) : 0);
            break;
        case 1:
            block.elements[i] = MathValue::real(vmQueryFrequency(period));
            break;
        default:
            block.elements[i] = MathValue::real(period);
            break;
        }
    }
    block.uniform = true;
    return true;
}

bool MathVM::handleSampleCountOf()
{
    return channelQuery(u"sample_count", 0);
}

bool MathVM::handleRateHzOf()
{
    return channelQuery(u"rate_hz", 1);
}

bool MathVM::handleRateSecondsOf()
{
    return channelQuery(u"rate_seconds", 2);
}

bool MathVM::handleMetresAbs()
{
    return pushEach([this](int64_t i) { return MathValue::real(distanceAt(i)); });
}

bool MathVM::handleLap()
{
    // Laps count from 0, and an element outside any lap gives -1.
    return pushEach([this](int64_t i) { return MathValue::integer(lapIndex(i)); });
}

bool MathVM::handleLapStartSeconds()
{
    return pushEach([this](int64_t i) { return MathValue::real(double(lapStartTime(i)) / 1e9); });
}

bool MathVM::handleLapEndSeconds()
{
    return pushEach([this](int64_t i) { return MathValue::real(double(lapEndTime(i)) / 1e9); });
}

bool MathVM::handleLapSeconds()
{
    return pushEach([this](int64_t i) { return MathValue::real(double(lapTime(i)) / 1e9); });
}

bool MathVM::handleLapStartMetres()
{
    return pushEach([this](int64_t i) { return MathValue::real(lapStartDistance(i)); });
}

bool MathVM::handleLapEndMetres()
{
    return pushEach([this](int64_t i) { return MathValue::real(lapEndDistance(i)); });
}

bool MathVM::handleLapMetres()
{
    return pushEach([this](int64_t i) { return MathValue::real(lapDistance(i)); });
}

bool MathVM::handleLayerSeconds()
{
    return pushEach([this](int64_t i) { return MathValue::real(double(layerTime(i)) / 1e9); });
}

bool MathVM::handleLayerMetres()
{
    return pushEach([this](int64_t i) { return MathValue::real(layerDistance(i)); });
}

bool MathVM::handleIsLapStart()
{
    return pushEach([this](int64_t i) { return MathValue::integer(isLapStart(i) ? 1 : 0); });
}

bool MathVM::handleLapDurationSeconds()
{
    return pushEach([this](int64_t i) {
        const LogDataLap* lap = lapAt(i);
        return MathValue::real(lap != nullptr ? double(lap->duration) / 1e9 : kVmQueryNaN);
    });
}

// Takes lap numbers from the top block and writes the durations over them. Each number is looked
// up among the laps of its own element's layer, so equal numbers can give different durations.
bool MathVM::handleLapDurationSecondsOf()
{
    MathValueBlock& block = fromTop(1);
    castReal(block);
    for (int64_t i = 0; i < block.count; ++i) {
        selectLayerFor(i);
        const LogDataLapInfo* laps = program_ != nullptr ? program_->currentLaps() : nullptr;
        // Truncation goes toward zero: 2.9 asks for lap 2, and -0.5 becomes negative zero, which
        // passes the test below and asks for lap 0. The range is tested while the value is still a
        // double, since converting an out-of-range double to size_t is undefined.
        const double wanted = std::trunc(block.elements[i].asReal());
        double seconds = kVmQueryNaN;
        // NaN and numbers past the laps fail the comparison alike.
        if (laps != nullptr && wanted >= 0.0 && wanted < double(laps->count()))
            seconds = double(laps->laps[static_cast<size_t>(wanted)].duration) / 1e9;
        block.elements[i] = MathValue::real(seconds);
    }
    block.uniform = true;
    return true;
}

} // namespace qmr
