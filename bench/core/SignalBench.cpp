// Signal emission and connection against header-only Boost.Signals2 (1.81).
//
// Our signals live on one thread and never lock; we have no locked path, so
// Boost runs with its dummy mutex in every pair (its default, locked signal
// is measured alone, tracked and untracked, for reference, without a
// ratio). Each pair does the same tracking:
//   Untracked  ours: connect(lambda)         | Boost: connect(lambda)
//   Tracked    ours: connect(receiver, member), the receiver guarded
//              | Boost: slot of the member with track_foreign(receiver),
//              the receiver held by a shared_ptr
// Both sides call the same member and the sums are checked equal first.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/signal_type.hpp>

#include <memory>
#include <vector>

#include "zarn/base/Signal.h"

namespace {

// The base class is what the tracked connection on our side works with. Boost needs nothing from
// the receiver itself, only the shared_ptr that holds it.
struct Receiver : zarn::GuardedObject {
    void onValue(int value) { sum += value; }
    long long sum = 0;
};

using BoostLocked = boost::signals2::signal<void(int)>;
using BoostUnlocked = boost::signals2::signal_type<
    void(int), boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;

// Looked at only when a slot is connected, so the choice costs nothing in the emission loops.
enum class Tracking { None, Receiver };

// Each receiver is allocated on its own and held by a shared_ptr, so its address stays the same as
// the list grows and track_foreign has an owner to watch.
struct Receivers {
    explicit Receivers(int64_t count)
    {
        for (int64_t i = 0; i < count; ++i)
            list.push_back(std::make_shared<Receiver>());
    }
    long long total() const
    {
        long long sum = 0;
        for (const auto& receiver : list)
            sum += receiver->sum;
        return sum;
    }
    std::vector<std::shared_ptr<Receiver>> list;
};

// The connection is dropped here. connectDisconnectOurs needs it to disconnect and therefore
// connects by itself.
void connectOurs(zarn::Signal1<int>& signal, const std::shared_ptr<Receiver>& receiver, Tracking tracking)
{
    if (tracking == Tracking::Receiver) {
        signal.connectN(receiver.get(), &Receiver::onValue, zarn::Arity<1>());
    } else {
        Receiver* r = receiver.get();
        // The lambda holds a plain pointer, so the receiver must outlive every emission. The
        // callers declare their receivers before the signal, and so the signal is destroyed first.
        signal.connect([r](int value) { r->onValue(value); });
    }
}

template <typename SignalT>
boost::signals2::connection connectBoost(SignalT& signal, const std::shared_ptr<Receiver>& receiver,
                                         Tracking tracking)
{
    // The slot captures the plain pointer even when tracked. A captured shared_ptr would keep the
    // receiver alive through its own slot, and the tracking could never see it expire.
    Receiver* r = receiver.get();
    // track_foreign keeps a weak reference, which Boost locks around each call; that locking is
    // part of the cost the tracked pairs measure.
    if (tracking == Tracking::Receiver)
        return signal.connect(typename SignalT::slot_type([r](int value) { r->onValue(value); }).track_foreign(receiver));
    return signal.connect([r](int value) { r->onValue(value); });
}

// Emits a few times on both sides and compares what the receivers got.
void checkSignalsAgree(int64_t count, Tracking tracking)
{
    Receivers ours(count), theirs(count);
    zarn::Signal1<int> ourSignal;
    BoostUnlocked boostSignal;
    for (int64_t i = 0; i < count; ++i) {
        connectOurs(ourSignal, ours.list[static_cast<size_t>(i)], tracking);
        connectBoost(boostSignal, theirs.list[static_cast<size_t>(i)], tracking);
    }
    // Each receiver gets 1 + 2 + 3 = 6, so ten receivers must total 60 on each side. Testing
    // against 6 * count as well catches the case where both sides miss the same calls.
    for (int k = 1; k <= 3; ++k) {
        ourSignal.emit(k);
        boostSignal(k);
    }
    vantic::bench::require(ours.total() == theirs.total() && ours.total() == 6 * count,
                           "the signals reached their receivers unequally");
}

// The argument is the number of receivers. The agreement check, the receivers and the connections
// all come before the loop, which times nothing but emit.
void emitOurs(benchmark::State& state, Tracking tracking)
{
    checkSignalsAgree(state.range(0), tracking);
    Receivers receivers(state.range(0));
    zarn::Signal1<int> signal;
    for (const auto& receiver : receivers.list)
        connectOurs(signal, receiver, tracking);
    for (auto _ : state)
        signal.emit(1);
    // Reading the sums after the loop gives the calls a result that is used, so the optimizer
    // cannot drop them.
    benchmark::DoNotOptimize(receivers.total());
    // Items are slot calls and not emissions: 1000 passes over 10 receivers count as 10,000, which
    // makes the rates for 1 and 10 receivers comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename SignalT>
void emitBoost(benchmark::State& state, Tracking tracking)
{
    Receivers receivers(state.range(0));
    SignalT signal;
    // The returned connection is discarded on purpose: destroying a plain boost connection does
    // not disconnect the slot, unlike a scoped_connection.
    for (const auto& receiver : receivers.list)
        connectBoost(signal, receiver, tracking);
    for (auto _ : state)
        signal(1);
    benchmark::DoNotOptimize(receivers.total());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One receiver and one signal serve the whole run, and each pass removes the slot it added, so the
// signal goes from empty to one slot and back.
void connectDisconnectOurs(benchmark::State& state, Tracking tracking)
{
    auto receiver = std::make_shared<Receiver>();
    zarn::Signal1<int> signal;
    for (auto _ : state) {
        // Tested inside the timed loop, as connectBoost does on the other side, so both carry the
        // same branch.
        if (tracking == Tracking::Receiver) {
            zarn::SignalConnection connection = signal.connectN(receiver.get(), &Receiver::onValue, zarn::Arity<1>());
            connection.disconnect();
        } else {
            Receiver* r = receiver.get();
            zarn::SignalConnection connection = signal.connect([r](int value) { r->onValue(value); });
            connection.disconnect();
        }
    }
    // Had disconnect left nodes behind, the signal would have grown with every pass and the times
    // would describe something else.
    vantic::bench::require(signal.impl()->nodeCount() == 0, "a slot stayed connected");
}

template <typename SignalT>
void connectDisconnectBoost(benchmark::State& state, Tracking tracking)
{
    auto receiver = std::make_shared<Receiver>();
    SignalT signal;
    for (auto _ : state) {
        // The same round as in connectDisconnectOurs: one connection made and cut in each pass, on
        // a signal that is otherwise empty.
        boost::signals2::connection connection = connectBoost(signal, receiver, tracking);
        connection.disconnect();
    }
    vantic::bench::require(signal.num_slots() == 0, "a slot stayed connected");
}

// These wrappers fix the tracking mode and, for Boost, the signal type, as BENCHMARK registers a
// function that takes only the state. Their names become the benchmark names that the ratios refer
// to.
void BM_EmitOurs(benchmark::State& state) { emitOurs(state, Tracking::None); }
void BM_EmitBoostUnlocked(benchmark::State& state) { emitBoost<BoostUnlocked>(state, Tracking::None); }
void BM_EmitBoostLocked(benchmark::State& state) { emitBoost<BoostLocked>(state, Tracking::None); }
void BM_EmitTrackedOurs(benchmark::State& state) { emitOurs(state, Tracking::Receiver); }
void BM_EmitTrackedBoostUnlocked(benchmark::State& state) { emitBoost<BoostUnlocked>(state, Tracking::Receiver); }
void BM_EmitTrackedBoostLocked(benchmark::State& state) { emitBoost<BoostLocked>(state, Tracking::Receiver); }
void BM_ConnectDisconnectOurs(benchmark::State& state) { connectDisconnectOurs(state, Tracking::None); }
void BM_ConnectDisconnectBoostUnlocked(benchmark::State& state)
{
    connectDisconnectBoost<BoostUnlocked>(state, Tracking::None);
}
void BM_ConnectDisconnectBoostLocked(benchmark::State& state)
{
    connectDisconnectBoost<BoostLocked>(state, Tracking::None);
}
void BM_ConnectDisconnectTrackedOurs(benchmark::State& state) { connectDisconnectOurs(state, Tracking::Receiver); }
void BM_ConnectDisconnectTrackedBoostUnlocked(benchmark::State& state)
{
    connectDisconnectBoost<BoostUnlocked>(state, Tracking::Receiver);
}
void BM_ConnectDisconnectTrackedBoostLocked(benchmark::State& state)
{
    connectDisconnectBoost<BoostLocked>(state, Tracking::Receiver);
}

} // namespace

// The arguments are the receiver counts that emitOurs and emitBoost read through range(0).
BENCHMARK(BM_EmitOurs)->Arg(1)->Arg(10)->Apply(vantic::bench::fair);
BENCHMARK(BM_EmitBoostUnlocked)->Arg(1)->Arg(10)->Apply(vantic::bench::fair);
BENCHMARK(BM_EmitBoostLocked)->Arg(1)->Arg(10)->Apply(vantic::bench::fair);
BENCHMARK(BM_EmitTrackedOurs)->Arg(1)->Arg(10)->Apply(vantic::bench::fair);
BENCHMARK(BM_EmitTrackedBoostUnlocked)->Arg(1)->Arg(10)->Apply(vantic::bench::fair);
BENCHMARK(BM_EmitTrackedBoostLocked)->Arg(1)->Arg(10)->Apply(vantic::bench::fair);
// Registered without an argument, so the connect and disconnect functions must not read range(0).
BENCHMARK(BM_ConnectDisconnectOurs)->Apply(vantic::bench::fair);
BENCHMARK(BM_ConnectDisconnectBoostUnlocked)->Apply(vantic::bench::fair);
BENCHMARK(BM_ConnectDisconnectBoostLocked)->Apply(vantic::bench::fair);
BENCHMARK(BM_ConnectDisconnectTrackedOurs)->Apply(vantic::bench::fair);
BENCHMARK(BM_ConnectDisconnectTrackedBoostUnlocked)->Apply(vantic::bench::fair);
BENCHMARK(BM_ConnectDisconnectTrackedBoostLocked)->Apply(vantic::bench::fair);

// The names must match the registered functions, with the receiver count after the slash where
// there is one. Both sides of a ratio use the same count and the same tracking.
VANTIC_BENCH_RATIO("BM_EmitOurs/1", "BM_EmitBoostUnlocked/1", "signal: emit to 1, untracked");
VANTIC_BENCH_RATIO("BM_EmitOurs/10", "BM_EmitBoostUnlocked/10", "signal: emit to 10, untracked");
VANTIC_BENCH_RATIO("BM_EmitTrackedOurs/1", "BM_EmitTrackedBoostUnlocked/1", "signal: emit to 1, tracked");
VANTIC_BENCH_RATIO("BM_EmitTrackedOurs/10", "BM_EmitTrackedBoostUnlocked/10", "signal: emit to 10, tracked");
VANTIC_BENCH_RATIO("BM_ConnectDisconnectOurs", "BM_ConnectDisconnectBoostUnlocked", "signal: connect+disconnect, untracked");
VANTIC_BENCH_RATIO("BM_ConnectDisconnectTrackedOurs", "BM_ConnectDisconnectTrackedBoostUnlocked",
                   "signal: connect+disconnect, tracked");
