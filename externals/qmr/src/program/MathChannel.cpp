/*
 * Evaluates user scripts as log channels and keeps each compiled program in step with its script,
 * inputs, layers and maths context. A change raises revision_ through invalidate; compileStatus
 * then compiles outside the channel lock, and a result is accepted only if the revision has not
 * moved meanwhile. The evaluator serves the samples, while the channel's info holds rate, count
 * and ranges and is replaced by a changed clone once installed. Channels that read each other are
 * caught through per-thread compile state. A second kind of channel computes nothing and forwards
 * its reads to the channel it serves.
 */
#include "qmr/program/MathChannel.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <utility>
#include <vector>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/LogChannelSource.h"
#include "qmr/channels/OrderedCriticalSection.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/grammar/MathVMException.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/thread/RwMutex.h"

namespace qmr {

namespace {

using ChannelLock = std::lock_guard<OrderedCriticalSection>;

// The maths channels this thread is compiling, outermost first: a channel
// that reads another compiles it inside its own compile.
struct CompileFrame {
    const LogChannel* channel;
    zarn::String name;
};
thread_local std::vector<CompileFrame> compileStack;

// The last cycle of channels that read each other found on this thread, kept
// until the outermost compile ends so that every member can name it.
struct CompileCycle {
    std::vector<const LogChannel*> members;
    zarn::String message;
};
thread_local CompileCycle compileCycle;

thread_local int compileDepth = 0;

// The status of a program over an input that cannot be read: which, and why.
zarn::String unreadyInputMessage(const MathProgram& program)
{
    const LogChannel* input = program.unreadyInput();
    const zarn::String name = input != nullptr ? input->getName() : zarn::String();
    if (program.unreadyReason().empty())
        return zarn::translate(u"Input channel [%0] cannot be read").arg(name).str();
    return zarn::translate(u"Input channel [%0] cannot be read: %1").arg(name).arg(program.unreadyReason()).str();
}

// One compileStatus call: the cycle found lasts until the outermost returns,
// through the retries of every compile inside it.
class CompileCall {
public:
    CompileCall() { ++compileDepth; }
    ~CompileCall()
    {
        // If A reads B and B reads A, the second entry into A runs at depth 3 and records the
        // cycle. B and the outer A can still read it in findCycle, and it goes when A's first call
        // brings the depth back to 0.
        if (--compileDepth == 0)
            compileCycle = {};
    }
    CompileCall(const CompileCall&) = delete;
    CompileCall& operator=(const CompileCall&) = delete;
};

class CompileFrameScope {
public:
    CompileFrameScope(const LogChannel* channel, const zarn::String& name)
    {
        compileStack.push_back({channel, name});
    }
    // Runs during unwinding as well, so a compile that throws leaves no stale frame to be taken
    // for part of a cycle.
    ~CompileFrameScope() { compileStack.pop_back(); }
    CompileFrameScope(const CompileFrameScope&) = delete;
    CompileFrameScope& operator=(const CompileFrameScope&) = delete;
};

// "Recursive channel reference [A -> B -> A]" from the frames of the stack
// from channel's own up; just its name when it is not on the stack.
zarn::String recordCompileCycle(const LogChannel* channel, const zarn::String& name)
{
    zarn::String chain = name;
    CompileCycle cycle;
    const auto first = std::find_if(compileStack.begin(), compileStack.end(),
                                    [channel](const CompileFrame& frame) { return frame.channel == channel; });
    // A channel that reads itself directly is the innermost frame: the chain stays its bare name,
    // no members are listed and compileCycle is left alone.
    if (first != compileStack.end() && first + 1 != compileStack.end()) {
        chain.clear();
        for (auto frame = first; frame != compileStack.end(); ++frame) {
            chain += frame->name + u" -> ";
            cycle.members.push_back(frame->channel);
        }
        chain += name;
    }
    cycle.message = zarn::format(u"Recursive channel reference [%0]").arg(chain).str();
    if (!cycle.members.empty())
        compileCycle = cycle;
    return cycle.message;
}

bool mathChannelSameUnits(const LogChannelInfo& a, const LogChannelInfo& b)
{
    return a.sourceUnits == b.sourceUnits && a.unitsOverride == b.unitsOverride && a.targetUnits == b.targetUnits &&
           a.unitScale == b.unitScale && a.unitOffset == b.unitOffset;
}

bool sameStatus(const MathParseResult& a, const MathParseResult& b)
{
    return a.ok == b.ok && a.position == b.position && a.length == b.length && a.message == b.message;
}

// Layers differ unless every field the program binds by is the same; the
// offset compares bitwise, so a NaN offset equals itself.
bool sameLayers(const std::vector<MathProgram::LayerInfo>& a, const std::vector<MathProgram::LayerInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].startTime != b[i].startTime || a[i].timeOffset != b[i].timeOffset ||
            std::bit_cast<uint64_t>(a[i].distanceOffset) != std::bit_cast<uint64_t>(b[i].distanceOffset) ||
            a[i].source != b[i].source)
            return false;
    }
    return true;
}

