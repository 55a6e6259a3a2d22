#pragma once
// zarncom::EcuRaw: the bytes of one raw ECU value as they lie in memory, the
// first byte lowest, with their count (0 to 8).

#include <cstdint>
#include <stdexcept>

namespace zarncom {

struct EcuRaw {
    uint64_t bits = 0;
    uint8_t byteCount = 0;

    constexpr EcuRaw() noexcept = default;
    // A count above 8 throws std::domain_error.
    constexpr EcuRaw(uint64_t bits, uint32_t byteCount) : bits(bits), byteCount(checkedCount(byteCount)) {}

    friend constexpr bool operator==(const EcuRaw&, const EcuRaw&) noexcept = default;

private:
    static constexpr uint8_t checkedCount(uint32_t count)
    {
        if (count > 8)
            throw std::domain_error("Invalid size for zarncom::EcuRaw");
        return static_cast<uint8_t>(count);
    }
};

} // namespace zarncom
