#pragma once
// CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320, as zlib computes it),
// fed in pieces, as the display simulator's data exchange checks its blocks.

#include <cstdint>

namespace zarn {

class Crc32 {
public:
    static constexpr uint32_t kInitialState = 0xFFFFFFFF;

    void reset() noexcept { state_ = kInitialState; }
    // Adds length bytes and returns the new state; a length of 0 changes
    // nothing, a negative one throws zarn::InternalException.
    uint32_t update(const uint8_t* data, int length);
    uint32_t state() const noexcept { return state_; }
    // The CRC of the bytes so far: the complement of the state.
    uint32_t value() const noexcept { return ~state_; }

private:
    uint32_t state_ = kInitialState;
};

} // namespace zarn
