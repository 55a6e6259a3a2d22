/*
 * Evaluates a compiled math program over its time base channel and hands out the samples, keeping
 * them when the channel's evaluation flag is set or the program is sequential. A read takes one of
 * four paths: a single constant, an uncached evaluation on a per-thread clone of the program, a
 * cache of fixed-rate values, or a cache of values with their times. Readers share a read lock and
 * upgrade it to use the shared program and VM, except that in-order evaluation at a fixed rate
 * keeps the read lock and is serialized by a separate order lock. Replacing or resetting the
 * program advances a generation number, by which waiting readers and per-thread clones notice the
 * change.
 */
#include "qmr/program/MathChannelEvaluator.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/program/MathChannel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace qmr {
namespace {

using zarncom::ScalarValue;

FlaggedSample evalFlagged(const MathValue& value) noexcept
{
    return FlaggedSample::from(toTaggedValue(value));
}

// A null cursor counts as detached, so callers can pass the time base of a constant program, which
// has none.
bool evalDetached(const ChannelCursor* cursor) noexcept
{
    return cursor == nullptr || !cursor->channel() || cursor->channel()->isDetached();
}

} // namespace

// --- the lock ---

void ChannelRwMutex::checkOrder() const
{
    // A thread that owns the channel lock and then waits here could deadlock with one that takes
    // the two locks the other way round, so it is refused before it waits. Without an owner there
    // is nothing to check.
    if (owner_ != nullptr && owner_->channelLock().owner() == zarn::RwMutex::currentThreadId())
        throw zarn::Exception(zarn::translate(u"Lock ordering violation"));
}

void ChannelRwMutex::lockWrite()
{
    checkOrder();
    mutex_.lockWrite();
}

void ChannelRwMutex::upgradeToWrite()
{
    checkOrder();
    mutex_.upgradeToWrite();
}

// Held for reading, perhaps upgraded once; released as it is held on every
// way out, so a read that throws gives its reader count back.
class MathChannelEvaluator::ReadGuard {
public:
    explicit ReadGuard(ChannelRwMutex& lock) : lock_(lock) { lock_.lockRead(); }
    ~ReadGuard()
    {
        if (upgraded_)
            lock_.unlockWrite();
        else
            lock_.unlockRead();
    }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

    // At most once; a thread that holds the channel lock is refused.
    void upgrade()
    {
        if (upgraded_)
            return;
        // Once the read count is given back this guard must not give it again.
        upgraded_ = true;
        try {
            lock_.upgradeToWrite();
        } catch (...) {
            upgraded_ = false;
            // The count is still held when the order check refused.
            throw;
        }
    }
    bool upgraded() const noexcept { return upgraded_; }

private:
    ChannelRwMutex& lock_;
    bool upgraded_ = false;
};

// --- per-thread data ---

MathChannelTlsData::MathChannelTlsData() = default;

MathChannelTlsData::~MathChannelTlsData()
{
    stagedTimed.free();
    staged.free();
}

// Takes the program away from the source, which is why the source is not const; the VM, generation
// and staged samples are copied. Assigning a freshly made object therefore drops the old program.
MathChannelTlsData& MathChannelTlsData::operator=(MathChannelTlsData& source)
{
    if (this != &source) {
        std::unique_ptr<MathProgram> taken = std::move(source.program);
        if (taken.get() != program.get())
            program = std::move(taken);
    }
    vm = source.vm;
    generation = source.generation;
    if (this != &source) {
        staged.resizeDiscard(source.staged.size());
        std::copy(source.staged.begin(), source.staged.end(), staged.begin());
        stagedTimed.resizeDiscard(source.stagedTimed.size());
        std::copy(source.stagedTimed.begin(), source.stagedTimed.end(), stagedTimed.begin());
    }
    return *this;
}

MathChannelTlsRegistry::MathChannelTlsRegistry() = default;

MathChannelTlsRegistry::~MathChannelTlsRegistry() = default;

