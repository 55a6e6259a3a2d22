// The simulator host link.
//   SimLinkToFakeHost       ours: 100,000 CanFrame and 10,000 InputEvent
//                           messages sent through HostIo (batched buffers,
//                           gather writes on the link's I/O context) to
//                           simulator_fake_host over the pipe's local socket
//   PlainWritesOnSocketPair peer: the same bytes, one write call per message,
//                           on a socket pair read by a thread
//   SharedFrameToBitmap     ours: 1,000 copies of a 1036 x 714 BGRA frame out
//                           of shared memory, under its lock, into a 32-bit
//                           wxBitmap (the screen's copy)
//   MemcpyFrame             peer: the same frames copied with memcpy
// First the host's hash of the byte stream must be the bytes' own, and the
// bitmap must hold the frame's pixels.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/local/connect_pair.hpp>
#include <wx/rawbmp.h>

#include "simulator/host/SimSharedMemory.h"
#include "simulator/link/HostIo.h"
#include "simulator/link/SimBytes.h"
#include "simulator/testing/FakeHostScript.h"
#include "simulator/view/SimFrameBitmap.h"
#include "zarn/net/PipeAcceptor.h"
#include "zarn/os/Process.h"

namespace {

using simulator::SimCanFrame;
using simulator::SimInputEvent;

// Must stay a multiple of inputCount(), as eachMessage divides the one by the other. Both pairs of
// arguments give ten frames to an event.
int canCount() { return vantic::bench::scaled(100000, 200); }
int inputCount() { return vantic::bench::scaled(10000, 20); }
int frameCount() { return vantic::bench::scaled(1000, 3); }
constexpr int kWidth = 1036;
constexpr int kHeight = 714;

// Depends on i alone, so both links and the expected hash see the same frames. Frame 1281 has port
// 1, identifier 0x101 and a first data byte of 0x01. Identifiers run from 0x100 to 0x5FF and so
// fit in 11 bits.
SimCanFrame canFrame(int i)
{
    SimCanFrame frame;
    frame.port = uint8_t(i & 1);
    frame.length = 8;
    frame.identifier = 0x100u + uint32_t(i % 0x500);
    for (int b = 0; b < 8; ++b)
        frame.data[size_t(b)] = uint8_t(i >> b);
    return frame;
}

// The codes repeat after 16 events, from 9000 to 9015.
SimInputEvent inputEvent(int i)
{
    return {9000u + uint32_t(i % 16), uint64_t(i) * 3, 0};
}

// Every tenth message is an input event; the last one too.
template <class Can, class Input>
void eachMessage(Can&& can, Input&& input)
{
    // A round is ten frames and one event, and c numbers the frames across the rounds. At full
    // size that makes 110,000 messages.
    int c = 0;
    for (int i = 0; i < inputCount(); ++i) {
        for (int k = 0; k < canCount() / inputCount(); ++k)
            can(canFrame(c++));
        input(inputEvent(i));
    }
}

// The stream's bytes as the peer writes them, message by message.
size_t encode(const SimCanFrame& f, uint8_t* out)
{
    // The payload starts at byte 6. Its 14 bytes are port, length, a four-byte identifier and
    // eight data bytes, which makes 20 in all.
    zarn::Message::encodeHeader(out, 7, 14);
    out[6] = f.port;
    out[7] = f.length;
    simulator::putLe32(out + 8, f.identifier & 0x7FF);
    std::memcpy(out + 12, f.data.data(), 8);
    return 20;
}

size_t encode(const SimInputEvent& e, uint8_t* out)
{
    // The 20 payload bytes are one 32-bit and two 64-bit numbers, so the message takes 26 bytes
    // and fits the callers' 32-byte buffers.
    zarn::Message::encodeHeader(out, 9, 20);
    simulator::putLe32(out + 6, e.code);
    simulator::putLe64(out + 10, e.first);
    simulator::putLe64(out + 18, e.second);
    return 26;
}

struct Stream {
    uint64_t hash = 0;
    size_t bytes = 0;
};

const Stream& expectedStream()
{
    // Computed once, and the initialisation of a local static is thread-safe, which matters
    // because the reader thread below calls this too. At full size the stream has 2,260,000 bytes.
    static const Stream stream = [] {
        Stream s;
        std::vector<uint8_t> all;
        uint8_t buffer[32];
        eachMessage([&](const SimCanFrame& f) { all.insert(all.end(), buffer, buffer + encode(f, buffer)); },
                    [&](const SimInputEvent& e) { all.insert(all.end(), buffer, buffer + encode(e, buffer)); });
        s.hash = simulator::test::fakeHostHash(all.data(), all.size());
        s.bytes = all.size();
        return s;
    }();
    return stream;
}

// The link needs a handler for incoming messages, and this one drops them.
struct Quiet : zarn::Message::Handler {
    void handleMessage(zarn::Message::Record&) override {}
};

void SimLinkToFakeHost(benchmark::State& state)
{
    const std::filesystem::path folder = vantic::bench::scratchFolder("simulator-link");
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    const std::string record = (folder / "record.txt").string();
    const std::string script = (folder / "host.script").string();
    // Type 9 is the input event, and the stream ends with one, so the full count is reached only
    // with the last message.
    simulator::test::writeFakeHostScript(
        script, {"record " + record, "quiet", "waitcount 9 " + std::to_string(inputCount()), "exit 0"});
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the last pass's record, so the check below cannot pass on old lines.
        std::filesystem::remove(record);
        boost::asio::io_context context;
        const std::string name = "bench-" + std::to_string(::getpid());
        zarn::PipeAcceptor acceptor(context, name);
        simulator::HostIo::Socket socket(context);
        bool accepted = false;
        // Only starts the accept. The callback runs from poll below and refers to locals of this
        // pass.
        acceptor.accept(socket, [&](const boost::system::error_code& error) { accepted = !error; });
        zarn::Process host;
        host.setSynchronous(true);
        host.start(std::vector<zarn::String>{zarn::fromUtf8(SIMULATOR_FAKE_HOST), zarn::fromUtf8(name),
                                             zarn::fromUtf8(script),
                                             zarn::fromUtf8("--fsroot=" + folder.string())});
        while (!accepted) {
            // An io_context that has run out of work stops, and poll then returns without doing
            // anything until it is restarted.
            if (context.stopped())
                context.restart();
            context.poll();
        }
        Quiet handler;
        // Takes over the socket. The handler is declared before the link and so outlives it.
        simulator::HostIo link(std::move(socket), handler);
        state.ResumeTiming();

        eachMessage([&](const SimCanFrame& f) { link.sendCanFrame(f); },
                    [&](const SimInputEvent& e) { link.sendInput(e); });
        // As the program drives the link: polled, the kernel doing the waiting.
        while (!link.writeQueueEmpty()) {
            if (context.stopped())
                context.restart();
            context.poll();
        }

        state.PauseTiming();
        while (!host.pollExit()) {
        }
        vantic::bench::require(host.exitCode() == 0, "the fake host failed");
        const std::vector<std::string> lines = simulator::test::readFakeHostRecord(record);
        char expected[64];
        std::snprintf(expected, sizeof expected, "hash %016llx bytes %llu",
                      static_cast<unsigned long long>(expectedStream().hash),
                      static_cast<unsigned long long>(expectedStream().bytes));
        // The last line of the record must give both hash and length, so lost, added or reordered
        // bytes are noticed.
        vantic::bench::require(!lines.empty() && lines.back() == expected,
                               "the fake host's stream differs: " + (lines.empty() ? std::string() : lines.back()));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (canCount() + inputCount()));
}
BENCHMARK(SimLinkToFakeHost)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);

