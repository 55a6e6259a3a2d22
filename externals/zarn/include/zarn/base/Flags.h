#pragma once
// Tests on option and flag words.

namespace zarn {

// True when every bit of mask is set in flags.
template <typename T>
constexpr bool hasAllFlags(T flags, T mask) noexcept
{
    return (flags & mask) == mask;
}

} // namespace zarn