// Returns the calling thread's data for this evaluator, made on first use. The counted pointer
// keeps the data alive for the caller even if unregister drops the registry's own reference.
zarn::RCPtr<MathChannelTlsData> MathChannelTlsRegistry::get(const MathChannelEvaluator& evaluator)
{
    const uint32_t self = zarn::RwMutex::currentThreadId();
    std::lock_guard<std::recursive_mutex> held(lock_);
    auto [found, inserted] = threads_.try_emplace(self);
    if (!found->second) {
        try {
            found->second = std::make_unique<PerThread>();
        } catch (...) {
            // try_emplace has already put in an empty entry; it is taken out again if its map
            // cannot be allocated.
            if (inserted)
                threads_.erase(found);
            throw;
        }
    }
    zarn::RCPtr<MathChannelTlsData>& data = (*found->second)[&evaluator];
    if (!data)
        data = zarn::RCPtr<MathChannelTlsData>(new MathChannelTlsData);
    return data;
}

// Entries are keyed by the evaluator's address, so they have to go before that address can belong
// to another evaluator.
void MathChannelTlsRegistry::unregister(const MathChannelEvaluator& evaluator)
{
    // Declared before the lock guard and so destroyed after it: the per-thread data whose last
    // reference is held here is freed once the registry lock has been released.
    std::vector<zarn::RCPtr<MathChannelTlsData>> dropped;
    std::lock_guard<std::recursive_mutex> held(lock_);
    for (auto& [thread, perThread] : threads_) {
        if (!perThread)
            continue;
        const auto found = perThread->find(&evaluator);
        if (found != perThread->end()) {
            dropped.push_back(std::move(found->second));
            perThread->erase(found);
        }
    }
}

size_t MathChannelTlsRegistry::threadCount(const MathChannelEvaluator& evaluator) const
{
    std::lock_guard<std::recursive_mutex> held(lock_);
    size_t n = 0;
    for (const auto& [thread, perThread] : threads_)
        if (perThread && perThread->count(&evaluator) != 0)
            ++n;
    return n;
}

MathChannelTlsRegistry& mathChannelTlsRegistry()
{
    static MathChannelTlsRegistry registry;
    return registry;
}

namespace {
// Made before any thread reads, so its first use is never a race at exit.
[[maybe_unused]] const MathChannelTlsRegistry& evalRegistryAtStart = mathChannelTlsRegistry();
} // namespace

// The payload bits pass through unchanged for reals and integers, and only the tag tells them
// apart. Stop becomes positive infinity, and a kind without a case of its own becomes a NaN.
ScalarValue toTaggedValue(const MathValue& value) noexcept
{
    switch (value.kind) {
    case MathOp::Real:
        return ScalarValue(value.payload, ScalarValue::kDouble);
    case MathOp::Integer:
        return ScalarValue(value.payload, 0x88);
    case MathOp::Unsigned:
        return ScalarValue(value.payload, 0x08);
    case MathOp::Stop:
        return ScalarValue::fromDouble(std::numeric_limits<double>::infinity());
    default:
        return ScalarValue(0x7FF8000000000000ull, ScalarValue::kDouble);
    }
}

// --- evaluator ---

MathChannelEvaluator::MathChannelEvaluator(MathChannel& channel)
    : channel_(channel), lock_(&channel), program_(std::make_unique<MathProgram>(MathInfoRef()))
{
    const LogChannelInfo::Ptr info = channel.getInfo();
    cacheResults_ = info && info->hasFlag(ChannelSettings::kEvaluationFlag);
}

MathChannelEvaluator::~MathChannelEvaluator()
{
    mathChannelTlsRegistry().unregister(*this);
}

// The read loops ask this between blocks, so a detach or an error elsewhere ends a read that is
// already under way.
bool MathChannelEvaluator::stopped() const
{
    return isInvalid() || channel_.isDetached();
}

