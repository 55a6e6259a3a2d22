// Takes arbitrary bytes as a zCAN datagram: every frame handed on keeps its
// length within its record's range and within what the datagram held.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/canports/CanDatagram.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t frames = 0;
    size_t payload = 0;
    parseDatagram(
        [&](const CanFrame& frame) {
            ++frames;
            payload += frame.length;
            if (frame.length > 64)
                fuzz::fail("a frame longer than 64 bytes");
            if (frame.identifier > 0x1FFFFFFFu)
                fuzz::fail("an identifier past 29 bits");
        },
        data, size);
    // Each frame took at least its 7 header bytes and its data from the datagram.
    if (frames * 7 + payload > size)
        fuzz::fail("frames made of more bytes than the datagram held");
    return 0;
}
