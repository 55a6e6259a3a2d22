// A setup upload with the version-1 driver against the same bytes written raw
// over the same link to the same simulated display: the ratio is the
// protocol's overhead (20-byte header, 2048-byte blocks, one write each). Both
// sides read the same file and end when the display has taken every byte.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "devices/DriverV1.h"
#include "devices/Stream.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/os/FileStream.h"
#include "zarn/testing/TestSupport.h"

namespace {

using Display::simdisplay::SimDisplay;

// Indexed by the first benchmark argument: 0 is the pty pair and 1 is TCP. The labels of the
// ratios at the end rely on this order.
const char* const kLinks[] = {"pty", "tcp"};

struct UploadBenchSetup {
    zarn::test::TempDir folder{"devices-bench"};
    std::shared_ptr<SimDisplay> display = std::make_shared<SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link;
    zarn::String path;
    size_t size;

    UploadBenchSetup(const char* linkName, size_t bytes) : size(bytes)
    {
        display->setKeepUploadBytes(false);
        link = Display::simdisplay::makeLink(linkName, display);
        std::string content(bytes, '\0');
        // The second term goes up by one every 2048 bytes. Without it all blocks of 2048 bytes
        // would be equal, because 2048 * 31 is a multiple of 256.
        for (size_t i = 0; i < bytes; ++i)
            content[i] = static_cast<char>(i * 31 + (i >> 11));
        path = folder.put("setup.bin", content);
    }

    // The display has taken count bytes since start.
    void waitFor(uint64_t start, uint64_t count) const
    {
        // Spins without sleeping, so the end is noticed quickly. There is no timeout: count must
        // not exceed what is really sent, or the loop never ends.
        while (display->bytesIn() - start < count)
            std::this_thread::yield();
    }
};

size_t uploadSize(const benchmark::State& state)
{
    // The argument is in MiB; the shift turns 4 into 4,194,304 bytes.
    return vantic::bench::scaled<size_t>(static_cast<size_t>(state.range(1)) << 20, 64 * 1024);
}

void UploadSetupV1(benchmark::State& state)
{
    UploadBenchSetup setup(kLinks[state.range(0)], uploadSize(state));
    // Opened once before the loop, so connecting is not part of the measured time.
    auto driver = setup.link->open(std::make_shared<Display::testing::FakeDriverInfo>());
    vantic::bench::require(driver != nullptr, "the simulated display cannot be reached");
    // Header and padding byte included: what the display must take.
    const uint64_t wire = 20 + setup.size + (setup.size % 64 == 0 ? 1 : 0);
    for (auto _ : state) {
        // A new stream for each pass, as the upload reads the file through. The byte counter is
        // read before the upload starts, so waitFor() counts this pass alone.
        auto stream = Display::FileReadStream::open(setup.path, u"setup");
        const uint64_t start = setup.display->bytesIn();
        const Display::Error error = driver->uploadSetup(stream);
        vantic::bench::require(error.ok(), "the upload failed");
        setup.waitFor(start, wire);
    }
    // Checks the last upload only. Its count leaves out the 20-byte header but includes the
    // padding byte.
    vantic::bench::require(setup.display->uploads().back().received == wire - 20, "the display missed bytes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(setup.size));
}

void UploadSetupRaw(benchmark::State& state)
{
    UploadBenchSetup setup(kLinks[state.range(0)], uploadSize(state));
    setup.display->setRawSink(true);
    auto port = setup.link->openRaw();
    vantic::bench::require(port && port->statusLocked() == 0, "the simulated display cannot be reached");
    std::vector<uint8_t> buffer(1 << 20);
    for (auto _ : state) {
        // Opened inside the loop, so that this side also pays for opening and reading the file.
        zarn::TFileStream file(setup.path, zarn::openmode::kRead);
        const uint64_t start = setup.display->bytesIn();
        for (size_t left = setup.size; left > 0;) {
            const size_t count = std::min(left, buffer.size());
            // writeAll sends the whole vector, so its size must equal the bytes just read.
            buffer.resize(count);
            file.read(buffer.data(), count);
            vantic::bench::require(port->writeAll(buffer) == 0, "the raw write failed");
            left -= count;
        }
        // Nothing is added to the file's bytes here, so the wait is for the plain size.
        setup.waitFor(start, setup.size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(setup.size));
}

void uploadArgs(benchmark::internal::Benchmark* bench)
{
    // The names and their order form the "link:0/MiB:4" part that the ratios below refer to.
    bench->ArgNames({"link", "MiB"});
    for (int link : {0, 1})
        for (int mib : {4, 32})
            bench->Args({link, mib});
    // Wall-clock time is used because a pass includes waiting for the display, which the CPU time
    // of this thread would not show properly.
    bench->UseRealTime()->Apply(vantic::bench::fair);
}

BENCHMARK(UploadSetupV1)->Apply(uploadArgs);
BENCHMARK(UploadSetupRaw)->Apply(uploadArgs);

VANTIC_BENCH_RATIO_REAL("UploadSetupV1/link:0/MiB:4", "UploadSetupRaw/link:0/MiB:4", "upload 4 MiB over the pty pair");
VANTIC_BENCH_RATIO_REAL("UploadSetupV1/link:0/MiB:32", "UploadSetupRaw/link:0/MiB:32", "upload 32 MiB over the pty pair");
VANTIC_BENCH_RATIO_REAL("UploadSetupV1/link:1/MiB:4", "UploadSetupRaw/link:1/MiB:4", "upload 4 MiB over TCP");
VANTIC_BENCH_RATIO_REAL("UploadSetupV1/link:1/MiB:32", "UploadSetupRaw/link:1/MiB:32", "upload 32 MiB over TCP");

} // namespace
