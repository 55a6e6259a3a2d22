// An stf log read whole: 20 channels of unsigned 32-bit samples at 1 kHz,
// 2,500,000 samples each (200 MB of samples), by one thread and by two (each
// reading half the channels), every block widened to double and scaled
// (0.01 x + 0.5) and summed:
//   memory:   StfChannelReader on the file's data moved into memory
//   streamed: StfChannelReader through pooled slots and data-store streams
//   pread:    the peer: plain pread of the same byte ranges of the same file
//             into one buffer, and the same widen-and-scale loop
// The file is written once before timing, so the page cache is warm for all
// three. Before timing, each side's per-channel sums and hashes of the raw
// values must be equal.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <qmr/stf/File.h>
#include <qmr/stf/StfChannelReader.h>
#include <qmr/testing/StfBuilder.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vantic::bench::require;

namespace {

constexpr size_t kStfChannels = 20;
constexpr uint64_t kStfBlockSamples = 65536;
constexpr uint32_t kStfSampleBytes = 4;

uint64_t stfSamplesPerChannel()
{
    return vantic::bench::scaled<uint64_t>(2'500'000, 20'000);
}

uint32_t stfSampleValue(size_t channel, uint64_t index)
{
    return uint32_t(channel << 24) ^ uint32_t(index * 2654435761u);
}

// What a read of one channel yields: the sum of its scaled values and a hash of its raw values.
struct StfDigest {
    double sum = 0.0;
    uint64_t hash = 1469598103934665603ull;
    uint64_t count = 0;
    bool operator==(const StfDigest&) const = default;
};

void stfWidenAndScale(const uint8_t* bytes, uint64_t count, StfDigest& digest)
{
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t raw;
        std::memcpy(&raw, bytes + i * kStfSampleBytes, kStfSampleBytes);
        digest.sum += double(raw) * 0.01 + 0.5;
        digest.hash = (digest.hash ^ raw) * 1099511628211ull;
    }
    digest.count += count;
}

struct StfFixture {
    StfFixture()
    {
        path = vantic::bench::scratchFolder("stf_read") / "log.stf";
        const uint64_t samples = stfSamplesPerChannel();
        {
            qmr::testing::StfBuilder builder(EQUIP_QL1, uint32_t(samples));
            std::vector<uint8_t> bytes(samples * kStfSampleBytes);
            for (size_t c = 0; c < kStfChannels; ++c) {
                const zarn::String name = zarn::String(u"ch") + zarn::String(std::to_string(c));
                OP5_ITEM source = builder.named(TID_SOURCE, name);
                qmr::testing::StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3); // unsigned 32-bit, little-endian
                builder.recordEntry(name, 0, 0);                                  // 1 ms
                for (uint64_t i = 0; i < samples; ++i) {
                    const uint32_t value = stfSampleValue(c, i);
                    std::memcpy(bytes.data() + i * kStfSampleBytes, &value, kStfSampleBytes);
                }
                builder.data(name, bytes);
            }
            builder.saveTo(zarn::String(path.u16string()));
        }
        require(streamed.open(zarn::String(path.u16string())), "the streamed file opens");
        require(streamed.isStreamed(), "the file's samples stay on disk");
        require(inMemory.open(zarn::String(path.u16string())), "the in-memory file opens");
        inMemory.loadIntoMemory();
        require(!inMemory.isStreamed(), "the samples moved into memory");
        require(streamed.sourceCount() == kStfChannels && inMemory.sourceCount() == kStfChannels, "20 sources");

        // The peer's byte ranges: each channel's samples lie as written in the container file.
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> image{std::istreambuf_iterator<char>(in), {}};
        for (size_t c = 0; c < kStfChannels; ++c) {
            uint32_t head[16];
            for (uint64_t i = 0; i < 16; ++i)
                head[i] = stfSampleValue(c, i);
            const auto found = std::search(image.begin(), image.end(), reinterpret_cast<const char*>(head),
                                           reinterpret_cast<const char*>(head) + sizeof head);
            require(found != image.end(), "the samples of a channel lie in one range of the file");
            offsets.push_back(uint64_t(found - image.begin()));
        }
        fd = ::open(path.c_str(), O_RDONLY);
        require(fd >= 0, "the peer opens the file");
    }
    ~StfFixture()
    {
        if (fd >= 0)
            ::close(fd);
    }

    std::filesystem::path path;
    qmr::stf::File streamed;
    qmr::stf::File inMemory;
    std::vector<uint64_t> offsets;
    int fd = -1;
};

StfFixture& stfFixture()
{
    static StfFixture made;
    return made;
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

StfDigest stfReadPeer(size_t channel, std::vector<uint8_t>& buffer)
{
    StfFixture& f = stfFixture();
    const uint64_t total = stfSamplesPerChannel();
    buffer.resize(kStfBlockSamples * kStfSampleBytes);
    StfDigest digest;
    for (uint64_t index = 0; index < total; index += kStfBlockSamples) {
        const uint64_t count = std::min(kStfBlockSamples, total - index);
        const size_t length = size_t(count * kStfSampleBytes);
        const ssize_t got = ::pread(f.fd, buffer.data(), length, off_t(f.offsets[channel] + index * kStfSampleBytes));
        if (got != ssize_t(length))
            throw vantic::bench::Mismatch("pread came short");
        stfWidenAndScale(buffer.data(), count, digest);
    }
    return digest;
}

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
