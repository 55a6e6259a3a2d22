#pragma once
// The fixed parts of the locked setup (".zvsp") format, kept in one place so
// that every writer and reader of it agrees.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantic::exporting {

inline constexpr const char16_t* kLockedSetupExtension = u"zvsp";

// Store identifiers of the format that the shared identifier list lacks.
inline constexpr uint16_t TID_EXPORT_TEMPLATE = 151;
inline constexpr uint16_t VID_FILE_MD5 = 2007;
inline constexpr uint16_t VID_SIZE_64 = 13501;

// The xz preset of both compressed blocks.
inline constexpr int32_t kLockedSetupLzmaPreset = 3;

// Block hashed in front of a setup binary by setupBinaryChecksum; the device
// task dialog and the file information tab compare against the same value.
inline constexpr std::array<uint8_t, 64> kSetupBinaryChecksumBlock = {
    0x3a, 0x91, 0x0e, 0x57, 0xd4, 0x28, 0xbf, 0x63, 0x19, 0xe5, 0x72, 0x0c, 0xa8, 0x46, 0xfd, 0x31,
    0x8b, 0x24, 0xc9, 0x5e, 0x07, 0x9a, 0x6d, 0xf3, 0x42, 0xb0, 0x15, 0x7c, 0xe8, 0x3f, 0xa1, 0x56,
    0xcc, 0x69, 0x02, 0x9d, 0x4b, 0xf6, 0x20, 0x87, 0x35, 0xda, 0x7f, 0x13, 0xae, 0x58, 0xe1, 0x0a,
    0x94, 0x3c, 0xb7, 0x61, 0x2e, 0xc5, 0x78, 0x0f, 0xeb, 0x40, 0x9f, 0x26, 0xd1, 0x6a, 0x83, 0x5b,
};

// Every memory buffer of the format refuses more than this many bytes.
inline constexpr size_t kLockedSetupBlockLimit = 0xFFFFFF;

} // namespace vantic::exporting
