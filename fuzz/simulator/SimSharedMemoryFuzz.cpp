// Takes arbitrary bytes as the host's shared-memory object: the header, both
// frame buffers and the button table are read through their checks, and the
// newest frame is copied. Nothing may be read or written outside the
// mapping or the target the copy was given.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "simulator/host/SimSharedMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A mapping of exactly these bytes, aligned as mmap would give it.
    std::vector<uint64_t> words((size + 7) / 8 + 1);
    auto* bytes = reinterpret_cast<uint8_t*>(words.data());
    std::memcpy(bytes, data, size);
    // The lock is the host's; as found it would only make the copy give up.
    if (size >= 8)
        std::memset(bytes + 4, 0, 4);
    const simulator::SimSharedMemoryView view(bytes, size);
    for (int index = 0; index < 2; ++index)
        if (const auto frame = view.frame(index))
            if (frame->rows + size_t(frame->height - 1) * frame->stride + size_t(frame->width) * 4 > size)
                fuzz::fail("a frame past the mapping");
    const std::vector<simulator::SimHitRect> buttons = view.buttons();
    if (buttons.size() * 12 > size)
        fuzz::fail("more buttons than the mapping holds");
    std::vector<uint8_t> target;
    uint32_t last = view.sequence() + 1;
    for (auto order : {simulator::SimPixelOrder::Bgra, simulator::SimPixelOrder::Rgba}) {
        last = view.sequence() + 1;
        view.copyNewest(last, [&](uint16_t width, uint16_t height) {
            target.assign(size_t(width) * height * 4, 0);
            return simulator::SimPixelTarget{target.data(), ptrdiff_t(width) * 4, order};
        });
    }
    return 0;
}
