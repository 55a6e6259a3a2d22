#pragma once
// The TIDs and VIDs the document root itself reads and writes.

#include <cstdint>

namespace setupids {

inline constexpr uint16_t kTidScreenPages = 105;
inline constexpr uint16_t kTidLockedSetup = 263;
inline constexpr uint16_t kTidFontTable = 199;
inline constexpr uint16_t kTidNotes = 138;
inline constexpr uint16_t kVidDisplayType = 8017;
inline constexpr uint16_t kVidCompatibilityVersion = 10057;
inline constexpr uint16_t kVidEditorVersion = 2008;
inline constexpr uint16_t kVidLongVarstr = 1135;
inline constexpr uint16_t kVidAuto = 1082;
// The screen page that carries the setup's fonts.
inline constexpr uint16_t kFontPage = 0x7FFF;
// The reference by which a gauge names the channel it shows.
inline constexpr uint16_t kGaugeSourceReference = 66;

} // namespace setupids
