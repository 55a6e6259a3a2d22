#pragma once
// A set of bits of one enumeration, held in an integer. It converts to and from
// the integer freely, so the bit sets of stored formats and of older callers
// keep working; the enumeration's names are for the code that tests bits.

#include <type_traits>

namespace zarn {

template <typename Enum, typename Storage = std::underlying_type_t<Enum>>
class Flags {
    static_assert(std::is_enum_v<Enum>, "Flags holds bits of an enumeration");
    static_assert(std::is_unsigned_v<Storage>, "Flags keeps its bits in an unsigned integer");

public:
    using enum_type = Enum;
    using storage_type = Storage;

    constexpr Flags() noexcept = default;
    constexpr Flags(Enum flag) noexcept : bits_(static_cast<Storage>(flag)) {}
    constexpr Flags(Storage bits) noexcept : bits_(bits) {}

    constexpr operator Storage() const noexcept { return bits_; }
    constexpr Storage bits() const noexcept { return bits_; }

    // Whether every bit of the flag is set.
    constexpr bool testFlag(Enum flag) const noexcept
    {
        return (bits_ & static_cast<Storage>(flag)) == static_cast<Storage>(flag);
    }
    constexpr Flags& setFlag(Enum flag, bool on = true) noexcept
    {
        bits_ = on ? (bits_ | static_cast<Storage>(flag)) : (bits_ & ~static_cast<Storage>(flag));
        return *this;
    }

    constexpr Flags operator|(Enum flag) const noexcept { return Flags(Storage(bits_ | static_cast<Storage>(flag))); }
    constexpr Flags operator&(Enum flag) const noexcept { return Flags(Storage(bits_ & static_cast<Storage>(flag))); }
    constexpr Flags& operator|=(Enum flag) noexcept { return setFlag(flag); }
    constexpr Flags& operator|=(Flags other) noexcept
    {
        bits_ |= other.bits_;
        return *this;
    }

private:
    Storage bits_ = 0;
};

// True when every bit of mask is set in flags.
template <typename T>
constexpr bool hasAllFlags(T flags, T mask) noexcept
{
    return (flags & mask) == mask;
}

} // namespace zarn
