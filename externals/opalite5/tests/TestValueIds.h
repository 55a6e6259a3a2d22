#pragma once
// Value identifiers that several of the store's tests give their items.

#include <cstdint>

namespace op5test {

inline constexpr uint16_t kName = 1002;
inline constexpr uint16_t kUuid = 2005;

} // namespace op5test
