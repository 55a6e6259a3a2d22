// The stf log of StfBenchLog.h opened through a log file, the GUI thread's
// delegates run until LogLoaded, then every sample of its 20 channels read
// through channel cursors in blocks of 65,536 and widened and scaled as the
// peer does: the whole way a caller takes, against plain pread of the same
// byte ranges (PreadPeer of StfReadBench.cpp, the same run). The log is
// opened passive, so no background limits run beside the reads. Before timing,
// each channel's sum and hash of the raw values must equal the peer's.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "StfBenchLog.h"

#include <qmr/channels/ChannelCursor.h>
#include <qmr/sources/LogFile.h>
#include <qmr/testing/LogFilePump.h>

#include <vector>

using vantic::bench::require;

namespace {

namespace stflog = vantic::bench::stflog;

std::vector<stflog::Digest> logFileReadAll()
{
    const zarn::String path(stflog::logFixture().path.u16string());
    // Passive, as a caller that only reads it opens a log: no background
    // limits of its channels compete with the reads.
    qmr::LogFileOptions options;
    options.passive = true;
    qmr::LogFile::Ptr file = qmr::LogFile::open(path, options);
    qmr::testing::LogEventRecorder recorder;
    file->addListener(recorder);
    require(qmr::testing::pumpUntil([&] { return recorder.loadedCount > 0; }), "the log reports LogLoaded");
    require(recorder.success, "the log opens");
    std::vector<stflog::Digest> digests(stflog::kChannels);
    for (size_t c = 0; c < stflog::kChannels; ++c) {
        qmr::LogChannel::Ptr channel = file->findChannel(stflog::channelName(c) + u" out");
        require(static_cast<bool>(channel), "every channel is found");
        qmr::ChannelCursor cursor(channel, stflog::kBlockSamples);
        stflog::Digest& digest = digests[c];
        cursor.reset();
        for (bool more = cursor.isValid(); more; more = cursor.nextBlock()) {
            const qmr::RawSampleBlock& block = cursor.blockA();
            const qmr::FlaggedSample* samples = block.valuesData();
            const uint64_t n = samples != nullptr ? std::min<uint64_t>(block.count, block.values.size()) : 0;
            for (uint64_t i = 0; i < n; ++i)
                digest.add(uint32_t(samples[i].payload()));
            digest.count += n;
        }
    }
    file->stop();
    return digests;
}

void logFileCheckEqual()
{
    static const bool checked = [] {
        std::vector<uint8_t> buffer;
        const std::vector<stflog::Digest> ours = logFileReadAll();
        for (size_t c = 0; c < stflog::kChannels; ++c) {
            const stflog::Digest peer = stflog::readPeer(c, buffer);
            require(ours[c] == peer, "the log file's values equal the peer's");
        }
        return true;
    }();
    (void)checked;
}

void LogFileStf(benchmark::State& state)
{
    logFileCheckEqual();
    for (auto _ : state)
        benchmark::DoNotOptimize(logFileReadAll());
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(stflog::kChannels * stflog::samplesPerChannel() * stflog::kSampleBytes));
}

} // namespace

BENCHMARK(LogFileStf)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
VANTIC_BENCH_RATIO_REAL("LogFileStf", "PreadPeer/1", "stf log file opened and read whole vs pread");
