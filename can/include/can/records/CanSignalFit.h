#pragma once
// Whether a signal's bits lie inside a message of so many bytes, counted in
// the numbering the setup keeps for both byte orders (8 x byte + bit, from
// the least significant bit): a little-endian signal climbs to higher bytes,
// a big-endian one from its least significant byte to the bytes before it,
// so that one starting low runs out before byte 0.

#include "zarn/base/String.h"

#include <cstdint>

namespace can {

struct CanSignalFit {
    // Bits before byte 0 and past the message's last byte.
    int64_t before = 0;
    int64_t after = 0;
    // The message's bytes.
    int bytes = 0;

    bool fits() const noexcept { return before == 0 && after == 0; }
    // "8 bits before byte 0", "4 bits past byte 7", or both joined; empty when it fits.
    zarn::String outsideText() const;
};

// start: the least significant bit's position; a length of 0 or less has no bits.
CanSignalFit canSignalFit(int64_t start, int64_t length, bool bigEndian, int bytes);

} // namespace can
