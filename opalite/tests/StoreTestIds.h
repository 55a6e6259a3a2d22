#pragma once
// Item and value identifiers the tests share. The store lays a value out by
// the range its VID falls in, so each name says the layout it stands for.

#include <cstdint>

namespace storetestids {

inline constexpr uint16_t kTid = 150;
inline constexpr uint16_t kNameVid = 1002;   // short text
inline constexpr uint16_t kUtf16Vid = 4000;  // long UTF-16 text
inline constexpr uint16_t kU32Vid = 10000;   // fixed 4 bytes

} // namespace storetestids
