/*
 * Turns a built maths program into one the VM can run. Preparation copies the layers in, binds
 * channel names to cursors, picks the time base that sets how many samples the result has, and
 * then compiles, optimises and links the instructions. The order is fixed, because later steps
 * hold positions or addresses that earlier ones change. Cloning repeats none of this: it copies
 * the prepared records and redirects their pointers to cursors and conversions of the copy.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "qmr/channels/LogChannelSource.h"
#include "qmr/channels/NullChannel.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/program/MathOptimizer.h"
#include "qmr/program/MathProgram.h"
#include "qmr/program/MathVM.h"
#include "zarn/base/Format.h"
#include "zarn/value/EnumNameMap.h"

namespace qmr {

namespace {

// Longer programs are evaluated in sample order.
constexpr size_t kPrepareLongProgram = 32;
// The name of the synthetic fixed-rate time base.
constexpr char16_t kPrepareTimeBaseName[] = u"{8D858F0F-7FFD-4c9f-B6EB-94B76740F91A}";

bool prepareIsFixedRate(const ChannelCursor& cursor)
{
    return cursor.rate().kind == SampleRate::Fixed;
}

// The layout of a call that optimising cannot change: its record and its count.
struct PrepareCallSpan {
    uint64_t function = 0;
    uint64_t count = 0;
    // Handed to the MathVMException that linkHandlers throws when the call has no handler.
    std::pair<int32_t, int32_t> span;
};

} // namespace

// False means that an input channel could not be read: prepared_ stays false and unreadyReason_
// holds the channel's message. Other failures are thrown.
bool MathProgram::prepare(LogChannel* owner, const std::vector<LayerInfo>& layers, int32_t mode)
{
    // Preparing rewrites the instructions in place (units become
    // conversions into a list a second pass would empty): build again first.
    if (prepared_)
        throw MathVMException(zarn::String(u"The maths program is already prepared: build it again first"));
    owner_ = owner;
    // Mode 1 makes MathVM::toLayerTime match layers by distance; any other value matches them by a
    // time shift.
    alignByDistance_ = mode == 1;
    currentLayerIndex_ = -1;
    currentLayer_ = nullptr;

    setLayerCount(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        Layer& layer = layers_[i];
        // Cleared before the copy: the other way round, this would wipe the laps and lap distances
        // that the new LayerInfo brings.
        layer.clearBinding();
        static_cast<LayerInfo&>(layer) = layers[i];
    }
    // clearBinding left the name tables empty; they get one null entry per channel name, which
    // cursorFor fills on demand.
    sizeCursorArrays();
    contexts_.clear();

    if (!bindChannels(owner)) {
        argumentRanges_.clear();
        return false;
    }
    compile();
    prepared_ = true;
    // Optimising shortens the instruction list and shifts positions. Handlers, argument ranges and
    // the block plan are therefore made after it, since ranges hold addresses of instructions.
    optimise();
    linkHandlers();
    buildArgumentRanges();
    // A variable keeps its last sample from one block to the next, so a program that reads one
    // before assigning it depends on the samples evaluated earlier.
    readsEarlierSamples_ = std::any_of(instructions_.begin(), instructions_.end(),
                                       [](const MathInstruction& i) { return i.kind == MathOp::Variable; }) &&
                           !assignsVariablesBeforeReading();
    blockPlan_ = MathBlockPlan::compile(instructions_, layerMode_);
    return true;
}

// Compares the channel's own name, not the text used in the program. A channel found once under
// another key is thus recognised when it is named again, and both references share one cursor.
ChannelCursor* MathProgram::boundCursorNamed(const zarn::String& name) const
{
    if (currentLayer_ == nullptr)
        return nullptr;
    for (ChannelCursor* cursor : currentLayer_->cursorsByName) {
        if (cursor == nullptr || !cursor->info())
            continue;
        if (zarn::compareNamesNoCase(cursor->info()->name, name) == 0)
            return cursor;
    }
    return nullptr;
}

// A candidate with more samples wins; failing that, a fixed-rate one can still win. The order of
// offers matters: an uneven channel of 5000 samples followed by a fixed-rate one of 1000 ends with
// the fixed rate, while the reverse order ends with the 5000 samples.
void MathProgram::offerTimeBase(ChannelCursor& cursor)
{
    if (cursor.isConstant())
        return;
    if (timeBase_ == nullptr || cursor.count() > timeBase_->count()) {
        timeBase_ = &cursor;
        return;
    }
    if (!prepareIsFixedRate(cursor))
        return;
    const ChannelCursor& current = *timeBase_;
    if (prepareIsFixedRate(current) || current.isConstant()) {
        // Exact: the periods are compared as rationals.
        if (cursor.rate().less(current.rate()))
            timeBase_ = &cursor;
        return;
    }
    // A fixed rate replaces an uneven time base even though it has no more samples.
    timeBase_ = &cursor;
}

bool MathProgram::bindChannels(LogChannel* owner)
{
    blockPlan_.reset();
    // Names are resolved on the first layer, so a program needs at least one: with none, this
    // throws.
    selectLayer(0);
    referencedChannels_.clear();
    unreadyInput_ = nullptr;
    unreadyReason_.clear();

    timeBase_ = nullptr;
    distanceCursor_ = nullptr;
    // The loop below can set these flags but not clear them, so what an earlier pass left has to
    // go first.
    usesLaps_ = false;
    usesDistance_ = false;
    layerMode_ = false;
    usesFilters_ = false;
    sequential_ = false;
    bool sequentialCall = false;
    bool timeBaseCall = false;

    for (MathInstruction& instruction : instructions_) {
        switch (instruction.kind) {
        case MathOp::LayerBegin:
            usesDistance_ = true;
            // Takes effect from this instruction on: channels named earlier are already tied to
            // the first layer's cursor.
            layerMode_ = true;
            break;
        case MathOp::FunctionCall: {
            const auto* function = instruction.pointerOperand<const MathFunction>();
            // Left for linkHandlers, which reports the call together with its place in the text.
            if (function == nullptr)
                break;
            timeBaseCall = timeBaseCall || function->needs(MathFunction::TimeBase);
            sequentialCall = sequentialCall || function->needs(MathFunction::Sequential);
            usesLaps_ = usesLaps_ || function->needs(MathFunction::Laps);
            usesDistance_ = usesDistance_ || function->needs(MathFunction::Distance);
            usesFilters_ = usesFilters_ || function->needs(MathFunction::Filter);
            break;
        }
        case MathOp::ChannelByName: {
            const zarn::String& name = channelNames_[instruction.operand];
            ChannelCursor* cursor = boundCursorNamed(name);
            if (cursor == nullptr) {
                cursor = &cursorFor(instruction.operand);
                referencedChannels_.insert(name);
                // Tested before status() is asked, because that call may compile the channel's
                // program.
                if (owner != nullptr && cursor->channel().get() == owner)
                    throw MathVMException(zarn::format(u"Recursive channel reference [%0]").arg(name));
                // A maths channel compiles its own program here; one that
                // cannot be read makes this program unusable, for its reason.
                const ChannelStatus input = cursor->channel()->status();
                if (!input.ready) {
                    unreadyInput_ = cursor->channel().get();
                    unreadyReason_ = input.message;
                    return false;
                }
                // Compiling may have given it its rate and count just now.
                cursor->sync();
            }
            // In layer mode the instruction keeps its name, as the same name leads to a different
            // cursor on each layer; the VM resolves it through cursorFor.
            if (!layerMode_) {
                instruction.kind = MathOp::Channel;
                instruction.setPointer(cursor);
            }
            offerTimeBase(*cursor);
            break;
        }
        default:
            break;
        }
    }

    // Done after the loop, since any instruction may have set the flag, and before the synthetic
    // time base, which takes the distance cursor into account like the other inputs.
    if (usesDistance_)
        alignLayersByDistance();
    if (owner != nullptr) {
        const LogChannelInfo::Ptr definition = owner->getInfo();
        const bool resample = definition && definition->hasFlag(ChannelSettings::kResample);
        const bool unevenInput = usesFilters_ && std::any_of(cursors_.begin(), cursors_.end(), [](const ChannelCursor& c) {
                                     return !prepareIsFixedRate(c) && !c.isConstant();
                                 });
        // Replaces whatever time base the inputs offered: the owner asks for resampling, or a
        // filter would otherwise read an unevenly sampled input.
        if (resample || unevenInput)
            makeSyntheticTimeBase(*owner);
    }
    // No input offered itself, for instance because they are all constant. If neither branch finds
    // a channel, the time base stays null and the program yields one sample.
    if (timeBase_ == nullptr) {
        if (distanceCursor_ != nullptr)
            timeBase_ = distanceCursor_;
        else if (timeBaseCall)
            chooseFallbackTimeBase();
    }

    // Length alone decides from 33 instructions on; a program of 32 is not made sequential by its
    // size.
    sequential_ = sequentialCall || usesDistance_ || usesLaps_ || layerMode_ ||
                  instructions_.size() > kPrepareLongProgram;
    if (timeBase_ != nullptr) {
        timeBase_->reset();
        timeBaseRateHz_ = timeBase_->sampleRateHz();
    } else {
        // Marks a program without a time base.
        timeBaseRateHz_ = -1.0;
    }
    return true;
}

// Finds where each layer starts and how far its times are shifted. With startTime 1000, timeOffset
// 200 and a distance of 50 at time 1200, a distanceOffset of 10 gives a startDistance of 60. If 60
// is first reached at 1500, alignedStart is 1500 and timeShift 500. Without a distance offset they
// would be 1200 and 200.
void MathProgram::alignLayersByDistance()
{
    for (size_t i = 0; i < layers_.size(); ++i) {
        Layer& layer = layers_[i];
        if (layer.source == nullptr)
            continue;
        layer.distance.setChannel(layer.source->distanceChannel());
        int64_t t = layer.startTime + layer.timeOffset;
        const double here = layer.distance.distanceAtTime(t);
        layer.startDistance = layer.distanceOffset + here;
        if (layer.distanceOffset != 0.0 || std::isnan(layer.distanceOffset)) {
            // A distance channel is required here just for the search by distance; a layer without
            // an offset gets by without one.
            if (!layer.distance.channel())
                throw MathVMException(
                    zarn::format(u"Invalid distance channel on layer %0").arg(int64_t(i) + 1));
            t = layer.distance.firstTimeReaching(here + layer.distanceOffset);
        }
        layer.alignedStart = t;
        layer.timeShift = t - layer.startTime;
    }
    if (currentLayer_ != nullptr && currentLayer_->source != nullptr) {
        if (LogChannel::Ptr distance = currentLayer_->source->distanceChannel())
            distanceCursor_ = &cursors_.emplace_back(std::move(distance));
    }
}

namespace {

// Nanoseconds of a number of milliseconds; 0 for what no period can be.
int64_t prepareMillisecondsToNs(double milliseconds)
{
    // 500 ms give 500000000. NaN fails both comparisons and ends as 0, and the upper bound keeps
    // the cast within the range where it is defined.
    const double ns = milliseconds / 1000.0 * 1e9;
    return ns >= 0.0 && ns < 0x1p63 ? static_cast<int64_t>(ns) : 0;
}

} // namespace

// Builds a channel without data of its own whose rate and count serve as the time base. The period
// comes from the owner's resample setting or, where that gives 0, from the inputs.
void MathProgram::makeSyntheticTimeBase(LogChannel& owner)
{
    const LogChannelInfo::Ptr ownerInfo = owner.getInfo();
    const bool resample = ownerInfo && ownerInfo->hasFlag(ChannelSettings::kResample);
    int64_t period = resample ? prepareMillisecondsToNs(ownerInfo->resampleMs) : 0;
    if (period == 0 || !resample) {
        // The shortest mean interval of the inputs, to a power of ten.
        int64_t d = 100000;
        // A cursor without samples is skipped, which also avoids a division by zero. d starts at
        // 100000, so inputs with longer intervals do not raise it.
        for (ChannelCursor& cursor : cursors_)
            if (cursor.count() != 0 && cursor.channel())
                d = std::min<int64_t>(d, cursor.channel()->duration() / static_cast<int64_t>(cursor.count()));
        // Reached when an input has no duration, or less than one nanosecond per sample.
        if (d <= 0) {
            period = 1000000;
        } else {
            // Rounds the exponent, not the interval: 30000 ns is 10^-4.52 s and becomes 10^-5 s,
            // about 10000 ns, while 40000 ns is 10^-4.40 s and becomes 10^-4 s.
            const double e = std::round(std::log10(double(d) / 1e9));
            period = static_cast<int64_t>(std::pow(10.0, e) * 1e9);
            if (period < 1)
                period = 1000000;
        }
    }

    const LogChannelInfo::Ptr definition = LogChannelInfo::create();
    definition->rate = SampleRate::fromNanoseconds(period);
    definition->name = kPrepareTimeBaseName;
    definition->setFlag(ChannelSettings::kOwnData, false);
    definition->setFlag(ChannelSettings::kCalculated, false);
    definition->setFlag(ChannelSettings::kListed, false);
    definition->setFlag(ChannelSettings::kEvaluationFlag, false);
    definition->interpolate.current = 1;
    definition->interpolate.asRead = 1;

    // The longest input sets the length. With no inputs the log's own duration is used, and a data
    // source of another type leaves it at 0.
    int64_t duration = 0;
    if (!cursors_.empty()) {
        for (ChannelCursor& cursor : cursors_)
            if (cursor.channel())
                duration = std::max(duration, cursor.channel()->duration());
    } else if (const auto* source = dynamic_cast<const MathLayerSource*>(owner.dataSource())) {
        duration = source->logDuration();
    }
    // The period is at least 1 here, so the division is defined. A remainder is dropped: 1000500
    // ns at 10000 ns give 100 samples.
    definition->setSampleCount(duration > 0 ? static_cast<uint64_t>(duration / period) : 0);

    // Kept in a member so that clone can tell this channel from the inputs and give the copy one
    // of its own.
    timeBaseChannel_ = LogChannel::Ptr(new NullChannel(definition));
    timeBase_ = &cursors_.emplace_back(timeBaseChannel_, 1);
}

// Serves programs that call a function needing a time base but name no channel that could be one.
// The channels are weighed by their definitions, and a cursor is made just for the winner.
void MathProgram::chooseFallbackTimeBase()
{
    if (currentLayer_ == nullptr || currentLayer_->source == nullptr)
        return;
    std::vector<LogChannel::Ptr> candidates;
    currentLayer_->source->channels(candidates);
    LogChannel::Ptr chosen;
    uint64_t chosenCount = 0;
    SampleRate chosenRate;
    // The source lists a channel under its name and its identifier key:
    // each is weighed once, in the order of the names.
    std::set<const LogChannel*> weighed;
    for (const LogChannel::Ptr& channel : candidates) {
        if (!weighed.insert(channel.get()).second)
            continue;
        const LogChannelInfo::Ptr info = channel ? channel->getInfo() : LogChannelInfo::Ptr();
        // Disabled, constant and kOwnData channels are passed over; if nothing remains, the time
        // base stays null.
        if (!info || !info->hasFlag(ChannelSettings::kEnabled) || info->hasFlag(ChannelSettings::kOwnData) ||
            channel->isConstant())
            continue;
        const uint64_t count = info->sampleCount;
        const SampleRate rate = info->effectiveRate();
        // The larger count wins. Otherwise a fixed-rate channel beats an uneven choice, or a fixed
        // one whose rate does not compare as less.
        bool wins = !chosen || count > chosenCount;
        if (!wins && rate.kind == SampleRate::Fixed)
            wins = chosenRate.kind != SampleRate::Fixed || rate.less(chosenRate);
        if (wins) {
            chosen = channel;
            chosenCount = count;
            chosenRate = rate;
        }
    }
    if (chosen)
        timeBase_ = &cursors_.emplace_back(std::move(chosen), 256);
}

// Gives each instruction the VM method that executes it. A call with no function record and one
// whose function has no handler fail alike.
void MathProgram::linkHandlers()
{
    blockPlan_.reset();
    for (size_t i = 0; i < instructions_.size(); ++i) {
        MathInstruction& instruction = instructions_[i];
        MathVM::Handler handler = nullptr;
        if (instruction.kind == MathOp::FunctionCall) {
            const auto* function = instruction.pointerOperand<const MathFunction>();
            if (function != nullptr)
                handler = MathVM::handlerForCall(*function);
        } else {
            handler = MathVM::handlerFor(instruction.kind);
        }
        if (handler == nullptr) {
            const zarn::String message = zarn::format(u"Unresolved function call");
            // Spans are keyed by position in the list, which is why optimise has to renumber them
            // when it drops instructions.
            const auto span = callSpans_.find(i);
            if (span == callSpans_.end())
                throw MathVMException(message);
            throw MathVMException(message, span->second.first, span->second.second);
        }
        instruction.handler = handler;
    }
}

void MathProgram::optimise()
{
    blockPlan_.reset();
    std::vector<PrepareCallSpan> calls;
    // Notes the calls before the list changes. The matching further down needs them in ascending
    // order of position.
    for (const auto& [index, span] : callSpans_)
        if (index < instructions_.size() && instructions_[index].kind == MathOp::FunctionCall)
            calls.push_back({instructions_[index].operand, instructions_[index].extra, span});

    // The instructions kept stand at the front of the list; the rest is cut off.
    const size_t kept = MathOptimizer::run(instructions_.data(), instructions_.size());
    if (kept < instructions_.size())
        instructions_.resize(kept);

    // Folding removes calls but never reorders or adds them: each kept call
    // is the earliest remaining one of its record and count. A call that can
    // be folded has a handler, so a span it may be given is never reported;
    // calls without one are all kept and keep their own.
    callSpans_.clear();
    size_t next = 0;
    for (size_t i = 0; i < instructions_.size() && next < calls.size(); ++i) {
        const MathInstruction& instruction = instructions_[i];
        if (instruction.kind != MathOp::FunctionCall)
            continue;
        // Searches forward from the last match. For calls A, B, A with the first A folded away, B
        // skips entry 0 and takes entry 1, and the remaining A takes entry 2.
        size_t match = next;
        while (match < calls.size() &&
               (calls[match].function != instruction.operand || calls[match].count != instruction.extra))
            ++match;
        if (match == calls.size())
            continue;
        callSpans_[i] = calls[match].span;
        next = match + 1;
    }
}

// The copy shares log channels with this program but has cursors and conversions of its own, so
// that running one does not move the other. Function contexts are not copied: the copy starts
// without any.
std::unique_ptr<MathProgram> MathProgram::clone() const
{
    auto copy = std::make_unique<MathProgram>(info_);
    copy->instructions_ = instructions_;
    copy->source_ = source_;
    copy->variables_ = variables_;
    copy->channelNames_ = channelNames_;
    copy->unitTexts_ = unitTexts_;
    copy->errors_ = errors_;
    copy->prepared_ = prepared_;
    copy->timeBaseRateHz_ = timeBaseRateHz_;
    copy->referencedChannels_ = referencedChannels_;
    copy->usedFunctions_ = usedFunctions_;
    copy->calledFunctions_ = calledFunctions_;
    copy->usesLaps_ = usesLaps_;
    copy->usesDistance_ = usesDistance_;
    copy->layerMode_ = layerMode_;
    copy->usesFilters_ = usesFilters_;
    copy->sequential_ = sequential_;
    copy->readsEarlierSamples_ = readsEarlierSamples_;
    copy->blockPlan_ = blockPlan_;
    copy->alignByDistance_ = alignByDistance_;
    copy->currentLayerIndex_ = currentLayerIndex_;
    copy->owner_ = owner_;

    copy->layers_ = layers_;
    // The copied entries point to this program's cursors; cleared, they are filled again by
    // cursorFor.
    for (Layer& layer : copy->layers_)
        layer.cursorsByName.assign(channelNames_.size(), nullptr);

    std::map<const ChannelCursor*, ChannelCursor*> cursorCopies;
    for (const ChannelCursor& cursor : cursors_) {
        ChannelCursor* made = nullptr;
        if (timeBaseChannel_ && cursor.channel().get() == timeBaseChannel_.get()) {
            const LogChannelInfo::Ptr definition = cursor.channel()->getInfo();
            copy->timeBaseChannel_ = LogChannel::Ptr(new NullChannel(definition ? definition->clone() : definition));
            made = &copy->cursors_.emplace_back(copy->timeBaseChannel_, cursor.blockSize());
        } else {
            made = &copy->cursors_.emplace_back(cursor.channel(), cursor.blockSize());
        }
        // Pointers are translated while both lists are walked together, as an address in one list
        // means nothing in the other.
        if (&cursor == timeBase_)
            copy->timeBase_ = made;
        if (&cursor == distanceCursor_)
            copy->distanceCursor_ = made;
        cursorCopies[&cursor] = made;
    }

    // Sets the copy's layer pointer, which must refer to its own records, and replaces the index
    // copied above.
    if (!copy->layers_.empty())
        copy->selectLayer(0);

    std::map<const UnitConversion*, const UnitConversion*> conversionCopies;
    for (const UnitConversion& conversion : conversions_)
        conversionCopies[&conversion] = &copy->conversions_.emplace_back(conversion);
    // Keyed by the address of a list's first element, because that is what a ConvertUnitsPerLayer
    // instruction holds.
    for (const std::vector<UnitConversion>& perLayer : layerConversions_)
        if (!perLayer.empty())
            conversionCopies[perLayer.data()] = copy->layerConversions_.emplace_back(perLayer).data();

    // An instruction left as copied would still read through this program's cursor or conversion,
    // and would dangle once this program is destroyed.
    for (MathInstruction& instruction : copy->instructions_) {
        if (instruction.kind == MathOp::Channel) {
            const auto found = cursorCopies.find(instruction.pointerOperand<const ChannelCursor>());
            if (found != cursorCopies.end())
                instruction.setPointer(found->second);
        } else if (instruction.kind == MathOp::ConvertUnits || instruction.kind == MathOp::ConvertUnitsPerLayer) {
            const auto found = conversionCopies.find(instruction.pointerOperand<const UnitConversion>());
            if (found != conversionCopies.end())
                instruction.setPointer(found->second);
        }
    }

    // Argument ranges hold instruction addresses, so they are built anew over the copied list.
    copy->buildArgumentRanges();
    return copy;
}

void MathProgram::sizeCursorArrays()
{
    for (Layer& layer : layers_)
        if (layer.cursorsByName.empty())
            layer.cursorsByName.assign(channelNames_.size(), nullptr);
}

// Forgets function state and puts the cursors at no position, so the next evaluation starts
// without traces of the last one.
void MathProgram::resetContexts()
{
    contexts_.clear();
    // The time base and the distance cursor are in the list too.
    for (ChannelCursor& cursor : cursors_) {
        cursor.release();
        cursor.setPosition(ChannelCursor::kNoIndex);
    }
}

// Appends to out without clearing it. A channel read through two cursors appears twice.
void MathProgram::inputChannels(std::vector<LogChannel::Ptr>& out) const
{
    out.reserve(out.size() + cursors_.size());
    for (const ChannelCursor& cursor : cursors_)
        out.push_back(cursor.channel());
}

// The time base is a cursor of the list like every other input.
bool MathProgram::readsChannel(const LogChannel& channel) const
{
    for (const ChannelCursor& cursor : cursors_)
        if (cursor.channel().get() == &channel)
            return true;
    return false;
}

// A cursor without a channel counts as out of date; a program without cursors is up to date.
bool MathProgram::inputsUpToDate() const
{
    for (const ChannelCursor& cursor : cursors_)
        if (!cursor.channel() || cursor.channel()->isOutOfDate())
            return false;
    return true;
}

} // namespace qmr