MathLayerSource* layerSourceOf(const LogChannel& channel)
{
    // Null for a channel without a source or with a source of another type; callers test for it.
    return dynamic_cast<MathLayerSource*>(channel.dataSource());
}

} // namespace

// --- MathChannel ---

MathChannel::MathChannel(const LogChannelInfo::Ptr& definition, LogChannelSource* source)
    : LogChannel(definition ? definition->cloneWithSensor() : LogChannelInfo::create(), source)
{
    // The copy is ours alone until it is installed: changed in place here only.
    const LogChannelInfo::Ptr own = getInfo();
    own->makeMathDefaults();
    if (own->hasFlag(ChannelSettings::kIsAdjustment))
        own->buildFilterScript();
    evaluator_ = std::make_unique<MathChannelEvaluator>(*this);
}

MathChannel::~MathChannel()
{
    // Done by hand so that the evaluator, which was given a reference to this channel, goes while
    // the other members still exist.
    evaluator_.reset();
}

uint64_t MathChannel::readBlock(RawSampleBlock& block, uint64_t& nextIndex)
{
    return evaluator_->read(block, nextIndex);
}

bool MathChannel::indexAtTime(int64_t time, uint64_t& index)
{
    const LogChannelInfo::Ptr info = getInfo();
    const SampleRate rate = info->effectiveRate();
    if (rate.kind != SampleRate::Fixed)
        return evaluator_->indexAtTime(time, index);
    const int64_t period = rate.periodNs();
    if (period <= 0)
        return false;
    // At a period of 10 ms, a time of 25 ms gives index 2, and timeAt(2) gives 20 ms back. A time
    // one full period or more before zero gives a negative i, which the unsigned cast makes too
    // large for the range test.
    const int64_t i = time / period;
    if (static_cast<uint64_t>(i) >= info->sampleCount)
        return false;
    index = static_cast<uint64_t>(i);
    return true;
}

int64_t MathChannel::timeAt(uint64_t index)
{
    const LogChannelInfo::Ptr info = getInfo();
    const SampleRate rate = info->effectiveRate();
    if (rate.kind != SampleRate::Fixed)
        return evaluator_->timeAtIndex(index);
    return static_cast<int64_t>(index) * rate.periodNs();
}

int64_t MathChannel::duration()
{
    const LogChannelInfo::Ptr info = getInfo();
    const SampleRate rate = info->effectiveRate();
    if (rate.kind != SampleRate::Fixed)
        return evaluator_->duration();
    // Reaches one period past the last sample's time: 3 samples at 10 ms last 30 ms, though the
    // third sits at 20 ms.
    return static_cast<int64_t>(info->sampleCount) * rate.periodNs();
}

ChannelStatus MathChannel::status()
{
    const MathParseResult result = compileStatus();
    ChannelStatus status;
    status.ready = result.ok;
    status.message = result.message;
    // A failure without text is what setRuntimeError leaves behind, as it blanks the script
    // message; the runtime message then stands in.
    if (!result.ok && status.message.empty()) {
        ChannelLock held(channelLock());
        status.message = runtimeMessage_;
    }
    return status;
}

