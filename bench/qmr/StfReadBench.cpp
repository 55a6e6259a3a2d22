// An stf log read whole (StfBenchLog.h: 20 channels of unsigned 32-bit
// samples at 1 kHz, 2,500,000 samples each, 200 MB of samples), by one
// thread and by two (each reading half the channels), every block widened
// to double and scaled (0.01 x + 0.5) and summed:
//   memory:   StfChannelReader on the file's data moved into memory
//   streamed: StfChannelReader through pooled slots and data-store streams
//   pread:    the peer: plain pread of the same byte ranges of the same file
//             into one buffer, and the same widen-and-scale loop
// The file is written once before timing, so the page cache is warm for all
// three. Before timing, each side's per-channel sums and hashes of the raw
// values must be equal.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "StfBenchLog.h"

#include <qmr/stf/File.h>
#include <qmr/stf/StfChannelReader.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

using vantic::bench::require;

namespace {

namespace stflog = vantic::bench::stflog;
using StfDigest = stflog::Digest;
constexpr size_t kStfChannels = stflog::kChannels;
constexpr uint64_t kStfBlockSamples = stflog::kBlockSamples;
constexpr uint32_t kStfSampleBytes = stflog::kSampleBytes;

uint64_t stfSamplesPerChannel() { return stflog::samplesPerChannel(); }

struct StfFixture {
    StfFixture()
    {
        const zarn::String path(stflog::logFixture().path.u16string());
        require(streamed.open(path), "the streamed file opens");
        require(streamed.isStreamed(), "the file's samples stay on disk");
        require(inMemory.open(path), "the in-memory file opens");
        inMemory.loadIntoMemory();
        require(!inMemory.isStreamed(), "the samples moved into memory");
        require(streamed.sourceCount() == kStfChannels && inMemory.sourceCount() == kStfChannels, "20 sources");
    }

    qmr::stf::File streamed;
    qmr::stf::File inMemory;
};

StfFixture& stfFixture()
{
    static StfFixture made;
    return made;
}

void stfWidenAndScale(const uint8_t* bytes, uint64_t count, StfDigest& digest)
{
    stflog::widenAndScale(bytes, count, digest);
}

StfDigest stfReadOurs(const qmr::stf::File& file, size_t channel, qmr::StfReaderPool& pool, std::atomic<bool>& streams)
{
    qmr::StfChannelReader reader(file, file.sourceAt(channel).get(), pool, streams);
    qmr::RawSampleBlock block;
    block.rawStride = kStfSampleBytes;
    block.rawBytes.resize(kStfBlockSamples * kStfSampleBytes);
    StfDigest digest;
    uint64_t next = 0;
    for (uint64_t index = 0;; index = next) {
        const uint64_t count = reader.readBlock(block, index, kStfBlockSamples, next);
        if (count == 0)
            break;
        stfWidenAndScale(block.rawBytes.data(), count, digest);
    }
    return digest;
}

StfDigest stfReadPeer(size_t channel, std::vector<uint8_t>& buffer) { return stflog::readPeer(channel, buffer); }

enum class StfSide { Memory, Streamed, Peer };

// Every channel read once, split between the threads; the digests in channel order.
std::vector<StfDigest> stfReadAll(StfSide side, int threads)
{
    StfFixture& f = stfFixture();
    std::vector<StfDigest> digests(kStfChannels);
    qmr::StfReaderPool pool;
    std::atomic<bool> streams{true};
    const auto work = [&](int part) {
        std::vector<uint8_t> buffer;
        for (size_t c = size_t(part); c < kStfChannels; c += size_t(threads)) {
            if (side == StfSide::Peer)
                digests[c] = stfReadPeer(c, buffer);
            else
                digests[c] = stfReadOurs(side == StfSide::Memory ? f.inMemory : f.streamed, c, pool, streams);
        }
    };
    std::vector<std::thread> others;
    for (int part = 1; part < threads; ++part)
        others.emplace_back(work, part);
    work(0);
    for (std::thread& other : others)
        other.join();
    pool.discardFreeSlots();
    return digests;
}

void stfCheckEqual()
{
    static const bool checked = [] {
        const std::vector<StfDigest> peer = stfReadAll(StfSide::Peer, 1);
        for (const StfDigest& digest : peer)
            require(digest.count == stfSamplesPerChannel(), "the peer read every sample");
        for (StfSide side : {StfSide::Memory, StfSide::Streamed})
            for (int threads : {1, 2})
                require(stfReadAll(side, threads) == peer, "the reader's values equal the peer's");
        return true;
    }();
    (void)checked;
}

void stfRun(benchmark::State& state, StfSide side)
{
    stfCheckEqual();
    const int threads = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(stfReadAll(side, threads));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStfChannels * stfSamplesPerChannel() * kStfSampleBytes));
}

void StfReadMemory(benchmark::State& state) { stfRun(state, StfSide::Memory); }
void StfReadStreamed(benchmark::State& state) { stfRun(state, StfSide::Streamed); }
void PreadPeer(benchmark::State& state) { stfRun(state, StfSide::Peer); }

} // namespace

BENCHMARK(StfReadMemory)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(StfReadStreamed)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(PreadPeer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
VANTIC_BENCH_RATIO_REAL("StfReadMemory/1", "PreadPeer/1", "stf read in memory, 1 thread, vs pread");
VANTIC_BENCH_RATIO_REAL("StfReadStreamed/1", "PreadPeer/1", "stf read streamed, 1 thread, vs pread");
VANTIC_BENCH_RATIO_REAL("StfReadMemory/2", "PreadPeer/2", "stf read in memory, 2 threads, vs pread");
VANTIC_BENCH_RATIO_REAL("StfReadStreamed/2", "PreadPeer/2", "stf read streamed, 2 threads, vs pread");
