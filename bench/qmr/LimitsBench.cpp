// The limits of one log channel: 10,000,000 16-bit raw words through a linear
// sensor (0.5 x + 10): range, mean, standard deviation, decimal places and,
// for the background scan, the drawing envelope (one centre and half width
// per bucket of 256 samples).
//
//   LimitsThreadScan:    a limits worker of a queue of its own scans the
//                        channel, as the program does in the background
//   ChannelLimitsScan:   the channel's own calculateLimits on this thread
//   peer:                a plain decode loop into doubles, GSL's
//                        gsl_stats_minmax, gsl_stats_mean and gsl_stats_sd,
//                        and, for the envelope, a plain bucket loop
// Before timing, ours must equal the peer's: the statistics to within 1e-12
// relative (GSL's deviation is the sample one, ours the population one: it is
// rescaled), the envelope exactly.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <qmr/channels/LogChannel.h>
#include <qmr/channels/LogSensorInfo.h>
#include <qmr/limits/LimitsQueue.h>
#include <qmr/testing/MemoryChannel.h>
#include <zarncom/values/RationalFunction.h>

#include <gsl/gsl_statistics_double.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

using vantic::bench::require;
using zarncom::ScalarValue;

namespace {

constexpr double kLimitsGain = 0.5;
constexpr double kLimitsOffset = 10.0;

uint64_t limitsSampleCount()
{
    return vantic::bench::scaled<uint64_t>(10'000'000, 20'000);
}

// The words, the same every run: a slow wave with noise, so that buckets
// differ and the extremes are inside.
const std::vector<uint8_t>& limitsRawWords()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out(limitsSampleCount() * 2);
        uint64_t state = 0x2545F4914F6CDD1Dull;
        for (uint64_t i = 0; i < limitsSampleCount(); ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const double wave = 20000.0 * std::sin(double(i) * 1e-4);
            const auto word = uint16_t(int64_t(32768.0 + wave) + int64_t((state >> 40) % 4096) - 2048);
            std::memcpy(out.data() + i * 2, &word, 2);
        }
        return out;
    }();
    return bytes;
}

// A source that wakes the bench when a channel's data (its envelope) changes.
class WakingSource : public qmr::testing::MemoryChannelSource {
public:
    void channelDataChanged(qmr::LogChannel& channel, uint64_t first, uint64_t second) override
    {
        MemoryChannelSource::channelDataChanged(channel, first, second);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++changes_;
        }
        changed_.notify_all();
    }
    uint64_t changes()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return changes_;
    }
    // A scan that never finishes must fail the run, not hang it.
    void waitPast(uint64_t seen)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        require(changed_.wait_for(lock, std::chrono::minutes(5), [&] { return changes_ > seen; }),
                "the background scan published no envelope within 5 minutes");
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t changes_ = 0;
};

WakingSource& limitsSource()
{
    static WakingSource instance;
    return instance;
}

// A 1 kHz channel of the words, read by a linear sensor.
qmr::LogChannel::Ptr makeLimitsChannel()
{
    qmr::LogChannelInfo::Ptr info =
        qmr::testing::MemoryChannel::rawDefinition(u"Limits", qmr::SampleRate::fromMilliseconds(1), 2, 2);
    zarn::RCPtr<qmr::LogSensorInfo> sensor(new qmr::LogSensorInfo);
    sensor->setSigned(false);
    sensor->conversion =
        zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(kLimitsGain), ScalarValue::fromDouble(kLimitsOffset));
    info->setSensorInfo(sensor);
    return qmr::testing::MemoryChannel::raw(limitsRawWords(), info, {}, &limitsSource());
}

// The channel's definition without final limits, so that calculateLimits scans.
void forgetLimits(qmr::LogChannel& channel)
{
    const qmr::LogChannelInfo::Ptr copy = channel.getInfo()->clone();
    copy->scannedRange = {};
    copy->viewRange = {};
    copy->rangeParam1 = 0.0;
    copy->rangeParam2 = -1.0;
    copy->rangeParam3 = -1;
    channel.setInfo(copy);
}