// Compiles when the program is out of date and returns the new status; otherwise it returns the
// stored one at once. Parsing and preparing run without the channel lock, since preparing can
// compile other channels, so the revision may move meanwhile. The loop therefore repeats, with
// fresh copies of layers and context, until install accepts the result or an exception ends it and
// becomes the status.
MathParseResult MathChannel::compileStatus()
{
    const CompileCall call;
    // The members of a cycle of channels that read each other this one is in.
    std::vector<const LogChannel*> cycleMembers;
    MathParseResult result;
    MathParseResult before;
    bool installed = false;
    bool first = true;
    std::unique_ptr<MathProgram> program;
    int32_t rev = -1;
    while (!installed) {
        MathInfoRef context;
        std::vector<MathProgram::LayerInfo> layers;
        int32_t mode = 0;
        cycleMembers.clear();
        try {
            {
                ChannelLock held(channelLock());
                if (!needsUpdateLocked())
                    return scriptStatus_;
                // Taken on the first pass only, so the comparison after the loop is against the
                // status before this call, not that of a retry.
                if (first)
                    before = scriptStatus_;
                first = false;
                const uint32_t self = zarn::RwMutex::currentThreadId();
                const auto found = compilingRevision_.find(self);
                // Meeting the same revision again on the same thread means this compile was
                // reached from within itself. Entries are kept per thread because another thread
                // may compile the same revision without any cycle, and a new revision makes an old
                // entry irrelevant.
                if (found != compilingRevision_.end() && found->second == revision_)
                {
                    const zarn::String message = recordCompileCycle(this, getName());
                    cycleMembers = compileCycle.members;
                    throw MathVMException(message);
                }
                compilingRevision_[self] = revision_;
                // Set before the checks below, so that a refused script or a missing context is
                // recorded by the handler as compiled and not tried again until invalidate moves
                // the revision. The recursion error above is thrown without a current rev, which
                // leaves that mark to the outer compile.
                rev = revision_;
                layers = layers_;
                mode = layerMode_;
                withdrawLimits();
                const LogChannelInfo::Ptr info = getInfo();
                if (!info->hasFlag(ChannelSettings::kScriptActive))
                    throw zarn::Exception(zarn::translate(u"Maths is not allowed on this file"));
                if (!mathContext_)
                    throw MathVMException(zarn::String(zarn::translate(u"Waiting for math context...")));
                context = mathContext_;
            }
            const CompileFrameScope frame(this, getName());
            const zarn::String text = getInfo()->script;
            program = std::make_unique<MathProgram>(context);
            result = parseMathScriptString(text, *program, nullptr, context);
            if (result.ok) {
                if (!program->layerMode()) {
                    if (MathLayerSource* source = layerSourceOf(*this)) {
                        // A script that is not in layer mode reads the one layer of its own
                        // source, whatever setLayers supplied.
                        layers.clear();
                        // Not counted: the source owns this channel, and a
                        // count here would keep both alive for ever. Once
                        // the source goes the channel is detached and reads
                        // nothing.
                        layers.emplace_back(*source, nullptr);
                        mode = 0;
                    }
                }
                if (!program->prepare(this, layers, mode)) {
                    result.ok = false;
                    result.position = -1;
                    // An input that reads this channel back: every member says so.
                    if (!findCycle(program->unreadyInput(), cycleMembers, result.message))
                        result.message = unreadyInputMessage(*program);
                }
            }
            // Asked first because install takes program by reference and could empty it.
            const bool inputsReady = program->inputsUpToDate();
            installed = evaluator_->install(program, rev, result);
            if (!inputsReady)
                requestUpdate();
        } catch (const zarn::Exception& e) {
            // The names are handed over even after a failed compile, so that dependsOn can still
            // match the script when a channel of that name turns up.
            evaluator_->setReferencedNames(program.get());
            evaluator_->reset();
            ChannelLock held(channelLock());
            // Marks the failure as this revision's result, unless a change has come in meanwhile
            // and the new revision still needs its compile.
            if (rev >= 0 && rev == revision_)
                compiledRevision_ = rev;
            result.ok = false;
            result.position = -1;
            result.message = e.message();
            scriptStatus_ = result;
            break;
        }
    }
    if (result.ok && installed) {
        queueLimits();
        resetData();
    } else if (!sameStatus(result, before)) {
        // Skipped when the failure is the same as before the call, so a script that keeps failing
        // does not reset its data each time.
        resetData();
    }
    {
        ChannelLock held(channelLock());
        // Kept for findCycle of other channels that fail on this one later, after compileCycle has
        // been cleared.
        cycle_ = result.ok ? std::vector<const LogChannel*>() : std::move(cycleMembers);
    }
    return result;
}

