// Takes arbitrary bytes as the CAN values of a few receive items (as a setup
// file may hold them, any size under any of the VIDs read), reads them in
// every stored form, groups them per bus, measures the byte spans, writes each
// signal into a payload and relinks an output to each. Nothing may read
// outside a value, a span never counts more than the eight data bytes, and a
// signal writes only the bits of its own field.
//
// Records: one byte (item in bits 0-1, VID choice above), one length byte
// (0 to 15), then that many value bytes.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "opalite/ValueAccessors.h"
#include "opalite/CanSource.h"
#include "opalite5/Identifiers.h"

namespace {

constexpr uint16_t kCanSourceFuzzVids[] = {
    VID_CAN_OUTPUT, VID_EXT_CAN_OUTPUT, VID_PROTECTED_CANCODE, VID_PROTECTED_EXT_CAN_CODE,
    VID_BOOL, VID_LITTLE_ENDIAN, VID_PROTECTED_LITTLE_ENDIAN,
    VID_CAN_DBC_START_BIT, VID_CAN_DBC_LENGTH, VID_CAN_DBC_DATA_TYPE,
    VID_PROTECTED_CAN_DBC_START_BIT, VID_PROTECTED_CAN_DBC_LENGTH, VID_PROTECTED_CAN_DBC_DATA_TYPE,
    VID_CANMASK, VID_COMCODE_EX, VID_ABS_RATE, VID_CAN_DBC_MULTIPLEX_INDEX,
    VID_PROTECTED_CAN_DBC_MULTIPLEX_INDEX, VID_CAN_MULTIPLEX_START_BIT, VID_CAN_MULTIPLEX_LENGTH, VID_OBDII_PID,
};
constexpr size_t kCanSourceFuzzVidCount = sizeof kCanSourceFuzzVids / sizeof kCanSourceFuzzVids[0];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OP5_SESSION session = OP5_newSession();
    OP5_addRefCount(session);
    OP5_ITEM root = OP5_getRoot(session);
    OP5_ITEM externals[3];
    for (OP5_ITEM& external : externals)
        external = Opalite5::appendItem(root, EQUIP_EXTERNAL);
    OP5_ITEM sources[4];
    for (size_t i = 0; i < 4; ++i) {
        sources[i] = Opalite5::appendItem(externals[i % 3], TID_SOURCE);
        OP5_setUtf8(sources[i], VID_NAME, i % 2 ? "odd" : "even");
    }

    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t head = data[at];
        const size_t length = data[at + 1] & 0x0F;
        at += 2;
        if (length > size - at)
            break;
        const uint16_t vid = kCanSourceFuzzVids[(head >> 2) % kCanSourceFuzzVidCount];
        // Size 0 asks the store for the VID's own width: give it zeros to take.
        uint8_t value[16] = {};
        std::memcpy(value, data + at, length);
        OP5_setValue(sources[head & 3], vid, value, static_cast<uint32_t>(length));
        at += length;
    }

    CanBusMessages buses;
    for (OP5_ITEM item : sources) {
        SetupItemAdaptor adaptor(item);
        CanSource source;
        CanSignalSource signal;
        readCanSignal(signal, adaptor);
        CanSignalSource legacy;
        readCanSourceLegacy(legacy, adaptor);
        if (readCanSource(source, adaptor)) {
            const int bus = adaptor.parent().indexInGroup();
            if (bus == 0 || bus == 1)
                addCanSourceToMessages(buses[static_cast<size_t>(bus)], source);
        }
    }
    for (const CanMessageList& messages : buses)
        for (const CanSource& message : messages) {
            const CanByteSpan span = canSignalsByteSpan(message);
            if (span.count > 8 || span.count % 2 != 0)
                fuzz::fail("a byte span outside the eight data bytes or odd");
            // Each read layout written into a payload: only its own bits, at
            // most its length of them, and a second write changes nothing.
            for (const CanSignalSource& signal : message.signals) {
                const uint64_t raw = encodeSignalValue(signal, zarn::Variant(-1234.5));
                const uint64_t background = 0x5A5A5A5A5A5A5A5Aull;
                uint64_t payload = background;
                const uint64_t mask = insertSignalBits(signal, payload, raw);
                if (std::popcount(mask) > std::min<int>(signal.length, 64) || (payload & ~mask) != (background & ~mask))
                    fuzz::fail("a signal wrote bits outside its field");
                uint64_t again = payload;
                if (insertSignalBits(signal, again, raw) != mask || again != payload)
                    fuzz::fail("writing a signal twice changed the payload");
            }
        }
    for (OP5_ITEM item : sources) {
        SetupItemAdaptor source(item);
        SetupItemAdaptor output(Opalite5::appendItem(root, TID_OUTPUT));
        if (!relinkCanOutputPlain(buses, source, output))
            relinkCanOutputProtected(buses, source, output);
    }
    OP5_remRefCount(session);
    return 0;
}