// Each caller in this code holds the lock for writing, as the tail and both caches are dropped
// without taking the order lock. A kept order error goes too, so in-order evaluation can start
// again.
void MathChannelEvaluator::clearCaches() noexcept
{
    tail_.reset();
    tailSize_ = 0;
    tailStart_ = 0;
    orderError_ = nullptr;
    published_.store(0, std::memory_order_release);
    fixedCache_.clear();
    timedCache_.clear();
}

// Evaluates one block from sample i into out and returns how many samples it made, which may be
// fewer than wanted; callers loop. With 500 wanted and a preferred length of 64 it makes at most
// 64. Zero means that the time base could not be placed at i or the block came back empty. The
// program and VM must belong to the caller alone for the duration of the call.
uint64_t MathChannelEvaluator::step(MathProgram& program, MathVM& vm, uint64_t i, uint64_t wanted,
                                    FlaggedSample* out)
{
    if (!program.seekTimeBase(static_cast<int64_t>(i)))
        return 0;
    const int64_t length = std::min<int64_t>(static_cast<int64_t>(wanted), program.preferredBlockLength());
    const MathValueBlock& block = vm.bind(program, length);
    // The block may report more elements than were asked for; the clamp keeps the write within the
    // caller's room.
    const uint64_t made = static_cast<uint64_t>(std::min<int64_t>(block.count, length));
    // Such a block carries one value that stands for all its samples.
    if (block.isSparseChannel()) {
        std::fill_n(out, made, evalFlagged(block.elements[0]));
        return made;
    }
    // Reals, nearly always: their payload is the sample's, inline.
    for (uint64_t k = 0; k < made; ++k) {
        const MathValue& value = block.elements[k];
        out[k] = value.kind == MathOp::Real ? FlaggedSample::from(ScalarValue(value.payload, ScalarValue::kDouble))
                                            : evalFlagged(value);
    }
    return made;
}

// Holds the read lock throughout and returns the number of samples put in the block. The
// generation noted at the start is compared again after an upgrade, since the program may be
// replaced while the reader waits.
uint64_t MathChannelEvaluator::read(RawSampleBlock& block, uint64_t& nextIndex)
{
    ReadGuard guard(lock_);
    const uint64_t start = nextIndex;
    const int32_t gen = generation();
    try {
        // Never compiled, or compiled with an error: no samples.
        if (stopped() || program_->instructions().empty())
            return 0;
        if (program_->timeBase() == nullptr)
            return start == 0 ? readConstant(block, guard, gen) : 0;
        if (evalDetached(program_->timeBase()))
            return 0;
        const LogChannelInfo::Ptr info = channel_.getInfo();
        const uint64_t total = info ? info->sampleCount : 0;
        const uint64_t wanted = std::min<uint64_t>(block.count, block.values.size());
        // The test against total comes first because the subtraction is unsigned. With 1000
        // samples, a start of 950 and 100 wanted, n is 50; a start of 1000 or more gives 0.
        const uint64_t n = start < total ? std::min(wanted, total - start) : 0;
        if (n == 0)
            return 0;
        // Nothing is kept and no sample depends on an earlier one, so each thread can evaluate its
        // own clone without shutting out the others.
        if (!program_->sequential() && !cacheResults_)
            return readUncached(block, start, n, nextIndex);
        if (info->effectiveRate().kind == SampleRate::Fixed)
            return readCachedFixed(block, start, n, total, guard, gen, nextIndex);
        return readCachedTimed(block, start, n, total, guard, gen, nextIndex);
    } catch (const zarn::Exception& e) {
        channel_.setRuntimeError(e.message(), e.secondText());
        // Contexts and caches are shared with the other readers, so they may be cleared only under
        // the write lock. This does nothing if the failed read had already upgraded.
        guard.upgrade();
        program_->resetContexts();
        clearCaches();
        // Set last, after the state has been cleared; an accepted install stores 0 again.
        invalid_.store(1, std::memory_order_release);
        return 0;
    }
}