bool MathChannel::findCycle(LogChannel* unreadyInput, std::vector<const LogChannel*>& members,
                            zarn::String& message) const
{
    // Found by this thread's compiles, further up the stack.
    const auto& found = compileCycle.members;
    if (std::find(found.begin(), found.end(), this) != found.end()) {
        members = found;
        message = compileCycle.message;
        return true;
    }
    // Found before: the input failed as a member of a cycle this one is in.
    const auto* input = dynamic_cast<const MathChannel*>(unreadyInput);
    if (input == nullptr || input == this)
        return false;
    // Takes the input's lock; compileStatus calls this without holding its own.
    ChannelLock held(input->channelLock());
    if (std::find(input->cycle_.begin(), input->cycle_.end(), this) == input->cycle_.end())
        return false;
    members = input->cycle_;
    message = input->scriptStatus_.message;
    return true;
}

MathParseResult MathChannel::scriptStatus() const
{
    ChannelLock held(channelLock());
    return scriptStatus_;
}

bool MathChannel::isOutOfDate()
{
    return needsUpdate();
}

bool MathChannel::needsUpdate() const
{
    ChannelLock held(channelLock());
    return needsUpdateLocked();
}

int32_t MathChannel::revision() const
{
    ChannelLock held(channelLock());
    return revision_;
}

int32_t MathChannel::compiledRevision() const
{
    ChannelLock held(channelLock());
    return compiledRevision_;
}

int32_t MathChannel::generation()
{
    return compiledRevision();
}

bool MathChannel::hasData()
{
    // While the program is out of date the sample count may describe an older script, so it does
    // not count as data.
    if (needsUpdate())
        return false;
    return getInfo()->sampleCount != 0;
}

// Callers hold the channel lock. Raising revision_ both marks the program out of date and makes
// applyCompileResult refuse a compile already under way.
void MathChannel::invalidate()
{
    withdrawLimits();
    evaluator_->markInvalid();
    ++revision_;
    const LogChannelInfo::Ptr info = getInfo();
    if (info->viewRange.low != 0.0 || info->viewRange.high != 0.0 || info->scannedRange.low != 0.0 ||
        info->scannedRange.high != 0.0) {
        // Others may still hold the old info, so the ranges are cleared in a clone.
        const LogChannelInfo::Ptr copy = info->clone();
        copy->viewRange = {};
        copy->scannedRange = {};
        copy->rangeParam1 = 0.0;
        copy->rangeParam2 = 0.0;
        copy->rangeParam3 = -1;
        setInfo(copy);
    }
}

void MathChannel::invalidateAndQueue()
{
    {
        ChannelLock held(channelLock());
        invalidate();
    }
    // Sent after the lock is released, so that listeners do not run under it.
    notifyDataChanged();
}

bool MathChannel::applyCompileResult(const MathProgram* program, int32_t forRevision, const MathParseResult& status)
{
    ChannelLock held(channelLock());
    // Refuses a result when the revision moved during the compile, or when this revision already
    // has its result. With revision_ at 5, a program compiled for 4 is dropped, and so is a second
    // one for 5.
    if (forRevision != revision_ || compiledRevision_ == revision_)
        return false;
    compiledRevision_ = forRevision;
    runtimeMessage_.clear();
    runtimeDetail_.clear();
    const LogChannelInfo::Ptr info = getInfo();
    if (status.ok && program != nullptr) {
        const LogChannelInfo::Ptr copy = info->clone();
        // The samples follow the program's time base, whose rate and count are taken over. A
        // script without one yields a single sample at a Constant rate.
        if (const ChannelCursor* base = program->timeBase(); base != nullptr && base->channel()) {
            const LogChannelInfo::Ptr baseInfo = base->channel()->getInfo();
            copy->rate = baseInfo->effectiveRate();
            copy->setSampleCount(baseInfo->sampleCount);
        } else {
            copy->rate = SampleRate(SampleRate::Constant);
            copy->setSampleCount(1);
        }
        setInfo(copy);
        dependencies_.clear();
        program->inputChannels(dependencies_);
    } else if (info->sampleCount != 0) {
        // A count of zero hides the samples of the previous program after a failure; dependencies_
        // keeps the inputs of the last success.
        const LogChannelInfo::Ptr copy = info->clone();
        copy->setSampleCount(0);
        setInfo(copy);
    }
    scriptStatus_ = status;
    return true;
}