// What both sides compute.
struct Limits {
    double minimum = 0.0;
    double maximum = 0.0;
    double mean = 0.0;
    double deviation = 0.0;
    uint64_t samplesPerEntry = 0;
    std::vector<qmr::EnvelopeEntry> envelope;
};

// The bucket size the background scan chooses for n samples.
uint64_t limitsBucketSize(uint64_t n)
{
    uint64_t f = 256;
    while (n / f + 1 < 1024) {
        if (f < 16)
            return 0;
        f /= 2;
    }
    return f;
}

qmr::EnvelopeEntry bucketEntry(double low, double high)
{
    if (low > high)
        return {std::numeric_limits<float>::quiet_NaN(), 0.0f};
    const double h = (high - low) * 0.5;
    qmr::EnvelopeEntry entry{float(h + low), float(h)};
    if (entry.halfWidth == 0.0f && low != high)
        entry.halfWidth = std::numeric_limits<float>::epsilon();
    return entry;
}

// The peer: decode, GSL's statistics, and the buckets when asked.
Limits peerLimits(std::vector<double>& decoded, bool withEnvelope)
{
    const std::vector<uint8_t>& raw = limitsRawWords();
    const uint64_t n = limitsSampleCount();
    decoded.resize(n);
    for (uint64_t i = 0; i < n; ++i) {
        uint16_t word;
        std::memcpy(&word, raw.data() + i * 2, 2);
        decoded[i] = kLimitsGain * double(word) + kLimitsOffset;
    }
    Limits limits;
    gsl_stats_minmax(&limits.minimum, &limits.maximum, decoded.data(), 1, n);
    limits.mean = gsl_stats_mean(decoded.data(), 1, n);
    limits.deviation = gsl_stats_sd(decoded.data(), 1, n);
    if (withEnvelope) {
        const uint64_t f = limitsBucketSize(n);
        limits.samplesPerEntry = f;
        limits.envelope.reserve(n / f + 1);
        for (uint64_t first = 0; first <= n; first += f) {
            double low = std::numeric_limits<double>::max();
            double high = std::numeric_limits<double>::lowest();
            for (uint64_t i = first; i < std::min(n, first + f); ++i) {
                low = std::min(low, decoded[i]);
                high = std::max(high, decoded[i]);
            }
            limits.envelope.push_back(bucketEntry(low, high));
        }
    }
    return limits;
}

Limits channelLimits(const qmr::LogChannel& channel, bool withEnvelope)
{
    const qmr::LogChannelInfo::Ptr info = channel.getInfo();
    Limits limits;
    limits.minimum = info->viewRange.low;
    limits.maximum = info->viewRange.high;
    limits.mean = info->rangeParam1;
    limits.deviation = info->rangeParam2;
    if (withEnvelope) {
        limits.samplesPerEntry = channel.envelopeSamplesPerEntry();
        const uint64_t entries = limitsSampleCount() / std::max<uint64_t>(1, limits.samplesPerEntry) + 1;
        limits.envelope.resize(entries);
        limits.envelope.resize(channel.readEnvelope(0, limits.envelope.data(), entries));
    }
    return limits;
}

