// A range of an stf log exported into a new file: 20 channels of unsigned
// 32-bit samples at 1 kHz, each read by an output, 10 of them kept, the
// window from a tenth to a half of the run (1 h to 5 h of a 10-hour log,
// scaled to the fixture's run):
//   export: stf::File::exportRange from the streamed file into a new,
//           synced container
//   peer:   plain pread of the same byte ranges of the same file, write and
//           fsync into a file of the same bytes
// Before timing, the exported samples must equal the peer's bytes.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "StfBenchLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <qmr/stf/File.h>
#include <qmr/stf/StfValues.h>
#include <qmr/testing/StfBuilder.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vantic::bench::require;

namespace {

// The kept channels are the even ones: c * 2 for c below kExportKept gives 0 to 18. The byte
// offsets step by 2 over kExportChannels, so this count must stay twice kExportKept or the two
// sides would export different channels.
constexpr size_t kExportChannels = 20;
constexpr size_t kExportKept = 10;
constexpr uint32_t kExportSampleBytes = 4;

uint64_t exportSamplesPerChannel() { return vantic::bench::scaled<uint64_t>(2'500'000, 20'000); }

// The product is cut to its low 32 bits and the channel is xored into the top byte, so channel 2,
// index 1 gives 0x9E3779B1 ^ 0x02000000 = 0x9C3779B1. Channels differ from their first sample on,
// which is what lets sampleOffsets find each one by its head.
uint32_t exportSampleValue(size_t channel, uint64_t index) { return uint32_t(channel << 24) ^ uint32_t(index * 2654435761u); }

zarn::String exportName(const char16_t* prefix, size_t channel)
{
    return zarn::String(prefix) + zarn::String(std::to_string(channel));
}

// Built in a fixed order: write the log, open it, derive the window from its run time, then find
// the raw byte offsets for the peer. Both benchmarks share the one instance.
struct ExportFixture {
    ExportFixture()
    {
        folder = vantic::bench::scratchFolder("stf_export");
        path = folder / "log.stf";
        const uint64_t samples = exportSamplesPerChannel();
        {
            // The inner scope ends the builder and its channel buffer before the log is opened for
            // reading.
            qmr::testing::StfBuilder builder(EQUIP_QL1, uint32_t(samples));
            std::vector<uint8_t> bytes(samples * kExportSampleBytes);
            for (size_t c = 0; c < kExportChannels; ++c) {
                const zarn::String name = exportName(u"ch", c);
                OP5_ITEM source = builder.named(TID_SOURCE, name);
                qmr::testing::StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
                builder.recordEntry(name, 0, 0); // 1 ms
                for (uint64_t i = 0; i < samples; ++i) {
                    const uint32_t value = exportSampleValue(c, i);
                    std::memcpy(bytes.data() + i * kExportSampleBytes, &value, kExportSampleBytes);
                }
                builder.data(name, bytes);
                // Outputs are called "out" and sources "ch": the request names outputs, while the
                // check looks the exported samples up by source name.
                qmr::testing::StfBuilder::refer(builder.named(TID_OUTPUT, exportName(u"out", c)), 1, source);
            }
            builder.saveTo(zarn::String(path.u16string()));
        }
        require(file.open(zarn::String(path.u16string())), "the log opens");
        require(file.isStreamed(), "the samples stay on disk");
        const int64_t run = file.runTimeNs();
        // With a run of 2500 s the window is 250 s to 1250 s.
        request.start = run / 10;
        request.end = run / 2;
        for (size_t c = 0; c < kExportKept; ++c)
            request.channels.push_back(exportName(u"out", c * 2));
        request.path = zarn::String((folder / "export.stf").u16string());
        // Nanoseconds to sample indices at one sample per millisecond: 250 s becomes 250,000. Both
        // ends belong to the window.
        first = uint64_t(request.start / 1000000);
        last = uint64_t(request.end / 1000000);

        // Step 2 yields the offsets of the channels pushed into the request above, in the same
        // order.
        offsets = vantic::bench::stflog::sampleOffsets(path, kExportChannels, 2, exportSampleValue);
        fd = ::open(path.c_str(), O_RDONLY);
        require(fd >= 0, "the peer opens the file");
        peerPath = folder / "peer.bin";
    }
    ~ExportFixture()
    {
        if (fd >= 0)
            ::close(fd);
    }

    std::filesystem::path folder;
    std::filesystem::path path;
    std::filesystem::path peerPath;
    qmr::stf::File file;
    qmr::stf::ExportRequest request;
    uint64_t first = 0;
    uint64_t last = 0;
    std::vector<uint64_t> offsets;
    int fd = -1;
};

// The log is written on the first call only, so call this before timing starts; exportCheckEqual
// does so.
ExportFixture& exportFixture()
{
    static ExportFixture made;
    return made;
}

// The kept channels' samples first..last, one after the other, into a synced file.
void exportPeer(std::vector<uint8_t>& buffer)
{
    ExportFixture& f = exportFixture();
    // The + 1 counts the inclusive last sample: 250,000 to 1,250,000 is 1,000,001 samples,
    // 4,000,004 bytes.
    const size_t length = size_t((f.last - f.first + 1) * kExportSampleBytes);
    buffer.resize(length);
    // O_TRUNC empties the file left by the previous iteration, so its length is that of one
    // export.
    const int out = ::open(f.peerPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    require(out >= 0, "the peer makes its file");
    for (const uint64_t offset : f.offsets) {
        if (::pread(f.fd, buffer.data(), length, off_t(offset + f.first * kExportSampleBytes)) != ssize_t(length))
            throw vantic::bench::Mismatch("pread came short");
        if (::write(out, buffer.data(), length) != ssize_t(length))
            throw vantic::bench::Mismatch("write came short");
    }
    // The sync is part of the timed work, because the export it is compared with ends in a synced
    // container too.
    require(::fsync(out) == 0, "the peer syncs its file");
    ::close(out);
}

void exportOurs()
{
    ExportFixture& f = exportFixture();
    require(f.file.exportRange(f.request), "the range exports");
}

// Runs both exports once and compares them. The static's initialiser runs once per process; if it
// throws, the next caller runs it again.
void exportCheckEqual()
{
    static const bool checked = [] {
        ExportFixture& f = exportFixture();
        std::vector<uint8_t> buffer;
        exportPeer(buffer);
        exportOurs();
        std::ifstream in(f.peerPath, std::ios::binary);
        const std::vector<char> peer{std::istreambuf_iterator<char>(in), {}};
        qmr::stf::File exported;
        require(exported.open(f.request.path), "the exported file opens");
        require(exported.sourceCount() == kExportKept, "the kept channels' sources only");
        std::vector<char> ours;
        const size_t length = size_t((f.last - f.first + 1) * kExportSampleBytes);
        // Walks the channels in the order the peer wrote them and finds each source by name, so
        // the order of sources in the exported file does not matter.
        for (size_t c = 0; c < kExportChannels; c += 2) {
            for (size_t i = 0; i < exported.sourceCount(); ++i) {
                const auto& source = exported.sourceAt(i);
                if (source->definition()->name != exportName(u"ch", c))
                    continue;
                // The reader holds the run time; the stored bytes include the window's last sample.
                std::vector<char> bytes(length);
                source->readBytes(nullptr, 0, reinterpret_cast<uint8_t*>(bytes.data()), length, exported.session());
                OP5_ITEM data = nullptr;
                for (uint32_t d = 0; d < OP5_getItemCount(exported.mainItem(), TID_DATA); ++d)
                    if (OP5_ITEM item = OP5_getItem(exported.mainItem(), TID_DATA, int32_t(d));
                        qmr::stf::readText(item, VID_NAME) == exportName(u"ch", c))
                        data = item;
                // The stored value may be longer than the window; its first length bytes are the
                // ones compared.
                require(data && OP5_getValueSize(data, VID_DATA) >= length, "the window's samples are stored");
                OP5_getValue(data, VID_DATA, bytes.data(), uint32_t(length));
                ours.insert(ours.end(), bytes.begin(), bytes.end());
            }
        }
        // Both sides are concatenations in channel order, so a missing channel shows up as a
        // difference in size.
        require(ours == peer, "the exported samples equal the peer's bytes");
        return true;
    }();
    (void)checked;
}

void StfExportRange(benchmark::State& state)
{
    exportCheckEqual();
    for (auto _ : state)
        exportOurs();
    ExportFixture& f = exportFixture();
    // Counts sample bytes only, not container overhead: 10 channels of 1,000,001 samples are
    // 40,000,040 bytes per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kExportKept * (f.last - f.first + 1) * kExportSampleBytes));
}

void ExportPeer(benchmark::State& state)
{
    exportCheckEqual();
    // Kept outside the loop so that only the first iteration allocates it.
    std::vector<uint8_t> buffer;
    for (auto _ : state)
        exportPeer(buffer);
    ExportFixture& f = exportFixture();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kExportKept * (f.last - f.first + 1) * kExportSampleBytes));
}

} // namespace

// Measured in real time because waiting for the disk in fsync is not CPU time.
BENCHMARK(StfExportRange)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(ExportPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
// The strings repeat the names of the two registered functions, so renaming either means changing
// them here.
VANTIC_BENCH_RATIO_REAL("StfExportRange", "ExportPeer", "stf range export vs pread, write and fsync");
