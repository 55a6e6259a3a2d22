// An ITLog file of 1 GB (64 channels, 4,000,000 records), read channel by
// channel, every sample with its time:
//   ours: LogDataSourceITLog's readSamples in blocks of 4,096, as a cursor
//         asks for them, through its pooled views of 1 MiB mapped windows
//   peer: NumPy's memmap of the same records, each channel a strided column
//         turned into doubles (the time channels' words into integers) with
//         the records' times, in one python3 started once; it times its own
//         work with perf_counter_ns and the peer's case reports that time
// Before timing, every value and time of ours must equal NumPy's: both sides
// hash each channel's 64-bit words by place. The file is made in the run's
// scratch folder and goes with it.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PythonPeer.h"

#include <qmr/channels/RawSampleBlock.h>
#include <qmr/sources/LogDataSourceITLog.h>
#include <qmr/testing/ITLogBuilder.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using vantic::bench::require;

namespace {

constexpr uint32_t kItlogChannels = 64;
constexpr uint64_t kItlogBlock = 4096;

uint64_t itlogRecords()
{
    return vantic::bench::scaled<uint64_t>(4'000'000, 3'000);
}

const std::string& itlogFile()
{
    static const std::string path = [] {
        const std::string file = (vantic::bench::scratchFolder("itlog_read") / "run.itlog").string();
        qmr::testing::ITLogBuilder::writeSynthetic(file, kItlogChannels, itlogRecords(), false);
        return file;
    }();
    return path;
}

qmr::LogDataSourceITLog& itlogSource()
{
    static const qmr::LogDataSource::Ptr source = [] {
        qmr::LogDataSource::Ptr opened(new qmr::LogDataSourceITLog(nullptr));
        zarn::String error;
        require(opened->open(zarn::fromUtf8(itlogFile()), &error), "the ITLog file does not open: " + zarn::toUtf8(error));
        return opened;
    }();
    return static_cast<qmr::LogDataSourceITLog&>(*source);
}

// A channel's block as its cursor sets it up: raw words for the time
// channels, doubles for the others, with times.
qmr::RawSampleBlock itlogBlock(uint32_t channel)
{
    qmr::RawSampleBlock block;
    qmr::BitFieldMap map;
    itlogSource().reader().definitions()[channel]->buildBitOperations(map);
    block.setFormat(map);
    block.resizeFor(kItlogBlock, true);
    return block;
}

// Sum of each word times (2 × index + 1), modulo 2^64, as the peer's.
struct ItlogHash {
    uint64_t values = 0;
    uint64_t times = 0;
};

// Every channel read once; hashes only when asked (the timed runs keep a checksum).
uint64_t itlogReadAll(std::vector<ItlogHash>* hashes)
{
    qmr::LogDataSourceITLog& source = itlogSource();
    uint64_t checksum = 0;
    for (uint32_t channel = 0; channel < kItlogChannels; ++channel) {
        qmr::RawSampleBlock block = itlogBlock(channel);
        ItlogHash hash;
        uint64_t next = 0;
        for (;;) {
            block.start = next;
            block.count = kItlogBlock;
            const uint64_t first = next;
            const uint64_t n = source.readSamples(channel, block, next);
            if (n == 0)
                break;
            if (hashes != nullptr) {
                for (uint64_t i = 0; i < n; ++i) {
                    const uint64_t weight = 2 * (first + i) + 1;
                    hash.values += block.values[i].payload() * weight;
                    hash.times += uint64_t(block.times[i]) * weight;
                }
            }
            checksum += block.values[n - 1].payload() + uint64_t(block.times[n - 1]);
        }
        if (hashes != nullptr)
            hashes->push_back(hash);
    }
    return checksum;
}

std::string itlogPeerArguments()
{
    const qmr::ITLogReader& reader = itlogSource().reader();
    return itlogFile() + " " + std::to_string(reader.dataStart) + " " + std::to_string(kItlogChannels) + " " +
           std::to_string(reader.recordCount) + " " + (reader.bigEndian ? "1" : "0") + " " +
           std::to_string(reader.timeHighIndex) + " " + std::to_string(reader.timeLowIndex);
}

vantic::bench::PythonPeer& itlogPeer()
{
    static vantic::bench::PythonPeer peer(VANTIC_BENCH_PYTHON3, VANTIC_BENCH_ITLOG_PEER);
    return peer;
}

void itlogRequireSameValues()
{
    static bool checked = false;
    if (checked)
        return;
    std::vector<ItlogHash> ours;
    itlogReadAll(&ours);
    std::istringstream theirs(itlogPeer().ask("check " + itlogPeerArguments(), "hashes"));
    for (uint32_t channel = 0; channel < kItlogChannels; ++channel) {
        uint64_t values = 0;
        uint64_t times = 0;
        theirs >> values >> times;
        require(bool(theirs), "NumPy gave no hashes for channel " + std::to_string(channel));
        require(values == ours[channel].values, "channel " + std::to_string(channel) + "'s values differ from NumPy's");
        require(times == ours[channel].times, "channel " + std::to_string(channel) + "'s times differ from NumPy's");
    }
    checked = true;
}

void ITLogReadChannels(benchmark::State& state)
{
    itlogRequireSameValues();
    for (auto _ : state)
        benchmark::DoNotOptimize(itlogReadAll(nullptr));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(itlogRecords() * kItlogChannels));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(itlogRecords() * kItlogChannels * 4));
}

void NumPyMemmapChannels(benchmark::State& state)
{
    itlogRequireSameValues();
    const std::string reply =
        itlogPeer().ask("time " + itlogPeerArguments() + " " + std::to_string(state.max_iterations), "times");
    vantic::bench::takePeerTimes(state, reply, "NumPy");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(itlogRecords() * kItlogChannels));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(itlogRecords() * kItlogChannels * 4));
}

BENCHMARK(ITLogReadChannels)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(vantic::bench::fair);
BENCHMARK(NumPyMemmapChannels)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->Apply(vantic::bench::fair);

} // namespace

// The peer's times are its own wall-clock measure: the ratio compares real times.
VANTIC_BENCH_RATIO_REAL("ITLogReadChannels", "NumPyMemmapChannels", "ITLog 1 GB, 64 channels read one by one");
