#pragma once
// The record of one CAN receive signal as the setup stores it.

namespace can {

class CanDbcData;

} // namespace can
