#pragma once
// An ECU communication code: a piece of ECU memory or a register named in a
// compact integer, as protocols, definition files and logger setups store it
// in a 16-bit legacy, a 24-bit or a 32-bit form.

#include <cstdint>

namespace zarncom {

struct EcuAddressRange;

struct EcuComCode {
    // Flag byte: bits 0-2 the size code, bits 3-5 a qualifier that the 24- and
    // 32-bit forms carry unchanged, bit 6 a register number in place of an address.
    static constexpr uint8_t kSizeMask = 0x07;
    static constexpr uint8_t kQualifierMask = 0x38;
    static constexpr uint8_t kRegister = 0x40;

    uint32_t address = 0;
    uint8_t flags = 0;

    static EcuComCode fromCode13(uint16_t code);
    static EcuComCode fromCode24(uint32_t code);
    static EcuComCode fromCode32(uint32_t code);

    // ok (when given) is false when the size has no place in the 13-bit form;
    // a register or an empty code leaves it untouched.
    uint16_t toCode13(bool* ok = nullptr) const;
    // Address bits above 15 are dropped.
    uint32_t toCode24() const;
    // ok (when given) is false when the address needs more than 24 bits.
    uint32_t toCode32(bool* ok = nullptr) const;

    bool isRegister() const noexcept { return (flags & kRegister) != 0; }
    // Size codes 0 to 4 are that many bytes; 5, 6 and 7 are 8, 16 and 32.
    uint32_t byteSize() const noexcept;
    // Sets the size code of 0 to 4, 8, 16 or 32 bytes; any other count leaves
    // it and gives ok false.
    void setByteSize(uint32_t bytes, bool* ok = nullptr) noexcept;

    // A data reference as a code: no address gives the zero code; a size
    // without a size code throws std::domain_error "EcuComCode::fromDataRef:
    // Invalid size". The extension is not kept. (With the objects that own
    // data references, in the comtype sources.)
    static EcuComCode fromDataRef(const EcuAddressRange& ref);
    // A register: no address, one byte; else the address and byte size.
    EcuAddressRange toDataRef() const;

    friend bool operator==(const EcuComCode&, const EcuComCode&) = default;
};

} // namespace zarncom
