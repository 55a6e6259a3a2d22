#pragma once
// zarncom::PinRouting: what a calibration routes to one ECU pin: the
// options that select its resources, the features its conditions name, its
// pull-up ("4k7Ω ↑PU"), whether more than one feature uses it, a highlight
// colour, and the errors of its scripts ("ERROR: ... in script: ...").

#include <cstdint>

#include "zarn/base/String.h"
#include "zarncom/extension/EcuDefExtension.h"

namespace zarncom {

class ICalibration;

struct PinRouting {
    bool computed = false;
    bool conflict = false;
    int32_t pullupValue = 0;
    zarn::String pullupText;
    zarn::String routingText;
    zarn::String errorText;
    Colour colour{0, 0, 0, 0};

    // Computes the fields unless they are computed; nothing without a
    // calibration, its definition or its extension.
    void update(ICalibration* calibration, const EcuDefExtension::Pin& pin);
};

// The pull-up text of a value in ohms: "4k7Ω ↑PU", "10kΩ ↓PD"; below 1000
// ohms none.
zarn::String pullupTextOf(int32_t ohms);

} // namespace zarncom
