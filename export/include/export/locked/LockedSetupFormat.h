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

// setupBinaryChecksum hashes the display firmware's 64-byte checksum block
// (Display::firmwareFiaPrefix, the build setting VANTIC_FIA_CHECKSUM_PREFIX)
// in front of the binary: one block for the locked export, the file
// information tab and the device tasks.

// Every memory buffer of the format refuses more than this many bytes.
inline constexpr size_t kLockedSetupBlockLimit = 0xFFFFFF;

} // namespace vantic::exporting
