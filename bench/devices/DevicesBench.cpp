// A setup upload over a pseudo-terminal pair and over TCP to the simulated
// display, which takes both sides' bytes as the same upload and answers
// neither. Ours: the version-1 driver's uploadSetup of a file stream (the
// 20-byte header, the file in 2048-byte blocks, each one write of the port,
// the padding byte). The peer: the same header, blocks and padding byte, each
// one write of a plain system call on a descriptor of the same link, the file
// read in 1 MiB chunks (DisplayPeer.h). Both end when the display has taken
// every byte, so the ratio is what our driver, stream and port add to the
// protocol's own exchanges.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "DisplayPeer.h"
#include "devices/drivers/DriverV1.h"
#include "devices/transport/Stream.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/testing/TestSupport.h"

namespace {

using Display::simdisplay::SimDisplay;

const char* const kLinks[] = {"pty", "tcp"};

struct UploadBenchSetup {
    zarn::test::TempDir folder{"devices-bench"};
    std::shared_ptr<SimDisplay> display = std::make_shared<SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link;
    zarn::String path;
    size_t size;
    // Header and padding byte included: what the display must take.
    uint64_t wire;

    UploadBenchSetup(const char* linkName, size_t bytes) : size(bytes), wire(wireBytes(bytes))
    {
        display->setKeepUploadBytes(false);
        link = Display::simdisplay::makeLink(linkName, display);
        std::string content(bytes, '\0');
        for (size_t i = 0; i < bytes; ++i)
            content[i] = static_cast<char>(i * 31 + (i >> 11));
        path = folder.put("setup.bin", content);
    }

    // The display has taken count bytes since start.
    void waitFor(uint64_t start, uint64_t count) const
    {
        while (display->bytesIn() - start < count)
            std::this_thread::yield();
    }

    static uint64_t wireBytes(size_t bytes) { return 20 + bytes + (bytes % 64 == 0 ? 1 : 0); }

    // Every byte of the last upload arrived as data.
    void checkUpload() const
    {
        vantic::bench::require(display->uploads().back().received == wire - 20, "the display missed bytes");
    }
};

size_t uploadSize(const benchmark::State& state)
{
    return vantic::bench::scaled<size_t>(static_cast<size_t>(state.range(1)) << 20, 64 * 1024);
}

void UploadSetupV1(benchmark::State& state)
{
    UploadBenchSetup setup(kLinks[state.range(0)], uploadSize(state));
    auto driver = setup.link->open(std::make_shared<Display::testing::FakeDriverInfo>());
    vantic::bench::require(driver != nullptr, "the simulated display cannot be reached");
    for (auto _ : state) {
        auto stream = Display::FileReadStream::open(setup.path, u"setup");
        const uint64_t start = setup.display->bytesIn();
        const Display::Error error = driver->uploadSetup(stream);
        vantic::bench::require(error.ok(), "the upload failed");
        setup.waitFor(start, setup.wire);
    }
    setup.checkUpload();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(setup.size));
}

void UploadSetupPeer(benchmark::State& state)
{
    UploadBenchSetup setup(kLinks[state.range(0)], uploadSize(state));
    vantic::bench::DisplayPeer peer(setup.link->openDescriptor());
    const std::string path = zarn::toUtf8(setup.path);
    for (auto _ : state) {
        const uint64_t start = setup.display->bytesIn();
        peer.upload(2, path);
        setup.waitFor(start, setup.wire);
    }
    setup.checkUpload();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(setup.size));
}

void uploadArgs(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"link", "MiB"});
    for (int link : {0, 1})
        for (int mib : {4, 32})
            bench->Args({link, mib});
    bench->UseRealTime()->Apply(vantic::bench::fair);
}

BENCHMARK(UploadSetupV1)->Apply(uploadArgs);
BENCHMARK(UploadSetupPeer)->Apply(uploadArgs);

VANTIC_BENCH_RATIO_REAL("UploadSetupV1/link:0/MiB:4", "UploadSetupPeer/link:0/MiB:4", "upload 4 MiB over the pty pair");
VANTIC_BENCH_RATIO_REAL("UploadSetupV1/link:0/MiB:32", "UploadSetupPeer/link:0/MiB:32", "upload 32 MiB over the pty pair");
VANTIC_BENCH_RATIO_REAL("UploadSetupV1/link:1/MiB:4", "UploadSetupPeer/link:1/MiB:4", "upload 4 MiB over TCP");
VANTIC_BENCH_RATIO_REAL("UploadSetupV1/link:1/MiB:32", "UploadSetupPeer/link:1/MiB:32", "upload 32 MiB over TCP");

} // namespace
