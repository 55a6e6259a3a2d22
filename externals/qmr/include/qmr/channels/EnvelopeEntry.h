#pragma once
// qmr::EnvelopeEntry: one entry of a channel's drawing envelope, a group of
// samples as its centre and half width.

#include <limits>

namespace qmr {

// An empty group, and so every entry nobody has written yet, has centre NaN
// and half width 0.
struct EnvelopeEntry {
    float centre = std::numeric_limits<float>::quiet_NaN();
    float halfWidth = 0.0f;
};
static_assert(sizeof(EnvelopeEntry) == 8);

} // namespace qmr
