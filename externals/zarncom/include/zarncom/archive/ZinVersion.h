#pragma once
// The ZIN version table: header texts and the version indexes every version
// gate compares. Index 0 is V2.00, n from 1 to 14 is V3.(n-1), 15 is unused
// (there is no V3.14), n from 16 to 35 is V3.(n-1), 65536 is V4.00.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zarn/base/String.h"

namespace zarncom {

// Indexes with a meaning of their own.
inline constexpr int32_t kZinUnknownVersion = -1;
inline constexpr int32_t kZinOpaliteContainer = -2;
inline constexpr int32_t kZinV306 = 7;
inline constexpr int32_t kZinV309 = 10;
inline constexpr int32_t kZinV310 = 11;
inline constexpr int32_t kZinV311 = 12;
inline constexpr int32_t kZinV312 = 13;
inline constexpr int32_t kZinV313 = 14;
inline constexpr int32_t kZinV315 = 16;
inline constexpr int32_t kZinV316 = 17;
inline constexpr int32_t kZinV317 = 18;
inline constexpr int32_t kZinV318 = 19;
inline constexpr int32_t kZinV319 = 20;
inline constexpr int32_t kZinV321 = 22;
inline constexpr int32_t kZinV322 = 23;
inline constexpr int32_t kZinV323 = 24;
inline constexpr int32_t kZinV324 = 25;
inline constexpr int32_t kZinV325 = 26;
inline constexpr int32_t kZinV326 = 27;
inline constexpr int32_t kZinV327 = 28;
inline constexpr int32_t kZinV328 = 29;
inline constexpr int32_t kZinV329 = 30;
inline constexpr int32_t kZinV330 = 31;
inline constexpr int32_t kZinV331 = 32;
inline constexpr int32_t kZinV332 = 33;
inline constexpr int32_t kZinV333 = 34;
inline constexpr int32_t kZinV334 = 35;
inline constexpr int32_t kZinV400 = 65536;

// Every header text has this many characters; the header is padded with
// spaces to kZinHeaderSize bytes.
inline constexpr size_t kZinHeaderTextLength = 19;
inline constexpr size_t kZinHeaderSize = 64;
// The integrity block that follows the header from V3.31.
inline constexpr size_t kZinBlockSize = 32;

// The index the header bytes name: -2 when they begin "OPALITE", the first
// known index whose header text equals their first 19 bytes, else -1.
int32_t zinVersionIndex(const uint8_t* header, size_t length);
// The header text of an index ("ZARN INI File V3.06"), or none.
std::optional<std::string_view> zinVersionName(int32_t index);
// The index after this one in the header scan: 14 steps to 16, 35 to -1.
int32_t nextZinVersionIndex(int32_t index);
// Whether a version file is read by some body reader (V2.00 to V3.13, V3.15 to V3.34).
bool isReadableZinVersion(int32_t index);

inline bool hasSignatureBlock(int32_t index) { return index >= kZinV331; }
inline bool usesCodePageText(int32_t index) { return index >= kZinV323; }

// Header bytes as an error text shows them: every character that is not
// printable ASCII as a space, trimmed at both ends.
zarn::String zinHeaderText(const uint8_t* header, size_t length);

} // namespace zarncom