void MathChannel::setRuntimeError(const zarn::String& message, const zarn::String& detail)
{
    ChannelLock held(channelLock());
    runtimeMessage_ = message;
    runtimeDetail_ = detail;
    // compiledRevision_ stays as it is, so a runtime error does not cause a recompile; the emptied
    // message tells status to use runtimeMessage_.
    scriptStatus_.ok = false;
    scriptStatus_.position = 0;
    scriptStatus_.length = 0;
    scriptStatus_.message.clear();
}

void MathChannel::errors(zarn::String& message, zarn::String& detail, MathParseResult& status) const
{
    ChannelLock held(channelLock());
    message = runtimeMessage_;
    detail = runtimeDetail_;
    status = scriptStatus_;
}

void MathChannel::errorText(zarn::String& text, zarn::String& second, bool& empty)
{
    MathParseResult status;
    errors(text, second, status);
    empty = text.empty();
}

void MathChannel::setScript(const zarn::String& text)
{
    ChannelLock held(channelLock());
    const LogChannelInfo::Ptr info = getInfo();
    // An equal text must not raise the revision, or each unchanged write would force a compile.
    if (info->script == text)
        return;
    const LogChannelInfo::Ptr copy = info->clone();
    copy->script = text;
    setInfo(copy);
    invalidate();
}

void MathChannel::script(zarn::String& out) const
{
    ChannelLock held(channelLock());
    out = getInfo()->script;
}

// Tells whether a change in other concerns this channel, and if so invalidates it and requests an
// update. Names are tested before the channels actually read, which catches a script that names a
// channel it could not bind.
bool MathChannel::dependsOn(LogChannel& other)
{
    if (&other == this)
        return false;
    bool wasPending = false;
    {
        ChannelLock held(channelLock());
        if (needsUpdateLocked()) {
            // Already pending, yet invalidated again: a compile now under way may have read other
            // before it changed, and the new revision makes its result be refused.
            invalidate();
            wasPending = true;
        }
    }
    if (evaluator_->referencesName(other.getName())) {
        invalidateAndQueue();
        requestUpdate();
        return true;
    }
    if (wasPending) {
        requestUpdate();
        return true;
    }
    if (evaluator_->readsChannel(other)) {
        invalidateAndQueue();
        notifyDefinitionChanged();
        requestUpdate();
        return true;
    }
    return false;
}

bool MathChannel::dependsOnName(const zarn::String& name)
{
    bool changed = false;
    {
        ChannelLock held(channelLock());
        // A failed script is retried for any name, as the function may be what it lacked.
        if (needsUpdateLocked() || !scriptStatus_.ok) {
            // Makes the next refreshMathInfo or setMathInfo invalidate once more, so the script is
            // compiled against the context they bring.
            contextPending_ = true;
            invalidate();
            changed = true;
        }
    }
    if (changed) {
        requestUpdate();
        return true;
    }
    if (evaluator_->usesFunction(name)) {
        {
            ChannelLock held(channelLock());
            contextPending_ = true;
        }
        invalidateAndQueue();
        notifyDefinitionChanged();
        requestUpdate();
        return true;
    }
    return false;
}

bool MathChannel::checkOutOfDate()
{
    if (evaluator_->usesLaps()) {
        // Scripts that use laps are invalidated at every check, even when their program is
        // current.
        invalidateAndQueue();
        return true;
    }
    return needsUpdate();
}

MathInfoRef MathChannel::hostMathInfo() const
{
    const MathLayerSource* source = layerSourceOf(*this);
    return source != nullptr ? source->mathInfo() : MathInfoRef();
}