void writeAll(int fd, const uint8_t* bytes, size_t size)
{
    // A write may take only part of the bytes, and the next turn sends the rest.
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        vantic::bench::require(n > 0, "write failed");
        bytes += n;
        size -= size_t(n);
    }
}

void PlainWritesOnSocketPair(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        boost::asio::io_context context;
        simulator::HostIo::Socket ours(context), peer(context);
        boost::asio::local::connect_pair(ours, peer);
        Stream got;
        // The thread fills got, and this function reads it only after the join, so no lock is
        // needed.
        std::thread reader([&] {
            std::vector<uint8_t> buffer(65536);
            uint64_t hash = 0xcbf29ce484222325ull;
            // Ends by byte count, because the sending socket stays open until after the join and
            // no end of stream would arrive.
            while (got.bytes < expectedStream().bytes) {
                const ssize_t n = ::read(peer.native_handle(), buffer.data(), buffer.size());
                if (n <= 0)
                    break;
                // Each hash carries on from the one before, so it does not matter where the reads
                // split the stream.
                hash = simulator::test::fakeHostHash(buffer.data(), size_t(n), hash);
                got.bytes += size_t(n);
            }
            got.hash = hash;
        });
        const int fd = ours.native_handle();
        state.ResumeTiming();

        uint8_t buffer[32];
        // One buffer serves all the messages, as write has copied the bytes by the time it
        // returns.
        eachMessage([&](const SimCanFrame& f) { writeAll(fd, buffer, encode(f, buffer)); },
                    [&](const SimInputEvent& e) { writeAll(fd, buffer, encode(e, buffer)); });

        state.PauseTiming();
        // Untimed, like the wait for the fake host, so both sides measure sending only.
        reader.join();
        vantic::bench::require(got.bytes == expectedStream().bytes && got.hash == expectedStream().hash,
                               "the socket pair's stream differs");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (canCount() + inputCount()));
}
BENCHMARK(PlainWritesOnSocketPair)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
VANTIC_BENCH_RATIO_REAL("SimLinkToFakeHost", "PlainWritesOnSocketPair", "host link over plain writes");