// A constant has one sample, at index and time 0. It is evaluated on the first read and served
// from the in-memory cache after that.
uint64_t MathChannelEvaluator::readConstant(RawSampleBlock& block, ReadGuard& guard, int32_t gen)
{
    if (block.count == 0 || block.values.size() == 0)
        return 0;
    if (fixedCache_.inFile())
        throw zarn::Exception(zarn::translate(u"Internal error: Streamed buffers should not be used for constant channels"));
    FlaggedSample sample;
    if (fixedCache_.get(0, sample) == nullptr) {
        guard.upgrade();
        if (generation() != gen)
            return 0;
        const MathValueBlock result = vm_.bind(*program_, 1);
        // An empty result is stored as the sample of a default value, so that it is not evaluated
        // again on each read.
        sample = result.count > 0 ? evalFlagged(result.elements[0]) : evalFlagged(MathValue{});
        fixedCache_.put(0, sample);
        program_->resetContexts();
    }
    block.values[0] = sample;
    if (block.times.size() > 0)
        block.times[0] = 0;
    return 1;
}

uint64_t MathChannelEvaluator::readUncached(RawSampleBlock& block, uint64_t start, uint64_t n, uint64_t& nextIndex)
{
    zarn::RCPtr<MathChannelTlsData> tls = mathChannelTlsRegistry().get(*this);
    // The clone was made from a program that has since been replaced. Assigning an empty object
    // drops it together with its VM, and the block below clones the current one.
    if (tls->program && tls->generation != generation()) {
        MathChannelTlsData fresh;
        *tls = fresh;
    }
    if (!tls->program) {
        tls->program = program_->clone();
        tls->generation = generation();
    }
    const bool withTimes = block.times.size() > 0;
    uint64_t written = 0;
    uint64_t i = start;
    while (written < n) {
        // Returning 0 leaves nextIndex alone, so blocks already written by this call do not count
        // as read.
        if (stopped())
            return 0;
        const uint64_t made = step(*tls->program, tls->vm, i, n - written, block.values.data() + written);
        if (made == 0)
            break;
        if (withTimes)
            for (uint64_t k = 0; k < made && written + k < block.times.size(); ++k)
                block.times[written + k] = tls->program->timeBaseTimeAt(static_cast<int64_t>(i + k));
        written += made;
        i += made;
    }
    nextIndex = start + written;
    return written;
}

