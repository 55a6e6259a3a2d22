#include "zarncom/values/EcuComCode.h"

namespace zarncom {

namespace {

constexpr uint32_t kAddress24 = 0xFFFFFF;

uint8_t flagsOf(uint32_t sizeCode, uint32_t qualifier)
{
    return static_cast<uint8_t>((sizeCode & 7) | ((qualifier & 7) << 3));
}

} // namespace

EcuComCode EcuComCode::fromCode13(uint16_t code)
{
    EcuComCode result;
    if ((code >> 8) == 0x7F) {
        result.address = code & 0xFF;
        result.flags = kRegister | 1;
        return result;
    }
    result.address = code & 0x1FFF;
    if (code != 0)
        result.flags = (code & 0x2000) != 0 ? 2 : 1;
    return result;
}

EcuComCode EcuComCode::fromCode24(uint32_t code)
{
    EcuComCode result;
    result.address = code & 0xFFFF;
    result.flags = flagsOf(code >> 16, code >> 21);
    return result;
}

EcuComCode EcuComCode::fromCode32(uint32_t code)
{
    EcuComCode result;
    result.address = code & kAddress24;
    result.flags = flagsOf(code >> 24, code >> 29);
    return result;
}

uint16_t EcuComCode::toCode13(bool* ok) const
{
    if (isRegister())
        return static_cast<uint16_t>(0x7F00 | (address & 0xFF));
    const uint32_t size = byteSize();
    if (size == 0)
        return 0;
    if (ok != nullptr)
        *ok = size <= 2;
    return static_cast<uint16_t>((address & 0x1FFF) | (size == 1 ? 0 : 0x2000));
}

uint32_t EcuComCode::toCode24() const
{
    return (address & 0xFFFF) | (uint32_t(flags & kSizeMask) << 16) | (uint32_t((flags & kQualifierMask) >> 3) << 21);
}

uint32_t EcuComCode::toCode32(bool* ok) const
{
    if (ok != nullptr)
        *ok = address <= kAddress24;
    return (address & kAddress24) | (uint32_t(flags & kSizeMask) << 24) |
           (uint32_t((flags & kQualifierMask) >> 3) << 29);
}

uint32_t EcuComCode::byteSize() const noexcept
{
    const uint32_t sizeCode = flags & kSizeMask;
    return sizeCode <= 4 ? sizeCode : uint32_t(1) << (sizeCode - 2);
}

void EcuComCode::setByteSize(uint32_t bytes, bool* ok) noexcept
{
    uint32_t code = 0;
    switch (bytes) {
    case 0: case 1: case 2: case 3: case 4:
        code = bytes;
        break;
    case 8:
        code = 5;
        break;
    case 16:
        code = 6;
        break;
    case 32:
        code = 7;
        break;
    default:
        if (ok != nullptr)
            *ok = false;
        return;
    }
    flags = static_cast<uint8_t>((flags & ~kSizeMask) | code);
    if (ok != nullptr)
        *ok = true;
}

} // namespace zarncom
