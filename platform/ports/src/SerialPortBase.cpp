/*
 * Works out from the line settings how long one character takes, in whole milliseconds.
 */
#include "platform/ports/SerialPortBase.h"

namespace zarn {

SerialPortBase::SerialPortBase(const SerialPortSettings& settings) : settings_(settings) {}

double SerialPortBase::msPerCharacter() const
{
    if (settings_.baudRate == 0)
        return 0.0;
    uint32_t dataBits = 5 + (settings_.dataBits > 3 ? 3 : settings_.dataBits);
    uint32_t bits = 1 + dataBits + (settings_.parity != 0 ? 1 : 0) + (settings_.stopBits == 0 ? 1 : 2);
    // Integer division drops fractions: 10 bits at 9600 baud give 10000 / 9600 = 1.
    return static_cast<double>(bits * 1000 / settings_.baudRate);
}

} // namespace zarn
