#pragma once
// The key the access control lists of V3.31 and later files are enciphered
// under. Like the integrity block's key it is built into every copy of the
// program, so the lists stay readable everywhere: they are not protection.
// Reading and writing must use the same settings; the key is never logged.

#include <array>
#include <cstdint>

namespace zarncom::detail {

inline constexpr std::array<uint32_t, 4> kZinListKeyWords = {0x7C1E93A5u, 0x2B64D80Fu, 0xE5573C19u, 0x904AF26Du};

// One key byte from byte i of the words (lowest byte of each word first).
constexpr uint8_t mixZinListKeyByte(uint32_t i)
{
    const uint32_t b = (kZinListKeyWords[i / 4] >> (8 * (i % 4))) & 0xFF;
    return static_cast<uint8_t>(((b * 0x6Du + 0x3Bu * i) ^ 0xA5u) & 0xFF);
}

constexpr std::array<uint8_t, 16> zinListKey()
{
    std::array<uint8_t, 16> key{};
    for (uint32_t i = 0; i < key.size(); ++i)
        key[i] = mixZinListKeyByte(i);
    return key;
}

} // namespace zarncom::detail