// Fills the block from the published samples, then from the cache or tail, and computes only what
// neither holds. Sequential programs compute into the shared tail under the order lock; others
// upgrade to the write lock and stage their samples for one store at the end.
uint64_t MathChannelEvaluator::readCachedFixed(RawSampleBlock& block, uint64_t start, uint64_t n, uint64_t total,
                                               ReadGuard& guard, int32_t gen, uint64_t& nextIndex)
{
    const bool inOrder = program_->sequential();
    // Samples computed here go to the cache in one run from start, so they are
    // staged; a sequential program's are cached as they are made, and what is
    // read lands in the block at once.
    zarn::RCPtr<MathChannelTlsData> tls;
    if (!inOrder) {
        tls = mathChannelTlsRegistry().get(*this);
        // Grows to at least double, so slowly rising read sizes do not reallocate each time: from
        // a capacity of 1000, a read of 1200 reserves 2000 and one of 5000 reserves 5000.
        if (tls->staged.capacity() < n)
            tls->staged.reserve(std::max<uint64_t>(tls->staged.capacity() * 2, n));
        tls->staged.resize(n);
    }
    const LogChannelInfo::Ptr info = channel_.getInfo();
    const int64_t period = info ? info->effectiveRate().periodNs() : 0;
    const bool withTimes = block.times.size() > 0;
    // Taken only in a round that finds nothing published, and given back at the end of that round,
    // so readers of stored samples do not wait for one that is computing.
    std::unique_lock<std::mutex> order(orderLock_, std::defer_lock);
    bool computed = false;
    uint64_t written = 0;
    while (written < n) {
        const uint64_t i = start + written;
        FlaggedSample* const to = block.values.data() + written;
        FlaggedSample* staged = inOrder ? to : tls->staged.data() + written;
        const FlaggedSample* from = staged;
        uint64_t made = readPublished(i, staged, n - written);
        if (made == 0 && inOrder) {
            // The order lock is a plain mutex that knows nothing of the channel lock, so the
            // ordering rule has to be checked by hand before waiting on it.
            lock_.checkOrder();
            order.lock();
            // Looked up again under the lock, because the reader that held it before may have just
            // computed these samples.
            made = readFixed(i, staged, n - written);
            if (made == 0) {
                if (stopped())
                    return 0;
                // In order from the end of what is kept, into the tail; the
                // samples are read from there.
                if (i > tailEnd() && !fillCacheInOrder(i) && stopped())
                    return 0;
                // The fill came up short, so there is a gap before i. In-order evaluation cannot
                // skip it, and the read ends with what it has.
                if (i != tailEnd())
                    break;
                const uint64_t wanted = n - written;
                // The tail's room bounds both counts.
                made = std::min(computeIntoTail(wanted, kComputeAhead * std::min(wanted, kInOrderChunk)), wanted);
                if (made == 0)
                    break;
                // Worked out after computeIntoTail, which may flush a full tail and move
                // tailStart_.
                from = tail_.get() + (i - tailStart_);
            }
        } else if (made == 0) {
            made = readFixed(i, staged, n - written);
            if (made == 0) {
                if (!upgradeToCompute(guard, gen))
                    return 0;
                // Another reader may have computed it while this one waited; the
                // later rounds of this read go on from the samples it just made.
                made = readFixed(i, staged, n - written);
                if (made == 0) {
                    made = step(*program_, vm_, i, n - written, staged);
                    if (made == 0)
                        break;
                    computed = true;
                }
            }
        }
        // In-order samples read from the cache went straight into the block, so only staged ones
        // and those from the tail need copying.
        if (from != to)
            std::copy_n(from, made, to);
        // Fixed-rate times are not stored but follow from the index: with a period of 1000 ns,
        // sample 25 is at 25000.
        if (withTimes)
            for (uint64_t k = 0; k < made && written + k < block.times.size(); ++k)
                block.times[written + k] = static_cast<int64_t>(i + k) * period;
        written += made;
        if (order.owns_lock()) {
            // A full tail goes to the cache when the next samples are
            // computed; the last one at once, and the program's state with it.
            if (tailSize_ != 0 && tailEnd() >= total) {
                flushTail();
                program_->resetContexts();
                tail_.reset();
            }
            order.unlock();
        }
    }
    if (computed && written != 0) {
        // The staging buffer also holds the samples read from the cache, so the run has no gaps.
        // If 40 samples from 100 on were cached and 60 were computed, 100 samples are stored at
        // 100.
        fixedCache_.put(start, tls->staged.data(), static_cast<uint32_t>(written));
        publish();
    }
    // With every sample cached the program's state is no longer needed. It is shared, so only a
    // reader that has upgraded may release it.
    if (guard.upgraded() && fixedCache_.runLength(0) >= total)
        program_->resetContexts();
    nextIndex = start + written;
    return written;
}

// True leaves the caller with the write lock, alone on program_ and vm_. On false the read has to
// give up, as its samples may belong to another program.
bool MathChannelEvaluator::upgradeToCompute(ReadGuard& guard, int32_t gen)
{
    guard.upgrade();
    // The read count went back first: a new program may have come in between.
    return generation() == gen && !stopped();
}

