// The ZIN archive records of ScalarValue.

#include "zarncom/values/ScalarValue.h"

#include <bit>

#include "zarn/base/Format.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/archive/ZinArchive.h"

namespace zarncom {

// A record is a 16-bit type code followed by as many bytes as that type takes, lowest byte first.
// Reading replaces the whole value, type included.
void ScalarValue::serializeTyped(ZinArchive& archive)
{
    uint8_t bytes[8] = {};
    if (archive.isReading()) {
        uint16_t code = 0;
        archive.serialize16(&code);
        // The code alone says how many bytes follow: reading on past a foreign
        // one would take the rest of the file out of step.
        if (!isKnownCode(code))
            throw zarn::ArchiveCorruptedException(zarn::translate(u"Archive appears to be corrupted"));
        archive.read(bytes, sizeOfType(code));
        *this = fromTypedBytes(code, bytes);
        return;
    }
    // The size is capped at 8 because the payload has 64 bits: a ninth byte would overrun the
    // buffer and shift by 64.
    uint16_t code = static_cast<uint16_t>(code_);
    archive.serialize16(&code);
    const unsigned size = sizeOfType(code_) < 8 ? sizeOfType(code_) : 8;
    for (unsigned i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(payload_ >> (8 * i));
    archive.write(bytes, size);
}

// The type is not stored, so reading gives a kDouble whatever the value was before.
void ScalarValue::serializeAsDouble(ZinArchive& archive)
{
    uint64_t bits = archive.isReading() ? 0 : std::bit_cast<uint64_t>(toDouble());
    archive.serialize64(&bits);
    if (archive.isReading())
        *this = ScalarValue(bits, kDouble);
}

// The conversion works on a copy, so writing leaves this value's own type alone; reading turns it
// into kS32.
void ScalarValue::serializeAsInt32(ZinArchive& archive)
{
    uint32_t bits = 0;
    if (!archive.isReading()) {
        ScalarValue wide = *this;
        wide.convertTo(kS32);
        bits = static_cast<uint32_t>(wide.payload_);
    }
    archive.serialize32(&bits);
    if (archive.isReading())
        *this = fromSigned(static_cast<int32_t>(bits), kS32);
}

void ScalarValue::serializeRaw64(ZinArchive& archive) { archive.serialize64(&payload_); }

// Reading sets the payload and keeps code_. A payload above 32 bits draws a warning and is still
// written, cut to its low half: 0x100000001 is stored as 1.
void ScalarValue::serializeBitmask32(ZinArchive& archive)
{
    uint32_t bits = static_cast<uint32_t>(payload_);
    if (!archive.isReading() && payload_ > 0xFFFFFFFFu)
        archive.warn(zarn::translate(u"bitmask value is to large to be stored in archive"));
    archive.serialize32(&bits);
    if (archive.isReading())
        payload_ = bits;
}

} // namespace zarncom