// A host's shared memory with two frames of the display's size.
class FrameMemory {
public:
    FrameMemory()
    {
        name_ = "vxsim-bench-" + std::to_string(::getpid());
        const size_t stride = size_t(kWidth) * 4;
        // A 12-byte header and 4144 bytes for each of 714 rows give 2,958,828 bytes. With 40 bytes
        // in front and 4 behind, two frames need 5,917,700.
        const size_t frame = 12 + stride * kHeight;
        size_ = 40 + 2 * frame + 4;
        const int fd = ::shm_open(("/" + name_).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        vantic::bench::require(fd >= 0 && ::ftruncate(fd, off_t(size_)) == 0, "no shared memory");
        base_ = static_cast<uint8_t*>(::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        ::close(fd);
        vantic::bench::require(base_ != MAP_FAILED, "no mapping");
        simulator::putLe32(base_ + 8, 1);
        // Each offset counts from its own field, not from the start of the memory: the field at 16
        // holds 24 and leads to byte 40, where the first frame begins. The next two lead to the
        // second frame and to the last four bytes.
        simulator::putLe64(base_ + 16, 40 - 16);
        simulator::putLe64(base_ + 24, 40 + frame - 24);
        simulator::putLe64(base_ + 32, 40 + 2 * frame - 32);
        for (size_t f = 0; f < 2; ++f) {
            uint8_t* at = base_ + 40 + f * frame;
            simulator::putLe16(at, kWidth);
            simulator::putLe16(at + 2, kHeight);
            simulator::putLe16(at + 4, uint16_t(stride));
            // Neighbouring bytes differ by 31 and the two frames by 1, so swapped colour channels
            // or the wrong frame would fail the pixel check.
            for (size_t i = 0; i < stride * kHeight; ++i)
                at[12 + i] = uint8_t(i * 31 + f);
        }
        // Opened last, when the header and both frames are in place.
        opened_ = std::make_unique<simulator::SimSharedMemory>(name_);
    }
    ~FrameMemory()
    {
        // The reader's side is let go before the memory is unmapped and its name removed.
        opened_.reset();
        ::munmap(base_, size_);
        ::shm_unlink(("/" + name_).c_str());
    }
    simulator::SimSharedMemoryView view() const { return opened_->view(); }
    // The host's next frame: the sequence moves.
    void nextFrame() { simulator::putLe32(base_ + 8, simulator::getLe32(base_ + 8) + 1); }
    // The pixels of the first frame, behind its header. They stay the same throughout; nextFrame
    // moves only the sequence.
    const uint8_t* pixels() const { return base_ + 40 + 12; }

private:
    std::string name_;
    uint8_t* base_ = nullptr;
    size_t size_ = 0;
    std::unique_ptr<simulator::SimSharedMemory> opened_;
};

void SharedFrameToBitmap(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    FrameMemory memory;
    wxBitmap bitmap;
    // Passed to each copy along with the view. The sequence is moved before each call, so the copy
    // has a new frame to take.
    uint32_t last = 0;
    for (auto _ : state) {
        for (int i = 0; i < frameCount(); ++i) {
            memory.nextFrame();
            vantic::bench::require(simulator::copySharedFrame(memory.view(), last, bitmap), "no frame copied");
        }
    }
    // The bitmap holds the frame: blue, green, red and alpha in their places.
    wxAlphaPixelData data(bitmap);
    vantic::bench::require(bool(data) && bitmap.GetWidth() == kWidth && bitmap.GetHeight() == kHeight,
                           "the bitmap has another size");
    wxAlphaPixelData::Iterator row(data);
    const uint8_t* source = memory.pixels();
    // The row iterator moves down a line at a time while source simply runs on, which works
    // because the frame's rows have no padding.
    for (int y = 0; y < kHeight; ++y, row.OffsetY(data, 1)) {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < kWidth; ++x, ++p, source += 4)
            vantic::bench::require(p.Blue() == source[0] && p.Green() == source[1] && p.Red() == source[2] &&
                                       p.Alpha() == source[3],
                                   "the bitmap's pixels differ from the frame's");
    }
    state.SetItemsProcessed(state.iterations() * frameCount());
}
BENCHMARK(SharedFrameToBitmap)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void MemcpyFrame(benchmark::State& state)
{
    FrameMemory memory;
    // Holds 2,958,816 bytes, one frame's pixels without the header.
    std::vector<uint8_t> target(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        for (int i = 0; i < frameCount(); ++i) {
            // Moved here too, so both sides carry the same cost per frame besides the copy.
            memory.nextFrame();
            std::memcpy(target.data(), memory.pixels(), target.size());
            benchmark::DoNotOptimize(target.data());
        }
    }
    vantic::bench::require(std::memcmp(target.data(), memory.pixels(), target.size()) == 0, "memcpy differs");
    state.SetItemsProcessed(state.iterations() * frameCount());
}
BENCHMARK(MemcpyFrame)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
VANTIC_BENCH_RATIO("SharedFrameToBitmap", "MemcpyFrame", "frame copy over memcpy");

} // namespace
