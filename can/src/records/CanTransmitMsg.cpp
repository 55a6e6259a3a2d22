#include <can/records/CanTransmitMsg.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

namespace can {

CanTransmitMsg CanTransmitMsg::createOnPort(SetupModel&, const CanTransmitMsg&, int) { return {}; }
CanTransmitMsg CanTransmitMsg::createTransmitOutput(SetupModel&, int, const zarn::String&, zarn::CanId) { return {}; }
CanTransmitMsg CanTransmitMsg::fromItem(const zarn::RCPtr<SetupItem>&, int) { return {}; }
CanTransmitMsg CanTransmitMsg::fromChannel(const zarn::GuardedPtr<Channel>&, int) { return {}; }
bool CanTransmitMsg::isTransmitItem(const SetupItem*) { return false; }
bool CanTransmitMsg::isEnabled() const { return true; }
bool CanTransmitMsg::isCanFd() const { return false; }
bool CanTransmitMsg::baudRateSwitch() const { return true; }
bool CanTransmitMsg::waitForAll() const { return true; }
zarn::CanId CanTransmitMsg::canId() const { return 0; }
uint8_t CanTransmitMsg::dlc() const { return 8; }
uint8_t CanTransmitMsg::rate() const { return 0; }
zarn::String CanTransmitMsg::name() const { return {}; }
int CanTransmitMsg::port() const { return 0; }
void CanTransmitMsg::setEnabled(bool) {}
void CanTransmitMsg::setCanFd(bool) {}
void CanTransmitMsg::setBaudRateSwitch(bool) {}
void CanTransmitMsg::setWaitForAll(bool) {}
void CanTransmitMsg::setCanId(zarn::CanId) {}
void CanTransmitMsg::setDlc(int) {}
void CanTransmitMsg::setRate(uint8_t) {}
void CanTransmitMsg::setName(const zarn::String&) {}
void CanTransmitMsg::hide() {}
void CanTransmitMsg::remove() {}
bool CanTransmitMsg::isPredefined() const { return false; }
void CanTransmitMsg::setPredefined() {}
uint16_t CanTransmitMsg::signalCount() const { return 0; }
zarn::RCPtr<SetupItem> CanTransmitMsg::signalAt(uint16_t) const { return {}; }
zarn::RCPtr<SetupItem> CanTransmitMsg::insertSignal(int32_t) { return {}; }
uint8_t CanTransmitMsg::canFdLength(int) { return 0; }

} // namespace can
