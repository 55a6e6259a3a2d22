#pragma once
// qmr::MathChannelEvaluator: the part of a maths channel that serves its
// samples. It holds the installed program, a VM, the caches of computed
// samples and a reader-writer lock.
//
// A program that can run at any sample is run by every reading thread on
// its own copy (qmr::MathChannelTlsData, kept per thread and evaluator in
// mathChannelTlsRegistry), all of them under the shared lock, nothing cached.
// A definition that asks for cached results runs on the evaluator's own
// program and VM under the write lock and its samples are cached. A
// sequential program runs on them in sample order under the shared lock and
// the order lock, so that readers of samples already computed go on beside
// it; a constant program is run once.
//
// Lock order: the evaluator's lock, then its order lock, then its channel's
// lock. Taking the
// write lock on a thread that holds the channel's lock throws "Lock ordering
// violation".

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "qmr/channels/FlaggedSample.h"
#include "qmr/channels/SampleBuffer.h"
#include "qmr/channels/SampleCache.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/program/MathProgram.h"
#include "qmr/program/MathVM.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/thread/RwMutex.h"
#include "zarncom/values/ScalarValue.h"

namespace qmr {

class LogChannel;
class MathChannel;
class RawSampleBlock;
class MathChannelEvaluator;

// The evaluator's lock: a reader-writer lock that knows its channel.
class ChannelRwMutex {
public:
    explicit ChannelRwMutex(const LogChannel* owner) noexcept : owner_(owner) {}

    void lockRead() { mutex_.lockRead(); }
    void unlockRead() { mutex_.unlockRead(); }
    // Both throw "Lock ordering violation" when this thread holds the
    // channel's lock.
    void lockWrite();
    // Gives the read count back first: another writer may run in between.
    void upgradeToWrite();
    void unlockWrite() { mutex_.unlockWrite(); }
    // "Lock ordering violation" when this thread holds the channel's lock:
    // what comes after the evaluator's lock in the order asks it too.
    void checkOrder() const;

private:
    zarn::RwMutex mutex_;
    const LogChannel* owner_;
};

// One thread's copy of an evaluator's program, with its own VM and
// staging buffers.
class MathChannelTlsData : public zarn::thread::RCObjectBase {
public:
    MathChannelTlsData();
    ~MathChannelTlsData() override;
    MathChannelTlsData(const MathChannelTlsData&) = delete;
    // Takes the source's program over and copies the rest.
    MathChannelTlsData& operator=(MathChannelTlsData& source);

    std::unique_ptr<MathProgram> program;
    MathVM vm;
    int64_t generation = 0;
    SampleBuffer<FlaggedSample> staged;
    SampleBuffer<TimedFlaggedSample> stagedTimed;
};

// Per thread, per evaluator: the copies that each thread reads with.
class MathChannelTlsRegistry {
public:
    MathChannelTlsRegistry();
    ~MathChannelTlsRegistry();
    MathChannelTlsRegistry(const MathChannelTlsRegistry&) = delete;
    MathChannelTlsRegistry& operator=(const MathChannelTlsRegistry&) = delete;

    // The calling thread's data for evaluator, made on first use.
    zarn::RCPtr<MathChannelTlsData> get(const MathChannelEvaluator& evaluator);
    // Every thread's data for evaluator goes; a read under way keeps its own.
    void unregister(const MathChannelEvaluator& evaluator);
    // How many threads hold data for evaluator.
    size_t threadCount(const MathChannelEvaluator& evaluator) const;

private:
    using PerThread = std::map<const MathChannelEvaluator*, zarn::RCPtr<MathChannelTlsData>>;
    mutable std::recursive_mutex lock_;
    std::map<uint32_t, std::unique_ptr<PerThread>> threads_;
};

MathChannelTlsRegistry& mathChannelTlsRegistry();

// The tagged value of a constant result: reals, signed and unsigned
// integers as themselves, Stop as +infinity, anything else NaN.
zarncom::ScalarValue toTaggedValue(const MathValue& value) noexcept;

class MathChannelEvaluator {
public:
    explicit MathChannelEvaluator(MathChannel& channel);
    ~MathChannelEvaluator();
    MathChannelEvaluator(const MathChannelEvaluator&) = delete;
    MathChannelEvaluator& operator=(const MathChannelEvaluator&) = delete;

    // The channel's sample read: up to block.count samples from nextIndex
    // on, values and, when the block has room for them, times.
    uint64_t read(RawSampleBlock& block, uint64_t& nextIndex);
    // For rates other than fixed: from the program's time base.
    int64_t duration();
    int64_t timeAtIndex(uint64_t index);
    bool indexAtTime(int64_t time, uint64_t& index);