// Needs no order lock: the acquire load pairs with the release store in publish, so samples below
// the published count are complete. With 1000 published, a request for 250 from 900 gets 100.
uint64_t MathChannelEvaluator::readPublished(uint64_t index, FlaggedSample* out, uint64_t count) const
{
    const uint64_t published = published_.load(std::memory_order_acquire);
    if (index >= published)
        return 0;
    const uint64_t n = std::min(count, published - index);
    fixedCache_.readStoredRun(index, out, n);
    return n;
}

// Only a file-backed cache is published. Until then the count stays 0 and readers go through
// readFixed.
void MathChannelEvaluator::publish() noexcept
{
    if (fixedCache_.inFile())
        published_.store(fixedCache_.runLength(0), std::memory_order_release);
}

// Index of the first sample not yet computed in order, which is the only place where in-order
// evaluation can go on.
uint64_t MathChannelEvaluator::tailEnd() const noexcept
{
    return tailSize_ == 0 ? fixedCache_.runLength(0) : tailStart_ + tailSize_;
}

// Looks in the cache, then in the tail, and never joins the two in one call. With a tail of 200
// samples from 1000, a request for 100 at 1150 gets 50.
uint64_t MathChannelEvaluator::readFixed(uint64_t index, FlaggedSample* out, uint64_t count) const
{
    const uint64_t made = fixedCache_.readRun(index, out, count);
    if (made != 0 || index < tailStart_ || index - tailStart_ >= tailSize_)
        return made;
    const uint64_t n = std::min<uint64_t>(count, tailSize_ - (index - tailStart_));
    std::copy_n(tail_.get() + (index - tailStart_), n, out);
    return n;
}

// Extends the tail by up to wanted samples, then by up to ahead in total, without passing the end
// of the chunk. The caller holds the order lock. The return value counts the extra samples too:
// with 100 in the tail, 50 wanted, 200 ahead and enough room, it grows to 150, then to 300, and
// returns 200.
uint64_t MathChannelEvaluator::computeIntoTail(uint64_t wanted, uint64_t ahead)
{
    if (orderError_)
        std::rethrow_exception(orderError_);
    // A full tail is flushed below and starts again from empty, so it counts as 0 here.
    const uint64_t before = tailSize_ == kInOrderChunk ? 0 : tailSize_;
    // Computes until the tail holds size samples. False means that the program ran out or the
    // evaluator was stopped, in which case computing ahead is pointless.
    const auto computeTo = [&](uint64_t size) {
        while (tailSize_ < size && !stopped()) {
            const uint64_t made =
                step(*program_, vm_, tailStart_ + tailSize_, size - tailSize_, tail_.get() + tailSize_);
            if (made == 0)
                return false;
            tailSize_ += made;
        }
        return tailSize_ >= size;
    };
    bool complete = false;
    try {
        if (tailSize_ == kInOrderChunk)
            flushTail();
        if (!tail_)
            tail_.reset(new FlaggedSample[kInOrderChunk]);
        // An empty tail always begins where the cached run ends, which keeps cache and tail
        // contiguous.
        if (tailSize_ == 0)
            tailStart_ = fixedCache_.runLength(0);
        complete = computeTo(before + std::min(wanted, kInOrderChunk - before));
    } catch (...) {
        // Readers waiting for the order lock meet it too, not the state it left.
        orderError_ = std::current_exception();
        throw;
    }
    if (complete && ahead > wanted) {
        try {
            computeTo(before + std::min(ahead, kInOrderChunk - before));
        } catch (...) {
            // The samples before it are good: the error is the read's that gets there.
            orderError_ = std::current_exception();
        }
    }
    return tailSize_ - before;
}

// Moves the tail into the cache. Advancing tailStart_ by the size keeps the next tail adjoining
// it: 1000 samples from 4000 leave an empty tail at 5000.
void MathChannelEvaluator::flushTail()
{
    if (tailSize_ == 0)
        return;
    // Written first: a failed write leaves the tail to the error's clear.
    fixedCache_.put(tailStart_, tail_.get(), static_cast<uint32_t>(tailSize_));
    publish();
    tailStart_ += tailSize_;
    tailSize_ = 0;
}

