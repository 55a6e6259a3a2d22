// Takes arbitrary bytes as the firmware's output on the GPS port, fed to the
// emulated receiver in pieces the first byte chooses, with output steps in
// between: every frame it sends back is whole and its checksum right.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "simulator/device/SimGpsReceiver.h"
#include "zarn/testing/FakeTimerClock.h"

namespace {

void checkFrames(const std::vector<uint8_t>& out)
{
    size_t at = 0;
    while (at < out.size()) {
        if (out.size() - at < 8 || out[at] != 0xB5 || out[at + 1] != 0x62)
            fuzz::fail("output that is no UBX frame");
        const size_t length = size_t(out[at + 4] | out[at + 5] << 8);
        if (out.size() - at < length + 8)
            fuzz::fail("a frame cut short");
        uint8_t a = 0, b = 0;
        simulator::ubxChecksum(out.data() + at + 2, length + 4, a, b);
        if (a != out[at + 6 + length] || b != out[at + 7 + length])
            fuzz::fail("a wrong checksum");
        at += length + 8;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    zarn::test::FakeTimerClock clock;
    simulator::SimGpsReceiver gps(clock);
    const size_t piece = size_t(data[0] % 64) + 1;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        gps.receive(data + at, n);
        clock.ms += data[at] * 8u;
        if (data[at] & 1)
            gps.setValue(size_t(data[at] % simulator::SimGpsReceiver::kValueCount), double(int8_t(data[at])) * 1e9);
        gps.tick();
        checkFrames(gps.output());
        gps.clearOutput();
    }
    return 0;
}
