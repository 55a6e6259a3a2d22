#pragma once
// Fixed names of the gauge kinds: the upper-case kind name written into
// exchanged setups and capability records, and the kind's page name.

#include <cstdint>
#include <string_view>

// Empty for a kind without a name.
std::string_view gaugeTypeName(uint16_t kind) noexcept;
std::string_view gaugeIconName(uint16_t kind) noexcept;
