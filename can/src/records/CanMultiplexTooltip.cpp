#include <can/records/CanMultiplexTooltip.h>

#include <can/records/CanMultiplexor.h>

#include "zarn/base/Format.h"

namespace can {

zarn::String canMultiplexTooltip(uint8_t mode, uint32_t index)
{
    switch (mode) {
    case CanMultiplexor::Multiplexor:
        return zarn::translate(u"This signal is the multiplexor for this CAN frame").str();
    case CanMultiplexor::Multiplexed: {
        const int digits = index < 0x100u ? 2 : index < 0x10000u ? 4 : 8;
        return zarn::translate(u"Multiplex Index: %0 (0x%1)").arg(index).arg(index, digits, 16, u'0').str();
    }
    default:
        return zarn::translate(u"Not Multiplexed").str();
    }
}

} // namespace can
