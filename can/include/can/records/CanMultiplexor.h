#pragma once
// The multiplex role of a CAN receive signal.

#include <cstdint>

namespace can {

struct CanMultiplexor {
    enum Mode : uint8_t { None = 0, Multiplexor = 1, Multiplexed = 2 };

    uint8_t mode = None;
    // The multiplexor value that carries a multiplexed signal; 0 otherwise.
    uint32_t index = 0;

    friend bool operator==(const CanMultiplexor&, const CanMultiplexor&) = default;
};

} // namespace can