    // Installs a compile result for revision; false when the channel moved
    // on or has it already. Takes the program on success.
    bool install(std::unique_ptr<MathProgram>& program, int32_t revision, const MathParseResult& status);
    // An empty program; caches and per-thread data go.
    void reset();
    // Caches and per-thread data go; the program stays.
    void flush();
    void setReferencedNames(const MathProgram* program);
    void setReferencedNamesLocked(const MathProgram* program);
    bool readsChannel(const LogChannel& channel);
    bool referencesName(const zarn::String& name);
    bool usesFunction(const zarn::String& name);
    bool usesLaps();
    // Sets the invalid flag; what it held.
    int32_t markInvalid() noexcept { return invalid_.exchange(1, std::memory_order_acq_rel); }
    bool isInvalid() const noexcept { return invalid_.load(std::memory_order_acquire) != 0; }
    int32_t generation() const noexcept { return generation_.load(std::memory_order_acquire); }
    bool cacheResults() const noexcept { return cacheResults_; }
    ChannelRwMutex& lock() noexcept { return lock_; }

private:
    class ReadGuard;

    uint64_t readConstant(RawSampleBlock& block, ReadGuard& guard, int32_t gen);
    uint64_t readUncached(RawSampleBlock& block, uint64_t start, uint64_t n, uint64_t& nextIndex);
    // Under the order lock, for a sequential program: samples computed in
    // order from the end of what is kept up to index; false when it could
    // not get there.
    bool fillCacheInOrder(uint64_t index);
    // Samples computed in order wait in the tail and go to the fixed cache in
    // one write of kInOrderChunk samples (or at the channel's end): a cache
    // in a file takes small writes at many times the cost.
    static constexpr uint64_t kInOrderChunk = 65536;
    // Where the next sample in order is computed: the end of the tail, or of
    // the fixed cache's first run.
    uint64_t tailEnd() const noexcept;
    // Up to count samples from index on out of the fixed cache or its tail;
    // how many.
    uint64_t readFixed(uint64_t index, FlaggedSample* out, uint64_t count) const;
    // Up to count samples from index on out of what is published, with no
    // lock but the shared one; how many.
    uint64_t readPublished(uint64_t index, FlaggedSample* out, uint64_t count) const;
    // Where the fixed cache changes: its first run, when it lies in the
    // cache's file, becomes readable without the lock that guards it.
    void publish() noexcept;
    // Under the order lock: up to wanted samples from tailEnd() on computed
    // onto the tail, then on up to ahead samples as far as it has room; how
    // many. A full tail goes to the fixed cache first.
    uint64_t computeIntoTail(uint64_t wanted, uint64_t ahead);
    // A reader at the end of what is computed computes this many times what
    // it asked for, so that the readers after it copy what it made.
    static constexpr uint64_t kComputeAhead = 16;
    // The tail into the fixed cache.
    void flushTail();
    // The write lock for computing; false when the read is to stop.
    bool upgradeToCompute(ReadGuard& guard, int32_t gen);
    uint64_t readCachedFixed(RawSampleBlock& block, uint64_t start, uint64_t n, uint64_t total, ReadGuard& guard,
                             int32_t gen, uint64_t& nextIndex);
    uint64_t readCachedTimed(RawSampleBlock& block, uint64_t start, uint64_t n, uint64_t total, ReadGuard& guard,
                             int32_t gen, uint64_t& nextIndex);
    // Runs the program at sample i for up to wanted samples into out; the
    // number made, 0 when i is no sample of the time base.
    static uint64_t step(MathProgram& program, MathVM& vm, uint64_t i, uint64_t wanted, FlaggedSample* out);
    bool stopped() const;
    void clearCaches() noexcept;

    MathChannel& channel_;
    ChannelRwMutex lock_;
    std::atomic<int32_t> invalid_{0};
    std::unique_ptr<MathProgram> program_;
    MathVM vm_;
    std::atomic<int32_t> generation_{0};
    // A sequential program's in-order state: the program and VM, the tail,
    // and the fixed cache's ranges; taken under the shared lock.
    std::mutex orderLock_;
    SampleCache<FlaggedSample> fixedCache_{455};
    // Samples from 0 that the fixed cache's file holds, read under the shared
    // lock alone; 0 in memory mode.
    std::atomic<uint64_t> published_{0};
    // Samples computed in order from tailStart_, the end of the fixed
    // cache's first run, that the cache does not hold yet: room for
    // kInOrderChunk, made on first use.
    std::unique_ptr<FlaggedSample[]> tail_;
    uint64_t tailSize_ = 0;
    uint64_t tailStart_ = 0;
    // What stopped the in-order computation, thrown again to every read
    // that needs the samples from there on until the error's clear.
    std::exception_ptr orderError_;
    SampleCache<TimedFlaggedSample> timedCache_{170};
    std::set<zarn::String> referencedNames_;
    bool cacheResults_ = false;
};

} // namespace qmr
