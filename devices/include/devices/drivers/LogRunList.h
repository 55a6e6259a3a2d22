#pragma once
// The log directory as displays report it: a 16-bit count, then 12 bytes per
// run (6 bytes kept as they are, a 32-bit and a 16-bit value, little-endian).
// The version-1 protocol answers it to command 9; a medium keeps it in a file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/drivers/Driver.h"

namespace Display {

inline constexpr std::size_t kLogRunSize = 12;

// One run from its 12 bytes.
LogRun decodeLogRun(std::span<const uint8_t, kLogRunSize> bytes);

// The runs of a whole list; throws zarn::Exception when the bytes end before
// the runs the count announces. Bytes after them are ignored.
std::vector<LogRun> decodeLogRunList(std::span<const uint8_t> bytes);

} // namespace Display
