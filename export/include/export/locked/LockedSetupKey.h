#pragma once
// The key of a locked setup's binary block. It only keeps the binary from
// being read casually: anyone holding the program holds the key. It is a
// setting so that an installation can use its own; files written under one
// key read only under the same key.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantic::exporting {

using LockedBinaryKey = std::array<uint8_t, 32>;

// The key when nothing else is set; files made by earlier versions use it.
inline constexpr LockedBinaryKey kDefaultLockedBinaryKey = {
    0x5d, 0x21, 0x8a, 0x4f, 0xc3, 0x07, 0x96, 0xe2, 0x38, 0xbb, 0x1a, 0x64, 0xf0, 0x4d, 0x7e, 0x92,
    0x0b, 0xa6, 0x53, 0xc8, 0x2f, 0x71, 0xe9, 0x3d, 0x84, 0x16, 0xdb, 0x5a, 0x60, 0xae, 0x39, 0xc7,
};

// Exactly 64 hexadecimal digits, two a byte in order; nothing otherwise.
std::optional<LockedBinaryKey> parseLockedBinaryKey(std::string_view hex);

// The key every writer and reader of the binary block uses: the one set for
// this process, else the build's VANTIC_LOCKED_BINARY_KEY, else the default.
// Any thread.
LockedBinaryKey lockedBinaryKey();
// Replaces the key for this process; nothing puts the build's key back.
void setLockedBinaryKey(const LockedBinaryKey& key);
// The build's key (or the default when the build names none).
LockedBinaryKey builtInLockedBinaryKey();

} // namespace vantic::exporting
