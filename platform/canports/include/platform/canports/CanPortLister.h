#pragma once
// The CAN port list's lister over the adapter libraries: PCAN-Basic, CANlib
// and the Shiftec adapters on FTDI. A library that is missing lists nothing.

#include "zarn/domain/CanPortIDModel.h"

namespace zarn {

CanPortListing listCanAdapterPorts();
// Makes CanPortIDModel::refresh ask the adapter libraries; the program calls
// it once at start-up.
void installCanPortLister();

} // namespace zarn
