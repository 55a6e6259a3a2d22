/*
 * Calls a log empty when its run count is 0 or could not be read; the error is returned alongside.
 */
#include "devices/drivers/Driver.h"

namespace Display {

Driver::~Driver() = default;

std::tuple<Error, bool> Driver::isLogEmpty()
{
    auto [error, count] = logRunCount();
    if (!error.ok())
        count = 0;
    return {error, count == 0};
}

} // namespace Display
