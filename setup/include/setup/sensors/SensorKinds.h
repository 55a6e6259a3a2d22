#pragma once
// Sets of sensor kinds (the TIDs of sensor items) that channel code asks about.

#include <cstdint>

// Kinds of which the setup holds one instance item that every channel of the
// kind refers to; never unshared, their channels keep units on the channel item.
bool isInstanceSensorKind(uint16_t kind) noexcept;
// Kinds whose channels keep state (flag Stateful).
bool isStatefulSensorKind(uint16_t kind) noexcept;
// Filter kinds (flag Filter).
bool isFilterSensorKind(uint16_t kind) noexcept;
// Filters that can be reset (maximum, minimum, average).
bool isFilterWithResetKind(uint16_t kind) noexcept;
// Timer kinds (stopwatch, count-down timer, performance timer).
bool isTimerSensorKind(uint16_t kind) noexcept;
// Kinds that make an input modifier: those the filter-type registry lists,
// which are the filter kinds.
bool isModifierKind(uint16_t kind) noexcept;
// Kinds whose channels give text.
bool isTextSensorKind(uint16_t kind) noexcept;
