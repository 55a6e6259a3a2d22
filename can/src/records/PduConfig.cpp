#include <can/records/PduConfig.h>

namespace can {

zarn::String PduConfig::limitChannelName() const { return {}; }
zarn::String PduConfig::dutyChannelName() const { return {}; }
zarn::String PduConfig::controlChannelName(int) const { return {}; }
zarn::String PduConfig::currentChannelName(int) const { return {}; }
zarn::String PduConfig::statusChannelName(int) const { return {}; }
zarn::CanId PduConfig::rx1Id() const { return zarn::kCanIdExtended | rx1Raw(index_); }
zarn::CanId PduConfig::rx2Id() const { return zarn::kCanIdExtended | rx2Raw(index_); }
zarn::CanId PduConfig::txId() const { return zarn::kCanIdExtended | txRaw(index_); }
zarn::CanId PduConfig::rxIdFor(int output) const { return output < 4 ? rx1Id() : rx2Id(); }
bool PduConfig::hasControlOutputs() const { return false; }
bool PduConfig::hasCanOutputs() const { return false; }
bool PduConfig::hasCanSources() const { return false; }
PduMode PduConfig::mode() const { return PduMode::Off; }
uint8_t PduConfig::canPort() const { return 0; }
void PduConfig::setCanPort(uint8_t) {}
void PduConfig::setModeOff() {}
void PduConfig::setModeMonitor() {}
void PduConfig::setModeControl() {}
void PduConfig::setMode(PduMode) {}
void PduConfig::addControlOutputs() {}
void PduConfig::addCanOutputs() {}
void PduConfig::addCanSources() {}
void PduConfig::removeControlOutputs() {}
void PduConfig::removeCanOutputs() {}
void PduConfig::removeCanSources() {}
PduOutput PduConfig::output(int) const { return {}; }

} // namespace can