bool MathChannelEvaluator::fillCacheInOrder(uint64_t index)
{
    // Sequential maths compute a sample from the ones before it: a reader
    // further on computes the samples from the end of what is kept up to its
    // own, in order, and keeps them, so that readers at several places share
    // one pass instead of each integrating its way to its own.
    while (tailEnd() < index) {
        // Each call adds at most one chunk, so from an empty tail a gap of two and a half chunks
        // takes at least three calls. Nothing is computed ahead, as the caller asks for that
        // itself once it gets to its own index.
        if (computeIntoTail(index - tailEnd(), 0) == 0)
            return false;
    }
    return true;
}

// Like the fixed-rate read, but the time is stored with each value because it cannot be derived
// from the index. All computing here, sequential or not, is done under the write lock.
uint64_t MathChannelEvaluator::readCachedTimed(RawSampleBlock& block, uint64_t start, uint64_t n, uint64_t total,
                                               ReadGuard& guard, int32_t gen, uint64_t& nextIndex)
{
    zarn::RCPtr<MathChannelTlsData> tls = mathChannelTlsRegistry().get(*this);
    if (tls->stagedTimed.capacity() < n)
        tls->stagedTimed.reserve(std::max<uint64_t>(tls->stagedTimed.capacity() * 2, n));
    tls->stagedTimed.resize(n);
    const bool withTimes = block.times.size() > 0;
    uint64_t written = 0;
    FlaggedSample computed[MathValueBlock::kCapacity];
    while (written < n) {
        const uint64_t i = start + written;
        TimedFlaggedSample* staged = tls->stagedTimed.data() + written;
        uint64_t made = timedCache_.readRun(i, staged, n - written);
        if (made == 0) {
            if (!upgradeToCompute(guard, gen))
                return 0;
            // Bounded by the size of the local buffer; a longer read takes further rounds.
            made = step(*program_, vm_, i, std::min<uint64_t>(n - written, MathValueBlock::kCapacity), computed);
            if (made == 0)
                break;
            for (uint64_t k = 0; k < made; ++k) {
                staged[k].sample = computed[k];
                // Asked right after step, while the time base is still placed on this block.
                staged[k].time = program_->timeBaseTimeAt(static_cast<int64_t>(i + k));
                timedCache_.put(i + k, staged[k]);
            }
        }
        for (uint64_t k = 0; k < made; ++k) {
            block.values[written + k] = staged[k].sample;
            if (withTimes && written + k < block.times.size())
                block.times[written + k] = staged[k].time;
        }
        written += made;
    }
    if (guard.upgraded() && timedCache_.runLength(0) >= total)
        program_->resetContexts();
    nextIndex = start + written;
    return written;
}

int64_t MathChannelEvaluator::duration()
{
    ReadGuard guard(lock_);
    ChannelCursor* base = program_->timeBase();
    if (isInvalid() || evalDetached(base))
        return 0;
    return base->channel()->duration();
}

int64_t MathChannelEvaluator::timeAtIndex(uint64_t index)
{
    ReadGuard guard(lock_);
    ChannelCursor* base = program_->timeBase();
    if (isInvalid() || evalDetached(base))
        return 0;
    return base->channel()->timeAt(index);
}

bool MathChannelEvaluator::indexAtTime(int64_t time, uint64_t& index)
{
    ReadGuard guard(lock_);
    ChannelCursor* base = program_->timeBase();
    if (isInvalid() || evalDetached(base))
        return false;
    return base->channel()->indexAtTime(time, index);
}

