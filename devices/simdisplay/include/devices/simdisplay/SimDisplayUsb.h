#pragma once
// SimDisplayUsb: a simulated display on the USB bus. While it lives, the USB
// layer sees it as the only device (through the layer's backend seam): the
// driver's bulk writes feed its SimDisplay, bulk reads take the answers.

#include <cstdint>
#include <memory>

#include "devices/simdisplay/SimDisplay.h"

namespace Display::simdisplay {

class SimDisplayUsb {
public:
    SimDisplayUsb(std::shared_ptr<SimDisplay> display, uint16_t vendorId, uint16_t productId);
    ~SimDisplayUsb();
    SimDisplayUsb(const SimDisplayUsb&) = delete;
    SimDisplayUsb& operator=(const SimDisplayUsb&) = delete;

    SimDisplay& display() const noexcept { return *display_; }

private:
    std::shared_ptr<SimDisplay> display_;
};

} // namespace Display::simdisplay
