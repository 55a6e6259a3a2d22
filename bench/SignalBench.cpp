// Signal emission and connection against header-only Boost.Signals2 (1.81).
// Zarn's slots are member connections guarded by their receiver, as the
// program makes them; Boost's are lambdas calling the same member, once with
// its default mutex and once with a dummy mutex (single-threaded, like ours).

#include <benchmark/benchmark.h>

#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/signal_type.hpp>

#include <memory>
#include <vector>

#include "zarn/base/Signal.h"

namespace {

// The Zarn and Boost benchmarks share this receiver, so both end in the same member call and the
// difference in time comes from the signals alone.
struct Receiver : zarn::GuardedObject {
    void onValue(int value) { sum += value; }
    long long sum = 0;
};

using BoostSignal = boost::signals2::signal<void(int)>;
using BoostSignalUnlocked = boost::signals2::signal_type<
    void(int), boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;

void zarnEmit(benchmark::State& state)
{
    // Declared before the signal, so the signal is destroyed first and its slots never outlive
    // their receivers. The unique_ptr keeps each receiver at a fixed address while the vector
    // grows.
    std::vector<std::unique_ptr<Receiver>> receivers;
    zarn::Signal1<int> signal;
    for (int64_t i = 0; i < state.range(0); ++i) {
        receivers.push_back(std::make_unique<Receiver>());
        signal.connectN(receivers.back().get(), &Receiver::onValue, zarn::Arity<1>());
    }
    for (auto _ : state)
        signal.emit(1);
    // Reading one sum after the loop makes the additions observable. front() needs at least one
    // receiver, so an argument of 0 must not be registered.
    benchmark::DoNotOptimize(receivers.front()->sum);
    // Counts slot calls, not emissions: 1,000 iterations with 10 receivers report 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename SignalT>
void boostEmit(benchmark::State& state)
{
    std::vector<std::unique_ptr<Receiver>> receivers;
    SignalT signal;
    for (int64_t i = 0; i < state.range(0); ++i) {
        receivers.push_back(std::make_unique<Receiver>());
        Receiver* receiver = receivers.back().get();
        // The lambda captures the pointer by value, since the local variable ends with this pass
        // of the loop while the slot lives on.
        signal.connect([receiver](int value) { receiver->onValue(value); });
    }
    for (auto _ : state)
        signal(1);
    benchmark::DoNotOptimize(receivers.front()->sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void zarnConnectDisconnect(benchmark::State& state)
{
    Receiver receiver;
    zarn::Signal1<int> signal;
    for (auto _ : state) {
        zarn::SignalConnection connection =
            signal.connectN(&receiver, &Receiver::onValue, zarn::Arity<1>());
        // Disconnecting in each pass keeps the number of live connections constant; otherwise
        // later passes would work on an ever longer list.
        connection.disconnect();
    }
    benchmark::DoNotOptimize(signal.impl()->nodeCount());
}

template <typename SignalT>
void boostConnectDisconnect(benchmark::State& state)
{
    Receiver receiver;
    SignalT signal;
    for (auto _ : state) {
        // Capturing by reference works because receiver is declared before signal and so is
        // destroyed after it.
        boost::signals2::connection connection = signal.connect([&receiver](int value) { receiver.onValue(value); });
        connection.disconnect();
    }
    benchmark::DoNotOptimize(signal.num_slots());
}

// Plain functions around the templates give the report short, fixed names without template
// arguments.
void BM_EmitZarn(benchmark::State& state) { zarnEmit(state); }
void BM_EmitBoost(benchmark::State& state) { boostEmit<BoostSignal>(state); }
void BM_EmitBoostDummyMutex(benchmark::State& state) { boostEmit<BoostSignalUnlocked>(state); }
void BM_ConnectDisconnectZarn(benchmark::State& state) { zarnConnectDisconnect(state); }
void BM_ConnectDisconnectBoost(benchmark::State& state) { boostConnectDisconnect<BoostSignal>(state); }
void BM_ConnectDisconnectBoostDummyMutex(benchmark::State& state)
{
    boostConnectDisconnect<BoostSignalUnlocked>(state);
}

} // namespace

// The argument is the number of connected receivers, read back through state.range(0).
BENCHMARK(BM_EmitZarn)->Arg(1)->Arg(10);
BENCHMARK(BM_EmitBoost)->Arg(1)->Arg(10);
BENCHMARK(BM_EmitBoostDummyMutex)->Arg(1)->Arg(10);
BENCHMARK(BM_ConnectDisconnectZarn);
BENCHMARK(BM_ConnectDisconnectBoost);
BENCHMARK(BM_ConnectDisconnectBoostDummyMutex);

BENCHMARK_MAIN();