void MathChannel::refreshMathInfo()
{
    const MathInfoRef current = hostMathInfo();
    bool force = false;
    {
        ChannelLock held(channelLock());
        // Read before mathContext_ is replaced, because a first context must force a compile while
        // a mere swap of contexts does not.
        force = contextPending_ || !mathContext_;
        if (current.get() != mathContext_.get())
            mathContext_ = current;
        if (force) {
            contextPending_ = false;
            invalidate();
        }
    }
    if (force)
        requestUpdate();
}

void MathChannel::setMathInfo(const zarn::RCPtrConst<MathInfo>& info)
{
    bool invalidated = false;
    {
        ChannelLock held(channelLock());
        if (info.get() != mathContext_.get())
            mathContext_ = info;
        if (contextPending_) {
            contextPending_ = false;
            invalidate();
            invalidated = true;
        }
    }
    if (invalidated)
        requestUpdate();
}

void MathChannel::setLayers(const std::vector<MathProgram::LayerInfo>& layers, int32_t mode)
{
    ChannelLock held(channelLock());
    if (mode == layerMode_ && sameLayers(layers, layers_))
        return;
    layerMode_ = mode;
    layers_ = layers;
    invalidate();
}

bool MathChannel::storedLimits(double&, double&)
{
    return false;
}

void MathChannel::releaseResults()
{
    evaluator_->flush();
}

bool MathChannel::isCalculated()
{
    return true;
}

void MathChannel::rebuild()
{
    evaluator_->reset();
    ChannelLock held(channelLock());
    // The next setLayers that brings any layers then differs from the stored list and invalidates,
    // even if they are the same as before.
    layers_.clear();
}

void MathChannel::collectSources(std::vector<LogChannel::Ptr>& list)
{
    std::vector<LogChannel::Ptr> copy;
    {
        ChannelLock held(channelLock());
        // Copied so that the recursion below runs without this lock.
        copy = dependencies_;
    }
    list.insert(list.end(), copy.begin(), copy.end());
    // Nothing removes duplicates. If A reads B and C, and both of them read D, which has no
    // inputs, all being maths channels, the list becomes B, C, D, D.
    for (const LogChannel::Ptr& dependency : copy)
        dependency->collectSources(list);
}