std::string limitsNumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void requireSame(const Limits& ours, const Limits& peer, bool withEnvelope, const char* what)
{
    const double n = double(limitsSampleCount());
    const double populationDeviation = peer.deviation * std::sqrt((n - 1.0) / n);
    const auto same = [&](const char* name, double mine, double theirs) {
        require(vantic::bench::nearlyEqual(mine, theirs),
                std::string(what) + ": the " + name + " is " + limitsNumberText(mine) + " here, " + limitsNumberText(theirs) + " by GSL");
    };
    same("minimum", ours.minimum, peer.minimum);
    same("maximum", ours.maximum, peer.maximum);
    same("mean", ours.mean, peer.mean);
    same("standard deviation", ours.deviation, populationDeviation);
    if (!withEnvelope)
        return;
    require(ours.samplesPerEntry == peer.samplesPerEntry,
            std::string(what) + ": " + std::to_string(ours.samplesPerEntry) + " samples per envelope entry here, " +
                std::to_string(peer.samplesPerEntry) + " by the bucket loop");
    require(ours.envelope.size() == peer.envelope.size(),
            std::string(what) + ": " + std::to_string(ours.envelope.size()) + " envelope entries here, " +
                std::to_string(peer.envelope.size()) + " by the bucket loop");
    for (size_t i = 0; i < ours.envelope.size(); ++i) {
        const qmr::EnvelopeEntry& a = ours.envelope[i];
        const qmr::EnvelopeEntry& b = peer.envelope[i];
        const bool equal = std::memcmp(&a, &b, sizeof a) == 0;
        if (!equal)
            require(false, std::string(what) + ": envelope entry " + std::to_string(i) + " is (" +
                               limitsNumberText(a.centre) + ", " + limitsNumberText(a.halfWidth) + ") here, (" + limitsNumberText(b.centre) +
                               ", " + limitsNumberText(b.halfWidth) + ") by the bucket loop");
    }
}

// One background scan of the channel, waited for.
void runThreadScan(qmr::LimitsQueue& queue, const qmr::LogChannel::Ptr& channel)
{
    const uint64_t seen = limitsSource().changes();
    queue.enqueue(channel);
    limitsSource().waitPast(seen);
}

qmr::LimitsQueue& benchQueue()
{
    // One worker: the scan runs alone, as on a machine without spare cores.
    static qmr::LimitsQueue queue(1);
    return queue;
}

void LimitsThreadScan(benchmark::State& state)
{
    static bool checked = false;
    const qmr::LogChannel::Ptr channel = makeLimitsChannel();
    if (!checked) {
        runThreadScan(benchQueue(), channel);
        std::vector<double> decoded;
        requireSame(channelLimits(*channel, true), peerLimits(decoded, true), true, "the background scan");
        checked = true;
    }
    for (auto _ : state)
        runThreadScan(benchQueue(), channel);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(limitsSampleCount()));
}

void ChannelLimitsScan(benchmark::State& state)
{
    static bool checked = false;
    const qmr::LogChannel::Ptr channel = makeLimitsChannel();
    if (!checked) {
        channel->calculateLimits();
        std::vector<double> decoded;
        requireSame(channelLimits(*channel, false), peerLimits(decoded, false), false, "calculateLimits");
        checked = true;
    }
    for (auto _ : state) {
        state.PauseTiming();
        forgetLimits(*channel);
        state.ResumeTiming();
        channel->calculateLimits();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(limitsSampleCount()));
}

void GslLimitsWithEnvelope(benchmark::State& state)
{
    std::vector<double> decoded;
    for (auto _ : state) {
        const Limits limits = peerLimits(decoded, true);
        benchmark::DoNotOptimize(limits.envelope.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(limitsSampleCount()));
}

void GslLimits(benchmark::State& state)
{
    std::vector<double> decoded;
    for (auto _ : state) {
        Limits limits = peerLimits(decoded, false);
        benchmark::DoNotOptimize(limits.mean);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(limitsSampleCount()));
}

BENCHMARK(LimitsThreadScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(GslLimitsWithEnvelope)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(ChannelLimitsScan)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(GslLimits)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

// The background scan runs on its worker: wall-clock times.
VANTIC_BENCH_RATIO_REAL("LimitsThreadScan", "GslLimitsWithEnvelope", "limits and envelope, limits worker");
VANTIC_BENCH_RATIO("ChannelLimitsScan", "GslLimits", "limits, calculateLimits");
