#pragma once
// The ECU objects of a definition a communication code addresses, and which
// of their bytes it covers.

#include <cstdint>
#include <vector>

#include "zarncom/comtype/BitSelection.h"
#include "zarncom/objects/EcuAddressRange.h"
#include "zarncom/values/EcuComCode.h"

namespace zarncom {

class EcuObject;
class Zin;

class EcuComCodeResolver {
public:
    struct Entry {
        EcuObject* object = nullptr;
        // Low byte: the object's bytes the code covers (bit k the byte of
        // significance k); high byte: the object's byte size.
        uint16_t bytePack = 0;
    };
    struct Result {
        EcuComCode code;
        std::vector<Entry> entries;
    };

    // The objects that overlap the code, in the definition's order; the
    // definition's own object for the code's address first.
    static Result resolve(const EcuComCode& code, const Zin& definition);
    // zarn::Exception "EcuComCodeResolver::makeBytePack: Unsupported Endian
    // Mode" for a byte order other than 1 or 2 when a byte lies inside ref.
    static uint16_t makeBytePack(const DataRef& ref, const EcuComCode& code, uint32_t byteOrder);
};

// The byte pack as a bit selection of the object's bytes.
inline BitSelection bytePackSelection(uint16_t pack) noexcept
{
    return {static_cast<uint8_t>(pack & 0xFF), static_cast<uint8_t>(pack >> 8)};
}

} // namespace zarncom
