#pragma once
// A registry value as the registry keeps it: its type and its bytes exactly as
// stored. Text values are UTF-16LE with their terminating zero.

#include <cstdint>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// Value types, numbered as the registry numbers them.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr uint32_t REG_LINK = 6;
inline constexpr uint32_t REG_MULTI_SZ = 7;
inline constexpr uint32_t REG_QWORD = 11;

struct RegistryValue {
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;

    RegistryValue() = default;
    RegistryValue(uint32_t valueType, std::vector<uint8_t> bytes) : type(valueType), data(std::move(bytes)) {}

    // REG_SZ: the text's UTF-16LE code units and one terminating zero unit.
    static RegistryValue fromString(const String& text);
    // REG_DWORD: four bytes, little-endian.
    static RegistryValue fromDword(uint32_t value);

    // REG_SZ only: the text up to its first zero character or the end of the
    // data. Any other type throws RegistryException "Incorrect type for conversion".
    String toString() const;
    // REG_DWORD of four bytes only; otherwise as toString.
    uint32_t toDword() const;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

} // namespace zarn