void MathChannel::updateSharedEntries(const std::vector<MathSharedEntry>& entries, int32_t generation)
{
    // sharedMutex_ guards the shared entries and their generation alone, so they can be read
    // without the channel lock.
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

// Merges definition field by field into a clone of the current info. Three outcomes are tracked
// apart: changed installs the clone, invalidates forces a new compile, and refreshRange only
// renews the limits. A null definition changes nothing.
bool MathChannel::updateDefinition(const LogChannelInfo::Ptr& definition)
{
    if (!definition)
        return false;
    bool changed = false;
    bool refreshRange = false;
    LogChannelInfo::Ptr copy;
    {
        ChannelLock lock(channelLock());
        const LogChannelInfo::Ptr current = getInfo();
        copy = current->cloneWithSensor();
        const bool upToDate = !needsUpdateLocked();
        bool invalidates = false;
        if (definition->script != copy->script) {
            copy->script = definition->script;
            invalidates = true;
            changed = true;
        } else if (definition->hasFlag(ChannelSettings::kEnabled) != copy->hasFlag(ChannelSettings::kEnabled)) {
            copy->setFlag(ChannelSettings::kEnabled, definition->hasFlag(ChannelSettings::kEnabled));
            changed = true;
        }
        if (definition->name != copy->name) {
            copy->name = definition->name;
            invalidates = true;
            changed = true;
        }
        if (!mathChannelSameUnits(*definition, *copy)) {
            copy->sourceUnits = definition->sourceUnits;
            copy->unitsOverride = definition->unitsOverride;
            copy->targetUnits = definition->targetUnits;
            copy->unitScale = definition->unitScale;
            copy->unitOffset = definition->unitOffset;
            changed = true;
            // New units keep the program. Limits of a program that is out of date are not renewed
            // for them here, as compileStatus queues limits after a successful compile.
            if (upToDate)
                refreshRange = true;
        }
        if (definition->hasFlag(ChannelSettings::kAutoRange) != copy->hasFlag(ChannelSettings::kAutoRange)) {
            copy->setFlag(ChannelSettings::kAutoRange, definition->hasFlag(ChannelSettings::kAutoRange));
            changed = true;
            if (copy->hasFlag(ChannelSettings::kAutoRange))
                refreshRange = true;
        }
        if (definition->minimum != copy->minimum || definition->maximum != copy->maximum) {
            copy->minimum = definition->minimum;
            copy->maximum = definition->maximum;
            changed = true;
            if (!copy->hasFlag(ChannelSettings::kAutoRange))
                refreshRange = true;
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
            invalidates = true;
            changed = true;
        }
        if (definition->cacheTime != copy->cacheTime) {
            copy->cacheTime = definition->cacheTime;
            invalidates = true;
            changed = true;
        }
        if (copyAdjustmentSettings(*definition, *copy))
            changed = true;
        // Compares with the untouched current, so a script altered in copy at any point above,
        // also within copyAdjustmentSettings, forces a compile.
        if (definition->hasFlag(ChannelSettings::kIsAdjustment) && copy->script != current->script)
            invalidates = true;
        if (changed)
            setInfo(copy);
        // Comes after setInfo, because invalidate clones the installed info to clear its ranges;
        // the other way round, copy would bring the old ranges back.
        if (invalidates)
            invalidate();
    }
    if (changed) {
        resetData();
        queueLimits();
    }
    if (refreshRange) {
        // Automatic limits have to be worked out again, while fixed ones are already in the info
        // and only need announcing.
        if (copy->hasFlag(ChannelSettings::kAutoRange))
            queueLimits();
        else
            notifyLimitsChanged();
    }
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

// Looked up by guid on each call and not kept, so once the source is gone or no longer finds the
// channel, reads answer with zero or false.
LogChannel::Ptr DerivedMathChannel::served() const
{
    const MathLayerSource* source = layerSourceOf(*this);
    return source != nullptr ? source->findByGuid(servedId_) : LogChannel::Ptr();
}

uint64_t DerivedMathChannel::readBlock(RawSampleBlock& block, uint64_t& nextIndex)
{
    const LogChannel::Ptr channel = served();
    return channel ? channel->readBlock(block, nextIndex) : 0;
}

bool DerivedMathChannel::indexAtTime(int64_t time, uint64_t& index)
{
    const LogChannel::Ptr channel = served();
    return channel ? channel->indexAtTime(time, index) : false;
}

int64_t DerivedMathChannel::timeAt(uint64_t index)
{
    const LogChannel::Ptr channel = served();
    return channel ? channel->timeAt(index) : 0;
}

bool DerivedMathChannel::hasData()
{
    const LogChannel::Ptr channel = served();
    return channel ? channel->hasData() : false;
}

int64_t DerivedMathChannel::duration()
{
    const LogChannel::Ptr channel = served();
    return channel ? channel->duration() : 0;
}

bool DerivedMathChannel::dependsOn(LogChannel& other)
{
    const LogChannelInfo::Ptr info = getInfo();
    // Changes are matched against the info's direct source, while samples come from its
    // dataSource; the two may be different channels.
    const LogChannelInfo::Ptr direct = info ? info->source() : LogChannelInfo::Ptr();
    const zarn::Uuid directId = direct ? direct->guid : zarn::uuidNil();
    const LogChannelInfo::Ptr otherInfo = other.getInfo();
    if (!otherInfo || directId != otherInfo->guid)
        return false;
    {
        ChannelLock held(channelLock());
        // Fetched again under the lock, since the info may have been replaced after it was read
        // above.
        const LogChannelInfo::Ptr copy = getInfo()->clone();
        copy->rate = otherInfo->effectiveRate();
        copy->setSampleCount(otherInfo->sampleCount);
        copy->minimum = otherInfo->minimum;
        copy->maximum = otherInfo->maximum;
        copy->setFlag(ChannelSettings::kAutoRange, otherInfo->hasFlag(ChannelSettings::kAutoRange));
        setInfo(copy);
    }
    notifyDefinitionChanged();
    return true;
}

bool DerivedMathChannel::storedLimits(double&, double&)
{
    return false;
}

bool DerivedMathChannel::isCalculated()
{
    return true;
}

} // namespace qmr
