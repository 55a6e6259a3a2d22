#pragma once
// The names the CAN grids show for the small enumerations of their cells and
// offer in their drop-downs, each as a text and as a choice entry. Values no
// name has read as an empty text, except byte orders: anything but
// big-endian is little-endian.

#include "zarn/base/String.h"
#include "zarn/property/ChoicePolicy.h"

#include <array>
#include <cstdint>

namespace can {

// "Signed Integer" (0), "Unsigned Integer" (1), "IEEE Float" (2), "IEEE Double" (3).
zarn::String canValueTypeText(int32_t type);
zarn::Choice<int32_t> canValueTypeChoice(int32_t type);
// "BE/Motorola" (1), "LE/Intel" (any other).
zarn::String canByteOrderText(int32_t order);
zarn::Choice<int32_t> canByteOrderChoice(int32_t order);
// "Fast" (0), "Medium" (1), "Slow" (2), "Very Slow" (3).
zarn::String obdiiRequestRateText(int32_t rate);
zarn::Choice<int32_t> obdiiRequestRateChoice(int32_t rate);
// A request's timing in milliseconds: "Respond To..." below 0, "Startup
// Only" at 0, else "Every %0ms".
zarn::String canRequestWhenText(int32_t milliseconds);
zarn::Choice<int32_t> canRequestWhenChoice(int32_t milliseconds);

// The order in which each column offers its choices.
inline constexpr std::array<int32_t, 4> kCanValueTypeOrder{1, 0, 2, 3};
inline constexpr std::array<int32_t, 2> kCanByteOrderOrder{1, 0};
inline constexpr std::array<int32_t, 4> kObdiiRequestRateOrder{0, 1, 2, 3};
inline constexpr std::array<int32_t, 7> kCanRequestWhenOrder{0, 20, 50, 100, 500, 1000, -1};

} // namespace can
