#pragma once
// The settings of the setup's CAN ports.

namespace can {

class CanPortPanel;

} // namespace can