// Swaps in a compile result under the write lock. The caller's program is moved from only if the
// channel accepts the result and its status is ok; otherwise the caller still owns it.
bool MathChannelEvaluator::install(std::unique_ptr<MathProgram>& program, int32_t revision,
                                   const MathParseResult& status)
{
    lock_.lockWrite();
    // Gives the lock back on every way out, including an exception.
    struct Unlock {
        ChannelRwMutex& lock;
        ~Unlock() { lock.unlockWrite(); }
    } unlock{lock_};
    // Done under the write lock, so a reader that gave up its read count to upgrade sees the new
    // number once it gets the lock, and clones made earlier are replaced.
    generation_.fetch_add(1, std::memory_order_acq_rel);
    const LogChannelInfo::Ptr info = channel_.getInfo();
    cacheResults_ = info && info->hasFlag(ChannelSettings::kEvaluationFlag);
    const bool installed = channel_.applyCompileResult(program.get(), revision, status);
    // Has to come before the move below, while the pointer still reaches the program.
    setReferencedNamesLocked(program.get());
    if (installed) {
        clearCaches();
        if (status.ok && program) {
            program_ = std::move(program);
            if (cacheResults_ || program_->sequential()) {
                // Fetched anew, since applying the result may have changed the sample count or
                // rate that select and size the cache.
                const LogChannelInfo::Ptr current = channel_.getInfo();
                const uint64_t count = current ? current->sampleCount : 0;
                if (current && current->effectiveRate().kind == SampleRate::Fixed)
                    fixedCache_.openFile(count);
                else
                    timedCache_.openFile(count);
            }
        } else {
            // An empty program rather than null, as readers call program_ without a null check;
            // its empty instruction list makes a read return 0.
            program_ = std::make_unique<MathProgram>(MathInfoRef());
        }
        invalid_.store(0, std::memory_order_release);
    }
    return installed;
}

void MathChannelEvaluator::reset()
{
    lock_.lockWrite();
    struct Unlock {
        ChannelRwMutex& lock;
        ~Unlock() { lock.unlockWrite(); }
    } unlock{lock_};
    generation_.fetch_add(1, std::memory_order_acq_rel);
    program_ = std::make_unique<MathProgram>(MathInfoRef());
    vm_ = MathVM();
    clearCaches();
    mathChannelTlsRegistry().unregister(*this);
}

// Forgets all computed samples but keeps the program and its generation, so the next read
// evaluates the same program afresh.
void MathChannelEvaluator::flush()
{
    lock_.lockWrite();
    struct Unlock {
        ChannelRwMutex& lock;
        ~Unlock() { lock.unlockWrite(); }
    } unlock{lock_};
    program_->resetContexts();
    vm_ = MathVM();
    clearCaches();
    mathChannelTlsRegistry().unregister(*this);
}

void MathChannelEvaluator::setReferencedNames(const MathProgram* program)
{
    lock_.lockWrite();
    struct Unlock {
        ChannelRwMutex& lock;
        ~Unlock() { lock.unlockWrite(); }
    } unlock{lock_};
    setReferencedNamesLocked(program);
}

// The caller holds the lock for writing. A null program leaves the set empty.
void MathChannelEvaluator::setReferencedNamesLocked(const MathProgram* program)
{
    referencedNames_.clear();
    if (program != nullptr)
        program->copyReferencedChannels(referencedNames_);
}

bool MathChannelEvaluator::readsChannel(const LogChannel& channel)
{
    ReadGuard guard(lock_);
    // The names are also checked because they outlast a failed compile, after which program_ is
    // empty and knows of no channels.
    return program_->readsChannel(channel) || referencedNames_.count(channel.getName()) != 0;
}

bool MathChannelEvaluator::referencesName(const zarn::String& name)
{
    ReadGuard guard(lock_);
    return referencedNames_.count(name) != 0;
}

// Asks the installed program alone, so after a failed compile the answer is that of the empty one.
bool MathChannelEvaluator::usesFunction(const zarn::String& name)
{
    ReadGuard guard(lock_);
    return program_->usesFunction(name);
}

bool MathChannelEvaluator::usesLaps()
{
    ReadGuard guard(lock_);
    return program_->usesLaps();
}

} // namespace qmr
