/*
 * Switches the signal table to another port mode, with portcolumns::replace driving the column
 * rebuild.
 */
#include <can/view/CanSignalsModel.h>

#include "PortColumns.h"

namespace can {

bool CanSignalsModel::setPortMode(uint16_t mode)
{
    return portcolumns::replace(*this, traits_, mode_, mode, [this](uint16_t m) { traits_.rebuildColumns(m); });
}

} // namespace can
